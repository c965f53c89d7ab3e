/*
 * Computes order money totals from a record set and shows them, with the order's texts and notes,
 * in a fixed-height footer panel. SiparisToplamHesapla reads each row's TUTAR and INDIRIMTUTAR
 * through SayiOku, which turns any numeric or numeric-text cell into a double, and derives net,
 * VAT and grand total. ToplamYaz writes that result to the five right-aligned labels. DipGoster
 * fills the info labels and the two read-only notes from a TSiparisDipAyrinti. The constructor
 * creates every widget once; the two fill methods only set text and may be called again in any
 * order.
 */
#include "siparisozet.h"

#include "numfmt.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace b2b {

double SayiOku(const RecordSet &rs, int row, const QString &field) {
    // The field is looked up by name on every call. The row indexes the column's vectors directly,
    // so it must lie below RecordCount().
    const int c = rs.FieldIndex(field);
    if (c < 0) throw RecordSetError(QStringLiteral("Field '%1' not found").arg(field));
    const Column &col = rs.Data().columns[c];
    // Nulls are checked before the store, so a null cell gives 0 whatever its type.
    if (col.nulls[row]) return 0;
    switch (col.store()) {
    case Column::Store::Int: return double(col.ints[row]);
    case Column::Store::Real: return col.reals[row];
    case Column::Store::Text: {
        bool ok = false;
        // Text cells are parsed with the locale-aware helper, so the decimal separator follows the
        // locale. A failed parse throws, naming both the text and the field.
        const double v = StrToFloatLocale(col.texts[row], &ok);
        if (!ok) throw RecordSetError(QStringLiteral("'%1' is not a valid number (field '%2')").arg(col.texts[row], field));
        return v;
    }
    // Blob cells fall out of the switch to the final throw.
    case Column::Store::Blob: break;
    }
    throw RecordSetError(QStringLiteral("Field '%1' is not a number").arg(field));
}

SiparisToplami SiparisToplamHesapla(const RecordSet &rs) {
    SiparisToplami t;
    for (int r = 0; r < rs.RecordCount(); ++r) {
        // Each running sum is rounded to cents as each row is added, so rounding error cannot
        // build up over many lines. An exception from SayiOku on any row leaves the function
        // without a result.
        t.toplam = IkiHaneYuvarla(t.toplam + SayiOku(rs, r, QStringLiteral("TUTAR")));
        t.indirim = IkiHaneYuvarla(t.indirim + SayiOku(rs, r, QStringLiteral("INDIRIMTUTAR")));
    }
    t.net = IkiHaneYuvarla(t.toplam - t.indirim);
    // Example: toplam 100 and indirim 15 give net 85. 85 × 1.18 rounds to 100.30, so vergi is
    // 100.30 − 85 = 15.30, and genel rounds 85 + 15.30 back to 100.30.
    t.vergi = IkiHaneYuvarla(t.net * 1.18) - t.net;
    t.genel = IkiHaneYuvarla(t.net + t.vergi);
    return t;
}

