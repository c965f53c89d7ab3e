// Customer lists and counts for representatives; reports as tables and as PDF documents.

#include "methodbase.h"
#include "media.h"
#include "textnorm.h"

#include <map>

namespace b2b::server::impl {

namespace {

// Remote methods for representative customer lists, order-state counts and reports. Each public
// method reads its positional arguments from Args, narrows rows with the caller's Scope through
// scopeCondition, and returns one table, object or PDF stream.
class ReportMethods : public MethodBase {
public:
    using MethodBase::MethodBase;

    // Per-customer figures joined into customer rows. states is indexed directly by order durum 1
    // to 6, so slot 0 stays zero.
    struct CustomerFigures {
        double balance = 0;
        int basket = 0;
        int states[7] = {0, 0, 0, 0, 0, 0, 0};
    };

    // Scans the statement, basket and orders tables in full, without any scope, and keys the
    // results by carino. A customer with no rows in any of them is absent from the map, and
    // callers then use a default CustomerFigures of zeros.
    std::unordered_map<int, CustomerFigures> customerFigures() {
        std::unordered_map<int, CustomerFigures> f;
        {
            // balance is the debit sum minus the credit sum. For example, borc 300 and alacak 120
            // give 180, which customerTable later marks with B.
            Sql q(db_, QStringLiteral("SELECT carino, SUM(borc), SUM(alacak) FROM statement GROUP BY carino"));
            q.exec();
            while (q.next()) f[q.toInt(0)].balance = round2(q.toDouble(1) - q.toDouble(2));
        }
        {
            Sql q(db_, QStringLiteral("SELECT carino, COUNT(*) FROM basket GROUP BY carino"));
            q.exec();
            while (q.next()) f[q.toInt(0)].basket = q.toInt(1);
        }
        {
            Sql q(db_, QStringLiteral("SELECT carino, durum, COUNT(*) FROM orders GROUP BY carino, durum"));
            q.exec();
            while (q.next()) {
                const int st = q.toInt(1);
                // Any durum outside 1 to 6 is dropped, which keeps the index inside the states
                // array.
                if (st >= 1 && st <= 6) f[q.toInt(0)].states[st] = q.toInt(2);
            }
        }
        return f;
    }

