// Open order balances and their changes; the account statement, invoices, collections and virtual POS receipts.

#include "methodbase.h"
#include "media.h"

namespace b2b::server::impl {

namespace {

// Each method reads its positional arguments from Args and answers through one(...) or
// streamAnswer; the three methods that change a line open a Transaction and commit it only as
// their last step, after the log entry.
class AccountMethods : public MethodBase {
public:
    using MethodBase::MethodBase;

    // Lists the open lines (kalan > 0) of the customer number given as argument 0, oldest order
    // first and by line number within an order.
    std::vector<WireValue> BakiyelerVer2(const Args &a) {
        return one(lineTable(orderLines(QStringLiteral("o.carino = ? AND l.kalan > 0"), {a.i32(0)},
                                        QStringLiteral("o.tarih, l.sirano")),
                             LineKind::Balance));
    }

    // Balance changes. The line is found by its number (sepetsirano) within the caller's customer;
    // a non-zero siparissirano must match the line's movement number.
    struct OpenLine {
        // found stays false both when no line matches and when the movement number check fails;
        // callers then answer 0.
        bool found = false;
        int sirano = 0, idno = 0, stokno = 0;
        double miktar = 0, teslimedilen = 0, kalan = 0, fiyat = 0;
    };

    OpenLine openLine(const TSonucBilgisi &b, int sepetsirano, int siparissirano) {
        OpenLine l;
        Sql q(db_, QStringLiteral("SELECT l.sirano, l.idno, l.miktar, l.teslimedilen, l.kalan, l.birimfiyat, l.stokhar_no, "
                                  "l.stokno "
                                  "FROM order_lines l JOIN orders o ON o.idno = l.idno WHERE l.sirano = ? AND o.carino = ?"));
        q.bind(sepetsirano).bind(b.CARINO()).exec();
        if (q.next() && (siparissirano == 0 || q.toInt(6) == siparissirano)) {
            l.found = true;
            l.sirano = q.toInt(0);
            l.idno = q.toInt(1);
            l.miktar = q.toDouble(2);
            l.teslimedilen = q.toDouble(3);
            l.kalan = q.toDouble(4);
            l.fiyat = q.toDouble(5);
            l.stokno = q.toInt(7);
        }
        return l;
    }

    // The item's received-order quantity follows the open balances: an order raises it, closing or
    // changing a balance moves it by the change of the open quantity (never below zero).
    void adjustReceived(int stokno, double delta) {
        // delta is bound twice because it fills two placeholders. E.g. alinansiparis 5: delta +3
        // gives 8, delta −8 gives 0 rather than −3.
        Sql q(db_, QStringLiteral("UPDATE items SET alinansiparis = CASE WHEN alinansiparis + ? > 0 "
                                  "THEN alinansiparis + ? ELSE 0 END WHERE stokno = ?"));
        q.bind(delta).bind(delta).bind(stokno).exec();
    }

    std::vector<WireValue> BakiyeDuzenle(const Args &a) {
        const TSonucBilgisi b = a.login(0);
        Transaction tx(db_);
        const OpenLine l = openLine(b, a.i32(2), a.i32(3));
        // A missing line or one already closed answers 0 and changes nothing, so closing the same
        // line twice changes it only once.
        if (!l.found || l.kalan <= 0) return one(int32_t(0));
        // Closing the balance: nothing more will be delivered, the ordered quantity shrinks to what was.
        Sql q(db_, QStringLiteral("UPDATE order_lines SET kalan = 0, miktar = teslimedilen WHERE sirano = ?"));
        // E.g. miktar 10, teslimedilen 4, kalan 6 become miktar 4, kalan 0, and the item's
        // received orders drop by 6.
        q.bind(l.sirano).exec();
        adjustReceived(l.stokno, -l.kalan);
        // Arguments 4 and 5 are the figures the client saw; they are only written to the log,
        // never compared with the line.
        log(b.Sirano(), b.CARINO(), "balance-removed",
            QStringLiteral("line %1 %2: quantity %3, balance %4 (seen as %5/%6)")
                .arg(l.sirano).arg(a.text(6)).arg(l.miktar).arg(l.kalan).arg(a.dbl(4)).arg(a.dbl(5)));
        tx.commit();
        return one(int32_t(1));
    }

