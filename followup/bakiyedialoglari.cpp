/*
 * Builds the two modal dialogs of the order balances window and gives them their live behaviour.
 * Tbakiyedegistir shows one balance line's values as read-only labels and takes a new whole-number
 * balance, accepting when Enter is pressed in its spin box. Tfiyatdegistir takes a price and a
 * discount rate in money boxes and recomputes its net and VAT-inclusive labels on every key
 * release in either box. Both dialogs build their labels and buttons through the small helpers
 * below, and the caller reads the spin boxes once the dialog is accepted.
 */
#include "bakiyedialoglari.h"

#include "numfmt.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace b2b {

namespace {

// Makes a bare value label that has only an object name; the opener fills in its text afterwards.
QLabel *deger(const char *name, QWidget *parent) {
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QPushButton *tus(const QString &text, const char *name, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // With auto-default off, no button becomes the dialog's implicit default, so Enter does not
    // press Değiştir or Vazgeç by itself; in the balance dialog the event filter on adet handles
    // Enter instead.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// ---------------------------------------------------------------------------------------------

Tbakiyedegistir::Tbakiyedegistir(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("bakiyedegistir"));
    setWindowTitle(QStringLiteral("Bakiye Değiştir"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *v = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    f->setLabelAlignment(Qt::AlignRight);
    barkod = deger("barkod", this);
    adi = deger("adi", this);
    finishkod = deger("finishkod", this);
    marka = deger("marka", this);
    model = deger("model", this);
    alinansiparis = deger("alinansiparis", this);
    teslimedilen = deger("teslimedilen", this);
    elimizde = deger("elimizde", this);
    eskibakiye = deger("eskibakiye", this);
    f->addRow(QStringLiteral("Barkod:"), barkod);
    f->addRow(QStringLiteral("Açıklama:"), adi);
    f->addRow(QStringLiteral("Finish Kod:"), finishkod);
    f->addRow(QStringLiteral("Marka:"), marka);
    f->addRow(QStringLiteral("Model:"), model);
    f->addRow(QStringLiteral("Alınan sipariş:"), alinansiparis);
    f->addRow(QStringLiteral("Teslim Edilen:"), teslimedilen);
    elimizdeBaslik = new QLabel(QStringLiteral("Elimizde:"), this);
    f->addRow(elimizdeBaslik, elimizde);
    f->addRow(QStringLiteral("Eski bakiye:"), eskibakiye);
    adet = new QSpinBox(this);
    adet->setObjectName(QStringLiteral("adet"));
    adet->setRange(1, 1000);
    adet->setValue(1);
    adet->installEventFilter(this);
    f->addRow(QStringLiteral("Yeni bakiye:"), adet);
    v->addLayout(f);
    auto *h = new QHBoxLayout;
    h->addStretch(1);
    Button1 = tus(QStringLiteral("Değiştir"), "Button1", this);
    Button2 = tus(QStringLiteral("Vazgeç"), "Button2", this);
    h->addWidget(Button1);
    h->addWidget(Button2);
    v->addLayout(h);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, sizeHint().height());
}

void Tbakiyedegistir::ElimizdeGoster(bool on) {
    elimizde->setVisible(on);
    elimizdeBaslik->setVisible(on);
}

// Enter or Return in adet accepts the dialog when the value is above 0. The key is consumed either
// way, so it never reaches the spin box or a button; every other event takes the normal path.
bool Tbakiyedegistir::eventFilter(QObject *o, QEvent *e) {
    if (o == adet && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (adet->value() > 0) accept();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void Tbakiyedegistir::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Centres the dialog over the owner's top-level window rather than the screen: the centre of
    // that window's geometry minus half the dialog's own rect.
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
    adet->setFocus();
    // Focus and a full selection mean the first keystroke replaces the shown value instead of
    // appending to it.
    adet->selectAll();
}

// ---------------------------------------------------------------------------------------------

namespace {

// ",0.00 TL;-,0.00 TL", also while typing.
QDoubleSpinBox *para(const char *name, double max, QWidget *parent) {
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setDecimals(2);
    // The lower bound is -1e12 for both boxes; only the upper bound differs, 1e12 for a price and
    // 100 for a discount rate.
    s->setRange(-1e12, max);
    s->setGroupSeparatorShown(true);
    s->setSuffix(QStringLiteral(" TL"));
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    s->setAlignment(Qt::AlignRight);
    return s;
}

// Reads the text as it is typed rather than value(). cleanText drops the suffix, and blank text
// counts as 0, as does any text the validator does not call Acceptable, such as a lone minus sign
// in the middle of typing.
double okunan(const QDoubleSpinBox *s) {
    QString text = s->cleanText();
    if (text.trimmed().isEmpty()) return 0;
    int pos = 0;
    if (s->validate(text, pos) != QValidator::Acceptable) return 0;
    return s->valueFromText(text);
}

} // namespace

Tfiyatdegistir::Tfiyatdegistir(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("fiyatdegistir"));
    setWindowTitle(QStringLiteral("Fiyat Değiştir"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    auto *v = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    f->setLabelAlignment(Qt::AlignRight);
    _fiyat = para("_fiyat", 1e12, this);
    _iskonto = para("_iskonto", 100, this);
    LBLNET = new QLabel(QStringLiteral("Net Fiyat:"), this);
    LBLNET->setObjectName(QStringLiteral("LBLNET"));
    LABELKDV = new QLabel(QStringLiteral("Net Fiyat:"), this);
    LABELKDV->setObjectName(QStringLiteral("LABELKDV"));
    f->addRow(QStringLiteral("Fiyat:"), _fiyat);
    f->addRow(QStringLiteral("İndirim Oranı %:"), _iskonto);
    f->addRow(QStringLiteral("Net Fiyat:"), LBLNET);
    f->addRow(QStringLiteral("KDV Dahil Fiyat:"), LABELKDV);
    v->addLayout(f);
    auto *h = new QHBoxLayout;
    h->addStretch(1);
    Button1 = tus(QStringLiteral("Değiştir"), "Button1", this);
    Button2 = tus(QStringLiteral("Vazgeç"), "Button2", this);
    h->addWidget(Button1);
    h->addWidget(Button2);
    v->addLayout(h);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // The filters sit on each box's inner line edit, where the key releases from typing arrive, so
    // the labels follow every keystroke.
    for (QDoubleSpinBox *s : {_fiyat, _iskonto}) s->findChild<QLineEdit *>()->installEventFilter(this);
    resize(360, sizeHint().height());
}

bool Tfiyatdegistir::eventFilter(QObject *o, QEvent *e) {
    // Any key release in either box triggers a recompute; the event is then passed on unchanged,
    // so the boxes still receive it.
    if (e->type() == QEvent::KeyRelease &&
        (o == _fiyat->findChild<QLineEdit *>() || o == _iskonto->findChild<QLineEdit *>()))
        NetFiyatHesapla();
    return QDialog::eventFilter(o, e);
}

void Tfiyatdegistir::NetFiyatHesapla() {
    const double f = okunan(_fiyat);
    const double i = okunan(_iskonto);
    // Worked example: a price of 200 with a rate of 10 gives a net of 200 − 10·200/100 = 180, and
    // the VAT-inclusive label shows 180 × 1.18 = 212.4. A rate of 0 or below leaves the price
    // unchanged.
    const double net = i > 0 ? f - i * f / 100 : f;
    const QString bicim = QStringLiteral("#,###,##00.00");
    LBLNET->setText(FormatFloat(bicim, net));
    LABELKDV->setText(FormatFloat(bicim, net * 1.18));
}

} // namespace b2b
