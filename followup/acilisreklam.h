#pragma once
// Opening advert window: the wholesaler's adverts one at a time, each fetched in the background on
// the window's own connection. A click on an advert with a search text closes the window with OK;
// the opener then follows that text.

#include "connection.h"
#include "transfer.h"

#include <QDialog>
#include <QImage>
#include <memory>

class QKeyEvent;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;

namespace b2b {

// The advert's picture: fitted into the control, enlarged by the zoom slider under it; a click
// anywhere on the picture is reported.
class ReklamResmi : public QWidget {
    Q_OBJECT
public:
    explicit ReklamResmi(QWidget *parent = nullptr);
    void setResim(const QImage &img);
    const QImage &Resim() const { return resim_; }
    QSlider *zoom = nullptr; // 100 to 400 per cent

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *) override;

private:
    QRect resimAlani() const;
    QImage resim_;
};

class Tacilisreklam : public QDialog {
    Q_OBJECT
public:
    // Takes a connection of its own with `_c`'s parameters and a copy of `_b`, then starts loading
    // the first advert. The caller shows the window modally and frees it.
    Tacilisreklam(QWidget *AOwner, const Connection &_c, const TSonucBilgisi &_b);
    ~Tacilisreklam() override;
    static Tacilisreklam *Ac(QWidget *AOwner, const Connection &_c, const TSonucBilgisi &_b) {
        return new Tacilisreklam(AOwner, _c, _b);
    }

    void REsimGoster(int i);
    void Button1Click();
    void Button2Click();
    void Button1xxxClick();
    void cxImage1Click();
    // Left and right arrows page through the adverts; any other key closes with Cancel.
    void FormKeyDown(QKeyEvent *e);
    bool YukleniyorMu() const { return yukleniyor_; }

    QLabel *Label1 = nullptr;
    ReklamResmi *cxImage1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QProgressBar *gifstokara = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Button1xxx = nullptr;
    // Shared with a running load, so a load never outlives its connection.
    std::shared_ptr<Connection> con;
    TSonucBilgisi Bilgim;
    int sirasi = 1;
    int adet = 0;
    QString arama;

Q_SIGNALS:
    // A load has finished (successfully or not) and the buttons are enabled again.
    void yuklemeBitti();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void SayacYaz();
    bool yukleniyor_ = false;
};

} // namespace b2b
