#pragma once
// Keyboard layouts: the Persian layout ("00000429") for right-to-left text
// and the Latin layout ("00000409") for codes, paths and addresses. Best
// effort: on X11 the keyboard group whose layout is Persian ("ir") or Latin
// ("us", else the first other one) is locked; where the platform offers no
// such switch (Wayland, offscreen, other systems) nothing happens. A missing
// layout never stops a window.

#include <QString>

class QApplication;
class QWidget;

namespace KeyboardLayout {

inline const QString Persian = QStringLiteral("00000429");
inline const QString Latin = QStringLiteral("00000409");

/// Activates a layout by its identifier; false when nothing was switched.
bool activate(const QString &layoutId);
inline bool activatePersian() { return activate(Persian); }
inline bool activateLatin() { return activate(Latin); }

/// Whether this session can switch layouts at all.
bool available();

/// Marks a field that takes Latin text: entering it activates the Latin
/// layout and, with `persianOnExit`, leaving it activates the Persian one.
void markLatinField(QWidget *field, bool persianOnExit = true);

/// Activates the Persian layout whenever a right-to-left text field receives
/// the focus (and the Latin one for fields marked Latin). Installed once for
/// the application.
void installFocusSwitcher(QApplication *app);

} // namespace KeyboardLayout
