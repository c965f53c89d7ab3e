// The login record, the ticker, banners, opening adverts, announcements and the tab counts.

#include "methodbase.h"

namespace b2b::server::impl {

namespace {

// Each method answers one wire call and reads through db_ and ctx_ from MethodBase; the class
// holds no state of its own.
class StartupMethods : public MethodBase {
public:
    using MethodBase::MethodBase;

    // Resolves the caller's machine id to a user through the machines table. The id, server
    // version and MusteriTipi 0 are set first, so the unknown-machine answer carries them too.
    std::vector<WireValue> BuyukGetir(const Args &a) {
        const QString id = a.text(0);
        TSonucBilgisi b;
        b.SetBILGISAYARID(id);
        b.SetVersion(ctx_.version);
        b.SetMusteriTipi(0);
        Sql q(db_, QStringLiteral("SELECT m.user_sirano, m.note FROM machines m WHERE m.machine_id = ?"));
        q.bind(id).exec();
        // A missing machine row or a non-positive user number yields a default User, so user() is
        // queried only for real numbers.
        const int sirano = q.next() ? q.toInt(0) : 0;
        const User u = sirano > 0 ? user(sirano) : User{};
        if (!u.found) {
            // Kept so that an operator can bind the computer (b2b-server machines / assign).
            log(0, 0, "unknown-machine", id.left(120));
            return one(objectAnswer(b));
        }
        const Customer c = customer(u.carino);
        // The representative follows the customer's saticino when a customer exists and the user's
        // otherwise. SaticiNo below makes the same choice, so the number and the contact details
        // agree.
        const Rep r = rep(c.found ? c.saticino : u.saticino);
        b.SetVarmi(true);
        b.SetSirano(u.sirano);
        b.SetADI(u.adi);
        b.SetSIFRE(u.sifre);
        b.SetAKTIF(u.aktif);
        b.SetKullanicimail(u.email);
        b.SetMusteriTipi(u.type);
        b.SetCARINO(c.found ? c.carino : 0);
        b.Setcarikod(c.carikod);
        b.SetCariAdi(c.cariadi);
        b.SetSaticiNo(c.found ? c.saticino : u.saticino);
        b.SetSaticiAdi(r.adi);
        b.SetSaticiTelefon(r.telefon);
        b.SetSaticiMail(r.email);
        return one(objectAnswer(b));
    }

    std::vector<WireValue> KayanYaziGetir(const Args &) {
        Sql q(db_, QStringLiteral("SELECT value FROM settings WHERE name = 'ticker'"));
        return one(q.scalar(QString()).toString());
    }

    // A missing banner row streams an empty array rather than refusing.
    std::vector<WireValue> banner(int no) {
        Sql q(db_, QStringLiteral("SELECT data FROM banners WHERE no = ?"));
        q.bind(no).exec();
        return streamAnswer(q.next() ? q.value(0).toByteArray() : QByteArray());
    }

    std::vector<WireValue> BannerResimVer(const Args &) { return banner(1); }

    std::vector<WireValue> BannerResimVer2(const Args &) { return banner(2); }

    std::vector<WireValue> BannerResimVer3(const Args &) { return banner(3); }

    // Counts the kind-1 adverts that AcilisREklamVer pages through by position.
    std::vector<WireValue> AcilisReklamAdet(const Args &) {
        Sql q(db_, QStringLiteral("SELECT COUNT(*) FROM adverts WHERE kind = 1"));
        return one(int32_t(q.scalar(0).toInt()));
    }

    // The column indexes rely on both advert queries selecting sirano, baslik, arama, picture in
    // this order.
    static TAcilisEkran advertFrom(Sql &q) {
        TAcilisEkran e;
        e.SetSiraNo(q.toInt(0));
        e.SetBaslik(q.toText(1));
        e.SetArama(q.toText(2));
        e.SetResim(HexKodla(q.value(3).toByteArray()));
        return e;
    }

    std::vector<WireValue> AcilisREklamVer(const Args &a) {
        // sira is zero-based: sira 2 makes OFFSET skip the first two kind-1 adverts ordered by
        // sira, with sirano breaking ties so positions stay stable. Negative and past-the-end
        // positions get the same refusal.
        const int sira = a.i32(0);
        if (sira < 0) refuse(QStringLiteral("Reklam bulunamadı: %1").arg(sira));
        Sql q(db_, QStringLiteral("SELECT sirano, baslik, arama, picture FROM adverts WHERE kind = 1 ORDER BY sira, sirano "
                                  "LIMIT 1 OFFSET ?"));
        q.bind(sira).exec();
        if (!q.next()) refuse(QStringLiteral("Reklam bulunamadı: %1").arg(sira));
        return one(objectAnswer(advertFrom(q)));
    }

    std::vector<WireValue> AcilisEkranlarVer2(const Args &) {
        Sql q(db_, QStringLiteral("SELECT sirano, baslik, arama, picture FROM adverts WHERE kind = 2 ORDER BY sira, sirano"));
        q.exec();
        TAcilisEkranlariki list;
        while (q.next()) list.FEkranlar.push_back(advertFrom(q));
        return one(WireObject{list.marshal(1), false});
    }

    std::vector<WireValue> BalonGetir(const Args &a) {
        const TSonucBilgisi b = a.login(0);
        const int carino = b.CARINO();
        // Only the basket count is bound to the login's CARINO; the others count the whole
        // catalogue and all kind-2 adverts.
        const auto count = [&](const char *sql, bool withCari) {
            Sql q(db_, QString::fromLatin1(sql));
            if (withCari) q.bind(carino);
            return q.scalar(0).toInt();
        };
        double open = 0;
        // Sums the net amounts of this customer's lines with kalan > 0, rounding after each
        // addition: nets 0.333 and 0.333 give 0.33, then round2(0.663) = 0.66.
        for (const LineRow &l : orderLines(QStringLiteral("o.carino = ? AND l.kalan > 0"), {carino}, QStringLiteral("l.sirano")))
            open = round2(open + lineAmounts(l.kalan, l.fiyat, l.rates, l.kdv).netTutar);
        TableBuilder t;
        // The values below follow column order, four integers then the float balance, as a single
        // row.
        t.col("SEPET", K::Integer).col("YENI", K::Integer).col("KAMPANYA", K::Integer).col("DUYURU", K::Integer);
        t.col("BAKIYE", K::Float);
        t.i(count("SELECT COUNT(*) FROM basket WHERE carino = ?", true));
        t.i(count("SELECT COUNT(*) FROM items WHERE yeni = 1", false));
        t.i(count("SELECT COUNT(*) FROM items WHERE kampanya = 1", false));
        t.i(count("SELECT COUNT(*) FROM adverts WHERE kind = 2", false));
        t.r(open);
        t.endRow();
        return one(t.take());
    }
};

} // namespace

// Registers all nine StartupMethods calls with the table.
void registerStartupMethods(MethodTable &t) {
    B2B_METHOD(t, StartupMethods, BuyukGetir);
    B2B_METHOD(t, StartupMethods, KayanYaziGetir);
    B2B_METHOD(t, StartupMethods, BannerResimVer);
    B2B_METHOD(t, StartupMethods, BannerResimVer2);
    B2B_METHOD(t, StartupMethods, BannerResimVer3);
    B2B_METHOD(t, StartupMethods, AcilisReklamAdet);
    B2B_METHOD(t, StartupMethods, AcilisREklamVer);
    B2B_METHOD(t, StartupMethods, AcilisEkranlarVer2);
    B2B_METHOD(t, StartupMethods, BalonGetir);
}

} // namespace b2b::server::impl
