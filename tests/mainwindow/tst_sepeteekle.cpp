// Adding from a list through the main window against a scripted server: the basket check, the
// dialog filled from each source, what SepetEkle2 carries, cancelling, and the item's picture.
#include "asyncresim.h"
#include "fakeui.h"
#include "grid.h"
#include "mainwindow.h"
#include "numfmt.h"
#include "scriptserver.h"
#include "sepeteekle.h"
#include "stokayarinti.h"
#include "stoksayfasi.h"
#include "stoktablo.h"
#include "utils.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <mutex>

using namespace b2b;
using b2b::test::FakeUi;
using b2b::test::ScriptAnswer;
using b2b::test::ScriptServer;
using b2b::test::StokSatiri;

namespace {

// Parses a recorded request body and returns its "_parameters" array; a body that is not a JSON
// object gives an empty array, so later at() calls read undefined values and the comparisons fail.
QJsonArray parametreler(const std::string &body) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object().value(QStringLiteral("_parameters")).toArray();
}

// Three catalogue rows numbered 100 to 102 with the same prices and four discounts; only row 2
// (stokno 102) has k = 1, which the tests use as the campaign row.
std::vector<StokSatiri> katalog() {
    std::vector<StokSatiri> v;
    for (int i = 0; i < 3; ++i) {
        StokSatiri s;
        s.stokno = 100 + i;
        s.barkod = QStringLiteral("FR-%1").arg(i);
        s.adi = QStringLiteral("FREN BALATASI %1").arg(i);
        s.kdv = 20;
        s.fiyat = 250.4;
        s.netfiyat = 200;
        s.kdvdahil = 240;
        s.ind[0] = 10;
        s.ind[1] = 5.5;
        s.ind[2] = 2;
        s.ind[3] = 1;
        s.indirimyazi = QStringLiteral("10+5,5+2+1");
        s.k = i == 2 ? 1 : 0;
        v.push_back(s);
    }
    return v;
}

// Builds the SepetVer2 answer, one row per (STOKNO, SIRANO) pair; column positions are fixed: 0
// SIRANO, 1 STOKNO, 2 STOKADI, 3 to 6 the text fields, 7 to 14 the numbers.
TableData sepetTablosu(const std::vector<std::pair<int, int>> &satirlar) { // STOKNO, SIRANO
    TableData t;
    t.addColumn({QStringLiteral("SIRANO"), FieldKind::Integer});
    t.addColumn({QStringLiteral("STOKNO"), FieldKind::Integer});
    t.addColumn({QStringLiteral("STOKADI"), FieldKind::Text});
    // What the basket row's change dialog shows.
    for (const char *f : {"BARKOD", "MARKA", "FINISHKOD", "MODEL"}) t.addColumn({QString::fromLatin1(f), FieldKind::Text});
    for (const char *f : {"KDV", "MIKTAR", "BIRIMFIYAT", "NETBIRIMFIYAT", "INDIRIMORANI1", "INDIRIMORANI2",
                          "INDIRIMORANI3", "INDIRIMORANI4"})
        t.addColumn({QString::fromLatin1(f), FieldKind::Float});
    for (const auto &[stokno, sirano] : satirlar) {
        t.columns[0].appendInt(sirano);
        t.columns[1].appendInt(stokno);
        t.columns[2].appendText(QStringLiteral("Kalem"));
        // The barcode is "BRK" plus the item number, so stokno 102 gives "BRK102", which
        // eklenmeyenler uses to recognise the basket row's change dialog.
        t.columns[3].appendText(QStringLiteral("BRK%1").arg(stokno));
        // Columns 4 to 6 (MARKA, FINISHKOD, MODEL) stay empty on every row.
        for (size_t c = 4; c < 7; ++c) t.columns[c].appendText(QString());
        size_t c = 7;
        // Fills columns 7 to 14 in order: KDV 20, MIKTAR 2, BIRIMFIYAT 10, NETBIRIMFIYAT 10 and
        // four zero discounts.
        for (double v : {20.0, 2.0, 10.0, 10.0, 0.0, 0.0, 0.0, 0.0}) t.columns[c++].appendReal(v);
    }
    // The row count is set here, next to the column data appended above.
    t.rowCount = int(satirlar.size());
    return t;
}

