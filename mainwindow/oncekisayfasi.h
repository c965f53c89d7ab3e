#pragma once
// Previous orders and the windows opened from them.

#include "sekmesayfasi.h"

class QAction;
class QMenu;

namespace b2b {

class OncekiSayfasi : public SekmeSayfasi {
    Q_OBJECT
public:
    OncekiSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent = nullptr);

    DataGrid *cxGrid3 = nullptr;
    RecordSet *ONCEKILER = nullptr;
    QMenu *poponceki = nullptr;
    QAction *S1 = nullptr;                   // "Siparişi İncele"
    QAction *SipariBakiyeleriniz1 = nullptr; // "Sipariş Bakiyeleriniz"
    QAction *T1 = nullptr;                   // "Tüm Siparişler"

    void Goster() override { soncekiShow(); }
    void soncekiShow();
    void S1Click();
    void cxGridDBTableView2DblClick();
    void SipariBakiyeleriniz1Click();
    void T1Click();
    // The order detail window of the focused order.
    void SiparisIncele();

Q_SIGNALS:
    // The all-orders window of an item (0: every item).
    void tumSiparislerIstendi(int stokno);
};

} // namespace b2b
