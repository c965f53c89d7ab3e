/*
 * Builds catalogue tables for the stock-list tests. stokTablosu turns StokSatiri rows into a
 * TableData with a fixed layout of 23 columns. Some columns take their values from each row; the
 * rest get fixed or stock-number-based texts and flags. tabloCevabi wraps such a table in the
 * {"result":[...]} answer that a scripted server sends.
 */
#pragma once
// Small catalogue answers for the stock-list tests.

#include "recordset.h"
#include "wire.h"

#include <QString>
#include <string>
#include <vector>

namespace b2b::test {

// One catalogue row. kdv defaults to 20; every other number defaults to 0 and every text to empty.
struct StokSatiri {
    int stokno = 0;
    QString barkod;
    QString adi;
    double kdv = 20;
    int k = 0;
    double fiyat = 0, netfiyat = 0, kdvdahil = 0, listefiyat = 0, kampfiyat = 0;
    double ind[4] = {0, 0, 0, 0};
    QString indirimyazi;
};

// The values are appended in exactly the order of cols, with i advancing per column, so both lists
// must change together. For example, stokno 7 gives FINISHKOD "FN-7" and OEM1 "OEM-7".
inline TableData stokTablosu(const std::vector<StokSatiri> &rows) {
    TableData t;
    const struct {
        const char *name;
        FieldKind kind;
    } cols[] = {{"STOK_STOKNO", FieldKind::Integer}, {"BARKOD", FieldKind::Text},   {"ADI", FieldKind::Text},
                {"MARKA", FieldKind::Text},          {"FINISHKOD", FieldKind::Text}, {"MODEL", FieldKind::Text},
                {"KDV", FieldKind::Float},           {"K", FieldKind::Integer},      {"FIYAT", FieldKind::Float},
                {"NETFIYAT", FieldKind::Float},      {"KDVDAHIL", FieldKind::Float}, {"LISTEFIYAT1", FieldKind::Float},
                {"KAMPFIYAT", FieldKind::Float},     {"IND1", FieldKind::Float},     {"IND2", FieldKind::Float},
                {"IND3", FieldKind::Float},          {"IND4", FieldKind::Float},     {"INDIRIMYAZI", FieldKind::Text},
                {"DURUM", FieldKind::Integer},       {"DEPO2", FieldKind::Integer},  {"RESIM", FieldKind::Integer},
                {"Y", FieldKind::Integer},           {"OEM1", FieldKind::Text}};
    for (const auto &c : cols) t.addColumn({QLatin1String(c.name), c.kind});
    for (const StokSatiri &r : rows) {
        int i = 0;
        t.columns[i++].appendInt(r.stokno);
        t.columns[i++].appendText(r.barkod);
        t.columns[i++].appendText(r.adi);
        t.columns[i++].appendText(QStringLiteral("BOSCH"));
        t.columns[i++].appendText(QStringLiteral("FN-%1").arg(r.stokno));
        t.columns[i++].appendText(QStringLiteral("Doblo 1.3"));
        t.columns[i++].appendReal(r.kdv);
        t.columns[i++].appendInt(r.k);
        // These nine values fill FIYAT through IND4 in order: the five prices, then the four
        // discount rates.
        for (double v : {r.fiyat, r.netfiyat, r.kdvdahil, r.listefiyat, r.kampfiyat, r.ind[0], r.ind[1], r.ind[2], r.ind[3]})
            t.columns[i++].appendReal(v);
        t.columns[i++].appendText(r.indirimyazi);
        // DURUM, DEPO2, RESIM and Y get 1, 0, 1 and 0 in every row.
        for (int v : {1, 0, 1, 0}) t.columns[i++].appendInt(v);
        t.columns[i++].appendText(QStringLiteral("OEM-%1").arg(r.stokno));
    }
    // The columns are filled one by one, so the row count is set here to match them.
    t.rowCount = int(rows.size());
    return t;
}

// Wraps the table the same way as the other scripted answers: {"result":[table]}.
inline std::string tabloCevabi(const TableData &t) {
    JsonWriter w;
    w.raw("{\"result\":[");
    writeTable(w, t);
    w.raw("]}");
    return w.out;
}

} // namespace b2b::test
