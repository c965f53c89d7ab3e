// The basket, order submission with its approval lists, and the orders of a customer.

#include "methodbase.h"

namespace b2b::server::impl {

namespace {

class OrderMethods : public MethodBase {
public:
    using MethodBase::MethodBase;

    // The basket of the customer given as argument 0, returned as one table in the basket line
    // layout.
    std::vector<WireValue> SepetVer2(const Args &a) { return one(lineTable(basketLines(a.i32(0)), LineKind::Basket)); }

    std::vector<WireValue> SepetEkle2(const Args &a) {
        const TSonucBilgisi b = a.login(0);
        const int carino = a.i32(1), stokno = a.i32(2);
        // The discount rates come from arguments 8, 11, 12 and 13, not from consecutive positions;
        // 9 is the giver's id and 10 the campaign flag.
        const double miktar = checkedQuantity(a.dbl(5));
        const double kdv = checkedRate(a.dbl(6), "KDV oranı");
        const double fiyat = checkedPrice(a.dbl(7));
        const Rates rates{checkedRate(a.dbl(8), "indirim 1"), checkedRate(a.dbl(11), "indirim 2"),
                          checkedRate(a.dbl(12), "indirim 3"), checkedRate(a.dbl(13), "indirim 4")};
        const int verenid = a.i32(9), k = a.i32(10);
        Transaction tx(db_);
        // Checked inside the transaction, so the customer cannot vanish between this check and the
        // insert.
        requireCustomer(carino);
        QString barkod, adi;
        {
            Sql it(db_, QStringLiteral("SELECT barkod, adi FROM items WHERE stokno = ?"));
            it.bind(stokno).exec();
            // An unknown stock number stops the call with a refusal before anything is written.
            if (!it.next()) refuse(QStringLiteral("Stok bulunamadı: %1").arg(stokno));
            // The catalogue's own code and name are stored, whatever text the caller shows. A new line
            // starts unselected: only lines the user ticks go into the next order.
            barkod = it.toText(0);
            adi = it.toText(1);
        }
        Sql q(db_, QStringLiteral("INSERT INTO basket (carino, stokno, barkod, stokadi, miktar, kdv, fiyat, ind1, ind2, ind3, "
                                  "ind4, verenid, veren, kampanya, sec, tarih, aciklama) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, '')"));
        q.bind(carino).bind(stokno).bind(barkod).bind(adi).bind(miktar).bind(kdv).bind(fiyat).bind(rates[0])
            .bind(rates[1]).bind(rates[2]).bind(rates[3]).bind(verenid).bind(veren(verenid, b.ADI()))
            .bind(k > 0 ? 1 : 0).bind(nowDayNumber()).exec();
        tx.commit();
        return one(int32_t(1));
    }

    std::vector<WireValue> SepetGuncelle2(const Args &a) {
        const TSonucBilgisi b = a.login(0);
        const int carino = a.i32(1);
        const double miktar = checkedQuantity(a.dbl(5));
        const double kdv = checkedRate(a.dbl(6), "KDV oranı");
        const double fiyat = checkedPrice(a.dbl(7));
        const Rates rates{checkedRate(a.dbl(8), "indirim 1"), checkedRate(a.dbl(11), "indirim 2"),
                          checkedRate(a.dbl(12), "indirim 3"), checkedRate(a.dbl(13), "indirim 4")};
        const int verenid = a.i32(9), sepetSirano = a.i32(10);
        Transaction tx(db_);
        // Matching on carino as well as sirano means a line number of another customer changes
        // nothing and the call answers 0.
        Sql q(db_, QStringLiteral("UPDATE basket SET miktar = ?, kdv = ?, fiyat = ?, ind1 = ?, ind2 = ?, ind3 = ?, ind4 = ?, "
                                  "verenid = ?, veren = ? WHERE sirano = ? AND carino = ?"));
        q.bind(miktar).bind(kdv).bind(fiyat).bind(rates[0]).bind(rates[1]).bind(rates[2]).bind(rates[3]).bind(verenid)
            .bind(veren(verenid, b.ADI())).bind(sepetSirano).bind(carino).exec();
        const int n = q.rowsAffected();
        tx.commit();
        // Answers 1 when a line was matched and 0 when none was; the update is committed either
        // way.
        return one(int32_t(n > 0 ? 1 : 0));
    }