// Encodes a 16x12 dark-red image as JPEG in memory; the picture test expects exactly this 16x12
// size back when the transfer is complete.
QByteArray jpeg() {
    QImage img(16, 12, QImage::Format_RGB32);
    img.fill(Qt::darkRed);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG");
    return b;
}

// Builds a ResimVer5 answer of the form {"result":[declared length,[bytes]]}. The declared length
// may differ from the number of bytes, which is how the picture test makes incomplete transfers.
// The uchar cast keeps each byte in 0..255, so the bytes "AB" give [65,66].
std::string akisCevabi(qint64 boy, const QByteArray &bytes) {
    std::string s = "{\"result\":[" + std::to_string(boy) + ",[";
    for (int i = 0; i < bytes.size(); ++i) {
        if (i) s += ',';
        s += std::to_string(int(uchar(bytes[i])));
    }
    return s + "]]}";
}

} // namespace

// Runs the main window's add-from-list path against a ScriptServer whose answers come from the
// fields below; init() resets those fields before each test.
class TstSepeteEkle : public QObject {
    Q_OBJECT
    std::unique_ptr<ScriptServer> srv_;
    // The server handler runs on another thread; this mutex is held while it records a call and
    // reads the scripted answers.
    std::mutex m_;
    // Every request the server received, as (method, body) pairs in arrival order.
    std::vector<std::pair<std::string, std::string>> calls_;
    // The basket's (STOKNO, SIRANO) rows returned by SepetVer2.
    std::vector<std::pair<int, int>> sepet_;
    // Sent back as SepetEkle2's result; ekle keeps it at 1, and kampanyaVeTemsilci sets it to 0.
    int ekleSonucu_ = 1;
    // The whole ResimVer5 answer body; when it is empty the server answers 500 with an error
    // instead.
    std::string resim_;

    // Counts how many requests for `method` arrived so far; the tests compare against a count
    // taken earlier, because pencere's search may already have produced calls.
    int sayi(const std::string &method) {
        std::lock_guard<std::mutex> l(m_);
        int n = 0;
        for (const auto &c : calls_) n += c.first == method;
        return n;
    }
    // Returns the body of the most recent request for `method`, or an empty string if there was
    // none.
    std::string sonGovde(const std::string &method) {
        std::lock_guard<std::mutex> l(m_);
        for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
            if (it->first == method) return it->second;
        return {};
    }

    // A window on the scripted server with the catalogue searched and row `satir` focused.
    std::unique_ptr<TForm1> pencere(int tip, int satir) {
        // Points the window's connection at the local scripted server and sets the customer
        // (CARINO 5), SIRANO 31 and customer type that SepetEkle2 later carries.
        auto f = std::make_unique<TForm1>();
        f->bagc->Params[QStringLiteral("HostName")] = QStringLiteral("127.0.0.1");
        f->bagc->Params[QStringLiteral("Port")] = QString::number(srv_->port);
        f->sbilgi->SetCARINO(5);
        f->sbilgi->SetSirano(31);
        f->sbilgi->SetMusteriTipi(tip);
        f->araedit->setText(QStringLiteral("FREN"));
        f->stokSayfasi->Ara();
        // The search box is enabled again once the search has finished; after 15 s without that
        // the window is dropped, so the caller's QVERIFY(f) fails instead of working on an empty
        // list.
        if (!QTest::qWaitFor([&] { return f->araedit->isEnabled(); }, 15000)) return nullptr;
        // Row `satir` of katalog() has stokno 100 + satir.
        f->cxGrid1->focusRecord(satir);
        return f;
    }

private Q_SLOTS:
    void initTestCase() {
        // Replaces the connection wait with a callback that does nothing.
        SetBaglantiKurWait([](int) {});
        // One handler for the whole run: it logs each call, then answers from the current fields,
        // and any method not listed gets a 500 "unexpected".
        srv_ = std::make_unique<ScriptServer>([this](const std::string &m, const std::string &body) -> ScriptAnswer {
            std::lock_guard<std::mutex> l(m_);
            calls_.emplace_back(m, body);
            if (m == "StokAraGetirTelvar") return {200, test::tabloCevabi(test::stokTablosu(katalog()))};
            if (m == "SepetVer2") return {200, test::tabloCevabi(sepetTablosu(sepet_))};
            if (m == "SepetEkle2") return {200, "{\"result\":[" + std::to_string(ekleSonucu_) + "]}"};
            if (m == "ResimVer5") return resim_.empty() ? ScriptAnswer{500, R"({"error":"Resim yok"})"} : ScriptAnswer{200, resim_};
            return {500, R"({"error":"unexpected"})"};
        });
    }

