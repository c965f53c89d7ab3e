#pragma once
// Announcements with their pictures; a double-click follows the announcement.

#include "sekmesayfasi.h"

namespace b2b {

class TAcilisEkranlariki;

class DuyuruSayfasi : public SekmeSayfasi {
    Q_OBJECT
public:
    DuyuruSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent = nullptr);

    DataGrid *cxGridduyuru = nullptr; // view cxGridduyuruBandedDuyuru
    RecordSet *duyurular = nullptr;   // rows of the grid: Resim (decoded picture), Baslik, Arama

    void Goster() override { sTabSheetduyuruShow(); }
    void sTabSheetduyuruShow();
    void cxGridduyuruBandedDuyuruDblClick();
    // One row per announcement in list order; a picture that cannot be decoded stays empty.
    static TableData DuyuruSatirlari(const TAcilisEkranlariki &liste);

Q_SIGNALS:
    // The announcement's search text, untrimmed.
    void aramaIstendi(const QString &arama);
};

} // namespace b2b
