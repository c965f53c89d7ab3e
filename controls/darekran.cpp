/*
 * Lays out fixed-size tabs whose caption wraps beside the icon, and a label that gives up width by
 * eliding. SekmeCubugu reports the same size for every tab; its paintEvent draws the style's tab
 * shape, the icon at the left of the inset rectangle, then the lines satirlar chooses, where sar
 * wraps the text at one pixel size and sigar tests the result against the text area. SekmeKontrolu
 * puts such a bar into a QTabWidget. KisalanEtiket draws its text elided to its contents rectangle
 * and shows the full text as a tool tip only while elided.
 */
#include "darekran.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTextLayout>
#include <QToolTip>

namespace b2b {

namespace {

// Pixels between the icon's right edge and the caption area.
constexpr int kIkonAraligi = 4;
constexpr int kEnKucukPiksel = 10; // the caption's font shrinks no further

// Lays `text` out in lines of at most `width` px; `anywhere` lets a word be broken.
QStringList sar(const QString &text, const QFont &font, int width, bool anywhere) {
    QTextLayout layout(text, font);
    QTextOption o;
    o.setWrapMode(anywhere ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
    layout.setTextOption(o);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Trimming drops the space a break leaves at either end, so the width sigar measures
        // matches what is drawn.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

constexpr int kEnFazlaSatir = 2;

bool sigar(const QStringList &lines, const QFont &font, int width, int height) {
    const QFontMetrics fm(font);
    // Both line count and total height must fit: with a 28 px high area and a line spacing of 15,
    // two lines need 30 px and fail, so the caller tries the next smaller font.
    if (lines.size() > kEnFazlaSatir || lines.size() * fm.lineSpacing() > height) return false;
    for (const QString &l : lines)
        if (fm.horizontalAdvance(l) > width) return false;
    return true;
}

} // namespace

SekmeCubugu::SekmeCubugu(QSize sekme, QWidget *parent) : QTabBar(parent), sekme_(sekme) {
    setExpanding(false);
    setElideMode(Qt::ElideNone);
    setUsesScrollButtons(true);
}

QSize SekmeCubugu::tabSizeHint(int) const { return sekme_; }
QSize SekmeCubugu::minimumTabSizeHint(int) const { return sekme_; }

QRect SekmeCubugu::yaziAlani(const QRect &tab) const {
    // The same inset paintEvent places the icon in, then the icon width plus the gap; a 120x32 tab
    // with a 16 px icon gives a text area 91 px wide and 28 px high.
    const QRect c = tab.adjusted(4, 2, -5, -2);
    return c.adjusted(iconSize().width() + kIkonAraligi, 0, 0, 0);
}

QStringList SekmeCubugu::satirlar(int index, QFont *usedFont) const {
    const QString text = tabText(index);
    const QRect area = yaziAlani(QRect(QPoint(0, 0), sekme_));
    QFont f = font();
    // pixelSize() is -1 for a font set in points, so the actual pixel size is asked of QFontInfo.
    const int start = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    QStringList lines;
    // Whole words first, in a smaller font if need be; only then a word is broken.
    for (bool anywhere : {false, true}) {
        // When the starting size is already below kEnKucukPiksel neither pass runs, lines stays
        // empty and nothing is drawn as caption.
        for (int px = start; px >= kEnKucukPiksel; --px) {
            f.setPixelSize(px);
            lines = sar(text, f, area.width(), anywhere);
            if (sigar(lines, f, area.width(), area.height())) {
                if (usedFont) *usedFont = f;
                return lines;
            }
        }
    }
    // Still too long: the last line takes the rest, elided.
    const QFontMetrics fm(f);
    while (lines.size() > kEnFazlaSatir) lines[kEnFazlaSatir - 1] += lines.takeLast();
    // The surviving last line is cut with an ellipsis at the area width, in the smallest font
    // tried.
    if (!lines.isEmpty()) lines.last() = fm.elidedText(lines.last(), Qt::ElideRight, area.width());
    if (usedFont) *usedFont = f;
    return lines;
}

void SekmeCubugu::paintEvent(QPaintEvent *) {
    QStylePainter p(this);
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i)) continue;
        QStyleOptionTab opt;
        initStyleOption(&opt, i);
        // Tabs scrolled out of the bar's visible rectangle are skipped.
        if (!opt.rect.intersects(rect())) continue;
        p.drawControl(QStyle::CE_TabBarTabShape, opt);
        const QRect c = opt.rect.adjusted(4, 2, -5, -2);
        // The icon is centred vertically in the inset rectangle and nudged one pixel down.
        const QRect icon(c.left(), c.center().y() - iconSize().height() / 2 + 1, iconSize().width(),
                         iconSize().height());
        opt.icon.paint(&p, icon, Qt::AlignCenter, isTabEnabled(i) ? QIcon::Normal : QIcon::Disabled);
        QFont f;
        // The caption is recomputed on every paint, so a font or text change takes effect without
        // cached state.
        const QStringList lines = satirlar(i, &f);
        p.setFont(f);
        p.setPen(palette().color(isTabEnabled(i) ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(yaziAlani(opt.rect), Qt::AlignCenter, lines.join(u'\n'));
    }
}

SekmeKontrolu::SekmeKontrolu(QSize sekme, QWidget *parent) : QTabWidget(parent), cubuk_(new SekmeCubugu(sekme)) {
    setTabBar(cubuk_);
}

// A minimum width of 0 lets layouts squeeze the label to nothing; the height stays QLabel's own.
QSize KisalanEtiket::minimumSizeHint() const { return QSize(0, QLabel::minimumSizeHint().height()); }

QString KisalanEtiket::gorunenMetin() const {
    // indent() is only subtracted when positive, since a negative indent is not a width.
    const int w = contentsRect().width() - 2 * margin() - (indent() > 0 ? indent() : 0);
    return fontMetrics().elidedText(text(), Qt::ElideRight, qMax(0, w));
}

void KisalanEtiket::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&p, r, int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(), gorunenMetin(),
                          foregroundRole());
}

bool KisalanEtiket::event(QEvent *e) {
    // The whole text as tool tip, only while it is elided.
    if (e->type() == QEvent::ToolTip) {
        if (gorunenMetin() != text()) QToolTip::showText(static_cast<QHelpEvent *>(e)->globalPos(), text(), this);
        else QToolTip::hideText();
        // The tool tip event is consumed in both cases so QLabel does not show its own tool tip
        // over this one.
        return true;
    }
    return QLabel::event(e);
}

} // namespace b2b