    // The basket starts with only item 7, so none of the catalogue items 100 to 102 is in it, and
    // the default picture answer declares length 0 with no bytes.
    void init() {
        std::lock_guard<std::mutex> l(m_);
        calls_.clear();
        sepet_ = {{7, 900}};
        ekleSonucu_ = 1;
        resim_ = akisCevabi(0, {});
    }

    // The dialog shows the row; what the user confirms reaches SepetEkle2 in the method's order,
    // and the basket is reloaded.
    void ekle() {
        FakeUi ui;
        // Customer type 0 and row 1, so the dialog shows item 101.
        auto f = pencere(0, 1);
        QVERIFY(f);
        QString barkod, etiket, oran;
        double fiyat = 0, kdvDahil = 0;
        int stokno = -1;
        // The starting values are the opposite of what is expected, so the checks prove that the
        // dialog handler actually ran.
        bool panel = true, salt = false;
        ui.modals.enqueue([&](QDialog *d) {
            auto *w = qobject_cast<Tstokayarinti *>(d);
            if (!w) return int(QDialog::Rejected);
            stokno = w->stokno;
            barkod = w->barkod->text();
            etiket = w->Label2->text();
            oran = w->indirimoran->text();
            fiyat = w->birimfiyat->Value();
            panel = w->GridPanel2->isVisibleTo(w);
            salt = w->birimfiyat->isReadOnly();
            w->show();
            kdvDahil = w->kdvdahiltutar->Value(); // recomputed on show
            // Types 4 into the quantity spin box's editor and presses Return, which closes the
            // dialog; its result is what ListedenEkle sees.
            QLineEdit *e = w->adet->findChild<QLineEdit *>();
            e->selectAll();
            QTest::keyClicks(e, "4");
            QTest::keyClick(e, Qt::Key_Return);
            return w->result();
        });
        const int sepetOnce = sayi("SepetVer2");
        f->ListedenEkle(f->cxGrid1, f->stok);
        QCOMPARE(stokno, 101);
        QCOMPARE(barkod, QStringLiteral("FR-1"));
        QCOMPARE(etiket, QStringLiteral("Fiyat:"));
        QCOMPARE(oran, QStringLiteral("İndirim: %10+5,5+2+1"));
        QCOMPARE(fiyat, 250.4);
        QVERIFY(!panel);
        QVERIFY(salt);
        // 250.40 -10 % -5.5 % -2 % -1 % = 206.62 net; x 1.20 = 247.94
        QCOMPARE(kdvDahil, 247.94);
        QCOMPARE(sayi("SepetEkle2"), 1);
        const QJsonArray a = parametreler(sonGovde("SepetEkle2"));
        // Parameter 0 is an object carrying FCARINO; parameters 1 to 13 follow the order of
        // `beklenen`, so index 5 is the quantity, 7 the price and 10 the K flag, as
        // kampanyaVeTemsilci reads them.
        QCOMPARE(a.size(), 14);
        QCOMPARE(a.at(0).toObject().value(QStringLiteral("fields")).toObject().value(QStringLiteral("FCARINO")).toInt(), 5);
        // Order: customer, item, barcode, name, quantity 4, VAT 20, unit price, discount 1, SIRANO
        // 31, K 0, then discounts 2 to 4.
        const QJsonArray beklenen{5, 101, QStringLiteral("FR-1"), QStringLiteral("FREN BALATASI 1"), 4, 20, 250.4, 10, 31, 0, 5.5, 2, 1};
        for (int i = 0; i < beklenen.size(); ++i) QCOMPARE(a.at(i + 1).toVariant(), beklenen.at(i).toVariant());
        // The basket was not open: loaded for the check, then reloaded after the add.
        QCOMPARE(sayi("SepetVer2"), sepetOnce + 2);
        // The dialog asked for the item's picture exactly once, by its item number.
        QCOMPARE(sayi("ResimVer5"), 1);
        QCOMPARE(parametreler(sonGovde("ResimVer5")).at(0).toInt(), 101);
        QCOMPARE(ui.shown.size(), 1); // only the dialog
        // After the basket reload the stock list is still on item 101.
        QCOMPARE(f->stok->FieldByName(QStringLiteral("STOK_STOKNO")).AsInteger(), 101);
    }

