/*
 * Shows the stock search list, runs searches through the inherited background loader and offers
 * actions on the focused stock. A validator rewrites search input into the upper-case form built
 * by araeditKeyPress, and Ara sends it to the server. The search box stays disabled from the
 * request until aramaBitti sees the loader idle, so the disabled box itself serves as the
 * running-search flag. Column layout depends on the main window's width: wide windows show four
 * price columns, narrow ones a single custom-drawn column built by FiyatBilgisiMetni.
 */
#include "stoksayfasi.h"

#include "grid.h"
#include "hareketstok.h"
#include "numfmt.h"
#include "proxim.h"
#include "uiseam.h"
#include "utils.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QValidator>

namespace b2b {

namespace {

// Maps what is typed or pasted into the search box; always acceptable.
class AramaDogrulayici : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override {
        // Rewrites the whole input on each change, so typing or pasting şişe shows SISE; no input
        // is ever rejected.
        input = StokSayfasi::AramaMetni(input);
        return Acceptable;
    }
};

const QString kStokListesi = QStringLiteral("Stok Listesi");

} // namespace

StokSayfasi::StokSayfasi(const AnaPencereBaglami &baglam, BusyIndicator *gif, QWidget *parent)
    : SekmeSayfasi(baglam, QStringLiteral("sstoklistesi"), parent) {
    cxGrid1 = new DataGrid(stokListesiLayout());
    gridKur(cxGrid1, QStringLiteral("stok"), gif);
    stok = rs_;
    // The search decides about its failure itself: the list is emptied, not kept.
    yukleyici_->setHataGoster(false);
    // aramaBitti runs at every loader end as well as from the failure branch of Ara; because it
    // checks the state itself, a second call changes nothing.
    connect(yukleyici_, &ListeYukleyici::bitti, this, [this] { aramaBitti(); });
    // A running search (its box disabled) leaves the columns alone.
    connect(cxGrid1, &DataGrid::resized, this, [this](int) {
        if (!AramaSuruyor()) StokListesiDuzenle();
    });
    cxGrid1->setCustomDraw(QStringLiteral("FiyatBilgisi"),
                           [this](const GridCell &c) { return cxGrid1DBTableView1FiyatBilgisiCustomDrawCell(c); });
    connect(cxGrid1, &DataGrid::doubleClicked, this,
            [this] { KullaniciEylemi([this] { cxGrid1DBTableView1DblClick(); }, this); });

    popstok = new QMenu(this);
    popstok->setObjectName(QStringLiteral("popstok"));
    // Adds a named menu action; with a null handler the action is not connected here.
    auto eylem = [this](const char *name, const char *text, void (StokSayfasi::*fn)()) {
        auto *a = popstok->addAction(QString::fromUtf8(text));
        a->setObjectName(QLatin1String(name));
        if (fn) connect(a, &QAction::triggered, this, [this, fn] { KullaniciEylemi([this, fn] { (this->*fn)(); }, this); });
        return a;
    };
    S2 = eylem("S2", "Sepete Ekle", &StokSayfasi::S2Click);
    popstok->addSeparator();
    B1 = eylem("B1", "Sipariş Bakiyeleriniz", nullptr);
    popstok->addSeparator();
    S3 = eylem("S3", "Siparişleri Göster", &StokSayfasi::S3Click);
    popstok->addSeparator();
    StokHareketleri1 = eylem("StokHareketleri1", "Stok Hareketleri", &StokSayfasi::StokHareketleri1Click);
    cxGrid1->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // Unlike the basket menu, a right click does not move the focus, so the actions use whichever
    // row is already focused.
    connect(cxGrid1->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { popstok->popup(cxGrid1->view()->viewport()->mapToGlobal(p)); });
}

void StokSayfasi::AramaCubugunuBagla(QLineEdit *kutu, QAbstractButton *ara, QAbstractButton *temizle) {
    araedit = kutu;
    SpeedButton2 = ara;
    SpeedButton1 = temizle;
    // The validator is parented to the box, so it lives as long as the box does.
    araedit->setValidator(new AramaDogrulayici(araedit));
    connect(araedit, &QLineEdit::returnPressed, this, [this] { KullaniciEylemi([this] { Ara(); }, this); });
    // Either button may be null; the box is used without a check.
    if (SpeedButton2)
        connect(SpeedButton2, &QAbstractButton::clicked, this, [this] { KullaniciEylemi([this] { SpeedButton2Click(); }, this); });
    if (SpeedButton1)
        connect(SpeedButton1, &QAbstractButton::clicked, this, [this] { KullaniciEylemi([this] { SpeedButton1Click(); }, this); });
}