    std::vector<WireValue> SepetSatirSil(const Args &a) {
        const TSonucBilgisi b = a.login(0);
        const int satirno = a.i32(1);
        Transaction tx(db_);
        Sql q(db_, QStringLiteral("DELETE FROM basket WHERE sirano = ? AND carino = ?"));
        // Lines are deleted only from the logged-in customer's own basket, whatever carino the
        // caller is working on.
        q.bind(satirno).bind(b.CARINO()).exec();
        const int n = q.rowsAffected();
        // Only a real deletion is logged, with the line number followed by the caller's text from
        // argument 2.
        if (n > 0) log(b.Sirano(), b.CARINO(), "basket-line-deleted", QStringLiteral("%1 %2").arg(satirno).arg(a.text(2)));
        tx.commit();
        return one(int32_t(n > 0 ? 1 : 0));
    }

    std::vector<WireValue> SepetHepsiniSil(const Args &a) {
        const TSonucBilgisi b = a.login(0);
        Transaction tx(db_);
        Sql q(db_, QStringLiteral("DELETE FROM basket WHERE carino = ?"));
        q.bind(b.CARINO()).exec();
        // Logged even when the basket was already empty, with a count of 0 lines.
        log(b.Sirano(), b.CARINO(), "basket-emptied", QStringLiteral("%1 lines").arg(q.rowsAffected()));
        tx.commit();
        return one(int32_t(1));
    }

    std::vector<WireValue> SepetSecimGuncelle(const Args &a) {
        const int sirano = a.i32(0), secim = a.i32(1);
        // Only 0 and 1 are accepted, because order submission selects exactly the lines with sec
        // equal to 1.
        if (secim != 0 && secim != 1) refuse(QStringLiteral("Geçersiz seçim değeri: %1 (0 veya 1 olmalı)").arg(secim));
        Sql q(db_, QStringLiteral("UPDATE basket SET sec = ? WHERE sirano = ?"));
        q.bind(secim).bind(sirano).exec();
        // An unknown line number is refused rather than ignored.
        if (q.rowsAffected() == 0) refuse(QStringLiteral("Sepet satırı bulunamadı: %1").arg(sirano));
        return {};
    }

    // Representatives of type 1 or 2 count the basket lines of every customer their scope covers;
    // anyone else counts only the lines of their own CARINO.
    int basketCount(const TSonucBilgisi &b) {
        // Only a record that claims a representative is looked up (and then trusted only as stored).
        const bool claimsRep = b.MusteriTipi() == 1 || b.MusteriTipi() == 2;
        const User u = claimsRep ? user(b.Sirano()) : User{};
        // A user record that is missing, or stored with another type, falls through to the count
        // of the customer's own basket.
        if (u.found && (u.type == 1 || u.type == 2)) {
            Scope s;
            s.type = u.type;
            s.saticino = u.saticino;
            std::vector<QVariant> binds;
            const QString cond = scopeCondition(s, binds);
            Sql q(db_, QStringLiteral("SELECT COUNT(*) FROM basket b JOIN customers c ON c.carino = b.carino WHERE %1").arg(cond));
            // scopeCondition fills binds in the order of the placeholders it puts into cond, so
            // they are bound in that order.
            for (const QVariant &v : binds) q.bind(v);
            return q.scalar(0).toInt();
        }
        Sql q(db_, QStringLiteral("SELECT COUNT(*) FROM basket WHERE carino = ?"));
        q.bind(b.CARINO());
        return q.scalar(0).toInt();
    }

    std::vector<WireValue> SepetSayisi(const Args &a) { return one(int32_t(basketCount(a.login(0)))); }

    std::vector<WireValue> CariVadeGunGecmismiBul(const Args &a) {
        const int carino = a.i32(0);
        const Overdue o = overdue(carino, nowDayNumber());
        // Less than half a kuruş overdue counts as none, and the empty string tells the caller
        // there is nothing to warn about.
        if (o.amount < 0.005) return one(QString());
        return one(QStringLiteral("Vadesi geçmiş %1 TL bakiyeniz bulunmaktadır (en eski vade %2 gün önce doldu). "
                                  "Lütfen ödemenizi yapınız.")
                       .arg(money(o.amount))
                       .arg(o.oldestDays));
    }