    // A campaign row of the stock list, a result other than 1, a representative.
    void kampanyaVeTemsilci() {
        FakeUi ui;
        // Customer type 2 on row 2, the catalogue row with k = 1.
        auto f = pencere(2, 2);
        QVERIFY(f);
        ekleSonucu_ = 0;
        QString etiket, oran;
        // Starting values opposite to the expected ones, as in ekle.
        bool panel = false, salt = true;
        ui.modals.enqueue([&](QDialog *d) {
            auto *w = qobject_cast<Tstokayarinti *>(d);
            etiket = w->Label2->text();
            oran = w->indirimoran->text();
            panel = w->GridPanel2->isVisibleTo(w);
            // Fails if either the price box or the fourth discount box is read-only.
            salt = w->birimfiyat->isReadOnly() || w->edindirim4->isReadOnly();
            // The dialog returns OK without touching the quantity, so SepetEkle2 carries the box's
            // starting value of 1.
            w->birimfiyat->setValue(199.9);
            return int(mrOk);
        });
        const int sepetOnce = sayi("SepetVer2");
        f->ListedenEkle(f->cxGrid1, f->stok);
        QCOMPARE(etiket, QStringLiteral("Kampanyalı Fiyat:"));
        QCOMPARE(oran, QStringLiteral("Kampanyalı 10+5,5+2+1"));
        QVERIFY(panel);
        QVERIFY(!salt);
        const QJsonArray a = parametreler(sonGovde("SepetEkle2"));
        QCOMPARE(a.at(5).toInt(), 1);        // quantity as the box reads
        QCOMPARE(a.at(7).toDouble(), 199.9); // the representative's price
        QCOMPARE(a.at(10).toInt(), 1);       // K
        // Not 1: nothing reloaded (only the check's load), nothing shown.
        QCOMPARE(sayi("SepetVer2"), sepetOnce + 1);
        QCOMPARE(ui.shown.size(), 1);
    }

    // Cancelling sends nothing; an item already in the basket opens no add dialog.
    void eklenmeyenler() {
        {
            FakeUi ui;
            // No dialog answer is queued here, so the dialog is cancelled.
            auto f = pencere(0, 0);
            QVERIFY(f);
            f->ListedenEkle(f->cxGrid1, f->stok); // no answer: the dialog is cancelled
            QCOMPARE(ui.shown.size(), 1);
            QCOMPARE(sayi("SepetEkle2"), 0);
        }
        {
            FakeUi ui;
            // Item 102 is now in the basket as SIRANO 901, and row 2 of the list is that item.
            sepet_ = {{7, 900}, {102, 901}};
            auto f = pencere(0, 2);
            QVERIFY(f);
            int eklemePenceresi = 0, degistirmePenceresi = 0;
            const int resimOnce = sayi("ResimVer5"), ekleOnce = sayi("SepetEkle2");
            ui.modals.enqueue([&](QDialog *d) {
                auto *w = qobject_cast<Tstokayarinti *>(d);
                if (w && w->stokno == 102) ++eklemePenceresi;
                // A dialog with item number 0 and the basket barcode "BRK102" is the basket row's
                // change dialog, not the add dialog.
                if (w && w->stokno == 0 && w->barkod->text() == QStringLiteral("BRK102")) ++degistirmePenceresi;
                return int(QDialog::Rejected);
            });
            f->ListedenEkle(f->cxGrid1, f->stok);
            QCOMPARE(eklemePenceresi, 0);
            QCOMPARE(sayi("SepetEkle2"), ekleOnce);
            // The basket row's change dialog opens instead, with that row's picture; cancelled,
            // it sends nothing.
            QCOMPARE(degistirmePenceresi, 1);
            QCOMPARE(sayi("ResimVer5"), resimOnce + 1);
            QCOMPARE(parametreler(sonGovde("ResimVer5")).at(0).toInt(), 102);
            QCOMPARE(sayi("SepetGuncelle2"), 0);
        }
        {   // The connection fails after the dialog: nothing is sent.
            FakeUi ui;
            auto f = pencere(0, 0);
            QVERIFY(f);
            const int ekleOnce = sayi("SepetEkle2");
            ui.modals.enqueue([&](QDialog *) {
                // Moving the connection to a closed port while the dialog is open makes the later
                // SepetEkle2 request fail before it reaches the server.
                f->bagc->Params[QStringLiteral("Port")] = QString::number(test::closedPort());
                return int(mrOk);
            });
            f->ListedenEkle(f->cxGrid1, f->stok);
            QCOMPARE(sayi("SepetEkle2"), ekleOnce);
        }
        {   // No focused row: nothing at all.
            FakeUi ui;
            auto f = pencere(0, 0);
            QVERIFY(f);
            // Clearing the current index leaves the grid with no focused row.
            f->cxGrid1->view()->setCurrentIndex(QModelIndex());
            f->ListedenEkle(f->cxGrid1, f->stok);
            QVERIFY(ui.shown.isEmpty());
        }
    }

