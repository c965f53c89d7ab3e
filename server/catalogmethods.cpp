// Catalogue lists, item pictures and item movements.

#include "methodbase.h"
#include "media.h"
#include "search.h"

#include <algorithm>

namespace b2b::server::impl {

namespace {

// Puts the rows of a table into the given order (order[i] = old index of the new row i).
void reorderRows(TableData &t, const std::vector<int> &order) {
    for (Column &c : t.columns) {
        const auto permute = [&](auto &v) {
            std::remove_reference_t<decltype(v)> n;
            n.reserve(v.size());
            for (int i : order) n.push_back(std::move(v[size_t(i)]));
            v = std::move(n);
        };
        permute(c.nulls);
        switch (c.store()) {
        case Column::Store::Int: permute(c.ints); break;
        case Column::Store::Real: permute(c.reals); break;
        case Column::Store::Text: permute(c.texts); break;
        case Column::Store::Blob: permute(c.blobs); break;
        }
    }
}

class CatalogueMethods : public MethodBase {
public:
    using MethodBase::MethodBase;

    enum class ListKind { Stok, Yeni, Kamp };

    static const QString &itemColumns() {
        static const QString s = QStringLiteral(
            "stokno, barkod, adi, digeradi, oem1, oem2, oem3, oem4, oemno, finishkod, ureticikodu, marka, model, "
            "anagrup, ozelkod, birim, barkodno, dpkod, pkod, durum, depo2, resim, yeni, kampanya, kdv, kalan, "
            "alinansiparis, verilensiparis, fiyat, kampfiyat, eskifiyat, iskonto, kampiskonto, ozelmarka");
        return s;
    }

    static TableBuilder catalogueColumns(ListKind kind) {
        TableBuilder t;
        t.col("STOK_STOKNO", K::Integer).col("BARKOD", K::Text).col("ADI", K::Text).col("DIGERADI", K::Text);
        t.col("OEM1", K::Text).col("OEM2", K::Text).col("OEM3", K::Text).col("OEM4", K::Text).col("OEMNO", K::Text);
        t.col("FINISHKOD", K::Text).col("URETICIKODU", K::Text).col("MARKA", K::Text).col("MODEL", K::Text);
        t.col("ANAGRUP", K::Text).col("OZELKOD", K::Text).col("BIRIM", K::Text).col("BARKOD_BARKODNO", K::Text);
        t.col("DPKOD", K::Text).col("PKOD", K::Text).col("DURUM", K::Integer);
        if (kind == ListKind::Stok) t.col("DEPO2", K::Integer);
        if (kind != ListKind::Yeni) t.col("RESIM", K::Integer).col("Y", K::Integer);
        t.col("K", K::Integer).col("KDV", K::Integer).col("KALAN", K::Float).col("ALINANSIPARIS", K::Float);
        t.col("VERILENSIPARIS", K::Float).col("FIYAT", K::Float);
        if (kind != ListKind::Kamp) t.col("LISTEFIYAT1", K::Float).col("KAMPFIYAT", K::Float);
        else t.col("ESKIFIYAT", K::Float);
        t.col("IND1", K::Float).col("IND2", K::Float).col("IND3", K::Float).col("IND4", K::Float);
        t.col("INDIRIMYAZI", K::Text);
        if (kind != ListKind::Stok) t.col("INDIRIM", K::Float);
        t.col("NETFIYAT", K::Float).col("KDVDAHIL", K::Float);
        return t;
    }

