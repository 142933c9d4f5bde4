#pragma once
// The five windows of install_Tondrel, created at start in this order (the
// splash first, the main form), reached through their instances, and the
// end of the program, which closes them all.

#include <QString>
#include <functional>

class QDialog;
class QFont;
class QMargins;
class QPushButton;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace Setup {

class TForm_asli;
class TForm_main;
class TForm_Tondrel3_install;
class TForm_page1;
class TForm_sql_install;

extern TForm_asli *Form_asli;
extern TForm_main *Form_main;
extern TForm_Tondrel3_install *Form_Tondrel3_install;
extern TForm_page1 *Form_page1;
extern TForm_sql_install *Form_sql_install;

/// Creates the five windows for an installation folder.
void CreateSetupForms(const QString &mediaFolder);
/// Destroys them (tests, the end of main()).
void DestroySetupForms();
/// The installation folder the windows install from.
QString MediaFolder();

/// Ends the program: every window closes and the event loops end. Tests
/// replace what ends the loops.
void EndSetupProgram();
void SetEndSetupProgram(std::function<void()> end);

// Shared look of the windows.
QFont SetupFont();
/// A dialog of the program named `name`: right to left, the shared font,
/// modal, titled `title` unless it is empty; returns its vertical layout
/// with the given margins and spacing.
QVBoxLayout *SetupDialog(QDialog *dialog, const QString &name, const QString &title, const QMargins &margins,
                         int spacing);
QLabel *SetupLabel(QWidget *parent, const QString &name, const QString &text);
QPushButton *SetupButton(QWidget *parent, const QString &name, const QString &text);

} // namespace Setup
