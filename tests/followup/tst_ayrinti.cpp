// Detail windows: order totals rounded per addition with the seller note, invoice and collection
// layout, placement, export, and the virtual POS receipt with its exact size rule.

#include "ayrinti.h"
#include "cagrikaydi.h"
#include "fakeui.h"
#include "grid.h"
#include "loopback.h"
#include "utils.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace b2b;
using namespace b2b::test;

using Satirlar = std::vector<std::pair<double, double>>;

namespace {

// Turns fixed text written as "1,250.50" into the user's separators by swapping each comma for the
// group separator and each dot for the decimal point; in a locale grouping with '.' and using ','
// for decimals it gives "1.250,50".
QString yerel(const QString &s) {
    QString r;
    for (QChar c : s) {
        if (c == u',') r += QLocale().groupSeparator();
        else if (c == u'.') r += QLocale().decimalPoint();
        else r += c;
    }
    return r;
}

// Builds an order basket with STOKADI and BARKOD fixed and TUTAR and INDIRIMTUTAR taken from each
// pair's first and second; rowCount is raised per row to match the appended column values.
TableData siparisSatirlari(const Satirlar &rows) {
    TableData t;
    t.addColumn({QStringLiteral("STOKADI"), FieldKind::Text});
    t.addColumn({QStringLiteral("BARKOD"), FieldKind::Text});
    t.addColumn({QStringLiteral("TUTAR"), FieldKind::Float});
    t.addColumn({QStringLiteral("INDIRIMTUTAR"), FieldKind::Float});
    for (const auto &r : rows) {
        t.columns[0].appendText(QStringLiteral("Fren diski"));
        t.columns[1].appendText(QStringLiteral("8680001"));
        t.columns[2].appendReal(r.first);
        t.columns[3].appendReal(r.second);
        ++t.rowCount;
    }
    return t;
}

// Starts with the PDF header and pads with letters cycling from 'a' by position up to exactly size
// bytes. For size 12 the 9-byte header gets 'j', 'k', 'l' (positions 9, 10, 11). The truncate cuts
// the header itself when size is below 9, so size 0 gives an empty array.
QByteArray pdf(int size) {
    QByteArray b("%PDF-1.4\n");
    while (b.size() < size) b.append(char('a' + b.size() % 26));
    b.truncate(size);
    return b;
}

} // namespace