    // One catalogue row from a query over itemColumns(), priced for the customer.
    static void catalogueRow(TableBuilder &t, Sql &q, ListKind kind, const Customer &c) {
        for (int i = 0; i <= 18; ++i) t.v(q.value(i)); // stokno .. pkod
        t.i(q.toInt(19));                               // DURUM
        if (kind == ListKind::Stok) t.i(q.toInt(20));   // DEPO2
        const bool kampanya = q.toInt(23) != 0;
        if (kind != ListKind::Yeni) t.i(q.toInt(21) > 0 ? 1 : 0).i(q.toInt(22) != 0 ? 1 : 0);
        const int kdv = q.toInt(24);
        t.i(kampanya ? 1 : 0).i(kdv).r(q.toDouble(25)).r(q.toDouble(26)).r(q.toDouble(27));
        const double liste = q.toDouble(28), kamp = q.toDouble(29);
        const bool ozel = q.toInt(33) != 0;
        Rates rates;
        double price;
        if (kind == ListKind::Kamp) {
            price = kamp > 0 ? kamp : liste;
            rates = {0, 0, 0, q.toDouble(32)};
            t.r(price).r(liste);
        } else {
            price = liste;
            rates = {c.isk1, ozel ? c.isk2 : 0.0, q.toDouble(31), 0};
            t.r(price).r(liste).r(kampanya ? kamp : 0.0);
        }
        t.r(rates[0]).r(rates[1]).r(rates[2]).r(rates[3]).s(ratesText(rates));
        if (kind != ListKind::Stok) t.r(effectiveRate(rates));
        const double net = netPrice(price, rates);
        t.r(net).r(withVat(net, kdv));
        t.endRow();
    }

    TableData catalogueList(const QString &where, const std::vector<QVariant> &binds, ListKind kind, const Customer &c) {
        TableBuilder t = catalogueColumns(kind);
        Sql q(db_, QStringLiteral("SELECT %1 FROM items WHERE %2 ORDER BY stokno").arg(itemColumns(), where));
        for (const QVariant &b : binds) q.bind(b);
        q.exec();
        while (q.next()) catalogueRow(t, q, kind, c);
        return t.take();
    }

    std::vector<WireValue> StokAraGetirTelvar(const Args &a) {
        const QString kod = a.text(0);
        bool present = false;
        const TSonucBilgisi b = a.login(1, true, &present);
        const Customer c = present ? customer(b.CARINO()) : Customer{};
        const std::vector<int> ids = searchCatalogue(db_, kod);
        std::unordered_map<int, int> rank;
        for (size_t i = 0; i < ids.size(); ++i) rank.emplace(ids[i], int(i));
        // Rows are fetched in chunks and put back into the search's order afterwards.
        TableBuilder t = catalogueColumns(ListKind::Stok);
        std::vector<int> ranks;
        constexpr int kChunk = 100;
        static const QString chunkSql = [] {
            QStringList marks;
            for (int i = 0; i < kChunk; ++i) marks << QStringLiteral("?");
            return QStringLiteral("SELECT %1 FROM items WHERE stokno IN (%2)").arg(itemColumns(), marks.join(QLatin1Char(',')));
        }();
        for (size_t from = 0; from < ids.size(); from += kChunk) {
            Sql q(db_, chunkSql);
            for (int i = 0; i < kChunk; ++i) q.bind(from + size_t(i) < ids.size() ? ids[from + size_t(i)] : -1);
            q.exec();
            while (q.next()) {
                ranks.push_back(rank[q.toInt(0)]);
                catalogueRow(t, q, ListKind::Stok, c);
            }
        }
        TableData out = t.take();
        std::vector<int> order(ranks.size());
        for (size_t i = 0; i < ranks.size(); ++i) order[i] = int(i);
        std::sort(order.begin(), order.end(), [&](int x, int y) { return ranks[size_t(x)] < ranks[size_t(y)]; });
        reorderRows(out, order);
        return one(std::move(out));
    }

    std::vector<WireValue> YenilerVer2(const Args &a) {
        return one(catalogueList(QStringLiteral("yeni = 1"), {}, ListKind::Yeni, customer(a.i32(0))));
    }

    std::vector<WireValue> KampanyaliVer2(const Args &a) {
        // The second argument is the caller's user type; every type gets the same list.
        return one(catalogueList(QStringLiteral("kampanya = 1"), {}, ListKind::Kamp, customer(a.i32(0))));
    }

