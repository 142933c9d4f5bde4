#pragma once
// The program's file dialogs. A dialog lists the files of a folder, and
// Qt's own dialog opens each file to tell its type from its first bytes.
// When the folder holds the SQLite database, that opening and closing in
// this process releases every lock SQLite holds on the file (POSIX locks
// belong to the process, and any close drops them): another workstation
// that then closes its connection takes itself for the last one, removes
// the write-ahead log, and what this program writes afterwards goes into a
// log that no longer exists and is lost without an error. These dialogs
// tell a file's type from its name alone and never open a file.

#include <QString>

class QAbstractFileIconProvider;
class QWidget;

namespace FileDialogs {

/// Asks for a file to write; `path` is the folder or the file proposed.
/// Empty when cancelled.
QString saveFileName(QWidget *parent, const QString &caption, const QString &path, const QString &filter);
/// Asks for an existing file to read. Empty when cancelled.
QString openFileName(QWidget *parent, const QString &caption, const QString &folder = {}, const QString &filter = {});
/// Asks for an existing folder. Empty when cancelled.
QString existingDirectory(QWidget *parent, const QString &caption, const QString &folder = {});

/// The names and icons the dialogs show: by the file's name, never by its
/// content.
const QAbstractFileIconProvider *iconProvider();

} // namespace FileDialogs