    std::vector<WireValue> BakiyeDegistir(const Args &a) {
        const TSonucBilgisi b = a.login(0);
        const double bakiye = a.dbl(5);
        // Only whole numbers from 1 to 100000 pass, e.g. 0, 2.5 or 100001 are refused before the
        // transaction; the negated form also refuses NaN.
        if (!(bakiye >= 1 && bakiye <= 100000) || std::floor(bakiye) != bakiye)
            refuse(QStringLiteral("Geçersiz bakiye: %1 (1 ile 100000 arasında tam sayı olmalı)").arg(bakiye));
        Transaction tx(db_);
        const OpenLine l = openLine(b, a.i32(2), a.i32(3));
        // Unlike BakiyeDuzenle, a found line with kalan 0 is not rejected, so a closed balance can
        // be set again.
        if (!l.found) return one(int32_t(0));
        // The new open balance; the ordered quantity follows so that delivered + open = ordered.
        Sql q(db_, QStringLiteral("UPDATE order_lines SET kalan = ?, miktar = teslimedilen + ? WHERE sirano = ?"));
        q.bind(bakiye).bind(bakiye).bind(l.sirano).exec();
        // E.g. teslimedilen 4 and kalan 6 changed to 10: miktar becomes 14 and received orders
        // rise by 4.
        adjustReceived(l.stokno, bakiye - l.kalan);
        log(b.Sirano(), b.CARINO(), "balance-changed",
            QStringLiteral("line %1 %2: balance %3 -> %4").arg(l.sirano).arg(a.text(6)).arg(l.kalan).arg(bakiye));
        tx.commit();
        return one(int32_t(1));
    }

    std::vector<WireValue> BakiyeFiyatDegistir(const Args &a) {
        const TSonucBilgisi b = a.login(0);
        // Both figures are checked before the transaction opens and the line is looked up.
        const double fiyat = checkedPrice(a.dbl(7));
        const double ind = checkedRate(a.dbl(8), "indirim oranı");
        Transaction tx(db_);
        const OpenLine l = openLine(b, a.i32(2), a.i32(3));
        if (!l.found) return one(int32_t(0));
        // One discount rate replaces the four, as the price dialog computes the net price from it.
        Sql q(db_, QStringLiteral("UPDATE order_lines SET birimfiyat = ?, ind1 = ?, ind2 = 0, ind3 = 0, ind4 = 0 "
                                  "WHERE sirano = ?"));
        // ind2 to ind4 are zeroed so that the stored rates hold only the new one.
        q.bind(fiyat).bind(ind).bind(l.sirano).exec();
        log(b.Sirano(), b.CARINO(), "price-changed",
            QStringLiteral("line %1 %2: price %3 -> %4, discount %5").arg(l.sirano).arg(a.text(6)).arg(l.fiyat).arg(fiyat).arg(ind));
        tx.commit();
        return one(int32_t(1));
    }

    // Builds the statement of customer argument 0 with a running balance carried row by row in
    // date order, then by id for rows of the same date.
    std::vector<WireValue> CariEkstreVer(const Args &a) {
        const int carino = a.i32(0);
        TableBuilder t;
        t.col("CARINO", K::Integer).col("TARIH", K::Date).col("TURADI", K::Text).col("EVRAK", K::Text);
        t.col("BORC", K::Float).col("ALACAK", K::Float).col("KUR", K::Text).col("BAKIYE", K::Float);
        t.col("D", K::Text).col("IDNO", K::Integer).col("ACIKLAMA", K::Text);
        Sql q(db_, QStringLiteral("SELECT carino, tarih, turadi, evrak, borc, alacak, kur, idno, aciklama FROM statement "
                                  "WHERE carino = ? ORDER BY tarih, id"));
        q.bind(carino).exec();
        double running = 0;
        while (q.next()) {
            const double borc = q.toDouble(4), alacak = q.toDouble(5);
            // Rounding at each step keeps floating-point residue out of the balance, which would
            // otherwise turn a zero balance into a tiny positive or negative one and change the D
            // column.
            running = round2(running + borc - alacak);
            t.i(q.toInt(0)).d(dayStart(q.toDouble(1))).s(q.toText(2)).s(q.toText(3)).r(borc).r(alacak).s(q.toText(6));
            // D is "B" while the balance is above zero, "A" below it and a space at zero; e.g.
            // borc 100 gives 100 "B", then alacak 150 gives −50 "A".
            t.r(running).s(running > 0 ? QStringLiteral("B") : running < 0 ? QStringLiteral("A") : QStringLiteral(" "));
            t.i(q.toInt(7)).s(q.toText(8));
            t.endRow();
        }
        return one(t.take());
    }

