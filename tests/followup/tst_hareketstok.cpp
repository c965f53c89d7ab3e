// Stock movements window: the footer (count and means, not sums) and the record set's own number
// formats; closing.
#include "grid.h"
#include "hareketstok.h"
#include "numfmt.h"

#include <QPushButton>
#include <QTest>

using namespace b2b;

namespace {

// Builds a movements table with two text columns followed by five float columns in the order of
// `sayilar`, so `r[i]` goes to column 2 + i. Every row gets the same barcode and type text.
// `rowCount` is set after the columns are filled, and an empty `rows` gives a table with columns
// but zero rows.
TableData hareketler(const std::vector<std::array<double, 5>> &rows) {
    TableData t;
    t.addColumn({QStringLiteral("BARKOD"), FieldKind::Text});
    t.addColumn({QStringLiteral("TURU"), FieldKind::Text});
    const char *sayilar[] = {"MIKTAR", "NETBIRIMFIYAT", "NETTLTUTAR", "KDVDAHILBIRIMFIYAT", "KDVDAHILTUTAR"};
    for (const char *n : sayilar) t.addColumn({QLatin1String(n), FieldKind::Float});
    for (const auto &r : rows) {
        t.columns[0].appendText(QStringLiteral("FR-1042"));
        t.columns[1].appendText(QStringLiteral("Satış Faturası"));
        for (int i = 0; i < 5; ++i) t.columns[size_t(2 + i)].appendReal(r[size_t(i)]);
    }
    t.rowCount = int(rows.size());
    return t;
}

} // namespace

class TstHareketStok : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The MIKTAR footer shows the row count, "3", not the quantity sum 2 + 5 + 1 = 8. The grid
    // rows must be 40 high.
    void altToplamlar() {
        std::unique_ptr<Thareket_stok> w(Thareket_stok::Ac(nullptr, hareketler({{2, 10.125, 20.25, 11.9475, 23.895},
                                                                                  {5, 12.5, 62.5, 14.75, 73.75},
                                                                                  {1, 7.2, 7.2, 8.496, 8.496}})));
        QCOMPARE(w->windowTitle(), QStringLiteral("Stok Hareketleri"));
        QCOMPARE(w->har->RecordCount(), 3);
        DataGrid *g = w->findChild<DataGrid *>(QStringLiteral("cxGrid1"));
        QVERIFY(g);
        QCOMPARE(g->rowHeight(), 40);
        QCOMPARE(g->footerText(g->columnIndex(QStringLiteral("MIKTAR"))), QStringLiteral("3"));
        // Means, in the record set's own format (no two-decimal display).
        const struct {
            const char *field;
            double mean;
        } beklenen[] = {{"NETBIRIMFIYAT", (10.125 + 12.5 + 7.2) / 3},
                        {"NETTLTUTAR", (20.25 + 62.5 + 7.2) / 3},
                        {"KDVDAHILBIRIMFIYAT", (11.9475 + 14.75 + 8.496) / 3},
                        {"KDVDAHILTUTAR", (23.895 + 73.75 + 8.496) / 3}};
        // Each footer must equal `FloatToStr` of the plain mean; for NETBIRIMFIYAT that is (10.125
        // + 12.5 + 7.2) / 3 = 29.825 / 3, about 9.9417, with no rounding to two places.
        for (const auto &b : beklenen)
            QCOMPARE(g->footerText(g->columnIndex(QLatin1String(b.field))), FloatToStr(b.mean));
        const int c = g->columnIndex(QStringLiteral("NETBIRIMFIYAT"));
        // The first cell shows 10.125 in full, and the field has no display format of its own.
        QCOMPARE(g->model()->index(0, c).data().toString(), FloatToStr(10.125));
        QVERIFY(w->har->FieldByName(QStringLiteral("NETBIRIMFIYAT")).DisplayFormat().isEmpty());
    }

    // With no rows the count footer reads "0", not an empty text.
    void bos() {
        std::unique_ptr<Thareket_stok> w(Thareket_stok::Ac(nullptr, hareketler({})));
        DataGrid *g = w->cxGrid1;
        QCOMPARE(g->footerText(g->columnIndex(QStringLiteral("MIKTAR"))), QStringLiteral("0"));
        QCOMPARE(w->har->RecordCount(), 0);
    }

    // Built on the stack and opened non-modally; "Kapat" must hide the window.
    void kapat() {
        Thareket_stok w(nullptr, hareketler({{1, 1, 1, 1, 1}}));
        w.open();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Button1->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.Button1->text(), QStringLiteral("Kapat"));
    }
};

QTEST_MAIN(TstHareketStok)
#include "tst_hareketstok.moc"
