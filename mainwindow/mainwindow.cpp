/*
 * Builds and runs the main window: a header with logo, user labels and menu button, a banner
 * strip, a search bar, eight tab pages, and a bottom bar with a stock status legend and scrolling
 * text. FormCreate fills the session record and connection parameters, runs the login dialog and
 * applies the user-type layout. BaslangicSirasi then runs the start-up steps and signals when they
 * are done. Pages share the window's connection and session record through AnaPencereBaglami and
 * report back through signals: caption changes, tab activation, adding the focused row to the
 * basket, and following an announcement's search. Each tab switch hides the old page and shows the
 * new one.
 */
#include "mainwindow.h"

#include "bakiyesayfasi.h"
#include "duyurusayfasi.h"
#include "ekstresayfasi.h"
#include "kampanyasayfasi.h"
#include "oncekisayfasi.h"
#include "sepetsayfasi.h"
#include "stoksayfasi.h"
#include "yenilersayfasi.h"
#include "sepeteekle.h"
#include "stokayarinti.h"

#include "beklesinu.h"
#include "tumsiparisler.h"
#include "busyindicator.h"
#include "cizimler.h"
#include "darekran.h"
#include "endpoints.h"
#include "girisform.h"
#include "grid.h"
#include "gridicons.h"
#include "kullanicikayit.h"
#include "machineid.h"
#include "mailform.h"
#include "marquee.h"
#include "numfmt.h"
#include "proxim.h"
#include "raporform.h"
#include "seccari.h"
#include "uiseam.h"
#include "uppercase.h"
#include "utils.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtMath>
#include <optional>

namespace b2b {

namespace {

const QString kPencereBasligi = QStringLiteral("Telvar Otomotiv Merdal B2B Programı");
const QString kUygulamaBasligi = QStringLiteral("Telvar Otomotiv B2B Merdal");
const QString kCikisSorusu = QStringLiteral("Programdan Çıkmak İstiyor musunuz ?");
// The red is used for the header values and the clear and campaign icons. The dark colour is the
// default pen for every drawn icon.
const QColor kKirmizi(226, 10, 23);
const QColor kKoyu(0x1E, 0x2A, 0x36);

// ---- the window's own icons, drawn at start ----
enum class Ikon { Ara, Temizle, Menu, Liste, Sepet, Gecmis, Ekstre, Yeni, Kampanya, Duyuru, Bakiye };

// Draws an icon of the given side length on a transparent pixmap. Coordinates are fractions of the
// size, so the same shape scales from 24 to 32 px. Example: at size 32 the pen is max(1.5, 32/12)
// ≈ 2.67 px wide, and at size 24 it is 2 px.
QIcon ciz(Ikon k, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QPen pen(kKoyu, qMax(1.5, s / 12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    switch (k) {
    case Ikon::Ara:
        AraCiz(p, s);
        break;
    case Ikon::Temizle:
        pen.setColor(kKirmizi);
        p.setPen(pen);
        p.drawLine(QPointF(s * 0.22, s * 0.22), QPointF(s * 0.78, s * 0.78));
        p.drawLine(QPointF(s * 0.78, s * 0.22), QPointF(s * 0.22, s * 0.78));
        break;
    case Ikon::Menu:
        for (int i = 0; i < 3; ++i) p.drawLine(QPointF(s * 0.2, s * (0.3 + 0.2 * i)), QPointF(s * 0.8, s * (0.3 + 0.2 * i)));
        break;
    case Ikon::Liste:
        for (int i = 0; i < 4; ++i) {
            p.drawPoint(QPointF(s * 0.18, s * (0.2 + 0.2 * i)));
            p.drawLine(QPointF(s * 0.32, s * (0.2 + 0.2 * i)), QPointF(s * 0.84, s * (0.2 + 0.2 * i)));
        }
        break;
    case Ikon::Sepet:
        SepetCiz(p, s, kKoyu);
        break;
    case Ikon::Gecmis:
        p.drawEllipse(QRectF(s * 0.14, s * 0.14, s * 0.72, s * 0.72));
        p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.5, s * 0.26));
        p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.68, s * 0.6));
        break;
    case Ikon::Ekstre:
        p.drawRect(QRectF(s * 0.22, s * 0.1, s * 0.56, s * 0.8));
        for (int i = 0; i < 3; ++i) p.drawLine(QPointF(s * 0.32, s * (0.3 + 0.18 * i)), QPointF(s * 0.68, s * (0.3 + 0.18 * i)));
        break;
    case Ikon::Yeni: {
        QPainterPath star;
        // The ten points alternate between the outer radius 0.42·s and the inner radius 0.18·s.
        // They start straight up at -90° and advance 36° each step, centred a little below the
        // middle at 0.54·s.
        for (int i = 0; i < 10; ++i) {
            const qreal r = (i % 2) ? s * 0.18 : s * 0.42;
            const qreal a = -M_PI / 2 + M_PI * i / 5;
            const QPointF pt(s * 0.5 + r * qCos(a), s * 0.54 + r * qSin(a));
            if (i == 0) star.moveTo(pt);
            else star.lineTo(pt);
        }
        star.closeSubpath();
        p.setBrush(QColor(0xF2, 0xB1, 0x1B));
        p.drawPath(star);
        break;
    }
    case Ikon::Kampanya:
        pen.setColor(kKirmizi);
        p.setPen(pen);
        p.drawLine(QPointF(s * 0.78, s * 0.2), QPointF(s * 0.22, s * 0.8));
        p.drawEllipse(QPointF(s * 0.3, s * 0.3), s * 0.11, s * 0.11);
        p.drawEllipse(QPointF(s * 0.7, s * 0.7), s * 0.11, s * 0.11);
        break;
    case Ikon::Duyuru: {
        QPainterPath m;
        m.moveTo(s * 0.14, s * 0.4);
        m.lineTo(s * 0.36, s * 0.4);
        m.lineTo(s * 0.78, s * 0.16);
        m.lineTo(s * 0.78, s * 0.84);
        m.lineTo(s * 0.36, s * 0.6);
        m.lineTo(s * 0.14, s * 0.6);
        m.closeSubpath();
        p.drawPath(m);
        break;
    }
    case Ikon::Bakiye:
        p.setBrush(QColor(0xF2, 0xB1, 0x1B));
        // The three filled ellipses are stacked upward, each 0.16·s above the previous one.
        for (int i = 0; i < 3; ++i) p.drawEllipse(QRectF(s * 0.2, s * (0.56 - 0.16 * i), s * 0.6, s * 0.26));
        break;
    }
    return QIcon(pm);
}

