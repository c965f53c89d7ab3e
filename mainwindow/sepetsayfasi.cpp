/*
 * Shows the customer's server-side basket in a grid, with a context menu, a bar for selecting
 * every row, and a totals panel holding the send and export buttons. Rows arrive in two ways: in
 * the background through the inherited loader (ssepetShow), or synchronously over a cloned
 * connection (SepetYukle). Every row change, deletion or order send ends with SepetYukle, so the
 * grid shows what the server now holds. Selection lives in the SEC field, and a toggle changes the
 * local rows first, recomputes the totals from them, then stores the change on the server. While
 * the all-rows store runs on a worker, secimSuruyor_ blocks the actions and turns any reload into
 * bekleyenYukleme_, which secimBitti replays afterwards.
 */
#include "sepetsayfasi.h"

#include "beklesinu.h"
#include "grid.h"
#include "numfmt.h"
#include "onaysip.h"
#include "proxim.h"
#include "sepeteekle.h"
#include "stokayarinti.h"
#include "uiseam.h"
#include "utils.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>

namespace b2b {

namespace {

// Builds a label under parent; a non-null name becomes its object name, and bold switches the
// label's own font to bold.
QLabel *etiket(const QString &text, QWidget *parent, const char *name = nullptr, bool bold = false) {
    auto *l = new QLabel(text, parent);
    if (name) l->setObjectName(QString::fromLatin1(name));
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// A cell value as a number; anything that is not one counts as 0.
double sayi(const RecordSet &rs, int row, int col) {
    // A missing column (FieldIndex gave a negative index) also counts as 0, so a basket without,
    // for example, VERGITUTARI just leaves that part of the totals at zero.
    if (col < 0) return 0;
    bool ok = false;
    const double v = rs.Value(row, col).toDouble(&ok);
    return ok ? v : 0;
}

} // namespace

SepetSayfasi::SepetSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent)
    : SekmeSayfasi(baglam, QStringLiteral("ssepet"), parent) {
    // sepet is an alias of the inherited rs_, taken after gridKur has run on the new grid.
    cxGrid2 = new DataGrid(sepetLayout());
    gridKur(cxGrid2, QStringLiteral("sepet"), gif);
    sepet = rs_;
    connect(cxGrid2, &DataGrid::resized, this, [this](int) {
        // Column widths are refitted on resize only while the grid is enabled.
        if (cxGrid2->isEnabled()) GenislikKurali(cxGrid2);
    });
    // The rows on screen are the only ones an action may work on: nothing runs on a basket that
    // is being replaced or whose selections are still being stored.
    yukleyici_->setMesgul([this](bool on) {
        mesgul(on);
        islemlerEtkin(!on && !secimSuruyor_);
    });

    // ---- context menu ----
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Deitir1 = PopupMenu1->addAction(QStringLiteral("Satır Değiştir"));
    Deitir1->setObjectName(QStringLiteral("Deitir1"));
    PopupMenu1->addSeparator();
    SatrSil1 = PopupMenu1->addAction(QStringLiteral("Satır Sil"));
    SatrSil1->setObjectName(QStringLiteral("SatrSil1"));
    PopupMenu1->addSeparator();
    HepsiniSil1 = PopupMenu1->addAction(QStringLiteral("Hepsini Sil"));
    HepsiniSil1->setObjectName(QStringLiteral("HepsiniSil1"));
    // Each menu action and the double click are wrapped in KullaniciEylemi with this page as
    // parent; the selection buttons do the same inside their own click handlers.
    connect(Deitir1, &QAction::triggered, this, [this] { KullaniciEylemi([this] { Deitir1Click(); }, this); });
    connect(SatrSil1, &QAction::triggered, this, [this] { KullaniciEylemi([this] { SatrSil1Click(); }, this); });
    connect(HepsiniSil1, &QAction::triggered, this, [this] { KullaniciEylemi([this] { HepsiniSil1Click(); }, this); });
    // Before the menu shows, the row under the pointer becomes current, so the actions work on the
    // clicked row; a click on empty space keeps the previous current row.
    cxGrid2->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGrid2->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        const QModelIndex i = cxGrid2->view()->indexAt(p);
        if (i.isValid()) cxGrid2->view()->setCurrentIndex(i);
        PopupMenu1->popup(cxGrid2->view()->viewport()->mapToGlobal(p));
    });
    connect(cxGrid2, &DataGrid::doubleClicked, this,
            [this](int) { KullaniciEylemi([this] { cxGridDBTableView1DblClick(); }, this); });

    // ---- selection bar ----
    panelsec = new QWidget(this);
    panelsec->setObjectName(QStringLiteral("panelsec"));
    panelsec->setFixedHeight(41);
    auto *sh = new QHBoxLayout(panelsec);
    sh->setContentsMargins(4, 3, 4, 3);
    Button4 = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("Hepsini Seç"), panelsec);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button5 = new QPushButton(style()->standardIcon(QStyle::SP_DialogResetButton), QStringLiteral("Seçimleri Kaldır"),
                              panelsec);
    Button5->setObjectName(QStringLiteral("Button5"));
    for (QPushButton *b : {Button4, Button5}) {
        b->setFixedWidth(150);
        b->setAutoDefault(false);
    }
    // Hidden until SecimleriAyarla starts storing; the format reads rows done over rows total, for
    // example 12 / 40.
    secimIlerleme = new QProgressBar(panelsec);
    secimIlerleme->setObjectName(QStringLiteral("secimIlerleme"));
    secimIlerleme->setFixedWidth(180);
    secimIlerleme->setFormat(QStringLiteral("%v / %m"));
    secimIlerleme->hide();
    lbluyarbakiye = new QLabel(panelsec);
    lbluyarbakiye->setObjectName(QStringLiteral("lbluyarbakiye"));
    lbluyarbakiye->setTextFormat(Qt::PlainText);
    lbluyarbakiye->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A long warning wraps inside the bar instead of widening the window.
    lbluyarbakiye->setWordWrap(true);
    // The Ignored horizontal policy lets the layout shrink the label below its text width, which
    // is what makes the wrapping take effect.
    lbluyarbakiye->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    {
        QFont f = lbluyarbakiye->font();
        f.setBold(true);
        f.setPixelSize(16);
        lbluyarbakiye->setFont(f);
        QPalette p = lbluyarbakiye->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        lbluyarbakiye->setPalette(p);
    }
    sh->addWidget(Button4);
    sh->addWidget(Button5);
    sh->addWidget(secimIlerleme);
    sh->addWidget(lbluyarbakiye, 1);
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });

    // ---- totals and the two buttons ----
    Panel4 = new QWidget(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedHeight(131);
    auto *ph = new QHBoxLayout(Panel4);
    ph->setContentsMargins(4, 4, 4, 4);
    GroupBox2 = new QGroupBox(QStringLiteral("Mesaj"), Panel4);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto *g = new QGridLayout(GroupBox2);
    g->setVerticalSpacing(0);
    // Each entry gives a caption, the member that receives the value label, its object name and
    // its boldness. The loop fills the five member pointers through the QLabel** so
    // ToplamlariHesapla can set them later.
    const struct {
        const char *caption;
        QLabel **value;
        const char *name;
        bool bold;
    } satirlar[] = {{"Toplam:", &aratoplaml, "aratoplaml", false},
                    {"İndirim Toplam:", &indiriml, "indiriml", false},
                    {"Ara Toplam:", &nettutarl, "nettutarl", false},
                    {"Vergi:", &vergil, "vergil", false},
                    {"Genel Toplam:", &geneltoplaml, "geneltoplaml", true}};
    int r = 0;
    for (const auto &s : satirlar) {
        g->addWidget(etiket(QString::fromUtf8(s.caption), GroupBox2, nullptr, s.bold), r, 0);
        *s.value = etiket(FormatFloat(kMoneyFormat, 0), GroupBox2, s.name, s.bold);
        (*s.value)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(*s.value, r, 1);
        ++r;
    }
    GroupBox2->setFixedWidth(300);
    // The totals box starts hidden, but its labels are still kept current, and Button1Click reads
    // geneltoplaml's text for the confirm dialog.
    GroupBox2->hide();
    Button1 = new QPushButton(QStringLiteral("Gönder"), Panel4);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), Panel4);
    Button2->setObjectName(QStringLiteral("Button2"));
    for (QPushButton *b : {Button1, Button2}) {
        b->setMinimumSize(160, 50);
        b->setAutoDefault(false);
    }
    {
        QFont f = Button1->font();
        f.setBold(true);
        Button1->setFont(f);
    }
    auto *bv = new QVBoxLayout;
    bv->addWidget(Button1);
    bv->addWidget(Button2);
    ph->addWidget(GroupBox2);
    ph->addStretch(1);
    ph->addLayout(bv);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    // The base class layout is cast to a QVBoxLayout without a check; the two bars are appended
    // below the grid in this order.
    auto *v = static_cast<QVBoxLayout *>(layout());
    v->addWidget(panelsec);
    v->addWidget(Panel4);
}

