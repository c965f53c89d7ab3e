#pragma once
// A focused push button is pressed by Enter as well as by Space, as the program's users know it
// from their desktop. Qt presses only a dialog's default buttons on Enter; windows that must not
// close on Enter in a field (no default button) still answer Enter on a focused button.

class QObject;

namespace b2b {

// `target` is one push button, a window (its push buttons present now) or the application (every
// push button of the program).
void EnterIleBasilsin(QObject *target);

} // namespace b2b