    // Turns the selected basket lines of one customer into an order with its lines, in one
    // transaction, and answers true; false means nothing was written.
    std::vector<WireValue> SiparisKaydet(const Args &a) {
        const TSonucBilgisi b = a.login(0);
        const int carino = a.i32(1), teslim = a.i32(2), kargo = a.i32(3), verenid = a.i32(5), firma = a.i32(6);
        const QString aciklama = a.text(4);
        Transaction tx(db_);
        requireCustomer(carino);
        const std::vector<LineRow> lines = basketLines(carino);
        std::vector<const LineRow *> chosen;
        for (const LineRow &l : lines)
            if (l.sec == 1) chosen.push_back(&l);
        // With no ticked line no order is made, even when the basket has lines.
        if (chosen.empty()) return one(false);
        const auto exists = [&](const char *sql, int id) {
            Sql q(db_, QString::fromLatin1(sql));
            q.bind(id);
            return q.scalar(0).toInt() > 0;
        };
        // The delivery and cargo types must both exist; every check here only reads, so a false
        // answer leaves the data unchanged.
        if (!exists("SELECT COUNT(*) FROM delivery_types WHERE id = ?", teslim) ||
            !exists("SELECT COUNT(*) FROM cargo_types WHERE id = ?", kargo)) {
            return one(false);
        }
        {
            // The shipping firm must exist and carry the chosen cargo type.
            Sql f(db_, QStringLiteral("SELECT COUNT(*) FROM shipping_firms WHERE sirano = ? AND kargotipi = ?"));
            f.bind(firma).bind(kargo);
            if (f.scalar(0).toInt() == 0) return one(false);
        }
        const double now = nowDayNumber();
        const QString who = veren(verenid, b.ADI());
        // The header starts with status 1 in TL at a rate of 1.0, and its key is read back to link
        // the lines and build the order number.
        const qint64 idno = insertReturningKey(
            db_, QStringLiteral("orders"), QStringLiteral("idno"),
            {{QStringLiteral("carino"), carino},
             {QStringLiteral("tarih"), now},
             {QStringLiteral("durum"), 1},
             {QStringLiteral("teslimid"), teslim},
             {QStringLiteral("kargoid"), kargo},
             {QStringLiteral("kargofirma"), firma},
             {QStringLiteral("verenidno"), verenid},
             {QStringLiteral("veren"), who},
             {QStringLiteral("aciklama"), aciklama},
             {QStringLiteral("bizimmesaj"), QString()},
             {QStringLiteral("saticinotu"), QString()},
             {QStringLiteral("kur"), QStringLiteral("TL")},
             {QStringLiteral("kurtl"), 1.0}});
        {
            Sql u(db_, QStringLiteral("UPDATE orders SET siparisno = ? WHERE idno = ?"));
            // The visible number is the key padded to six digits: key 42 gives "S-000042"; a key
            // of seven or more digits is written in full.
            u.bind(QStringLiteral("S-%1").arg(idno, 6, 10, QLatin1Char('0'))).bind(idno).exec();
        }
        Sql next(db_, QStringLiteral("SELECT MAX(stokhar_no) FROM order_lines"));
        // Line movement numbers continue from the current maximum: with 500010 stored, the first
        // chosen line gets 500011, the next 500012.
        int stokhar = next.scalar(500000).toInt();
        Sql ins(db_, QStringLiteral("INSERT INTO order_lines (idno, stokno, barkod, stokadi, miktar, birimfiyat, ilkfiyat, "
                                    "ind1, ind2, ind3, ind4, kdv, teslimedilen, kalan, stokhar_no, verenidno, "
                                    "verensirano, veren, aciklama, tarih) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?)"));
        // These three statements are prepared once and bound afresh for each chosen line.
        Sql del(db_, QStringLiteral("DELETE FROM basket WHERE sirano = ?"));
        Sql stock(db_, QStringLiteral("UPDATE items SET alinansiparis = alinansiparis + ? WHERE stokno = ?"));
        for (const LineRow *l : chosen) {
            // Unit and first price both take the basket price; delivered starts at 0 and remaining
            // equals the ordered quantity.
            ins.bind(idno).bind(l->stokno).bind(l->barkod).bind(l->stokadi).bind(l->miktar).bind(l->fiyat).bind(l->fiyat)
                .bind(l->rates[0]).bind(l->rates[1]).bind(l->rates[2]).bind(l->rates[3]).bind(l->kdv).bind(l->miktar)
                .bind(++stokhar).bind(l->verenid).bind(l->sirano).bind(l->veren).bind(l->aciklama).bind(now).exec();
            // Only the ordered lines leave the basket; unticked lines stay for a later order.
            del.bind(l->sirano).exec();
            // The item's count of ordered quantity grows by each line's quantity.
            stock.bind(l->miktar).bind(l->stokno).exec();
        }
        log(b.Sirano(), carino, "order", QStringLiteral("order %1, %2 lines").arg(idno).arg(chosen.size()));
        tx.commit();
        return one(true);
    }

