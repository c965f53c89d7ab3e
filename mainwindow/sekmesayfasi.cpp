/*
 * Supplies what every tab page shares: a margin-free vertical layout, a grid placed in it, an
 * optional record set, a background loader and the busy indicator it drives. gridKur must run
 * before listeYukle, since it creates the loader. The width helpers wrap grid changes in
 * beginUpdate/endUpdate.
 */
#include "sekmesayfasi.h"

#include "busyindicator.h"
#include "grid.h"
#include "listeyukle.h"
#include "proxim.h"

#include <QVBoxLayout>

namespace b2b {

SekmeSayfasi::SekmeSayfasi(const AnaPencereBaglami &baglam, const QString &name, QWidget *parent)
    : QWidget(parent), baglam_(baglam) {
    setObjectName(name);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
}

void SekmeSayfasi::gridKur(DataGrid *grid, const QString &rsName, BusyIndicator *gif) {
    grid_ = grid;
    gif_ = gif;
    grid_->setParent(this);
    // Stretch 1 makes the grid fill the page; the cast relies on the layout the constructor built.
    static_cast<QVBoxLayout *>(layout())->addWidget(grid_, 1);
    if (!rsName.isEmpty()) {
        rs_ = new RecordSet(this);
        rs_->setObjectName(rsName);
        grid_->setRecordSet(rs_);
    }
    // The loader is made even when rsName is empty, in which case rs_ stays null.
    yukleyici_ = new ListeYukleyici(grid_, rs_, this);
    yukleyici_->setMesgul([this](bool on) { mesgul(on); });
}

void SekmeSayfasi::mesgul(bool on) {
    // Pages without an indicator ignore busy changes.
    if (!gif_) return;
    if (on) {
        gif_->show();
        gif_->start();
    } else {
        gif_->stop();
        gif_->hide();
    }
}

void SekmeSayfasi::listeYukle(ListeYukleyici::Cagri cagri, std::function<void(ListeYukleyici::Sonuc)> sonra) {
    yukleyici_->Yukle(bagc(), sbilgi(), std::move(cagri), std::move(sonra));
}

void SekmeSayfasi::SutunGenislikleri(DataGrid *grid, int width) {
    grid->beginUpdate();
    grid->SutunGenislikleri(width);
    grid->endUpdate();
}

void SekmeSayfasi::GenislikKurali(DataGrid *grid) const {
    // With no width function the narrow branch runs. At exactly 1152 the columns are fitted to
    // content; at 1153 the weights are spread over the client width.
    if (baglam_.ekranGenisligi && baglam_.ekranGenisligi() > 1152) {
        SutunGenislikleri(grid, grid->clientWidth());
    } else {
        grid->beginUpdate();
        grid->bestFit();
        grid->endUpdate();
    }
}

} // namespace b2b
