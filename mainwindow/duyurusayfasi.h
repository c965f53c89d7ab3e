#pragma once
// Announcements with their pictures; a double-click follows the announcement.

#include "sekmesayfasi.h"

namespace b2b {

class DuyuruSayfasi : public SekmeSayfasi {
    Q_OBJECT
public:
    DuyuruSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent = nullptr);

    DataGrid *cxGridduyuru = nullptr;
};

} // namespace b2b
