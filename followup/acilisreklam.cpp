/*
 * Shows the opening adverts one at a time and lets the user page through them with buttons or
 * arrow keys. ReklamResmi draws the current picture fitted to its area and scaled by its zoom
 * slider, and reports left clicks on the picture. Tacilisreklam owns a cloned connection and, for
 * each page, runs one worker that fetches the advert count and the advert and decodes the picture
 * into a shared ReklamSonucu. The completion part then copies into the widgets only what the
 * worker filled in. yukleniyor_ blocks paging until that completion part has run, and the dialog's
 * result tells the opener whether a clicked advert carried a search text.
 */
#include "acilisreklam.h"

#include "beklesinu.h"
#include "proxim.h"
#include "uiseam.h"
#include "utils.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

namespace b2b {

// ---------------------------------------------------------------------------------------------
// ReklamResmi

ReklamResmi::ReklamResmi(QWidget *parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(200, 150);
    // The slider is the zoom in per cent; NoFocus keeps arrow keys away from it so they reach the
    // window's paging.
    zoom = new QSlider(Qt::Horizontal, this);
    zoom->setObjectName(QStringLiteral("zoom"));
    zoom->setRange(100, 400);
    zoom->setValue(100);
    zoom->setFocusPolicy(Qt::NoFocus);
    zoom->setCursor(Qt::ArrowCursor);
    connect(zoom, &QSlider::valueChanged, this, qOverload<>(&QWidget::update));
}

void ReklamResmi::setResim(const QImage &img) {
    resim_ = img;
    update();
}

QRect ReklamResmi::resimAlani() const {
    // The picture gets the height above the slider with a 4-pixel gap, so the slider never covers
    // the image.
    return QRect(0, 0, width(), height() - zoom->height() - 4);
}

void ReklamResmi::resizeEvent(QResizeEvent *) {
    // At most 200 pixels wide, 4 pixels from the right edge; for a width of 590 the slider spans x
    // 386 to 586.
    const int w = qMin(200, width() - 8);
    zoom->setGeometry(width() - w - 4, height() - zoom->sizeHint().height() - 2, w, zoom->sizeHint().height());
}

void ReklamResmi::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    if (resim_.isNull()) return;
    const QRect area = resimAlani();
    // Fitted into the area at 100 %, then enlarged about the centre.
    QSizeF s = QSizeF(resim_.size()).scaled(QSizeF(area.size()), Qt::KeepAspectRatio);
    s *= zoom->value() / 100.0;
    const QRectF target(area.center().x() - s.width() / 2.0, area.center().y() - s.height() / 2.0, s.width(),
                        s.height());
    p.setClipRect(area);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, resim_);
}

void ReklamResmi::mouseReleaseEvent(QMouseEvent *e) {
    // Only a left release over the picture area counts, so using the slider does not click the
    // advert.
    if (e->button() == Qt::LeftButton && resimAlani().contains(e->position().toPoint())) Q_EMIT clicked();
}

// ---------------------------------------------------------------------------------------------
// Tacilisreklam

namespace {

QPushButton *ikonDugme(QStyle::StandardPixmap icon, const QString &name, QWidget *parent) {
    auto *b = new QPushButton(parent);
    b->setObjectName(name);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(48, 36);
    b->setAutoDefault(false);
    // Auto-default is off so Enter does not press the button; with ClickFocus only the mouse gives
    // it focus.
    b->setFocusPolicy(Qt::ClickFocus); // never reached with Tab
    return b;
}

// What a worker brings back for one advert.
struct ReklamSonucu {
    bool adetGeldi = false;
    int adet = 0;
    bool reklamGeldi = false;
    QString baslik;
    QString arama;
    QImage resim;
};

} // namespace

Tacilisreklam::Tacilisreklam(QWidget *AOwner, const Connection &_c, const TSonucBilgisi &_b) : QDialog(AOwner) {
    setObjectName(QStringLiteral("acilisreklam"));
    setWindowTitle(QStringLiteral("Duyurular"));
    setFixedSize(606, 480);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont tf = Label1->font();
    tf.setPixelSize(18);
    tf.setBold(true);
    Label1->setFont(tf);
    cxImage1 = new ReklamResmi(this);
    cxImage1->setObjectName(QStringLiteral("cxImage1"));
    Button1 = ikonDugme(QStyle::SP_ArrowLeft, QStringLiteral("Button1"), this);
    Button2 = ikonDugme(QStyle::SP_ArrowRight, QStringLiteral("Button2"), this);
    gifstokara = new QProgressBar(this);
    gifstokara->setObjectName(QStringLiteral("gifstokara"));
    gifstokara->setRange(0, 0); // turns while an advert loads
    gifstokara->setTextVisible(false);
    gifstokara->setFixedSize(60, 12);
    gifstokara->hide();
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Button1xxx = new QPushButton(QStringLiteral("Kapat"), this);
    Button1xxx->setObjectName(QStringLiteral("Button1xxx"));
    Button1xxx->setAutoDefault(false);
    Button1xxx->setFocusPolicy(Qt::ClickFocus);
    Button1xxx->setFixedHeight(36);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(10, 10, 10, 10);
    v->addWidget(Label1);
    v->addWidget(cxImage1, 1);
    auto *alt = new QHBoxLayout;
    alt->addWidget(Button1);
    alt->addWidget(Button2);
    alt->addWidget(gifstokara);
    alt->addStretch(1);
    alt->addWidget(Label2);
    alt->addStretch(1);
    alt->addWidget(Button1xxx);
    v->addLayout(alt);

    connect(Button1, &QPushButton::clicked, this, &Tacilisreklam::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tacilisreklam::Button2Click);
    connect(Button1xxx, &QPushButton::clicked, this, &Tacilisreklam::Button1xxxClick);
    connect(cxImage1, &ReklamResmi::clicked, this, &Tacilisreklam::cxImage1Click);
    // The window sees every key before its controls do.
    installEventFilter(this);
    // Children get the filter too, so arrow keys reach FormKeyDown even when a button has focus.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
    setFocus();

    // The window works on its own clone, which REsimGoster's workers share through con.
    con = std::shared_ptr<Connection>(_c.Clone());
    Bilgim.Kopyala(_b);
    sirasi = 1;
    REsimGoster(1);
}