// One switch covers Gönder, Hepsini Seç, Seçimleri Kaldır and the three menu actions. Excel Kaydet
// and double clicks are not covered, so the double-click handler returns on secimSuruyor_ itself.
void SepetSayfasi::islemlerEtkin(bool on) {
    for (QWidget *w : {static_cast<QWidget *>(Button1), static_cast<QWidget *>(Button4), static_cast<QWidget *>(Button5)})
        w->setEnabled(on);
    for (QAction *a : {Deitir1, SatrSil1, HepsiniSil1}) a->setEnabled(on);
}

// ---------------------------------------------------------------------------------------------
// Loading

void SepetSayfasi::ssepetShow() {
    // The old warning is cleared at once, and a new fetch starts on every showing, even when the
    // basket load is deferred below.
    lbluyarbakiye->clear();
    CariBakiyeUyariBak();
    if (secimSuruyor_) {
        bekleyenYukleme_ = true;
        return;
    }
    // The first function makes the server call for the loader; the second runs on completion with
    // its outcome. Only a successful load updates the tab title (count=Sepet, for example 7=Sepet)
    // and the totals.
    listeYukle([](TServerMethods1Client &p, const TSonucBilgisi &b) { return p.SepetVer2(b.CARINO()); },
               [this](ListeYukleyici::Sonuc s) {
                   // Rows that arrived while selections were still being stored may predate them.
                   if (secimSuruyor_) bekleyenYukleme_ = true;
                   if (s != ListeYukleyici::Sonuc::Yuklendi) return;
                   Q_EMIT baslikDegisti(QString::number(sepet->RecordCount()) + QStringLiteral("=Sepet"));
                   ToplamlariHesapla();
               });
}