// Right-aligned, so the captions' colons line up against the value column.
QLabel *baslikEtiketi(const QString &text, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Creates a hidden 24 px busy indicator. Each tab page that loads data gets its own indicator.
BusyIndicator *mesgul(const QString &name, QWidget *parent) {
    auto *b = new BusyIndicator(parent);
    b->setObjectName(name);
    b->setFixedSize(24, 24);
    b->hide();
    return b;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Start-up work

BaslangicIsi::BaslangicIsi(TForm1 *window, const Connection &model, const TSonucBilgisi &bilgi)
    : window_(window), model_(model.Clone()), bilgi_(bilgi) {}

// Each call returns a fresh clone of the model connection. The model itself was cloned in the
// constructor, so later changes to the window's connection do not reach it.
std::unique_ptr<Connection> BaslangicIsi::YeniBaglanti() const { return model_->Clone(); }

// Runs fn against the window on the GUI thread. If the window has been destroyed in the meantime,
// fn is skipped.
void BaslangicIsi::Senkron(const std::function<void(TForm1 &)> &fn) const {
    QPointer<TForm1> w = window_;
    auto run = [w, &fn] {
        if (w) fn(*w);
    };
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application, or already on its thread, fn runs directly. A blocking queued call
    // to its own thread would deadlock.
    if (!app || QThread::currentThread() == app->thread()) {
        run();
        return;
    }
    // BlockingQueuedConnection makes the calling thread wait until fn has run, which keeps
    // capturing fn by reference valid.
    QMetaObject::invokeMethod(app, run, Qt::BlockingQueuedConnection);
}

// ---------------------------------------------------------------------------------------------
// Construction

TForm1::TForm1(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kPencereBasligi);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(13);
    f.setBold(true);
    setFont(f);

    // The connection and session record must exist before buildTabs, which hands raw pointers to
    // them to every page.
    bagc = std::make_unique<Connection>();
    sbilgi = std::make_unique<TSonucBilgisi>();

    auto *central = new QWidget(this);
    auto *v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // The widgets are added top to bottom in this order. Only the tab control gets a stretch
    // factor, so it takes all spare height.
    buildHeader(central);
    v->addWidget(Panel1);
    RxGIFAnimator2 = new QLabel(central);
    RxGIFAnimator2->setObjectName(QStringLiteral("RxGIFAnimator2"));
    RxGIFAnimator2->setScaledContents(true);
    // The strip takes the window's width: a wide banner must not make the window wider than the screen.
    RxGIFAnimator2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    RxGIFAnimator2->setFixedHeight(0); // until a banner arrives
    v->addWidget(RxGIFAnimator2);
    buildSearchBar(central);
    v->addWidget(Panel2);
    buildTabs(central);
    v->addWidget(sPageControl1, 1);
    buildBottom(central);
    v->addWidget(Panel3);
    v->addWidget(Panel5);
    setCentralWidget(central);
    // The loader steps are collected only after buildTabs has created every page.
    yukleyiciler = BaslangicYukleyicileri();
    // Set again now that every control exists: with an application style sheet the window's font
    // reaches only the controls that exist when it is set.
    setFont(QFont());
    setFont(f);
    resize(1280, 800);
}

TForm1::~TForm1() = default;

void TForm1::buildHeader(QWidget *host) {
    Panel1 = new QWidget(host);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(100);
    Panel1->setAutoFillBackground(true);
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(pal);
    auto *h = new QHBoxLayout(Panel1);
    h->setContentsMargins(6, 0, 6, 0);
    h->setSpacing(10);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The logo is scaled into 250×84 and centred in a 250×100 label.
    Image1->setPixmap(FirmaLogosu(QSize(250, 84)));
    Image1->setFixedSize(250, 100);
    Image1->setAlignment(Qt::AlignCenter);
    h->addWidget(Image1);

    auto *info = new QWidget(Panel1);
    auto *g = new QGridLayout(info);
    g->setContentsMargins(0, 10, 0, 10);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    g->addWidget(baslikEtiketi(QStringLiteral("Kullanıcı: "), info), 0, 0);
    g->addWidget(baslikEtiketi(QStringLiteral("Firma: "), info), 1, 0);
    g->addWidget(baslikEtiketi(QStringLiteral("Temsilci: "), info), 2, 0);
    // The values give way on a narrow screen (their text is elided) before the banner or the menu
    // button would be pushed out of the window.
    kullanicilbl = new KisalanEtiket(info);
    kullanicilbl->setObjectName(QStringLiteral("kullanicilbl"));
    cariadilbl = new KisalanEtiket(info);
    cariadilbl->setObjectName(QStringLiteral("cariadilbl"));
    saticilbl = new KisalanEtiket(info);
    saticilbl->setObjectName(QStringLiteral("saticilbl"));
    for (QLabel *l : {kullanicilbl, cariadilbl, saticilbl}) {
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, kKirmizi);
        l->setPalette(lp);
    }
    g->addWidget(kullanicilbl, 0, 1);
    g->addWidget(cariadilbl, 1, 1);
    g->addWidget(saticilbl, 2, 1);
    g->setColumnStretch(1, 1);
    h->addWidget(info, 1);

    RxGIFAnimator1 = new QLabel(Panel1);
    RxGIFAnimator1->setObjectName(QStringLiteral("RxGIFAnimator1"));
    // The header banner has a fixed size, and any image set on it is scaled to fill it.
    RxGIFAnimator1->setFixedSize(409, 100);
    RxGIFAnimator1->setScaledContents(true);
    h->addWidget(RxGIFAnimator1);

    Genelmenu = new QMenu(this);
    Genelmenu->setObjectName(QStringLiteral("Genelmenu"));
    M1 = Genelmenu->addAction(QStringLiteral("Mail Gönder"));
    M1->setObjectName(QStringLiteral("M1"));
    Genelmenu->addSeparator();
    N4 = Genelmenu->addAction(QStringLiteral("Şifre Değiştirme İsteği"));
    N4->setObjectName(QStringLiteral("N4"));
    Genelmenu->addSeparator();
    // The caption is left empty here. FormCreate sets it from the configured web site name.
    websitesi1 = Genelmenu->addAction(QString());
    websitesi1->setObjectName(QStringLiteral("websitesi1"));
    Genelmenu->addSeparator();
    G1 = Genelmenu->addAction(QStringLiteral("Çıkış"));
    G1->setObjectName(QStringLiteral("G1"));
    Genelmenu->addSeparator();
    R1 = Genelmenu->addAction(QStringLiteral("Raporlar"));
    R1->setObjectName(QStringLiteral("R1"));
    // The reports item stays hidden until RolDuzeniUygula shows it for user types 1 and 2.
    R1->setVisible(false);
    connect(M1, &QAction::triggered, this, &TForm1::M1Click);
    connect(N4, &QAction::triggered, this, &TForm1::N4Click);
    connect(websitesi1, &QAction::triggered, this, &TForm1::websitesi1Click);
    connect(G1, &QAction::triggered, this, &TForm1::G1Click);
    connect(R1, &QAction::triggered, this, &TForm1::R1Click);

    Button3 = new QToolButton(Panel1);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setIcon(ciz(Ikon::Menu, 32));
    Button3->setIconSize(QSize(32, 32));
    Button3->setPopupMode(QToolButton::MenuButtonPopup); // only the drop-down part acts
    Button3->setMenu(Genelmenu);
    Button3->setFixedSize(64, 48);
    h->addWidget(Button3);
}

