#include "dugmetusu.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace b2b {

namespace {

class EnterSuzgeci : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto *b = qobject_cast<QPushButton *>(o);
        if (!b || !b->hasFocus() || !b->isEnabled() || !b->isVisible()) return false;
        auto *k = static_cast<QKeyEvent *>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        if (!enter || mods != Qt::NoModifier) return false;
        // One press per key stroke, as with Space; a held key does not repeat the action.
        if (!k->isAutoRepeat()) b->click();
        return true;
    }
};

EnterSuzgeci &suzgec() {
    static EnterSuzgeci *s = new EnterSuzgeci; // lives as long as the program
    return *s;
}

} // namespace

void EnterIleBasilsin(QObject *target) {
    if (!target) return;
    if (qobject_cast<QCoreApplication *>(target) || qobject_cast<QPushButton *>(target)) {
        target->installEventFilter(&suzgec());
        return;
    }
    for (QPushButton *b : target->findChildren<QPushButton *>()) b->installEventFilter(&suzgec());
}

} // namespace b2b