    // where is a raw SQL fragment written against aliases c and r and spliced into the query.
    // binds fill its ? placeholders in order. Rows come back sorted by customer name.
    TableData customerTable(const QString &where, const std::vector<QVariant> &binds) {
        const auto figures = customerFigures();
        TableBuilder t;
        // Columns are declared in wire order, and the loop below must append values in exactly
        // this order. It has 37 columns in all.
        for (const char *n : {"CARINO"}) t.col(n, K::Integer);
        for (const char *n : {"CARIKOD", "CARIADI", "SATICISI"}) t.col(n, K::Text);
        t.col("TLBAKIYE", K::Float);
        for (const char *n : {"DURUM", "OZELKOD", "KOD1", "KOD2", "KOD3", "KOD4", "KOD5", "TEL1", "TEL2", "ILCE", "IL", "GSM"})
            t.col(n, K::Text);
        t.col("SEPET", K::Integer);
        for (const char *n : {"YETKILI", "INDIRIM", "VADE"}) t.col(n, K::Text);
        t.col("VADEKONTROLGUN", K::Integer).col("VADEKONTROLAY", K::Integer);
        for (const char *n : {"VERGIDAIRESI", "VERGINO", "ADRES1", "ADRES2", "ANAGRUP", "ALTGRUP", "FAX1", "FAX2", "EMAIL"})
            t.col(n, K::Text);
        for (const char *n : {"ALINDI", "ONAYLANDI", "GORULDU", "HAZIRLANDI", "PARCALIHAZIRLANDI"}) t.col(n, K::Integer);
        // Result indices are 0 carino to 3 the representative name, 4 to 14 ozelkod to gsm, 15
        // yetkili, 16 and 17 the two discounts, 18 vade, 19 and 20 the vade checks, and 21 to 29
        // vergidairesi to email. The LEFT JOIN keeps customers whose saticino has no rep row.
        Sql q(db_, QStringLiteral("SELECT c.carino, c.carikod, c.cariadi, r.adi, c.ozelkod, c.kod1, c.kod2, c.kod3, c.kod4, "
                                  "c.kod5, c.tel1, c.tel2, c.ilce, c.il, c.gsm, c.yetkili, c.iskonto1, c.iskonto2, c.vade, "
                                  "c.vadekontrolgun, c.vadekontrolay, c.vergidairesi, c.vergino, c.adres1, c.adres2, "
                                  "c.anagrup, c.altgrup, c.fax1, c.fax2, c.email FROM customers c "
                                  "LEFT JOIN reps r ON r.saticino = c.saticino WHERE %1 ORDER BY c.cariadi").arg(where));
        for (const QVariant &b : binds) q.bind(b);
        q.exec();
        while (q.next()) {
            const auto it = figures.find(q.toInt(0));
            const CustomerFigures f = it == figures.end() ? CustomerFigures{} : it->second;
            t.i(q.toInt(0)).s(q.toText(1)).s(q.toText(2)).s(q.toText(3)).r(f.balance);
            // The DURUM column gets B for a debit balance above 0.004, A for a credit balance
            // below -0.004, and empty otherwise. The tolerance treats residues such as 0.003 as a
            // zero balance.
            t.s(f.balance > 0.004 ? QStringLiteral("B") : f.balance < -0.004 ? QStringLiteral("A") : QString());
            // Indices 4 to 14 fill the eleven text columns from OZELKOD to GSM, which follow
            // DURUM.
            for (int i = 4; i <= 14; ++i) t.s(q.toText(i));
            // INDIRIM is built from the two stored discount rates, with the two remaining rate
            // slots set to zero.
            t.i(f.basket).s(q.toText(15)).s(ratesText({q.toDouble(16), q.toDouble(17), 0, 0})).s(q.toText(18));
            t.i(q.toInt(19)).i(q.toInt(20));
            for (int i = 21; i <= 29; ++i) t.s(q.toText(i));
            // The column order ALINDI, ONAYLANDI, GORULDU, HAZIRLANDI, PARCALIHAZIRLANDI maps to
            // states 1, 2, 3, 5 and 4. State 6 has no column.
            t.i(f.states[1]).i(f.states[2]).i(f.states[3]).i(f.states[5]).i(f.states[4]);
            t.endRow();
        }
        return t.take();
    }

    // Customer search within the caller's scope. Only the first eight normalised words are used,
    // and each must occur somewhere in c.arama. When the text yields no words, only the scope
    // condition filters.
    std::vector<WireValue> CariAra(const Args &a) {
        const Scope s = scope(a.login(0));
        std::vector<QVariant> binds;
        QString where = scopeCondition(s, binds);
        const QStringList words = normaliseWords(a.text(1));
        for (const QString &w : words.mid(0, 8)) {
            where += QStringLiteral(" AND c.arama LIKE ?");
            // Each word is wrapped in % on both sides, so it matches as a substring at any
            // position.
            binds.emplace_back(QStringLiteral("%") + w + QStringLiteral("%"));
        }
        return one(customerTable(where, binds));
    }

    // State number n selects customers. n = 1 picks those with basket rows. n = 2 to 7 picks those
    // with an order in durum n - 1; for example, n = 3 looks for durum 2.
    std::vector<WireValue> CariSepetVer(const Args &a) {
        const Scope s = scope(a.login(0));
        const int n = a.i32(1);
        // Numbers outside 1 to 7 are refused before any query runs.
        if (n < 1 || n > 7) refuse(QStringLiteral("Geçersiz durum numarası: %1 (1 ile 7 arasında olmalı)").arg(n));
        std::vector<QVariant> binds;
        QString where = scopeCondition(s, binds);
        if (n == 1) where += QStringLiteral(" AND c.carino IN (SELECT carino FROM basket)");
        else {
            where += QStringLiteral(" AND c.carino IN (SELECT carino FROM orders WHERE durum = ?)");
            binds.emplace_back(n - 1);
        }
        return one(customerTable(where, binds));
    }

