#pragma once
// What main() sets up before the main window: the locale the widgets format
// numbers with, the application font, and the windows and menu commands that
// every subsystem offers to the main menu. Kept apart from main() so that the
// tests set the program up exactly as it starts.

class QApplication;

/// The locale every widget formats numbers with. Codes, line numbers and
/// amounts are shown in Latin digits without group separators of the
/// locale (amounts are grouped by their own painter), so that a grid never
/// mixes digit forms; the Persian texts of Qt's own dialogs come from the
/// translation loaded in main().
void ApplyProgramLocale();
/// The Persian-capable application font, sized in pixels.
void ApplyProgramFont(QApplication &app);
/// Every subsystem's windows and menu commands, registered once.
void RegisterProgramWindows();
