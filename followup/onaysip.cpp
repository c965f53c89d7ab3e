/*
 * Holds a radio-button group that pairs each button with an integer id, and the order-approval
 * dialog built on it. `Ac` creates the dialog, fills the summary and warning labels, and loads the
 * delivery and cargo types from the server. Clicking a cargo type loads that type's shipping firms
 * into both the `kargo` record set and `kargocombo`. Choosing a firm shows its warning text. Evet
 * checks the three choices, looks up the chosen firm's SIRANO by name and stores `td`, `kt` and
 * `KN` before ending with mrOk; Hayır ends with mrCancel.
 */
#include "onaysip.h"

#include "proxim.h"
#include "uiseam.h"
#include "utils.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace b2b {

// ---------------------------------------------------------------------------------------------

RadyoGrup::RadyoGrup(const QString &title, QWidget *parent) : QGroupBox(title, parent) {
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(8, 4, 8, 4);
    layout_->setSpacing(2);
    // The stretch stays last, and `Ekle` inserts each button just before it, so items pack at the
    // top.
    layout_->addStretch(1);
    // buttonClicked is not sent for setChecked, so filling or preselecting items does not emit
    // `tiklandi`.
    connect(group_, &QButtonGroup::buttonClicked, this, [this](QAbstractButton *) { Q_EMIT tiklandi(); });
}

void RadyoGrup::Clear() {
    // Each button leaves the group before it is deleted, and positions start again at 0 for the
    // next `Ekle`.
    for (const Item &i : items_) {
        group_->removeButton(i.button);
        delete i.button;
    }
    items_.clear();
}

void RadyoGrup::Ekle(const QString &text, int id) {
    auto *b = new QRadioButton(text, this);
    // Names follow the group's name and position, e.g. the third item of boxkargo is named
    // boxkargo_2.
    b->setObjectName(QStringLiteral("%1_%2").arg(objectName()).arg(items_.size()));
    group_->addButton(b);
    // count() - 1 is the stretch's position.
    layout_->insertWidget(layout_->count() - 1, b);
    items_.push_back({b, id});
}

int RadyoGrup::ItemIndex() const {
    // Returns the insertion-order index of the checked button.
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].button->isChecked()) return int(i);
    return -1;
}

void RadyoGrup::SetItemIndex(int index) {
    // Any index out of range, including -1, clears the selection instead of being ignored.
    if (index >= 0 && index < Count()) {
        items_[index].button->setChecked(true);
        return;
    }
    // An exclusive group cannot uncheck its last button by itself.
    group_->setExclusive(false);
    for (const Item &i : items_) i.button->setChecked(false);
    group_->setExclusive(true);
}

// at() throws std::out_of_range for a bad index, whereas `SetItemIndex` tolerates one.
QString RadyoGrup::Text(int index) const { return items_.at(index).button->text(); }

// ---------------------------------------------------------------------------------------------

namespace {

// Bold fixed-pitch font, so the padded labels of `BilgiMetni` line up in Label2.
QFont sabitAralikli(int px) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPixelSize(px);
    f.setBold(true);
    return f;
}

// The rows of an id-and-name table (delivery and cargo types): column 0 the id, column 1 the name.
void SecenekleriDoldur(RadyoGrup *box, TableData data, const QString &ne) {
    RecordSet r;
    r.Load(std::move(data));
    // Throws before the group is cleared, so an answer with too few columns leaves the earlier
    // items in place.
    if (r.FieldCount() < 2)
        throw RecordSetError(QStringLiteral("%1 listesi eksik geldi (%2 sütun)").arg(ne).arg(r.FieldCount()));
    box->Clear();
    // Each row becomes one item, with its text from column 1 and its id from column 0.
    for (r.First(); !r.Eof(); r.Next()) box->Ekle(r.Fields(1).AsString(), r.Fields(0).AsInteger());
}

} // namespace