    // The three sources fill the dialog by their own rules.
    void doldur_data() {
        QTest::addColumn<int>("kaynak");
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("tip");
        QTest::addColumn<QString>("etiket");
        QTest::addColumn<QString>("oran");
        QTest::addColumn<double>("kdvdahil");
        QTest::addColumn<double>("fiyat");
        QTest::addColumn<bool>("panel");
        // The three sources; each row gives source, k, customer type, then the expected label,
        // discount text, VAT-inclusive amount, price and whether the panel is visible.
        const auto S = int(EklemeKaynagi::Stok), Y = int(EklemeKaynagi::Yeniler), K = int(EklemeKaynagi::Kampanya);
        QTest::newRow("stok") << S << 0 << 0 << "Fiyat:" << "İndirim: %15" << 118.0 << 120.0 << false;
        QTest::newRow("stok kampanya") << S << 1 << 0 << "Kampanyalı Fiyat:" << "Kampanyalı 15" << 118.0 << 120.0 << false;
        // Neither 0 nor above: the dialog keeps its defaults.
        QTest::newRow("stok eksi") << S << -1 << 0 << "Fiyat:" << "İndirim:" << 0.0 << 0.0 << false;
        QTest::newRow("stok temsilci") << S << 0 << 1 << "Fiyat:" << "İndirim: %15" << 118.0 << 120.0 << true;
        // New items without a campaign: VAT-inclusive price from the net price.
        QTest::newRow("yeni") << Y << 0 << 0 << "Fiyat:" << "İndirim:  % 15" << 120.6 << 120.0 << false;
        // Unlike the stock source, the new-items source with k = -1 still fills the dialog, and
        // type 2 shows the panel.
        QTest::newRow("yeni eksi") << Y << -1 << 2 << "Fiyat:" << "İndirim:  % 15" << 120.6 << 120.0 << true;
        QTest::newRow("yeni kampanya") << Y << 1 << 0 << "Kampanyalı Fiyat:" << "Kampanyalı 15" << 118.0 << 120.0 << false;
        QTest::newRow("kampanya") << K << 0 << 0 << "Kampanyalı Fiyat:" << "Kampanyalı 15" << 118.0 << 120.0 << false;
        // The campaign source keeps the panel hidden even for customer type 2.
        QTest::newRow("kampanya temsilci") << K << 1 << 2 << "Kampanyalı Fiyat:" << "Kampanyalı 15" << 118.0 << 120.0 << false;
    }
    void doldur() {
        QFETCH(int, kaynak);
        QFETCH(int, k);
        QFETCH(int, tip);
        StokSatiri s;
        s.stokno = 9;
        s.barkod = QStringLiteral("YB-9");
        s.adi = QStringLiteral("YAĞ FİLTRESİ");
        s.kdv = 18;
        s.k = k;
        s.fiyat = 120;
        s.netfiyat = 102.2; // x 1.18 = 120.596
        s.kdvdahil = 118;
        s.ind[0] = 15;
        s.indirimyazi = QStringLiteral("15");
        RecordSet rs;
        rs.Load(test::stokTablosu({s}));
        rs.First();
        Tstokayarinti d;
        SepeteEkleDoldur(d, rs, EklemeKaynagi(kaynak), tip);
        QFETCH(QString, etiket);
        QFETCH(QString, oran);
        QFETCH(double, kdvdahil);
        QFETCH(double, fiyat);
        QFETCH(bool, panel);
        QCOMPARE(d.barkod->text(), QStringLiteral("YB-9"));
        QCOMPARE(d.adi->text(), QStringLiteral("YAĞ FİLTRESİ"));
        // Brand, finish code and model are not set on `s`, so these values come from
        // test::stokTablosu.
        QCOMPARE(d.marka->text(), QStringLiteral("BOSCH"));
        QCOMPARE(d.finishkod->text(), QStringLiteral("FN-9"));
        QCOMPARE(d.model->text(), QStringLiteral("Doblo 1.3"));
        QCOMPARE(d.kdvoran, 18.0);
        QCOMPARE(d.Label2->text(), etiket);
        QCOMPARE(d.indirimoran->text(), oran);
        QCOMPARE(d.kdvdahiltutar->Value(), kdvdahil);
        QCOMPARE(d.birimfiyat->Value(), fiyat);
        // The first discount is 15 only when the dialog got a price, that is on every row except
        // "stok eksi".
        QCOMPARE(d.edindirim1->Value(), fiyat > 0 ? 15.0 : 0.0);
        QCOMPARE(d.GridPanel2->isVisibleTo(&d), panel);
        // Customer types 1 and 2 get editable price and discount boxes; every other type gets
        // read-only ones.
        const bool temsilci = tip == 1 || tip == 2;
        QCOMPARE(d.birimfiyat->isReadOnly(), !temsilci);
        QCOMPARE(d.edindirim2->isReadOnly(), !temsilci);
    }

