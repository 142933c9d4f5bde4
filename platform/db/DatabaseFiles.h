#pragma once
// The files of the SQLite databases this process has open, and the check of
// every file the user chooses against them.
//
// SQLite keeps its locks per process: opening and closing the database file,
// its "-wal" or its "-shm" through any handle but SQLite's own drops every
// lock the connection holds, and another workstation then takes itself for
// the last one and removes the log that holds our saves. Writing over one of
// them (a backup, a PDF) destroys the database. So a file the user chose
// (backup and restore, logo, skins, report and workbook targets, import
// sources) is compared with them before anything opens, reads or writes it,
// by device and inode where it exists (another name of it, a hard link or a
// symbolic link, is the same file), by its folder and name where it does not
// yet exist. Nothing is opened to compare. PostgreSQL's files are the
// server's: there is nothing to compare.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace Db {

/// Whether `path` is the SQLite database `databaseFile` or its "-wal",
/// "-shm" or "-journal" file.
bool isFileOf(const QString &path, const QString &databaseFile);
/// Whether `path` is a file of the SQLite database of the connection `db`
/// (never for PostgreSQL).
bool isFileOf(const QString &path, const QSqlDatabase &db);
/// Whether `path` is a file of a SQLite database open in this process
/// through Db::open(), or of one of `databaseFiles`.
bool isDatabaseFile(const QString &path, const QStringList &databaseFiles = {});
/// The refusal: the Persian message and the file on a line of its own.
QString databaseFileMessage(const QString &path);
/// Throws UserError with databaseFileMessage() when isDatabaseFile().
void refuseDatabaseFile(const QString &path, const QStringList &databaseFiles = {});

/// Kept by Db::open() and Db::close(): the SQLite file a named connection
/// has open.
void noteDatabaseOpened(const QString &connectionName, const QString &file);
void noteDatabaseClosed(const QString &connectionName);

} // namespace Db
