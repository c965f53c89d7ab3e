#pragma once
// Order approval: who orders what for whom, the caller's warning, and the three delivery choices
// every order carries (delivery type, cargo type, shipping firm) plus a free-text note. The window
// sends nothing; on "Evet" it leaves its choices for the caller.

#include "connection.h"
#include "recordset.h"
#include "transfer.h"

#include <QDialog>
#include <QGroupBox>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace b2b {

// A titled group of radio buttons; every item carries an integer next to its text.
class RadyoGrup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadyoGrup(const QString &title, QWidget *parent = nullptr);

    void Clear();
    void Ekle(const QString &text, int id);
    int Count() const { return int(items_.size()); }
    int ItemIndex() const; // -1 when nothing is selected
    void SetItemIndex(int index);
    int Id(int index) const { return items_.at(index).id; }
    QString Text(int index) const;
    QRadioButton *Buton(int index) const { return items_.at(index).button; }

Q_SIGNALS:
    // The user clicked an item.
    void tiklandi();

private:
    struct Item {
        QRadioButton *button;
        int id;
    };
    std::vector<Item> items_;
    QButtonGroup *group_ = nullptr;
    QVBoxLayout *layout_ = nullptr;
};

class TONAYSIP : public QDialog {
    Q_OBJECT
public:
    explicit TONAYSIP(QWidget *AOwner);

    // Creates the window, fills it and loads the delivery and cargo types. The caller shows it
    // modally, reads td, kt, KN and the note on OK, and frees it.
    static TONAYSIP *Ac(QWidget *AOwner, Connection &_c, const QString &mesaj, TSonucBilgisi &_sbilgi,
                        const QString &_toplam);

    void SecenekleriYukle();
    void KargolariYukle(int id);
    void boxkargoClick();
    void kargocomboChange();
    void Button1Click();
    void Button2Click();

    // The composed three lines of Label2.
    static QString BilgiMetni(const TSonucBilgisi &b, const QString &toplam);

    RadyoGrup *teslimbox = nullptr;
    RadyoGrup *boxkargo = nullptr;
    QGroupBox *GroupBox1 = nullptr; // "Kargo"
    QComboBox *kargocombo = nullptr;
    QLabel *uyarikargo = nullptr;
    QGroupBox *GroupBox2 = nullptr; // "Mesaj"
    QPlainTextEdit *aciklamagir = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *Button1 = nullptr; // "Evet"
    QPushButton *Button2 = nullptr; // "Hayır"

    Connection *bagc = nullptr;
    TSonucBilgisi *sbilgi = nullptr;
    QString toplam;
    RecordSet *kargo = nullptr;
    int td = 0;
    int kt = 0;
    int KN = 0;
};

} // namespace b2b