    // The large picture: shown only when complete; failures as "type: text", the caller goes on.
    void resim_data() {
        QTest::addColumn<int>("durum");
        QTest::addColumn<bool>("gorunur");
        QTest::addColumn<QString>("mesaj");
        // Columns: how the scripted answer is built, whether a picture should result, and the
        // expected start of the single message, where an empty text means no message at all.
        QTest::newRow("tam") << 0 << true << QString();
        QTest::newRow("boy sifir") << 1 << false << QString();
        QTest::newRow("eksik") << 2 << false << QString();
        QTest::newRow("bozuk") << 3 << false << QStringLiteral("EJPEG: ");
        QTest::newRow("sunucu hatasi") << 4 << false << QStringLiteral("RemoteError: ");
        QTest::newRow("1024 kati") << 5 << false << QString();
    }
    void resim() {
        QFETCH(int, durum);
        const QByteArray j = jpeg();
        QByteArray blok(2048, '\x11');
        switch (durum) {
        case 0: resim_ = akisCevabi(j.size(), j); break;
        case 1: resim_ = akisCevabi(0, j); break;
        // Declares 10 bytes more than are sent, so the transfer never completes.
        case 2: resim_ = akisCevabi(j.size() + 10, j); break;
        // Declares 64 bytes and sends 64 bytes that are not JPEG data, so the decode error is
        // shown as "EJPEG: ...".
        case 3: resim_ = akisCevabi(64, QByteArray(64, 'x')); break;
        // An empty answer makes the server return 500, which is shown as "RemoteError: ...".
        case 4: resim_.clear(); break;
        case 5: resim_ = akisCevabi(2049, blok); break; // exactly two blocks arrive, one byte short
        }
        FakeUi ui;
        // A bare window that has run no search; ResimGetir is checked as soon as it returns.
        TForm1 f;
        f.bagc->Params[QStringLiteral("HostName")] = QStringLiteral("127.0.0.1");
        f.bagc->Params[QStringLiteral("Port")] = QString::number(srv_->port);
        TAsyncResim r;
        f.ResimGetir(77, &r);
        QFETCH(bool, gorunur);
        QFETCH(QString, mesaj);
        QCOMPARE(!r.Picture().isNull(), gorunur);
        // A complete transfer decodes to the 16x12 image made by jpeg().
        if (gorunur) QCOMPARE(r.Picture().size(), QSize(16, 12));
        if (mesaj.isEmpty()) {
            QVERIFY(ui.shown.isEmpty());
        } else {
            QCOMPARE(ui.shown.size(), 1);
            QCOMPARE(ui.shown[0].what, QStringLiteral("plain"));
            QVERIFY2(ui.shown[0].text.startsWith(mesaj), qPrintable(ui.shown[0].text));
        }
        // In every case the connection is closed again after the fetch.
        QVERIFY(!f.bagc->Connected());
    }
};

QTEST_MAIN(TstSepeteEkle)
#include "tst_sepeteekle.moc"
