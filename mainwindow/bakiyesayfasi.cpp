#include "bakiyesayfasi.h"

namespace b2b {

BakiyeSayfasi::BakiyeSayfasi(const AnaPencereBaglami &baglam, QWidget *parent)
    : SekmeSayfasi(baglam, QStringLiteral("sTabbakiyeler"), parent) {}

} // namespace b2b
