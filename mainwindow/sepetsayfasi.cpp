#include "sepetsayfasi.h"

#include "grid.h"
#include "proxim.h"
#include "uiseam.h"
#include "utils.h"

namespace b2b {

SepetSayfasi::SepetSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent)
    : SekmeSayfasi(baglam, QStringLiteral("ssepet"), parent) {
    cxGrid2 = new DataGrid(sepetLayout());
    gridKur(cxGrid2, QStringLiteral("sepet"), gif);
    sepet = rs_;
    connect(cxGrid2, &DataGrid::resized, this, [this](int) {
        if (cxGrid2->isEnabled()) GenislikKurali(cxGrid2);
    });
}

void SepetSayfasi::SepetYukle() {
    std::unique_ptr<Connection> c = bagc().Clone();
    if (!BaglantiKur(*c, 1)) return;
    try {
        TServerMethods1Client proxy(*c);
        TableData data = proxy.SepetVer2(sbilgi().CARINO());
        c->Close();
        cxGrid2->detach();
        sepet->Load(std::move(data));
        SayiFormatla(*sepet);
        cxGrid2->attach();
        Q_EMIT baslikDegisti(QString::number(sepet->RecordCount()) + QStringLiteral("=Sepet"));
    } catch (const std::exception &e) {
        c->Close();
        if (!cxGrid2->isAttached()) cxGrid2->attach();
        UiSeam::current().plainMessage(QString::fromUtf8(e.what()));
    }
}

void SepetSayfasi::SepetSatirDegistir(int sirano) { Q_UNUSED(sirano); }

} // namespace b2b