void SepetSayfasi::SepetYukle() {
    // As in ssepetShow, a reload during selection storing is only noted; secimBitti runs
    // ssepetShow for it afterwards.
    if (secimSuruyor_) {
        bekleyenYukleme_ = true;
        return;
    }
    // A cloned connection is used and closed on both paths; a failed connect returns quietly and
    // leaves the grid as it was.
    std::unique_ptr<Connection> c = bagc().Clone();
    if (!BaglantiKur(*c, 1)) return;
    TableData data;
    try {
        TServerMethods1Client proxy(*c);
        data = proxy.SepetVer2(sbilgi().CARINO());
        data.validate();
    } catch (...) {
        c->Close();
        throw;
    }
    c->Close();
    // A background load still on its way would bring an older basket back.
    yukleyici_->Gecersizle();
    const bool kendisi = !yukleyici_->Yukleniyor(); // otherwise the loader gives the grid back
    // Detach and attach are paired only when this method did the detaching. If Load or
    // SayiFormatla throws, the grid is reattached before rethrowing, so it never stays detached.
    if (kendisi) cxGrid2->detach();
    try {
        sepet->Load(std::move(data));
        SayiFormatla(*sepet);
    } catch (...) {
        if (kendisi) cxGrid2->attach();
        throw;
    }
    if (kendisi) cxGrid2->attach();
    Q_EMIT baslikDegisti(QString::number(sepet->RecordCount()) + QStringLiteral("=Sepet"));
    ToplamlariHesapla();
}

