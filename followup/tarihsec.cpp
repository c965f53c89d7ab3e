/*
 * Asks for one or two dates in a small tool window. Both pickers start at today's date, the
 * fixed-size layout shrinks when the second row is hidden, and "Seç" ends the dialog with mrOk.
 * Sor wraps the whole round trip and copies the dates out only on that result.
 */
#include "tarihsec.h"

#include "uiseam.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <memory>

namespace b2b {

Ttarihsec::Ttarihsec(QWidget *AOwner) : QDialog(AOwner, Qt::Tool) {
    setObjectName(QStringLiteral("tarihsec"));
    setWindowTitle(QStringLiteral("Tarih Seç"));
    QFont f = font();
    f.setPixelSize(13);
    f.setBold(true);
    setFont(f);

    Label1 = new QLabel(QStringLiteral("Tarih 1:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    Label2 = new QLabel(QStringLiteral("Tarih 2:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    DateTimePicker2 = new QDateEdit(this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit *d : {DateTimePicker1, DateTimePicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setMinimumWidth(140);
    }
    Button1 = new QPushButton(QStringLiteral("Seç"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Label1->setBuddy(DateTimePicker1);
    Label2->setBuddy(DateTimePicker2);

    auto *g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0);
    g->addWidget(DateTimePicker1, 0, 1);
    g->addWidget(Label2, 1, 0);
    g->addWidget(DateTimePicker2, 1, 1);
    g->addWidget(Button1, 2, 0, 1, 2);
    g->setSizeConstraint(QLayout::SetFixedSize); // shrinks when the second date is hidden

    connect(Button1, &QPushButton::clicked, this, &Ttarihsec::Button1Click);
    FormCreate();
    DateTimePicker1->setFocus();
}

void Ttarihsec::FormCreate() {
    // FormCreate runs from the constructor, so each new window starts at today.
    DateTimePicker1->setDate(QDate::currentDate());
    DateTimePicker2->setDate(QDate::currentDate());
}

void Ttarihsec::Button1Click() { done(mrOk); }

void Ttarihsec::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // The window is recentred on every show over the owner's top-level frame. With no owner it
    // keeps its place.
    if (QWidget *o = parentWidget()) {
        const QRect r = o->window()->frameGeometry();
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
    DateTimePicker1->setFocus();
}

bool Ttarihsec::Sor(QWidget *owner, bool ikiTarih, QDate &tarih1, QDate &tarih2) {
    std::unique_ptr<Ttarihsec> w(new Ttarihsec(owner));
    w->Label2->setVisible(ikiTarih);
    w->DateTimePicker2->setVisible(ikiTarih);
    // On any result other than mrOk, both references are left unchanged.
    if (UiSeam::current().showModal(w.get()) != mrOk) return false;
    tarih1 = w->DateTimePicker1->date();
    // tarih2 is written even when only one date was asked for. It then holds the hidden picker's
    // date, which is today unless it was changed.
    tarih2 = w->DateTimePicker2->date();
    return true;
}

} // namespace b2b
