/*
 * Runs the program's dialogs, file choosers, process exit and escaped-exception boxes through a
 * replaceable seam. UiSeam::current returns the installed seam, or the widget-based one when none
 * is installed. MesajKutusu turns a button-flag set and a default code into a MessageRequest with
 * its caption and Turkish labels, beeps, and hands the request to the seam. WidgetUiSeam builds
 * its QMessageBox from the same kButtons table, so the order of flags, labels and modal results
 * stays the same for tests and real dialogs. Exceptions that escape user actions or event handlers
 * end in VarsayilanHataIsleyici, which shows one box and returns.
 */
#include "uiseam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <cstdlib>

namespace b2b {

namespace {
// Not owned; null means the widget-based seam is used.
UiSeam *g_seam = nullptr;

struct ButtonInfo {
    MsgButton flag;
    int code;
    ModalResult result;
};
// One row per flag, in display order; the order also decides which button Escape answers. Help has
// no modal result of its own and answers mrNone.
const ButtonInfo kButtons[] = {
    {mbYes, dbYes, mrYes},          {mbNo, dbNo, mrNo},       {mbOK, dbOK, mrOk},
    {mbCancel, dbCancel, mrCancel}, {mbAbort, dbAbort, mrAbort}, {mbRetry, dbRetry, mrRetry},
    {mbIgnore, dbIgnore, mrIgnore}, {mbHelp, dbHelp, mrNone},
};
} // namespace

UiSeam &UiSeam::current() {
    // Built on the first call even when a seam is installed, so falling back after
    // install(nullptr) needs no set-up.
    static WidgetUiSeam real;
    return g_seam ? *g_seam : real;
}

UiSeam *UiSeam::install(UiSeam *seam) {
    UiSeam *old = g_seam;
    g_seam = seam;
    return old;
}

QString captionOf(MsgKind kind) {
    switch (kind) {
    case MsgKind::Warning: return QStringLiteral("Uyarı");
    case MsgKind::Error: return QStringLiteral("Hata");
    case MsgKind::Information: return QStringLiteral("Bilgi");
    case MsgKind::Confirmation: return QStringLiteral("Soru");
    case MsgKind::Custom: break;
    }
    // Custom has no caption of its own and uses the application name.
    return QApplication::applicationName();
}

QString buttonText(MsgButton b) {
    switch (b) {
    case mbYes: return QStringLiteral("Evet");
    case mbNo: return QStringLiteral("Hayır");
    case mbOK: return QStringLiteral("Tamam");
    case mbCancel: return QStringLiteral("Vazgeç");
    case mbAbort: return QStringLiteral("İptal");
    case mbRetry: return QStringLiteral("Tekrar");
    case mbIgnore: return QStringLiteral("Atla");
    case mbHelp: return QStringLiteral("Yardım");
    }
    return {};
}

int MesajKutusu(const QString &message, MsgKind kind, int buttons, int defaultButton, QWidget *owner) {
    MessageRequest req;
    req.kind = kind;
    req.caption = captionOf(kind);
    req.text = message;
    req.buttonSet = buttons;
    req.defaultCode = defaultButton;
    // The labels and the default label are filled for a test seam to check; defaultButton stays
    // empty when the default code names no button in the set.
    for (const ButtonInfo &b : kButtons) {
        if (!(buttons & b.flag)) continue;
        req.buttons << buttonText(b.flag);
        if (b.code == defaultButton) req.defaultButton = buttonText(b.flag);
    }
    UiSeam &seam = UiSeam::current();
    seam.beep(kind);
    return seam.messageDialog(owner, req);
}

void UiSeam::beep(MsgKind kind) {
    // X11 and Wayland offer one bell; the kind is kept so a sound theme can be plugged in here.
    if (kind != MsgKind::Custom) QApplication::beep();
}

std::unique_ptr<QMessageBox> makeMessageBox(QWidget *owner, const MessageRequest &req) {
    // A dialog with a parent opens centred over the parent's window.
    auto box = std::make_unique<QMessageBox>(owner ? owner->window() : nullptr);
    box->setWindowTitle(req.caption);
    box->setText(req.text);
    switch (req.kind) {
    case MsgKind::Warning: box->setIcon(QMessageBox::Warning); break;
    case MsgKind::Error: box->setIcon(QMessageBox::Critical); break;
    case MsgKind::Information: box->setIcon(QMessageBox::Information); break;
    case MsgKind::Confirmation: box->setIcon(QMessageBox::Question); break;
    case MsgKind::Custom: break;
    }
    setMessageFont(*box);
    // One role for all buttons keeps them in the program's order (Yes, No, OK, ...) whatever the
    // desktop's convention; Escape answers like the dialog's cancelling button.
    QAbstractButton *escape = nullptr;
    for (const ButtonInfo &b : kButtons) {
        if (!(req.buttonSet & b.flag)) continue;
        // The modal result travels on the button because all buttons share ActionRole, so the role
        // cannot tell them apart after exec.
        QPushButton *btn = box->addButton(buttonText(b.flag), QMessageBox::ActionRole);
        btn->setProperty("modalResult", int(b.result));
        if (b.code == req.defaultCode) {
            box->setDefaultButton(btn);
            btn->setFocus();
        }
        // Cancel always wins; No stands in when Cancel is absent; OK only when nothing earlier was
        // chosen. Example: Yes|No|OK makes No the Escape button, since OK comes after No with
        // escape already set; OK|Cancel picks OK first and then Cancel replaces it.
        if (b.flag == mbCancel || (b.flag == mbNo && !(req.buttonSet & mbCancel)) ||
            (b.flag == mbOK && !escape))
            escape = btn;
    }
    if (escape) box->setEscapeButton(escape);
    return box;
}

int WidgetUiSeam::messageDialog(QWidget *owner, const MessageRequest &req) {
    auto box = makeMessageBox(owner, req);
    box->exec();
    QAbstractButton *clicked = box->clickedButton();
    // A dialog closed without a clicked button counts as cancelled.
    return clicked ? clicked->property("modalResult").toInt() : int(mrCancel);
}

void setMessageFont(QWidget &dialog) {
    QFont f = dialog.font();
    f.setPointSize(15);
    dialog.setFont(f);
}

void WidgetUiSeam::plainMessage(const QString &text) {
    QMessageBox box;
    setMessageFont(box);
    box.setWindowTitle(QApplication::applicationName());
    box.setText(text);
    box.addButton(QStringLiteral("Tamam"), QMessageBox::AcceptRole);
    box.exec();
}

std::unique_ptr<QMessageBox> makeWarningBox(QWidget *owner, const QString &caption, const QString &text) {
    // The parent is the owner itself, not its window as in makeMessageBox.
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, caption, text, QMessageBox::NoButton, owner);
    setMessageFont(*box);
    box->addButton(QStringLiteral("Tamam"), QMessageBox::AcceptRole);
    return box;
}