void SepetSayfasi::CariBakiyeUyariBak() {
    // Each call takes a new generation number. An answer that returns after a later call has
    // started is dropped by the check below, as is an answer for a customer who is no longer
    // current.
    const quint64 nesil = ++uyariNesli_;
    const int carino = sbilgi().CARINO();
    // The clone is held by shared_ptr so the worker lambda can own it by copy; the result string
    // is shared the same way with the continuation.
    std::shared_ptr<Connection> c(bagc().Clone().release());
    auto metin = std::make_shared<QString>();
    TAwait([c, carino, metin] {
        // A failed connect leaves metin empty and a server error clears it. Either way the result
        // is an empty warning, which still clears the label and is still emitted.
        if (!BaglantiKur(*c, 0)) return;
        try {
            TServerMethods1Client p(*c);
            *metin = p.CariVadeGunGecmismiBul(carino);
        } catch (...) {
            metin->clear();
        }
        c->Close();
    }).Await(this, [this, nesil, carino, metin] {
        // Only the warning of the latest showing, and only for the customer still current.
        if (nesil != uyariNesli_ || carino != sbilgi().CARINO()) return;
        lbluyarbakiye->setText(*metin);
        Q_EMIT uyariGeldi(*metin);
    });
}

// ---------------------------------------------------------------------------------------------
// Totals and selection

void SepetSayfasi::ToplamlariHesapla() {
    // Only rows whose SEC is non-null and exactly 1 count, and each running sum is rounded to two
    // places after every addition. Example: two selected rows with TUTAR 50 and 30, INDIRIMTUTAR 5
    // and 3, and VERGITUTARI 9 and 5.4 give Toplam 80, İndirim 8, Ara Toplam 72, Vergi 14.4 and
    // Genel Toplam 86.4. With no SEC column or an inactive set, every label shows 0.
    double t = 0, i = 0, v = 0;
    if (sepet->Active()) {
        const int sec = sepet->FieldIndex(u"SEC");
        const int tutar = sepet->FieldIndex(u"TUTAR");
        const int indirim = sepet->FieldIndex(u"INDIRIMTUTAR");
        const int vergi = sepet->FieldIndex(u"VERGITUTARI");
        for (int row = 0; sec >= 0 && row < sepet->RecordCount(); ++row) {
            if (sepet->Data().isNull(row, sec) || sayi(*sepet, row, sec) != 1) continue;
            t = IkiHaneYuvarla(t + sayi(*sepet, row, tutar));
            i = IkiHaneYuvarla(i + sayi(*sepet, row, indirim));
            v = IkiHaneYuvarla(v + sayi(*sepet, row, vergi));
        }
    }
    const double n = IkiHaneYuvarla(t - i);
    const double genel = IkiHaneYuvarla(v + n);
    aratoplaml->setText(FormatFloat(kMoneyFormat, t));
    indiriml->setText(FormatFloat(kMoneyFormat, i));
    nettutarl->setText(FormatFloat(kMoneyFormat, n));
    vergil->setText(FormatFloat(kMoneyFormat, v));
    geneltoplaml->setText(FormatFloat(kMoneyFormat, genel));
}