    std::vector<WireValue> TusSonuclariVer(const Args &a) {
        const Scope s = scope(a.login(0));
        std::vector<QVariant> binds;
        const QString cond = scopeCondition(s, binds);
        // customers is joined in because scopeCondition is written against alias c. The count is
        // therefore limited to orders of customers the caller may see.
        Sql q(db_, QStringLiteral("SELECT o.durum, COUNT(*) FROM orders o JOIN customers c ON c.carino = o.carino "
                                  "WHERE %1 GROUP BY o.durum").arg(cond));
        for (const QVariant &b : binds) q.bind(b);
        q.exec();
        TTusSonuclari t;
        while (q.next()) {
            const int n = q.toInt(1);
            // Each durum value 1 to 6 goes to its own setter. A state with no orders leaves its
            // setter uncalled, and any other durum is ignored.
            switch (q.toInt(0)) {
            case 1: t.SetAlindi(n); break;
            case 2: t.SetOnaylandi(n); break;
            case 3: t.SetGoruldu(n); break;
            case 4: t.SetParcaliHazirlandi(n); break;
            case 5: t.SetHazirlandi(n); break;
            case 6: t.SetSevkEdildi(n); break;
            default: break;
            }
        }
        return one(objectAnswer(t));
    }

    std::vector<WireValue> RaporAlinanSiparisler(const Args &a) {
        const Scope s = scope(a.login(0));
        // Dates are counted in days, so the end bound dayStart(to) + 1 makes the last day
        // inclusive. A single day D gives the range [D, D+1).
        const double from = dayStart(a.dbl(1)), to = dayStart(a.dbl(2)) + 1;
        std::vector<QVariant> binds;
        const QString where = scopeCondition(s, binds) + QStringLiteral(" AND o.tarih >= ? AND o.tarih < ?");
        binds.emplace_back(from);
        binds.emplace_back(to);
        // Amounts are looked up by the order id in result column 0. An order with no entry falls
        // back to zero totals.
        const auto totals = orderTotals(where, binds);
        // Exactly the declared fields, kinds and text sizes of the report, in declared order.
        TableBuilder t;
        t.col("SATICIADI", K::Text, 50).col("IDNO", K::Float).col("CARINO", K::Integer).col("TARIH", K::Date);
        t.col("KUR", K::Text, 5).col("KURTL", K::Float).col("VERENIDNO", K::Integer).col("KARGO", K::Text, 50);
        t.col("TESLIM", K::Text, 50).col("VEREN", K::Text, 50).col("CARIKOD", K::Text, 25).col("CARIADI", K::Text, 100);
        t.col("DURUM", K::Text, 100).col("KARGOADI", K::Text, 50).col("VERGI", K::Float).col("NETTUTAR", K::Float);
        t.col("TUTAR", K::Float);
        // The header query's joins supply aliases o, c and r, which scopeCondition and the ORDER
        // BY rely on.
        Sql q(db_, QStringLiteral("SELECT %1 %2 WHERE %3 ORDER BY r.adi, o.tarih, o.idno").arg(headerColumns(), headerJoins(), where));
        for (const QVariant &b : binds) q.bind(b);
        q.exec();
        while (q.next()) {
            const auto it = totals.find(q.toInt(0));
            const Totals tot = it == totals.end() ? Totals{} : it->second;
            // SATICIADI comes from column 15 but is written first. IDNO is written as a float from
            // column 0, and TARIH is cut to the start of its day.
            t.s(q.toText(15)).r(q.toDouble(0)).i(q.toInt(1)).d(dayStart(q.toDouble(2))).s(q.toText(3)).r(q.toDouble(4));
            t.i(q.toInt(5)).s(q.toText(6)).s(q.toText(7)).s(q.toText(8)).s(q.toText(9)).s(q.toText(10));
            // DURUM is the state name of column 11. TUTAR is net plus tax, passed through round2.
            t.s(stateName(q.toInt(11))).s(q.toText(12)).r(tot.vergi).r(tot.net).r(round2(tot.net + tot.vergi));
            t.endRow();
        }
        return one(t.take());
    }

