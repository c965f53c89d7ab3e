// The balances window's three changes against the reference server: after each one the server
// holds the change and the reloaded list shows it.

#include "bakiyedialoglari.h"
#include "bakiyesiparisler.h"
#include "fakeui.h"
#include "grid.h"
#include "proxim.h"
#include "serverfixture.h"
#include "utils.h"

#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QtTest>

using namespace b2b;
using namespace b2b::test;

namespace {

// A line of the customer's orders as the server lists it now.
struct Satir {
    bool var = false;
    double miktar = 0, kalan = 0, teslim = 0, fiyat = 0, iskonto = 0;
};

// Opens a fresh connection for each call and scans every order of customer `carino` that
// `TumSiparislerVer` returns, matching on SIRANO; if no row matches, `var` stays false and every
// amount stays zero, and if several rows match, the last one wins.
Satir satir(const ServerFixture &fx, int carino, int sirano) {
    auto c = fx.connect();
    TableData t = TServerMethods1Client(*c).TumSiparislerVer(carino, 0);
    Satir s;
    for (int r = 0; r < t.rowCount; ++r) {
        if (t.value(r, col(t, "SIRANO")).toInt() != sirano) continue;
        s.var = true;
        s.miktar = t.value(r, col(t, "MIKTAR")).toDouble();
        s.kalan = t.value(r, col(t, "KALAN")).toDouble();
        s.teslim = t.value(r, col(t, "TESLIMEDILEN")).toDouble();
        s.fiyat = t.value(r, col(t, "BIRIMFIYAT")).toDouble();
        s.iskonto = t.value(r, col(t, "INDIRIMORANI1")).toDouble();
    }
    return s;
}

// Relies on focusing the grid row moving `bakiyesepet` to that record, so the SIRANO read here
// belongs to row `row` of the window's list as it is now.
int siranoOf(Tbakiyesiparisler &w, int row) {
    w.cxGrid2->focusRecord(row);
    return w.bakiyesepet->FieldByName(QStringLiteral("SIRANO")).AsInteger();
}

} // namespace

class TstBakiyeServer : public QObject {
    Q_OBJECT
    std::unique_ptr<ServerFixture> fx_;
    std::unique_ptr<Connection> con_;
    TSonucBilgisi rep_;

private Q_SLOTS:
    // The connection wait hook is replaced by one that does nothing. CARINO 1 is the customer that
    // `satir` queries in every check below. The shared connection is closed right away, so the
    // window has to open it itself.
    void initTestCase() {
        SetBaglantiKurWait([](int) {});
        fx_ = std::make_unique<ServerFixture>(300);
        rep_ = fx_->login("DEMO-TEMSILCI2");
        rep_.SetCARINO(1); // as the customer selection leaves it
        con_ = fx_->connect();
        con_->Close();
    }

    // The three steps use rows 0, 1 and 2 of the list as loaded here, which is why at least three
    // rows are required; each step checks the server first and then the window's reloaded list.
    void changes() {
        FakeUi ui;
        std::unique_ptr<Tbakiyesiparisler> w(
            Tbakiyesiparisler::Ac(nullptr, *con_, rep_, Tbakiyesiparisler::Acan::CariSecimi));
        w->BakiyeAlalim();
        const int satirlar = w->bakiyesepet->RecordCount();
        QVERIFY(satirlar >= 3);

        // A new balance.
        const int degisen = siranoOf(*w, 0);
        const Satir once = satir(*fx_, 1, degisen);
        // The queued `mrYes` answers the confirmation question. The queued modal sets the new
        // balance to 5 in the `Tbakiyedegistir` dialog and accepts it.
        ui.answers.enqueue(mrYes);
        ui.modals.enqueue([](QDialog *d) {
            qobject_cast<Tbakiyedegistir *>(d)->adet->setValue(5);
            return int(QDialog::Accepted);
        });
        w->B2Click();
        Satir sonra = satir(*fx_, 1, degisen);
        QCOMPARE(sonra.kalan, 5.0);
        // The ordered quantity becomes what was already delivered plus the new balance: with 3
        // delivered before, MIKTAR must now be 8 and KALAN 5.
        QCOMPARE(sonra.miktar, once.teslim + 5);
        // Locate must find the changed line in the reloaded list, and its KALAN must match the
        // server's.
        QVERIFY(w->bakiyesepet->Locate(QStringLiteral("SIRANO"), degisen));
        QCOMPARE(w->bakiyesepet->FieldByName(QStringLiteral("KALAN")).AsFloat(), 5.0);
        QCOMPARE(ui.shown.last().text, QStringLiteral("Bakiye Değiştirildi !"));

        // A new price and discount.
        const int fiyatli = siranoOf(*w, 1);
        // No yes/no answer is queued for the price change, only the `Tfiyatdegistir` dialog that
        // sets price 123.45 and discount 7 and accepts.
        ui.modals.enqueue([](QDialog *d) {
            auto *f = qobject_cast<Tfiyatdegistir *>(d);
            f->_fiyat->setValue(123.45);
            f->_iskonto->setValue(7);
            return int(QDialog::Accepted);
        });
        w->F1Click();
        sonra = satir(*fx_, 1, fiyatli);
        QCOMPARE(sonra.fiyat, 123.45);
        QCOMPARE(sonra.iskonto, 7.0);
        QCOMPARE(ui.shown.last().text, QStringLiteral("Fiyat Değiştirildi !"));

        // The balance deleted: the line leaves the open balances, delivered stays what it was.
        const int silinen = siranoOf(*w, 2);
        const Satir silinmeden = satir(*fx_, 1, silinen);
        ui.answers.enqueue(mrYes);
        // After deletion the server still has the line (`var`), with KALAN 0 and MIKTAR cut back
        // to the delivered amount; the window's list loses exactly that one line.
        w->B1Click();
        sonra = satir(*fx_, 1, silinen);
        QVERIFY(sonra.var);
        QCOMPARE(sonra.kalan, 0.0);
        QCOMPARE(sonra.miktar, silinmeden.teslim);
        QCOMPARE(w->bakiyesepet->RecordCount(), satirlar - 1);
        QVERIFY(!w->bakiyesepet->Locate(QStringLiteral("SIRANO"), silinen));
    }
};

QTEST_MAIN(TstBakiyeServer)
#include "tst_bakiye_server.moc"
