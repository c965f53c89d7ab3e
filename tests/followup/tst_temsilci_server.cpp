// The representatives' windows against the reference server: the board's counts and lists match
// what the server holds, a choice reaches the login record, the orders report groups by
// salesperson, and a report lands as a PDF. B2B_SHOTS=DIR keeps pictures of the two windows.

#include "fakeui.h"
#include "grid.h"
#include "numfmt.h"
#include "raporform.h"
#include "seccari.h"
#include "serverfixture.h"
#include "tarihsec.h"
#include "utils.h"

#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace b2b;
using b2b::test::FakeUi;
using b2b::test::ServerFixture;

namespace {

// Saves a picture of the widget as name.png in the directory named by B2B_SHOTS. When the variable
// is unset or empty nothing is grabbed, so ordinary runs write no files.
void resim(QWidget *w, const char *name) {
    const QString dir = qEnvironmentVariable("B2B_SHOTS");
    if (dir.isEmpty()) return;
    w->grab().save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

} // namespace

// Both tests share home_ and fx_. Each test logs in a different representative against the same
// fixture.
class TstTemsilciServer : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    std::unique_ptr<ServerFixture> fx_;

private Q_SLOTS:
    void initTestCase() {
        // HOME and XDG_CONFIG_HOME point into the temporary directory. Anything the program writes
        // under the home or config directory lands there and is removed with home_.
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home_.path() + "/.config").toUtf8());
        // The installed wait callback ignores its argument and returns at once, so whatever wait
        // it stands for costs no time in these tests.
        SetBaglantiKurWait([](int) {});
        fx_ = std::make_unique<ServerFixture>(300, 2);
    }

    void boardChooseAndReport() {
        TSonucBilgisi rep = fx_->login("DEMO-TEMSILCI1");
        QCOMPARE(rep.MusteriTipi(), 1);
        // bag is closed at once and only later handed to the window as w.bag. The expected figures
        // are read over a separate connection in the block below.
        auto bag = fx_->connect();
        bag->Close();
        std::optional<TTusSonuclari> sayilar;
        int sepet = 0;
        {
            auto c = fx_->connect();
            TServerMethods1Client p(*c);
            // The expected counts come straight from the server before the window asks, so the
            // buttons can be compared with what the server holds.
            sayilar = p.TusSonuclariVer(rep);
            sepet = p.SepetSayisi(rep);
        }
        // The comparisons below dereference sayilar, so an empty answer must fail here first.
        QVERIFY(sayilar.has_value());

        FakeUi ui;
        Tseccari w;
        w.bag = bag.get();
        w.bilgim = &rep;
        // The window fills its basket button and its state buttons itself, using bag and bilgim
        // set just above.
        w.SepetSayisiYaz();
        w.TusSonuclari();
        // A basket count below 1 leaves the button blank. For example, 0 gives "" and 3 gives "3".
        QCOMPARE(w.sepettus->text(), sepet < 1 ? QString() : QString::number(sepet));
        QCOMPARE(w.alinditus->text(), QString::number(sayilar->Alindi()));
        QCOMPARE(w.sevktus->text(), QString::number(sayilar->SevkEdildi()));
        w.resize(1500, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.resize(1500, 800);
        // Typed in lower case: the box shows Turkish capitals, the server finds the customer.
        QTest::keyClicks(w.NEdit1, "demirbas");
        // Return starts the customer search. ui.shown staying empty means no message box was
        // raised.
        QTest::keyClick(w.NEdit1, Qt::Key_Return);
        QVERIFY(ui.shown.isEmpty());
        QVERIFY(w.CARILER->RecordCount() >= 1);
        QVERIFY(!w.GroupBox1->isHidden());
        QVERIFY(w.cariadi->text().startsWith(QStringLiteral("Demirbaş")));
        // The balance label is the focused row's TLBAKIYE in money format, then a space, then its
        // DURUM. For example, a row with 1500 and "A" reads FormatFloat(kMoneyFormat, 1500) + "
        // A".
        const int r0 = w.cxGrid1->focusedRecord();
        QCOMPARE(w.bakiye->text(),
                 FormatFloat(kMoneyFormat, w.CARILER->Value(r0, w.CARILER->FieldIndex(u"TLBAKIYE")).toDouble()) +
                     u' ' + w.CARILER->Value(r0, w.CARILER->FieldIndex(u"DURUM")).toString());
        // The list of a state is the server's list of that state for this representative.
        w.sevktus->click();
        QVERIFY(ui.shown.isEmpty());
        {
            auto c = fx_->connect();
            TServerMethods1Client p(*c);
            // The state button's list must hold as many rows as CariSepetVer returns for the same
            // login with 7.
            QCOMPARE(w.CARILER->RecordCount(), p.CariSepetVer(rep, 7).rowCount);
        }
        QVERIFY(w.CARILER->RecordCount() >= 1);
        // The search is run again so that a customer row is focused before the picture and the
        // report.
        w.NEdit1->clear();
        QTest::keyClicks(w.NEdit1, "demirbas");
        QTest::keyClick(w.NEdit1, Qt::Key_Return);
        resim(&w, "seccari-board");

        // The customer summary of the focused row lands as rapor<6 + CARINO>.pdf and is opened.
        const int carino = w.CARILER->Value(w.cxGrid1->focusedRecord(), w.CARILER->FieldIndex(u"CARINO")).toInt();
        QVERIFY(carino > 0);
        // The date dialog that the report opens is answered by clicking its Button1. Its result is
        // returned as the dialog's exec result.
        ui.modals.enqueue([](QDialog *d) {
            static_cast<Ttarihsec *>(d)->Button1->click();
            return d->result();
        });
        w.C1->trigger();
        // The report file name adds 6 to the customer number. For example, CARINO 15 gives
        // rapor21.pdf in BelgelerKlasoru().
        const QString dosya = QDir(BelgelerKlasoru()).filePath(QStringLiteral("rapor%1.pdf").arg(6 + carino));
        // FakeUi records each document the program opens, with native separators. Exactly this one
        // file must have been opened.
        QCOMPARE(ui.documents, QStringList{QDir::toNativeSeparators(dosya)});
        QFile f(dosya);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A PDF file starts with the bytes "%PDF", so this checks that a real PDF was written and
        // not just a file of that name.
        QVERIFY(f.readAll().startsWith("%PDF"));

        const QString kod = w.carikod->text();
        const QString ad = w.cariadi->text();
        // Button1 closes the window with mrOk. It must also copy the focused customer's number,
        // code and name into the login record.
        w.Button1->click();
        QCOMPARE(w.result(), int(mrOk));
        QCOMPARE(rep.CARINO(), carino);
        QCOMPARE(rep.carikod(), kod);
        QCOMPARE(rep.CariAdi(), ad);
    }

    void ordersReportGroupedBySalesperson() {
        TSonucBilgisi rep = fx_->login("DEMO-TEMSILCI2");
        auto bag = fx_->connect();
        FakeUi ui;
        std::unique_ptr<Traporform> w(Traporform::Ac(nullptr, *bag, &rep));
        w->tarih1->setDate(QDate(2026, 1, 1));
        w->tarih2->setDate(QDate(2026, 12, 31));
        // The state is cleared so that the resize below takes effect; a maximized window would
        // keep the screen's size.
        w->setWindowState(Qt::WindowNoState);
        w->resize(1400, 640);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->Button1->click();
        // On failure, the shown message texts are printed one per line.
        QVERIFY2(ui.shown.isEmpty(), qPrintable(ui.texts().join(u'\n')));
        QVERIFY(w->siparis->RecordCount() > 0);
        GridModel *m = w->cxGrid1->model();
        // The orders must fall into at least two salesperson groups, or the grouping would not be
        // exercised.
        QVERIFY(m->groupCount() >= 2);
        double toplam = 0;
        for (int r = 0; r < w->siparis->RecordCount(); ++r)
            toplam += w->siparis->Value(r, w->siparis->FieldIndex(u"TUTAR")).toDouble();
        const int tutar = w->cxGrid1->columnIndex(QStringLiteral("TUTAR"));
        // The footer total and the summed TUTAR values are compared in whole cents. Small floating
        // differences from a different summing order therefore cannot fail the test.
        QCOMPARE(qRound64(m->footerValue(tutar).toDouble() * 100), qRound64(toplam * 100));
        int adet = 0;
        // Every group starts collapsed. Each group's footer under TARIH holds that group's row
        // count, so the counts must add up to the record count.
        for (int g = 0; g < m->groupCount(); ++g) {
            QVERIFY(!m->isGroupExpanded(g));
            adet += m->groupFooterValue(g, w->cxGrid1->columnIndex(QStringLiteral("TARIH"))).toInt();
        }
        QCOMPARE(adet, w->siparis->RecordCount());
        resim(w.get(), "raporlar-siparisler");

        // On the stock tab the same Button1 loads the stock report instead of the orders.
        w->PageControl1->setCurrentWidget(w->tabstok);
        w->Button1->click();
        QVERIFY(ui.shown.isEmpty());
        QVERIFY(w->stok->RecordCount() > 0);
        resim(w.get(), "raporlar-stoklar");
    }
};

QTEST_MAIN(TstTemsilciServer)
#include "tst_temsilci_server.moc"
