#pragma once
// Backups of the database and their restore, on the connection that
// "server.udl" names (never the shared connection).
//
// SQLite: a backup is the database written by "VACUUM INTO ?" to a file
// beside the target, then moved over it; a restore copies the backup into
// the live database through SQLite's online backup, in one step that other
// connections see whole. PostgreSQL: pg_dump in its custom format and
// pg_restore --clean --if-exists --single-transaction, run without a shell,
// with host, port, user and database from the data link in their
// environment; the password comes only from PGPASSWORD or the password file.
// A file that is not a backup of this system's database on this engine is
// refused before anything is replaced.

#include <QString>
#include <QTime>
#include <stdexcept>

class DataLink;

namespace Backup {

/// A failed backup or restore. The text is a Persian message (with the file
/// it concerns); the engine's or the tool's own text has gone to the query
/// log (LogEngineText) when it was thrown.
class BackupError : public std::runtime_error {
public:
    explicit BackupError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

// ---- file names -------------------------------------------------------------
/// The eight digits of a date "1392/01/15": "13920115".
QString datePart(const QString &todayDate);
/// Hours, minutes and seconds, two digits each: "093005".
QString timePart(const QTime &time);
/// The database name of the preferences file as a part of a file name:
/// characters that a file name cannot hold (separators, wildcards, quotes,
/// controls) become "_", leading dots and blanks go; "database" when
/// nothing is left.
QString safeDatabaseName(const QString &name);
/// The folder of a database's backups: folder + "/" + database name.
QString backupFolder(const QString &folder, const QString &databaseName);
/// folder/name/name_backup date is <date> time is <time>.bak
QString exitBackupFile(const QString &folder, const QString &databaseName, const QString &todayDate, const QTime &time);
/// folder/name/name_backup before restore backup date is <date> time is <time>.bak
QString beforeRestoreFile(const QString &folder, const QString &databaseName, const QString &todayDate,
                          const QTime &time);

// ---- backup and restore -------------------------------------------------------
/// Writes a backup of the database the link names into `file` (replacing a
/// file of that name only once the backup is complete). Throws BackupError.
void backup(const DataLink &link, const QString &file);
/// Throws BackupError when `file` is not a backup of this system's database
/// made by this engine.
void checkBackupFile(const DataLink &link, const QString &file);
/// Replaces the database the link names with the backup in `file` (checked
/// first), whole or not at all. Throws BackupError.
void restore(const DataLink &link, const QString &file);

// ---- the exit backup ------------------------------------------------------------
/// The message of a failed exit backup.
QString exitBackupFailedMessage();

enum class ExitBackup { Taken, NoFolder, Failed };
/// The backup taken when the program ends: the backup folder `drive` (one
/// level made when missing) and its subfolder of the database name; no
/// folder, no backup. `file` receives the file's name, `error` the failure.
ExitBackup takeExitBackup(const DataLink &link, const QString &drive, const QString &databaseName,
                          const QString &todayDate, const QTime &time, QString *file = nullptr,
                          QString *error = nullptr);

} // namespace Backup
