#pragma once
// Money edit box: holds a floating-point value, shows it in a display pattern ("#,###,##0.00")
// while it has no focus and as a plain number while it is edited. Key presses and releases are
// reported so the window can act on them (F4, Enter) before or after the box does.

#include <QLineEdit>

namespace b2b {

class ParaKutusu : public QLineEdit {
    Q_OBJECT
public:
    explicit ParaKutusu(QWidget *parent = nullptr);

    double Value() const { return value_; }
    void setValue(double v);
    QString DisplayFormat() const { return format_; }
    void setDisplayFormat(const QString &f);

Q_SIGNALS:
    // Sent before the box handles the key; a handler that accepts the event consumes it.
    void keyDown(QKeyEvent *e);
    // Sent after the box handled the key (also for keys it consumed or ignored).
    void keyUp(QKeyEvent *e);
    void valueChanged(double v);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void showValue();
    void fromText(const QString &text);

    double value_ = 0;
    QString format_;
    bool editing_ = false;
};

} // namespace b2b
