#pragma once
// The stock list: search, price cell, adding to the basket, orders and movements of an item.

#include "sekmesayfasi.h"

class QAbstractButton;
class QAction;
class QLineEdit;
class QMenu;

namespace b2b {

struct GridCell;

class StokSayfasi : public SekmeSayfasi {
    Q_OBJECT
public:
    StokSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent = nullptr);

    // The search bar lives above the tabs; the page takes over its box and its two buttons.
    void AramaCubugunuBagla(QLineEdit *kutu, QAbstractButton *ara, QAbstractButton *temizle);

    // The search as "Ara" runs it (Enter in the search box, announcements, adverts).
    void Ara();
    // A typed character as the search box takes it: Turkish letters become plain Latin ones
    // and every letter upper case, the same under every locale.
    static QChar araeditKeyPress(QChar key);
    static QString AramaMetni(const QString &text);
    void SpeedButton2Click(); // "Ara"
    void SpeedButton1Click(); // "Temizle"
    void StokListesiDuzenle();
    // The text of the "Fiyat Bilgisi" cell of a record.
    static QString FiyatBilgisiMetni(const RecordSet &rs, int record);
    bool cxGrid1DBTableView1FiyatBilgisiCustomDrawCell(const GridCell &cell) const;
    void cxGrid1DBTableView1DblClick();
    void S2Click();
    void S3Click();
    void StokHareketleri1Click();
    // The item number of the focused row; 0 without one.
    int SeciliStokNo() const;
    bool AramaSuruyor() const;

    // The main window's search box and buttons.
    QLineEdit *araedit = nullptr;
    QAbstractButton *SpeedButton2 = nullptr;
    QAbstractButton *SpeedButton1 = nullptr;

    DataGrid *cxGrid1 = nullptr;
    RecordSet *stok = nullptr;
    QMenu *popstok = nullptr;
    QAction *S2 = nullptr;
    QAction *B1 = nullptr;
    QAction *S3 = nullptr;
    QAction *StokHareketleri1 = nullptr;

Q_SIGNALS:
    // "Siparişleri Göster": the all-orders window of the item.
    void tumSiparislerIstendi(int stokno);

private:
    void aramaBitti();
};

} // namespace b2b
