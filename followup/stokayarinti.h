#pragma once
// The add-to-basket dialog ("Sepete Ekle"): an item with its pictures, the quantity and, for
// representatives, the price and four discount rates; the discount, the VAT-inclusive unit price
// and the amount are recomputed at every keystroke. It makes no remote call: the opener fills it,
// shows it and reads it back.

#include "parakutusu.h"

#include <QDialog>
#include <QSpinBox>

class QGridLayout;
class QKeyEvent;
class QLabel;
class QPushButton;
class QWidget;

namespace b2b {

class TAsyncResim;

class Tstokayarinti : public QDialog {
    Q_OBJECT
public:
    explicit Tstokayarinti(QWidget *AOwner = nullptr);
    // With the item number the web picture asks for; plain construction leaves it 0.
    static Tstokayarinti *Ac(QWidget *AOwner, int _stokno);

    int stokno = 0;
    double kdvoran = 0;
    double kdvlifiyat = 0;

    QLabel *barkod = nullptr;
    QLabel *adi = nullptr;
    QLabel *finishkod = nullptr;
    QLabel *marka = nullptr;
    QLabel *model = nullptr;
    TAsyncResim *Image1 = nullptr;      // the large picture the opener loads
    TAsyncResim *AsyncResim1 = nullptr; // the web picture, loaded on show
    QSpinBox *adet = nullptr;
    QLabel *Label2 = nullptr; // "Fiyat:"
    ParaKutusu *birimfiyat = nullptr;
    QLabel *indirimoran = nullptr; // "İndirim:"
    ParaKutusu *indtutar = nullptr;
    ParaKutusu *kdvdahiltutar = nullptr;
    ParaKutusu *geneltutar = nullptr;
    QWidget *GridPanel2 = nullptr;
    ParaKutusu *edindirim1 = nullptr;
    ParaKutusu *edindirim2 = nullptr;
    ParaKutusu *edindirim3 = nullptr;
    ParaKutusu *edindirim4 = nullptr;
    QPushButton *ParcaliTus1 = nullptr; // "Sipariş ekle"
    QPushButton *ParcaliTus2 = nullptr; // "Vazgeç"

    // The quantity as its text reads: a text that is no number counts as the minimum (1).
    int AdetSayisi() const;

    struct Indirim {
        double tutar = 0;     // gross minus what the rates left, not rounded
        double net = 0;       // what the rates left, to the cent
        double birimNet = 0;  // net per piece, to the cent; 0 when there is no quantity
    };
    // Each rate above 0 applies to what the earlier ones left.
    static Indirim IndirimUygula(double brut, const double (&oranlar)[4], int miktar);

    void FormShow();
    void FormActivate();
    void adetChange();
    void adetKeyDown(QKeyEvent *e);
    void birimfiyatKeyDown(QKeyEvent *e);
    void birimfiyatKeyUp(QKeyEvent *e);
    void ParcaliTus1Click();
    void ParcaliTus2Click();
    void IndirimVarmi();
    void SatirHesapla();
    void KdvdenArindir();

protected:
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    ParaKutusu *paraKutusu(const QString &name);
};

} // namespace b2b