    std::vector<WireValue> RaporEnCokSatilanStoklar(const Args &a) {
        const Scope s = scope(a.login(0));
        // This uses the same inclusive day range as RaporAlinanSiparisler.
        const double from = dayStart(a.dbl(1)), to = dayStart(a.dbl(2)) + 1;
        std::vector<QVariant> binds;
        const QString where = scopeCondition(s, binds) + QStringLiteral(" AND o.tarih >= ? AND o.tarih < ?");
        binds.emplace_back(from);
        binds.emplace_back(to);
        struct Sold {
            QString barkod, kod, adi, departman;
            double miktar = 0, net = 0, vergi = 0;
        };
        std::map<int, Sold> sold;
        // The LEFT JOIN on items keeps lines whose stokno has no catalogue row. Their barcode and
        // name then come from the line itself, in columns 12 and 13.
        Sql q(db_, QStringLiteral("SELECT l.stokno, l.miktar, l.birimfiyat, l.ind1, l.ind2, l.ind3, l.ind4, l.kdv, "
                                  "i.barkod, i.ureticikodu, i.adi, i.anagrup, l.barkod, l.stokadi "
                                  "FROM order_lines l JOIN orders o ON o.idno = l.idno "
                                  "JOIN customers c ON c.carino = o.carino LEFT JOIN items i ON i.stokno = l.stokno "
                                  "WHERE %1").arg(where));
        for (const QVariant &b : binds) q.bind(b);
        q.exec();
        while (q.next()) {
            // Net and tax amounts are computed per line from quantity, unit price, the four
            // discount columns and kdv.
            const LineAmounts am = lineAmounts(q.toDouble(1), q.toDouble(2),
                                               {q.toDouble(3), q.toDouble(4), q.toDouble(5), q.toDouble(6)}, q.toDouble(7));
            Sold &x = sold[q.toInt(0)];
            // Descriptive fields are filled from the first line seen for a stock number. An empty
            // adi marks the entry as not yet filled, so a later line can still fill it.
            if (x.adi.isEmpty()) {
                x.barkod = q.isNull(8) ? q.toText(12) : q.toText(8);
                x.kod = q.toText(9);
                x.adi = q.isNull(10) ? q.toText(13) : q.toText(10);
                x.departman = q.toText(11);
            }
            // Quantity is summed as is, while net and tax pass through round2 at each step.
            x.miktar += q.toDouble(1);
            x.net = round2(x.net + am.netTutar);
            x.vergi = round2(x.vergi + am.vergiTutari);
        }
        std::vector<const Sold *> order;
        for (const auto &e : sold) order.push_back(&e.second);
        // Rows are sorted by quantity descending, then by net amount descending. The sort is
        // stable, so full ties keep ascending stokno order from the map.
        std::stable_sort(order.begin(), order.end(), [](const Sold *x, const Sold *y) {
            return x->miktar != y->miktar ? x->miktar > y->miktar : x->net > y->net;
        });
        // At most the top 1000 stock rows are returned.
        if (order.size() > 1000) order.resize(1000);
        TableBuilder t;
        t.col("BARKOD", K::Text, 50).col("KOD", K::Text, 50).col("ADI", K::Text, 100).col("DEPARTMAN", K::Text, 50);
        t.col("MIKTAR", K::Float).col("NETTUTAR", K::Float).col("TLVERGI", K::Float).col("TUTAR", K::Float);
        for (const Sold *x : order) {
            t.s(x->barkod).s(x->kod).s(x->adi).s(x->departman).r(x->miktar).r(x->net).r(x->vergi).r(round2(x->net + x->vergi));
            t.endRow();
        }
        return one(t.take());
    }