    std::vector<WireValue> SiparisAyrintisi2(const Args &a) {
        const int carino = a.i32(0), idno = a.i32(1);
        std::vector<QVariant> binds{idno};
        QString where = QStringLiteral("l.idno = ?");
        // A carino of 0 shows the order's lines for any customer; otherwise the order must belong
        // to that customer, or the table is empty.
        if (carino != 0) {
            where += QStringLiteral(" AND o.carino = ?");
            binds.emplace_back(carino);
        }
        return one(lineTable(orderLines(where, binds, QStringLiteral("l.sirano")), LineKind::Order));
    }

    std::vector<WireValue> TumSiparislerVer(const Args &a) {
        const int carino = a.i32(0), stokno = a.i32(1);
        std::vector<QVariant> binds{carino};
        QString where = QStringLiteral("o.carino = ?");
        // A stock number of 0 lists every line of every order of the customer; otherwise only that
        // item's lines, newest order first.
        if (stokno != 0) {
            where += QStringLiteral(" AND l.stokno = ?");
            binds.emplace_back(stokno);
        }
        return one(lineTable(orderLines(where, binds, QStringLiteral("o.tarih DESC, l.sirano")), LineKind::Order));
    }

    std::vector<WireValue> SiparisAytintisiDip(const Args &a) {
        const int carino = a.i32(0), idno = a.i32(1);
        TSiparisDipAyrinti d;
        Sql q(db_, QStringLiteral("SELECT o.aciklama, o.durum, o.veren, f.adi, o.bizimmesaj, d.adi, k.adi, o.saticinotu, "
                                  "o.carino FROM orders o LEFT JOIN shipping_firms f ON f.sirano = o.kargofirma "
                                  "LEFT JOIN delivery_types d ON d.id = o.teslimid "
                                  "LEFT JOIN cargo_types k ON k.id = o.kargoid WHERE o.idno = ?"));
        q.bind(idno).exec();
        // An order that is not found, or that belongs to another customer when carino is not 0,
        // yields the empty detail object instead of an error.
        if (q.next() && (carino == 0 || q.toInt(8) == carino)) {
            d.SetSizinMesaj(q.toText(0));
            d.SetDurumu(stateName(q.toInt(1)));
            d.SetVeren(q.toText(2));
            d.SetKargo(q.toText(3));
            d.SetBizimMesaj(q.toText(4));
            d.SetTeslimCinsi(q.toText(5));
            d.SetKargoCinsi(q.toText(6));
            d.SetSaticiNotu(q.toText(7));
        }
        return one(objectAnswer(d));
    }

