// The reports window against a scripted server: only the visible page is fetched, the orders
// report is grouped by salesperson and closed after every "Göster", and a failure keeps the page.

#include "fakeui.h"
#include "grid.h"
#include "loopback.h"
#include "raporform.h"
#include "temsilcisunucu.h"
#include "utils.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace b2b;
using b2b::test::FakeUi;
using b2b::test::TemsilciSunucu;

namespace {

// Orders as the server sends them: the declared fields in another order, text sizes within bounds.
TableData siparisler(const QList<std::pair<QString, double>> &satirlar) {
    // Eighteen columns: seventeen declared fields plus FAZLA, which the window drops, hence
    // FieldCount 17. Values per row: TUTAR and SATICIADI from the pair, TARIH 46000+id, other
    // integers id, other reals id*1.5, other texts "x<id>", which fits the width of 5.
    TableData t;
    t.addColumn({QStringLiteral("TUTAR"), FieldKind::Float});
    t.addColumn({QStringLiteral("SATICIADI"), FieldKind::Text, 50});
    t.addColumn({QStringLiteral("IDNO"), FieldKind::Float});
    t.addColumn({QStringLiteral("CARINO"), FieldKind::Integer});
    t.addColumn({QStringLiteral("TARIH"), FieldKind::Date});
    for (const char *n : {"KUR", "KARGO", "TESLIM", "VEREN", "CARIKOD", "CARIADI", "DURUM", "KARGOADI"})
        t.addColumn({QString::fromLatin1(n), FieldKind::Text, 5});
    t.addColumn({QStringLiteral("KURTL"), FieldKind::Float});
    t.addColumn({QStringLiteral("VERENIDNO"), FieldKind::Integer});
    t.addColumn({QStringLiteral("VERGI"), FieldKind::Float});
    t.addColumn({QStringLiteral("NETTUTAR"), FieldKind::Float});
    t.addColumn({QStringLiteral("FAZLA"), FieldKind::Text}); // not declared: dropped
    int id = 1;
    for (const auto &[satici, tutar] : satirlar) {
        // Each row appends one value to every column in column order, so all columns keep the same
        // length.
        for (Column &c : t.columns) {
            const QString n = c.def.name;
            if (n == u"TUTAR") c.appendReal(tutar);
            else if (n == u"SATICIADI") c.appendText(satici);
            else if (n == u"TARIH") c.appendReal(46000 + id);
            else if (c.store() == Column::Store::Int) c.appendInt(id);
            else if (c.store() == Column::Store::Real) c.appendReal(id * 1.5);
            else c.appendText(QStringLiteral("x%1").arg(id));
        }
        ++id;
    }
    t.rowCount = int(satirlar.size());
    return t;
}

// Four 50-wide text columns, then four floats. Row i holds MIKTAR i+1, NETTUTAR 100.25*(i+1),
// TLVERGI 20.05*(i+1) and TUTAR 120.3*(i+1). For n = 3 this gives MIKTAR 6 and TUTAR 120.3*6 =
// 721.8, the footers checked later.
TableData satilanlar(int n) {
    TableData t;
    for (const char *f : {"BARKOD", "KOD", "ADI", "DEPARTMAN"}) t.addColumn({QString::fromLatin1(f), FieldKind::Text, 50});
    for (const char *f : {"MIKTAR", "NETTUTAR", "TLVERGI", "TUTAR"}) t.addColumn({QString::fromLatin1(f), FieldKind::Float});
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < 4; ++c) t.columns[size_t(c)].appendText(QStringLiteral("S%1-%2").arg(i).arg(c));
        t.columns[4].appendReal(i + 1);
        t.columns[5].appendReal(100.25 * (i + 1));
        t.columns[6].appendReal(20.05 * (i + 1));
        t.columns[7].appendReal(120.3 * (i + 1));
    }
    t.rowCount = n;
    return t;
}

// The login record is compared with what arrives on the wire after unmarshal, so every field set
// here must survive the round trip.
TSonucBilgisi temsilci() {
    TSonucBilgisi b;
    b.SetADI("TEMSILCI2");
    b.SetSirano(32);
    b.SetMusteriTipi(2);
    b.SetCARINO(5);
    return b;
}

} // namespace

class TstRaporform : public QObject {
    Q_OBJECT
    std::unique_ptr<TemsilciSunucu> s_;
    std::unique_ptr<Connection> ana_;
    TSonucBilgisi bilgi_ = temsilci();

