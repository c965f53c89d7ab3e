/*
 * Builds and runs the sales representatives' customer board. The top strip has drawn buttons that
 * show order counts per state, plus an upper-casing search box; the centre has a customer grid
 * over CARILER with a details panel; the bottom has "Seç" and "Vazgeç". Ac sets the caller's
 * connection and login record, fetches the counts, then shows the window modally. Every remote
 * call goes through cagir, which opens `bag`, calls through a proxy and closes `bag` again. Each
 * list answer passes through listeYukle, which loads CARILER, focuses the first row and fills the
 * details panel. Choosing a customer writes it into the caller's login record and ends the dialog
 * with mrOk; the context menu fetches PDF reports or opens the balances window.
 */
#include "seccari.h"

#include "bakiyesiparisler.h"
#include "cizimler.h"
#include "grid.h"
#include "gridlayout.h"
#include "numfmt.h"
#include "pdfindir.h"
#include "proxim.h"
#include "tarihsec.h"
#include "uiseam.h"
#include "utils.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace b2b {

namespace {

const QColor kKirmizi(226, 10, 23);
// Outline colour of every drawn picture and the fill of its dark parts (pupil, wheels).
const QColor kKoyu(0x1E, 0x2A, 0x36);

// Day number of the date at midnight, as RaporGetir takes its two dates.
double gun(const QDate &d) { return dateTimeToDays(QDateTime(d, QTime(0, 0))); }

// Closes the connection when the scope ends, whether the call returned or threw.
struct Kapatici {
    Connection &c;
    ~Kapatici() { c.Close(); }
};

// The pictures of the board's buttons, drawn by the program.
enum class Resim { Tumu, Sepet, Alindi, Onaylandi, Goruldu, Parcali, Hazir, Sevk, Ara };

// Draws on a transparent size×size pixmap, with every coordinate a fraction of the size, so the
// same picture scales. The pen is at least 1.5 wide, otherwise s/14: at 40 pixels that is about
// 2.86.
QIcon ciz(Resim r, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QPen pen(kKoyu, qMax(1.5, s / 14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // A box with a lid drawn as two slanted sides and a top edge; the fill tells the Hazir picture
    // from the Parcali one.
    const auto kutu = [&](QColor fill) {
        p.setBrush(fill);
        p.drawRect(QRectF(s * 0.18, s * 0.34, s * 0.64, s * 0.5));
        p.drawLine(QPointF(s * 0.18, s * 0.34), QPointF(s * 0.3, s * 0.18));
        p.drawLine(QPointF(s * 0.82, s * 0.34), QPointF(s * 0.7, s * 0.18));
        p.drawLine(QPointF(s * 0.3, s * 0.18), QPointF(s * 0.7, s * 0.18));
    };
    switch (r) {
    case Resim::Tumu:
        p.setBrush(QColor(0x4A, 0x90, 0xD9));
        p.drawEllipse(QRectF(s * 0.32, s * 0.1, s * 0.36, s * 0.36));
        // Qt angles are in sixteenths of a degree, so 0 to 180*16 is the upper half of the
        // ellipse: the shoulders under the head.
        p.drawChord(QRectF(s * 0.14, s * 0.5, s * 0.72, s * 0.7), 0, 180 * 16);
        break;
    case Resim::Sepet:
        SepetCiz(p, s, kKoyu);
        break;
    case Resim::Alindi:
        p.setBrush(QColor(0xFF, 0xF3, 0xC4));
        p.drawRect(QRectF(s * 0.16, s * 0.22, s * 0.68, s * 0.56));
        p.drawLine(QPointF(s * 0.16, s * 0.22), QPointF(s * 0.5, s * 0.52));
        p.drawLine(QPointF(s * 0.84, s * 0.22), QPointF(s * 0.5, s * 0.52));
        break;
    case Resim::Onaylandi:
        pen.setColor(QColor(0x2E, 0x9E, 0x4F));
        // Only the tick uses its own colour and a thicker pen: s/8 is 5 pixels at size 40.
        pen.setWidthF(s / 8);
        p.setPen(pen);
        p.drawLine(QPointF(s * 0.18, s * 0.52), QPointF(s * 0.4, s * 0.74));
        p.drawLine(QPointF(s * 0.4, s * 0.74), QPointF(s * 0.84, s * 0.26));
        break;
    case Resim::Goruldu:
        p.drawEllipse(QRectF(s * 0.1, s * 0.3, s * 0.8, s * 0.4));
        p.setBrush(kKoyu);
        p.drawEllipse(QPointF(s * 0.5, s * 0.5), s * 0.11, s * 0.11);
        break;
    case Resim::Parcali:
        // A translucent box (alpha 110) whose lower band is then filled solid, so it looks partly
        // full.
        kutu(QColor(0xF2, 0xB1, 0x1B, 110));
        p.setBrush(QColor(0xF2, 0xB1, 0x1B));
        p.drawRect(QRectF(s * 0.18, s * 0.6, s * 0.64, s * 0.24));
        break;
    case Resim::Hazir:
        kutu(QColor(0xF2, 0xB1, 0x1B));
        break;
    case Resim::Sevk:
        p.setBrush(QColor(0x4A, 0x90, 0xD9));
        p.drawRect(QRectF(s * 0.06, s * 0.28, s * 0.54, s * 0.4));
        p.drawRect(QRectF(s * 0.6, s * 0.4, s * 0.3, s * 0.28));
        p.setBrush(kKoyu);
        p.drawEllipse(QPointF(s * 0.24, s * 0.76), s * 0.08, s * 0.08);
        p.drawEllipse(QPointF(s * 0.74, s * 0.76), s * 0.08, s * 0.08);
        break;
    case Resim::Ara:
        AraCiz(p, s);
        break;
    }
    return QIcon(pm);
}

// Labels can be selected with the mouse so the user can copy a customer's details; the object name
// is set only when given.
QLabel *etiket(QWidget *parent, const char *name = nullptr, const QString &text = {}) {
    auto *l = new QLabel(text, parent);
    if (name) l->setObjectName(QLatin1String(name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace

// Each UTF-16 unit is mapped on its own to exactly one unit, so "çiçek" becomes "ÇİÇEK" at the
// same length. Surrogate halves are left alone, so characters outside the BMP stay unchanged.
QString TurkceBuyukHarf(const QString &s) {
    QString out = s;
    for (QChar &c : out) {
        if (c == u'i') c = QChar(0x0130);      // İ
        else if (c == QChar(0x0131)) c = u'I'; // ı
        else if (!c.isSurrogate()) c = c.toUpper();
    }
    return out;
}

// Replaces each dotless ı with i and leaves every other character as it is; CariAramaYap sends the
// search text through this.
QString Tseccari::IHarfiDuzelt(const QString &s) {
    QString out = s;
    out.replace(QChar(0x0131), u'i');
    return out;
}

// The sum is taken in 64 bits so it cannot overflow int: report 6 of customer 120 gives
// "rapor126.pdf". The home folder is used when no documents folder is known.
QString Tseccari::RaporDosyasi(int raporNo, int cariNo) {
    QString klasor = BelgelerKlasoru();
    if (klasor.isEmpty()) klasor = QDir::homePath();
    return QDir::toNativeSeparators(klasor + u'/' + QStringLiteral("rapor") + QString::number(qint64(raporNo) + cariNo) +
                                    QStringLiteral(".pdf"));
}

Tseccari::Tseccari(QWidget *AOwner) : QDialog(AOwner) {
    setObjectName(QStringLiteral("seccari"));
    setWindowTitle(QStringLiteral("Cari Seçimi"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1200, 760);

    // Parented to the dialog, so it lives exactly as long as the window.
    CARILER = new RecordSet(this);
    CARILER->setObjectName(QStringLiteral("CARILER"));

    // ---- top strip ----
    auto *ust = new QWidget(this);
    ust->setObjectName(QStringLiteral("Panel1"));
    auto *uv = new QVBoxLayout(ust);
    uv->setContentsMargins(6, 6, 6, 4);
    uv->setSpacing(4);
    auto *tuslar = new QHBoxLayout;
    tuslar->setSpacing(4);
    // Each status button has a fixed size of 155×60 and a 40-pixel icon, with red bold text;
    // TusSonuclari and SepetSayisiYaz later put the counts into that text.
    const auto tus = [&](const char *name, Resim r, const QString &hint) {
        auto *b = new QToolButton(ust);
        b->setObjectName(QLatin1String(name));
        b->setIcon(ciz(r, 40));
        b->setIconSize(QSize(40, 40));
        b->setFixedSize(155, 60);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setToolTip(hint);
        b->setStyleSheet(QStringLiteral("QToolButton { color: rgb(226, 10, 23); font-weight: bold; font-size: 27px; }"));
        tuslar->addWidget(b);
        return b;
    };
    sBitBtn2 = tus("sBitBtn2", Resim::Tumu, QStringLiteral("Tüm Carileri Listeler"));
    // This button never gets a count, so it shows only its picture.
    sBitBtn2->setToolButtonStyle(Qt::ToolButtonIconOnly);
    sepettus = tus("sepettus", Resim::Sepet, QStringLiteral("Sipariş sepetinde \nstok olan carileri listeler."));
    alinditus = tus("alinditus", Resim::Alindi, QStringLiteral("Yeni Alınan \nSiparişleri Listeler"));
    onaylanditus = tus("onaylanditus", Resim::Onaylandi, QStringLiteral("Onaylanan Siparişler"));
    goruldutus = tus("goruldutus", Resim::Goruldu, QStringLiteral("Görülen Siparişler"));
    parcalihazirlandi = tus("parcalihazirlandi", Resim::Parcali, QStringLiteral("Eksik Hazırlanan siparişler"));
    hazirlanditus = tus("hazirlanditus", Resim::Hazir, QStringLiteral("Hazırlanan Siparişler"));
    sevktus = tus("sevktus", Resim::Sevk, QStringLiteral("Sevk Edilen Siparişler"));
    tuslar->addStretch(1);
    uv->addLayout(tuslar);
    // The strip never makes the window wider than its place on a small screen; buttons that do
    // not fit are cut at the right.
    ust->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto *arama = new QHBoxLayout;
    Image1 = new QLabel(ust);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(ciz(Resim::Ara, 20).pixmap(20, 20));
    Image1->setFixedSize(20, 20);
    NEdit1 = new QLineEdit(ust);
    NEdit1->setObjectName(QStringLiteral("NEdit1"));
    NEdit1->setFixedWidth(620);
    NEdit1->setStyleSheet(QStringLiteral("QLineEdit { font-size: 20px; }"));
    // Upper-cases the text on every edit, so both search input and display follow Turkish rules.
    NEdit1->setValidator(new TurkceBuyukHarfDogrulayici(NEdit1));
    // Lets eventFilter take Return and Enter in the search box.
    NEdit1->installEventFilter(this);
    arama->addWidget(Image1);
    arama->addWidget(NEdit1);
    arama->addStretch(1);
    uv->addLayout(arama);

    // ---- centre: the grid, a splitter and the details panel ----
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    cxGrid1 = new DataGrid(carilerLayout(), Splitter1);
    cxGrid1->setRecordSet(CARILER);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    C1 = PopupMenu1->addAction(QStringLiteral("Cari Özeti Göster"));
    C1->setObjectName(QStringLiteral("C1"));
    PopupMenu1->addSeparator();
    B1 = PopupMenu1->addAction(QStringLiteral("Bakiyelerini Göster"));
    B1->setObjectName(QStringLiteral("B1"));
    PopupMenu1->addSeparator();
    CariAlSatTablosuSatcl1 = PopupMenu1->addAction(QStringLiteral("Cari Alış Satış Tablosu (Satıcılı)"));
    CariAlSatTablosuSatcl1->setObjectName(QStringLiteral("CariAlSatTablosuSatcl1"));
    CariTopluAlacakVadeleri1 = PopupMenu1->addAction(QStringLiteral("Cari Toplu Alacak Vadeleri"));
    CariTopluAlacakVadeleri1->setObjectName(QStringLiteral("CariTopluAlacakVadeleri1"));
    cxGrid1->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point is mapped from the view's viewport to the screen, so the menu opens under the
    // cursor.
    connect(cxGrid1->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(cxGrid1->view()->viewport()->mapToGlobal(p)); });

    Panel2 = new QWidget(Splitter1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(380);
    auto *pv = new QVBoxLayout(Panel2);
    pv->setContentsMargins(4, 0, 4, 0);
    GroupBox1 = new QGroupBox(QStringLiteral("Cari Bilgileri"), Panel2);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *form = new QFormLayout(GroupBox1);
    form->setLabelAlignment(Qt::AlignRight);
    // Adds one form row whose value is a column of selectable, wrapping labels, each stored into
    // the given member. The "Adres" row, for example, stacks adres1, adres2 and ilce.
    const auto satir = [&](const QString &caption, std::initializer_list<std::pair<QLabel **, const char *>> values) {
        auto *kutu = new QWidget(GroupBox1);
        auto *v = new QVBoxLayout(kutu);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        for (auto [member, name] : values) {
            *member = etiket(kutu, name);
            (*member)->setWordWrap(true);
            v->addWidget(*member);
        }
        form->addRow(new QLabel(caption, GroupBox1), kutu);
    };
    satir(QStringLiteral("CariKod:"), {{&carikod, "carikod"}});
    satir(QStringLiteral("Cari Adı:"), {{&cariadi, "cariadi"}});
    satir(QStringLiteral("Yetkili:"), {{&yetkili, "yetkili"}});
    satir(QStringLiteral("Özel Kod:"), {{&ozelkod, "ozelkod"}});
    satir(QStringLiteral("Ana Grup:"), {{&anagrup, "anagrup"}});
    satir(QStringLiteral("Alt Grup:"), {{&altgrup, "altgrup"}});
    satir(QStringLiteral("Adres:"), {{&adres1, "adres1"}, {&adres2, "adres2"}, {&ilce, "ilce"}});
    satir(QStringLiteral("Vergi D.:"), {{&vergi, "vergi"}});
    satir(QStringLiteral("Telefon:"), {{&telefon1, "telefon1"}, {&telefon2, "telefon2"}});
    satir(QStringLiteral("Fax:"), {{&fax1, "fax1"}, {&fax2, "fax2"}});
    satir(QStringLiteral("Gsm:"), {{&gsm, "gsm"}});
    satir(QStringLiteral("E-mail:"), {{&email, "email"}});
    satir(QStringLiteral("İndirim %:"), {{&indirim, "indirim"}});
    satir(QStringLiteral("Vade (Gün):"), {{&vade, "vade"}});
    bakiye = etiket(GroupBox1, "bakiye");
    bakiye->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bakiye->setFixedWidth(100);
    form->addRow(new QLabel(QStringLiteral("Bakiye:"), GroupBox1), bakiye);
    // The panel stays hidden until a valid record is focused.
    GroupBox1->hide();
    pv->addWidget(GroupBox1);
    pv->addStretch(1);
    Splitter1->addWidget(cxGrid1);
    Splitter1->addWidget(Panel2);
    // Extra width goes to the grid; the details panel keeps its fixed 380 pixels.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);

    // ---- bottom ----
    auto *alt = new QHBoxLayout;
    alt->setContentsMargins(6, 4, 6, 6);
    Button1 = new QPushButton(QStringLiteral("Seç"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    for (QPushButton *b : {Button1, Button2}) {
        // No button becomes the default, so Enter in the window never presses "Seç" or "Vazgeç".
        // This matters because "Vazgeç" ends the whole process.
        b->setAutoDefault(false);
        b->setMinimumSize(120, 34);
    }
    alt->addWidget(Button1);
    alt->addStretch(1);
    alt->addWidget(Button2);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(ust);
    v->addWidget(Splitter1, 1);
    v->addLayout(alt);

    // Every handler is a user action: what escapes it reaches the default exception handler
    // and the window stays as it was.
    const auto bagla = [this](auto *sender, auto signal, void (Tseccari::*handler)()) {
        connect(sender, signal, this, [this, handler] { eylem([this, handler] { (this->*handler)(); }); });
    };
    bagla(sBitBtn2, &QToolButton::clicked, &Tseccari::sBitBtn2Click);
    bagla(sepettus, &QToolButton::clicked, &Tseccari::sepettusClick);
    bagla(alinditus, &QToolButton::clicked, &Tseccari::alinditusClick);
    bagla(onaylanditus, &QToolButton::clicked, &Tseccari::onaylanditusClick);
    bagla(goruldutus, &QToolButton::clicked, &Tseccari::goruldutusClick);
    bagla(parcalihazirlandi, &QToolButton::clicked, &Tseccari::parcalihazirlandiClick);
    bagla(hazirlanditus, &QToolButton::clicked, &Tseccari::hazirlanditusClick);
    bagla(sevktus, &QToolButton::clicked, &Tseccari::sevktusClick);
    bagla(Button1, &QPushButton::clicked, &Tseccari::Button1Click);
    bagla(Button2, &QPushButton::clicked, &Tseccari::Button2Click);
    bagla(C1, &QAction::triggered, &Tseccari::C1Click);
    bagla(B1, &QAction::triggered, &Tseccari::B1Click);
    bagla(CariAlSatTablosuSatcl1, &QAction::triggered, &Tseccari::CariAlSatTablosuSatcl1Click);
    bagla(CariTopluAlacakVadeleri1, &QAction::triggered, &Tseccari::CariTopluAlacakVadeleri1Click);
    // A double click chooses the customer, the same as "Seç".
    connect(cxGrid1, &DataGrid::doubleClicked, this,
            [this](int) { eylem([this] { cxGrid1DBTableView1DblClick(); }); });
    // Moving the focus through the grid refreshes the details panel.
    connect(cxGrid1, &DataGrid::focusedRecordChanged, this,
            [this](int record) { eylem([this, record] { cxGrid1DBTableView1FocusedRecordChanged(record); }); });
    NEdit1->setFocus();
}

Tseccari::~Tseccari() = default;

// The window is freed when Ac returns; `bag` and `bilgim` stay owned by the caller.
int Tseccari::Ac(QWidget *AOwner, Connection *bag, TSonucBilgisi *bilgim) {
    std::unique_ptr<Tseccari> w(new Tseccari(AOwner));
    w->bag = bag;
    w->bilgim = bilgim;
    // A count that cannot be fetched is reported; the window still opens, so the representative
    // can search or leave it instead of being stuck where it was opened from.
    w->eylem([&w] { w->SepetSayisiYaz(); });
    w->eylem([&w] { w->TusSonuclari(); });
    // The modal result: mrOk only after CariSec chose a customer.
    return UiSeam::current().showModal(w.get());
}

void Tseccari::eylem(const std::function<void()> &f) { KullaniciEylemi(f, this); }

// With no connection this throws before anything is opened. The proxy is destroyed before Kapatici
// closes the connection, and the call's result is returned before either of them goes away.
template <class F>
auto Tseccari::cagir(F &&f) -> decltype(f(std::declval<TServerMethods1Client &>())) {
    if (!bag) throw std::runtime_error("Bağlantı yok");
    bag->Open();
    Kapatici k{*bag};
    TServerMethods1Client proxy(*bag);
    return f(proxy);
}

// ---- counts ----

void Tseccari::SepetSayisiYaz() {
    const int n = cagir([this](TServerMethods1Client &p) { return p.SepetSayisi(TSonucBilgisi(*bilgim)); });
    // A count below 1 leaves the basket button without a number instead of showing 0.
    sepettus->setText(n < 1 ? QString() : QString::number(n));
}

void Tseccari::TusSonuclari() {
    const std::optional<TTusSonuclari> cevap =
        cagir([this](TServerMethods1Client &p) { return p.TusSonuclariVer(TSonucBilgisi(*bilgim)); });
    // When no answer comes back, a default-constructed record fills the six buttons.
    TTusSonuclari t;
    if (cevap) t.Kopyala(*cevap);
    alinditus->setText(QString::number(t.Alindi()));
    onaylanditus->setText(QString::number(t.Onaylandi()));
    goruldutus->setText(QString::number(t.Goruldu()));
    parcalihazirlandi->setText(QString::number(t.ParcaliHazirlandi()));
    hazirlanditus->setText(QString::number(t.Hazirlandi()));
    sevktus->setText(QString::number(t.SevkEdildi()));
}

// ---- placement and keys ----

void Tseccari::FormShow() {
    // Fills the screen's available area less 50 pixels on every side: on a 1920×1040 area at the
    // origin, that gives 50,50 with size 1820×940. Without a screen, the size from the constructor
    // stays.
    const QScreen *s = screen();
    if (!s) return;
    const QRect a = s->availableGeometry();
    setGeometry(a.x() + 50, a.y() + 50, a.width() - 100, a.height() - 100);
    NEdit1->setFocus();
}

void Tseccari::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Only shows the program asked for move the window; a spontaneous show from the window system,
    // such as restoring it, leaves the user's placement as it is.
    if (!e->spontaneous()) FormShow();
}

void Tseccari::keyPressEvent(QKeyEvent *e) {
    // Escape does not close the board; "Vazgeç" and the title bar do.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool Tseccari::eventFilter(QObject *o, QEvent *e) {
    if (o == NEdit1 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            eylem([this] { NEdit1KeyDown(13); });
            // The key is consumed, so the dialog never sees this Enter.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void Tseccari::NEdit1KeyDown(int key) {
    // 13 is the Return code that both the filter and sBitBtn2Click pass; any other key does
    // nothing.
    if (key != 13) return;
    CariAramaYap();
    // The searched text is selected so the next typing replaces it.
    NEdit1->selectAll();
    NEdit1->setFocus();
}

// ---- lists ----

void Tseccari::sBitBtn2Click() {
    // Searches with an empty text, which the button's hint describes as listing all customers.
    NEdit1->clear();
    NEdit1KeyDown(13);
}

void Tseccari::CariAramaYap() {
    // Surrounding spaces are dropped, so "  ALİ " searches for "ALİ".
    const QString aranan = IHarfiDuzelt(NEdit1->text()).trimmed();
    listeYukle(cagir([&](TServerMethods1Client &p) { return p.CariAra(TSonucBilgisi(*bilgim), aranan); }));
}

// `n` is the state asked of the server: 1 for the basket button, 2 to 7 for the state buttons, in
// their order on the strip.
void Tseccari::DurumaGoreListele(int n) {
    listeYukle(cagir([&](TServerMethods1Client &p) { return p.CariSepetVer(TSonucBilgisi(*bilgim), n); }));
}

void Tseccari::sepettusClick() {
    DurumaGoreListele(1);
    NEdit1->selectAll();
    NEdit1->setFocus();
}

void Tseccari::listeYukle(TableData r) {
    // Every check runs before CARILER is touched, so a throw leaves the shown list and the details
    // panel as they were.
    r.validate();
    // Without these a row could be listed but never chosen: refuse the answer, keep the list.
    for (const char *f : {"CARINO", "CARIKOD", "CARIADI"})
        if (r.indexOf(QString::fromLatin1(f)) < 0)
            throw RecordSetError(QStringLiteral("Field '%1' not found").arg(QLatin1String(f)));
    cxGrid1->beginUpdate();
    // Grid updates and data controls are suspended while the records are replaced, then resumed in
    // reverse order.
    CARILER->DisableControls();
    CARILER->Load(std::move(r));
    SayiFormatla(*CARILER);
    CARILER->EnableControls();
    cxGrid1->endUpdate();
    cxGrid1->bestFit();
    // The panel is refreshed directly from the new list, even when the focused row number stays 0.
    // An empty list hides the panel.
    if (CARILER->RecordCount() > 0) {
        cxGrid1->focusRecord(0);
        cxGrid1DBTableView1FocusedRecordChanged(odakliKayit());
    } else {
        cxGrid1DBTableView1FocusedRecordChanged(-1);
    }
}

int Tseccari::odakliKayit() const {
    // -1 means no usable row: the set is closed or empty, or the grid's focus lies outside the
    // records.
    if (!CARILER->Active() || CARILER->RecordCount() == 0) return -1;
    const int r = cxGrid1->focusedRecord();
    return r >= 0 && r < CARILER->RecordCount() ? r : -1;
}

QString Tseccari::alan(int record, const char *name) const {
    const int c = CARILER->FieldIndex(QString::fromLatin1(name));
    // A missing field, a record out of range and a null value all give an empty string, so the
    // details labels never fail.
    if (c < 0 || record < 0 || record >= CARILER->RecordCount()) return {};
    const QVariant v = CARILER->Value(record, c);
    return v.isNull() ? QString() : v.toString();
}

// Callers pass a row from odakliKayit, which is already checked against the record count.
int Tseccari::cariNo(int record) const {
    const int c = CARILER->FieldIndex(u"CARINO");
    if (c < 0 || record < 0) return 0;
    const QVariant v = CARILER->Value(record, c);
    if (v.isNull()) return 0;
    bool ok = false;
    // The number is read as text, so " 120 " and "120.0" both give 120. A null, unreadable,
    // negative or ≥2^31 value gives 0, which every caller treats as no customer.
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok && d >= 0 && d < 2147483648.0 ? int(d) : 0;
}

// ---- details panel ----

void Tseccari::cxGrid1DBTableView1FocusedRecordChanged(int record) {
    // Any row outside the list hides the panel instead of showing stale details.
    if (record < 0 || record >= CARILER->RecordCount()) {
        GroupBox1->hide();
        return;
    }
    carikod->setText(alan(record, "CARIKOD"));
    cariadi->setText(alan(record, "CARIADI"));
    yetkili->setText(alan(record, "YETKILI"));
    ozelkod->setText(alan(record, "OZELKOD"));
    anagrup->setText(alan(record, "ANAGRUP"));
    altgrup->setText(alan(record, "ALTGRUP"));
    adres1->setText(alan(record, "ADRES1"));
    adres2->setText(alan(record, "ADRES2"));
    // Two fields joined by a slash, e.g. "ILCE/IL". When both are empty, only "/" is shown.
    ilce->setText(alan(record, "ILCE") + u'/' + alan(record, "IL"));
    vergi->setText(alan(record, "VERGIDAIRESI") + u'/' + alan(record, "VERGINO"));
    telefon1->setText(alan(record, "TEL1"));
    telefon2->setText(alan(record, "TEL2"));
    fax1->setText(alan(record, "FAX1"));
    fax2->setText(alan(record, "FAX2"));
    gsm->setText(alan(record, "GSM"));
    email->setText(alan(record, "EMAIL"));
    const int b = CARILER->FieldIndex(u"TLBAKIYE");
    // When there is no TLBAKIYE column, the balance shows as zero; DURUM follows the amount after
    // a space.
    const double tl = b < 0 ? 0.0 : CARILER->Value(record, b).toDouble();
    bakiye->setText(FormatFloat(kMoneyFormat, tl) + u' ' + alan(record, "DURUM"));
    vade->setText(alan(record, "VADE"));
    indirim->setText(alan(record, "INDIRIM"));
    GroupBox1->show();
}

// ---- choosing and leaving ----

void Tseccari::CariSec() {
    // Nothing happens without a focused row with a positive number, so the dialog stays open.
    const int r = odakliKayit();
    if (r < 0) return;
    const int no = cariNo(r);
    if (no <= 0) return;
    // The caller's own login record receives the customer; done(mrOk) then ends the modal loop
    // that Ac is waiting on.
    bilgim->SetCARINO(no);
    bilgim->Setcarikod(alan(r, "CARIKOD"));
    bilgim->SetCariAdi(alan(r, "CARIADI"));
    done(mrOk);
}

// Ends the whole process with code 0, not just this window.
void Tseccari::Button2Click() { UiSeam::current().exitProcess(0); }

// ---- context menu ----

void Tseccari::C1Click() {
    // Report 6 for the focused customer, with the single date the picker returns passed as both
    // ends of the range.
    const int r = odakliKayit();
    if (r < 0 || cariNo(r) <= 0) return;
    QDate t1, t2;
    if (!Ttarihsec::Sor(this, false, t1, t2)) return;
    RaporAc(6, cariNo(r), t1, t1, alan(r, "SATICISI"));
}

void Tseccari::CariAlSatTablosuSatcl1Click() {
    const int r = odakliKayit();
    if (r < 0 || cariNo(r) <= 0) return;
    QDate t1, t2;
    if (!Ttarihsec::Sor(this, true, t1, t2)) return;
    // Report 7 is asked for the customer in the login record; the focused row only supplies the
    // salesperson name and must exist.
    RaporAc(7, bilgim->CARINO(), t1, t2, alan(r, "SATICISI"));
}

// Report 6 for customer 0 needs no selected row. The name is the login's ADI when its customer
// type is 1, otherwise ".".
void Tseccari::CariTopluAlacakVadeleri1Click() {
    QString ad = QStringLiteral(".");
    if (bilgim->MusteriTipi() == 1) ad = bilgim->ADI();
    QDate t1, t2;
    if (!Ttarihsec::Sor(this, false, t1, t2)) return;
    RaporAc(6, 0, t1, t1, ad);
}

void Tseccari::B1Click() {
    const int r = odakliKayit();
    if (r < 0 || !bag) return;
    // The balances window acts for the listed customer on a copy; the caller's record stays.
    TSonucBilgisi kopya(*bilgim);
    kopya.SetCARINO(cariNo(r));
    std::unique_ptr<Tbakiyesiparisler> w(
        Tbakiyesiparisler::Ac(this, *bag, kopya, Tbakiyesiparisler::Acan::CariSecimi));
    w->setWindowState(w->windowState() | Qt::WindowMaximized);
    // The balances are fetched before the window is shown; the window is freed once it closes.
    w->BakiyeAlalim();
    UiSeam::current().showModal(w.get());
}

// Deletes the old file, opens the connection (throwing when there is none), fetches the stream and
// size, and writes them to the file. It opens the document only if both the write and the file
// succeed.
void Tseccari::RaporAc(int raporNo, int cariNo, const QDate &tarih1, const QDate &tarih2, const QString &saticiAdi) {
    const QString dosya = RaporDosyasi(raporNo, cariNo);
    // A stale document must never be opened in place of one that failed to arrive.
    // Only a file written by this fetch is opened, even when the old one could not be removed.
    if (QFile::exists(dosya)) QFile::remove(dosya);
    bool yazildi = false;
    {
        // A missing or failing connection throws here, outside the try, so it reaches eylem; only
        // the fetch and the write fail silently.
        if (!bag) throw std::runtime_error("Bağlantı yok");
        bag->Open();
        Kapatici k{*bag};
        TServerMethods1Client proxy(*bag);
        try {
            qint64 boy = 0;
            // The report number goes in twice, followed by the login's Sirano, the customer and
            // the salesperson; `boy` receives the size that the written file is checked against.
            QByteArray akim = proxy.RaporGetir(raporNo, raporNo, bilgim->Sirano(), cariNo, saticiAdi, gun(tarih1),
                                               gun(tarih2), boy);
            QBuffer b(&akim);
            b.open(QIODevice::ReadOnly);
            yazildi = PdfIndirAc(b, boy, dosya);
        } catch (...) {
            // The report simply does not open.
        }
    }
    if (yazildi && QFile::exists(dosya)) UiSeam::current().openDocument(dosya);
}

} // namespace b2b
