// The stock list page on its own against a scripted server: the search box's letters, the search
// and its failure, Temizle, the width rule, the price cell, the context menu, the item's orders
// and movements.
#include "fakeui.h"
#include "grid.h"
#include "hareketstok.h"
#include "numfmt.h"
#include "scriptserver.h"
#include "stoksayfasi.h"
#include "stoktablo.h"
#include "utils.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <atomic>
#include <mutex>

using namespace b2b;
using b2b::test::FakeUi;
using b2b::test::ScriptAnswer;
using b2b::test::ScriptServer;
using b2b::test::StokSatiri;

namespace {

// The only message text expected when a search fails, both for a server error and for a refused
// connection.
const QString kHata = QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");

// Returns the "_parameters" array of a recorded request body, or an empty array when the body is
// not a JSON object.
QJsonArray parametreler(const std::string &body) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object().value(QStringLiteral("_parameters")).toArray();
}

// Types text key by key, Turkish letters included (QTest only knows ASCII keys).
void yaz(QWidget *w, const QString &text) {
    // Each character goes out as a press and a release with Qt::Key_unknown and the character as
    // text, so the box handles it by its text.
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// Builds `n` rows numbered from 100; the VAT-inclusive price is net x 1.2 to two places, so row 1
// gives 81 x 1.2 = 97.2.
std::vector<StokSatiri> katalog(int n) {
    std::vector<StokSatiri> v;
    for (int i = 0; i < n; ++i) {
        StokSatiri s;
        s.stokno = 100 + i;
        s.barkod = QStringLiteral("FR-%1").arg(i);
        s.adi = QStringLiteral("FREN BALATASI %1").arg(i);
        s.fiyat = s.listefiyat = 100 + i;
        s.netfiyat = 80 + i;
        s.kdvdahil = IkiHaneYuvarla(s.netfiyat * 1.2);
        v.push_back(s);
    }
    return v;
}

// A page with the search bar the main window would give it.
struct Sayfa {
    // The page's own connection; tests switch its port to a closed one to make requests fail.
    Connection bagc;
    TSonucBilgisi bilgi;
    // Read by the page through pencereGenisligi each time it lays out, so changing it before a
    // resize changes the width rule.
    int genislik = 1366;
    // Parent of the search box and the two buttons handed to the page.
    QWidget host;
    QLineEdit *kutu = new QLineEdit(&host);
    QToolButton *ara = new QToolButton(&host);
    QToolButton *temizle = new QToolButton(&host);
    std::unique_ptr<StokSayfasi> s;
    // Every caption the page sent through baslikDegisti, in order.
    QStringList basliklar;

    explicit Sayfa(int port) {
        bagc.Params[QStringLiteral("HostName")] = QStringLiteral("127.0.0.1");
        bagc.Params[QStringLiteral("Port")] = QString::number(port);
        // A short connect timeout, so the closed-port cases fail quickly.
        bagc.ConnectTimeoutMs = 2000;
        bilgi.SetCARINO(5);
        bilgi.SetSirano(31);
        AnaPencereBaglami b;
        b.bagc = &bagc;
        b.sbilgi = &bilgi;
        // The screen width is fixed at 1366; only the window width follows genislik.
        b.ekranGenisligi = [] { return 1366; };
        b.pencereGenisligi = [this] { return genislik; };
        s = std::make_unique<StokSayfasi>(b, nullptr);
        s->AramaCubugunuBagla(kutu, ara, temizle);
        QObject::connect(s.get(), &SekmeSayfasi::baslikDegisti, [this](const QString &c) { basliklar << c; });
        s->resize(1200, 700);
    }
    // The box is enabled again when a search has finished; QTRY fails the test after 15 s.
    void bekle() { QTRY_VERIFY_WITH_TIMEOUT(kutu->isEnabled(), 15000); }
    // The latest caption, or an empty string if the page never sent one.
    QString baslik() const { return basliklar.isEmpty() ? QString() : basliklar.last(); }
};

} // namespace