void WidgetUiSeam::warningBox(QWidget *owner, const QString &caption, const QString &text) {
    makeWarningBox(owner, caption, text)->exec();
}

QString qtFileFilter(const QString &filter) {
    // "Name|pattern|Name2|pattern2" (the program's form) -> "Name (pattern);;Name2 (pattern2)".
    if (!filter.contains(u'|')) return filter;
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Pairs are read two at a time; a trailing name without a pattern is dropped. Example:
    // "Excel|*.xlsx;*.xls|Tümü|*.*" gives "Excel (*.xlsx *.xls);;Tümü (*.*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(u';', u' ');
        out << QStringLiteral("%1 (%2)").arg(parts[i], pattern);
    }
    return out.join(QStringLiteral(";;"));
}

QString WidgetUiSeam::saveFileName(QWidget *owner, const QString &title, const QString &filter,
                                   const QString &defaultSuffix, const QString &initialName) {
    QFileDialog dlg(owner, title, initialName, qtFileFilter(filter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(defaultSuffix);
    // An empty string tells the caller the user cancelled.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().constFirst();
}

// std::_Exit ends the process without running atexit handlers or static destructors.
void WidgetUiSeam::exitProcess(int code) { std::_Exit(code); }

int UiSeam::showModal(QDialog *dialog) { return dialog->exec(); }

void UiSeam::openDocument(const QString &pathOrUrl) {
    // An existing path becomes a file URL; anything else is taken as an address as written.
    const QUrl url = QFileInfo::exists(pathOrUrl) ? QUrl::fromLocalFile(pathOrUrl) : QUrl(pathOrUrl);
    QDesktopServices::openUrl(url);
}

void UiSeam::exceptionBox(QWidget *owner, const QString &text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::NoButton,
                    owner ? owner->window() : nullptr);
    QFont f = box.font();
    f.setPointSize(15);
    box.setFont(f);
    box.addButton(QStringLiteral("Tamam"), QMessageBox::AcceptRole);
    box.exec();
}

QString HataMetni(std::exception_ptr e) {
    try {
        // A null pointer skips the rethrow and gets the generic text, as do exceptions not derived
        // from std::exception and an empty what().
        if (e) std::rethrow_exception(e);
    } catch (const std::exception &x) {
        // Our own errors carry their text as UTF-8.
        const QString t = QString::fromUtf8(x.what());
        return t.isEmpty() ? QStringLiteral("Beklenmeyen hata") : t;
    } catch (...) {
    }
    return QStringLiteral("Beklenmeyen hata");
}

void VarsayilanHataIsleyici(std::exception_ptr e, QWidget *owner) {
    const QString text = HataMetni(e);
    // A second failure while showing the first must not end the program either.
    try {
        UiSeam::current().exceptionBox(owner, text);
    } catch (...) {
    }
}

bool B2BUygulama::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        VarsayilanHataIsleyici(std::current_exception(), QApplication::activeWindow());
        // The event counts as unhandled once the box has been shown, and the event loop goes on.
        return false;
    }
}

} // namespace b2b