void SepetSayfasi::SecimKaydet(int sirano, int secim) {
    // Runs synchronously on the GUI thread over its own cloned connection; a failed connect
    // returns without storing.
    std::unique_ptr<Connection> c = bagc().Clone();
    if (!BaglantiKur(*c, 1)) return;
    try {
        TServerMethods1Client p(*c);
        p.SepetSecimGuncelle(sirano, secim);
    } catch (...) {
        // The local selection stays as set; the next reload shows what the server kept.
    }
    c->Close();
}

int SepetSayfasi::odakliSatir() {
    // Returns the focused record's index after making it the current row, so the FieldByName calls
    // that follow read that row. Returns -1 when the set is inactive, the grid is detached or the
    // focus is out of range.
    if (!sepet->Active() || !cxGrid2->isAttached()) return -1;
    const int rec = cxGrid2->focusedRecord();
    if (rec < 0 || rec >= sepet->RecordCount()) return -1;
    sepet->MoveTo(rec);
    return rec;
}

// Text of the named field in the current row; callers make the row current first.
QString SepetSayfasi::alan(const char *name) { return sepet->FieldByName(QString::fromLatin1(name)).AsString(); }

void SepetSayfasi::cxGridDBTableView1DblClick() {
    if (secimSuruyor_ || odakliSatir() < 0) return;
    const int sirano = sepet->FieldByName(QStringLiteral("SIRANO")).AsInteger();
    const int col = cxGrid2->focusedColumn();
    // The Seç column is recognised only by its header text, so any other header sends the double
    // click to the change dialog.
    const bool secKolonu = col >= 0 && cxGrid2->layout().columns[size_t(col)].headerText() == QStringLiteral("Seç");
    if (!secKolonu) {
        SepetSatirDegistir(sirano);
        return;
    }
    Field sec = sepet->FieldByName(QStringLiteral("SEC"));
    // Any non-zero value becomes 0 and 0 becomes 1: 1 gives 0, 0 gives 1.
    const int yeni = sec.AsInteger() == 0 ? 1 : 0;
    // The local row is edited and posted first, then the server is told, then the totals are
    // rebuilt from the local rows. A failed store therefore leaves the local change on screen.
    sepet->Edit();
    sec.SetValue(yeni);
    sepet->Post();
    SecimKaydet(sirano, yeni);
    ToplamlariHesapla();
}

// The menu's change action takes the same path, so with the Seç column focused it toggles the
// selection instead of opening the dialog.
void SepetSayfasi::Deitir1Click() { cxGridDBTableView1DblClick(); }

void SepetSayfasi::Button4Click() { KullaniciEylemi([this] { SecimleriAyarla(1); }, this); }

void SepetSayfasi::Button5Click() { KullaniciEylemi([this] { SecimleriAyarla(0); }, this); }

