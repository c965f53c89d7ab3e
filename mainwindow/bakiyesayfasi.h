#pragma once
// The "Bakiyeler" tab: the order balances window embedded while the tab is shown.

#include "sekmesayfasi.h"

namespace b2b {

class Tbakiyesiparisler;

class BakiyeSayfasi : public SekmeSayfasi {
    Q_OBJECT
public:
    explicit BakiyeSayfasi(const AnaPencereBaglami &baglam, QWidget *parent = nullptr);

    // The embedded window while the tab is shown, else null.
    Tbakiyesiparisler *benimbakiyesiparisler = nullptr;

    void Goster() override { sTabbakiyelerShow(); }
    void Gizle() override { sTabbakiyelerHide(); }
    void sTabbakiyelerShow();
    void sTabbakiyelerHide();

Q_SIGNALS:
    void pencereDegisti(QWidget *pencere);
};

} // namespace b2b