namespace {

QLabel *deger(const char *name, QWidget *parent, Qt::Alignment align = Qt::AlignLeft) {
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    // Vertical centring is always added to the caller's horizontal alignment.
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

QPlainTextEdit *not_(const char *name, QWidget *parent) {
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setReadOnly(true);
    return m;
}

QWidget *notKutusu(const QString &caption, QPlainTextEdit *memo, QWidget *parent) {
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(new QLabel(caption, w));
    // Stretch 1 lets the memo take all the height left under its caption.
    v->addWidget(memo, 1);
    return w;
}

} // namespace

SiparisDipPaneli::SiparisDipPaneli(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SiparisDipPaneli"));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(4, 4, 4, 4);
    h->setSpacing(8);

    auto *bilgi = new QGroupBox(QStringLiteral("Sipariş Bilgileri"), this);
    auto *f = new QFormLayout(bilgi);
    f->setLabelAlignment(Qt::AlignRight);
    _sipdurun = deger("_sipdurun", bilgi);
    _teslimcinsi = deger("_teslimcinsi", bilgi);
    _kargocinsi = deger("_kargocinsi", bilgi);
    _kargo = deger("_kargo", bilgi);
    _veren = deger("_veren", bilgi);
    f->addRow(QStringLiteral("Sipariş Durumu:"), _sipdurun);
    f->addRow(QStringLiteral("Teslim Cinsi:"), _teslimcinsi);
    f->addRow(QStringLiteral("Kargo Cinsi:"), _kargocinsi);
    f->addRow(QStringLiteral("Kargo:"), _kargo);
    f->addRow(QStringLiteral("Veren:"), _veren);
    bilgi->setMinimumWidth(280);
    // The stretches 2, 2, 2 and 1 share the row's spare width: the info box and each note get
    // twice the totals box's share.
    h->addWidget(bilgi, 2);

    _sizin = not_("_sizin", this);
    _bizim = not_("_bizim", this);
    h->addWidget(notKutusu(QStringLiteral("Mesajınız:"), _sizin, this), 2);
    h->addWidget(notKutusu(QStringLiteral("Siparişi Alanın Notu:"), _bizim, this), 2);

    auto *tutar = new QGroupBox(QStringLiteral("Tutar"), this);
    auto *g = new QFormLayout(tutar);
    g->setLabelAlignment(Qt::AlignRight);
    aratoplaml = deger("aratoplaml", tutar, Qt::AlignRight);
    indiriml = deger("indiriml", tutar, Qt::AlignRight);
    nettutarl = deger("nettutarl", tutar, Qt::AlignRight);
    vergil = deger("vergil", tutar, Qt::AlignRight);
    geneltoplaml = deger("geneltoplaml", tutar, Qt::AlignRight);
    g->addRow(QStringLiteral("Toplam:"), aratoplaml);
    g->addRow(QStringLiteral("İndirim Toplam:"), indiriml);
    g->addRow(QStringLiteral("Ara Toplam:"), nettutarl);
    g->addRow(QStringLiteral("Vergi:"), vergil);
    g->addRow(QStringLiteral("Genel Toplam:"), geneltoplaml);
    tutar->setMinimumWidth(240);
    h->addWidget(tutar, 1);
    // The height is fixed, so a long note scrolls inside its memo instead of growing the footer.
    setFixedHeight(180);
}

void SiparisDipPaneli::ToplamYaz(const SiparisToplami &t) {
    aratoplaml->setText(FormatFloat(kMoneyFormat, t.toplam));
    indiriml->setText(FormatFloat(kMoneyFormat, t.indirim));
    vergil->setText(FormatFloat(kMoneyFormat, t.vergi));
    nettutarl->setText(FormatFloat(kMoneyFormat, t.net));
    // Only the grand total uses its own pattern instead of kMoneyFormat.
    geneltoplaml->setText(FormatFloat(QStringLiteral("#,###,##00.00"), t.genel));
}

void SiparisDipPaneli::DipGoster(const TSiparisDipAyrinti &d, bool saticiNotu) {
    _sipdurun->setText(d.Durumu());
    _teslimcinsi->setText(d.TeslimCinsi());
    _kargocinsi->setText(d.KargoCinsi());
    _kargo->setText(d.Kargo());
    _veren->setText(d.Veren());
    _sizin->setPlainText(d.SizinMesaj());
    // setPlainText replaces the previous note, so the seller note appended below is not repeated
    // when DipGoster is called again.
    _bizim->setPlainText(d.BizimMesaj());
    // A seller note made only of blanks counts as empty, and then not even the separator is added.
    if (saticiNotu && !d.SaticiNotu().trimmed().isEmpty()) {
        _bizim->appendPlainText(QStringLiteral("----------------------"));
        _bizim->appendPlainText(QStringLiteral("Satıcı Notu:"));
        _bizim->appendPlainText(d.SaticiNotu());
    }
}

} // namespace b2b
