/*
 * Shows the customer's account statement, writes a running balance into its rows after each load,
 * and opens an invoice or collection detail window for the focused row. The context menu item and
 * a double-click both end in HareketIncele. HareketIncele picks the window from the row's TURADI
 * through HareketTuru and fetches the details from the server by the row's IDNO.
 */
#include "ekstresayfasi.h"

#include "ayrinti.h"
#include "grid.h"
#include "numfmt.h"
#include "proxim.h"
#include "uiseam.h"
#include "utils.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace b2b {

// Example: "Satış Faturası" contains "Fatura" and opens an invoice. "Tahsilat Makbuzu" is neither
// an exact match nor contains "Fatura", so it opens nothing. The match is case-sensitive, so
// "fatura" in lower case also opens nothing.
HareketCinsi HareketTuru(const QString &turadi) {
    if (turadi == QStringLiteral("Tediye") || turadi == QStringLiteral("Tahsilat")) return HareketCinsi::Tahsilat;
    if (turadi.contains(QStringLiteral("Fatura"), Qt::CaseSensitive)) return HareketCinsi::Fatura;
    return HareketCinsi::Yok;
}

EkstreSayfasi::EkstreSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent)
    : SekmeSayfasi(baglam, QStringLiteral("sccariekstre"), parent) {
    cxGrid5 = new DataGrid(cariEkstreLayout());
    gridKur(cxGrid5, QStringLiteral("EKSTRE"), gif);
    EKSTRE = rs_;
    // Runs with the loaded record set. Grid repainting is suspended while the balance and the
    // number formats are written. The Geri destructor calls endUpdate even if either step throws.
    yukleyici()->setKurulumSonrasi([this](RecordSet &rs) {
        cxGrid5->beginUpdate();
        struct Geri {
            DataGrid *g;
            ~Geri() { g->endUpdate(); }
        } geri{cxGrid5};
        BakiyeHesapla(rs);
        SayiFormatla(rs);
    });

    popekstre = new QMenu(this);
    popekstre->setObjectName(QStringLiteral("popekstre"));
    H1 = popekstre->addAction(QStringLiteral("Hareket İncele"));
    H1->setObjectName(QStringLiteral("H1"));
    // The action is wrapped in KullaniciEylemi, as is the double-click, so both go through the
    // same handling.
    connect(H1, &QAction::triggered, this, [this] { KullaniciEylemi([this] { H1Click(); }, this); });
    cxGrid5->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGrid5->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { popekstre->popup(cxGrid5->view()->viewport()->mapToGlobal(p)); });
    connect(cxGrid5, &DataGrid::doubleClicked, this,
            [this](int) { KullaniciEylemi([this] { cxGridDBTableView4DblClick(); }, this); });
}

void EkstreSayfasi::sccariekstreShow() {
    listeYukle([](TServerMethods1Client &p, const TSonucBilgisi &b) { return p.CariEkstreVer(b.CARINO()); });
}

// Writes the balance into every row with the grid controls disabled. The balance is the sum of
// BORC minus ALACAK up to and including that row. Example: 100/0 gives 100 and "B", then 0/100
// gives 0 and a blank, then 0/30.5 gives -30.5 and "A".
void EkstreSayfasi::BakiyeHesapla(RecordSet &rs) {
    rs.DisableControls();
    struct Geri {
        RecordSet &rs;
        // Runs even if a row throws. A half-edited row is cancelled, the cursor goes back to the
        // first row and the controls are enabled again.
        ~Geri() {
            if (rs.Editing()) rs.Cancel();
            rs.First();
            rs.EnableControls();
        }
    } geri{rs};
    double bakiye = 0;
    rs.First();
    while (!rs.Eof()) {
        rs.Edit();
        // Rounded to cents after every addition, so a settled account shows a zero balance.
        bakiye = IkiHaneYuvarla(bakiye + (rs.FieldByName(QStringLiteral("BORC")).AsFloat() -
                                          rs.FieldByName(QStringLiteral("ALACAK")).AsFloat()));
        rs.FieldByName(QStringLiteral("BAKIYE")).SetValue(bakiye);
        Field d = rs.FieldByName(QStringLiteral("D"));
        // The blank is written first and replaced only for a nonzero balance, so a zero balance
        // keeps the blank.
        d.SetValue(QStringLiteral(" "));
        if (bakiye > 0) d.SetValue(QStringLiteral("B"));
        else if (bakiye < 0) d.SetValue(QStringLiteral("A"));
        rs.Post();
        rs.Next();
    }
}

void EkstreSayfasi::H1Click() { HareketIncele(); }

void EkstreSayfasi::cxGridDBTableView4DblClick() { HareketIncele(); }

void EkstreSayfasi::HareketIncele() {
    const int rec = cxGrid5->focusedRecord();
    if (rec < 0 || !EKSTRE->Active()) return;
    // The record set's cursor is moved to the grid's focused row before the fields are read,
    // because FieldByName reads from the current row.
    if (EKSTRE->Row() != rec) EKSTRE->MoveTo(rec);
    const QString turadi = EKSTRE->FieldByName(QStringLiteral("TURADI")).AsString();
    const int idno = EKSTRE->FieldByName(QStringLiteral("IDNO")).AsInteger();
    switch (HareketTuru(turadi)) {
    case HareketCinsi::Fatura: FaturaAc(idno); break;
    case HareketCinsi::Tahsilat: TahsilatAc(idno); break;
    case HareketCinsi::Yok: break;
    }
}

void EkstreSayfasi::FaturaAc(int idno) {
    std::unique_ptr<Tayrinti_fatura> w(new Tayrinti_fatura(window()));
    // The header and the lines are fetched over two separate connections. A connection that fails
    // only leaves its part of the window empty, and the window is still shown.
    if (BaglantiKur(bagc(), 1)) {
        TServerMethods1Client p(bagc());
        w->fatura->Load(p.FaturaGetir(sbilgi().CARINO(), idno));
        bagc().Close();
    }
    if (BaglantiKur(bagc(), 1)) {
        TServerMethods1Client p(bagc());
        w->alt->Load(p.FaturaAltGetir(idno));
        bagc().Close();
    }
    w->EnIyile();
    // The unique_ptr owns the window and deletes it once the modal call returns.
    UiSeam::current().showModal(w.get());
}

void EkstreSayfasi::TahsilatAc(int idno) {
    std::unique_ptr<Tayrinti_tahsilat> w(new Tayrinti_tahsilat(window()));
    int odemeNo = 0;
    if (BaglantiKur(bagc(), 1)) {
        TServerMethods1Client p(bagc());
        w->TAH->Load(p.Tahsilat(idno));
        // The virtual POS sequence number stays 0 when the connection fails.
        odemeNo = p.SanalposSiranoVer(idno);
        bagc().Close();
    }
    w->EnIyile();
    // The print button is shown only for a positive sequence number. The window keeps a pointer to
    // this page's connection and the number for its own later use.
    w->belgeyaz->setVisible(odemeNo > 0);
    w->con = &bagc();
    w->sirano = odemeNo;
    UiSeam::current().showModal(w.get());
}

} // namespace b2b