TONAYSIP::TONAYSIP(QWidget *AOwner) : QDialog(AOwner) {
    setObjectName(QStringLiteral("ONAYSIP"));
    setWindowTitle(QStringLiteral("Sipariş Onay"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setMinimumWidth(900);

    kargo = new RecordSet(this);
    kargo->setObjectName(QStringLiteral("kargo"));

    teslimbox = new RadyoGrup(QStringLiteral("Teslim Durumu"), this);
    teslimbox->setObjectName(QStringLiteral("teslimbox"));
    boxkargo = new RadyoGrup(QStringLiteral("Kargo Türleri"), this);
    boxkargo->setObjectName(QStringLiteral("boxkargo"));

    GroupBox1 = new QGroupBox(QStringLiteral("Kargo"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    kargocombo = new QComboBox(GroupBox1);
    kargocombo->setObjectName(QStringLiteral("kargocombo"));
    kargocombo->setEditable(false);
    uyarikargo = new QLabel(GroupBox1);
    uyarikargo->setObjectName(QStringLiteral("uyarikargo"));
    uyarikargo->setWordWrap(true);
    uyarikargo->setFixedSize(210, 59);
    uyarikargo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *kl = new QVBoxLayout(GroupBox1);
    kl->addWidget(kargocombo);
    kl->addWidget(uyarikargo);
    kl->addStretch(1);

    GroupBox2 = new QGroupBox(QStringLiteral("Mesaj"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    aciklamagir = new QPlainTextEdit(GroupBox2);
    aciklamagir->setObjectName(QStringLiteral("aciklamagir"));
    {
        QFont f = aciklamagir->font();
        f.setBold(true);
        aciklamagir->setFont(f);
        QPalette p = aciklamagir->palette();
        p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));
        aciklamagir->setPalette(p);
    }
    auto *ml = new QVBoxLayout(GroupBox2);
    ml->addWidget(aciklamagir);

    auto *kutular = new QHBoxLayout;
    kutular->addWidget(teslimbox, 1);
    kutular->addWidget(boxkargo, 1);
    kutular->addWidget(GroupBox1, 1);
    kutular->addWidget(GroupBox2, 2);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(sabitAralikli(16));
    // Plain text, so names and warnings coming from the caller or server are shown literally.
    Label2->setTextFormat(Qt::PlainText);

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(sabitAralikli(14));
    Label3->setTextFormat(Qt::PlainText);
    Label3->setWordWrap(true);
    {
        QPalette p = Label3->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        Label3->setPalette(p);
    }

    Label1 = new QLabel(QStringLiteral("Yukarıda bilgileri verilen siparişi onaylıyor musunuz ?"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    {
        QFont f = Label1->font();
        f.setPixelSize(20);
        f.setBold(true);
        Label1->setFont(f);
    }

    Button1 = new QPushButton(QStringLiteral("Evet"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Hayır"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    Button1->setMinimumSize(120, 36);
    Button2->setMinimumSize(120, 36);
    auto *tuslar = new QHBoxLayout;
    tuslar->addWidget(Button1);
    tuslar->addStretch(1);
    tuslar->addWidget(Button2);

    auto *l = new QVBoxLayout(this);
    l->addLayout(kutular);
    l->addWidget(Label2);
    l->addWidget(Label3);
    l->addWidget(Label1);
    l->addLayout(tuslar);

    connect(boxkargo, &RadyoGrup::tiklandi, this, [this] { KullaniciEylemi([this] { boxkargoClick(); }, this); });
    // Only the user's choice: filling the list programmatically runs the step explicitly.
    connect(kargocombo, &QComboBox::activated, this, [this](int) { kargocomboChange(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

QString TONAYSIP::BilgiMetni(const TSonucBilgisi &b, const QString &toplam) {
    // The labels are padded to the width of "Kullanıcı", so the three colons line up.
    return QStringLiteral("Kullanıcı: ") + b.ADI() + QStringLiteral("\r\n") + QStringLiteral("Cari     : ") +
           b.CariAdi() + QStringLiteral("\r\n") + QStringLiteral("Tutar    : ") + toplam;
}

TONAYSIP *TONAYSIP::Ac(QWidget *AOwner, Connection &_c, const QString &mesaj, TSonucBilgisi &_sbilgi,
                       const QString &_toplam) {
    // The unique_ptr frees the window if loading throws, and the exception reaches the caller.
    std::unique_ptr<TONAYSIP> w(new TONAYSIP(AOwner));
    // Only pointers are kept; the caller's login record and connection must outlive the window.
    w->sbilgi = &_sbilgi;
    w->Label3->setText(mesaj);
    w->bagc = &_c;
    w->toplam = _toplam;
    w->Label2->setText(BilgiMetni(_sbilgi, _toplam));
    // If connecting fails this returns quietly, and both groups stay empty.
    w->SecenekleriYukle();
    w->adjustSize();
    if (AOwner) {
        const QRect o = AOwner->window()->frameGeometry();
        // Centers on the owner's top-level frame. For example, a frame centered at (800,450) and a
        // 900x400 window put the window at (350,250).
        w->move(o.center() - QPoint(w->width() / 2, w->height() / 2));
    }
    return w.release();
}

void TONAYSIP::SecenekleriYukle() {
    // Works on its own clone of `bagc` and closes it on both paths; server or `SecenekleriDoldur`
    // errors are rethrown after closing.
    std::unique_ptr<Connection> c = bagc->Clone();
    if (!BaglantiKur(*c, 1)) return;
    try {
        {
            // A new proxy for each call, on the same open clone.
            TServerMethods1Client p(*c);
            SecenekleriDoldur(teslimbox, p.TeslimVer(), QStringLiteral("Teslim türleri"));
        }
        // Preselects the second delivery type when there are at least two, otherwise the first.
        // With no items, index 0 is out of range and clears the selection.
        teslimbox->SetItemIndex(teslimbox->Count() > 1 ? 1 : 0);
        {
            TServerMethods1Client p(*c);
            SecenekleriDoldur(boxkargo, p.KargoVer(), QStringLiteral("Kargo türleri"));
        }
    } catch (...) {
        c->Close();
        throw;
    }
    c->Close();
}

void TONAYSIP::boxkargoClick() {
    // The old warning goes at once, but the firm list is replaced only when `KargolariYukle` gets
    // a usable answer.
    uyarikargo->clear();
    const int i = boxkargo->ItemIndex();
    if (i >= 0) KargolariYukle(boxkargo->Id(i));
}

void TONAYSIP::KargolariYukle(int id) {
    // Unlike `SecenekleriYukle`, this opens and closes `bagc` itself around its single call.
    if (!BaglantiKur(*bagc, 1)) return;
    TableData r;
    try {
        TServerMethods1Client p(*bagc);
        r = p.KargolarVer(id);
    } catch (...) {
        bagc->Close();
        throw;
    }
    bagc->Close();
    // An answer without firm names leaves the previous list as it was.
    if (r.indexOf(u"ADI") < 0) throw RecordSetError(QStringLiteral("Kargo firmaları listesinde 'ADI' alanı yok"));
    kargo->Load(std::move(r));

    kargocombo->clear();
    // A blank entry at index 0, so index 0 means no firm is chosen; `Button1Click` rejects it.
    kargocombo->addItem(QStringLiteral(" "));
    for (kargo->First(); !kargo->Eof(); kargo->Next()) kargocombo->addItem(kargo->FieldByName(QStringLiteral("ADI")).DisplayText());
    kargocombo->setCurrentIndex(0);
    // With exactly one firm (the blank plus one), it is selected and its warning shown at once.
    // setCurrentIndex does not send activated, so the step is called directly.
    if (kargocombo->count() == 2) {
        kargocombo->setCurrentIndex(1);
        kargocomboChange();
    }
}

void TONAYSIP::kargocomboChange() {
    // Shows the UYARI of the first firm whose ADI text equals the combo text. The blank entry or
    // an unmatched name shows nothing, and any exception just clears the label.
    try {
        QString uyari;
        const QString ad = kargocombo->currentText();
        for (kargo->First(); !kargo->Eof(); kargo->Next()) {
            if (kargo->FieldByName(QStringLiteral("ADI")).DisplayText() == ad) {
                uyari = kargo->FieldByName(QStringLiteral("UYARI")).DisplayText();
                break;
            }
        }
        uyarikargo->setText(uyari);
    } catch (...) {
        uyarikargo->clear();
    }
}

void TONAYSIP::Button1Click() {
    // Checks run in screen order: delivery, cargo type, then firm. The first missing choice warns
    // and leaves the dialog open.
    if (teslimbox->ItemIndex() < 0) {
        MesajKutusu(QStringLiteral("Lütfen Teslim Durumu Seçiniz !"), MsgKind::Warning, mbOK, dbOK, this);
        return;
    }
    if (boxkargo->ItemIndex() < 0) {
        MesajKutusu(QStringLiteral("Lütfen Kargo Türünü Seçiniz !"), MsgKind::Warning, mbOK, dbOK, this);
        return;
    }
    if (kargocombo->currentIndex() <= 0) {
        MesajKutusu(QStringLiteral("Lütfen Kargo  Seçiniz !"), MsgKind::Warning, mbOK, dbOK, this);
        kargocombo->setFocus();
        return;
    }
    // The firm is matched by its displayed name, so with duplicate names the first matching row's
    // SIRANO is taken.
    const QString ad = kargocombo->currentText();
    bool bulundu = false;
    try {
        for (kargo->First(); !kargo->Eof(); kargo->Next()) {
            if (kargo->FieldByName(QStringLiteral("ADI")).DisplayText() == ad) {
                KN = kargo->FieldByName(QStringLiteral("SIRANO")).AsInteger();
                bulundu = true;
                break;
            }
        }
    } catch (const RecordSetError &e) {
        MesajKutusu(e.text, MsgKind::Error, mbOK, dbOK, this);
        return;
    }
    if (!bulundu) {
        // The list shown no longer matches the firms loaded; the user chooses again.
        MesajKutusu(QStringLiteral("Lütfen Kargo  Seçiniz !"), MsgKind::Warning, mbOK, dbOK, this);
        kargocombo->setFocus();
        return;
    }
    // `td`, `kt` and `KN` are only set on this path; after Hayır they keep their earlier values.
    td = teslimbox->Id(teslimbox->ItemIndex());
    kt = boxkargo->Id(boxkargo->ItemIndex());
    done(mrOk);
}

// Hayır also ends the modal loop, with mrCancel as the result.
void TONAYSIP::Button2Click() { done(mrCancel); }

} // namespace b2b