void TForm1::buildSearchBar(QWidget *host) {
    Panel2 = new QWidget(host);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(35);
    auto *h = new QHBoxLayout(Panel2);
    h->setContentsMargins(6, 2, 6, 2);
    h->setSpacing(6);
    auto *icon = new QLabel(Panel2);
    icon->setObjectName(QStringLiteral("Image2"));
    icon->setPixmap(ciz(Ikon::Ara, 24).pixmap(24, 24));
    h->addWidget(icon);
    araedit = new QLineEdit(Panel2);
    araedit->setObjectName(QStringLiteral("araedit"));
    araedit->setFixedWidth(340);
    // The search box's validator is BuyukHarfDogrulayici.
    araedit->setValidator(new BuyukHarfDogrulayici(araedit));
    h->addWidget(araedit);
    SpeedButton2 = new QToolButton(Panel2);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setIcon(ciz(Ikon::Ara, 24));
    SpeedButton2->setToolTip(QStringLiteral("Ara"));
    SpeedButton2->setAutoRaise(true);
    h->addWidget(SpeedButton2);
    SpeedButton1 = new QToolButton(Panel2);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setIcon(ciz(Ikon::Temizle, 24));
    SpeedButton1->setToolTip(QStringLiteral("Temizle"));
    SpeedButton1->setAutoRaise(true);
    h->addWidget(SpeedButton1);
    musteritus = new QPushButton(QStringLiteral("Başka Cari Seç"), Panel2);
    musteritus->setObjectName(QStringLiteral("musteritus"));
    // The customer switch button also stays hidden until the role layout shows it.
    musteritus->setVisible(false);
    connect(musteritus, &QPushButton::clicked, this, &TForm1::musteritusClick);
    h->addWidget(musteritus);
    gifstokara = mesgul(QStringLiteral("gifstokara"), Panel2);
    gifyeniler = mesgul(QStringLiteral("gifyeniler"), Panel2);
    gifkampanyali = mesgul(QStringLiteral("gifkampanyali"), Panel2);
    gifduyuru = mesgul(QStringLiteral("gifduyuru"), Panel2);
    gifoncekiler = mesgul(QStringLiteral("gifoncekiler"), Panel2);
    gifsepet = mesgul(QStringLiteral("gifsepet"), Panel2);
    gifekstre = mesgul(QStringLiteral("gifekstre"), Panel2);
    // The indicators sit in the search bar in this order. The stretch added after them keeps
    // everything packed to the left.
    for (BusyIndicator *b : {gifstokara, gifyeniler, gifkampanyali, gifduyuru, gifoncekiler, gifsepet, gifekstre})
        h->addWidget(b);
    h->addStretch(1);
}

