/*
 * Drives the order balances window. The constructor lays out the grid, a status legend, the shared
 * order footer panel and the buttons. Ac fits the columns and the price action to the customer
 * type and to whoever opens the window, and BakiyeAlalim fills the grid from one remote call and
 * writes the totals. Moving the focus fetches that line's footer remotely. Each of the three menu
 * actions reads the focused line, asks for confirmation or new values, sends one remote change and
 * reloads. Every remote call goes through TekCagri, which opens and closes the connection around
 * that single call.
 */
#include "bakiyesiparisler.h"

#include "bakiyedialoglari.h"
#include "grid.h"
#include "gridicons.h"
#include "numfmt.h"
#include "proxim.h"
#include "siparisozet.h"
#include "uiseam.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QDoubleSpinBox>
#include <QVBoxLayout>

namespace b2b {

namespace {

// Opens the connection for one call and closes it afterwards, also when the call throws.
template <class F>
auto TekCagri(Connection &c, F &&f) {
    // Open runs before the guard exists, so if Open throws nothing calls Close. Once the guard is
    // built, Close runs on return and also when the proxy or f throws, and the result of f is
    // handed back as it is.
    c.Open();
    struct Kapat {
        Connection &c;
        ~Kapat() { c.Close(); }
    } kapat{c};
    TServerMethods1Client proxy(c);
    return f(proxy);
}

QWidget *lejant(QWidget *parent) {
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("Panel1"));
    w->setFixedHeight(27);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(6, 0, 6, 0);
    h->setSpacing(2);
    h->addWidget(new QLabel(QStringLiteral("Durum Açıklaması:"), w));
    const struct {
        int code;
        const char *text;
    } kodlar[] = {{1, "Stok mevcut"}, {2, "Telefon Açınız"}, {3, "Yolda"},
                  {5, "Tedarik Sürecinde"}, {4, "Özel Sipariş"}, {0, "Yok"}};
    for (const auto &k : kodlar) {
        auto *icon = new QLabel(w);
        icon->setObjectName(QStringLiteral("durum%1").arg(k.code));
        icon->setPixmap(stockStatusIcon(k.code).scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        icon->setFixedSize(24, 24);
        h->addSpacing(8);
        h->addWidget(icon);
        h->addWidget(new QLabel(QString::fromUtf8(k.text), w));
    }
    h->addStretch(1);
    return w;
}

} // namespace

Tbakiyesiparisler::Tbakiyesiparisler(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("bakiyesiparisler"));
    setWindowTitle(QStringLiteral("Bakiye Siparişler"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // asagi exists from the start, so DipGoster has a footer to draw before any line has been
    // focused.
    asagi = std::make_unique<TSiparisDipAyrinti>();
    resize(1100, 700);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    bakiyesepet = new RecordSet(this);
    bakiyesepet->setObjectName(QStringLiteral("bakiyesepet"));
    cxGrid2 = new DataGrid(bakiyeSiparislerLayout(), this);
    cxGrid2->setRecordSet(bakiyesepet);
    v->addWidget(cxGrid2, 1);
    Panel1 = lejant(this);
    v->addWidget(Panel1);
    dip = new SiparisDipPaneli(this);
    v->addWidget(dip);
    // The window's footer fields point at the panel's own widgets, so writing through either one
    // changes the same labels.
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

    auto *tuslar = new QHBoxLayout;
    tuslar->setContentsMargins(6, 4, 6, 6);
    tuslar->addStretch(1);
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    for (QPushButton *b : {Button2, Button1}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(110);
        tuslar->addWidget(b);
    }
    v->addLayout(tuslar);
    // Kapat calls Button1Click directly, while Excel, the three menu actions and focus changes are
    // wrapped in KullaniciEylemi.
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { KullaniciEylemi([this] { Button2Click(); }, this); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    B1 = PopupMenu1->addAction(QStringLiteral("Bakiyeyi Sil"));
    B1->setObjectName(QStringLiteral("B1"));
    PopupMenu1->addSeparator();
    B2 = PopupMenu1->addAction(QStringLiteral("Bakiye Değiştir"));
    B2->setObjectName(QStringLiteral("B2"));
    PopupMenu1->addSeparator();
    F1 = PopupMenu1->addAction(QStringLiteral("Fiyat Değiştir"));
    F1->setObjectName(QStringLiteral("F1"));
    // Stays hidden until SutunlariAyarla sees customer type 2; F1Click checks this visibility
    // again.
    F1->setVisible(false);
    connect(B1, &QAction::triggered, this, [this] { KullaniciEylemi([this] { B1Click(); }, this); });
    connect(B2, &QAction::triggered, this, [this] { KullaniciEylemi([this] { B2Click(); }, this); });
    connect(F1, &QAction::triggered, this, [this] { KullaniciEylemi([this] { F1Click(); }, this); });
    cxGrid2->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested point is in viewport coordinates, so it is mapped from the viewport to open
    // the menu at the cursor.
    connect(cxGrid2->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(cxGrid2->view()->viewport()->mapToGlobal(p)); });

    connect(cxGrid2, &DataGrid::focusedRecordChanged, this,
            [this](int) { KullaniciEylemi([this] { cxGridDBTableView1FocusedRecordChanged(); }, this); });
    // Each resize of the grid recomputes the column widths through cxGrid2Resize.
    connect(cxGrid2, &DataGrid::resized, this, [this](int) { cxGrid2Resize(); });
}

Tbakiyesiparisler::~Tbakiyesiparisler() = default;

Tbakiyesiparisler *Tbakiyesiparisler::Ac(QWidget *owner, Connection &bagim, TSonucBilgisi &bilgi, Acan acan) {
    auto *w = new Tbakiyesiparisler(owner);
    w->bagim = &bagim;
    // Only pointers are kept, so the connection and the login record must outlive the window.
    w->bilgi = &bilgi;
    w->SutunlariAyarla(bilgi.MusteriTipi(), acan);
    return w;
}

void Tbakiyesiparisler::SutunlariAyarla(int musteriTipi, Acan acan) {
    // Types 1 and 2 count as representatives, and type 2 also gets ILKFIYAT and the price action.
    // Type 1 opened from Menu shows ELDEKI only; type 1 from Sekme adds ALINANSIPARIS and
    // VERILENSIPARIS. Type 3 from Menu or Sekme shows none of these and also loses DURUM. Opened
    // from CariSecimi, every type shows ELDEKI and both order columns.
    const bool temsilci = musteriTipi == 1 || musteriTipi == 2;
    if (musteriTipi == 2) {
        cxGrid2->setColumnAvailable(QStringLiteral("ILKFIYAT"), true);
        F1->setVisible(true);
    }
    if (acan == Acan::CariSecimi || temsilci) cxGrid2->setColumnAvailable(QStringLiteral("ELDEKI"), true);
    if (acan == Acan::CariSecimi || (acan == Acan::Sekme && temsilci)) {
        cxGrid2->setColumnAvailable(QStringLiteral("ALINANSIPARIS"), true);
        cxGrid2->setColumnAvailable(QStringLiteral("VERILENSIPARIS"), true);
    }
    if (acan != Acan::CariSecimi && musteriTipi == 3) cxGrid2->setColumnAvailable(QStringLiteral("DURUM"), false);
}

int Tbakiyesiparisler::ekran() const {
    // An ekranGenisligi above 0 overrides; otherwise the width of the window's screen is used, and
    // 0 when there is no screen.
    if (ekranGenisligi > 0) return ekranGenisligi;
    const QScreen *s = screen();
    return s ? s->geometry().width() : 0;
}

double Tbakiyesiparisler::IkiHaneYuvarla(double v) { return b2b::IkiHaneYuvarla(v); }

// ---- loading and the footer ----

void Tbakiyesiparisler::BakiyeAlalim() {
    // The remote call runs before the grid enters update mode, so a call that throws leaves both
    // the grid and the record set untouched.
    TableData r = TekCagri(*bagim, [this](TServerMethods1Client &p) { return p.BakiyelerVer2(bilgi->CARINO()); });
    cxGrid2->beginUpdate();
    bakiyesepet->DisableControls();
    // Geri undoes both locks in reverse order on every exit, including when Load, the number
    // formatting or the totals throw.
    struct Geri {
        Tbakiyesiparisler *w;
        ~Geri() {
            w->bakiyesepet->EnableControls();
            w->cxGrid2->endUpdate();
        }
    } geri{this};
    bakiyesepet->Load(std::move(r));
    SayiFormatla(*bakiyesepet);
    // The totals are taken over every loaded line while the controls are still disabled.
    ToplamHesapla();
}

void Tbakiyesiparisler::ToplamHesapla() {
    // Writes the sums, then redraws the footer with the current asagi; a reload does not refetch
    // the footer.
    dip->ToplamYaz(SiparisToplamHesapla(*bakiyesepet));
    DipGoster();
}

void Tbakiyesiparisler::DipAl(int idno) {
    const std::optional<TSiparisDipAyrinti> d =
        TekCagri(*bagim, [idno](TServerMethods1Client &p) { return p.SiparisAytintisiDip(0, idno); });
    // When the server returns no footer, asagi is reset to a default one, so the previous line's
    // footer does not stay on screen.
    if (d) asagi->Kopyala(*d);
    else *asagi = TSiparisDipAyrinti();
}

void Tbakiyesiparisler::DipGoster() { dip->DipGoster(*asagi, false); }

void Tbakiyesiparisler::cxGridDBTableView1FocusedRecordChanged() {
    // odakliSatir also moves the record set to the focused row, and the FieldByName call below
    // relies on that.
    if (odakliSatir() < 0) return;
    DipAl(bakiyesepet->FieldByName(QStringLiteral("IDNO")).AsInteger());
    DipGoster();
}

void Tbakiyesiparisler::Goster() {
    const QScreen *s = screen();
    // Without a screen it assumes 1280×1024. The height is the screen height minus 150, centred
    // vertically: for 1280×1024 that gives h = 874, top = 75, x = 50 and width = 1180.
    const QRect ekranAlani = s ? s->geometry() : QRect(0, 0, 1280, 1024);
    const int h = ekranAlani.height() - 150;
    setGeometry(50, ekranAlani.top() + (ekranAlani.height() - h) / 2, ekranAlani.width() - 100, h);
}

void Tbakiyesiparisler::SutunGenislikleri() {
    cxGrid2->beginUpdate();
    // Above 1152 pixels the columns are spread over the grid's client width; otherwise each column
    // is best-fitted to its content.
    if (ekran() > 1152) cxGrid2->SutunGenislikleri(cxGrid2->clientWidth());
    else cxGrid2->bestFit();
    cxGrid2->endUpdate();
}

void Tbakiyesiparisler::cxGrid2Resize() { SutunGenislikleri(); }

void Tbakiyesiparisler::Button1Click() { close(); }

void Tbakiyesiparisler::reject() {
    // QDialog's close handling also calls reject() for a visible dialog, so while gomulu is set
    // neither Escape nor Kapat hides the window.
    if (!gomulu) QDialog::reject();
}

void Tbakiyesiparisler::Button2Click() { cxGrid2->exportToExcel(this); }

int Tbakiyesiparisler::odakliSatir() {
    // Returns -1 when the set is inactive or empty, or when the grid's focused index lies outside
    // the loaded rows. MoveTo runs only when the current row differs.
    if (!bakiyesepet->Active() || bakiyesepet->IsEmpty()) return -1;
    const int rec = cxGrid2->focusedRecord();
    if (rec < 0 || rec >= bakiyesepet->RecordCount()) return -1;
    if (bakiyesepet->Row() != rec) bakiyesepet->MoveTo(rec);
    return rec;
}

// ---- the three changes ----

void Tbakiyesiparisler::B1Click() {
    if (odakliSatir() < 0) return;
    RecordSet &s = *bakiyesepet;
    const int stokno = s.FieldByName(QStringLiteral("STOK_STOKNO")).AsInteger();
    const int sirano = s.FieldByName(QStringLiteral("SIRANO")).AsInteger();
    const int stokharNo = s.FieldByName(QStringLiteral("STOKHAR_NO")).AsInteger();
    const double miktar = s.FieldByName(QStringLiteral("MIKTAR")).AsFloat();
    const double kalan = s.FieldByName(QStringLiteral("KALAN")).AsFloat();
    const QString barkod = s.FieldByName(QStringLiteral("BARKOD")).AsString();
    // The fields are read while the focused line is the current row. The confirmation defaults to
    // No; after the delete the list is reloaded and no success message is shown.
    if (MesajKutusu(QStringLiteral("Sipariş Bakiyesini Silmek İstiyor musunuz ?"), MsgKind::Confirmation, mbYes | mbNo,
                    dbNo, this) != mrYes)
        return;
    BakiyeSilGonder(stokno, sirano, stokharNo, miktar, kalan, barkod);
    BakiyeAlalim();
}

void Tbakiyesiparisler::BakiyeSilGonder(int stokno, int sirano, int stokharNo, double miktar, double kalan,
                                        const QString &barkod) {
    // The call receives a copy of the login record taken at this moment rather than the shared
    // one.
    const TSonucBilgisi kopya = *bilgi;
    TekCagri(*bagim, [&](TServerMethods1Client &p) {
        return p.BakiyeDuzenle(kopya, stokno, sirano, stokharNo, miktar, kalan, barkod);
    });
}

void Tbakiyesiparisler::B2Click() {
    if (odakliSatir() < 0) return;
    RecordSet &s = *bakiyesepet;
    const int stokno = s.FieldByName(QStringLiteral("STOK_STOKNO")).AsInteger();
    const int sirano = s.FieldByName(QStringLiteral("SIRANO")).AsInteger();
    const int stokharNo = s.FieldByName(QStringLiteral("STOKHAR_NO")).AsInteger();
    const double miktar = s.FieldByName(QStringLiteral("MIKTAR")).AsFloat();
    const double kalan = s.FieldByName(QStringLiteral("KALAN")).AsFloat();
    const double teslim = s.FieldByName(QStringLiteral("TESLIMEDILEN")).AsFloat();
    const QString barkod = s.FieldByName(QStringLiteral("BARKOD")).AsString();
    const QString aciklama = s.FieldByName(QStringLiteral("ACIKLAMA")).AsString();
    const QString finish = s.FieldByName(QStringLiteral("FINISHKOD")).AsString();
    const QString marka = s.FieldByName(QStringLiteral("MARKA")).AsString();
    const QString model = s.FieldByName(QStringLiteral("MODEL")).AsString();
    const QString eldeki = s.FieldByName(QStringLiteral("ELDEKI")).AsString();
    // This confirmation defaults to Yes, unlike the delete, which defaults to No.
    if (MesajKutusu(QStringLiteral("Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"), MsgKind::Confirmation,
                    mbYes | mbNo, dbYes, this) != mrYes)
        return;
    // The unique_ptr frees the dialog on every exit, including when it is cancelled. Its labels
    // are preset from the focused row.
    std::unique_ptr<Tbakiyedegistir> d(new Tbakiyedegistir(this));
    d->barkod->setText(barkod);
    d->adi->setText(aciklama);
    d->finishkod->setText(finish);
    d->marka->setText(marka);
    d->model->setText(model);
    d->alinansiparis->setText(FloatToStr(miktar));
    d->teslimedilen->setText(FloatToStr(teslim));
    d->eskibakiye->setText(FloatToStr(kalan));
    d->elimizde->setText(eldeki);
    // For customer type 0 the on-hand row and its caption are hidden.
    if (bilgi->MusteriTipi() == 0) d->ElimizdeGoster(false);
    if (UiSeam::current().showModal(d.get()) != QDialog::Accepted) return;
    const int yeni = d->adet->value();
    // adet is read before the dialog is freed, so the dialog is already gone when the remote call
    // and the reload run.
    d.reset();
    BakiyeDegistirGonder(stokno, sirano, stokharNo, yeni, barkod);
    BakiyeAlalim();
    MesajKutusu(QStringLiteral("Bakiye Değiştirildi !"), MsgKind::Information, mbOK, dbOK, this);
}

void Tbakiyesiparisler::BakiyeDegistirGonder(int stokno, int sirano, int stokharNo, int yeni, const QString &barkod) {
    const TSonucBilgisi kopya = *bilgi;
    TekCagri(*bagim, [&](TServerMethods1Client &p) {
        // The new balance is passed for both quantity arguments.
        return p.BakiyeDegistir(kopya, stokno, sirano, stokharNo, yeni, yeni, barkod);
    });
}

void Tbakiyesiparisler::F1Click() {
    // Refuses unless the action has been made visible, which only SutunlariAyarla does, and only
    // for customer type 2.
    if (!F1->isVisible() || odakliSatir() < 0) return;
    RecordSet &s = *bakiyesepet;
    const double miktar = s.FieldByName(QStringLiteral("MIKTAR")).AsFloat();
    const double iskonto = s.FieldByName(QStringLiteral("INDIRIMORANI1")).AsFloat();
    const double fiyat = s.FieldByName(QStringLiteral("BIRIMFIYAT")).AsFloat();
    const int sirano = s.FieldByName(QStringLiteral("SIRANO")).AsInteger();
    const int stokharNo = s.FieldByName(QStringLiteral("STOKHAR_NO")).AsInteger();
    const QString barkod = s.FieldByName(QStringLiteral("BARKOD")).AsString();
    std::unique_ptr<Tfiyatdegistir> d(new Tfiyatdegistir(this));
    d->_fiyat->setValue(fiyat);
    // setValue clamps to the box's range, so a stored rate above 100 opens as 100.
    d->_iskonto->setValue(iskonto);
    if (UiSeam::current().showModal(d.get()) != QDialog::Accepted) return;
    const double yeniFiyat = d->_fiyat->value();
    const double yeniIskonto = d->_iskonto->value();
    d.reset();
    FiyatDegistirGonder(sirano, stokharNo, miktar, barkod, yeniFiyat, yeniIskonto);
    BakiyeAlalim();
    // The system's own box, not the program's message dialog.
    MessageRequest r;
    r.kind = MsgKind::Information;
    r.caption = QStringLiteral("Bilgi");
    r.text = QStringLiteral("Fiyat Değiştirildi !");
    r.buttons = {QStringLiteral("OK")};
    r.defaultButton = QStringLiteral("OK");
    UiSeam::current().messageDialog(this, r);
}

void Tbakiyesiparisler::FiyatDegistirGonder(int sirano, int stokharNo, double miktar, const QString &barkod,
                                            double fiyat, double ind) {
    const TSonucBilgisi kopya = *bilgi;
    TekCagri(*bagim, [&](TServerMethods1Client &p) {
        // MIKTAR fills both quantity positions, and the new price and rate from the dialog go
        // last.
        return p.BakiyeFiyatDegistir(kopya, 0, sirano, stokharNo, miktar, miktar, barkod, fiyat, ind);
    });
}

} // namespace b2b
