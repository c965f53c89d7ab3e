#pragma once
// Pictures the program draws itself and uses in more than one window.

class QColor;
class QPainter;

namespace b2b {

// A shopping basket in a square of side `s`, outlined with the painter's pen; wheels in `koyu`.
void SepetCiz(QPainter &p, double s, const QColor &koyu);
// A magnifying glass in a square of side `s`, with the painter's pen.
void AraCiz(QPainter &p, double s);

} // namespace b2b