    std::unique_ptr<Traporform> pencere() {
        return std::unique_ptr<Traporform>(Traporform::Ac(nullptr, *ana_, &bilgi_));
    }

private Q_SLOTS:
    // The server and the opener's connection are created once for the whole class.
    void initTestCase() {
        SetBaglantiKurWait([](int) {});
        s_ = std::make_unique<TemsilciSunucu>();
        ana_ = test::loopbackConnection(s_->srv.port);
    }
    // al() hands over the recorded calls and clears them, as the later al().empty() checks rely
    // on. cevaplar is cleared so no scripted answer carries over into the next test.
    void init() {
        s_->al();
        s_->cevaplar.clear();
    }

    void layout() {
        auto w = pencere();
        QCOMPARE(w->windowTitle(), QStringLiteral("Raporlar"));
        QVERIFY(w->windowState() & Qt::WindowMaximized);
        QCOMPARE(w->Label1->text(), QStringLiteral("Tarihler"));
        QCOMPARE(w->Button1->text(), QStringLiteral("Göster"));
        QCOMPARE(w->tarih1->date(), QDate::currentDate());
        QCOMPARE(w->tarih2->date(), QDate::currentDate());
        QCOMPARE(w->PageControl1->tabText(0), QStringLiteral("Alınan Siparişler"));
        QCOMPARE(w->PageControl1->tabText(1), QStringLiteral("Satılan Stoklar"));
        QCOMPARE(w->PageControl1->widget(0), w->tabsiparis);
        QCOMPARE(w->cxGrid1->view()->objectName(), QStringLiteral("cxGrid1DBTableView1"));
        QCOMPARE(w->cxGrid2->view()->objectName(), QStringLiteral("cxGridDBTableView1"));
        // Its own connection with the opener's parameters; the opener's login record itself.
        QVERIFY(w->bag && w->bag.get() != ana_.get());
        QCOMPARE(w->bag->Params, ana_->Params);
        QCOMPARE(w->sbilgi, &bilgi_);
        QVERIFY(s_->al().empty()); // nothing fetched before "Göster"
    }

