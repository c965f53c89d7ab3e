/*
 * A dialog for a password change request: it collects a firm's details and the wanted user name
 * and password, then sends them to the server with MailGonserCari. The constructor builds and lays
 * out the widgets, wires the two buttons, and takes its own connection and a copy of the login
 * record. It then prefills the user name and firm name from that record and the address fields
 * from the server. Each server step closes the connection, opens it with BaglantiKur and closes it
 * again when done. The window closes only through "Kapat" or the close box, always with the result
 * Rejected.
 */
#include "kullanicikayit.h"

#include "dugmetusu.h"
#include "proxim.h"
#include "uiseam.h"
#include "utils.h"

#ifdef B2B_HAVE_MACHINEID
#include "machineid.h"
#endif

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace b2b {

namespace {

// Builds a right-aligned field label. The parent widget owns it, so Qt frees it with the dialog.
QLabel *etiket(QWidget *parent, const char *name, const QString &text) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLineEdit *kutu(QWidget *parent, const char *name) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Builds a bold, centred section heading that spans the whole grid row.
QLabel *baslik(QWidget *parent, const char *name, const QString &text) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

Tkullanicikayit::Tkullanicikayit(QWidget *owner, const Connection &_c, const TSonucBilgisi &_b) : QDialog(owner) {
    setObjectName(QStringLiteral("kullanicikayit"));
    resize(705, 514);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Button1 = new QPushButton(QStringLiteral("Kapat"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    lblid = new QLabel(this);
    lblid->setObjectName(QStringLiteral("lblid"));
    Label1 = baslik(this, "Label1", QStringLiteral("Firma Bilgileri"));
    Label2 = etiket(this, "Label2", QStringLiteral("Firma Adı:"));
    firmaadi = kutu(this, "firmaadi");
    Label3 = etiket(this, "Label3", QStringLiteral("Adres:"));
    adres1 = kutu(this, "adres1");
    Label4 = etiket(this, "Label4", QStringLiteral("Adres2:"));
    adres2 = kutu(this, "adres2");
    Label5 = etiket(this, "Label5", QStringLiteral("İlçe/Şehir:"));
    ilce = kutu(this, "ilce");
    sehir = kutu(this, "sehir");
    Label6 = etiket(this, "Label6", QStringLiteral("Telefon/Fax:"));
    telefon = kutu(this, "telefon");
    fax = kutu(this, "fax");
    Label7 = etiket(this, "Label7", QStringLiteral("Vergi Dairesi / No:"));
    vd = kutu(this, "vd");
    vn = kutu(this, "vn");
    Label8 = baslik(this, "Label8", QStringLiteral("Kullanıcı Bilgileri"));
    Label9 = etiket(this, "Label9", QStringLiteral("Kullanıcı Adı:"));
    kullaniciadi = kutu(this, "kullaniciadi");
    Label10 = etiket(this, "Label10", QStringLiteral("Şifre:"));
    sifre = kutu(this, "sifre"); // the wanted password is shown in clear
    Label11 = etiket(this, "Label11", QStringLiteral("Mail:"));
    mail = kutu(this, "mail");
    Label12 = etiket(this, "Label12", QStringLiteral("Kargo Ambar:"));
    kargoambar = kutu(this, "kargoambar");
    Button2 = new QPushButton(QStringLiteral("Gönder"), Panel1);
    Button2->setObjectName(QStringLiteral("Button2"));
    Label13 = etiket(this, "Label13", QStringLiteral("Yetkili:"));
    yetkili = kutu(this, "yetkili");

    auto *g = new QGridLayout;
    g->setHorizontalSpacing(8);
    int r = 0;
    // The grid has three columns: a label, a first field and a second field. lblid and the two
    // headings span all three columns.
    g->addWidget(lblid, r++, 0, 1, 3);
    g->addWidget(Label1, r++, 0, 1, 3);
    // tek puts one field across columns 1 and 2, and cift puts two fields side by side. Both move
    // r down one row after placing, so the order of the calls is the order on screen. For example,
    // lblid takes row 0 and Label1 row 1, so firmaadi lands on row 2.
    auto tek = [&](QLabel *l, QLineEdit *e) {
        g->addWidget(l, r, 0);
        g->addWidget(e, r++, 1, 1, 2);
    };
    auto cift = [&](QLabel *l, QLineEdit *a, QLineEdit *b) {
        g->addWidget(l, r, 0);
        g->addWidget(a, r, 1);
        g->addWidget(b, r++, 2);
    };
    tek(Label2, firmaadi);
    tek(Label3, adres1);
    tek(Label4, adres2);
    cift(Label5, ilce, sehir);
    cift(Label6, telefon, fax);
    cift(Label7, vd, vn);
    tek(Label13, yetkili);
    g->addWidget(Label8, r++, 0, 1, 3);
    tek(Label9, kullaniciadi);
    tek(Label10, sifre);
    tek(Label11, mail);
    tek(Label12, kargoambar);
    // A stretch on the empty row under the last field sends spare height below the form instead of
    // spreading the rows apart.
    g->setRowStretch(r, 1);
    // Equal stretch on columns 1 and 2 makes paired fields such as ilce/sehir the same width.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);

    auto *pl = new QHBoxLayout(Panel1);
    pl->setContentsMargins(15, 6, 15, 6);
    pl->addWidget(Button2);
    pl->addStretch(1);
    pl->addWidget(Button1);

    auto *l = new QVBoxLayout(this);
    l->addLayout(g, 1);
    l->addWidget(Panel1);

    // The tab order matches the grid's top-to-bottom order and then goes to "Gönder" and "Kapat".
    // A field added to the grid needs its own place in this chain.
    setTabOrder(firmaadi, adres1);
    setTabOrder(adres1, adres2);
    setTabOrder(adres2, ilce);
    setTabOrder(ilce, sehir);
    setTabOrder(sehir, telefon);
    setTabOrder(telefon, fax);
    setTabOrder(fax, vd);
    setTabOrder(vd, vn);
    setTabOrder(vn, yetkili);
    setTabOrder(yetkili, kullaniciadi);
    setTabOrder(kullaniciadi, sifre);
    setTabOrder(sifre, mail);
    setTabOrder(mail, kargoambar);
    setTabOrder(kargoambar, Button2);
    setTabOrder(Button2, Button1);

    // No default button: Enter in a field must not close the window and lose what was typed.
    // A focused button still answers Enter.
    for (QPushButton *b : {Button1, Button2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        EnterIleBasilsin(b);
    }

    connect(Button1, &QPushButton::clicked, this, &Tkullanicikayit::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tkullanicikayit::Button2Click);

    // The steps of Ac.
    con = _c.Clone();
    Bilgim.Kopyala(_b);
    lblid->setText(QStringLiteral("Bilgisayar ID: ") + bilgisayarId());
    kullaniciadi->setText(Bilgim.ADI());
    firmaadi->setText(Bilgim.CariAdi());
    CariBilgisiYukle();
    setWindowTitle(QStringLiteral("Şifre Değiştirme İsteği"));
    durum = TIstek::teski;
}

QString Tkullanicikayit::bilgisayarId() const {
#ifdef B2B_HAVE_MACHINEID
    return BilgisayarIdAl();
#else
    // Without the machine-identity library: the login record's copy, which the login refreshes.
    return Bilgim.BILGISAYARID();
#endif
}

void Tkullanicikayit::hataGoster(const QString &text) { MesajKutusu(text, MsgKind::Error, mbOK, dbOK, this); }

void Tkullanicikayit::CariBilgisiYukle() {
    // The connection is closed first so BaglantiKur always starts from a closed connection. If it
    // fails, the fields keep the values they already have.
    con->Close();
    if (!BaglantiKur(*con, 1)) return;
    try {
        TServerMethods1Client p(*con);
        const std::optional<TMobilCariBilgisi> c = p.MobilCariBilgisiGetir(0, bilgisayarId());
        if (c) {
            adres1->setText(c->ADRES1());
            adres2->setText(c->ADRES2());
            ilce->setText(c->ILCE());
            sehir->setText(c->SEHIR());
            telefon->setText(c->TEL1());
            fax->setText(c->FAX1());
            vd->setText(c->VERGIDAIRESI());
            vn->setText(c->VERGINO());
        }
    } catch (const RemoteError &e) {
        hataGoster(e.text);
    } catch (const std::exception &e) {
        hataGoster(QString::fromLocal8Bit(e.what()));
    }
    con->Close();
}

// The fields are checked in table order. The first one that is blank after trimming (so "   "
// counts as blank) gets its text selected and the focus, a warning is shown and the check returns
// false. For example, with firmaadi filled and adres1 empty, it stops at adres1. adres2, fax, vd,
// vn and kargoambar may stay empty.
bool Tkullanicikayit::Kontrol() {
    const struct {
        QLineEdit *kutu;
        const char16_t *mesaj;
    } sira[] = {
        {firmaadi, u"Firma Adı boş olamaz !"},   {adres1, u"Adres boş olamaz !"},
        {ilce, u"İlçe Adı boş olamaz !"},        {sehir, u"Şehir Adı boş olamaz !"},
        {telefon, u"Telefon  boş olamaz !"},      {yetkili, u"Yetkili  boş olamaz !"},
        {kullaniciadi, u"Kullanıcı  boş olamaz !"}, {sifre, u"Şifre  boş olamaz !"},
        {mail, u"Mail  boş olamaz !"},
    };
    for (const auto &s : sira) {
        if (!s.kutu->text().trimmed().isEmpty()) continue;
        s.kutu->selectAll();
        s.kutu->setFocus();
        MesajKutusu(QString::fromUtf16(s.mesaj), MsgKind::Warning, mbOK, dbOK, this);
        return false;
    }
    return true;
}

// The success message is shown only when the call returns without throwing. Every path, including
// both catches, closes the connection first.
void Tkullanicikayit::IstekGonder() {
    con->Close();
    if (!BaglantiKur(*con, 1)) return;
    try {
        TServerMethods1Client p(*con);
        // The arguments are all QStrings and are matched only by position, so swapping two of them
        // still compiles.
        p.MailGonserCari(bilgisayarId(), QStringLiteral("Şifre Değiştirme İsteği"), firmaadi->text(), adres1->text(),
                         adres2->text(), ilce->text(), sehir->text(), telefon->text(), fax->text(), vd->text(),
                         vn->text(), yetkili->text(), kullaniciadi->text(), sifre->text(), mail->text(),
                         kargoambar->text());
    } catch (const RemoteError &e) {
        con->Close();
        hataGoster(e.text);
        return;
    } catch (const std::exception &e) {
        con->Close();
        hataGoster(QString::fromLocal8Bit(e.what()));
        return;
    }
    con->Close();
    MesajKutusu(QStringLiteral("İsteğiniz Gönderildi!"), MsgKind::Information, mbOK, dbOK, this);
}

void Tkullanicikayit::Button2Click() {
    // The request is sent only after every required field passes. The dialog stays open
    // afterwards, so the same request can be sent again.
    if (Kontrol()) IstekGonder();
}

// This calls done directly because reject() is overridden to do nothing, so calling reject() here
// would leave the window open.
void Tkullanicikayit::Button1Click() { done(QDialog::Rejected); }

// QDialog's Escape handling goes through reject, and this empty body swallows it.
void Tkullanicikayit::reject() {
    // Escape does not close the window either: only "Kapat" (or the window's close box) does.
}

// The close box would otherwise end up in the empty reject. Calling QDialog::done(Rejected) ends
// the modal loop with the same result as "Kapat".
void Tkullanicikayit::closeEvent(QCloseEvent *e) {
    // The close box: the window closes with the modal result Cancel, like "Kapat".
    e->accept();
    QDialog::done(QDialog::Rejected);
}

} // namespace b2b