class TstStokSayfasi : public QObject {
    Q_OBJECT
    std::unique_ptr<ScriptServer> srv_;
    std::mutex m_;
    std::vector<std::pair<std::string, std::string>> calls_;
    // How many catalogue rows StokAraGetirTelvar returns.
    int satir_ = 3;
    // When set, every method answers 500 with a database error.
    bool hata_ = false;
    // While set, the handler waits before answering, which keeps a search in flight; it is atomic
    // because the server thread reads it.
    std::atomic<bool> tut_{false};

    // Copies of the recorded calls for one method, in arrival order.
    std::vector<std::pair<std::string, std::string>> calls(const std::string &method) {
        std::lock_guard<std::mutex> l(m_);
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto &c : calls_)
            if (c.first == method) out.push_back(c);
        return out;
    }

private Q_SLOTS:
    void initTestCase() {
        SetBaglantiKurWait([](int) {});
        srv_ = std::make_unique<ScriptServer>(
            [this](const std::string &m, const std::string &body) -> ScriptAnswer {
                {
                    std::lock_guard<std::mutex> l(m_);
                    calls_.emplace_back(m, body);
                }
                while (tut_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                if (hata_) return {500, R"({"error":"Veritabanı hatası"})"};
                if (m == "StokAraGetirTelvar") return {200, test::tabloCevabi(test::stokTablosu(katalog(satir_)))};
                if (m == "StokHareketVer") {
                    TableData t;
                    t.addColumn({QStringLiteral("MIKTAR"), FieldKind::Float});
                    t.addColumn({QStringLiteral("NETBIRIMFIYAT"), FieldKind::Float});
                    // Two movement rows, quantities 2 and 4 with net unit prices 21 and 42;
                    // stokHareketleri expects the dialog to show 2 rows.
                    for (double v : {2.0, 4.0}) {
                        t.columns[0].appendReal(v);
                        t.columns[1].appendReal(v * 10.5);
                    }
                    t.rowCount = 2;
                    return {200, test::tabloCevabi(t)};
                }
                return {500, R"({"error":"unexpected"})"};
            },
            false);
    }

    void init() {
        std::lock_guard<std::mutex> l(m_);
        calls_.clear();
        // Each test starts with three rows, no error and no held answers.
        satir_ = 3;
        hata_ = false;
        tut_ = false;
    }

    // Turkish letters become plain Latin capitals, the same under every locale.
    void harfler_data() {
        QTest::addColumn<QString>("yazilan");
        QTest::addColumn<QString>("beklenen");
        QTest::newRow("altı harf") << QStringLiteral("şöğüçı") << QStringLiteral("SOGUCI");
        QTest::newRow("büyükler") << QStringLiteral("ĞÜŞİÖÇ") << QStringLiteral("GUSIOC");
        // Dotted and dotless i, small or capital, all become plain I.
        QTest::newRow("i ve ı") << QStringLiteral("iıİI") << QStringLiteral("IIII");
        QTest::newRow("kod") << QStringLiteral("fr-1042/b ö") << QStringLiteral("FR-1042/B O");
    }
    void harfler() {
        QFETCH(QString, yazilan);
        QFETCH(QString, beklenen);
        Sayfa p(srv_->port);
        // Typed key by key, then pasted with insert(), then passed to the static AramaMetni: all
        // three must give the same text.
        yaz(p.kutu, yazilan);
        QCOMPARE(p.kutu->text(), beklenen);
        // Pasted text is mapped the same way.
        p.kutu->clear();
        p.kutu->insert(yazilan);
        QCOMPARE(p.kutu->text(), beklenen);
        QCOMPARE(StokSayfasi::AramaMetni(yazilan), beklenen);
    }

    // Enter sends the text as it stands, an empty box too; the caption counts the rows.
    void ara_data() {
        QTest::addColumn<QString>("metin");
        // The search text goes out exactly as typed: empty, with its spaces kept, or a single
        // letter.
        QTest::newRow("bos") << QString();
        QTest::newRow("bosluklu") << QStringLiteral(" FREN  ");
        QTest::newRow("tek harf") << QStringLiteral("B");
    }
    void ara() {
        QFETCH(QString, metin);
        FakeUi ui;
        Sayfa p(srv_->port);
        p.kutu->setText(metin);
        QSignalSpy etkin(p.s.get(), &SekmeSayfasi::etkinlestirIstendi);
        QTest::keyClick(p.kutu, Qt::Key_Return);
        // Right after Return the box is disabled while the search runs, and the page has asked
        // once to be activated.
        QVERIFY(!p.kutu->isEnabled());
        QCOMPARE(etkin.count(), 1);
        p.bekle();
        const auto c = calls("StokAraGetirTelvar");
        QCOMPARE(int(c.size()), 1);
        const QJsonArray a = parametreler(c[0].second);
        QCOMPARE(a.at(0).toString(), metin);
        // The second search parameter is an object carrying the customer number.
        QCOMPARE(a.at(1).toObject().value(QStringLiteral("fields")).toObject().value(QStringLiteral("FCARINO")).toInt(), 5);
        QCOMPARE(p.s->stok->RecordCount(), 3);
        // The caption puts the row count before "=Stok Listesi".
        QCOMPARE(p.baslik(), QStringLiteral("3=Stok Listesi"));
        QVERIFY(p.s->cxGrid1->isAttached());
        QVERIFY(p.s->cxGrid1->isEnabled());
        // After the search the box's whole text is selected.
        QCOMPARE(p.kutu->selectedText(), metin);
        QVERIFY(ui.shown.isEmpty());
        // Money fields get the two-decimal display format.
        QCOMPARE(p.s->stok->FieldByName(QStringLiteral("NETFIYAT")).DisplayFormat(), QStringLiteral("#,###,##0.00"));
    }

    // A failed search empties the list (earlier rows are not kept) and says so.
    void araHata_data() {
        QTest::addColumn<bool>("kapaliPort");
        QTest::newRow("sunucu hatası") << false;
        QTest::newRow("bağlantı yok") << true;
    }
    void araHata() {
        QFETCH(bool, kapaliPort);
        FakeUi ui;
        Sayfa p(srv_->port);
        p.kutu->setText(QStringLiteral("FREN"));
        p.s->Ara();
        p.bekle();
        // A first search succeeds so there are rows that the failure must then remove.
        QCOMPARE(p.s->stok->RecordCount(), 3);
        if (kapaliPort) p.bagc.Params[QStringLiteral("Port")] = QString::number(test::closedPort());
        else hata_ = true;
        // SpeedButton2Click repeats the search, which now meets either the closed port or the
        // scripted 500.
        p.s->SpeedButton2Click();
        p.bekle();
        QCOMPARE(p.s->stok->RecordCount(), 0);
        QCOMPARE(p.baslik(), QStringLiteral("Stok Listesi"));
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown[0].text, kHata);
        QCOMPARE(ui.shown[0].kind, MsgKind::Error);
        QVERIFY(p.s->cxGrid1->isAttached());
        // Focus returns to the search box; a window that is not active cannot take focus, so that
        // case is accepted too.
        QVERIFY(p.kutu->hasFocus() || !p.kutu->window()->isActiveWindow());
    }

    // While a search runs: "Ara" and "Temizle" do nothing and the columns stay.
    void aramaSurerken() {
        FakeUi ui;
        Sayfa p(srv_->port);
        p.kutu->setText(QStringLiteral("FREN"));
        p.s->Ara();
        p.bekle();
        // The user's filter narrows the grid to one row before the second search.
        p.s->cxGrid1->setFilterValues(QStringLiteral("BARKOD"), {QStringLiteral("FR-1")});
        QCOMPARE(p.s->cxGrid1->model()->rowCount(), 1);
        // Holds the next answer so the second search stays in flight for the steps below.
        tut_ = true;
        p.s->Ara();
        QVERIFY(!p.s->cxGrid1->isAttached());
        // Both buttons are pressed while the search runs; the final call count of 2 and the
        // unchanged text show they did nothing.
        p.s->SpeedButton1Click();
        p.s->SpeedButton2Click();
        p.genislik = 1000;
        // Width 1000 gives the narrow layout; its row height is taken as the reference.
        p.s->StokListesiDuzenle(); // direct call still works; the resize handler is what waits
        const int once = p.s->cxGrid1->rowHeight();
        // Width 1400 would give the wide layout if the resize handler ran the layout now; the
        // unchanged row height shows it does not while the search is running.
        p.genislik = 1400;
        p.s->cxGrid1->resize(p.s->cxGrid1->width() - 50, p.s->cxGrid1->height());
        QCoreApplication::processEvents();
        QCOMPARE(p.s->cxGrid1->rowHeight(), once);
        tut_ = false;
        p.bekle();
        QCOMPARE(int(calls("StokAraGetirTelvar").size()), 2);
        QCOMPARE(p.kutu->text(), QStringLiteral("FREN"));
        // The user's filter was cleared when the search started.
        QCOMPARE(p.s->cxGrid1->model()->rowCount(), 3);
    }

    // An answer for a customer that is no longer current is dropped; the box comes back.
    void cariDegisti() {
        FakeUi ui;
        Sayfa p(srv_->port);
        tut_ = true;
        p.s->Ara();
        // Waits until the held request has reached the server before changing the customer.
        QTRY_COMPARE(int(calls("StokAraGetirTelvar").size()), 1);
        // The current customer becomes 6 while the answer for customer 5 is still held.
        p.bilgi.SetCARINO(6);
        tut_ = false;
        p.bekle();
        QVERIFY(!p.s->stok->Active() || p.s->stok->RecordCount() == 0);
        QVERIFY(p.basliklar.isEmpty());
        QVERIFY(ui.shown.isEmpty());
    }

    // Temizle after a search empties the rows but keeps the list open, drops the count from the
    // caption, empties the box and asks once for activation.
    void temizle() {
        FakeUi ui;
        Sayfa p(srv_->port);
        p.kutu->setText(QStringLiteral("FREN"));
        p.s->Ara();
        p.bekle();
        p.s->cxGrid1->setFilterValues(QStringLiteral("BARKOD"), {QStringLiteral("FR-1")});
        QSignalSpy etkin(p.s.get(), &SekmeSayfasi::etkinlestirIstendi);
        p.temizle->click();
        QCOMPARE(p.s->stok->RecordCount(), 0);
        QVERIFY(p.s->stok->Active());
        QCOMPARE(p.baslik(), QStringLiteral("Stok Listesi"));
        QCOMPARE(p.kutu->text(), QString());
        QCOMPARE(etkin.count(), 1);
        // Before any search the list is not open: no caption change.
        Sayfa q(srv_->port);
        q.kutu->setText(QStringLiteral("X"));
        q.temizle->click();
        QVERIFY(q.basliklar.isEmpty());
        QCOMPARE(q.kutu->text(), QString());
    }

    // 1152 px and below: the price cell in 100-px rows; above: four price columns in 60-px rows.
    void genislik_data() {
        QTest::addColumn<int>("genislik");
        QTest::addColumn<bool>("genis");
        QTest::newRow("1152") << 1152 << false;
        QTest::newRow("1153") << 1153 << true;
        QTest::newRow("1024") << 1024 << false;
    }
    void genislik() {
        QFETCH(int, genislik);
        QFETCH(bool, genis);
        Sayfa p(srv_->port);
        p.genislik = genislik;
        p.s->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.s.get()));
        // The resize is what runs the layout; the width the rule uses comes from genislik, not
        // from this size.
        p.s->resize(genislik - 40, 600); // the resize runs the layout
        QCoreApplication::processEvents();
        DataGrid *g = p.s->cxGrid1;
        for (const char *c : {"KDVDAHIL", "NETFIYAT", "KAMPFIYAT", "LISTEFIYAT1"}) QCOMPARE(g->isColumnVisible(QLatin1String(c)), genis);
        QCOMPARE(g->isColumnVisible(QStringLiteral("FiyatBilgisi")), !genis);
        QCOMPARE(g->rowHeight(), genis ? 60 : 100);
        if (!genis) {
            QCOMPARE(g->columnWidth(QStringLiteral("FiyatBilgisi")), 150);
            // The hidden OEM columns get their width when the user shows them.
            g->setColumnVisible(QStringLiteral("OEM1"), true);
            g->setColumnVisible(QStringLiteral("OEM3"), true);
            QCOMPARE(g->columnWidth(QStringLiteral("OEM1")), 80);
            QCOMPARE(g->columnWidth(QStringLiteral("OEM3")), 80);
        } else {
            // Weights: "Açıklama" 3 against "Barkod" 2.
            QCOMPARE(g->columnWidth(QStringLiteral("ADI")) * 2, g->columnWidth(QStringLiteral("BARKOD")) * 3);
        }
    }

    void fiyatBilgisi() {
        std::vector<StokSatiri> v = katalog(2);
        v[0].listefiyat = 1234.5;
        v[0].netfiyat = 987.65;
        v[0].kdvdahil = 1185.18;
        v[1].kampfiyat = 12.5;
        RecordSet rs;
        rs.Load(test::stokTablosu(v));
        const QString para = QStringLiteral("#,###,##0.00");
        // Without a campaign price the text is three lines (list, net, VAT-inclusive), each ending
        // with a line break.
        QCOMPARE(StokSayfasi::FiyatBilgisiMetni(rs, 0),
                 QStringLiteral("Liste Fiyatı: %1\nNetFiyat: %2\nKDV li Fiyat: %3\n")
                     .arg(FormatFloat(para, 1234.5), FormatFloat(para, 987.65), FormatFloat(para, 1185.18)));
        // Row 1 has a campaign price, so its text has four lines, which split into five parts with
        // an empty last part; the campaign price is the second line.
        const QStringList satirlar = StokSayfasi::FiyatBilgisiMetni(rs, 1).split(u'\n');
        QCOMPARE(satirlar.size(), 5); // four lines, each ending with a break
        QCOMPARE(satirlar[1], QStringLiteral("Kampanyalı Fiyat: ") + FormatFloat(para, 12.5));
        // The literal check applies only under a locale whose decimal point is a comma.
        if (QLocale().decimalPoint() == QStringLiteral(","))
            QCOMPARE(satirlar[1], QStringLiteral("Kampanyalı Fiyat: 12,50"));

        // The cell is drawn whole: selection colour, or even/odd by row, and right-aligned text
        // inside 10 px margins.
        Sayfa p(srv_->port);
        p.s->stok->Load(test::stokTablosu(v));
        const GridColors renk = p.s->cxGrid1->layout().colors;
        const struct {
            int row;
            bool selected;
            QColor fill;
        } durumlar[] = {{0, false, renk.even}, {1, false, renk.odd}, {1, true, renk.selection}};
        for (const auto &d : durumlar) {
            QImage img(200, 100, QImage::Format_RGB32);
            // Magenta shows any pixel the cell drawing left untouched; both corners must hold the
            // expected fill.
            img.fill(Qt::magenta);
            QPainter painter(&img);
            GridCell cell;
            cell.painter = &painter;
            cell.rect = QRect(0, 0, 200, 100);
            cell.record = d.row;
            cell.displayRow = d.row;
            cell.selected = d.selected;
            cell.font = QFont();
            cell.recordSet = p.s->stok;
            QVERIFY(p.s->cxGrid1DBTableView1FiyatBilgisiCustomDrawCell(cell));
            painter.end();
            QCOMPARE(img.pixelColor(0, 0), d.fill);
            QCOMPARE(img.pixelColor(199, 99), d.fill);
            bool solda = false, sagda = false;
            for (int y = 0; y < 100; ++y) {
                for (int x = 0; x < 200; ++x) {
                    if (img.pixelColor(x, y) == d.fill) continue;
                    // Any non-fill pixel within 10 px of either side fails the test, despite the
                    // variable's name.
                    if (x < 10 || x >= 190) solda = true; // nothing in the margins
                    // Text reaching x >= 150 shows it is aligned to the right.
                    if (x >= 150) sagda = true;
                }
            }
            QVERIFY(!solda);
            QVERIFY(sagda);
        }
    }

    void menu() {
        Sayfa p(srv_->port);
        QStringList m;
        // Each action is listed as objectName=text, and separators as "-", in menu order.
        for (QAction *a : p.s->popstok->actions()) m << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + u'=' + a->text());
        QCOMPARE(m, QStringList({"S2=Sepete Ekle", "-", "B1=Sipariş Bakiyeleriniz", "-", "S3=Siparişleri Göster", "-",
                                 "StokHareketleri1=Stok Hareketleri"}));
        QCOMPARE(p.s->popstok->objectName(), QStringLiteral("popstok"));
    }

    // Without a focused row the item steps do nothing; with one they carry its number.
    void odakliSatir() {
        FakeUi ui;
        Sayfa p(srv_->port);
        QSignalSpy ekle(p.s.get(), &SekmeSayfasi::listedenEkleIstendi);
        QSignalSpy siparis(p.s.get(), &StokSayfasi::tumSiparislerIstendi);
        // Before any search no row is focused: S3 emits nothing, and StokHareketleri1 sends no
        // request and shows nothing.
        p.s->S3->trigger();
        p.s->StokHareketleri1->trigger();
        QCOMPARE(siparis.count(), 0);
        QVERIFY(calls("StokHareketVer").empty());
        QVERIFY(ui.shown.isEmpty());

        p.kutu->setText(QStringLiteral("FREN"));
        p.s->Ara();
        p.bekle();
        p.s->cxGrid1->focusRecord(2);
        p.s->S3->trigger();
        QCOMPARE(siparis.count(), 1);
        // Row 2 is item 102, and its number is the signal's first argument.
        QCOMPARE(siparis[0][0].toInt(), 102);
        p.s->S2->trigger();
        QCOMPARE(ekle.count(), 1);
        // Double-click on a row.
        p.s->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.s.get()));
        QWidget *vp = p.s->cxGrid1->view()->viewport();
        const QRect r = p.s->cxGrid1->view()->visualRect(p.s->cxGrid1->model()->index(1, p.s->cxGrid1->columnIndex(QStringLiteral("ADI"))));
        // Double-clicking row 1's ADI cell emits the add signal again and moves the focus to that
        // row.
        QTest::mouseDClick(vp, Qt::LeftButton, {}, r.center());
        QCOMPARE(ekle.count(), 2);
        QCOMPARE(p.s->cxGrid1->focusedRecord(), 1);
    }

    void stokHareketleri() {
        FakeUi ui;
        Sayfa p(srv_->port);
        p.kutu->setText(QStringLiteral("FREN"));
        p.s->Ara();
        p.bekle();
        p.s->cxGrid1->focusRecord(1);
        int satir = -1;
        QString baslik;
        ui.modals.enqueue([&](QDialog *d) {
            auto *w = qobject_cast<Thareket_stok *>(d);
            satir = w ? w->har->RecordCount() : -1;
            baslik = d->windowTitle();
            return int(QDialog::Rejected);
        });
        p.s->StokHareketleri1->trigger();
        const auto c = calls("StokHareketVer");
        QCOMPARE(int(c.size()), 1);
        const QJsonArray a = parametreler(c[0].second);
        // StokHareketVer gets the customer number and then the focused row's item number.
        QCOMPARE(a.at(0).toInt(), 5);   // the customer
        QCOMPARE(a.at(1).toInt(), 101); // the focused item
        QCOMPARE(satir, 2);
        QCOMPARE(baslik, QStringLiteral("Stok Hareketleri"));

        // No connection: nothing is shown.
        ui.shown.clear();
        // With a refused connection the movements step shows no dialog and no message.
        p.bagc.Params[QStringLiteral("Port")] = QString::number(test::closedPort());
        p.s->StokHareketleri1->trigger();
        QVERIFY(ui.shown.isEmpty());
    }
};

QTEST_MAIN(TstStokSayfasi)
#include "tst_stoksayfasi.moc"
