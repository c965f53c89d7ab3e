/*
 * Draws two shared icons with every coordinate a fraction of the square's side `s`, so one path
 * scales to any size; for s = 32 the basket's wheels sit at (12.16, 25.6) with radius 1.92.
 */
#include "cizimler.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

namespace b2b {

void SepetCiz(QPainter &p, double s, const QColor &koyu) {
    QPainterPath b;
    b.moveTo(s * 0.08, s * 0.2);
    b.lineTo(s * 0.22, s * 0.2);
    b.lineTo(s * 0.32, s * 0.66);
    b.lineTo(s * 0.8, s * 0.66);
    b.lineTo(s * 0.9, s * 0.32);
    b.lineTo(s * 0.26, s * 0.32);
    p.drawPath(b);
    // The brush set here stays on the painter after return, so a caller drawing more shapes
    // afterwards fills them in `koyu`.
    p.setBrush(koyu);
    p.drawEllipse(QPointF(s * 0.38, s * 0.8), s * 0.06, s * 0.06);
    p.drawEllipse(QPointF(s * 0.74, s * 0.8), s * 0.06, s * 0.06);
}

void AraCiz(QPainter &p, double s) {
    p.drawEllipse(QRectF(s * 0.14, s * 0.14, s * 0.5, s * 0.5));
    p.drawLine(QPointF(s * 0.58, s * 0.58), QPointF(s * 0.86, s * 0.86));
}

} // namespace b2b
