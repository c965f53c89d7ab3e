#pragma once
// The account statement with its running balance; invoices and collections open from it.

#include "sekmesayfasi.h"

class QAction;
class QMenu;

namespace b2b {

// Which detail window a statement row's type name opens: exactly "Tediye" or "Tahsilat" a
// collection, otherwise "Fatura" anywhere in the name an invoice, otherwise none.
enum class HareketCinsi { Yok, Fatura, Tahsilat };
HareketCinsi HareketTuru(const QString &turadi);

class EkstreSayfasi : public SekmeSayfasi {
    Q_OBJECT
public:
    EkstreSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent = nullptr);

    DataGrid *cxGrid5 = nullptr;
    RecordSet *EKSTRE = nullptr;
    QMenu *popekstre = nullptr;
    QAction *H1 = nullptr; // "Hareket İncele"

    void Goster() override { sccariekstreShow(); }
    void sccariekstreShow();
    // Running balance into BAKIYE after every row, "B" for a debit and "A" for a credit balance
    // into D (a blank at exactly 0).
    static void BakiyeHesapla(RecordSet &rs);
    void H1Click();
    void cxGridDBTableView4DblClick();
    void HareketIncele();
    void FaturaAc(int idno);
    void TahsilatAc(int idno);
};

} // namespace b2b
