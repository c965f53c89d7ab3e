/*
 * Builds the add-to-basket dialog, whose line amounts follow the quantity, unit price and discount
 * rates. Each change of the quantity's text, and each key release in a money box, ends in
 * SatirHesapla. SatirHesapla applies the four rates one after another through IndirimUygula, adds
 * kdvoran, and writes the discount, the VAT-inclusive unit price and the total back into read-only
 * boxes. A show made by the program centres the dialog and runs FormShow, which sets the discount
 * row's visibility, makes the first computation and starts the web picture for stokno. The opener
 * therefore sets stokno, kdvoran, the price and the rates before showing the dialog. Enter in the
 * quantity, or the first button, closes with mrOk; the second button closes with mrCancel.
 */
#include "stokayarinti.h"

#include "asyncresim.h"
#include "numfmt.h"
#include "uiseam.h"
#include "utils.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace b2b {

namespace {

// The object name is set only when one is given, so caption labels stay unnamed.
QLabel *etiket(const QString &text, QWidget *parent, const QString &name = {}) {
    auto *l = new QLabel(text, parent);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

} // namespace

Tstokayarinti::Tstokayarinti(QWidget *AOwner) : QDialog(AOwner) {
    setObjectName(QStringLiteral("stokayarinti"));
    setWindowTitle(QStringLiteral("Sepete Ekle"));
    setModal(true);

    auto *v = new QVBoxLayout(this);

    auto *resimler = new QHBoxLayout;
    Image1 = new TAsyncResim(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setMinimumSize(260, 200);
    AsyncResim1 = new TAsyncResim(this);
    AsyncResim1->setObjectName(QStringLiteral("AsyncResim1"));
    AsyncResim1->setMinimumSize(260, 200);
    resimler->addWidget(Image1, 1);
    resimler->addWidget(AsyncResim1, 1);
    v->addLayout(resimler, 1);

    auto *bilgi = new QGridLayout;
    // Each entry pairs a caption with the member to fill, so the loop both creates the value
    // labels and stores them in barkod, adi, finishkod, marka and model. The table's order is the
    // row order.
    const struct {
        const char *caption;
        QLabel **target;
        const char *name;
    } satirlar[] = {{"Barkod:", &barkod, "barkod"},
                    {"Açıklama:", &adi, "adi"},
                    {"Finish Kod:", &finishkod, "finishkod"},
                    {"Marka:", &marka, "marka"},
                    {"Model:", &model, "model"}};
    int r = 0;
    for (const auto &s : satirlar) {
        bilgi->addWidget(etiket(QString::fromUtf8(s.caption), this), r, 0, Qt::AlignRight);
        *s.target = etiket(QString(), this, QLatin1String(s.name));
        (*s.target)->setWordWrap(true);
        bilgi->addWidget(*s.target, r, 1);
        ++r;
    }
    bilgi->setColumnStretch(1, 1);
    v->addLayout(bilgi);

    auto *hesap = new QGridLayout;
    adet = new QSpinBox(this);
    adet->setObjectName(QStringLiteral("adet"));
    adet->setRange(1, 10000);
    adet->setValue(1);
    QFont af = adet->font();
    af.setPixelSize(20);
    adet->setFont(af);
    adet->setMinimumHeight(34);
    hesap->addWidget(etiket(QStringLiteral("Adet:"), this), 0, 0, Qt::AlignRight);
    hesap->addWidget(adet, 0, 1);

    // Every money box comes from paraKutusu and so starts read-only.
    birimfiyat = paraKutusu(QStringLiteral("birimfiyat"));
    Label2 = etiket(QStringLiteral("Fiyat:"), this, QStringLiteral("Label2"));
    hesap->addWidget(Label2, 1, 0, Qt::AlignRight);
    hesap->addWidget(birimfiyat, 1, 1);
    indtutar = paraKutusu(QStringLiteral("indtutar"));
    indirimoran = etiket(QStringLiteral("İndirim:"), this, QStringLiteral("indirimoran"));
    hesap->addWidget(indirimoran, 2, 0, Qt::AlignRight);
    hesap->addWidget(indtutar, 2, 1);
    kdvdahiltutar = paraKutusu(QStringLiteral("kdvdahiltutar"));
    hesap->addWidget(etiket(QStringLiteral("KDV Dahil:"), this), 3, 0, Qt::AlignRight);
    hesap->addWidget(kdvdahiltutar, 3, 1);
    geneltutar = paraKutusu(QStringLiteral("geneltutar"));
    hesap->addWidget(etiket(QStringLiteral("Tutar:"), this), 4, 0, Qt::AlignRight);
    hesap->addWidget(geneltutar, 4, 1);
    hesap->setColumnStretch(1, 1);
    v->addLayout(hesap);

    GridPanel2 = new QWidget(this);
    GridPanel2->setObjectName(QStringLiteral("GridPanel2"));
    auto *isk = new QGridLayout(GridPanel2);
    isk->setContentsMargins(0, 0, 0, 0);
    ParaKutusu **kutular[] = {&edindirim1, &edindirim2, &edindirim3, &edindirim4};
    const char *iskEtiket[] = {"İsk", "İsk2", "İsk3", "İsk4"};
    for (int i = 0; i < 4; ++i) {
        *kutular[i] = paraKutusu(QStringLiteral("edindirim%1").arg(i + 1));
        (*kutular[i])->setParent(GridPanel2);
        isk->addWidget(etiket(QString::fromUtf8(iskEtiket[i]), GridPanel2), 0, i, Qt::AlignCenter);
        isk->addWidget(*kutular[i], 1, i);
    }
    GridPanel2->hide();
    v->addWidget(GridPanel2);

    auto *tuslar = new QHBoxLayout;
    ParcaliTus1 = new QPushButton(QStringLiteral("Sipariş ekle"), this);
    ParcaliTus1->setObjectName(QStringLiteral("ParcaliTus1"));
    ParcaliTus2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    ParcaliTus2->setObjectName(QStringLiteral("ParcaliTus2"));
    for (QPushButton *b : {ParcaliTus1, ParcaliTus2}) {
        // Without auto-default, a focused button does not become the default that takes Enter.
        // Enter is left to the quantity's event filter and to the money boxes.
        b->setAutoDefault(false);
        b->setMinimumHeight(36);
        tuslar->addWidget(b);
    }
    v->addLayout(tuslar);
    connect(ParcaliTus1, &QPushButton::clicked, this, [this] { KullaniciEylemi([this] { ParcaliTus1Click(); }, this); });
    connect(ParcaliTus2, &QPushButton::clicked, this, [this] { KullaniciEylemi([this] { ParcaliTus2Click(); }, this); });

    // Every keystroke in the quantity, also one that leaves a text the box would not accept.
    adet->installEventFilter(this);
    if (auto *e = adet->findChild<QLineEdit *>()) {
        // Recomputing on the text rather than on the value is why AdetSayisi parses cleanText
        // instead of reading value().
        connect(e, &QLineEdit::textChanged, this, [this] { adetChange(); });
        // The filter sits on both the spin box and its line edit, so Enter is caught whichever of
        // the two receives it.
        e->installEventFilter(this);
    }
    for (ParaKutusu *k : {birimfiyat, indtutar, kdvdahiltutar, geneltutar, edindirim1, edindirim2, edindirim3, edindirim4}) {
        // Each of the eight money boxes swallows Enter on key press and recomputes on every key
        // release.
        connect(k, &ParaKutusu::keyDown, this, [this](QKeyEvent *e) { birimfiyatKeyDown(e); });
        connect(k, &ParaKutusu::keyUp, this, [this](QKeyEvent *e) { birimfiyatKeyUp(e); });
    }
    adet->setFocus();
    resize(600, 620);
}

Tstokayarinti *Tstokayarinti::Ac(QWidget *AOwner, int _stokno) {
    auto *w = new Tstokayarinti(AOwner);
    // stokno is set after construction; it is first read when FormShow builds the picture address.
    w->stokno = _stokno;
    return w;
}

ParaKutusu *Tstokayarinti::paraKutusu(const QString &name) {
    auto *k = new ParaKutusu(this);
    k->setObjectName(name);
    k->setReadOnly(true);
    return k;
}

int Tstokayarinti::AdetSayisi() const {
    bool ok = false;
    // Example: an empty text or a lone sign gives 1, and "25" gives 25.
    const int n = adet->cleanText().trimmed().toInt(&ok);
    return ok ? n : adet->minimum();
}

Tstokayarinti::Indirim Tstokayarinti::IndirimUygula(double brut, const double (&oranlar)[4], int miktar) {
    // The rates compound. With brut 200 and rates {10, 5, 0, 0}, 10 % leaves 180 and 5 % of that
    // leaves 171, so tutar is 29 rather than 30. Rates of 0 or below are skipped.
    double x = brut;
    for (double oran : oranlar)
        if (oran > 0) x -= x * oran / 100.0;
    Indirim s;
    s.tutar = brut - x;
    s.net = IkiHaneYuvarla(x);
    // With miktar 2, birimNet is 171 / 2 = 85.50. A quantity of 0 gives 0 instead of dividing.
    s.birimNet = miktar != 0 ? IkiHaneYuvarla(s.net / miktar) : 0.0;
    return s;
}

void Tstokayarinti::SatirHesapla() {
    // kdvoran is a percentage, so 18 gives a factor of 1.18. Left at 0, prices stay net.
    const double k = 1.0 + kdvoran / 100.0;
    const int miktar = AdetSayisi();
    const double brut = birimfiyat->Value() * miktar;
    const double oranlar[4] = {edindirim1->Value(), edindirim2->Value(), edindirim3->Value(), edindirim4->Value()};
    const Indirim s = IndirimUygula(brut, oranlar, miktar);
    indtutar->setValue(s.tutar);
    // The VAT-inclusive unit price is rounded first; continuing the example, 85.50 × 1.18 =
    // 100.89.
    kdvdahiltutar->setValue(IkiHaneYuvarla(s.birimNet * k));
    // The total is read back from the rounded unit box and multiplied by the quantity (100.89 × 2
    // = 201.78). It can therefore differ by cents from rounding net × factor directly.
    geneltutar->setValue(IkiHaneYuvarla(kdvdahiltutar->Value() * miktar));
}

void Tstokayarinti::IndirimVarmi() {
    // The rates are summed, so the discount row shows only when together they exceed 1. A single
    // rate of 1 or less keeps it hidden.
    const double toplam = edindirim1->Value() + edindirim2->Value() + edindirim3->Value() + edindirim4->Value();
    const bool var = toplam > 1;
    indirimoran->setVisible(var);
    indtutar->setVisible(var);
}

// The result is not rounded: 118 becomes 100. The key-release handler recomputes right after.
void Tstokayarinti::KdvdenArindir() {
    // Turns a price typed with VAT into the net price; the rate is fixed at 18 %.
    birimfiyat->setValue(birimfiyat->Value() / 1.18);
}

void Tstokayarinti::FormShow() {
    // Visibility is set before the first computation. The picture address uses stokno as it is at
    // show time.
    IndirimVarmi();
    SatirHesapla();
    AsyncResim1->setUrl(ResimAdresi() + QString::number(stokno));
}

void Tstokayarinti::FormActivate() {
    // This runs at every activation, so returning to the dialog selects the quantity and the next
    // digit typed replaces it.
    adet->selectAll();
}

void Tstokayarinti::adetChange() { SatirHesapla(); }

void Tstokayarinti::adetKeyDown(QKeyEvent *e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Only Enter is accepted; other keys stay ignored and go on to the spin box.
        e->accept();
        done(mrOk);
    }
}

void Tstokayarinti::birimfiyatKeyDown(QKeyEvent *e) {
    // Accepting Enter is all this does; the amounts are recomputed when the key is released.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) e->accept();
}

void Tstokayarinti::birimfiyatKeyUp(QKeyEvent *e) {
    if (e->key() == Qt::Key_F4) {
        e->accept();
        KdvdenArindir();
    }
    // Recomputes on every released key, not only F4.
    SatirHesapla();
}

void Tstokayarinti::ParcaliTus1Click() { done(mrOk); }

void Tstokayarinti::ParcaliTus2Click() { done(mrCancel); }

void Tstokayarinti::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, for example after un-minimising. Only a show
    // made by the program recentres the dialog and recomputes.
    if (!e->spontaneous()) {
        // The dialog is centred on its screen's available area, which leaves out areas such as
        // task bars.
        if (const QScreen *s = screen()) move(s->availableGeometry().center() - rect().center());
        FormShow();
    }
}

bool Tstokayarinti::event(QEvent *e) {
    // Activation is handled first, and the event is always passed on to the base class.
    if (e->type() == QEvent::WindowActivate) FormActivate();
    return QDialog::event(e);
}

bool Tstokayarinti::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Key events arrive accepted, so this one is marked ignored first. Afterwards
            // isAccepted shows whether adetKeyDown took it, and only then is it kept from the spin
            // box.
            k->ignore();
            adetKeyDown(k);
            if (k->isAccepted()) return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace b2b