    struct InvoiceLine {
        int stokno = 0;
        double miktar = 0, fiyat = 0, kdv = 0;
        Rates rates{};
        QString aciklama;
        LineAmounts amounts;
    };

    // Amounts are worked out once per line by lineAmounts, so FaturaGetir's rows and
    // FaturaAltGetir's totals come from the same figures.
    std::vector<InvoiceLine> invoiceLines(int idno) {
        std::vector<InvoiceLine> v;
        Sql q(db_, QStringLiteral("SELECT stokno, miktar, birimfiyat, ind1, ind2, ind3, ind4, kdv, aciklama FROM invoice_lines "
                                  "WHERE idno = ? ORDER BY sira"));
        q.bind(idno).exec();
        while (q.next()) {
            InvoiceLine l;
            l.stokno = q.toInt(0);
            l.miktar = q.toDouble(1);
            l.fiyat = q.toDouble(2);
            l.rates = {q.toDouble(3), q.toDouble(4), q.toDouble(5), q.toDouble(6)};
            l.kdv = q.toDouble(7);
            l.aciklama = q.toText(8);
            l.amounts = lineAmounts(l.miktar, l.fiyat, l.rates, l.kdv);
            v.push_back(std::move(l));
        }
        return v;
    }

    // Columns are declared before the invoice is looked up, so an unknown invoice, or one of
    // another customer, answers an empty table with the full column set; carino 0 skips the
    // customer check.
    std::vector<WireValue> FaturaGetir(const Args &a) {
        const int carino = a.i32(0), idno = a.i32(1);
        TableBuilder t;
        const auto txt = [&](std::initializer_list<const char *> names) {
            for (const char *n : names) t.col(n, K::Text);
        };
        txt({"OEMNO", "STOKADI", "FINISHKOD", "MARKA", "MODEL", "ANAGRUP", "OZELKOD", "BIRIM", "BARKOD",
             "STOKHAR_HAREKETTARIHI", "STOKHAR_HAREKETTIPI2", "EVRAKNO"});
        for (const char *n : {"STOKHAR_MIKTAR", "STOKHAR_TLBIRIMFIYATI", "STOKHAR_TLVERGI", "STOKHAR_TLTUTAR",
                              "STOKHAR_INDIRIM1", "STOKHAR_INDIRIM2", "STOKHAR_INDIRIM3", "STOKHAR_INDIRIM4",
                              "STOKHAR_INDIRIM5", "STOKHAR_INDIRIM6", "STOKHAR_INDIRIM7", "STOKHAR_INDIRIM8",
                              "STOKHAR_DOVIZBIRIMFIYATI", "STOKHAR_DOVIZVERGI", "STOKHAR_DOVIZTUTAR"})
            t.col(n, K::Float);
        t.col("IRSALIYEEVRAKNO", K::Text).col("STOKHAR_IRSTARIHI", K::Date).col("KDV", K::Integer);
        txt({"STOKHAR_PARTI", "STOKHAR_BEDEN", "STOKHAR_RENK", "SATIRACIKLMASI"});
        for (const char *n : {"STOKHAR_TOPLAMINDIRIM", "STOKHAR_MASRAF1", "STOKHAR_MASRAF2", "STOKHAR_TOPLAMMASRAF",
                              "STOKHAR_DOVIZTOPLAMINDIRIM", "STOKHAR_DOVIZTOPLAMMASRAF"})
            t.col(n, K::Float);
        t.col("STOKHAR_SAAT", K::Text);
        for (const char *n : {"STOKHAR_NETTLBIRIMFIYATI", "STOKHAR_NETDOVIZBIRIMFIYATI", "STOKHAR_NETTLTUTAR",
                              "STOKHAR_NETDOVIZTUTAR", "STOKHAR_KURTL"})
            t.col(n, K::Float);
        txt({"STOKHAR_VADE", "SIPARISTIPI", "SIPARISEVRAKNO"});
        t.col("SIPARISTARIHI", K::Date).col("IRSALIYETIPINO", K::Integer).col("IRSALIYETIP2", K::Text);
        t.col("STOKCARIKOD", K::Text).col("SUBE_NO", K::Integer).col("STOKHAR_CARINO", K::Integer);
        txt({"KUR_KURSIMGE", "SATICIADI", "URETICIKODU", "DPKOD", "ENADI", "PKOD", "BELGENO"});
        t.col("IDNO", K::Integer);

        Sql h(db_, QStringLiteral("SELECT v.carino, v.tarih, v.tip, v.evrakno, v.vade, v.saticiadi, v.irsaliyeno, "
                                  "v.siparisno, v.siparistarihi, c.carikod FROM invoices v "
                                  "JOIN customers c ON c.carino = v.carino WHERE v.idno = ?"));
        h.bind(idno).exec();
        if (!h.next() || (carino != 0 && h.toInt(0) != carino)) return one(t.take());
        const int invCari = h.toInt(0);
        const double tarih = h.toDouble(1);
        const QString tip = h.toText(2), evrak = h.toText(3), vade = QString::number(h.toInt(4)), satici = h.toText(5);
        const QString irs = h.toText(6), sip = h.toText(7), carikod = h.toText(9);
        const double sipTarih = h.toDouble(8);
        // Any type text containing "İade" marks a return and switches SIPARISTIPI, IRSALIYETIPINO
        // (2 instead of 1) and IRSALIYETIP2.
        const bool iade = tip.contains(QStringLiteral("İade"));
        // Each row's values are appended in column order with nothing matching them by name, so a
        // column added above needs its value at the same position here.
        for (const InvoiceLine &l : invoiceLines(idno)) {
            Sql it(db_, QStringLiteral("SELECT oemno, adi, finishkod, marka, model, anagrup, ozelkod, birim, barkod, "
                                       "ureticikodu, dpkod, digeradi, pkod FROM items WHERE stokno = ?"));
            it.bind(l.stokno).exec();
            QString item[13];
            // A missing item row leaves all thirteen texts empty rather than failing the invoice.
            if (it.next())
                for (int i = 0; i < 13; ++i) item[i] = it.toText(i);
            // The first nine texts fill OEMNO through BARKOD; texts 9 to 12 go to URETICIKODU,
            // DPKOD, ENADI and PKOD near the end of the row.
            for (int i = 0; i < 9; ++i) t.s(item[i]);
            t.s(dateText(tarih)).s(tip).s(evrak);
            const LineAmounts &am = l.amounts;
            t.r(l.miktar).r(l.fiyat).r(am.vergiTutari).r(am.tutar);
            // The four rates fill INDIRIM1 to INDIRIM4; four zeros fill INDIRIM5 to INDIRIM8 and
            // three more the DOVIZ unit price, tax and amount.
            for (double r : l.rates) t.r(r);
            for (int i = 0; i < 4; ++i) t.r(0);
            t.r(0).r(0).r(0);
            // STOKHAR_IRSTARIHI is the invoice date's day start; KDV is rounded to a whole number,
            // e.g. 19.6 gives 20.
            t.s(irs).d(dayStart(tarih)).i(int64_t(std::llround(l.kdv)));
            t.s(QString()).s(QString()).s(QString()).s(l.aciklama);
            // Total discount, then zeros for the two costs, their total and the foreign-currency
            // discount and cost.
            t.r(am.indirimTutar).r(0).r(0).r(0).r(0).r(0);
            t.s(timeText(tarih));
            // Net TL unit price and amount, zeros for their foreign-currency twins, and 1 for
            // KURTL.
            t.r(am.netBirimFiyat).r(0).r(am.netTutar).r(0).r(1);
            t.s(vade).s(iade ? QStringLiteral("İade") : QStringLiteral("Alınan Sipariş")).s(sip);
            t.d(dayStart(sipTarih)).i(iade ? 2 : 1).s(iade ? QStringLiteral("İade İrsaliyesi") : QStringLiteral("Satış İrsaliyesi"));
            // STOKCARIKOD, a SUBE_NO of 1 and the invoice's own customer number.
            t.s(carikod).i(1).i(invCari);
            t.s(QStringLiteral("TL")).s(satici).s(item[9]).s(item[10]).s(item[11]).s(item[12]).s(evrak);
            t.i(idno);
            t.endRow();
        }
        return one(t.take());
    }