void TForm1::buildTabs(QWidget *host) {
    // Tabs of 120 x 45 px whatever their captions, which wrap inside the tab: the eight tabs fit a
    // 1024 px screen.
    sPageControl1 = new SekmeKontrolu(QSize(120, 45), host);
    sPageControl1->setObjectName(QStringLiteral("sPageControl1"));
    sPageControl1->setIconSize(QSize(32, 32));
    sPageControl1->setDocumentMode(false);

    // The context holds raw pointers and lambdas capturing this. The pages are children of the tab
    // control, so they are destroyed with the window.
    AnaPencereBaglami b;
    b.bagc = bagc.get();
    b.sbilgi = sbilgi.get();
    b.ekranGenisligi = [this] { return ekranGenisligi(); };
    b.pencereGenisligi = [this] { return width(); };
    stokSayfasi = new StokSayfasi(b, gifstokara, sPageControl1);
    // The search box and its two buttons are wired into the stock page, which runs the search
    // itself.
    stokSayfasi->AramaCubugunuBagla(araedit, SpeedButton2, SpeedButton1);
    connect(stokSayfasi, &StokSayfasi::tumSiparislerIstendi, this, [this](int stokno) { TumSiparisleriAc(stokno); });
    sepetSayfasi = new SepetSayfasi(b, gifsepet, sPageControl1);
    // The basket page also gets the search box, as a plain pointer.
    sepetSayfasi->araedit = araedit;
    oncekiSayfasi = new OncekiSayfasi(b, gifoncekiler, sPageControl1);
    ekstreSayfasi = new EkstreSayfasi(b, gifekstre, sPageControl1);
    yenilerSayfasi = new YenilerSayfasi(b, gifyeniler, sPageControl1);
    kampanyaSayfasi = new KampanyaSayfasi(b, gifkampanyali, sPageControl1);
    duyuruSayfasi = new DuyuruSayfasi(b, gifduyuru, sPageControl1);
    bakiyeSayfasi = new BakiyeSayfasi(b, sPageControl1);

    // These members are aliases of the page objects, grids and record sets created above, not
    // separate instances.
    sstoklistesi = stokSayfasi;
    ssepet = sepetSayfasi;
    sonceki = oncekiSayfasi;
    sccariekstre = ekstreSayfasi;
    syeniler = yenilerSayfasi;
    skampanyali = kampanyaSayfasi;
    sTabSheetduyuru = duyuruSayfasi;
    sTabbakiyeler = bakiyeSayfasi;
    cxGrid1 = stokSayfasi->cxGrid1;
    cxGrid2 = sepetSayfasi->cxGrid2;
    cxGrid3 = oncekiSayfasi->cxGrid3;
    cxGrid5 = ekstreSayfasi->cxGrid5;
    cxGrid6 = yenilerSayfasi->cxGrid6;
    cxkampanyali = kampanyaSayfasi->cxkampanyali;
    cxGridduyuru = duyuruSayfasi->cxGridduyuru;
    stok = stokSayfasi->stok;
    sepet = sepetSayfasi->sepet;
    ONCEKILER = oncekiSayfasi->ONCEKILER;
    EKSTRE = ekstreSayfasi->EKSTRE;
    YENILER = yenilerSayfasi->YENILER;
    kampstok = kampanyaSayfasi->kampstok;

    // The array order is the tab order: the stock list is tab 0 and the balances tab is last.
    const struct {
        SekmeSayfasi *page;
        const char *caption;
        Ikon icon;
    } tabs[] = {
        {stokSayfasi, "Stok Listesi", Ikon::Liste},
        {sepetSayfasi, "Sepet", Ikon::Sepet},
        {oncekiSayfasi, "Önceki Siparişler", Ikon::Gecmis},
        {ekstreSayfasi, "Cari Ekstre", Ikon::Ekstre},
        {yenilerSayfasi, "Yeni Stoklar", Ikon::Yeni},
        {kampanyaSayfasi, "Kampanyalı Stoklar", Ikon::Kampanya},
        {duyuruSayfasi, "Duyurular", Ikon::Duyuru},
        {bakiyeSayfasi, "Bakiyeler", Ikon::Bakiye},
    };
    for (const auto &t : tabs) {
        sPageControl1->addTab(t.page, ciz(t.icon, 32), QString::fromUtf8(t.caption));
        SekmeSayfasi *page = t.page;
        // Each page can set its own tab caption, ask to be made current, or ask the window to add
        // its focused row to the basket.
        connect(page, &SekmeSayfasi::baslikDegisti, this,
                [this, page](const QString &caption) { SekmeBasligiYaz(page, caption); });
        connect(page, &SekmeSayfasi::etkinlestirIstendi, this, [this, page] { sPageControl1->setCurrentWidget(page); });
        connect(page, &SekmeSayfasi::listedenEkleIstendi, this,
                [this, page] { ListedenEkle(page->grid(), page->kayitlar()); });
    }
    // Account tabs: all orders, following an announcement, the embedded balances window.
    connect(oncekiSayfasi, &OncekiSayfasi::tumSiparislerIstendi, this,
            [this](int stokno) { KullaniciEylemi([this, stokno] { TumSiparisleriAc(stokno); }, this); });
    connect(duyuruSayfasi, &DuyuruSayfasi::aramaIstendi, this, &TForm1::AramaTakipEt);
    // The balances page reports the window it embeds, and the pointer is kept in
    // benimbakiyesiparisler.
    connect(bakiyeSayfasi, &BakiyeSayfasi::pencereDegisti, this, [this](QWidget *w) { benimbakiyesiparisler = w; });
    // This runs before currentChanged is connected, so selecting the stock tab here does not call
    // Goster.
    sPageControl1->setCurrentWidget(sstoklistesi);
    // Every showing of a tab reloads it; leaving the balances tab frees its window.
    connect(sPageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        // gosterilenSayfa_ is updated before the calls, so it already names the new page while the
        // old one hides and the new one loads. Selecting the page that is already shown does
        // nothing.
        auto *onceki = qobject_cast<SekmeSayfasi *>(gosterilenSayfa_.data());
        auto *yeni = qobject_cast<SekmeSayfasi *>(sPageControl1->widget(index));
        gosterilenSayfa_ = yeni;
        if (onceki && onceki != yeni) KullaniciEylemi([onceki] { onceki->Gizle(); }, this);
        if (yeni && yeni != onceki) KullaniciEylemi([yeni] { yeni->Goster(); }, this);
    });
    // Seeds the previously shown page, so the first switch away hides the stock page.
    gosterilenSayfa_ = stokSayfasi;
}

