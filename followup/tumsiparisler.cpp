/*
 * Shows a customer's order lines in a grid fed by a record set. Ac attaches a cloned connection,
 * the login record and the item number, and adjusts two columns by customer type. Getir opens the
 * connection, fetches the rows for that customer and item, loads them with grid updates suspended,
 * and formats the numbers. Goster sizes the window to the screen. Closing and Excel export run
 * from the two buttons.
 */
#include "tumsiparisler.h"

#include "grid.h"
#include "proxim.h"
#include "uiseam.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace b2b {

Ttumsiparisler::Ttumsiparisler(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("tumsiparisler"));
    setWindowTitle(QStringLiteral("Sipariş Hareketleri"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(1100, 650);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    bakiyesepet = new RecordSet(this);
    bakiyesepet->setObjectName(QStringLiteral("bakiyesepet"));
    cxGrid1 = new DataGrid(tumSiparislerLayout(), this);
    cxGrid1->setRecordSet(bakiyesepet);
    v->addWidget(cxGrid1, 1);
    auto *h = new QHBoxLayout;
    h->setContentsMargins(6, 4, 6, 6);
    h->addStretch(1);
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    for (QPushButton *b : {Button2, Button1}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(110);
        h->addWidget(b);
    }
    v->addLayout(h);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { KullaniciEylemi([this] { Button2Click(); }, this); });
}

Ttumsiparisler::~Ttumsiparisler() = default;

Ttumsiparisler *Ttumsiparisler::Ac(QWidget *owner, const Connection &model, TSonucBilgisi &bilgi, int stokno) {
    auto *w = new Ttumsiparisler(owner);
    // Only the address of bilgi is kept, so the caller's record must outlive the window.
    w->bilgi = &bilgi;
    w->stokno = stokno;
    w->bagim = model.Clone();
    const int tip = bilgi.MusteriTipi();
    // Types 1 and 2 gain ELDEKI and type 3 loses DURUM. Other types keep the layout's defaults.
    if (tip == 1 || tip == 2) w->cxGrid1->setColumnAvailable(QStringLiteral("ELDEKI"), true);
    if (tip == 3) w->cxGrid1->setColumnAvailable(QStringLiteral("DURUM"), false);
    return w;
}

void Ttumsiparisler::Getir() {
    bagim->Open();
    // Declared first, so it is destroyed last: the connection is closed on every exit, even when
    // the call, the load or the formatting throws.
    struct Kapat {
        Connection &c;
        ~Kapat() { c.Close(); }
    } kapat{*bagim};
    TableData r = TServerMethods1Client(*bagim).TumSiparislerVer(bilgi->CARINO(), stokno);
    cxGrid1->beginUpdate();
    bakiyesepet->DisableControls();
    // Undoes the two suspensions in reverse order on every exit, so a failed load or format cannot
    // leave the grid frozen.
    struct Geri {
        Ttumsiparisler *w;
        ~Geri() {
            w->bakiyesepet->EnableControls();
            w->cxGrid1->endUpdate();
        }
    } geri{this};
    bakiyesepet->Load(std::move(r));
    SayiFormatla(*bakiyesepet);
}

void Ttumsiparisler::Goster() {
    const QScreen *s = screen();
    // With no screen, a 1280 × 1024 area is assumed. On a 1920 × 1080 screen the window becomes
    // 1820 × 930 at (50, 50).
    const QRect e = s ? s->geometry() : QRect(0, 0, 1280, 1024);
    setGeometry(e.left() + 50, e.top() + 50, e.width() - 100, e.height() - 150);
}

void Ttumsiparisler::Button1Click() { close(); }

void Ttumsiparisler::Button2Click() { cxGrid1->exportToExcel(this); }

} // namespace b2b