void SepetSayfasi::SecimleriAyarla(int deger) {
    if (!sepet->Active() || secimSuruyor_) return;
    const int sec = sepet->FieldByName(QStringLiteral("SEC")).Index();
    std::vector<int> siralar;
    siralar.reserve(size_t(sepet->RecordCount()));
    Field sirano = sepet->FieldByName(QStringLiteral("SIRANO"));
    const int eski = sepet->Row();
    // Every SIRANO is read before any edit, in row order, so the worker later sends from this list
    // and never reads the record set.
    for (sepet->First(); !sepet->Eof(); sepet->Next()) siralar.push_back(sirano.AsInteger());

    // Controls are disabled for the edit loop; afterwards the cursor goes back to the row it was
    // on, if it was on one.
    sepet->DisableControls();
    for (sepet->First(); !sepet->Eof(); sepet->Next()) {
        sepet->Edit();
        sepet->Fields(sec).SetValue(deger);
        sepet->Post();
    }
    if (eski >= 0) sepet->MoveTo(eski);
    sepet->EnableControls();
    ToplamlariHesapla();
    // Focus returns to the main window's search box when that box exists and is enabled.
    if (araedit && araedit->isEnabled()) {
        araedit->selectAll();
        araedit->setFocus();
    }
    // An empty basket sends nothing and never sets secimSuruyor_.
    if (siralar.empty()) return;

    // One call per row in row order, each on a short-lived connection of its own, as the user
    // would have waited for them; here they run on a worker so the window keeps working. Until
    // they are all sent nothing may send the order or replace the rows.
    secimSuruyor_ = true;
    islemlerEtkin(false);
    const int toplam = int(siralar.size());
    secimIlerleme->setRange(0, toplam);
    secimIlerleme->setValue(0);
    secimIlerleme->show();
    // The worker only increments these atomics. A GUI-thread timer copies sayac into the progress
    // bar every 100 ms, so the worker never touches a widget.
    auto sayac = std::make_shared<std::atomic<int>>(0);
    auto baglanamayan = std::make_shared<std::atomic<int>>(0);
    auto *zamanlayici = new QTimer(this);
    zamanlayici->setInterval(100);
    connect(zamanlayici, &QTimer::timeout, this, [this, sayac] { secimIlerleme->setValue(sayac->load()); });
    zamanlayici->start();
    // The per-row connections are cloned on the worker from this one clone rather than from
    // bagc().
    std::shared_ptr<Connection> model(bagc().Clone().release());
    TAwait([model, siralar = std::move(siralar), deger, sayac, baglanamayan] {
        for (int s : siralar) {
            // A server that could not be reached for one row is not tried again for each of the
            // others: every attempt is shown to the user, and a long basket would mean hundreds.
            if (*baglanamayan > 0) {
                ++*sayac;
                continue;
            }
            std::unique_ptr<Connection> c = model->Clone();
            // A server error on one row is ignored and the next row is still tried; only a failed
            // connect stops the attempts for the remaining rows.
            if (BaglantiKur(*c, 0)) {
                try {
                    TServerMethods1Client p(*c);
                    p.SepetSecimGuncelle(s, deger);
                } catch (...) {
                }
                c->Close();
            } else {
                ++*baglanamayan;
            }
            ++*sayac;
        }
    }).Await(this, [this, zamanlayici, baglanamayan] {
        // The continuation stops the timer and schedules its deletion before secimBitti fills the
        // bar to its maximum.
        zamanlayici->stop();
        zamanlayici->deleteLater();
        secimBitti(baglanamayan->load());
    });
}

void SepetSayfasi::secimBitti(int baglanamayan) {
    secimIlerleme->setValue(secimIlerleme->maximum());
    secimIlerleme->hide();
    secimSuruyor_ = false;
    // The actions come back only if the background loader is idle; otherwise its busy callback
    // re-enables them when it finishes, because secimSuruyor_ is already false.
    islemlerEtkin(!yukleyici_->Yukleniyor());
    // The worker could not show the connection message itself; once is enough for the batch.
    if (baglanamayan > 0) MesajKutusu(kBaglantiKurulamiyor, MsgKind::Error, mbOK, dbOK, this);
    // A reload requested during storing runs now through ssepetShow, which also refetches the
    // warning; the signal is emitted after the reload has started.
    if (bekleyenYukleme_) {
        bekleyenYukleme_ = false;
        ssepetShow();
    }
    Q_EMIT secimlerKaydedildi();
}

// ---------------------------------------------------------------------------------------------
// Row change and deletion

