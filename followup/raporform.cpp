/*
 * A report dialog with two tabs, orders received and items sold. Each tab shows a grid over its
 * own record set with declared fields. Göster runs the report of the visible tab for the range in
 * `tarih1` and `tarih2`. Both reports go through `raporYukle`. It reconnects the window's cloned
 * connection and calls the server with a copy of the login record and the two dates as day
 * numbers. It then loads the answer while the grid's redrawing is suspended. `Ac` must set `bag`
 * and `sbilgi`; until then a report returns without loading anything.
 */
#include "raporform.h"

#include "grid.h"
#include "gridlayout.h"
#include "proxim.h"
#include "uiseam.h"
#include "utils.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace b2b {

namespace {

// Converts the date at midnight to the day-number form the report calls take.
double gun(const QDate &d) { return dateTimeToDays(QDateTime(d, QTime(0, 0))); }

// Closes the connection however the call ends.
struct Kapatici {
    // Held by reference, so the connection must outlive the guard; leaving `raporYukle` by return
    // or exception closes it.
    Connection &c;
    ~Kapatici() { c.Close(); }
};

} // namespace

// The order report's declared columns with kind and, for text, length; `Load` checks incoming data
// against these.
std::vector<FieldDef> Traporform::SiparisAlanlari() {
    using K = FieldKind;
    return {{QStringLiteral("SATICIADI"), K::Text, 50}, {QStringLiteral("IDNO"), K::Float},
            {QStringLiteral("CARINO"), K::Integer},     {QStringLiteral("TARIH"), K::Date},
            {QStringLiteral("KUR"), K::Text, 5},        {QStringLiteral("KURTL"), K::Float},
            {QStringLiteral("VERENIDNO"), K::Integer},  {QStringLiteral("KARGO"), K::Text, 50},
            {QStringLiteral("TESLIM"), K::Text, 50},    {QStringLiteral("VEREN"), K::Text, 50},
            {QStringLiteral("CARIKOD"), K::Text, 25},   {QStringLiteral("CARIADI"), K::Text, 100},
            {QStringLiteral("DURUM"), K::Text, 100},    {QStringLiteral("KARGOADI"), K::Text, 50},
            {QStringLiteral("VERGI"), K::Float},        {QStringLiteral("NETTUTAR"), K::Float},
            {QStringLiteral("TUTAR"), K::Float}};
}

std::vector<FieldDef> Traporform::StokAlanlari() {
    using K = FieldKind;
    return {{QStringLiteral("BARKOD"), K::Text, 50}, {QStringLiteral("KOD"), K::Text, 50},
            {QStringLiteral("ADI"), K::Text, 100},   {QStringLiteral("DEPARTMAN"), K::Text, 50},
            {QStringLiteral("MIKTAR"), K::Float},    {QStringLiteral("NETTUTAR"), K::Float},
            {QStringLiteral("TLVERGI"), K::Float},   {QStringLiteral("TUTAR"), K::Float}};
}