    // Totals of invoice argument 0, with no customer check; an unknown invoice gives the columns
    // and no row. Each sum is rounded as it grows: lines with netTutar 100.10 and 50.05 and tax
    // 20.02 and 10.01 give MATRAH 150.15, KDVTUTAR 30.03 and KDVDAHIL 180.18.
    std::vector<WireValue> FaturaAltGetir(const Args &a) {
        const int idno = a.i32(0);
        TableBuilder t;
        for (const char *n : {"TOPLAM", "TOPLAMINDIRIM", "MATRAH", "KDVTUTAR", "KDVDAHIL"}) t.col(n, K::Float);
        Sql h(db_, QStringLiteral("SELECT COUNT(*) FROM invoices WHERE idno = ?"));
        h.bind(idno);
        if (h.scalar(0).toInt() == 0) return one(t.take());
        double toplam = 0, indirim = 0, matrah = 0, kdv = 0;
        for (const InvoiceLine &l : invoiceLines(idno)) {
            toplam = round2(toplam + l.amounts.tutar);
            indirim = round2(indirim + l.amounts.indirimTutar);
            matrah = round2(matrah + l.amounts.netTutar);
            kdv = round2(kdv + l.amounts.vergiTutari);
        }
        t.r(toplam).r(indirim).r(matrah).r(kdv).r(round2(matrah + kdv));
        t.endRow();
        return one(t.take());
    }

