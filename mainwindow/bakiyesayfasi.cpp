/*
 * Embeds a Tbakiyesiparisler window in the tab while the tab is shown and deletes it when the tab
 * is hidden, reporting each change through pencereDegisti.
 */
#include "bakiyesayfasi.h"

#include "bakiyesiparisler.h"

#include <QLayout>
#include <QPushButton>

namespace b2b {

BakiyeSayfasi::BakiyeSayfasi(const AnaPencereBaglami &baglam, QWidget *parent)
    : SekmeSayfasi(baglam, QStringLiteral("sTabbakiyeler"), parent) {}

void BakiyeSayfasi::sTabbakiyelerShow() {
    // Any earlier window is deleted first, so the tab never holds two.
    if (benimbakiyesiparisler) sTabbakiyelerHide();
    Tbakiyesiparisler *w = Tbakiyesiparisler::Ac(this, bagc(), sbilgi(), Tbakiyesiparisler::Acan::Sekme);
    benimbakiyesiparisler = w;
    Q_EMIT pencereDegisti(w);
    // A borderless child filling the tab.
    w->gomulu = true;
    w->setWindowFlags(Qt::Widget);
    w->move(0, 0);
    w->resize(size());
    layout()->addWidget(w);
    w->Button1->hide();
    w->BakiyeAlalim();
    w->show();
    w->resize(size());
}

void BakiyeSayfasi::sTabbakiyelerHide() {
    if (!benimbakiyesiparisler) return;
    delete benimbakiyesiparisler;
    benimbakiyesiparisler = nullptr;
    Q_EMIT pencereDegisti(nullptr);
}

} // namespace b2b