Traporform::Traporform(QWidget *AOwner) : QDialog(AOwner) {
    setObjectName(QStringLiteral("raporform"));
    setWindowTitle(QStringLiteral("Raporlar"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1100, 700);
    // Opens maximized; the size above is the one used when the window is restored.
    setWindowState(windowState() | Qt::WindowMaximized);

    siparis = new RecordSet(this);
    siparis->setObjectName(QStringLiteral("siparis"));
    siparis->SetDeclaredFields(SiparisAlanlari());
    stok = new RecordSet(this);
    stok->setObjectName(QStringLiteral("stok"));
    stok->SetDeclaredFields(StokAlanlari());

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *h = new QHBoxLayout(Panel1);
    h->setContentsMargins(8, 6, 8, 6);
    Label1 = new QLabel(QStringLiteral("Tarihler"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    tarih1 = new QDateEdit(Panel1);
    tarih1->setObjectName(QStringLiteral("tarih1"));
    tarih2 = new QDateEdit(Panel1);
    tarih2->setObjectName(QStringLiteral("tarih2"));
    for (QDateEdit *d : {tarih1, tarih2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setMinimumWidth(130);
    }
    Button1 = new QPushButton(QStringLiteral("Göster"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    h->addWidget(Label1);
    h->addWidget(tarih1);
    h->addWidget(tarih2);
    h->addWidget(Button1);
    h->addStretch(1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tabsiparis = new QWidget(PageControl1);
    tabsiparis->setObjectName(QStringLiteral("tabsiparis"));
    tabstok = new QWidget(PageControl1);
    tabstok->setObjectName(QStringLiteral("tabstok"));
    cxGrid1 = new DataGrid(siparisRaporuLayout(), tabsiparis);
    cxGrid1->setRecordSet(siparis);
    cxGrid2 = new DataGrid(satilanStoklarLayout(), tabstok);
    cxGrid2->setRecordSet(stok);
    for (auto [page, grid] : {std::pair{tabsiparis, cxGrid1}, std::pair{tabstok, cxGrid2}}) {
        auto *v = new QVBoxLayout(page);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(grid);
    }
    PageControl1->addTab(tabsiparis, QStringLiteral("Alınan Siparişler"));
    PageControl1->addTab(tabstok, QStringLiteral("Satılan Stoklar"));

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(Panel1);
    v->addWidget(PageControl1, 1);

    connect(Button1, &QPushButton::clicked, this, [this] { KullaniciEylemi([this] { Button1Click(); }, this); });
    // Both dates start as today.
    FormCreate();
}

Traporform::~Traporform() = default;

Traporform *Traporform::Ac(QWidget *AOwner, const Connection &bagc, TSonucBilgisi *sbilgi) {
    auto *w = new Traporform(AOwner);
    // The window keeps its own clone of the connection, but only a pointer to the login record,
    // which must outlive it.
    w->bag = bagc.Clone();
    w->sbilgi = sbilgi;
    return w;
}

void Traporform::FormCreate() {
    tarih1->setDate(QDate::currentDate());
    tarih2->setDate(QDate::currentDate());
}

void Traporform::Button1Click() {
    // With any other page current, the click does nothing.
    if (PageControl1->currentWidget() == tabsiparis) SiparisRaporu();
    else if (PageControl1->currentWidget() == tabstok) StokRaporu();
}

template <class Cagri>
bool Traporform::raporYukle(RecordSet *rs, DataGrid *grid, Cagri cagri) {
    // Returns false without touching the grid when `Ac`'s values are missing or connecting fails.
    // Server and load exceptions propagate to the caller, e.g. `KullaniciEylemi`, after redrawing
    // resumes and the guard closes the connection.
    if (!bag || !sbilgi) return false;
    // Closed first, so every report starts on a freshly opened connection.
    bag->Close();
    if (!BaglantiKur(*bag, 0)) return false;
    Kapatici k{*bag};
    TableData r;
    {
        // The proxy exists only in this block and is gone before loading starts.
        TServerMethods1Client proxy(*bag);
        // A fresh copy of the login record travels with the call.
        const TSonucBilgisi kopya(*sbilgi);
        // The range runs from tarih1's day number to tarih2's.
        r = cagri(proxy, kopya, gun(tarih1->date()), gun(tarih2->date()));
    }
    // A reader that does not match the declared fields throws before anything is replaced, so
    // the page keeps its previous rows.
    grid->beginUpdate();
    rs->DisableControls();
    try {
        rs->Load(std::move(r));
    } catch (...) {
        // Controls and redrawing are restored before rethrowing, so a failed load leaves the grid
        // usable.
        rs->EnableControls();
        grid->endUpdate();
        throw;
    }
    // Number formats are applied to the freshly loaded fields before controls and redrawing
    // resume.
    SayiFormatla(*rs);
    rs->EnableControls();
    grid->endUpdate();
    return true;
}

void Traporform::SiparisRaporu() {
    // A false return (nothing loaded) skips the collapse.
    if (!raporYukle(siparis, cxGrid1, [](TServerMethods1Client &p, const TSonucBilgisi &b, double t1, double t2) {
            return p.RaporAlinanSiparisler(b, t1, t2);
        }))
        return;
    // Every salesperson as one closed line; the group footers stay visible.
    cxGrid1->collapseAll();
}

void Traporform::StokRaporu() {
    if (!raporYukle(stok, cxGrid2, [](TServerMethods1Client &p, const TSonucBilgisi &b, double t1, double t2) {
            return p.RaporEnCokSatilanStoklar(b, t1, t2);
        }))
        return;
    // Moves the cursor back to the first row after the load.
    stok->First();
    cxGrid2->collapseAll();
}

} // namespace b2b