class TstAyrinti : public QObject {
    Q_OBJECT
    QTemporaryDir home_;

private Q_SLOTS:
    void initTestCase() {
        // The documents folder of a user of our own.
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home_.path() + QStringLiteral("/.config")).toUtf8());
        SetBaglantiKurWait([](int) {});
        QVERIFY(BelgelerKlasoru().startsWith(home_.path()));
    }

    void orderTotals_data() {
        QTest::addColumn<Satirlar>("rows");
        // Each label is given in "1,234.50" form and converted by yerel before comparing.
        QTest::addColumn<QStringList>("labels"); // toplam, indirim, net, vergi, genel
        // With no lines every total is zero, and the grand total still shows two integer digits.
        QTest::newRow("no lines") << Satirlar{}
                                  << QStringList({"0.00", "0.00", "0.00", "0.00", "00.00"});
        Satirlar uzun;
        for (int i = 0; i < 14; ++i)
            for (double v : {0.125, 0.335, 1.005}) uzun.emplace_back(v, 0);
        // 42 lines: rounded after every addition 20.72; the unrounded sum would give 20.51.
        QTest::newRow("long order, cents per addition")
            << uzun << QStringList({"20.72", "0.00", "20.72", "3.73", "24.45"});
        // Totals 1000 + 250.5 = 1,250.50, discounts 100 + 0.5 = 100.50, net 1,150.00, tax 1,150 ×
        // 0.18 = 207.00, grand total 1,357.00.
        QTest::newRow("discounts and grouping")
            << Satirlar{{1000, 100}, {250.5, 0.5}}
            << QStringList({"1,250.50", "100.50", "1,150.00", "207.00", "1,357.00"});
        // 5.00 with 0.90 tax gives 5.90, padded to "05.90".
        QTest::newRow("single-digit grand total") << Satirlar{{5, 0}}
                                                  << QStringList({"5.00", "0.00", "5.00", "0.90", "05.90"});
    }
    void orderTotals() {
        QFETCH(Satirlar, rows);
        QFETCH(QStringList, labels);
        Tayrinti_siparis w;
        // The basket is loaded first; SepetHesapla then fills all five labels from it.
        w.sepet->Load(siparisSatirlari(rows));
        w.SepetHesapla();
        const QStringList got{w.aratoplaml->text(), w.indiriml->text(), w.nettutarl->text(), w.vergil->text(),
                              w.geneltoplaml->text()};
        QStringList expected;
        for (const QString &l : labels) expected << yerel(l);
        QCOMPARE(got, expected);
    }

    void unloadedOrderShowsZeros() {
        // Never loaded: totals come out as zeros and the status label stays empty.
        Tayrinti_siparis w; // the opener could not connect
        w.SepetHesapla();
        QCOMPARE(w.geneltoplaml->text(), yerel("00.00"));
        QCOMPARE(w._sipdurun->text(), QString());
    }

    void sellerNote_data() {
        QTest::addColumn<QString>("bizim");
        QTest::addColumn<QString>("not_");
        QTest::addColumn<QString>("memo");
        // A note of blanks only adds nothing, while any other note is appended after a dashed line
        // and a heading exactly as given, blanks included.
        QTest::newRow("blank note adds nothing") << "Hazırlandı" << "   " << "Hazırlandı";
        QTest::newRow("note appended untrimmed")
            << "Hazırlandı" << "  özel fiyat " << "Hazırlandı\n----------------------\nSatıcı Notu:\n  özel fiyat ";
        // With no receiver's message the memo starts straight with the dashed line.
        QTest::newRow("no receiver's note") << "" << "Depodan" << "----------------------\nSatıcı Notu:\nDepodan";
    }
    void sellerNote() {
        QFETCH(QString, bizim);
        QFETCH(QString, not_);
        QFETCH(QString, memo);
        Tayrinti_siparis w;
        w.asagi->SetBizimMesaj(bizim);
        w.asagi->SetSaticiNotu(not_);
        // These fields are copied to their widgets unchanged, whatever the note is.
        w.asagi->SetSizinMesaj(QStringLiteral("Çarşamba teslim"));
        w.asagi->SetDurumu(QStringLiteral("Sevk Edildi"));
        w.asagi->SetTeslimCinsi(QStringLiteral("Kargo"));
        w.asagi->SetKargoCinsi(QStringLiteral("Gönderici ödemeli"));
        w.asagi->SetKargo(QStringLiteral("Aras"));
        w.asagi->SetVeren(QStringLiteral("BAYI"));
        w.SepetHesapla();
        QCOMPARE(w._bizim->toPlainText(), memo);
        QCOMPARE(w._sizin->toPlainText(), QStringLiteral("Çarşamba teslim"));
        QCOMPARE(QStringList({w._sipdurun->text(), w._teslimcinsi->text(), w._kargocinsi->text(), w._kargo->text(),
                              w._veren->text()}),
                 QStringList({"Sevk Edildi", "Kargo", "Gönderici ödemeli", "Aras", "BAYI"}));
    }

    void placement() {
        Tayrinti_siparis s;
        s.SepetHesapla();
        const QRect e = s.screen()->geometry();
        // The order window sits 50 px in from the screen's left, 100 px narrower and 150 px
        // shorter than the screen.
        QCOMPARE(s.geometry().left(), e.left() + 50);
        QCOMPARE(s.geometry().size(), QSize(e.width() - 100, e.height() - 150));
        QCOMPARE(s.windowTitle(), QStringLiteral("Sipariş Ayrıntısı"));

        Tayrinti_fatura f;
        // The invoice window needs its totals table loaded, even with no rows, before EnIyile can
        // place it.
        TableData alt;
        for (const char *n : {"TOPLAM", "TOPLAMINDIRIM", "MATRAH", "KDVTUTAR", "KDVDAHIL"})
            alt.addColumn({QLatin1String(n), FieldKind::Float});
        f.alt->Load(alt);
        f.EnIyile();
        // The invoice window uses 40 px and 80 px where the order window uses 50 and 100.
        QCOMPARE(f.geometry().left(), e.left() + 40);
        QCOMPARE(f.geometry().size(), QSize(e.width() - 80, e.height() - 150));
        QCOMPARE(f.windowTitle(), QStringLiteral("Evrak Ayrıntısı"));

        Tayrinti_tahsilat t;
        QCOMPARE(t.size(), QSize(1064, 529));
        QCOMPARE(t.windowTitle(), QStringLiteral("Evrak Ayrıntı"));
        // The collection window's PDF button starts hidden.
        QVERIFY(t.belgeyaz->isHidden());
        QCOMPARE(t.belgeyaz->text(), QStringLiteral("PDF Al"));
    }

    void invoiceLayout() {
        Tayrinti_fatura w;
        TableData fat;
        for (const char *n : {"STOKHAR_HAREKETTARIHI", "STOKHAR_HAREKETTIPI2", "SATICIADI", "EVRAKNO", "STOKHAR_VADE",
                              "STOKADI"})
            fat.addColumn({QLatin1String(n), FieldKind::Text});
        fat.addColumn({QStringLiteral("STOKHAR_TLTUTAR"), FieldKind::Float});
        // Two rows, the second suffixed with "x", so the header labels can be shown to come from
        // the first row.
        for (int i = 0; i < 2; ++i) {
            int c = 0;
            for (const char *v : {"14.11.2026", "Satış Faturası", "Kemal Aksoy", "SF-000123", "30", "Disk"})
                fat.columns[c++].appendText(QString::fromUtf8(v) + (i ? QStringLiteral("x") : QString()));
            fat.columns[c].appendReal(1234.5);
            ++fat.rowCount;
        }
        w.fatura->Load(fat);
        TableData alt;
        for (const char *n : {"TOPLAM", "TOPLAMINDIRIM", "MATRAH", "KDVTUTAR", "KDVDAHIL"})
            alt.addColumn({QLatin1String(n), FieldKind::Float});
        int c = 0;
        for (double v : {12500.0, 500.0, 12000.0, 2160.0, 14160.0}) alt.columns[c++].appendReal(v);
        alt.rowCount = 1;
        w.alt->Load(alt);
        w.EnIyile();
        QCOMPARE(QStringList({w.aratoplaml->text(), w.indiriml->text(), w.nettutarl->text(), w.vergil->text(),
                              w.geneltoplaml->text()}),
                 QStringList({yerel("12,500.00"), yerel("500.00"), yerel("12,000.00"), yerel("2,160.00"),
                              yerel("14,160.00")}));
        QCOMPARE(QStringList({w._tarih->text(), w._evrakcinsi->text(), w._saticiadi->text(), w._evrakno->text(),
                              w._vadegun->text()}),
                 QStringList({"14.11.2026", "Satış Faturası", "Kemal Aksoy", "SF-000123", "30"})); // the first row
        // The grid shows the amount grouped and with two decimals.
        QCOMPARE(w.fatura->FieldByName(QStringLiteral("STOKHAR_TLTUTAR")).DisplayText(), yerel("1,234.50"));
    }

    void invoiceWithoutTotalsFails() {
        // Not loaded at all: the totals cannot be read and the window is not shown.
        Tayrinti_fatura w;
        // An unloaded totals table throws RecordSetError out of EnIyile.
        QVERIFY_THROWS_EXCEPTION(RecordSetError, w.EnIyile());
        // Loaded but empty: zeros.
        Tayrinti_fatura w2;
        TableData alt;
        for (const char *n : {"TOPLAM", "TOPLAMINDIRIM", "MATRAH", "KDVTUTAR", "KDVDAHIL"})
            alt.addColumn({QLatin1String(n), FieldKind::Float});
        w2.alt->Load(alt);
        w2.EnIyile();
        // Empty but loaded totals give "0.00", without the two-digit padding the order window
        // uses.
        QCOMPARE(w2.geneltoplaml->text(), yerel("0.00"));
        QCOMPARE(w2._evrakno->text(), QString());
    }

    void collectionFormat() {
        Tayrinti_tahsilat w;
        TableData t;
        t.addColumn({QStringLiteral("Türü"), FieldKind::Text});
        t.addColumn({QStringLiteral("Tutar"), FieldKind::Float});
        t.columns[0].appendText(QStringLiteral("Tahsilat"));
        t.columns[1].appendReal(2500);
        t.rowCount = 1;
        w.TAH->Load(t);
        w.EnIyile();
        // Collection amounts are shown grouped with two decimals, as in the invoice grid.
        QCOMPARE(w.TAH->FieldByName(QStringLiteral("Tutar")).DisplayText(), yerel("2,500.00"));
    }

    void exportAll() {
        FakeUi ui;
        QTemporaryDir dir;
        Tayrinti_siparis s;
        s.sepet->Load(siparisSatirlari({{10, 0}}));
        Tayrinti_fatura f;
        Tayrinti_tahsilat t;
        int n = 0;
        for (QPushButton *b : {s.Button2, f.Button2, t.Button2}) {
            const QString path = dir.filePath(QStringLiteral("e%1.xlsx").arg(n++));
            // Each queued name answers the next save prompt, in the order the buttons are clicked.
            ui.saveNames.enqueue(path);
            QCOMPARE(b->text(), QStringLiteral("Excel Kaydet"));
            b->click();
            QVERIFY2(QFile::exists(path), qPrintable(path));
        }
        // One save prompt per window, each with the spreadsheet filter.
        QCOMPARE(ui.shown.size(), 3);
        for (const Shown &sh : ui.shown) QCOMPARE(sh.text, QStringLiteral("Excel|*.xls*"));
        QCOMPARE(s.Button1->text(), QStringLiteral("Kapat"));
        QCOMPARE(f.Kapat->objectName(), QStringLiteral("Kapat"));
        QCOMPARE(t.Kapat->objectName(), QStringLiteral("Kapat"));
    }

    // ---- the receipt ----

    void receipt_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<bool>("serverError");
        QTest::addColumn<bool>("opened");
        // A receipt is opened only when the bytes received match the size the server announced;
        // here 3000 of 3000.
        QTest::newRow("complete receipt opened") << 3000 << qint64(3000) << false << true;
        // 1000 bytes against an announced 3000 leave no file, not even the stale one, and nothing
        // is opened.
        QTest::newRow("short receipt: stale file gone, nothing opened") << 1000 << qint64(3000) << false << false;
        // A server error produces no message at all, unlike a failure to connect.
        QTest::newRow("server error swallowed") << 0 << qint64(0) << true << false;
    }
    void receipt() {
        QFETCH(int, size);
        QFETCH(qint64, announced);
        QFETCH(bool, serverError);
        QFETCH(bool, opened);
        FakeUi ui;
        CagriSunucusu srv;
        // The lambda reads the row's values by reference, which stay alive until the test function
        // returns.
        srv.cevaplar["SAnalPosPdfVer"] = [&](const Cagri &) {
            if (serverError) return ScriptAnswer{500, R"({"error":"Sanal POS kaydı bulunamadı"})"};
            return ScriptAnswer{200, encodeResult({announced, pdf(size)})};
        };
        auto con = loopbackConnection(srv.port());
        Tayrinti_tahsilat w;
        // con is declared before w, so it is destroyed after the window that points to it.
        w.con = con.get();
        w.sirano = 77;
        // The receipt name is built from the order number: 77 gives sanalposodeme77.pdf in the
        // documents folder.
        const QString dosya = Tayrinti_tahsilat::MakbuzDosyasi(77);
        QCOMPARE(dosya, BelgelerKlasoru() + QStringLiteral("/sanalposodeme77.pdf"));
        QDir().mkpath(BelgelerKlasoru());
        {
            // A leftover file is written first so the test can tell a freshly written receipt from
            // one left by an earlier attempt; in the failing rows it must be gone.
            QFile stale(dosya); // from an earlier attempt
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write("old receipt");
        }
        w.belgeyaz->show();
        w.belgeyaz->click();
        // One call with the order number as its only argument, "77".
        QCOMPARE(srv.cagrilar().size(), size_t(1));
        QCOMPARE(srv.cagrilar()[0].method, QStringLiteral("SAnalPosPdfVer"));
        QCOMPARE(srv.cagrilar()[0].args, QStringList{"77"});
        // The connection is closed again after the call in every row.
        QVERIFY(!con->Connected());
        QCOMPARE(QFile::exists(dosya), opened);
        QCOMPARE(ui.documents, opened ? QStringList{dosya} : QStringList());
        QCOMPARE(ui.shown.size(), opened ? 1 : 0); // no error message either way
        if (opened) {
            QFile f(dosya);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The saved file holds exactly the bytes served.
            QCOMPARE(f.readAll(), pdf(size));
        }
    }

    void receiptWithoutConnection() {
        // Opening the connection is not silenced: the default handler shows it.
        FakeUi ui;
        auto con = loopbackConnection(closedPort());
        Tayrinti_tahsilat w;
        w.con = con.get();
        w.sirano = 5;
        // Here the connection itself fails, and that failure is shown through the default handler
        // as an exception, unlike the silent server error in receipt.
        w.belgeyaz->click();
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown[0].what, QStringLiteral("exception"));
        QVERIFY(ui.documents.isEmpty());
    }
};

QTEST_MAIN(TstAyrinti)
#include "tst_ayrinti.moc"
