#pragma once
// The backup commands of the main window: the manual backup (N91), the
// restore (N92) and the exit backup taken when the main window closes. All
// run on the connection that "server.udl" names (backup/Backup.h); the
// shared connection stays open and usable throughout.

#include <QString>
#include <functional>

class QWidget;
class TForm_main;

namespace BackupCommands {

/// The file dialogs of the commands; tests replace them. Each returns the
/// file chosen, empty when cancelled.
std::function<QString(QWidget *)> &chooseBackupFile();  // SaveDialog2
std::function<QString(QWidget *)> &chooseRestoreFile(); // OpenDialog1

/// Registers N91 and N92 with the main menu.
void registerCommands();

/// The manual backup (N91).
void N91Click(TForm_main &main);
/// The restore (N92): backs the current state up, replaces the database
/// with the chosen backup and closes the main window.
void N92Click(TForm_main &main);
/// The exit backup (the main window's exitBackup hook).
void ExitBackup(TForm_main &main);

} // namespace BackupCommands