    std::vector<WireValue> RaporGetir(const Args &a) {
        // Argument 1 is not read. Argument 2 is the requesting user, 3 is an optional customer, 4
        // is a representative name, and 5 and 6 are the two dates.
        const int raporno = a.i32(0), idno = a.i32(2), carino = a.i32(3);
        const QString satici = a.text(4).trimmed();
        const double t1 = dayStart(a.dbl(5)), t2 = dayStart(a.dbl(6));
        // This check runs for every report number, including report 6, which uses only the first
        // date.
        if (t2 < t1) refuse(QStringLiteral("İkinci tarih birinciden önce olamaz"));
        // The report covers one customer, or every customer of the named representative ("." = all)
        // within what the requesting user (idno) may see.
        std::vector<QVariant> binds;
        QString where;
        if (carino > 0) {
            // With a customer number, the filter is only that customer's number.
            requireCustomer(carino);
            where = QStringLiteral("c.carino = ?");
            binds.emplace_back(carino);
        } else {
            // Without a customer, the Scope is built from the stored user's type, saticino and
            // carino. The report then shows what that user may see.
            const User u = user(idno);
            if (!u.found) refuse(QStringLiteral("Kullanıcı bulunamadı (Sirano %1)").arg(idno));
            Scope s;
            s.type = u.type;
            s.saticino = u.saticino;
            s.carino = u.carino;
            where = scopeCondition(s, binds);
            // An empty name or "." leaves the representative filter off.
            if (!satici.isEmpty() && satici != QStringLiteral(".")) {
                // The representative's full name, or the login name a representative sends for himself.
                where += QStringLiteral(" AND (r.adi = ? OR c.saticino IN (SELECT saticino FROM users "
                                        "WHERE adi = ? AND musteritipi IN (1, 2)))");
                // The same name is bound twice, once for the r.adi placeholder and once for the
                // users subquery.
                binds.emplace_back(satici);
                binds.emplace_back(satici);
            }
        }
        PdfDocument d;
        // Report 6 gives a single-customer summary when a customer is given, and otherwise a
        // receivables list as of the first date. Report 7 gives sales between the two dates. Any
        // other number is refused.
        if (raporno == 6 && carino > 0) d = customerSummary(carino, t1);
        else if (raporno == 6) d = receivablesReport(where, binds, t1, satici);
        else if (raporno == 7) d = salesTable(where, binds, t1, t2, satici);
        else refuse(QStringLiteral("Bilinmeyen rapor numarası: %1").arg(raporno));
        d.closing << QStringLiteral("Düzenleyen kullanıcı no: %1 · Oluşturma: %2")
                         .arg(idno)
                         .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")));
        // The PDF is rendered only after the closing line is added.
        return streamAnswer(renderPdf(d));
    }

    PdfDocument customerSummary(int carino, double asOf) {
        const Customer c = requireCustomer(carino);
        // asOf + 1 makes the as-of day itself count toward the overdue figures.
        const Overdue o = overdue(carino, asOf + 1);
        PdfDocument d;
        d.title = QStringLiteral("Cari Özeti");
        // The balance is shown unsigned with (B) when it is zero or more and (A) otherwise. Unlike
        // customerTable, this uses no tolerance.
        d.heading << QStringLiteral("Cari: %1 - %2").arg(c.carikod, c.cariadi)
                  << QStringLiteral("Temsilci: %1").arg(rep(c.saticino).adi)
                  << QStringLiteral("Tarih: %1 · Vade: %2 gün").arg(dateText(asOf)).arg(c.vade)
                  << QStringLiteral("Bakiye: %1 TL %2 · Vadesi geçen: %3 TL")
                         .arg(money(std::fabs(o.balance)), o.balance >= 0 ? QStringLiteral("(B)") : QStringLiteral("(A)"),
                              money(o.amount));
        d.table.headers << QStringLiteral("Tarih") << QStringLiteral("Tür") << QStringLiteral("Evrak No")
                        << QStringLiteral("Borç") << QStringLiteral("Alacak") << QStringLiteral("Bakiye");
        // Widths and alignment hold one entry per header, six each.
        d.table.widths = {1.2, 1.6, 1.2, 1.2, 1.2, 1.3};
        d.table.rightAligned = {false, false, false, true, true, true};
        Sql q(db_, QStringLiteral("SELECT tarih, turadi, evrak, borc, alacak FROM statement WHERE carino = ? AND tarih < ? "
                                  "ORDER BY tarih, id"));
        q.bind(carino).bind(asOf + 1).exec();
        double running = 0, borc = 0, alacak = 0;
        std::vector<QStringList> rows;
        while (q.next()) {
            // The running balance and the two sums cover every movement before asOf + 1, not only
            // the rows that are kept.
            running = round2(running + q.toDouble(3) - q.toDouble(4));
            borc = round2(borc + q.toDouble(3));
            alacak = round2(alacak + q.toDouble(4));
            rows.push_back({dateText(q.toDouble(0)), q.toText(1), q.toText(2), money(q.toDouble(3)), money(q.toDouble(4)),
                            money(running)});
        }
        // The last movements are what a summary needs.
        if (rows.size() > 40) rows.erase(rows.begin(), rows.end() - 40);
        // After trimming, only the last 40 movements remain, while the totals row still covers all
        // of them. With 50 movements, rows 11 to 50 are shown and the totals include all 50.
        d.table.rows = rows;
        d.table.totals << QStringLiteral("Toplam") << QString() << QString() << money(borc) << money(alacak) << money(running);
        // This counts the customer's orders whose durum is below 6.
        Sql open(db_, QStringLiteral("SELECT COUNT(*) FROM orders WHERE carino = ? AND durum < 6"));
        open.bind(carino);
        d.closing << QStringLiteral("Açık sipariş sayısı: %1").arg(open.scalar(0).toInt());
        return d;
    }