    // Items of collection argument 0 in entry order; an item without its own note shows the
    // collection's note.
    std::vector<WireValue> Tahsilat(const Args &a) {
        const int idno = a.i32(0);
        TableBuilder t;
        t.col(QStringLiteral("Tarih"), K::Date).col(QStringLiteral("Türü"), K::Text).col(QStringLiteral("Cins"), K::Text);
        t.col(QStringLiteral("EvrakNo"), K::Text).col(QStringLiteral("Vade"), K::Date).col(QStringLiteral("Tutar"), K::Float);
        t.col(QStringLiteral("Kur"), K::Text).col(QStringLiteral("KurTL"), K::Float).col(QStringLiteral("Açıklama"), K::Text);
        t.col(QStringLiteral("Döviz Tutar"), K::Float).col(QStringLiteral("Ref"), K::Text).col(QStringLiteral("Saat"), K::Text);
        Sql q(db_, QStringLiteral("SELECT c.tarih, c.tur, i.cins, i.evrakno, i.vade, i.tutar, i.kur, i.kurtl, i.aciklama, "
                                  "c.aciklama, i.doviztutar, i.ref, i.saat FROM collection_items i "
                                  "JOIN collections c ON c.idno = i.idno WHERE i.idno = ? ORDER BY i.id"));
        q.bind(idno).exec();
        while (q.next()) {
            const QString note = q.toText(8).isEmpty() ? q.toText(9) : q.toText(8);
            t.d(dayStart(q.toDouble(0))).s(q.toText(1)).s(q.toText(2)).s(q.toText(3)).d(dayStart(q.toDouble(4)));
            t.r(q.toDouble(5)).s(q.toText(6)).r(q.toDouble(7)).s(note).r(q.toDouble(10)).s(q.toText(11)).s(q.toText(12));
            t.endRow();
        }
        return one(t.take());
    }

