/*
 * Shows the request form for this computer's identifier. IstekFormuGoster builds the address with
 * IstekAdresi, creates a Tformistekyeni dialog, navigates its TWebTarayici, runs it modally and
 * frees it. When B2B_HAVE_WEBENGINE is defined, TWebTarayici loads the page in an embedded web
 * view. Otherwise it hands the address to the system browser and shows a clickable link as a
 * fallback. The browser call goes through a replaceable function held in a function-local static,
 * which SetSistemTarayicisi swaps.
 */
#include "formistekyeni.h"

#include "dugmetusu.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>

#ifdef B2B_HAVE_WEBENGINE
#include <QWebEngineView>
#include <unistd.h>
#endif

namespace b2b {

namespace {
// A function-local static, built on first use; by default it opens the URL with QDesktopServices.
SistemTarayicisi &sistemTarayicisi() {
    static SistemTarayicisi f = [](const QUrl &u) { return QDesktopServices::openUrl(u); };
    return f;
}
} // namespace

// Returns the previous function so the caller can put it back. An empty function makes Navigate
// report that the browser could not open, and makes links do nothing.
SistemTarayicisi SetSistemTarayicisi(SistemTarayicisi f) {
    SistemTarayicisi old = std::move(sistemTarayicisi());
    sistemTarayicisi() = std::move(f);
    return old;
}

bool TWebTarayici::GomuluMu() {
#ifdef B2B_HAVE_WEBENGINE
    return true;
#else
    return false;
#endif
}

TWebTarayici::TWebTarayici(QWidget *parent) : QWidget(parent) {
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
#ifdef B2B_HAVE_WEBENGINE
    // The browser engine refuses to start for the superuser unless its sandbox is off; a program
    // run as root (kiosk set-ups, test machines) would otherwise lose the page and the process.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    view_ = new QWebEngineView(this);
    l->addWidget(view_);
#else
    not_ = new QLabel(this);
    not_->setObjectName(QStringLiteral("sitemadres"));
    not_->setAlignment(Qt::AlignCenter);
    not_->setWordWrap(true);
    not_->setTextFormat(Qt::RichText);
    not_->setOpenExternalLinks(false);
    not_->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // Clicks go through the replaceable function, not through the label's own link handling, which
    // setOpenExternalLinks(false) turns off.
    connect(not_, &QLabel::linkActivated, this, [](const QString &link) {
        if (sistemTarayicisi()) sistemTarayicisi()(QUrl(link, QUrl::TolerantMode));
    });
    l->addWidget(not_);
#endif
}

void TWebTarayici::Navigate(const QString &address) {
    adres_ = address;
    // Tolerant parsing accepts the literal space that IstekAdresi puts after "kullanici=".
    const QUrl url(address, QUrl::TolerantMode);
#ifdef B2B_HAVE_WEBENGINE
    static_cast<QWebEngineView *>(view_)->load(url);
#else
    // An empty function counts as "not opened", and it is not called.
    const bool acildi = sistemTarayicisi() && sistemTarayicisi()(url);
    const QString ust = acildi ? QStringLiteral("İstek formu varsayılan tarayıcınızda açıldı.<br>Açılmadıysa bu adresi "
                                                "tarayıcınıza yazınız:")
                               : QStringLiteral("Tarayıcı açılamadı.<br>İstek formu için bu adresi tarayıcınıza yazınız:");
    // The href uses the encoded form, so the space becomes %20; the visible text is the address as
    // given. Both are HTML-escaped.
    not_->setText(ust + QStringLiteral("<br><br><a href=\"%1\">%2</a>")
                            .arg(QString::fromUtf8(url.toEncoded()).toHtmlEscaped(), address.toHtmlEscaped()));
#endif
}

Tformistekyeni::Tformistekyeni(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("formistekyeni"));
    resize(780, 555);

    sitem = new TWebTarayici(this);
    sitem->setObjectName(QStringLiteral("sitem"));
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    Button1 = new QPushButton(QStringLiteral("Kapat"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFixedWidth(131);
    // Enter in the page's form must not close the window through a default button.
    Button1->setAutoDefault(false);
    Button1->setDefault(false);
    EnterIleBasilsin(Button1);
    auto *pl = new QHBoxLayout(Panel1);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(Button1);
    pl->addStretch(1);
    connect(Button1, &QPushButton::clicked, this, &Tformistekyeni::Button1Click);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(sitem, 1);
    l->addWidget(Panel1);
}

QString Tformistekyeni::IstekAdresi(const QString &web, const QString &id) {
    return web + QStringLiteral("formmailgonder.aspx?carino=0&kullanici= &id=") + id;
}

// Closing returns Rejected; the caller ignores the result.
void Tformistekyeni::Button1Click() { reject(); }

void Tformistekyeni::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Centred on the screen rather than over the login window.
    if (QScreen *s = screen()) {
        QRect g = frameGeometry();
        g.moveCenter(s->availableGeometry().center());
        move(g.topLeft());
    }
}

void IstekFormuGoster(QWidget *owner, const QString &web, const QString &bilgisayarId) {
    // The unique_ptr frees the dialog once exec returns.
    std::unique_ptr<Tformistekyeni> f(new Tformistekyeni(owner));
    f->setWindowTitle(QStringLiteral("Telvar Otomotiv B2B Merdal İstek Formu"));
    f->sitem->Navigate(Tformistekyeni::IstekAdresi(web, bilgisayarId));
    f->exec();
}

} // namespace b2b
