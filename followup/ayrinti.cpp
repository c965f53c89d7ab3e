/*
 * Builds three detail dialogs over record sets that must already hold their rows when the totals
 * and formats are worked out. The order detail shows the basket in a grid with the order footer
 * panel, and SepetHesapla fills that panel from the basket's totals. The invoice detail shows
 * header values and totals taken from the current rows of two record sets when EnIyile runs. The
 * collection detail lists payment rows and, through a hidden button, downloads a payment receipt
 * PDF by sirano into the documents folder and opens it. Each dialog's Excel button runs inside
 * KullaniciEylemi, so a failed export shows the exception box and leaves the dialog open.
 */
#include "ayrinti.h"

#include "grid.h"
#include "numfmt.h"
#include "pdfindir.h"
#include "proxim.h"
#include "siparisozet.h"
#include "uiseam.h"
#include "utils.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace b2b {

namespace {

QPushButton *tus(const QString &text, const char *name, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Auto-default is off so Enter in the dialog presses no button.
    b->setAutoDefault(false);
    b->setMinimumWidth(110);
    return b;
}

QLabel *deger(const char *name, QWidget *parent, Qt::Alignment a = Qt::AlignLeft) {
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    // Vertical centring is always added, whatever horizontal alignment is asked for.
    l->setAlignment(a | Qt::AlignVCenter);
    return l;
}

QRect ekranAlani(const QWidget *w) {
    const QScreen *s = w->screen();
    // A widget without a screen is placed as if on a 1280×1024 screen.
    return s ? s->geometry() : QRect(0, 0, 1280, 1024);
}

// A numeric field of the current row; an empty record set gives 0, a missing field fails.
double alanSayi(RecordSet &rs, const QString &name) {
    // The field is checked before emptiness, so an empty set with the right columns gives 0, while
    // a missing column throws and stops the caller.
    if (rs.FieldIndex(name) < 0) throw RecordSetError(QStringLiteral("Field '%1' not found").arg(name));
    if (rs.IsEmpty()) return 0;
    return rs.FieldByName(name).AsFloat();
}

QString alanMetni(RecordSet &rs, const QString &name) {
    // An empty set or one without a current row shows an empty text.
    if (rs.IsEmpty() || rs.Row() < 0) return {};
    return rs.FieldByName(name).DisplayText();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Order detail

Tayrinti_siparis::Tayrinti_siparis(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("ayrinti_siparis"));
    setWindowTitle(QStringLiteral("Sipariş Ayrıntısı"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    asagi = std::make_unique<TSiparisDipAyrinti>();
    resize(1100, 700);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    sepet = new RecordSet(this);
    sepet->setObjectName(QStringLiteral("sepet"));
    cxGrid2 = new DataGrid(siparisAyrintiLayout(), this);
    cxGrid2->setRecordSet(sepet);
    v->addWidget(cxGrid2, 1);
    dip = new SiparisDipPaneli(this);
    v->addWidget(dip);
    // The footer panel's widgets are aliased into the dialog's own fields, so code that uses the
    // dialog's names writes into the panel.
    _sipdurun = dip->_sipdurun;
    _teslimcinsi = dip->_teslimcinsi;
    _kargocinsi = dip->_kargocinsi;
    _kargo = dip->_kargo;
    _veren = dip->_veren;
    _sizin = dip->_sizin;
    _bizim = dip->_bizim;
    aratoplaml = dip->aratoplaml;
    indiriml = dip->indiriml;
    nettutarl = dip->nettutarl;
    vergil = dip->vergil;
    geneltoplaml = dip->geneltoplaml;
    auto *h = new QHBoxLayout;
    h->setContentsMargins(6, 4, 6, 6);
    h->addStretch(1);
    Button2 = tus(QStringLiteral("Excel Kaydet"), "Button2", this);
    Button1 = tus(QStringLiteral("Kapat"), "Button1", this);
    h->addWidget(Button2);
    h->addWidget(Button1);
    v->addLayout(h);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { KullaniciEylemi([this] { Button2Click(); }, this); });
    connect(cxGrid2, &DataGrid::resized, this, [this](int) { cxGrid2Resize(); });
}

Tayrinti_siparis::~Tayrinti_siparis() = default;

double Tayrinti_siparis::IkiHaneYuvarla(double v) { return b2b::IkiHaneYuvarla(v); }

void Tayrinti_siparis::SepetHesapla() {
    cxGrid2->beginUpdate();
    // The guard calls endUpdate however the block ends, so an exception from the totals does not
    // leave the grid frozen.
    struct Geri {
        DataGrid *g;
        ~Geri() { g->endUpdate(); }
    } geri{cxGrid2};
    // Reads the whole basket, so it comes after the rows are installed.
    dip->ToplamYaz(SiparisToplamHesapla(*sepet));
    DipGoster();
    const QRect e = ekranAlani(this);
    // Keeps the current y and fits the rest to the screen; on a 1920×1080 screen at 0,0 the window
    // gets x 50, width 1820, height 930.
    setGeometry(e.left() + 50, y(), e.width() - 100, e.height() - 150);
}

void Tayrinti_siparis::DipGoster() { dip->DipGoster(*asagi, true); }

void Tayrinti_siparis::SutunGenislikleri() {
    cxGrid2->beginUpdate();
    // The widths are set against the grid's client width inside one update, so the grid repaints
    // once.
    cxGrid2->SutunGenislikleri(cxGrid2->clientWidth());
    cxGrid2->endUpdate();
}

// Reached through the grid's resized signal, so the columns follow every size change.
void Tayrinti_siparis::cxGrid2Resize() { SutunGenislikleri(); }

void Tayrinti_siparis::Button1Click() { close(); }

void Tayrinti_siparis::Button2Click() { cxGrid2->exportToExcel(this); }

// ---------------------------------------------------------------------------------------------
// Invoice detail

Tayrinti_fatura::Tayrinti_fatura(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("ayrinti_fatura"));
    setWindowTitle(QStringLiteral("Evrak Ayrıntısı"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(1100, 700);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto *bilgi = new QGroupBox(QStringLiteral("Evrak Bilgileri"), this);
    auto *bh = new QHBoxLayout(bilgi);
    _tarih = deger("_tarih", bilgi);
    _evrakcinsi = deger("_evrakcinsi", bilgi);
    _saticiadi = deger("_saticiadi", bilgi);
    _evrakno = deger("_evrakno", bilgi);
    _vadegun = deger("_vadegun", bilgi);
    // Each caption is placed before its value label in one row, with 16 pixels between pairs.
    const std::pair<const char *, QLabel *> basliklar[] = {{"Tarih:", _tarih},
                                                           {"Evrak Cinsi:", _evrakcinsi},
                                                           {"Temsilci:", _saticiadi},
                                                           {"Evrak No:", _evrakno},
                                                           {"Vade (Gün):", _vadegun}};
    for (const auto &b : basliklar) {
        bh->addWidget(new QLabel(QString::fromUtf8(b.first), bilgi));
        bh->addWidget(b.second);
        bh->addSpacing(16);
    }
    bh->addStretch(1);
    v->addWidget(bilgi);

    fatura = new RecordSet(this);
    fatura->setObjectName(QStringLiteral("fatura"));
    alt = new RecordSet(this);
    alt->setObjectName(QStringLiteral("alt"));
    cxGrid2 = new DataGrid(faturaLayout(), this);
    cxGrid2->setRecordSet(fatura);
    v->addWidget(cxGrid2, 1);

    auto *alttaki = new QHBoxLayout;
    alttaki->setContentsMargins(6, 4, 6, 6);
    auto *tuslar = new QVBoxLayout;
    tuslar->addStretch(1);
    Button2 = tus(QStringLiteral("Excel Kaydet"), "Button2", this);
    Kapat = tus(QStringLiteral("Kapat"), "Kapat", this);
    tuslar->addWidget(Button2);
    tuslar->addWidget(Kapat);
    alttaki->addLayout(tuslar);
    alttaki->addStretch(1);
    auto *tutar = new QWidget(this);
    tutar->setObjectName(QStringLiteral("Panel2"));
    auto *f = new QFormLayout(tutar);
    f->setLabelAlignment(Qt::AlignRight);
    aratoplaml = deger("aratoplaml", tutar, Qt::AlignRight);
    indiriml = deger("indiriml", tutar, Qt::AlignRight);
    nettutarl = deger("nettutarl", tutar, Qt::AlignRight);
    vergil = deger("vergil", tutar, Qt::AlignRight);
    geneltoplaml = deger("geneltoplaml", tutar, Qt::AlignRight);
    f->addRow(QStringLiteral("Toplam:"), aratoplaml);
    f->addRow(QStringLiteral("İndirim Toplam:"), indiriml);
    f->addRow(QStringLiteral("Ara Toplam:"), nettutarl);
    f->addRow(QStringLiteral("Vergi:"), vergil);
    f->addRow(QStringLiteral("Genel Toplam:"), geneltoplaml);
    tutar->setMinimumWidth(260);
    alttaki->addWidget(tutar);
    v->addLayout(alttaki);
    connect(Kapat, &QPushButton::clicked, this, [this] { KapatClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { KullaniciEylemi([this] { Button2Click(); }, this); });
}

void Tayrinti_fatura::EnIyile() {
    // Column widths are fitted to the installed rows first.
    cxGrid2->bestFit();
    const struct {
        QLabel *label;
        const char *field;
    } toplamlar[] = {{aratoplaml, "TOPLAM"},
                     {indiriml, "TOPLAMINDIRIM"},
                     {nettutarl, "MATRAH"},
                     {geneltoplaml, "KDVDAHIL"},
                     {vergil, "KDVTUTAR"}};
    // Without a current row the first row is selected, so the values do not read as empty or zero
    // by accident.
    if (!alt->IsEmpty() && alt->Row() < 0) alt->First();
    for (const auto &t : toplamlar) t.label->setText(FormatFloat(kMoneyFormat, alanSayi(*alt, QLatin1String(t.field))));
    if (!fatura->IsEmpty() && fatura->Row() < 0) fatura->First();
    _tarih->setText(alanMetni(*fatura, QStringLiteral("STOKHAR_HAREKETTARIHI")));
    _evrakcinsi->setText(alanMetni(*fatura, QStringLiteral("STOKHAR_HAREKETTIPI2")));
    _saticiadi->setText(alanMetni(*fatura, QStringLiteral("SATICIADI")));
    _evrakno->setText(alanMetni(*fatura, QStringLiteral("EVRAKNO")));
    _vadegun->setText(alanMetni(*fatura, QStringLiteral("STOKHAR_VADE")));
    const QRect e = ekranAlani(this);
    // Same fitting as the order detail, with 40-pixel side margins: on a 1920×1080 screen, x 40
    // and width 1840.
    setGeometry(e.left() + 40, y(), e.width() - 80, e.height() - 150);
    // The grid's number formats are applied last, after the geometry.
    SayiFormatla(*fatura);
}

void Tayrinti_fatura::KapatClick() { close(); }

void Tayrinti_fatura::Button2Click() { cxGrid2->exportToExcel(this); }

// ---------------------------------------------------------------------------------------------
// Collection detail

Tayrinti_tahsilat::Tayrinti_tahsilat(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("ayrinti_tahsilat"));
    setWindowTitle(QStringLiteral("Evrak Ayrıntı"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    TAH = new RecordSet(this);
    TAH->setObjectName(QStringLiteral("TAH"));
    cxGrid1 = new DataGrid(tahsilatLayout(), this);
    cxGrid1->setRecordSet(TAH);
    v->addWidget(cxGrid1, 1);
    auto *h = new QHBoxLayout;
    h->setContentsMargins(6, 4, 6, 6);
    belgeyaz = tus(QStringLiteral("PDF Al"), "belgeyaz", this);
    // Hidden until something makes the receipt available; the click handler only works once sirano
    // and con are set.
    belgeyaz->hide();
    h->addWidget(belgeyaz);
    h->addStretch(1);
    Button2 = tus(QStringLiteral("Excel Kaydet"), "Button2", this);
    Kapat = tus(QStringLiteral("Kapat"), "Kapat", this);
    h->addWidget(Button2);
    h->addWidget(Kapat);
    v->addLayout(h);
    resize(1064, 529);
    connect(Kapat, &QPushButton::clicked, this, [this] { KapatClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { KullaniciEylemi([this] { Button2Click(); }, this); });
    connect(belgeyaz, &QPushButton::clicked, this, [this] { KullaniciEylemi([this] { belgeyazClick(); }, this); });
}

void Tayrinti_tahsilat::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Centres the dialog over the owner's top window after the base show has given it its size.
    if (QWidget *o = parentWidget()) move(o->window()->frameGeometry().center() - rect().center());
}

void Tayrinti_tahsilat::EnIyile() { SayiFormatla(*TAH); }

void Tayrinti_tahsilat::KapatClick() { close(); }

void Tayrinti_tahsilat::Button2Click() { cxGrid1->exportToExcel(this); }

QString Tayrinti_tahsilat::MakbuzDosyasi(int sirano) {
    // Example: sirano 17 gives <documents folder>/sanalposodeme17.pdf, so each payment has its own
    // file.
    return BelgelerKlasoru() + QDir::separator() + QStringLiteral("sanalposodeme") + QString::number(sirano) +
           QStringLiteral(".pdf");
}

void Tayrinti_tahsilat::belgeyazClick() {
    const QString dosya = MakbuzDosyasi(sirano);
    // A receipt of an earlier attempt must not be opened in place of this one.
    if (QFile::exists(dosya)) QFile::remove(dosya);
    // Opened outside the try, so a failed open escapes to KullaniciEylemi's exception box and
    // nothing is downloaded.
    con->Open();
    try {
        TServerMethods1Client proxy(*con);
        qint64 boy = 0;
        // The server also returns the expected size, and PdfIndirAc writes the stream to the file
        // with that size.
        QByteArray akis = proxy.SAnalPosPdfVer(sirano, boy);
        QBuffer akim(&akis);
        PdfIndirAc(akim, boy, dosya);
    } catch (...) {
        // A failed or incomplete download simply opens nothing.
    }
    // Closed whether the download worked or not.
    con->Close();
    // Since any earlier file was removed above, only a file written by this download is opened.
    if (QFile::exists(dosya)) UiSeam::current().openDocument(dosya);
}

} // namespace b2b
