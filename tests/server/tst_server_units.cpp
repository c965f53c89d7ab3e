// Building blocks of the reference server: normalisation, price arithmetic, the GIF encoder and
// the catalogue search over a seeded database.
#include "database.h"
#include "gifwriter.h"
#include "numfmt.h"
#include "pricing.h"
#include "search.h"
#include "seed.h"
#include "textnorm.h"
#include "testdb.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <random>
#include <thread>
#include <set>

using namespace b2b;
using namespace b2b::server;

class TstServerUnits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void normaliseCode_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("blanks dashes dots slashes") << "1K0 615-301.aa/b" << "1K0615301AAB";
        // Turkish letters, upper or lower case, fold to their plain Latin capitals; the dotless ı
        // becomes I, so the row ends in "OCI".
        QTest::newRow("turkish lower") << QString::fromUtf8("ön sağ şğüöçı") << "ONSAGSGUOCI";
        QTest::newRow("turkish upper") << QString::fromUtf8("İĞÜŞÖÇI") << "IGUSOCI";
        QTest::newRow("dotted i") << "filtre" << "FILTRE";
        QTest::newRow("other accents") << QString::fromUtf8("crème brûlée") << "CREMEBRULEE";
        // Input made only of separators normalises to the empty string rather than to a blank.
        QTest::newRow("only signs") << " -./ " << "";
    }
    // QFETCH reads the named column of the current row, so this body runs once per row of
    // normaliseCode_data.
    void normaliseCode() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(server::normaliseCode(in), out);
    }

    // Splitting happens at blanks, dashes, slashes, brackets and punctuation, and a dot inside a
    // number vanishes ("1.6" gives "16"). The repeated FREN appears once, so duplicates are
    // dropped and first appearances keep their order; text of separators only gives an empty list.
    void normaliseWords() {
        QCOMPARE(server::normaliseWords(QString::fromUtf8("FREN BALATASI ÖN-SAĞ (Arven 1.6) fren/balata")),
                 QStringList({"FREN", "BALATASI", "ON", "SAG", "ARVEN", "16", "BALATA"}));
        QVERIFY(server::normaliseWords(QStringLiteral("  , ; ")).isEmpty());
    }

    // The server rounds as the client does; any difference would show cents apart between the two.
    void round2MatchesClientRounding() {
        // The fixed cases include halves with no exact binary form (2.675, 1.005), negatives,
        // values near the top of the range, sums with representation error such as 0.1 + 0.2, and
        // zero. Each must round the same as IkiHaneYuvarla.
        const double cases[] = {0.125, 0.255, 1.005, 2.675, -0.125, -1.005, 1234567.891, 0.004999, 0.005, 1e-9,
                                99999999.995, 12.345, 0.1 + 0.2, 1.15 * 3, 17.0 / 3.0, 0};
        for (double v : cases) QCOMPARE(round2(v), IkiHaneYuvarla(v));
        // A fixed seed makes the 20000 random values the same on every run, so a reported mismatch
        // can be reproduced.
        std::mt19937_64 g(7);
        std::uniform_real_distribution<double> d(-100000, 100000);
        for (int i = 0; i < 20000; ++i) {
            // Cutting to three decimals makes many values end in 5 at the third place, where the
            // two roundings are most likely to part. For example 123.4564 becomes 123.456.
            const double v = std::round(d(g) * 1000) / 1000; // three decimals: the hard halves
            // Seventeen significant digits print the exact double that differed, not a shortened
            // decimal.
            if (round2(v) != IkiHaneYuvarla(v)) QFAIL(qPrintable(QStringLiteral("differs at %1").arg(v, 0, 'g', 17)));
        }
    }

    void cascadeAndTexts() {
        // Rates 10, 0, 5, 0 on 100: 85.50 net (each rate on what the previous left).
        QCOMPARE(applyCascade(100, {10, 0, 5, 0}), 85.5);
        QCOMPARE(applyCascade(100, {-5, 10, 0, 0}), 90.0); // negative rates are skipped
        // 199.99 × 0.875 = 174.99125, then × 0.95 = 166.2416875, which rounds to 166.24.
        QCOMPARE(netPrice(199.99, {12.5, 5, 0, 0}), 166.24);
        // 166.24 × 1.18 = 196.1632, which rounds to 196.16.
        QCOMPARE(withVat(166.24, 18), 196.16);
        // Zero rates are left out, the rest are joined by "+", and decimals take a comma. The
        // all-zero case gives "0", not an empty text.
        QCOMPARE(ratesText({10, 0, 2.5, 0}), QStringLiteral("10+2,5"));
        QCOMPARE(ratesText({0, 0, 0, 0}), QStringLiteral("0"));
        // The combined rate is 1 − 0.90 × 0.95 = 0.145, reported as 14.5, not the plain sum 15.
        QCOMPARE(effectiveRate({10, 5, 0, 0}), 14.5);
        // Thousands are grouped with dots and the two decimals follow a comma.
        QCOMPARE(money(1234567.891), QStringLiteral("1.234.567,89"));
    }

    // Seed 3 gives quantities 1..50, prices 0..9999.99 in whole cents, a first rate of 0..19, a
    // second of 0, 2.5 or 5, a fourth of 0..3, and VAT of 18 or 20. The checks tie the amounts
    // together: gross is the rounded product, net is gross less discount, and tax is computed from
    // net.
    void lineAmountsAreConsistent() {
        std::mt19937 g(3);
        for (int i = 0; i < 5000; ++i) {
            const double qty = 1 + g() % 50;
            const double price = (g() % 1000000) / 100.0;
            const Rates r{double(g() % 20), (g() % 3) * 2.5, 0, double(g() % 4)};
            const double vat = (g() % 2) ? 20 : 18;
            const LineAmounts a = lineAmounts(qty, price, r, vat);
            QCOMPARE(round2(a.tutar - a.indirimTutar), a.netTutar);
            QCOMPARE(a.tutar, round2(qty * price));
            QCOMPARE(a.vergiTutari, round2(a.netTutar * vat / 100));
            QVERIFY(a.netTutar <= a.tutar);
        }
    }

    // 123 × 45 is an odd size, so row padding and width handling are exercised. Pixel 5,5 lies in
    // the background and 15,15 inside the black square drawn at 10,10.
    void gifDecodesAsAnimation() {
        std::vector<QImage> frames;
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::white};
        for (const QColor &c : colours) {
            QImage img(123, 45, QImage::Format_RGB32);
            img.fill(c);
            QPainter p(&img);
            p.fillRect(10, 10, 20, 20, Qt::black);
            p.end();
            frames.push_back(img);
        }
        // A noisy frame exercises dictionary resets of the compressor.
        QImage noise(123, 45, QImage::Format_RGB32);
        std::mt19937 g(1);
        for (int y = 0; y < 45; ++y)
            for (int x = 0; x < 123; ++x) noise.setPixel(x, y, qRgb(g() % 256, g() % 256, g() % 256));
        frames.push_back(noise);
        QByteArray gif = encodeAnimatedGif(frames, 25);
        QBuffer buf(&gif);
        buf.open(QIODevice::ReadOnly);
        // The reader is given the format explicitly and reads from the in-memory buffer. Five
        // images means four solid frames plus the noise frame; a loop count of −1 is how Qt
        // reports endless looping.
        QImageReader r(&buf, "gif");
        QVERIFY(r.supportsAnimation());
        QCOMPARE(r.imageCount(), 5);
        QCOMPARE(r.loopCount(), -1); // for ever
        for (int i = 0; i < 4; ++i) {
            QImage f = r.read();
            QVERIFY2(!f.isNull(), qPrintable(r.errorString()));
            QCOMPARE(f.size(), QSize(123, 45));
            QCOMPARE(QColor(f.pixel(5, 5)), colours[i]);
            QCOMPARE(QColor(f.pixel(15, 15)), QColor(Qt::black));
        }
        // Converting to RGB32 makes pixel() return values that compare channel by channel with the
        // source frame.
        const QImage last = r.read().convertToFormat(QImage::Format_RGB32);
        QVERIFY(!last.isNull());
        // Colours come back within the palette's step.
        int worst = 0;
        for (int y = 0; y < 45; ++y)
            for (int x = 0; x < 123; ++x) {
                const QRgb a = noise.pixel(x, y), b = last.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        QVERIFY2(worst <= 52, qPrintable(QString::number(worst)));
    }

    void searchOrderAndCap() {
        // B2B_REQUIRE_ENGINE comes first, before any database is created. The fixture then seeds
        // 1500 items; item 777 below must exist among them.
        B2B_REQUIRE_ENGINE();
        test::TestDatabase where(QStringLiteral("s"));
        Database db(where.location());
        db.createSchema();
        SeedOptions o;
        o.items = 1500;
        seedDemoData(db, o);

        // Pick a real item and search by its codes written differently.
        Sql q(db, QStringLiteral("SELECT stokno, barkod, oem1, finishkod, adi FROM items WHERE stokno = 777"));
        q.exec();
        QVERIFY(q.next());
        const QString barkod = q.toText(1), oem1 = q.toText(2), finish = q.toText(3), adi = q.toText(4);

        // The barcode is lower-cased with dashes turned to blanks, yet 777 must rank first, so the
        // query goes through the same code normalisation as stored codes.
        std::vector<int> r = searchCatalogue(db, barkod.toLower().replace(QLatin1Char('-'), QLatin1Char(' ')));
        QVERIFY(!r.empty());
        QCOMPARE(r.front(), 777);
        // ". " is inserted after the fifth character of the OEM code; it is stripped as a
        // separator, so 777 must still lead.
        r = searchCatalogue(db, oem1.left(5) + QStringLiteral(". ") + oem1.mid(5));
        QCOMPARE(r.front(), 777);
        r = searchCatalogue(db, finish);
        QCOMPARE(r.front(), 777);

        // A code prefix lists exact matches first, then items whose code starts with it.
        const QString prefix = server::normaliseCode(barkod).left(4); // e.g. KRT1
        r = searchCatalogue(db, prefix);
        QVERIFY(!r.empty());
        // Each hit must own a code in [prefix, prefixUpperBound(prefix)). That range holds exactly
        // the strings starting with prefix. Failing that, it must own a name word in the same
        // range.
        for (int id : r) {
            Sql c(db, QStringLiteral("SELECT COUNT(*) FROM item_codes WHERE stokno = ? AND code >= ? AND code < ?"));
            c.bind(id).bind(prefix).bind(Database::prefixUpperBound(prefix));
            const bool codeMatch = c.scalar(0).toInt() > 0;
            Sql w(db, QStringLiteral("SELECT COUNT(*) FROM item_words WHERE stokno = ? AND word >= ? AND word < ?"));
            w.bind(id).bind(prefix).bind(Database::prefixUpperBound(prefix));
            QVERIFY(codeMatch || w.scalar(0).toInt() > 0);
        }

        // Name words: every word must start a word of the item, in any order, Turkish letters folded.
        const QStringList words = server::normaliseWords(adi);
        QVERIFY(words.size() >= 2);
        // The query puts the last name word first, then only four letters of the first word, both
        // lower-cased. This checks word order independence, prefix matching and case folding
        // together.
        const QString query = words.last().toLower() + QLatin1Char(' ') + words.first().left(4).toLower();
        r = searchCatalogue(db, query);
        QVERIFY(std::find(r.begin(), r.end(), 777) != r.end());
        for (int id : r) {
            Sql n(db, QStringLiteral("SELECT adi, digeradi, marka, model, anagrup FROM items WHERE stokno = ?"));
            n.bind(id).exec();
            QVERIFY(n.next());
            // Five text columns are joined and normalised, so any of them may supply the matching
            // word.
            const QStringList have = server::normaliseWords(QStringList{n.toText(0), n.toText(1), n.toText(2), n.toText(3), n.toText(4)}.join(QLatin1Char(' ')));
            for (const QString &qw : server::normaliseWords(query))
                QVERIFY2(std::any_of(have.begin(), have.end(), [&](const QString &h) { return h.startsWith(qw); }),
                         qPrintable(QStringLiteral("%1 lacks %2").arg(id).arg(qw)));
        }

        // No duplicates, capped, and the empty text lists the catalogue from its first item.
        r = searchCatalogue(db, QStringLiteral("A"), 50);
        QCOMPARE(int(r.size()), 50);
        QCOMPARE(int(std::set<int>(r.begin(), r.end()).size()), 50);
        // Blank text is treated as empty and lists items 1..20 in order.
        r = searchCatalogue(db, QStringLiteral("  "), 20);
        QCOMPARE(int(r.size()), 20);
        QCOMPARE(r.front(), 1);
        QCOMPARE(r.back(), 20);
        QVERIFY(searchCatalogue(db, QStringLiteral("QQQQQQQQ")).empty());
        // Text that looks like SQL is only ever a value.
        QVERIFY(searchCatalogue(db, QStringLiteral("' OR 1=1 --")).size() < 500);
        Sql alive(db, QStringLiteral("SELECT COUNT(*) FROM items"));
        QCOMPARE(alive.scalar(0).toInt(), 1500);
    }

    // The engine-specific points of the data-access layer, on the engine of this variant.
    void generatedKeysUpsertsAndConflicts() {
        B2B_REQUIRE_ENGINE();
        test::TestDatabase where(QStringLiteral("k"));
        Database db(where.location());
        db.createSchema();
        SeedOptions o;
        o.items = 100;
        seedDemoData(db, o);
        // The main thread calls releaseThread before the workers start, and each worker calls it
        // before it returns.
        db.releaseThread();

        // Seeded orders carry their own keys; generated ones continue above them, distinct across threads.
        const qint64 top = Sql(db, QStringLiteral("SELECT MAX(idno) FROM orders")).scalar(0).toLongLong();
        QVERIFY(top > 0);
        constexpr int kThreads = 4, kEach = 10;
        // Each worker writes only slots t × kEach + i, so the writes never overlap and need no
        // lock.
        std::vector<qint64> keys(kThreads * kEach);
        std::atomic<int> failures{0};
        {
            std::vector<std::thread> threads;
            for (int t = 0; t < kThreads; ++t)
                threads.emplace_back([&, t] {
                    try {
                        for (int i = 0; i < kEach; ++i)
                            keys[size_t(t * kEach + i)] = db.retrying([&] {
                                Transaction tx(db);
                                const qint64 k = insertReturningKey(db, QStringLiteral("orders"), QStringLiteral("idno"),
                                                                    {{QStringLiteral("carino"), 1},
                                                                     {QStringLiteral("tarih"), 1.0},
                                                                     {QStringLiteral("durum"), 1}});
                                tx.commit();
                                return k;
                            });
                    } catch (const std::exception &) {
                        ++failures;
                    }
                    db.releaseThread();
                });
            for (auto &th : threads) th.join();
        }
        QCOMPARE(failures.load(), 0);
        // Forty distinct keys prove no two threads, nor two attempts, returned the same key.
        QCOMPARE(int(std::set<qint64>(keys.begin(), keys.end()).size()), kThreads * kEach);
        QVERIFY(*std::min_element(keys.begin(), keys.end()) > top);

        // An upsert inserts, then replaces the other columns of the same key.
        for (int user : {1, 2}) {
            upsert(db, QStringLiteral("machines"), {QStringLiteral("machine_id")},
                   {{QStringLiteral("machine_id"), QStringLiteral("UPSERT-1")}, {QStringLiteral("user_sirano"), user},
                    {QStringLiteral("kayit"), 0.0}, {QStringLiteral("note"), QStringLiteral("n%1").arg(user)}});
        }
        {
            Sql m(db, QStringLiteral("SELECT COUNT(*), MAX(user_sirano), MAX(note) FROM machines WHERE machine_id = ?"));
            m.bind(QStringLiteral("UPSERT-1")).exec();
            QVERIFY(m.next());
            QCOMPARE(m.toInt(0), 1);
            QCOMPARE(m.toInt(1), 2);
            QCOMPARE(m.toText(2), QStringLiteral("n2"));
        }

        // Read, pause, write back: concurrent transactions on one row lose no increment (SQLite queues
        // the writers; PostgreSQL fails the later one, and retrying runs it again).
        upsert(db, QStringLiteral("settings"), {QStringLiteral("name")},
               {{QStringLiteral("name"), QStringLiteral("counter")}, {QStringLiteral("value"), QStringLiteral("0")}});
        db.releaseThread();
        {
            std::vector<std::thread> threads;
            for (int t = 0; t < kThreads; ++t)
                threads.emplace_back([&] {
                    try {
                        for (int i = 0; i < kEach; ++i)
                            db.retrying([&] {
                                Transaction tx(db);
                                Sql r(db, QStringLiteral("SELECT value FROM settings WHERE name = 'counter'"));
                                const int v = r.scalar(0).toInt();
                                // The pause widens the gap between read and write so the workers'
                                // transactions overlap. A lost update would leave the final value
                                // below 4 × 10 = 40.
                                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                Sql w(db, QStringLiteral("UPDATE settings SET value = ? WHERE name = 'counter'"));
                                w.bind(QString::number(v + 1)).exec();
                                tx.commit();
                            });
                    } catch (const std::exception &e) {
                        qWarning("%s", e.what());
                        ++failures;
                    }
                    db.releaseThread();
                });
            for (auto &th : threads) th.join();
        }
        QCOMPARE(failures.load(), 0);
        QCOMPARE(Sql(db, QStringLiteral("SELECT value FROM settings WHERE name = 'counter'")).scalar().toString(),
                 QString::number(kThreads * kEach));
    }

    // The name search takes a different path on each engine; over the same demo data both find the
    // same items (runs in the PostgreSQL variant, against an SQLite file beside it).
    void searchAgreesAcrossEngines() {
        // The SQLite database is a file in a temporary directory; the PostgreSQL one comes from
        // the test fixture. Both are seeded with the same 1500 items.
        if (!test::postgresVariant()) QSKIP("compares SQLite with PostgreSQL: runs as tst_server_units_pg");
        B2B_REQUIRE_ENGINE();
        QTemporaryDir dir;
        test::TestDatabase pgWhere(QStringLiteral("x"));
        Database lite(dir.filePath(QStringLiteral("x.sqlite"))), pg(pgWhere.location());
        for (Database *db : {&lite, &pg}) {
            db->createSchema();
            SeedOptions o;
            o.items = 1500;
            seedDemoData(*db, o);
        }
        QStringList texts = {QStringLiteral("fren balatası ön"), QStringLiteral("YAG FILTRESI"), QStringLiteral("ARKA SAĞ"),
                             QStringLiteral("AMORTİSÖR ARKA"), QStringLiteral("SU POMPASI"), QStringLiteral("FI YA"),
                             QStringLiteral("ZZZ FREN"), QStringLiteral("1 2")};
        Sql names(lite, QStringLiteral("SELECT adi, model FROM items WHERE stokno IN (5, 77, 777, 1234)"));
        names.exec();
        while (names.next()) {
            const QStringList w = server::normaliseWords(names.toText(0) + QLatin1Char(' ') + names.toText(1));
            // From the name of each chosen item come its first two words and its words two to
            // four, giving queries built from real data.
            texts << w.mid(0, 2).join(QLatin1Char(' ')) << w.mid(1, 3).join(QLatin1Char(' '));
        }
        int found = 0;
        for (const QString &t : texts) {
            // A limit of 5000 exceeds the catalogue, so no cap can cut the two lists differently.
            // They are compared as sets because the engines may order hits differently.
            const std::vector<int> a = searchCatalogue(lite, t, 5000), b = searchCatalogue(pg, t, 5000);
            QCOMPARE(std::set<int>(b.begin(), b.end()), std::set<int>(a.begin(), a.end()));
            found += a.empty() ? 0 : 1;
        }
        // At most two texts may find nothing; "ZZZ FREN" is expected to be one of them.
        QVERIFY(found >= texts.size() - 2); // "ZZZ FREN" finds nothing; the rest find items
    }

    void seedIsDeterministic() {
        B2B_REQUIRE_ENGINE();
        // Two fresh databases are seeded with the same options. A SHA-1 of their contents must
        // come out equal.
        QByteArray digest[2];
        for (int k = 0; k < 2; ++k) {
            test::TestDatabase where(QStringLiteral("d%1").arg(k));
            Database db(where.location());
            db.createSchema();
            SeedOptions o;
            o.items = 300;
            seedDemoData(db, o);
            QCryptographicHash h(QCryptographicHash::Sha1);
            // Every query orders its rows, so the digest depends on the data and not on the order
            // the engine returns rows in.
            for (const char *sql : {"SELECT stokno, barkod, adi, fiyat, durum, depo2 FROM items ORDER BY stokno",
                                    "SELECT carino, tarih, turadi, borc, alacak, idno FROM statement ORDER BY id",
                                    "SELECT idno, carino, tarih, durum, veren, aciklama FROM orders ORDER BY idno"}) {
                Sql q(db, QString::fromLatin1(sql));
                q.exec();
                while (q.next())
                    for (int i = 0; i < 6; ++i) h.addData(q.value(i).toString().toUtf8());
            }
            digest[k] = h.result();
        }
        QCOMPARE(digest[0], digest[1]);
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TstServerUnits)
#include "tst_server_units.moc"
