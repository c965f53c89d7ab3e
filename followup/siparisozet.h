#pragma once
// The order footer and money totals shared by the order detail and the order balances windows:
// texts of the order (state, delivery, cargo, who sent it, both notes) and five totals with a
// fixed 18 % VAT on the net.

#include "recordset.h"
#include "transfer.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace b2b {

struct SiparisToplami {
    double toplam = 0;
    double indirim = 0;
    double net = 0;
    double vergi = 0;
    double genel = 0;
};

// A numeric field of one row read without moving the cursor: null is 0, a text that is not a number
// throws RecordSetError, a missing field throws naming it.
double SayiOku(const RecordSet &rs, int row, const QString &field);

// Sums of TUTAR and INDIRIMTUTAR rounded to cents after every row; net, VAT (18 % of the net,
// the difference itself not rounded again) and grand total. An empty record set gives zeros.
SiparisToplami SiparisToplamHesapla(const RecordSet &rs);

class SiparisDipPaneli : public QWidget {
    Q_OBJECT
public:
    explicit SiparisDipPaneli(QWidget *parent = nullptr);

    QLabel *_sipdurun = nullptr;
    QLabel *_teslimcinsi = nullptr;
    QLabel *_kargocinsi = nullptr;
    QLabel *_kargo = nullptr;
    QLabel *_veren = nullptr;
    QPlainTextEdit *_sizin = nullptr;
    QPlainTextEdit *_bizim = nullptr;
    QLabel *aratoplaml = nullptr;
    QLabel *indiriml = nullptr;
    QLabel *nettutarl = nullptr;
    QLabel *vergil = nullptr;
    QLabel *geneltoplaml = nullptr;

    // The grand total keeps at least two integer digits.
    void ToplamYaz(const SiparisToplami &t);
    // With `saticiNotu`, a seller note that is not blank is appended to the receiver's note.
    void DipGoster(const TSiparisDipAyrinti &d, bool saticiNotu);
};

} // namespace b2b
