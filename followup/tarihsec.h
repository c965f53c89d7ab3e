#pragma once
// The small date window: one or two dates for the customer selection's PDF reports. Only "Seç"
// confirms; any other way of closing it cancels.

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;

namespace b2b {

class Ttarihsec : public QDialog {
    Q_OBJECT
public:
    explicit Ttarihsec(QWidget *AOwner = nullptr);

    QLabel *Label1 = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QLabel *Label2 = nullptr;
    QDateEdit *DateTimePicker2 = nullptr;
    QPushButton *Button1 = nullptr;

    void FormCreate();
    void Button1Click();

    // Asks for one date (second picker hidden) or two; true only when confirmed with "Seç".
    // The window is shown through the UI seam and freed before returning.
    static bool Sor(QWidget *owner, bool ikiTarih, QDate &tarih1, QDate &tarih2);

protected:
    void showEvent(QShowEvent *e) override;
};

} // namespace b2b
