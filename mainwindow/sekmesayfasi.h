#pragma once
// The base of the main window's tabs. A page owns its grid, its record set, its context menu and
// its handlers; it loads itself when shown and reports its caption by signal. Pages never touch
// the page control: the main window wires the steps that cross tabs.

#include "connection.h"
#include "listeyukle.h"
#include "recordset.h"
#include "transfer.h"

#include <QWidget>
#include <functional>

namespace b2b {

class BusyIndicator;
class DataGrid;

// What the main window lends to its pages. The objects live as long as the window.
struct AnaPencereBaglami {
    Connection *bagc = nullptr;      // the window's own connection (UI thread only)
    TSonucBilgisi *sbilgi = nullptr; // the live login record; the customer switch changes it in place
    std::function<int()> ekranGenisligi;   // the screen's width (the 1152-px rule of the list grids)
    std::function<int()> pencereGenisligi; // the main window's width (the stock grid's rule)
};

class SekmeSayfasi : public QWidget {
    Q_OBJECT
public:
    SekmeSayfasi(const AnaPencereBaglami &baglam, const QString &name, QWidget *parent = nullptr);

    // The tab became current / was left.
    virtual void Goster() {}
    virtual void Gizle() {}

    DataGrid *grid() const { return grid_; }
    RecordSet *kayitlar() const { return rs_; }
    BusyIndicator *mesgulGostergesi() const { return gif_; }
    ListeYukleyici *yukleyici() const { return yukleyici_; }

    // Proportional column widths with redrawing suspended.
    static void SutunGenislikleri(DataGrid *grid, int width);
    // Weights when the screen is wider than 1152 px, else every column fitted to its content.
    void GenislikKurali(DataGrid *grid) const;

Q_SIGNALS:
    void baslikDegisti(const QString &caption);
    // The page wants to be the current tab (a search started elsewhere, for example).
    void etkinlestirIstendi();
    // Adding the focused row of this page's list to the basket (double-click, menu).
    void listedenEkleIstendi();

protected:
    Connection &bagc() const { return *baglam_.bagc; }
    TSonucBilgisi &sbilgi() const { return *baglam_.sbilgi; }
    const AnaPencereBaglami &baglam() const { return baglam_; }
    // Puts `grid` into the page (filling it) bound to a new record set named `rsName` (empty: no
    // record set), with a background loader driving `gif`.
    void gridKur(DataGrid *grid, const QString &rsName, BusyIndicator *gif);
    // Background load of the page's list through its loader.
    void listeYukle(ListeYukleyici::Cagri cagri, std::function<void(ListeYukleyici::Sonuc)> sonra = {});
    void mesgul(bool on);

    AnaPencereBaglami baglam_;
    DataGrid *grid_ = nullptr;
    RecordSet *rs_ = nullptr;
    BusyIndicator *gif_ = nullptr;
    ListeYukleyici *yukleyici_ = nullptr;
};

} // namespace b2b