    // Lists every customer matched by where, with balance, overdue amount and three age buckets as
    // of asOf. The same five values are summed into a totals row.
    PdfDocument receivablesReport(const QString &where, const std::vector<QVariant> &binds, double asOf, const QString &satici) {
        PdfDocument d;
        d.title = QStringLiteral("Cari Toplu Alacak Vadeleri");
        d.landscape = true;
        d.heading << QStringLiteral("Tarih: %1").arg(dateText(asOf))
                  << QStringLiteral("Temsilci: %1").arg(satici.isEmpty() || satici == QStringLiteral(".") ? QStringLiteral("Tümü") : satici);
        d.table.headers << QStringLiteral("Cari Kod") << QStringLiteral("Cari Adı") << QStringLiteral("Temsilci")
                        << QStringLiteral("Bakiye") << QStringLiteral("Vadesi Geçen") << QStringLiteral("0-30 Gün")
                        << QStringLiteral("31-60 Gün") << QStringLiteral("60+ Gün");
        d.table.widths = {1.1, 3, 1.5, 1.2, 1.2, 1, 1, 1};
        d.table.rightAligned = {false, false, false, true, true, true, true, true};
        // where may reference r.adi and c.saticino from RaporGetir, so these aliases must stay as
        // they are.
        Sql q(db_, QStringLiteral("SELECT c.carino, c.carikod, c.cariadi, r.adi FROM customers c "
                                  "LEFT JOIN reps r ON r.saticino = c.saticino WHERE %1 ORDER BY c.cariadi").arg(where));
        for (const QVariant &b : binds) q.bind(b);
        q.exec();
        double tot[5] = {0, 0, 0, 0, 0};
        while (q.next()) {
            const Overdue o = overdue(q.toInt(0), asOf + 1);
            d.table.rows.push_back({q.toText(1), q.toText(2), q.toText(3), money(o.balance), money(o.amount),
                                    money(o.bucket[0]), money(o.bucket[1]), money(o.bucket[2])});
            const double v[5] = {o.balance, o.amount, o.bucket[0], o.bucket[1], o.bucket[2]};
            // Each running total passes through round2 as every customer's value is added.
            for (int i = 0; i < 5; ++i) tot[i] = round2(tot[i] + v[i]);
        }
        d.table.totals << QStringLiteral("Toplam") << QString() << QString();
        // Three label cells plus five sums make the eight columns of the header.
        for (double v : tot) d.table.totals << money(v);
        return d;
    }

