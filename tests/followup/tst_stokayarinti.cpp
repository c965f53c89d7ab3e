// Add-to-basket dialog: the discount cascade and its row, the recomputation at every keystroke,
// F4, Enter in the quantity and in the money boxes, the closing results and the picture address.
#include "asyncresim.h"
#include "numfmt.h"
#include "stokayarinti.h"
#include "utils.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace b2b;

namespace {

// A dialog as an opener fills it: price, VAT rate and rates, quantity 1.
struct Doldur {
    double fiyat = 0;
    double kdv = 0;
    double r[4] = {0, 0, 0, 0};
};

void doldur(Tstokayarinti &d, const Doldur &f) {
    d.kdvoran = f.kdv;
    d.birimfiyat->setValue(f.fiyat);
    ParaKutusu *k[] = {d.edindirim1, d.edindirim2, d.edindirim3, d.edindirim4};
    for (int i = 0; i < 4; ++i) k[i]->setValue(f.r[i]);
}

// Replaces the quantity text by typing, as a user would.
void adetYaz(Tstokayarinti &d, const QString &text) {
    QLineEdit *e = d.adet->findChild<QLineEdit *>();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    if (!text.isEmpty()) QTest::keyClicks(e, text);
}

} // namespace

class TstStokayarinti : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaults() {
        Tstokayarinti d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Sepete Ekle"));
        QCOMPARE(d.stokno, 0);
        QCOMPARE(d.adet->minimum(), 1);
        QCOMPARE(d.adet->maximum(), 10000);
        QCOMPARE(d.adet->value(), 1);
        QCOMPARE(d.adet->font().pixelSize(), 20);
        QCOMPARE(d.Label2->text(), QStringLiteral("Fiyat:"));
        QCOMPARE(d.indirimoran->text(), QStringLiteral("İndirim:"));
        QCOMPARE(d.ParcaliTus1->text(), QStringLiteral("Sipariş ekle"));
        QCOMPARE(d.ParcaliTus2->text(), QStringLiteral("Vazgeç"));
        for (const char *n : {"birimfiyat", "indtutar", "kdvdahiltutar", "geneltutar", "edindirim1", "edindirim2",
                              "edindirim3", "edindirim4"}) {
            auto *k = d.findChild<ParaKutusu *>(QLatin1String(n));
            QVERIFY2(k && k->isReadOnly(), n);
            QCOMPARE(k->DisplayFormat(), QStringLiteral("#,###,##0.00"));
        }
        QVERIFY(d.GridPanel2->isHidden());
        QStringList iskler;
        for (QLabel *l : d.GridPanel2->findChildren<QLabel *>()) iskler << l->text();
        QCOMPARE(iskler, QStringList({"İsk", "İsk2", "İsk3", "İsk4"}));
        QVERIFY(d.findChild<QLabel *>(QStringLiteral("barkod")));
        QVERIFY(d.findChild<TAsyncResim *>(QStringLiteral("Image1")));
    }

    // The amounts shown after the window opened.
    void hesap_data() {
        QTest::addColumn<double>("fiyat");
        QTest::addColumn<int>("adet");
        QTest::addColumn<double>("kdv");
        QTest::addColumn<QList<double>>("oranlar");
        QTest::addColumn<double>("indirim");
        QTest::addColumn<double>("kdvdahil");
        QTest::addColumn<double>("tutar");
        QTest::addColumn<bool>("indirimSatiri");
        // Each rate works on what the earlier ones left: 100 -10 % = 90, -5 % = 85.50.
        QTest::newRow("kademeli") << 100.0 << 1 << 0.0 << QList<double>{10, 0, 5, 0} << 14.5 << 85.5 << 85.5 << true;
        // The amount is the rounded VAT-inclusive unit price times the quantity.
        QTest::newRow("kdv") << 10.0 << 3 << 18.0 << QList<double>{0, 0, 0, 0} << 0.0 << 11.8 << 35.4 << false;
        // A single 1 % rate is applied but its row stays hidden (the sum must be above 1).
        QTest::newRow("yuzde bir") << 200.0 << 1 << 0.0 << QList<double>{1, 0, 0, 0} << 2.0 << 198.0 << 198.0 << false;
        // A negative rate is not applied but counts in the sum that shows the row.
        QTest::newRow("eksi oran") << 100.0 << 1 << 0.0 << QList<double>{-5, 10, 0, 0} << 10.0 << 90.0 << 90.0 << true;
        QTest::newRow("eksi gizler") << 100.0 << 1 << 0.0 << QList<double>{3, -2.5, 0, 0} << 3.0 << 97.0 << 97.0 << false;
        // Net per piece is rounded before VAT: 3 x 3.33 - 10 % = 8.991 -> 8.99 / 3 = 3.00 -> 3.54.
        QTest::newRow("birim yuvarlama") << 3.33 << 3 << 18.0 << QList<double>{10, 0, 0, 0} << 0.999 << 3.54 << 10.62 << true;
        QTest::newRow("dort oran") << 1000.0 << 2 << 20.0 << QList<double>{10, 10, 10, 10} << 687.8 << 787.32 << 1574.64 << true;
    }
    void hesap() {
        QFETCH(double, fiyat);
        QFETCH(int, adet);
        QFETCH(double, kdv);
        QFETCH(QList<double>, oranlar);
        Tstokayarinti d;
        Doldur f;
        f.fiyat = fiyat;
        f.kdv = kdv;
        for (int i = 0; i < 4; ++i) f.r[i] = oranlar[i];
        doldur(d, f);
        d.adet->setValue(adet);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QFETCH(double, indirim);
        QFETCH(double, kdvdahil);
        QFETCH(double, tutar);
        QFETCH(bool, indirimSatiri);
        QVERIFY(qAbs(d.indtutar->Value() - indirim) < 1e-9);
        QCOMPARE(d.kdvdahiltutar->Value(), kdvdahil);
        QCOMPARE(d.geneltutar->Value(), tutar);
        QCOMPARE(d.indtutar->isVisible(), indirimSatiri);
        QCOMPARE(d.indirimoran->isVisible(), indirimSatiri);
        QCOMPARE(d.kdvdahiltutar->text(), FormatFloat(kMoneyFormat, kdvdahil));
    }

    // Every keystroke in the quantity recomputes, even a text the box would refuse on leaving.
    void adetTuslari() {
        Tstokayarinti d;
        Doldur f;
        f.fiyat = 10;
        f.kdv = 18;
        doldur(d, f);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.geneltutar->Value(), 11.8);
        adetYaz(d, QStringLiteral("3"));
        QCOMPARE(d.geneltutar->Value(), 35.4);
        adetYaz(d, QStringLiteral("12"));
        QCOMPARE(d.geneltutar->Value(), 141.6);
        QCOMPARE(d.geneltutar->text(), FormatFloat(kMoneyFormat, 141.6));
        // An empty quantity counts as the minimum.
        adetYaz(d, QString());
        QCOMPARE(d.AdetSayisi(), 1);
        QCOMPARE(d.geneltutar->Value(), 11.8);
        // A quantity of 0: the unit price cannot be computed and counts as 0.
        adetYaz(d, QStringLiteral("0"));
        QCOMPARE(d.AdetSayisi(), 0);
        QCOMPARE(d.kdvdahiltutar->Value(), 0.0);
        QCOMPARE(d.geneltutar->Value(), 0.0);
    }

    // A representative types the price and a rate; each key recomputes.
    void fiyatTuslari() {
        Tstokayarinti d;
        d.kdvoran = 20;
        d.birimfiyat->setReadOnly(false);
        d.edindirim1->setReadOnly(false);
        d.GridPanel2->setVisible(true);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.birimfiyat->setFocus();
        d.birimfiyat->selectAll();
        QTest::keyClicks(d.birimfiyat, "12");
        QCOMPARE(d.birimfiyat->Value(), 12.0);
        QCOMPARE(d.kdvdahiltutar->Value(), 14.4);
        QTest::keyClick(d.birimfiyat, Qt::Key_Period); // either point key is the user's separator
        QTest::keyClicks(d.birimfiyat, "5");
        QCOMPARE(d.birimfiyat->Value(), 12.5);
        QCOMPARE(d.kdvdahiltutar->Value(), 15.0);
        d.edindirim1->setFocus();
        d.edindirim1->selectAll();
        QTest::keyClicks(d.edindirim1, "20");
        QCOMPARE(d.indtutar->Value(), 2.5);
        QCOMPARE(d.kdvdahiltutar->Value(), 12.0);
        // The row shows only when the dialog decides it (on show), as in the opener's use.
        d.IndirimVarmi();
        QVERIFY(d.indtutar->isVisible());
        // Letters are refused.
        QTest::keyClicks(d.edindirim1, "a");
        QCOMPARE(d.edindirim1->Value(), 20.0);
    }

    // F4 in any money box, read-only ones too, takes VAT out of the price at 18 % whatever the rate.
    void f4() {
        for (const char *kutu : {"birimfiyat", "geneltutar", "edindirim3"}) {
            Tstokayarinti d;
            Doldur f;
            f.fiyat = 118;
            f.kdv = 8;
            doldur(d, f);
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            auto *k = d.findChild<ParaKutusu *>(QLatin1String(kutu));
            k->setFocus();
            QTest::keyClick(k, Qt::Key_F4);
            QVERIFY2(qAbs(d.birimfiyat->Value() - 100.0) < 1e-9, kutu);
            QCOMPARE(d.kdvdahiltutar->Value(), 108.0);
            QTest::keyClick(k, Qt::Key_F4);
            QCOMPARE(IkiHaneYuvarla(d.birimfiyat->Value()), 84.75);
        }
    }

    void kapanis() {
        {   // Enter in the quantity confirms.
            Tstokayarinti d;
            d.open();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            adetYaz(d, QStringLiteral("7"));
            QTest::keyClick(d.adet->findChild<QLineEdit *>(), Qt::Key_Return);
            QVERIFY(!d.isVisible());
            QCOMPARE(d.result(), 1);
            QCOMPARE(d.AdetSayisi(), 7);
        }
        {   // Enter in a money box does nothing.
            Tstokayarinti d;
            d.birimfiyat->setReadOnly(false);
            d.open();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            d.birimfiyat->setFocus();
            QTest::keyClick(d.birimfiyat, Qt::Key_Return);
            QTest::keyClick(d.birimfiyat, Qt::Key_Enter);
            QVERIFY(d.isVisible());
            d.ParcaliTus2->click();
            QVERIFY(!d.isVisible());
            QCOMPARE(d.result(), 2);
        }
        {
            Tstokayarinti d;
            d.open();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            d.ParcaliTus1->click();
            QCOMPARE(d.result(), 1);
        }
    }

    // The web picture asks for the item number after the picture address; without Ac for item 0.
    void resimAdresi() {
        SetResimAdresi(QStringLiteral("http://127.0.0.1:9/resimgoster.ashx?id="));
        {
            Tstokayarinti d;
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            QCOMPARE(d.AsyncResim1->Url(), QStringLiteral("http://127.0.0.1:9/resimgoster.ashx?id=0"));
        }
        std::unique_ptr<Tstokayarinti> d(Tstokayarinti::Ac(nullptr, 48213));
        QCOMPARE(d->stokno, 48213);
        QCOMPARE(d->AsyncResim1->Url(), QString());
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QCOMPARE(d->AsyncResim1->Url(), QStringLiteral("http://127.0.0.1:9/resimgoster.ashx?id=48213"));
        // The quantity has the focus with its text selected.
        QVERIFY(d->adet->hasFocus());
        QCOMPARE(d->adet->findChild<QLineEdit *>()->selectedText(), QStringLiteral("1"));
    }
};

QTEST_MAIN(TstStokayarinti)
#include "tst_stokayarinti.moc"
