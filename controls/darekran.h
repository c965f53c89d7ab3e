#pragma once
// Controls that let a window fit a narrow screen (1024 px and up) without cutting anything off.

#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

namespace b2b {

// Tabs of one fixed size, each with its icon at the left and its caption wrapped beside it: a long
// caption ("Önceki Siparişler", "1234=Kampanyalı") neither widens its tab nor is cut.
class SekmeCubugu : public QTabBar {
    Q_OBJECT
public:
    explicit SekmeCubugu(QSize sekme, QWidget *parent = nullptr);
    QSize sekmeBoyu() const { return sekme_; }
    // The caption's lines as they are drawn in a tab (at most two; the font shrinks a little before
    // a word is broken, the last line is elided as a last resort), and the font used.
    QStringList satirlar(int index, QFont *font = nullptr) const;

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent *e) override;

private:
    QRect yaziAlani(const QRect &tab) const;
    QSize sekme_;
};

// A tab widget whose tab bar is a SekmeCubugu.
class SekmeKontrolu : public QTabWidget {
    Q_OBJECT
public:
    explicit SekmeKontrolu(QSize sekme, QWidget *parent = nullptr);
    SekmeCubugu *cubuk() const { return cubuk_; }

private:
    SekmeCubugu *cubuk_;
};

// A one-line label that gives way when its row is narrow: it asks for no width of its own and
// elides its text (the whole text is its tool tip then).
class KisalanEtiket : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override;
    // The text as it is drawn at the current width.
    QString gorunenMetin() const;

protected:
    void paintEvent(QPaintEvent *e) override;
    bool event(QEvent *e) override;
};

} // namespace b2b