Tacilisreklam::~Tacilisreklam() = default;

void Tacilisreklam::SayacYaz() {
    Label2->setText(QString::number(sirasi) + QStringLiteral(" / ") + QString::number(adet));
}

void Tacilisreklam::REsimGoster(int i) {
    yukleniyor_ = true;
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    gifstokara->show();
    // The worker writes only into this shared object; the flags tell the completion part which
    // values arrived.
    auto sonuc = std::make_shared<ReklamSonucu>();
    std::shared_ptr<Connection> c = con;
    TAwait([c, i, sonuc] {
        // A failed connection leaves every flag false, so the window only re-enables its buttons.
        if (!BaglantiKur(*c, 1)) return;
        try {
            TServerMethods1Client p(*c);
            // The count is fetched on every load, so the paging limit follows the server.
            sonuc->adet = p.AcilisReklamAdet();
            sonuc->adetGeldi = true;
            // The server counts its adverts from 0.
            const std::optional<TAcilisEkran> r = p.AcilisREklamVer(i - 1);
            if (r) {
                // The picture arrives hex-encoded; an advert whose JPEG does not decode is treated
                // as not arrived, and the previous one stays.
                QImage img = QImage::fromData(HexCoz(r->Resim()), "JPEG");
                if (!img.isNull()) {
                    sonuc->baslik = r->Baslik();
                    sonuc->arama = r->Arama();
                    sonuc->resim = std::move(img);
                    sonuc->reklamGeldi = true;
                }
            }
        } catch (...) {
            // The window keeps what it showed.
        }
        // Closed after every load; the next page opens it again through BaglantiKur.
        c->Close();
    }).Await(this, [this, sonuc] {
        // If the first load fails, adet stays 0 and Button2Click refuses to page forward.
        if (sonuc->adetGeldi) adet = sonuc->adet;
        if (sonuc->reklamGeldi) {
            Label1->setText(sonuc->baslik);
            cxImage1->setResim(sonuc->resim);
            SayacYaz();
            arama = sonuc->arama;
        }
        Button1->setEnabled(true);
        Button2->setEnabled(true);
        gifstokara->hide();
        yukleniyor_ = false;
        Q_EMIT yuklemeBitti();
    });
}

void Tacilisreklam::Button1Click() {
    // One load at a time: the connection is not shared between two workers.
    if (yukleniyor_ || sirasi <= 1) return;
    --sirasi;
    REsimGoster(sirasi);
    SayacYaz();
}

void Tacilisreklam::Button2Click() {
    // Example: with adet 5 and sirasi 5 nothing happens; with sirasi 4 the fifth advert is
    // requested as server index 4.
    if (yukleniyor_ || sirasi >= adet) return;
    ++sirasi;
    REsimGoster(sirasi);
    // The counter shows the new position at once; the completion part writes it again if the
    // advert arrives.
    SayacYaz();
}

void Tacilisreklam::Button1xxxClick() { done(QDialog::Rejected); }

// A blank or whitespace-only search text closes with Cancel, so the opener has nothing to follow.
void Tacilisreklam::cxImage1Click() { done(arama.trimmed().isEmpty() ? QDialog::Rejected : QDialog::Accepted); }

void Tacilisreklam::FormKeyDown(QKeyEvent *e) {
    // Every key ends here: arrows page, and any other key, Enter and Escape included, closes with
    // Cancel.
    e->accept();
    if (e->key() == Qt::Key_Left) Button1Click();
    else if (e->key() == Qt::Key_Right) Button2Click();
    else done(QDialog::Rejected);
}

bool Tacilisreklam::eventFilter(QObject *watched, QEvent *e) {
    // Key presses are taken over only while the window is visible; otherwise they go their usual
    // way.
    if (e->type() == QEvent::KeyPress && isVisible()) {
        FormKeyDown(static_cast<QKeyEvent *>(e));
        return true;
    }
    if (e->type() == QEvent::ShortcutOverride) {
        e->accept(); // no shortcut takes a key from the window
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

// Keys that reach the dialog without passing the filter get the same handling.
void Tacilisreklam::keyPressEvent(QKeyEvent *e) { FormKeyDown(e); }

} // namespace b2b
