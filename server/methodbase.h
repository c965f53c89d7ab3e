#pragma once
// What the method files share: argument access, answer helpers, the lookups every domain needs
// (customers, users, scopes), and the order-line and statement readers used by more than one domain.
// Each domain's methods live in their own file (see registerXxxMethods below); all of them reach the
// database only through the data-access layer.

#include "catalog.h"
#include "database.h"
#include "methods.h"
#include "pricing.h"
#include "recordset.h"
#include "seed.h"
#include "tablebuilder.h"
#include "transfer.h"
#include "wire.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

namespace b2b::server::impl {

using K = FieldKind;

[[noreturn]] inline void refuse(const QString &msg) { throw RemoteError(msg); }

inline const char *const kStateNames[] = {"Alındı", "Onaylandı", "Görüldü", "Parçalı Hazırlandı", "Hazırlandı", "Sevk Edildi"};

inline QString stateName(int st) { return st >= 1 && st <= 6 ? QString::fromUtf8(kStateNames[st - 1]) : QString(); }

inline QString dateText(double days) {
    const QDateTime dt = daysToDateTime(days);
    return dt.isValid() ? dt.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

inline QString timeText(double days) {
    const QDateTime dt = daysToDateTime(days);
    return dt.isValid() ? dt.toString(QStringLiteral("HH:mm")) : QString();
}

inline double dayStart(double days) { return std::floor(days); }

inline std::vector<WireValue> one(WireValue v) {
    std::vector<WireValue> r;
    r.push_back(std::move(v));
    return r;
}

inline std::vector<WireValue> streamAnswer(QByteArray bytes) {
    std::vector<WireValue> r;
    r.emplace_back(int64_t(bytes.size()));
    r.emplace_back(std::move(bytes));
    return r;
}

template <typename T> WireValue objectAnswer(const T &o) { return WireObject{o.marshal(1), false}; }

class Args {
public:
    Args(const MethodSpec &m, std::vector<WireValue> &v) : m_(m), v_(v) {}
    QString text(size_t i) const { return wireText(v_[i], m_.inputs[i].name); }
    int i32(size_t i) const { return wireInt(v_[i], m_.inputs[i].name); }
    double dbl(size_t i) const { return wireDouble(v_[i], m_.inputs[i].name); }
    // A login record; null is refused unless `optional`.
    TSonucBilgisi login(size_t i, bool optional = false, bool *present = nullptr) const {
        const QJsonObject *o = wireObject(v_[i], m_.inputs[i].name);
        if (present) *present = o != nullptr;
        if (!o) {
            if (optional) return TSonucBilgisi{};
            refuse(QStringLiteral("%1: oturum bilgisi (%2) gönderilmedi").arg(QLatin1String(m_.name), QLatin1String(m_.inputs[i].name)));
        }
        return TSonucBilgisi::unmarshal(*o);
    }

private:
    const MethodSpec &m_;
    std::vector<WireValue> &v_;
};

inline double checkedQuantity(double q) {
    if (!(q >= 1 && q <= 100000) || std::floor(q) != q) refuse(QStringLiteral("Geçersiz miktar: %1 (1 ile 100000 arasında tam sayı olmalı)").arg(q));
    return q;
}

inline double checkedPrice(double p) {
    if (!(p >= 0 && p <= 1e9)) refuse(QStringLiteral("Geçersiz fiyat: %1").arg(p));
    return p;
}

inline double checkedRate(double r, const char *what) {
    if (!(r >= 0 && r <= 100)) refuse(QStringLiteral("Geçersiz %1: %2 (0 ile 100 arasında olmalı)").arg(QLatin1String(what)).arg(r));
    return r;
}

struct Customer {
    bool found = false;
    int carino = 0;
    QString carikod, cariadi;
    int saticino = 0;
    double isk1 = 0, isk2 = 0;
    int vade = 0;
};

struct User {
    bool found = false;
    int sirano = 0, type = 0, carino = 0, saticino = 0, aktif = 0;
    QString adi, sifre, email;
};

struct Rep {
    QString adi, telefon, email;
};

// Who a login record may see: type 2 every customer, type 1 the representative's own customers,
// everyone else the customer of the user record.
struct Scope {
    int type = 0;
    int saticino = 0;
    int carino = 0;
    bool all() const { return type == 2; }
    bool rep() const { return type == 1 || type == 2; }
};

// The lookups and readers shared by the domains; each domain class derives from it.
class MethodBase {
public:
    explicit MethodBase(ServerContext &ctx) : ctx_(ctx), db_(ctx.db) {}

    Customer customer(int carino) {
        Customer c;
        if (carino <= 0) return c;
        Sql q(db_, QStringLiteral("SELECT carino, carikod, cariadi, saticino, iskonto1, iskonto2, vade FROM customers "
                                  "WHERE carino = ?"));
        q.bind(carino).exec();
        if (q.next()) {
            c.found = true;
            c.carino = q.toInt(0);
            c.carikod = q.toText(1);
            c.cariadi = q.toText(2);
            c.saticino = q.toInt(3);
            c.isk1 = q.toDouble(4);
            c.isk2 = q.toDouble(5);
            c.vade = q.toInt(6);
        }
        return c;
    }

    Customer requireCustomer(int carino) {
        Customer c = customer(carino);
        if (!c.found) refuse(QStringLiteral("Cari bulunamadı: %1").arg(carino));
        return c;
    }

    User user(int sirano) {
        User u;
        Sql q(db_, QStringLiteral("SELECT sirano, adi, sifre, aktif, musteritipi, carino, saticino, email FROM users "
                                  "WHERE sirano = ?"));
        q.bind(sirano).exec();
        if (q.next()) {
            u.found = true;
            u.sirano = q.toInt(0);
            u.adi = q.toText(1);
            u.sifre = q.toText(2);
            u.aktif = q.toInt(3);
            u.type = q.toInt(4);
            u.carino = q.toInt(5);
            u.saticino = q.toInt(6);
            u.email = q.toText(7);
        }
        return u;
    }

    Rep rep(int saticino) {
        Rep r;
        Sql q(db_, QStringLiteral("SELECT adi, telefon, email FROM reps WHERE saticino = ?"));
        q.bind(saticino).exec();
        if (q.next()) {
            r.adi = q.toText(0);
            r.telefon = q.toText(1);
            r.email = q.toText(2);
        }
        return r;
    }

    Scope scope(const TSonucBilgisi &b) {
        const User u = user(b.Sirano());
        if (!u.found) refuse(QStringLiteral("Kullanıcı bulunamadı (Sirano %1)").arg(b.Sirano()));
        Scope s;
        s.type = u.type;
        s.saticino = u.saticino;
        s.carino = u.carino;
        return s;
    }

    // SQL condition restricting customers (alias c) to a scope.
    static QString scopeCondition(const Scope &s, std::vector<QVariant> &binds) {
        if (s.all()) return QStringLiteral("1 = 1");
        if (s.rep()) {
            binds.emplace_back(s.saticino);
            return QStringLiteral("c.saticino = ?");
        }
        binds.emplace_back(s.carino);
        return QStringLiteral("c.carino = ?");
    }

    QString veren(int verenid, const QString &fallback) {
        const User u = user(verenid);
        return u.found ? u.adi : fallback;
    }

    void log(int sirano, int carino, const char *action, const QString &detail) {
        Sql q(db_, QStringLiteral("INSERT INTO activity_log (tarih, sirano, carino, action, detail) VALUES (?, ?, ?, ?, ?)"));
        q.bind(nowDayNumber()).bind(sirano).bind(carino).bind(QString::fromLatin1(action)).bind(detail.left(400)).exec();
    }

    struct LineRow {
        int sirano = 0, carino = 0, stokno = 0, idno = 0, verenid = 0, verensirano = 0, teslimid = 0, kargoid = 0;
        int stokharNo = 0, sec = 0, durum = 0;
        QString barkod, stokadi, veren, aciklama, siparisno, kur, teslim, kargo;
        double miktar = 0, fiyat = 0, ilkfiyat = 0, kdv = 0, teslimedilen = 0, kalan = 0, kurtl = 1, tarih = 0;
        Rates rates{};
        QString finishkod, oemno, oem[4], uretici, digeradi, dpkod, marka, model, anagrup, ozelkod, pkod;
        double eldeki = 0, alinan = 0, verilen = 0;
        QString carikod, cariadi;
    };

    static QString itemJoinColumns() {
        return QStringLiteral("i.finishkod, i.oemno, i.oem1, i.oem2, i.oem3, i.oem4, i.ureticikodu, i.digeradi, "
                              "i.dpkod, i.marka, i.model, i.anagrup, i.ozelkod, i.pkod, i.durum, i.kalan, "
                              "i.alinansiparis, i.verilensiparis, c.carikod, c.cariadi");
    }

    static void readItemPart(Sql &q, int at, LineRow &r) {
        r.finishkod = q.toText(at);
        r.oemno = q.toText(at + 1);
        for (int k = 0; k < 4; ++k) r.oem[k] = q.toText(at + 2 + k);
        r.uretici = q.toText(at + 6);
        r.digeradi = q.toText(at + 7);
        r.dpkod = q.toText(at + 8);
        r.marka = q.toText(at + 9);
        r.model = q.toText(at + 10);
        r.anagrup = q.toText(at + 11);
        r.ozelkod = q.toText(at + 12);
        r.pkod = q.toText(at + 13);
        r.durum = q.toInt(at + 14);
        r.eldeki = q.toDouble(at + 15);
        r.alinan = q.toDouble(at + 16);
        r.verilen = q.toDouble(at + 17);
        r.carikod = q.toText(at + 18);
        r.cariadi = q.toText(at + 19);
    }

    std::vector<LineRow> basketLines(int carino) {
        Sql q(db_, QStringLiteral("SELECT b.sirano, b.carino, b.stokno, b.barkod, b.stokadi, b.miktar, b.kdv, b.fiyat, "
                                  "b.ind1, b.ind2, b.ind3, b.ind4, b.verenid, b.veren, b.sec, b.tarih, b.aciklama, %1 "
                                  "FROM basket b LEFT JOIN items i ON i.stokno = b.stokno "
                                  "LEFT JOIN customers c ON c.carino = b.carino WHERE b.carino = ? ORDER BY b.sirano")
                      .arg(itemJoinColumns()));
        q.bind(carino).exec();
        std::vector<LineRow> rows;
        while (q.next()) {
            LineRow r;
            r.sirano = q.toInt(0);
            r.carino = q.toInt(1);
            r.stokno = q.toInt(2);
            r.barkod = q.toText(3);
            r.stokadi = q.toText(4);
            r.miktar = q.toDouble(5);
            r.kdv = q.toDouble(6);
            r.fiyat = r.ilkfiyat = q.toDouble(7);
            r.rates = {q.toDouble(8), q.toDouble(9), q.toDouble(10), q.toDouble(11)};
            r.verenid = q.toInt(12);
            r.veren = q.toText(13);
            r.sec = q.toInt(14);
            r.tarih = q.toDouble(15);
            r.aciklama = q.toText(16);
            r.kur = QStringLiteral("TL");
            readItemPart(q, 17, r);
            r.kalan = r.eldeki; // in the basket KALAN is the remaining stock
            rows.push_back(std::move(r));
        }
        return rows;
    }

    std::vector<LineRow> orderLines(const QString &where, const std::vector<QVariant> &binds, const QString &order) {
        Sql q(db_, QStringLiteral("SELECT l.sirano, o.carino, l.stokno, l.barkod, l.stokadi, l.miktar, l.kdv, "
                                  "l.birimfiyat, l.ind1, l.ind2, l.ind3, l.ind4, l.verenidno, l.veren, o.idno, o.tarih, "
                                  "l.aciklama, o.siparisno, l.ilkfiyat, l.teslimedilen, l.kalan, l.stokhar_no, "
                                  "l.verensirano, d.adi, k.adi, o.teslimid, o.kargoid, o.kur, o.kurtl, %1 "
                                  "FROM order_lines l JOIN orders o ON o.idno = l.idno "
                                  "LEFT JOIN items i ON i.stokno = l.stokno "
                                  "LEFT JOIN customers c ON c.carino = o.carino "
                                  "LEFT JOIN delivery_types d ON d.id = o.teslimid "
                                  "LEFT JOIN cargo_types k ON k.id = o.kargoid WHERE %2 ORDER BY %3")
                      .arg(itemJoinColumns(), where, order));
        for (const QVariant &b : binds) q.bind(b);
        q.exec();
        std::vector<LineRow> rows;
        while (q.next()) {
            LineRow r;
            r.sirano = q.toInt(0);
            r.carino = q.toInt(1);
            r.stokno = q.toInt(2);
            r.barkod = q.toText(3);
            r.stokadi = q.toText(4);
            r.miktar = q.toDouble(5);
            r.kdv = q.toDouble(6);
            r.fiyat = q.toDouble(7);
            r.rates = {q.toDouble(8), q.toDouble(9), q.toDouble(10), q.toDouble(11)};
            r.verenid = q.toInt(12);
            r.veren = q.toText(13);
            r.idno = q.toInt(14);
            r.tarih = q.toDouble(15);
            r.aciklama = q.toText(16);
            r.siparisno = q.toText(17);
            r.ilkfiyat = q.toDouble(18);
            r.teslimedilen = q.toDouble(19);
            r.kalan = q.toDouble(20);
            r.stokharNo = q.toInt(21);
            r.verensirano = q.toInt(22);
            r.teslim = q.toText(23);
            r.kargo = q.toText(24);
            r.teslimid = q.toInt(25);
            r.kargoid = q.toInt(26);
            r.kur = q.toText(27);
            r.kurtl = q.toDouble(28);
            readItemPart(q, 29, r);
            rows.push_back(std::move(r));
        }
        return rows;
    }

    enum class LineKind { Basket, Order, Balance };

    static TableData lineTable(const std::vector<LineRow> &rows, LineKind kind) {
        const bool basket = kind == LineKind::Basket;
        TableBuilder t;
        if (basket) t.col("SEC", K::Integer);
        t.col("VERILISTARIHI", K::DateTime).col("SIRANO", K::Integer).col("SIPARISNO", K::Text);
        t.col("CARINO", K::Integer).col("TARIH", K::Date).col("AKTAR", K::Integer).col("STOKNO", K::Integer);
        t.col("BARKOD", K::Text).col("FINISHKOD", K::Text).col("OEMNO", K::Text).col("STOKADI", K::Text);
        t.col("MIKTAR", K::Integer).col("BIRIMFIYAT", K::Float);
        if (!basket) t.col("ILKFIYAT", K::Float);
        t.col("TUTAR", K::Float).col("INDIRIMYAZI", K::Text);
        t.col("INDIRIMORANI1", K::Float).col("INDIRIMORANI2", K::Float).col("INDIRIMORANI3", K::Float);
        t.col("INDIRIMORANI4", K::Float).col("INDIRIMTUTAR", K::Float).col("NETBIRIMFIYAT", K::Float);
        t.col("KDV", K::Integer).col("VERGITUTARI", K::Float).col("NETTUTAR", K::Float).col("KUR", K::Text);
        t.col("KURTL", K::Float).col("VERENIDNO", K::Integer).col("SAAT", K::Text).col("TESLIMID", K::Integer);
        t.col("KARGOID", K::Integer).col("ACIKLAMA", K::Text).col("IDNO", K::Integer).col("VERENSIRANO", K::Integer);
        t.col("VEREN", K::Text).col("CARIKOD", K::Text).col("CARIADI", K::Text).col("OEM1", K::Text);
        t.col("OEM2", K::Text).col("OEM3", K::Text).col("OEM4", K::Text).col("STOK_STOKNO", K::Integer);
        t.col("URETICIKODU", K::Text).col("DIGERADI", K::Text).col("DPKOD", K::Text).col("MARKA", K::Text);
        t.col("MODEL", K::Text).col("ANAGRUP", K::Text).col("OZELKOD", K::Text).col("PKOD", K::Text);
        t.col("DURUM", K::Integer).col("KALAN", K::Float);
        if (!basket) {
            t.col("TESLIM", K::Text).col("KARGO", K::Text).col("TESLIMEDILEN", K::Float);
            t.col("STOKHAR_NO", K::Integer).col("ELDEKI", K::Float).col("ALINANSIPARIS", K::Float);
            t.col("VERILENSIPARIS", K::Float);
        }
        for (const LineRow &r : rows) {
            // Balances count money on the open quantity; the other lists on the ordered one.
            const double qty = kind == LineKind::Balance ? r.kalan : r.miktar;
            const LineAmounts a = lineAmounts(qty, r.fiyat, r.rates, r.kdv);
            if (basket) t.i(r.sec);
            t.d(r.tarih).i(r.sirano).s(r.siparisno).i(r.carino).d(dayStart(r.tarih)).i(0).i(r.stokno);
            t.s(r.barkod).s(r.finishkod).s(r.oemno).s(r.stokadi).i(int64_t(std::llround(r.miktar))).r(r.fiyat);
            if (!basket) t.r(r.ilkfiyat);
            t.r(a.tutar).s(ratesText(r.rates)).r(r.rates[0]).r(r.rates[1]).r(r.rates[2]).r(r.rates[3]);
            t.r(a.indirimTutar).r(a.netBirimFiyat).i(int64_t(std::llround(r.kdv))).r(a.vergiTutari).r(a.netTutar);
            // A sent line without a note of its own is described by its item: the balance dialog shows
            // ACIKLAMA as the line's description next to its code, brand and model.
            const QString aciklama = !basket && r.aciklama.trimmed().isEmpty() ? r.stokadi : r.aciklama;
            t.s(r.kur).r(r.kurtl).i(r.verenid).s(timeText(r.tarih)).i(r.teslimid).i(r.kargoid).s(aciklama);
            t.i(r.idno).i(r.verensirano).s(r.veren).s(r.carikod).s(r.cariadi);
            t.s(r.oem[0]).s(r.oem[1]).s(r.oem[2]).s(r.oem[3]).i(r.stokno).s(r.uretici).s(r.digeradi).s(r.dpkod);
            t.s(r.marka).s(r.model).s(r.anagrup).s(r.ozelkod).s(r.pkod).i(r.durum);
            t.r(r.kalan);
            if (!basket) {
                t.s(r.teslim).s(r.kargo).r(r.teslimedilen).i(r.stokharNo).r(r.eldeki).r(r.alinan).r(r.verilen);
            }
            t.endRow();
        }
        return t.take();
    }

    struct Totals {
        double tutar = 0, indirim = 0, net = 0, vergi = 0;
    };

    std::unordered_map<int, Totals> orderTotals(const QString &where, const std::vector<QVariant> &binds) {
        std::unordered_map<int, Totals> m;
        Sql q(db_, QStringLiteral("SELECT l.idno, l.miktar, l.birimfiyat, l.ind1, l.ind2, l.ind3, l.ind4, l.kdv "
                                  "FROM order_lines l JOIN orders o ON o.idno = l.idno "
                                  "JOIN customers c ON c.carino = o.carino WHERE %1").arg(where));
        for (const QVariant &b : binds) q.bind(b);
        q.exec();
        while (q.next()) {
            const LineAmounts a = lineAmounts(q.toDouble(1), q.toDouble(2),
                                              {q.toDouble(3), q.toDouble(4), q.toDouble(5), q.toDouble(6)}, q.toDouble(7));
            Totals &t = m[q.toInt(0)];
            t.tutar = round2(t.tutar + a.tutar);
            t.indirim = round2(t.indirim + a.indirimTutar);
            t.net = round2(t.net + a.netTutar);
            t.vergi = round2(t.vergi + a.vergiTutari);
        }
        return m;
    }

    static QString headerColumns() {
        return QStringLiteral("o.idno, o.carino, o.tarih, o.kur, o.kurtl, o.verenidno, k.adi, d.adi, o.veren, "
                              "c.carikod, c.cariadi, o.durum, f.adi, o.aciklama, o.bizimmesaj, r.adi");
    }

    static QString headerJoins() {
        return QStringLiteral("FROM orders o JOIN customers c ON c.carino = o.carino "
                              "LEFT JOIN cargo_types k ON k.id = o.kargoid LEFT JOIN delivery_types d ON d.id = o.teslimid "
                              "LEFT JOIN shipping_firms f ON f.sirano = o.kargofirma LEFT JOIN reps r ON r.saticino = c.saticino");
    }

    struct Overdue {
        double balance = 0, amount = 0;
        int oldestDays = 0;
        double bucket[3] = {0, 0, 0}; // overdue 0-30, 31-60, more than 60 days
    };

    // Credits pay the oldest debits first; what stays unpaid past its due date is overdue.
    Overdue overdue(int carino, double asOf) {
        Overdue o;
        Sql q(db_, QStringLiteral("SELECT borc, alacak, tarih, vade FROM statement WHERE carino = ? AND tarih < ? "
                                  "ORDER BY tarih, id"));
        q.bind(carino).bind(asOf).exec();
        struct Debt {
            double amount, due;
        };
        std::vector<Debt> debts;
        double credit = 0;
        while (q.next()) {
            const double borc = q.toDouble(0), alacak = q.toDouble(1);
            const double due = q.isNull(3) ? q.toDouble(2) : q.toDouble(3);
            if (borc > 0) debts.push_back({borc, due});
            credit += alacak;
            o.balance = round2(o.balance + borc - alacak);
        }
        for (Debt &d : debts) {
            const double paid = std::min(d.amount, credit);
            d.amount = round2(d.amount - paid);
            credit -= paid;
            if (d.amount > 0 && d.due < asOf) {
                o.amount = round2(o.amount + d.amount);
                const int days = int(std::floor(asOf - d.due));
                o.oldestDays = std::max(o.oldestDays, days);
                o.bucket[days <= 30 ? 0 : days <= 60 ? 1 : 2] += d.amount;
            }
        }
        return o;
    }

protected:
    ServerContext &ctx_;
    Database &db_;
};

using MethodHandler = std::vector<WireValue> (*)(ServerContext &, const Args &);
using MethodTable = std::unordered_map<std::string, MethodHandler>;

// Each domain file adds its methods to the dispatch table.
void registerCatalogueMethods(MethodTable &t); // catalogmethods.cpp
void registerOrderMethods(MethodTable &t);     // ordermethods.cpp
void registerAccountMethods(MethodTable &t);   // accountmethods.cpp
void registerReportMethods(MethodTable &t);    // reportmethods.cpp
void registerStartupMethods(MethodTable &t);   // startupmethods.cpp
void registerMailMethods(MethodTable &t);      // mailmethods.cpp

#define B2B_METHOD(table, Class, name) \
    (table).emplace(#name, [](ServerContext &c, const Args &a) { return Class(c).name(a); })

} // namespace b2b::server::impl