void SepetSayfasi::SepetSatirDegistir(int sirano) {
    // Returns silently when no row with this SIRANO remains in the set.
    if (!sepet->Active() || !sepet->Locate(QStringLiteral("SIRANO"), sirano)) return;
    // What is sent comes from the row as it is now; a reload while the dialog is open cannot
    // change it.
    const QString barkod = sepet->FieldByName(QStringLiteral("BARKOD")).DisplayText();
    const QString stokadi = sepet->FieldByName(QStringLiteral("STOKADI")).DisplayText();
    const double kdv = sepet->FieldByName(QStringLiteral("KDV")).AsFloat();
    const int kdvTam = sepet->FieldByName(QStringLiteral("KDV")).AsInteger();
    double oran[4];
    for (int i = 0; i < 4; ++i) oran[i] = sepet->FieldByName(QStringLiteral("INDIRIMORANI%1").arg(i + 1)).AsFloat();
    const double netBirim = sepet->FieldByName(QStringLiteral("NETBIRIMFIYAT")).AsFloat();
    // Example: NETBIRIMFIYAT 100 and KDV 20 give 100 × 1.20 = 120.00 as the KDV-inclusive price.
    const double kdvli = IkiHaneYuvarla(netBirim * (kdv / 100 + 1));

    std::unique_ptr<Tstokayarinti> d(new Tstokayarinti(window()));
    // The picture is requested before the dialog is filled; a failure is reported and the dialog
    // still opens.
    ResimGetir(bagc(), sepet->FieldByName(QStringLiteral("STOKNO")).AsInteger(), d->Image1);
    d->barkod->setText(barkod);
    d->adi->setText(stokadi);
    d->marka->setText(alan("MARKA"));
    d->finishkod->setText(alan("FINISHKOD"));
    d->model->setText(alan("MODEL"));
    d->kdvoran = kdv;
    ParaKutusu *indirimler[] = {d->edindirim1, d->edindirim2, d->edindirim3, d->edindirim4};
    for (int i = 0; i < 4; ++i) indirimler[i]->setValue(oran[i]);
    d->birimfiyat->setValue(sepet->FieldByName(QStringLiteral("BIRIMFIYAT")).AsFloat());
    d->kdvdahiltutar->setValue(kdvli);
    d->kdvlifiyat = kdvli;
    d->indtutar->setValue(netBirim);
    d->adet->setValue(sepet->FieldByName(QStringLiteral("MIKTAR")).AsInteger());
    const int tip = sbilgi().MusteriTipi();
    // Only for customer types 1 and 2 are the unit price and the four rate boxes made editable and
    // GridPanel2 shown.
    if (tip == 1 || tip == 2) {
        d->birimfiyat->setReadOnly(false);
        for (ParaKutusu *k : indirimler) k->setReadOnly(false);
        d->GridPanel2->show();
    }
    if (UiSeam::current().showModal(d.get()) != mrOk) return;

    // Only quantity and price change: the discounts stay those of the row.
    const double miktar = d->AdetSayisi();
    const double fiyat = d->birimfiyat->Value();
    // The change goes over the shared bagc() connection, which is closed on both paths. The
    // session info is copied first, and the basket is reloaded synchronously after the call.
    if (!BaglantiKur(bagc(), 1)) return;
    const TSonucBilgisi kopya = sbilgi();
    try {
        TServerMethods1Client p(bagc());
        p.SepetGuncelle2(kopya, kopya.CARINO(), 0, barkod, stokadi, miktar, kdvTam, fiyat, oran[0], kopya.Sirano(),
                         sirano, oran[1], oran[2], oran[3]);
    } catch (...) {
        bagc().Close();
        throw;
    }
    bagc().Close();
    SepetYukle();
}

void SepetSayfasi::SatrSil1Click() {
    if (secimSuruyor_ || odakliSatir() < 0) return;
    const int sirano = sepet->FieldByName(QStringLiteral("SIRANO")).AsInteger();
    const QString aciklama = alan("BARKOD") + QStringLiteral("-") + alan("STOKADI");
    // No is the default button, and any answer other than Yes cancels.
    if (MesajKutusu(QStringLiteral("Satırı silmek istiyor musunuz "), MsgKind::Confirmation, mbYes | mbNo, dbNo, this) !=
        mrYes)
        return;
    if (!BaglantiKur(bagc(), 1)) return;
    const TSonucBilgisi kopya = sbilgi();
    try {
        TServerMethods1Client p(bagc());
        p.SepetSatirSil(kopya, sirano, aciklama);
    } catch (...) {
        bagc().Close();
        throw;
    }
    bagc().Close();
    SepetYukle();
    // The confirmation appears after the reload, when the grid no longer shows the row.
    MesajKutusu(QStringLiteral("Satır silindi !"), MsgKind::Information, mbOK, dbOK, this);
}