QChar StokSayfasi::araeditKeyPress(QChar key) {
    // Turkish letters map to their unaccented capitals: ş and Ş both give S, ı and İ both give I.
    switch (key.unicode()) {
    case u'ğ': return u'G';
    case u'ü': return u'U';
    case u'ş': return u'S';
    case u'ö': return u'O';
    case u'ç': return u'C';
    case u'Ğ': return u'G';
    case u'Ü': return u'U';
    case u'Ş': return u'S';
    case u'İ': return u'I';
    case u'Ö': return u'O';
    case u'Ç': return u'C';
    case u'ı': return u'I';
    default: break;
    }
    // The Unicode mapping, not the user's locale: "i" stays "I" on a Turkish desktop as well.
    return key.toUpper();
}

QString StokSayfasi::AramaMetni(const QString &text) {
    QString out = text;
    for (QChar &c : out) c = araeditKeyPress(c);
    return out;
}

bool StokSayfasi::AramaSuruyor() const { return araedit && !araedit->isEnabled(); }

void StokSayfasi::Ara() {
    Q_EMIT etkinlestirIstendi();
    // The text is read before the box is disabled; without a box the search is empty.
    const QString metin = araedit ? araedit->text() : QString();
    if (araedit) araedit->setEnabled(false);
    cxGrid1->clearFilters();
    // Sent as typed: no trimming, no minimum length.
    listeYukle([metin](TServerMethods1Client &p, const TSonucBilgisi &b) { return p.StokAraGetirTelvar(metin, b); },
               [this](ListeYukleyici::Sonuc s) {
                   // Results are titled count=Stok Listesi, for example 25=Stok Listesi; outcomes
                   // other than these two change nothing here.
                   if (s == ListeYukleyici::Sonuc::Yuklendi) {
                       Q_EMIT baslikDegisti(QString::number(stok->RecordCount()) + u'=' + kStokListesi);
                   } else if (s == ListeYukleyici::Sonuc::Basarisiz) {
                       // On failure the box is re-enabled and the old rows are dropped rather than
                       // kept. The page then shows the connection message itself, since the
                       // loader's own message was turned off.
                       aramaBitti();
                       if (stok->Active()) stok->EmptyDataSet();
                       MesajKutusu(kBaglantiKurulamiyor, MsgKind::Error, mbOK, dbOK, window());
                       Q_EMIT baslikDegisti(kStokListesi);
                   }
               });
}

void StokSayfasi::aramaBitti() {
    // Also after an answer that was dropped (the customer changed meanwhile): the box comes back
    // when the last search has ended.
    if (yukleyici_->Yukleniyor() || !araedit || araedit->isEnabled()) return;
    araedit->setEnabled(true);
    araedit->selectAll();
    araedit->setFocus();
}

void StokSayfasi::SpeedButton2Click() {
    if (araedit && araedit->isEnabled()) Ara();
}

void StokSayfasi::SpeedButton1Click() {
    // Ignored while a search runs, so the list being filled is not emptied under it.
    if (AramaSuruyor()) return;
    if (stok->Active()) {
        stok->EmptyDataSet();
        Q_EMIT baslikDegisti(kStokListesi);
    }
    Q_EMIT etkinlestirIstendi();
    cxGrid1->clearFilters();
    if (araedit) {
        araedit->clear();
        araedit->selectAll();
        araedit->setFocus();
    }
}

void StokSayfasi::StokListesiDuzenle() {
    // The narrow layout applies unless the optional width callback exists and reports more than
    // 1152.
    const bool genis = baglam().pencereGenisligi && baglam().pencereGenisligi() > 1152;
    cxGrid1->beginUpdate();
    for (const char *c : {"KDVDAHIL", "NETFIYAT", "KAMPFIYAT", "LISTEFIYAT1"})
        cxGrid1->setColumnVisible(QLatin1String(c), genis);
    cxGrid1->setColumnVisible(QStringLiteral("FiyatBilgisi"), !genis);
    cxGrid1->setRowHeight(genis ? 60 : 100);
    cxGrid1->SutunGenislikleri(cxGrid1->clientWidth());
    // In the narrow layout the fixed OEM and FiyatBilgisi widths and the 100 row height are
    // applied after SutunGenislikleri, on top of its fit.
    if (!genis) {
        for (const char *c : {"OEM1", "OEM2", "OEM3"}) cxGrid1->setColumnWidth(QLatin1String(c), 80);
        cxGrid1->setColumnWidth(QStringLiteral("FiyatBilgisi"), 150);
        cxGrid1->setRowHeight(100);
    }
    cxGrid1->endUpdate();
}

