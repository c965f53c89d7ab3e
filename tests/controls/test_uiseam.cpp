// The message dialog's Turkish texts and the file-filter form, through the scripted seam.
#include "fakeui.h"
#include "uiseam.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace b2b;

// Each slot runs with B2BUygulama from main as the application object.
class TestUiSeam : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a kind, button flags and a default code, plus the expected caption, button
    // labels in order and default label. For example, Yes|No with dbNo expects "Evet", "Hayır" and
    // the default "Hayır".
    void captionsAndButtons_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultCode");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("defaultLabel");
        QTest::newRow("warning ok") << int(MsgKind::Warning) << int(mbOK) << int(dbOK) << "Uyarı"
                                    << QStringList{"Tamam"} << "Tamam";
        QTest::newRow("error ok") << int(MsgKind::Error) << int(mbOK) << int(dbOK) << "Hata" << QStringList{"Tamam"}
                                  << "Tamam";
        QTest::newRow("info ok") << int(MsgKind::Information) << int(mbOK) << int(dbOK) << "Bilgi"
                                 << QStringList{"Tamam"} << "Tamam";
        QTest::newRow("question no default") << int(MsgKind::Confirmation) << int(mbYes | mbNo) << int(dbNo)
                                             << "Soru" << QStringList{"Evet", "Hayır"} << "Hayır";
        // All eight flags come out in the fixed order Yes, No, OK, Cancel, Abort, Retry, Ignore,
        // Help.
        QTest::newRow("all buttons") << int(MsgKind::Confirmation)
                                     << int(mbYes | mbNo | mbOK | mbCancel | mbAbort | mbRetry | mbIgnore | mbHelp)
                                     << int(dbHelp) << "Soru"
                                     << QStringList{"Evet", "Hayır", "Tamam", "Vazgeç", "İptal", "Tekrar", "Atla",
                                                    "Yardım"}
                                     << "Yardım";
    }
    void captionsAndButtons() {
        QFETCH(int, kind);
        QFETCH(int, buttons);
        QFETCH(int, defaultCode);
        QFETCH(QString, caption);
        QFETCH(QStringList, labels);
        QFETCH(QString, defaultLabel);
        // FakeUi installs itself for this scope and reinstalls the previous seam on destruction,
        // so each row sees only its own dialog.
        test::FakeUi ui;
        // The queued mrNo shows that MesajKutusu returns the seam's answer, not the mrOk fallback.
        ui.answers.enqueue(mrNo);
        QCOMPARE(MesajKutusu("Silinsin mi ?", MsgKind(kind), buttons, defaultCode), int(mrNo));
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.shown[0].caption, caption);
        QCOMPARE(ui.shown[0].text, QStringLiteral("Silinsin mi ?"));
        QCOMPARE(ui.shown[0].buttons, labels);
        QCOMPARE(ui.shown[0].defaultButton, defaultLabel);
    }

    // Builds a real message box without showing it, to check what the seam's fake cannot: button
    // layout order, results and font.
    void realDialogKeepsButtonOrder() {
        MessageRequest req;
        req.kind = MsgKind::Confirmation;
        req.caption = captionOf(req.kind);
        req.text = QStringLiteral("Programdan Çıkmak İstiyor musunuz ?");
        req.buttonSet = mbYes | mbNo | mbCancel;
        req.defaultCode = dbNo;
        auto box = makeMessageBox(nullptr, req);
        auto *bb = box->findChild<QDialogButtonBox *>();
        QVERIFY(bb);
        QStringList order;
        QList<int> results;
        // The button box's layout order is the on-screen order. Each button carries its result in
        // the "modalResult" property.
        for (int i = 0; i < bb->layout()->count(); ++i)
            if (auto *b = qobject_cast<QAbstractButton *>(bb->layout()->itemAt(i)->widget())) {
                order << b->text();
                results << b->property("modalResult").toInt();
            }
        QCOMPARE(order, (QStringList{"Evet", "Hayır", "Vazgeç"}));
        QCOMPARE(results, (QList<int>{mrYes, mrNo, mrCancel}));
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("Hayır"));
        // With Cancel among the buttons, "Vazgeç" is the escape button.
        QCOMPARE(box->escapeButton()->text(), QStringLiteral("Vazgeç"));
        QCOMPARE(box->windowTitle(), QStringLiteral("Soru"));
        QCOMPARE(box->font().pointSize(), 15);
    }

    // An exception escaping a click handler is shown once per click and the program goes on.
    void escapedExceptionShown() {
        test::FakeUi ui;
        QPushButton b(QStringLiteral("Sil"));
        int clicks = 0;
        // Throwing from a slot reaches the application object's exception path, which shows it
        // through the seam's exceptionBox.
        connect(&b, &QPushButton::clicked, this, [&] {
            // A non-std::exception has no message, so the text falls back to "Beklenmeyen hata".
            // The first click's runtime_error shows its what() text.
            if (++clicks == 2) throw 42; // not a std::exception
            throw std::runtime_error("Kayıt bulunamadı: 17");
        });
        b.show();
        QTest::mouseClick(&b, Qt::LeftButton);
        QTest::mouseClick(&b, Qt::LeftButton);
        // Both clicks ran, so the first exception did not stop later event handling.
        QCOMPARE(clicks, 2);
        QCOMPARE(ui.shown.size(), 2);
        QCOMPARE(ui.shown[0].what, QStringLiteral("exception"));
        QCOMPARE(ui.shown[0].text, QStringLiteral("Kayıt bulunamadı: 17"));
        QCOMPARE(ui.shown[1].text, QStringLiteral("Beklenmeyen hata"));
        // The same handler reached directly, as pages do for their own steps.
        KullaniciEylemi([] { throw std::runtime_error("Sunucu yanıt vermedi"); });
        QCOMPARE(ui.shown.last().text, QStringLiteral("Sunucu yanıt vermedi"));
    }

    // The login's standard warning box uses the same 15-point message font as every other dialog.
    void warningBoxFont() {
        // owner checks that the warning box is parented to the widget passed in.
        QWidget owner;
        auto box = makeWarningBox(&owner, QStringLiteral("Uyarı"), QStringLiteral("Lütfen kullanıcı adını giriniz !"));
        QCOMPARE(box->font().pointSize(), 15);
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QCOMPARE(box->windowTitle(), QStringLiteral("Uyarı"));
        QCOMPARE(box->text(), QStringLiteral("Lütfen kullanıcı adını giriniz !"));
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->buttons().first()->text(), QStringLiteral("Tamam"));
        QCOMPARE(box->parentWidget(), &owner);
    }

    // Pipe-separated label and pattern pairs become "label (patterns)" joined by ";;", and
    // semicolons between patterns become spaces. Text already in Qt form passes unchanged.
    void fileFilter_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("excel") << "Excel|*.xls*" << "Excel (*.xls*)";
        QTest::newRow("two") << "PDF|*.pdf|Hepsi|*.*" << "PDF (*.pdf);;Hepsi (*.*)";
        QTest::newRow("several patterns") << "Resim|*.png;*.jpg" << "Resim (*.png *.jpg)";
        QTest::newRow("already Qt form") << "Excel (*.xlsx)" << "Excel (*.xlsx)";
    }
    void fileFilter() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(qtFileFilter(in), out);
    }
};

int main(int argc, char **argv) {
    // The program's own application object, so escaped exceptions take the program's path.
    B2BUygulama app(argc, argv);
    TestUiSeam t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_uiseam.moc"
