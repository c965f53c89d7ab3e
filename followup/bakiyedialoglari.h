#pragma once
// The two small dialogs of the order balances window: a new open balance (a whole number from 1
// to 1000) and a new price with a discount rate.

#include <QDialog>

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace b2b {

class Tbakiyedegistir : public QDialog {
    Q_OBJECT
public:
    explicit Tbakiyedegistir(QWidget *owner = nullptr);

    QLabel *barkod = nullptr;
    QLabel *adi = nullptr;
    QLabel *finishkod = nullptr;
    QLabel *marka = nullptr;
    QLabel *model = nullptr;
    QLabel *alinansiparis = nullptr;
    QLabel *teslimedilen = nullptr;
    QLabel *elimizde = nullptr;
    QLabel *elimizdeBaslik = nullptr; // its caption, hidden with it
    QLabel *eskibakiye = nullptr;
    QSpinBox *adet = nullptr;
    QPushButton *Button1 = nullptr; // "Değiştir"
    QPushButton *Button2 = nullptr; // "Vazgeç"

    void ElimizdeGoster(bool on);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
};

class Tfiyatdegistir : public QDialog {
    Q_OBJECT
public:
    explicit Tfiyatdegistir(QWidget *owner = nullptr);

    QDoubleSpinBox *_fiyat = nullptr;
    QDoubleSpinBox *_iskonto = nullptr;
    QLabel *LBLNET = nullptr;
    QLabel *LABELKDV = nullptr;
    QPushButton *Button1 = nullptr; // "Değiştir"
    QPushButton *Button2 = nullptr; // "Vazgeç"

    // Net and VAT-inclusive price from the two boxes (a box that cannot be read counts as 0).
    void NetFiyatHesapla();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};

} // namespace b2b