    std::vector<WireValue> ResimVer5(const Args &a) {
        Sql q(db_, QStringLiteral("SELECT p.mime, p.data FROM items i JOIN pictures p ON p.id = i.resim WHERE i.stokno = ?"));
        q.bind(a.i32(0)).exec();
        if (!q.next()) return streamAnswer({});
        QByteArray data = q.value(1).toByteArray();
        // This method always delivers JPEG.
        if (q.toText(0) != QStringLiteral("image/jpeg")) data = toJpeg(data);
        return streamAnswer(std::move(data));
    }

    std::vector<WireValue> StokHareketVer(const Args &a) {
        const int carino = a.i32(0), stokno = a.i32(1);
        TableBuilder t;
        t.col("BARKOD", K::Text).col("TARIH", K::Date).col("TURU", K::Text).col("EVRAKSERI", K::Text);
        t.col("EVRAKSIRA", K::Integer);
        for (const char *n : {"MIKTAR", "TLBIRIMFIYAT", "TLVERGI", "TLTUTAR", "INDIRIM1", "INDIRIM2", "INDIRIM3", "INDIRIM4",
                              "INDIRIM5", "INDIRIM6", "INDIRIM7", "INDIRIM8", "TOPLAMINDIRIM", "MASRAF1", "MASRAF2",
                              "TOPLAMMASRAF", "NETBIRIMFIYAT", "NETTLTUTAR"})
            t.col(n, K::Float);
        t.col("VADE", K::Integer).col("STOKCARIKOD", K::Text).col("KDVDAHILBIRIMFIYAT", K::Float);
        t.col("KDVDAHILTUTAR", K::Float).col("SATICI", K::Text);
        QString where = QStringLiteral("l.stokno = ?");
        std::vector<QVariant> binds{stokno};
        if (carino != 0) {
            where += QStringLiteral(" AND v.carino = ?");
            binds.emplace_back(carino);
        }
        Sql q(db_, QStringLiteral("SELECT i.barkod, v.tarih, v.tip, v.evrakno, l.miktar, l.birimfiyat, l.ind1, l.ind2, "
                                  "l.ind3, l.ind4, l.kdv, v.vade, c.carikod, v.saticiadi FROM invoice_lines l "
                                  "JOIN invoices v ON v.idno = l.idno JOIN customers c ON c.carino = v.carino "
                                  "LEFT JOIN items i ON i.stokno = l.stokno WHERE %1 ORDER BY v.tarih, l.id").arg(where));
        for (const QVariant &b : binds) q.bind(b);
        q.exec();
        while (q.next()) {
            const QString evrak = q.toText(3);
            const double miktar = q.toDouble(4), fiyat = q.toDouble(5), kdv = q.toDouble(10);
            const Rates rt{q.toDouble(6), q.toDouble(7), q.toDouble(8), q.toDouble(9)};
            const LineAmounts am = lineAmounts(miktar, fiyat, rt, kdv);
            const double kdvli = round2(am.netTutar + am.vergiTutari);
            t.s(q.toText(0)).d(dayStart(q.toDouble(1))).s(q.toText(2)).s(evrak.left(1)).i(evrak.mid(1).toInt());
            t.r(miktar).r(fiyat).r(am.vergiTutari).r(am.tutar);
            for (double r : rt) t.r(r);
            t.r(0).r(0).r(0).r(0).r(am.indirimTutar).r(0).r(0).r(0).r(am.netBirimFiyat).r(am.netTutar);
            t.i(q.toInt(11)).s(q.toText(12)).r(miktar != 0 ? round2(kdvli / miktar) : 0).r(kdvli).s(q.toText(13));
            t.endRow();
        }
        return one(t.take());
    }
};

} // namespace

void registerCatalogueMethods(MethodTable &t) {
    B2B_METHOD(t, CatalogueMethods, StokAraGetirTelvar);
    B2B_METHOD(t, CatalogueMethods, YenilerVer2);
    B2B_METHOD(t, CatalogueMethods, KampanyaliVer2);
    B2B_METHOD(t, CatalogueMethods, ResimVer5);
    B2B_METHOD(t, CatalogueMethods, StokHareketVer);
}

} // namespace b2b::server::impl