void SepetSayfasi::HepsiniSil1Click() {
    // An empty basket returns before any prompt.
    if (secimSuruyor_ || !DoluMu(*sepet)) return;
    if (MesajKutusu(QStringLiteral("Tüm Sepeti Silmek İstiyor musunuz "), MsgKind::Confirmation, mbYes | mbNo, dbNo,
                    this) != mrYes)
        return;
    if (!BaglantiKur(bagc(), 1)) return;
    const TSonucBilgisi kopya = sbilgi();
    try {
        TServerMethods1Client p(bagc());
        p.SepetHepsiniSil(kopya);
    } catch (...) {
        bagc().Close();
        throw;
    }
    // Here the message comes before the connection is closed and the basket reloaded, unlike the
    // single-row deletion.
    MesajKutusu(QStringLiteral("Sepet Silindi !"), MsgKind::Information, mbOK, dbOK, this);
    bagc().Close();
    SepetYukle();
}

// ---------------------------------------------------------------------------------------------
// Sending and export

void SepetSayfasi::Button1Click() {
    KullaniciEylemi(
        [this] {
            if (secimSuruyor_) return;
            const int eski = sepet->Row();
            // SeciliVarmi may move the cursor, so the row that was current before it is restored
            // while it is still in range.
            const bool secili = SeciliVarmi(*sepet);
            if (eski >= 0 && eski < sepet->RecordCount()) sepet->MoveTo(eski);
            if (!secili) {
                MesajKutusu(QStringLiteral("Gönderilecek Parça Yok "), MsgKind::Warning, mbOK, dbOK, this);
                return;
            }
            // The overdue warning as shown, possibly empty, goes into the confirm dialog together
            // with the Genel Toplam text as displayed.
            const QString uyari = lbluyarbakiye->text();
            std::unique_ptr<TONAYSIP> w(TONAYSIP::Ac(window(), bagc(), uyari, sbilgi(), geneltoplaml->text()));
            w->Label3->setText(uyari);
            if (UiSeam::current().showModal(w.get()) != mrOk) return;
            // The dialog's KN, kt, note text and td are passed as kargoyeni, kargo, aciklama and
            // teslim; only a true result reloads the basket.
            if (SiparisGonder(w->KN, w->kt, w->aciklamagir->toPlainText(), w->td)) {
                MesajKutusu(QStringLiteral("Siparişiniz Gönderildi !"), MsgKind::Information, mbOK, dbOK, this);
                SepetYukle();
            } else {
                MesajKutusu(QStringLiteral("Sipariş Göndermede Hata"), MsgKind::Error, mbOK, dbOK, this);
            }
        },
        this);
}

bool SepetSayfasi::SiparisGonder(int kargoyeni, int kargo, const QString &aciklama, int teslim) {
    // Session info is copied before connecting. A failed connect counts as not sent, and a server
    // exception propagates after the connection is closed.
    const TSonucBilgisi kopya = sbilgi();
    if (!BaglantiKur(bagc(), 1)) return false;
    bool sonuc = false;
    try {
        TServerMethods1Client p(bagc());
        sonuc = p.SiparisKaydet(kopya, kopya.CARINO(), teslim, kargo, aciklama, kopya.Sirano(), kargoyeni);
    } catch (...) {
        bagc().Close();
        throw;
    }
    bagc().Close();
    return sonuc;
}

void SepetSayfasi::Button2Click() {
    // Exports the grid as displayed, through KullaniciEylemi like the other actions.
    KullaniciEylemi([this] { cxGrid2->exportToExcel(this); }, this);
}

} // namespace b2b