    void eachPageOnItsOwn() {
        s_->sabit("RaporAlinanSiparisler", {siparisler({{"Kemal Aksoy", 100}, {"Ayşe Kaya", 250.5},
                                                         {"Kemal Aksoy", 49.75}, {"Zeki Öz", 1}})});
        s_->sabit("RaporEnCokSatilanStoklar", {satilanlar(3)});
        auto w = pencere();
        w->show();
        // tarih1 is later than tarih2; both are sent unchanged as dateTimeToDays of midnight on
        // each date.
        const QDate d1(2026, 10, 1), d2(2026, 9, 1); // no check of the order
        w->tarih1->setDate(d1);
        w->tarih2->setDate(d2);
        w->Button1->click();
        auto c = s_->al();
        // One call only: "Göster" fetches just the visible orders page.
        QCOMPARE(c.size(), size_t(1));
        QCOMPARE(c[0].method, QStringLiteral("RaporAlinanSiparisler"));
        QCOMPARE(TSonucBilgisi::unmarshal(*wireObject(c[0].args[0], "bilgi")), bilgi_);
        QCOMPARE(wireDouble(c[0].args[1], "tarih1"), dateTimeToDays(QDateTime(d1, QTime(0, 0))));
        QCOMPARE(wireDouble(c[0].args[2], "tarih2"), dateTimeToDays(QDateTime(d2, QTime(0, 0))));
        QCOMPARE(w->siparis->RecordCount(), 4);
        QCOMPARE(w->siparis->FieldCount(), 17);
        QVERIFY(!w->stok->Active()); // the other page was not fetched
        // Grouped by salesperson, ascending, every group closed with its footer visible.
        GridModel *m = w->cxGrid1->model();
        // Three distinct salespeople give three groups, sorted ascending, all closed.
        QCOMPARE(m->groupCount(), 3);
        QStringList groups;
        for (int g = 0; g < 3; ++g) {
            groups << m->groupValueText(g);
            QVERIFY(!m->isGroupExpanded(g));
        }
        QCOMPARE(groups, QStringList({"Ayşe Kaya", "Kemal Aksoy", "Zeki Öz"}));
        int footers = 0;
        for (int r = 0; r < m->rowCount(); ++r) footers += m->rowKind(r) == GridModel::RowKind::GroupFooter;
        QCOMPARE(footers, 3);
        // Closed groups show only a header and a footer each: 3 × 2 = 6 rows.
        QCOMPARE(m->rowCount(), 6); // a header and a footer per group, no records
        const int tutar = w->cxGrid1->columnIndex(QStringLiteral("TUTAR"));
        const int tarih = w->cxGrid1->columnIndex(QStringLiteral("TARIH"));
        // Group 1 is "Kemal Aksoy": TUTAR 100 + 49.75 = 149.75, and the TARIH footer counts its
        // two records. The overall TUTAR footer is 100 + 250.5 + 49.75 + 1 = 401.25.
        QCOMPARE(m->groupFooterValue(1, tutar).toDouble(), 149.75);
        QCOMPARE(m->groupFooterValue(1, tarih).toInt(), 2);
        QCOMPARE(m->footerValue(tutar).toDouble(), 401.25);
        QVERIFY(!w->cxGrid1->isColumnVisible(QStringLiteral("SATICIADI")));

        // The user opens a group, then fetches the other page: the orders stay as they are.
        m->setGroupExpanded(0, true);
        w->PageControl1->setCurrentWidget(w->tabstok);
        QVERIFY(s_->al().empty()); // switching pages fetches nothing
        w->Button1->click();
        c = s_->al();
        QCOMPARE(c.size(), size_t(1));
        QCOMPARE(c[0].method, QStringLiteral("RaporEnCokSatilanStoklar"));
        QCOMPARE(TSonucBilgisi::unmarshal(*wireObject(c[0].args[0], "bilgi")), bilgi_);
        QCOMPARE(w->stok->RecordCount(), 3);
        // After loading, the stock cursor sits on the first record.
        QCOMPARE(w->stok->Row(), 0);
        QCOMPARE(w->cxGrid2->model()->footerValue(w->cxGrid2->columnIndex(QStringLiteral("MIKTAR"))).toDouble(), 6.0);
        QCOMPARE(w->cxGrid2->model()->footerValue(w->cxGrid2->columnIndex(QStringLiteral("TUTAR"))).toDouble(), 721.8);
        QCOMPARE(w->siparis->RecordCount(), 4);
        QVERIFY(m->isGroupExpanded(0));

        // "Göster" on the orders again: new rows, every group closed again; the items stay.
        s_->sabit("RaporAlinanSiparisler", {siparisler({{"Ayşe Kaya", 10}, {"Kemal Aksoy", 20}})});
        w->PageControl1->setCurrentWidget(w->tabsiparis);
        w->Button1->click();
        QCOMPARE(w->siparis->RecordCount(), 2);
        QCOMPARE(m->groupCount(), 2);
        for (int g = 0; g < 2; ++g) QVERIFY(!m->isGroupExpanded(g));
        QCOMPARE(w->stok->RecordCount(), 3);
        // Only the orders report was requested since the previous al(); the stock page was not
        // fetched again.
        QCOMPARE(s_->adlar(), QStringList{QStringLiteral("RaporAlinanSiparisler")});
        QVERIFY(!w->bag->Connected());
    }

    void failuresKeepThePage() {
        s_->sabit("RaporAlinanSiparisler", {siparisler({{"Kemal Aksoy", 100}})});
        auto w = pencere();
        w->show();
        w->Button1->click();
        QCOMPARE(w->siparis->RecordCount(), 1);
        FakeUi ui;
        // A reader without a declared field.
        TableData eksik = siparisler({{"A", 1}, {"B", 2}});
        // The first column is TUTAR in the order siparisler builds.
        eksik.columns.erase(eksik.columns.begin()); // TUTAR
        s_->sabit("RaporAlinanSiparisler", {eksik});
        w->Button1->click();
        // The missing field is reported and the one record loaded earlier stays.
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("Field 'TUTAR' not found")});
        QCOMPARE(w->siparis->RecordCount(), 1);
        // A failing call.
        s_->hata("RaporAlinanSiparisler", "Rapor sunucusu meşgul");
        w->Button1->click();
        QCOMPARE(ui.texts().last(), QStringLiteral("Rapor sunucusu meşgul"));
        QCOMPARE(w->siparis->RecordCount(), 1);
        QVERIFY(!w->cxGrid1->isUpdating());
        // No connection: nothing of its own is said, the page stays.
        ui.shown.clear();
        // The window's connection is swapped for one to a closed port; "Göster" then shows nothing
        // and the page keeps its record.
        w->bag = test::loopbackConnection(test::closedPort());
        w->Button1->click();
        QVERIFY(ui.shown.isEmpty());
        QCOMPARE(w->siparis->RecordCount(), 1);
    }
};

QTEST_MAIN(TstRaporform)
#include "tst_raporform.moc"