    // Sums statement movements per customer and movement type over the inclusive range from to to.
    // Each type goes into sales, returns, collections or payments.
    PdfDocument salesTable(const QString &where, const std::vector<QVariant> &binds, double from, double to,
                           const QString &satici) {
        PdfDocument d;
        d.title = QStringLiteral("Cari Alış Satış Tablosu (Satıcılı)");
        d.landscape = true;
        d.heading << QStringLiteral("Tarih aralığı: %1 - %2").arg(dateText(from), dateText(to))
                  << QStringLiteral("Temsilci: %1").arg(satici.isEmpty() || satici == QStringLiteral(".") ? QStringLiteral("Tümü") : satici);
        d.table.headers << QStringLiteral("Cari Kod") << QStringLiteral("Cari Adı") << QStringLiteral("Temsilci")
                        << QStringLiteral("Satış") << QStringLiteral("İade") << QStringLiteral("Net Satış")
                        << QStringLiteral("Tahsilat") << QStringLiteral("Tediye") << QStringLiteral("Fark");
        d.table.widths = {1.1, 3, 1.5, 1.1, 1, 1.1, 1.1, 1, 1.1};
        d.table.rightAligned = {false, false, false, true, true, true, true, true, true};
        // The inner JOIN leaves out customers with no movement in the range. The where
        // placeholders come first, so their binds must precede the two date binds added below.
        Sql q(db_, QStringLiteral("SELECT c.carino, c.carikod, c.cariadi, r.adi, s.turadi, SUM(s.borc), SUM(s.alacak) "
                                  "FROM customers c LEFT JOIN reps r ON r.saticino = c.saticino "
                                  "JOIN statement s ON s.carino = c.carino WHERE %1 AND s.tarih >= ? AND s.tarih < ? "
                                  "GROUP BY c.carino, c.carikod, c.cariadi, r.adi, s.turadi ORDER BY c.cariadi").arg(where));
        for (const QVariant &b : binds) q.bind(b);
        q.bind(from).bind(to + 1).exec();
        struct Row {
            QString kod, adi, rep;
            double satis = 0, iade = 0, tahsilat = 0, tediye = 0;
        };
        std::vector<Row> rows;
        // Maps carino to its index in rows, so rows keep the name order of each customer's first
        // result row.
        std::map<int, size_t> at;
        while (q.next()) {
            const int carino = q.toInt(0);
            auto it = at.find(carino);
            if (it == at.end()) {
                it = at.emplace(carino, rows.size()).first;
                rows.push_back(Row{q.toText(1), q.toText(2), q.toText(3)});
            }
            Row &r = rows[it->second];
            const QString tur = q.toText(4);
            const double borc = q.toDouble(5), alacak = q.toDouble(6);
            // The İade test comes first, so any type containing both İade and Fatura counts as a
            // return credit. Only exact Tahsilat and Tediye match the other two branches, and
            // every other type is ignored.
            if (tur.contains(QStringLiteral("İade"))) r.iade = round2(r.iade + alacak);
            else if (tur.contains(QStringLiteral("Fatura"))) r.satis = round2(r.satis + borc);
            else if (tur == QStringLiteral("Tahsilat")) r.tahsilat = round2(r.tahsilat + alacak);
            else if (tur == QStringLiteral("Tediye")) r.tediye = round2(r.tediye + borc);
        }
        double tot[6] = {0, 0, 0, 0, 0, 0};
        for (const Row &r : rows) {
            // net is sales minus returns, and fark is net minus collections plus payments. For
            // example, satis 1000, iade 100, tahsilat 600 and tediye 50 give net 900 and fark 350.
            const double net = round2(r.satis - r.iade), fark = round2(net - r.tahsilat + r.tediye);
            d.table.rows.push_back({r.kod, r.adi, r.rep, money(r.satis), money(r.iade), money(net), money(r.tahsilat),
                                    money(r.tediye), money(fark)});
            const double v[6] = {r.satis, r.iade, net, r.tahsilat, r.tediye, fark};
            for (int i = 0; i < 6; ++i) tot[i] = round2(tot[i] + v[i]);
        }
        // Three label cells plus six sums match the nine columns of the header.
        d.table.totals << QStringLiteral("Toplam") << QString() << QString();
        for (double v : tot) d.table.totals << money(v);
        return d;
    }
};

} // namespace

// Each line registers one ReportMethods member with the method table.
void registerReportMethods(MethodTable &t) {
    B2B_METHOD(t, ReportMethods, CariAra);
    B2B_METHOD(t, ReportMethods, CariSepetVer);
    B2B_METHOD(t, ReportMethods, TusSonuclariVer);
    B2B_METHOD(t, ReportMethods, RaporAlinanSiparisler);
    B2B_METHOD(t, ReportMethods, RaporEnCokSatilanStoklar);
    B2B_METHOD(t, ReportMethods, RaporGetir);
}

} // namespace b2b::server::impl
