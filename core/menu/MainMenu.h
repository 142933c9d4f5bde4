#pragma once
// The full main menu MainMenu1 and the fixed toolbar of the main window.
// Every item is a QAction (or a QMenu for submenus) whose objectName is the
// item's component name ("N60"); access rights and the menu tree find items
// by that name.

class QMenuBar;
class TForm_main;

/// Builds MainMenu1 with every item, caption, shortcut and command.
QMenuBar *CreateMainMenu1(TForm_main *owner);
/// Fills the fixed toolbar tab(s) of PageControl1.
void CreateToolbar(TForm_main *owner);