    // Answers the sanalpos value of collection argument 0 as a 32-bit integer.
    std::vector<WireValue> SanalposSiranoVer(const Args &a) {
        Sql q(db_, QStringLiteral("SELECT sanalpos FROM collections WHERE idno = ?"));
        q.bind(a.i32(0));
        return one(int32_t(q.scalar(0).toInt()));
    }

    // Both joins are inner, so a POS record whose customer or collection row is gone is refused
    // like a missing one.
    std::vector<WireValue> SAnalPosPdfVer(const Args &a) {
        const int sirano = a.i32(0);
        Sql q(db_, QStringLiteral("SELECT p.tarih, p.kart, p.kartsahibi, p.banka, p.taksit, p.tutar, p.onaykodu, p.referans, "
                                  "c.carikod, c.cariadi, t.evrakno FROM virtual_pos p "
                                  "JOIN customers c ON c.carino = p.carino JOIN collections t ON t.idno = p.idno "
                                  "WHERE p.sirano = ?"));
        q.bind(sirano).exec();
        if (!q.next()) refuse(QStringLiteral("Sanal POS kaydı bulunamadı: %1").arg(sirano));
        PdfDocument d;
        d.title = QStringLiteral("Sanal POS Tahsilat Makbuzu");
        d.heading << QStringLiteral("Makbuz No: %1").arg(sirano)
                  << QStringLiteral("Tarih: %1 %2").arg(dateText(q.toDouble(0)), timeText(q.toDouble(0)))
                  << QStringLiteral("Cari: %1 - %2").arg(q.toText(8), q.toText(9))
                  << QStringLiteral("Tahsilat evrak no: %1").arg(q.toText(10));
        d.table.headers << QStringLiteral("Bilgi") << QStringLiteral("Değer");
        d.table.widths = {1, 2};
        d.table.rightAligned = {false, false};
        d.table.rows.push_back({QStringLiteral("Kart"), q.toText(1)});
        d.table.rows.push_back({QStringLiteral("Kart sahibi"), q.toText(2)});
        d.table.rows.push_back({QStringLiteral("Banka"), q.toText(3)});
        // Taksit 0 or 1 reads "Tek çekim"; any higher count is shown as the number, e.g. 3.
        d.table.rows.push_back({QStringLiteral("Taksit"), q.toInt(4) <= 1 ? QStringLiteral("Tek çekim") : QString::number(q.toInt(4))});
        d.table.rows.push_back({QStringLiteral("Onay kodu"), q.toText(6)});
        d.table.rows.push_back({QStringLiteral("Referans"), q.toText(7)});
        // The amount goes in the totals line, formatted by money with " TL" appended.
        d.table.totals << QStringLiteral("Tutar") << money(q.toDouble(5)) + QStringLiteral(" TL");
        d.closing << QStringLiteral("Bu belge sanal POS işleminin bilgi amaçlı dökümüdür.");
        return streamAnswer(renderPdf(d));
    }
};

} // namespace

// Only the methods listed here are put into the table.
void registerAccountMethods(MethodTable &t) {
    B2B_METHOD(t, AccountMethods, BakiyelerVer2);
    B2B_METHOD(t, AccountMethods, BakiyeDuzenle);
    B2B_METHOD(t, AccountMethods, BakiyeDegistir);
    B2B_METHOD(t, AccountMethods, BakiyeFiyatDegistir);
    B2B_METHOD(t, AccountMethods, CariEkstreVer);
    B2B_METHOD(t, AccountMethods, FaturaGetir);
    B2B_METHOD(t, AccountMethods, FaturaAltGetir);
    B2B_METHOD(t, AccountMethods, Tahsilat);
    B2B_METHOD(t, AccountMethods, SanalposSiranoVer);
    B2B_METHOD(t, AccountMethods, SAnalPosPdfVer);
}

} // namespace b2b::server::impl
