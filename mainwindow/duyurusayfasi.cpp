/*
 * Shows the announcement list in a grid and turns a double-click into a search request. The base
 * page's loader fetches the list from the server, and DuyuruSatirlari turns it into table data for
 * the grid.
 */
#include "duyurusayfasi.h"

#include "grid.h"
#include "proxim.h"

namespace b2b {

DuyuruSayfasi::DuyuruSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent)
    : SekmeSayfasi(baglam, QStringLiteral("sTabSheetduyuru"), parent) {
    cxGridduyuru = new DataGrid(duyuruLayout());
    gridKur(cxGridduyuru, QStringLiteral("duyurular"), gif);
    // gridKur leaves the grid's record set in rs_, so rs_ is read only after that call.
    duyurular = rs_;
    connect(cxGridduyuru, &DataGrid::doubleClicked, this, [this](int) { cxGridduyuruBandedDuyuruDblClick(); });
}

TableData DuyuruSayfasi::DuyuruSatirlari(const TAcilisEkranlariki &liste) {
    TableData t;
    t.addColumn({QStringLiteral("Resim"), FieldKind::Blob});
    t.addColumn({QStringLiteral("Baslik"), FieldKind::Text});
    t.addColumn({QStringLiteral("Arama"), FieldKind::Text});
    for (const TAcilisEkran &e : liste.Ekranlar()) {
        QByteArray resim;
        // A picture whose hex text fails to decode is caught and stored as null, the same as a
        // missing picture, so the row is still added with its title and search text.
        if (!e.Resim().isEmpty()) {
            try {
                resim = HexCoz(e.Resim());
            } catch (...) {
                resim.clear();
            }
        }
        if (resim.isEmpty()) t.columns[0].appendNull();
        else t.columns[0].appendBlob(resim);
        t.columns[1].appendText(e.Baslik());
        t.columns[2].appendText(e.Arama());
        // Every branch appends one value to each of the three columns, so rowCount stays equal to
        // each column's length.
        ++t.rowCount;
    }
    return t;
}

void DuyuruSayfasi::sTabSheetduyuruShow() {
    listeYukle([](TServerMethods1Client &p, const TSonucBilgisi &) { return DuyuruSatirlari(p.AcilisEkranlarVer2()); });
}

void DuyuruSayfasi::cxGridduyuruBandedDuyuruDblClick() {
    const int rec = cxGridduyuru->focusedRecord();
    // The check covers no focused row, an inactive set, and a focused index past the loaded rows,
    // all before the value is read by index.
    if (rec < 0 || !duyurular->Active() || rec >= duyurular->RecordCount()) return;
    const QString arama = duyurular->Value(rec, duyurular->FieldIndex(QStringLiteral("Arama"))).toString();
    Q_EMIT aramaIstendi(arama);
}

} // namespace b2b
