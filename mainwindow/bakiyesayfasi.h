#pragma once
// The "Bakiyeler" tab: the order balances window embedded while the tab is shown.

#include "sekmesayfasi.h"

namespace b2b {

class BakiyeSayfasi : public SekmeSayfasi {
    Q_OBJECT
public:
    explicit BakiyeSayfasi(const AnaPencereBaglami &baglam, QWidget *parent = nullptr);

    // The embedded window while the tab is shown, else null.
    QWidget *benimbakiyesiparisler = nullptr;
};

} // namespace b2b
