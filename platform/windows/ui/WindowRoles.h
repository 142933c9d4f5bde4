#pragma once
// What a top-level window tells the accessibility layer it is. Qt calls a
// plain QWidget window a client area ("filler" to a screen reader); our
// windows are plain QWidgets, and many are shown modally (the kit's modal
// showing, the menu's modal opening, a window's own waiting loop). While
// such a window is modal it says it is a dialog, and that it is modal, so
// that a screen reader announces it as a window and tools that give the
// keyboard to the active dialog find it. QDialog and QMainWindow keep Qt's
// own roles.

namespace WindowRoles {

/// Installs the rule (once; later calls do nothing). Call it at start-up,
/// after the application object exists.
void Install();

} // namespace WindowRoles
