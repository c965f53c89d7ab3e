#include "parakutusu.h"

#include "numfmt.h"

#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpressionValidator>

namespace b2b {

ParaKutusu::ParaKutusu(QWidget *parent) : QLineEdit(parent), format_(kMoneyFormat) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Digits, one sign and one decimal separator of the user's format; grouping is display only.
    const QString dec = QRegularExpression::escape(QLocale().decimalPoint());
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*(%1[0-9]*)?").arg(dec)), this));
    connect(this, &QLineEdit::textEdited, this, &ParaKutusu::fromText);
    showValue();
}

void ParaKutusu::setValue(double v) {
    const bool changed = v != value_;
    value_ = v;
    showValue();
    if (changed) Q_EMIT valueChanged(v);
}

void ParaKutusu::setDisplayFormat(const QString &f) {
    format_ = f;
    showValue();
}

void ParaKutusu::showValue() {
    // While edited the value is shown to the cent without grouping; the value itself keeps
    // every digit until the user changes the text.
    const QString t = editing_ ? FormatFloat(QStringLiteral("0.##"), value_) : FormatFloat(format_, value_);
    if (t != text()) setText(t);
}

void ParaKutusu::fromText(const QString &text) {
    bool ok = false;
    const double v = StrToFloatLocale(text, &ok);
    const double nv = ok ? v : 0.0;
    const bool changed = nv != value_;
    value_ = nv;
    if (changed) Q_EMIT valueChanged(nv);
}

void ParaKutusu::keyPressEvent(QKeyEvent *e) {
    e->ignore();
    Q_EMIT keyDown(e);
    if (e->isAccepted()) return;
    e->accept();
    // Either point key types the user's decimal separator.
    if (!isReadOnly() && (e->text() == QLatin1String(".") || e->text() == QLatin1String(","))) {
        const QString dec = QLocale().decimalPoint();
        const QString before = text();
        insert(dec); // the validator refuses a second separator
        if (text() != before) fromText(text());
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void ParaKutusu::keyReleaseEvent(QKeyEvent *e) {
    QLineEdit::keyReleaseEvent(e);
    Q_EMIT keyUp(e);
}

void ParaKutusu::focusInEvent(QFocusEvent *e) {
    editing_ = true;
    showValue();
    QLineEdit::focusInEvent(e);
}

void ParaKutusu::focusOutEvent(QFocusEvent *e) {
    editing_ = false;
    showValue();
    QLineEdit::focusOutEvent(e);
}

} // namespace b2b
