// The start-up loaders that follow AnaBilgiAl (news ticker, the three banners, the advert count,
// the notification counts) and the opening adverts shown when they are done.

#include "mainwindow.h"

#include "acilisreklam.h"
#include "marquee.h"
#include "proxim.h"
#include "uiseam.h"
#include "utils.h"

#include <QBuffer>
#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QTabWidget>

namespace b2b {

namespace {

// One remote call on a connection of its own. False when it could not connect (BaglantiKur has
// shown its message on the UI thread) or the call failed (silently: the display stays as it was).
template <class F> bool uzaktan(BaslangicIsi &is, F &&call) {
    std::unique_ptr<Connection> c = is.YeniBaglanti();
    if (!BaglantiKur(*c, 1)) return false;
    bool ok = true;
    try {
        TServerMethods1Client p(*c);
        call(p);
    } catch (...) {
        ok = false;
    }
    c->Close();
    return ok;
}

struct Banner {
    bool geldi = false; // the call succeeded
    qint64 boyut = -1;  // declared size
    QByteArray veri;
    // The bytes are used only when all that was declared arrived.
    bool tam() const { return geldi && boyut > 0 && veri.size() == boyut; }
};

Banner bannerAl(BaslangicIsi &is, QByteArray (TServerMethods1Client::*yontem)(qint64 &)) {
    Banner b;
    b.geldi = uzaktan(is, [&](TServerMethods1Client &p) { b.veri = (p.*yontem)(b.boyut); });
    return b;
}

// An animated picture over its own copy of the bytes, owned by `label`; null when the bytes are
// not a picture it can play.
QMovie *animasyon(const QByteArray &bytes, QLabel *label) {
    auto *buf = new QBuffer;
    buf->setData(bytes);
    buf->open(QIODevice::ReadOnly);
    auto *m = new QMovie(buf, QByteArray(), label);
    buf->setParent(m);
    if (!m->isValid() || !m->jumpToFrame(0)) {
        delete m;
        return nullptr;
    }
    return m;
}

void animasyonKoy(QLabel *label, QMovie *m) {
    QMovie *eski = label->movie();
    label->setMovie(m);
    if (eski && eski != m) eski->deleteLater();
    if (m) m->start();
}

bool tamSayi(const TableData &t, int row, int col, int &out) {
    if (col >= int(t.columns.size()) || t.isNull(row, col)) return false;
    bool ok = false;
    const QVariant v = t.value(row, col);
    out = v.toInt(&ok);
    return ok;
}

bool ondalik(const TableData &t, int row, int col, double &out) {
    if (col >= int(t.columns.size()) || t.isNull(row, col)) return false;
    bool ok = false;
    out = t.value(row, col).toDouble(&ok);
    return ok;
}

} // namespace

std::vector<BaslangicAdimi> TForm1::BaslangicYukleyicileri() {
    return {&TForm1::KayanYaziAl, &TForm1::BannerREsimAl, &TForm1::BannerREsimAlUst, &TForm1::BannerREsimAlAlt,
            &TForm1::AcilisReklamAdetAl, &TForm1::BalonYaz};
}

void TForm1::KayanYaziAl(BaslangicIsi &is) {
    QString yazi;
    if (!uzaktan(is, [&](TServerMethods1Client &p) { yazi = p.KayanYaziGetir(); })) return;
    is.Senkron([&yazi](TForm1 &f) {
        TRealTimeMarquee *k = f.kayanyazi;
        k->setActive(false);
        k->Items().Clear();
        if (!yazi.trimmed().isEmpty()) {
            // The server's markup decides the look, its blanks included.
            TMarqueeItem *item = k->Items().Add();
            item->setText(yazi);
            item->setStyle(msHTML);
        }
        k->setActive(true);
    });
}

void TForm1::BannerREsimAl(BaslangicIsi &is) {
    const Banner b = bannerAl(is, &TServerMethods1Client::BannerResimVer);
    if (!b.tam()) return;
    is.Senkron([&b](TForm1 &f) {
        if (QMovie *m = animasyon(b.veri, f.RxGIFAnimator1)) animasyonKoy(f.RxGIFAnimator1, m);
    });
}

void TForm1::BannerREsimAlUst(BaslangicIsi &is) {
    const Banner b = bannerAl(is, &TServerMethods1Client::BannerResimVer2);
    if (b.geldi && b.boyut == 0) {
        is.Senkron([](TForm1 &f) {
            animasyonKoy(f.RxGIFAnimator2, nullptr);
            f.RxGIFAnimator2->clear();
            f.RxGIFAnimator2->setFixedHeight(0);
        });
        return;
    }
    if (!b.tam()) return;
    is.Senkron([&b](TForm1 &f) {
        QMovie *m = animasyon(b.veri, f.RxGIFAnimator2);
        if (!m) return;
        const int h = m->currentImage().height();
        animasyonKoy(f.RxGIFAnimator2, m);
        f.RxGIFAnimator2->setFixedHeight(h);
    });
}

void TForm1::RealTimeMarquee1DrawItem(const QImage &image3, QImage &bitmap) { bitmap = image3; }

void TForm1::BannerREsimAlAlt(BaslangicIsi &is) {
    const Banner b = bannerAl(is, &TServerMethods1Client::BannerResimVer3);
    if (b.geldi && b.boyut == 0) {
        is.Senkron([](TForm1 &f) { f.Panel5->setFixedHeight(40); });
        return;
    }
    if (!b.tam() || b.veri.size() <= 10) return;
    const QImage resim = QImage::fromData(b.veri);
    if (resim.isNull()) return;
    is.Senkron([&resim](TForm1 &f) {
        TRealTimeMarquee *m = f.RealTimeMarquee1;
        f.Image3->setPixmap(QPixmap::fromImage(resim));
        m->setActive(false);
        m->Lock();
        m->OnDrawItem = [resim](TRealTimeMarquee *, TMarqueeItem *, QImage &bitmap) {
            RealTimeMarquee1DrawItem(resim, bitmap);
        };
        m->Items().Clear();
        m->Items().Add()->setStyle(msOwnerDraw);
        m->Unlock();
        m->setVisible(true);
        m->setActive(true);
        m->setFixedHeight(resim.height());
        f.Panel5->setFixedHeight(resim.height() + 40);
    });
}

void TForm1::AcilisReklamAdetAl(BaslangicIsi &is) {
    is.Senkron([](TForm1 &f) { f._acilisadet = 0; });
    int adet = 0;
    if (!uzaktan(is, [&](TServerMethods1Client &p) { adet = p.AcilisReklamAdet(); })) return;
    is.Senkron([adet](TForm1 &f) {
        f._acilisadet = adet;
        f.SekmeBasligiYaz(f.sTabSheetduyuru, SayiBasligi(adet, QStringLiteral("Duyurular")));
    });
}

void TForm1::BalonYaz(BaslangicIsi &is) {
    TableData t;
    if (!uzaktan(is, [&](TServerMethods1Client &p) { t = p.BalonGetir(is.Bilgi()); })) return;
    // Rows in the reader's order: the last row's values stay.
    for (int row = 0; row < t.rowCount; ++row) {
        is.Senkron([&t, row](TForm1 &f) {
            const struct {
                QWidget *tab;
                const char *name;
            } sayilar[] = {{f.ssepet, "Sepet"},
                           {f.syeniler, "Yeni Stoklar"},
                           {f.skampanyali, "Kampanyalı"},
                           {f.sTabSheetduyuru, "Duyurular"}};
            for (int col = 0; col < 4; ++col) {
                int n = 0;
                if (tamSayi(t, row, col, n))
                    f.SekmeBasligiYaz(sayilar[col].tab, SayiBasligi(n, QString::fromUtf8(sayilar[col].name)));
            }
            double bakiye = 0;
            if (ondalik(t, row, 4, bakiye)) f.SekmeBasligiYaz(f.sTabbakiyeler, TutarBasligi(bakiye));
        });
    }
}

void TForm1::AcilisReklamGoster() {
    // The opening adverts are offered once per start, and only when the server counted some.
    if (_acilisadet <= 0) return;
    std::unique_ptr<Tacilisreklam> w(Tacilisreklam::Ac(this, *bagc, *sbilgi));
    if (UiSeam::current().showModal(w.get()) != QDialog::Accepted) return;
    const QString arama = w->arama;
    w.reset();
    AramaTakipEt(arama);
}

} // namespace b2b