    std::vector<WireValue> OncekiSiparisler(const Args &a) {
        const int carino = a.i32(0);
        // The sums are computed for all the customer's orders at once and matched to each header
        // by its idno.
        const auto totals = orderTotals(QStringLiteral("o.carino = ?"), {carino});
        TableBuilder t;
        // The columns must stay in the order and number that each row below fills: 18 in all.
        t.col("IDNO", K::Integer).col("CARINO", K::Integer).col("TARIH", K::DateTime).col("KUR", K::Text, 5);
        t.col("KURTL", K::Float).col("VERENIDNO", K::Integer).col("KARGO", K::Text, 50).col("TESLIM", K::Text, 50);
        t.col("VEREN", K::Text, 50).col("CARIKOD", K::Text, 25).col("CARIADI", K::Text, 100).col("VERGI", K::Float);
        t.col("NETTUTAR", K::Float).col("TUTAR", K::Float).col("DURUM", K::Text, 100).col("KARGOADI", K::Text, 50);
        t.col("VERENINNOTU", K::Text).col("ALANNOTU", K::Text);
        Sql q(db_, QStringLiteral("SELECT %1 %2 WHERE o.carino = ? ORDER BY o.tarih DESC, o.idno DESC").arg(headerColumns(), headerJoins()));
        q.bind(carino).exec();
        while (q.next()) {
            const auto it = totals.find(q.toInt(0));
            // An order without lines gets zeroed totals instead of being left out.
            const Totals tot = it == totals.end() ? Totals{} : it->second;
            t.i(q.toInt(0)).i(q.toInt(1)).d(q.toDouble(2)).s(q.toText(3)).r(q.toDouble(4)).i(q.toInt(5));
            t.s(q.toText(6)).s(q.toText(7)).s(q.toText(8)).s(q.toText(9)).s(q.toText(10));
            // TUTAR is the net plus tax rounded to two places, e.g. 100.00 net and 18.00 tax give
            // 118.00; query column 11 holds the status code shown by name.
            t.r(tot.vergi).r(tot.net).r(round2(tot.net + tot.vergi)).s(stateName(q.toInt(11))).s(q.toText(12));
            t.s(q.toText(13)).s(q.toText(14));
            t.endRow();
        }
        return one(t.take());
    }

    // Runs the prepared query itself and reads its first two columns as ID and ADI.
    static TableData idNameTable(Sql &q) {
        TableBuilder t;
        t.col("ID", K::Integer).col("ADI", K::Text);
        q.exec();
        while (q.next()) {
            t.i(q.toInt(0)).s(q.toText(1));
            t.endRow();
        }
        return t.take();
    }

    std::vector<WireValue> TeslimVer(const Args &) {
        Sql q(db_, QStringLiteral("SELECT id, adi FROM delivery_types ORDER BY id"));
        return one(idNameTable(q));
    }

    std::vector<WireValue> KargoVer(const Args &) {
        Sql q(db_, QStringLiteral("SELECT id, adi FROM cargo_types ORDER BY id"));
        return one(idNameTable(q));
    }

    std::vector<WireValue> KargolarVer(const Args &a) {
        TableBuilder t;
        t.col("SIRANO", K::Integer).col("ADI", K::Text).col("UYARI", K::Text);
        // Only the firms for the cargo type in argument 0, the same pairing SiparisKaydet checks.
        Sql q(db_, QStringLiteral("SELECT sirano, adi, uyari FROM shipping_firms WHERE kargotipi = ? ORDER BY sirano"));
        q.bind(a.i32(0)).exec();
        while (q.next()) {
            t.i(q.toInt(0)).s(q.toText(1)).s(q.toText(2));
            t.endRow();
        }
        return one(t.take());
    }
};

} // namespace

void registerOrderMethods(MethodTable &t) {
    // Each entry puts the method into the table that callMethod searches by name, so the name must
    // match its method description.
    B2B_METHOD(t, OrderMethods, SepetVer2);
    B2B_METHOD(t, OrderMethods, SepetEkle2);
    B2B_METHOD(t, OrderMethods, SepetGuncelle2);
    B2B_METHOD(t, OrderMethods, SepetSatirSil);
    B2B_METHOD(t, OrderMethods, SepetHepsiniSil);
    B2B_METHOD(t, OrderMethods, SepetSecimGuncelle);
    B2B_METHOD(t, OrderMethods, SepetSayisi);
    B2B_METHOD(t, OrderMethods, CariVadeGunGecmismiBul);
    B2B_METHOD(t, OrderMethods, SiparisKaydet);
    B2B_METHOD(t, OrderMethods, SiparisAyrintisi2);
    B2B_METHOD(t, OrderMethods, TumSiparislerVer);
    B2B_METHOD(t, OrderMethods, SiparisAytintisiDip);
    B2B_METHOD(t, OrderMethods, OncekiSiparisler);
    B2B_METHOD(t, OrderMethods, TeslimVer);
    B2B_METHOD(t, OrderMethods, KargoVer);
    B2B_METHOD(t, OrderMethods, KargolarVer);
}

} // namespace b2b::server::impl
