/*
 * Shows the customer's previous orders in a grid and opens the windows reached from them. The
 * constructor places the grid through gridKur, which binds a new ONCEKILER record set, then builds
 * a context menu whose actions, like a double-click, run inside KullaniciEylemi. soncekiShow loads
 * the list in the background for the logged-in customer number and fits the columns once rows
 * arrive. Order inspection makes two separate calls on the window's connection, each opened and
 * closed on its own. The all-orders entry only emits a signal for the main window to act on.
 */
#include "oncekisayfasi.h"

#include "ayrinti.h"
#include "bakiyesiparisler.h"
#include "grid.h"
#include "proxim.h"
#include "uiseam.h"
#include "utils.h"

#include <QAction>
#include <QMenu>

namespace b2b {

OncekiSayfasi::OncekiSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent)
    : SekmeSayfasi(baglam, QStringLiteral("sonceki"), parent) {
    cxGrid3 = new DataGrid(oncekiSiparislerLayout());
    gridKur(cxGrid3, QStringLiteral("ONCEKILER"), gif);
    // rs_ is set only inside gridKur, so this copy must come after that call; any earlier and
    // ONCEKILER would stay null.
    ONCEKILER = rs_;

    poponceki = new QMenu(this);
    poponceki->setObjectName(QStringLiteral("poponceki"));
    S1 = poponceki->addAction(QStringLiteral("Siparişi İncele"));
    S1->setObjectName(QStringLiteral("S1"));
    poponceki->addSeparator();
    SipariBakiyeleriniz1 = poponceki->addAction(QStringLiteral("Sipariş Bakiyeleriniz"));
    SipariBakiyeleriniz1->setObjectName(QStringLiteral("SipariBakiyeleriniz1"));
    poponceki->addSeparator();
    T1 = poponceki->addAction(QStringLiteral("Tüm Siparişler"));
    T1->setObjectName(QStringLiteral("T1"));
    connect(S1, &QAction::triggered, this, [this] { KullaniciEylemi([this] { S1Click(); }, this); });
    connect(SipariBakiyeleriniz1, &QAction::triggered, this,
            [this] { KullaniciEylemi([this] { SipariBakiyeleriniz1Click(); }, this); });
    connect(T1, &QAction::triggered, this, [this] { KullaniciEylemi([this] { T1Click(); }, this); });
    cxGrid3->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGrid3->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { poponceki->popup(cxGrid3->view()->viewport()->mapToGlobal(p)); });
    connect(cxGrid3, &DataGrid::doubleClicked, this,
            [this](int) { KullaniciEylemi([this] { cxGridDBTableView2DblClick(); }, this); });
}

void OncekiSayfasi::soncekiShow() {
    // The server call uses the current login record's customer number. The callback runs after the
    // load: it fits every column to its content, then widens the two note columns to 200 px, all
    // inside one beginUpdate/endUpdate pair.
    listeYukle([](TServerMethods1Client &p, const TSonucBilgisi &b) { return p.OncekiSiparisler(b.CARINO()); },
               [this](ListeYukleyici::Sonuc) {
                   cxGrid3->beginUpdate();
                   cxGrid3->bestFit();
                   cxGrid3->setColumnWidth(QStringLiteral("VERENINNOTU"), 200);
                   cxGrid3->setColumnWidth(QStringLiteral("ALANNOTU"), 200);
                   cxGrid3->endUpdate();
               });
}

void OncekiSayfasi::S1Click() { SiparisIncele(); }

void OncekiSayfasi::cxGridDBTableView2DblClick() { SiparisIncele(); }

void OncekiSayfasi::SiparisIncele() {
    const int rec = cxGrid3->focusedRecord();
    // Nothing opens with no focused row (negative) or an inactive record set.
    if (rec < 0 || !ONCEKILER->Active()) return;
    // The record set moves to the grid's focused row only when it is elsewhere, so IDNO is read
    // from the row the user picked.
    if (ONCEKILER->Row() != rec) ONCEKILER->MoveTo(rec);
    const int idno = ONCEKILER->FieldByName(QStringLiteral("IDNO")).AsInteger();
    // The unique_ptr owns the detail window, which is destroyed when the method returns after its
    // modal run.
    std::unique_ptr<Tayrinti_siparis> w(new Tayrinti_siparis(window()));
    // Each part is skipped when its connection cannot be made; the window shows what arrived.
    if (BaglantiKur(bagc(), 1)) {
        TServerMethods1Client p(bagc());
        w->sepet->Load(p.SiparisAyrintisi2(sbilgi().CARINO(), idno));
        SayiFormatla(*w->sepet);
        bagc().Close();
    }
    if (BaglantiKur(bagc(), 1)) {
        TServerMethods1Client p(bagc());
        // The footer is copied only when the call returns a value; otherwise the window keeps its
        // own footer.
        if (const auto d = p.SiparisAytintisiDip(0, idno)) w->asagi->Kopyala(*d);
        bagc().Close();
    }
    // Totals are worked out after both parts, even when one or both were skipped.
    w->SepetHesapla();
    UiSeam::current().showModal(w.get());
}

void OncekiSayfasi::SipariBakiyeleriniz1Click() {
    std::unique_ptr<Tbakiyesiparisler> w(
        Tbakiyesiparisler::Ac(window(), bagc(), sbilgi(), Tbakiyesiparisler::Acan::Menu));
    w->BakiyeAlalim();
    w->Goster();
    UiSeam::current().showModal(w.get());
}

// 0 asks for the orders of every item.
void OncekiSayfasi::T1Click() { Q_EMIT tumSiparislerIstendi(0); }

} // namespace b2b