void TForm1::buildBottom(QWidget *host) {
    Panel3 = new QWidget(host);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(27);
    auto *h = new QHBoxLayout(Panel3);
    h->setContentsMargins(6, 0, 6, 0);
    h->setSpacing(2);
    auto *title = new QLabel(QStringLiteral("Durum Açıklaması:    "), Panel3);
    h->addWidget(title);
    const struct {
        int code;
        const char *text;
    } legend[] = {{1, " Stok mevcut  "}, {2, " Telefon Açınız  "}, {3, " Yolda  "},
                  {5, " Tedarik Sürecinde "}, {4, " Özel Sipariş  "}, {0, " Yok  "}};
    for (const auto &e : legend) {
        auto *icon = new QLabel(Panel3);
        icon->setPixmap(stockStatusIcon(e.code).scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        icon->setFixedSize(24, 24);
        h->addWidget(icon);
        auto *text = new QLabel(QString::fromUtf8(e.text), Panel3);
        QPalette p = text->palette();
        p.setColor(QPalette::WindowText, QColor(67, 76, 88));
        text->setPalette(p);
        h->addWidget(text);
    }
    h->addStretch(1);

    Panel5 = new QWidget(host);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFixedHeight(40);
    auto *v = new QVBoxLayout(Panel5);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    RealTimeMarquee1 = new TRealTimeMarquee(Panel5);
    RealTimeMarquee1->setObjectName(QStringLiteral("RealTimeMarquee1"));
    // The first marquee is kept hidden with zero height, so only kayanyazi takes the bar's 40 px.
    RealTimeMarquee1->setFixedHeight(0);
    RealTimeMarquee1->hide();
    v->addWidget(RealTimeMarquee1);
    kayanyazi = new TRealTimeMarquee(Panel5);
    kayanyazi->setObjectName(QStringLiteral("kayanyazi"));
    kayanyazi->setFixedHeight(40);
    QFont tf(QStringLiteral("Arial"));
    tf.setPixelSize(24);
    kayanyazi->setFont(tf);
    kayanyazi->setSpacing(5);
    v->addWidget(kayanyazi);
    Image3 = new QLabel(Panel5);
    Image3->setObjectName(QStringLiteral("Image3"));
    // Image3 is never added to a layout and stays hidden.
    Image3->hide();
}

// ---------------------------------------------------------------------------------------------
// Start-up, login and role layout

void TForm1::FormCreate() {
    // The session record is reset and then refilled with this machine's name, user, internal IP
    // and ID before login.
    _acilisadet = 0;
    setWindowTitle(kPencereBasligi);
    QCoreApplication::setApplicationName(kUygulamaBasligi);
    // Message dialogs are drawn at 15 pt by the UI seam.

    // Pages hold the record itself: it is reset in place, never replaced.
    *sbilgi = TSonucBilgisi();
    sbilgi->SetBilgiSayarAdi(BilgisayarAdiAl());
    sbilgi->SetBilgisayarKullanici(KullaniciAdiAl());
    sbilgi->SetIcip(IcIpAl());
    sbilgi->SetBILGISAYARID(BilgisayarIdAl());

    // The server host and port go into the connection parameters before the login dialog uses the
    // connection.
    bagc->Params[QStringLiteral("HostName")] = SunucuAdresi();
    bagc->Params[QStringLiteral("Port")] = QString::number(Adresler().port);
    websitesi1->setText(Adresler().webSitesiAdi());

    // A failed login has already ended the process, so nothing after it runs.
    if (!GirisYap()) return;
    BaslangicSirasi();
    // The stock tab is reselected and the search box focused once start-up has been launched.
    sPageControl1->setCurrentWidget(sstoklistesi);
    araedit->setFocus();
}

int TForm1::GirisPenceresiCalistir() {
    std::unique_ptr<Tgirisform> f(new Tgirisform(this));
    f->bagim = bagc.get();
    f->Bilgim = sbilgi.get();
    return UiSeam::current().showModal(f.get());
}

bool TForm1::GirisYap() {
    // Login counts only if the dialog is accepted and left a non-blank value in Disip. Otherwise
    // the process exits with code 0.
    if (GirisPenceresiCalistir() != QDialog::Accepted || sbilgi->Disip().trimmed().isEmpty()) {
        UiSeam::current().exitProcess(0);
        return false;
    }
    RolDuzeniUygula(sbilgi->MusteriTipi());
    return true;
}

void TForm1::RolDuzeniUygula(int musteriTipi) {
    // Types 1 and 2 get the customer switch, the reports menu and the stock and order columns.
    // Type 3 loses the basket's DURUM column. Type 4 loses the campaign tab and the campaign price
    // columns. Any other type changes nothing.
    const bool temsilci = musteriTipi == 1 || musteriTipi == 2;
    musteritus->setVisible(temsilci);
    R1->setVisible(temsilci);
    if (temsilci) {
        for (DataGrid *g : {cxGrid1, cxGrid6, cxkampanyali, cxGrid2}) g->setColumnAvailable(QStringLiteral("KALAN"), true);
        for (DataGrid *g : {cxGrid1, cxGrid6, cxkampanyali}) {
            g->setColumnAvailable(QStringLiteral("ALINANSIPARIS"), true);
            g->setColumnAvailable(QStringLiteral("VERILENSIPARIS"), true);
        }
    } else if (musteriTipi == 3) {
        cxGrid2->setColumnAvailable(QStringLiteral("DURUM"), false);
    } else if (musteriTipi == 4) {
        sPageControl1->setTabVisible(sPageControl1->indexOf(skampanyali), false);
        cxGrid1->setColumnAvailable(QStringLiteral("KAMPFIYAT"), false);
        cxGrid1->setColumnAvailable(QStringLiteral("K"), false);
        cxGrid6->setColumnAvailable(QStringLiteral("K"), false);
        cxGrid6->setColumnAvailable(QStringLiteral("KAMPFIYAT"), false);
    }
}

void TForm1::BaslangicSirasi() {
    // The job keeps its own clone of the connection and a copy of the session record taken at this
    // moment.
    auto is = std::make_shared<BaslangicIsi>(this, *bagc, *sbilgi);
    std::vector<BaslangicAdimi> adimlar;
    adimlar.push_back([](BaslangicIsi &i) { i.Senkron([](TForm1 &f) { f.AnaBilgiAl(); }); });
    // The header labels are filled first, then each page's loader step runs in collection order.
    adimlar.insert(adimlar.end(), yukleyiciler.begin(), yukleyiciler.end());
    // The job pointer and the step list are captured by value, so they outlive this function while
    // the steps run.
    TAwait([is, adimlar] {
        for (const BaslangicAdimi &adim : adimlar) {
            // A failing step leaves its display as it was; the next one still runs.
            try {
                adim(*is);
            } catch (...) {
            }
        }
    }).Await(this, [this] {
        baslangicBitti_ = true;
        AcilisReklamGoster();
        Q_EMIT baslangicBitti();
    });
}

void TForm1::AnaBilgiAl() {
    kullanicilbl->setText(sbilgi->ADI());
    cariadilbl->setText(sbilgi->CariAdi());
    // Example: a representative "Ali", phone "555" and mail "a@b" give "Ali Telefonu: 555 email:
    // a@b".
    saticilbl->setText(sbilgi->SaticiAdi() + QStringLiteral(" Telefonu: ") + sbilgi->SaticiTelefon() +
                       QStringLiteral(" email: ") + sbilgi->SaticiMail());
}

void TForm1::AramaTakipEt(const QString &arama) {
    // Blank text is ignored. The comparisons below are exact and untrimmed, so " #YENİ#" becomes
    // an ordinary stock search.
    if (arama.trimmed().isEmpty()) return;
    if (arama == QStringLiteral("#KAMPANYA#")) {
        // Users who have no campaign tab (type 4) stay where they are.
        if (sPageControl1->isTabVisible(sPageControl1->indexOf(skampanyali))) sPageControl1->setCurrentWidget(skampanyali);
    } else if (arama == QStringLiteral("#YENİ#")) {
        sPageControl1->setCurrentWidget(syeniler);
    } else {
        // Any other text is put into the search box and the stock page runs its search with it.
        araedit->setText(arama);
        stokSayfasi->Ara();
    }
}

void TForm1::ListedenEkle(DataGrid *grid, RecordSet *kaynak) {
    // Needs both a grid and a record set, and a focused row. Otherwise nothing happens.
    if (!grid || !kaynak) return;
    const int satir = grid->focusedRecord();
    if (satir < 0) return;
    kaynak->MoveTo(satir);
    const int stokno = kaynak->FieldByName(QStringLiteral("STOK_STOKNO")).AsInteger();
    // The cursor moves to the focused row and is then located again by its STOK_STOKNO, so the
    // fields read later belong to that item.
    kaynak->Locate(QStringLiteral("STOK_STOKNO"), stokno);
    // An inactive basket is loaded first, so the duplicate check below sees the current contents.
    if (!sepet->Active()) SepetYukle();
    // An item already in the basket is not added twice: its basket row is changed instead.
    const int sc = sepet->FieldIndex(u"STOKNO"), sirac = sepet->FieldIndex(u"SIRANO");
    // If the basket lacks a STOKNO or SIRANO column, or still is not active, the check is skipped
    // and the item is added as a new row.
    if (sepet->Active() && sc >= 0 && sirac >= 0) {
        for (int r = 0; r < sepet->RecordCount(); ++r) {
            if (sepet->Value(r, sc).toInt() == stokno) {
                sepetSayfasi->SepetSatirDegistir(sepet->Value(r, sirac).toInt());
                return;
            }
        }
    }
    SepeteEkle(kaynak, stokno);
}

void TForm1::SepeteEkle(RecordSet *kaynak, int stokno) {
    if (!kaynak) return;
    // The source is chosen by comparing pointers: the new items set, the campaign set, and
    // anything else counts as the stock list.
    const EklemeKaynagi tur = kaynak == YENILER ? EklemeKaynagi::Yeniler
                              : kaynak == kampstok ? EklemeKaynagi::Kampanya
                                                   : EklemeKaynagi::Stok;
    // Only the stock list gives the dialog its item number (the web picture asks for it).
    std::unique_ptr<Tstokayarinti> d(tur == EklemeKaynagi::Stok ? Tstokayarinti::Ac(this, stokno)
                                                                : new Tstokayarinti(this));
    ResimGetir(stokno, d->Image1);
    SepeteEkleDoldur(*d, *kaynak, tur, sbilgi->MusteriTipi());
    // Only an OK result continues. Cancelling leaves the basket and the connection untouched.
    if (UiSeam::current().showModal(d.get()) != mrOk) return;
    const int miktar = d->AdetSayisi();
    const double fiyat = d->birimfiyat->Value();
    const double ind[4] = {d->edindirim1->Value(), d->edindirim2->Value(), d->edindirim3->Value(),
                           d->edindirim4->Value()};
    // If no connection can be made the chosen values are dropped. Once connected, Kapat closes the
    // connection on every exit, including an exception from the server call.
    if (!BaglantiKur(*bagc, 1)) return;
    struct Kapat {
        Connection &c;
        ~Kapat() { c.Close(); }
    } kapat{*bagc};
    auto alan = [kaynak](const char *name) { return kaynak->FieldByName(QLatin1String(name)); };
    TServerMethods1Client proxy(*bagc);
    // The first discount follows the price and the other three come last. The session record is
    // passed as a copy.
    const int sonuc = proxy.SepetEkle2(TSonucBilgisi(*sbilgi), sbilgi->CARINO(), alan("STOK_STOKNO").AsInteger(),
                                       alan("BARKOD").AsString(), alan("ADI").AsString(), miktar,
                                       alan("KDV").AsInteger(), fiyat, ind[0], sbilgi->Sirano(),
                                       alan("K").AsInteger(), ind[1], ind[2], ind[3]);
    // The basket is reloaded only when the server returns 1.
    if (sonuc == 1) SepetYukle();
}

void TForm1::ResimGetir(int stokno, TAsyncResim *resim) { b2b::ResimGetir(*bagc, stokno, resim); }

void TForm1::TumSiparisleriAc(int stokno) {
    // The window is filled and shown before the modal loop, and deleted by the unique_ptr when the
    // loop returns.
    std::unique_ptr<Ttumsiparisler> w(Ttumsiparisler::Ac(this, *bagc, *sbilgi, stokno));
    w->Getir();
    w->Goster();
    UiSeam::current().showModal(w.get());
}

// ---------------------------------------------------------------------------------------------
// Customer switch, basket reload

void TForm1::musteritusClick() { CariDegistir(); }

void TForm1::CariSecimiAc() {
    // The window writes the chosen customer into sbilgi itself; its result is not examined.
    Tseccari::Ac(this, bagc.get(), sbilgi.get());
}

// After the selection dialog has written the new customer into sbilgi, the header and basket are
// refreshed. The stock rows loaded for the old customer are emptied, and the tab caption is reset
// to a count of 0.
void TForm1::CariDegistir() {
    CariSecimiAc();
    AnaBilgiAl();
    SepetYukle();
    if (stok->Active()) stok->EmptyDataSet();
    SekmeBasligiYaz(sstoklistesi, QStringLiteral("0=Stok Listesi"));
    sPageControl1->setCurrentWidget(sstoklistesi);
    araedit->selectAll();
    araedit->setFocus();
}

void TForm1::SepetYukle() { sepetSayfasi->SepetYukle(); }

// ---------------------------------------------------------------------------------------------
// Menu

void TForm1::M1Click() {
    std::unique_ptr<Tmailform> w(Tmailform::Ac(this, *bagc, *sbilgi));
    UiSeam::current().showModal(w.get());
}

void TForm1::N4Click() {
    std::unique_ptr<Tkullanicikayit> w(Tkullanicikayit::Ac(this, *bagc, *sbilgi));
    UiSeam::current().showModal(w.get());
}

void TForm1::websitesi1Click() {
    // The URL is built from the configured web site name with an http scheme and a trailing slash.
    // Focus then returns to the search box.
    UiSeam::current().openDocument(QStringLiteral("http://%1/").arg(Adresler().webSitesiAdi()));
    araedit->selectAll();
    araedit->setFocus();
}

void TForm1::G1Click() { close(); }

void TForm1::R1Click() { RaporlariAc(); }

void TForm1::RaporlariAc() {
    std::unique_ptr<Traporform> w(Traporform::Ac(this, *bagc, sbilgi.get()));
    UiSeam::current().showModal(w.get());
}

// ---------------------------------------------------------------------------------------------
// Closing

bool TForm1::FormCloseQuery() {
    // The default button is Yes. Any answer other than Yes keeps the window open.
    if (MesajKutusu(kCikisSorusu, MsgKind::Confirmation, mbYes | mbNo, dbYes, this) != mrYes) return false;
    // Confirming ends the whole process here instead of only closing the window.
    UiSeam::current().exitProcess(0);
    return true;
}

void TForm1::closeEvent(QCloseEvent *e) {
    if (FormCloseQuery()) e->accept();
    else e->ignore();
}

// ---------------------------------------------------------------------------------------------
// Window-wide helpers

QString TForm1::SayiBasligi(int count, const QString &name) { return QString::number(count) + u'=' + name; }

// The amount is formatted in the default locale and joined to the name with "=", the same form as
// the count captions.
QString TForm1::TutarBasligi(double amount) {
    return FloatToStr(amount, QLocale()) + QStringLiteral("=Bakiyeler");
}

void TForm1::SekmeBasligiYaz(QWidget *tab, const QString &caption) {
    // Tabs that are not in the tab control are ignored. SekmeBasligi returns an empty string for
    // them.
    const int i = sPageControl1->indexOf(tab);
    if (i >= 0) sPageControl1->setTabText(i, caption);
}

QString TForm1::SekmeBasligi(QWidget *tab) const {
    const int i = sPageControl1->indexOf(tab);
    return i >= 0 ? sPageControl1->tabText(i) : QString();
}

void TForm1::SutunGenislikleri(DataGrid *grid, int width) { SekmeSayfasi::SutunGenislikleri(grid, width); }

double TForm1::IkiHaneYuvarla(double v) { return b2b::IkiHaneYuvarla(v); }

// A positive ekranGenisligi_ takes precedence over the screen's width. Without a screen the result
// is 0.
int TForm1::ekranGenisligi() const {
    if (ekranGenisligi_ > 0) return ekranGenisligi_;
    const QScreen *s = screen();
    return s ? s->geometry().width() : 0;
}

// Column width rules are delegated to the stock page, which holds them for every grid.
void TForm1::GenislikKurali(DataGrid *grid) { stokSayfasi->GenislikKurali(grid); }

} // namespace b2b