QString StokSayfasi::FiyatBilgisiMetni(const RecordSet &rs, int record) {
    const TableData &d = rs.Data();
    auto deger = [&](const char *field) {
        const int c = d.indexOf(QString::fromLatin1(field));
        // A missing field or an out-of-range record reads as 0.
        return c < 0 || record < 0 || record >= d.rowCount ? 0.0 : d.value(record, c).toDouble();
    };
    // Example: LISTEFIYAT1 100, KAMPFIYAT 0, NETFIYAT 80 and KDVDAHIL 96 give three lines, because
    // the campaign line appears only for a positive KAMPFIYAT. Every line ends with a line break.
    QString t = QStringLiteral("Liste Fiyatı: ") + FormatFloat(kMoneyFormat, deger("LISTEFIYAT1")) + u'\n';
    const double kamp = deger("KAMPFIYAT");
    if (kamp > 0) t += QStringLiteral("Kampanyalı Fiyat: ") + FormatFloat(kMoneyFormat, kamp) + u'\n';
    t += QStringLiteral("NetFiyat: ") + FormatFloat(kMoneyFormat, deger("NETFIYAT")) + u'\n';
    t += QStringLiteral("KDV li Fiyat: ") + FormatFloat(kMoneyFormat, deger("KDVDAHIL")) + u'\n';
    return t;
}

bool StokSayfasi::cxGrid1DBTableView1FiyatBilgisiCustomDrawCell(const GridCell &cell) const {
    const GridColors &renk = cxGrid1->layout().colors;
    QPainter &p = *cell.painter;
    p.save();
    // The background follows the selection, otherwise it alternates by even and odd display row
    // using the colours from the grid's layout.
    p.fillRect(cell.rect, cell.selected ? renk.selection : (cell.displayRow % 2 == 0 ? renk.even : renk.odd));
    p.setFont(cell.font);
    p.setPen(cell.selected ? renk.selectionText : renk.text);
    QString metin = cell.recordSet ? FiyatBilgisiMetni(*cell.recordSet, cell.record) : QString();
    metin.chop(1); // the closing line break would add an empty line to the centring
    p.drawText(cell.rect.adjusted(10, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap, metin);
    p.restore();
    return true;
}

int StokSayfasi::SeciliStokNo() const {
    const int r = cxGrid1->focusedRecord();
    const int c = stok->FieldIndex(u"STOK_STOKNO");
    // 0 means no stock: either no focused record or no STOK_STOKNO column.
    if (r < 0 || c < 0) return 0;
    return stok->Value(r, c).toInt();
}

void StokSayfasi::cxGrid1DBTableView1DblClick() { Q_EMIT listedenEkleIstendi(); }

void StokSayfasi::S2Click() { Q_EMIT listedenEkleIstendi(); }

void StokSayfasi::S3Click() {
    // Nothing is emitted without a focused row.
    if (cxGrid1->focusedRecord() < 0) return;
    Q_EMIT tumSiparislerIstendi(SeciliStokNo());
}

void StokSayfasi::StokHareketleri1Click() {
    if (cxGrid1->focusedRecord() < 0) return;
    const int stokno = SeciliStokNo();
    // The movements load synchronously over a cloned connection, which is closed on both paths.
    // The movement window receives the rows by move and is shown modally.
    std::unique_ptr<Connection> c = bagc().Clone();
    if (!BaglantiKur(*c, 0)) return;
    TableData data;
    try {
        TServerMethods1Client proxy(*c);
        data = proxy.StokHareketVer(sbilgi().CARINO(), stokno);
    } catch (...) {
        c->Close();
        throw;
    }
    c->Close();
    std::unique_ptr<Thareket_stok> w(Thareket_stok::Ac(window(), std::move(data)));
    UiSeam::current().showModal(w.get());
}

} // namespace b2b
