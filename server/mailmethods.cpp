// Firm details of a computer, firm request mails and mails to the representative.

#include "methodbase.h"

namespace b2b::server::impl {

namespace {

class MailMethods : public MethodBase {
public:
    using MethodBase::MethodBase;

    std::vector<WireValue> MobilCariBilgisiGetir(const Args &a) {
        const int sirano = a.i32(0);
        const QString id = a.text(1);
        int userNo = sirano;
        if (userNo <= 0) {
            Sql q(db_, QStringLiteral("SELECT user_sirano FROM machines WHERE machine_id = ?"));
            q.bind(id);
            userNo = q.scalar(0).toInt();
        }
        TMobilCariBilgisi m;
        const User u = userNo > 0 ? user(userNo) : User{};
        if (!u.found) return one(objectAnswer(m));
        m.SetBILGISAYARID(id);
        m.SetKULLANICIADI(u.adi);
        m.SetSIFRE(u.sifre);
        m.SetMAIL(u.email);
        Sql q(db_, QStringLiteral("SELECT c.carino, c.carikod, c.cariadi, c.il, c.ilce, c.fax1, c.fax2, c.email, c.vergidairesi, "
                                  "c.vergino, c.yetkili, c.altgrup, c.anagrup, c.tel1, c.tel2, c.gsm, c.adres1, c.adres2, "
                                  "c.ulke, c.ozelkod, r.adi, r.email, r.telefon FROM customers c "
                                  "LEFT JOIN reps r ON r.saticino = c.saticino WHERE c.carino = ?"));
        q.bind(u.carino).exec();
        if (q.next()) {
            m.SetCARINO(q.toInt(0));
            m.SetCARIKOD(q.toText(1));
            m.SetCARIADI(q.toText(2));
            m.SetSEHIR(q.toText(3));
            m.SetILCE(q.toText(4));
            m.SetFAX1(q.toText(5));
            m.SetFAX2(q.toText(6));
            m.SetEMAIL(q.toText(7));
            m.SetVERGIDAIRESI(q.toText(8));
            m.SetVERGINO(q.toText(9));
            m.SetYETKILI(q.toText(10));
            m.SetAltGrup(q.toText(11));
            m.SetAnaGrup(q.toText(12));
            m.SetTEL1(q.toText(13));
            m.SetTEL2(q.toText(14));
            m.SetGSM(q.toText(15));
            m.SetADRES1(q.toText(16));
            m.SetADRES2(q.toText(17));
            m.SetULKE(q.toText(18));
            m.SetOzelKod(q.toText(19));
            m.SetSATICIADI(q.toText(20));
            m.SetSATICIMAIL(q.toText(21));
            m.SetSATICITELEFON(q.toText(22));
            Sql s(db_, QStringLiteral("SELECT SUM(borc), SUM(alacak) FROM statement WHERE carino = ?"));
            s.bind(u.carino).exec();
            if (s.next()) {
                m.SetTLBORC(round2(s.toDouble(0)));
                m.SetTLALACAK(round2(s.toDouble(1)));
                m.SetTLBAKIYE(round2(s.toDouble(0) - s.toDouble(1)));
            }
        }
        return one(objectAnswer(m));
    }

    std::vector<WireValue> mail(const Args &a, const char *kind, bool withBody) {
        std::vector<std::pair<QString, QVariant>> v{{QStringLiteral("tarih"), nowDayNumber()},
                                                     {QStringLiteral("kind"), QString::fromLatin1(kind)}};
        const char *cols[] = {"idsi", "baslik", "firmaadi", "adres1", "adres2", "ilce", "sehir", "telefon", "fax",
                              "vd", "vn", "yetkili", "kullaniciadi", "sifre", "mail", "kargoambar"};
        for (size_t i = 0; i < 16; ++i) v.emplace_back(QString::fromLatin1(cols[i]), a.text(i));
        v.emplace_back(QStringLiteral("konu"), withBody ? a.text(16) : QString());
        Transaction tx(db_);
        insertReturningKey(db_, QStringLiteral("outbox"), QStringLiteral("id"), v);
        tx.commit();
        return one(int32_t(1));
    }

    std::vector<WireValue> MailGonserCari(const Args &a) { return mail(a, "firm-request", false); }

    std::vector<WireValue> MailGonserCariNormal(const Args &a) { return mail(a, "to-representative", true); }
};

} // namespace

void registerMailMethods(MethodTable &t) {
    B2B_METHOD(t, MailMethods, MobilCariBilgisiGetir);
    B2B_METHOD(t, MailMethods, MailGonserCari);
    B2B_METHOD(t, MailMethods, MailGonserCariNormal);
}

} // namespace b2b::server::impl
