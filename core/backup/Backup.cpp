/*
 * Writes, checks and restores backups of the database that a data link names, taking the SQLite or
 * the PostgreSQL path by the link's provider. The public calls first refuse a file that belongs to
 * the database itself, and a restore also checks the backup before it touches the database. A new
 * backup grows in a part file and is renamed over its target, so an older backup of that name
 * survives a failed run. Failures leave as BackupError through fail and failOn; takeExitBackup
 * turns them into a result value.
 */
#include "backup/Backup.h"

#include "db/DataLink.h"
#include "db/Database.h"
#include "db/DatabaseFiles.h"
#include "db/DbTexts.h"
#include "db/Migrator.h"
#include "ui/MessageService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <filesystem>
#include <sqlite3.h>
#include <system_error>

namespace Backup {

namespace {

const QString ConnectionName = QStringLiteral("lodrin-backup");

const QString BackupFailed = QStringLiteral("گرفتن فايل پشتيبان انجام نشد");
const QString RestoreFailed = QStringLiteral("بازيابي فايل پشتيبان انجام نشد");
const QString NotFound = QStringLiteral("فايل پشتيبان پيدا نشد");
const QString CannotOpen = QStringLiteral("فايل پشتيبان باز نشد");
const QString NotABackup = QStringLiteral("اين فايل، فايل پشتيبان اين نرم افزار نمي باشد");

// A refusal: the Persian message and the file for the user, the engine's or
// the tool's text for the query log only.
[[noreturn]] void fail(const QString &message, const QString &file, const QString &engineText = {})
{
    // A check that fails without any engine text, as in refuseNewer, adds nothing to the log.
    if (!engineText.trimmed().isEmpty())
        LogEngineText(engineText.trimmed(), file);
    throw BackupError(file.isEmpty() ? message : message + QLatin1Char('\n') + Isolate(file));
}

// A database error met on the way: the program's own Persian message as it
// stands, the engine's text behind the given message.
[[noreturn]] void failOn(const DbError &e, const QString &message, const QString &file)
{
    // Text that is not the engine's is already meant for the user, so it goes on without the given
    // message, the file name or a log entry.
    if (e.isEngineText())
        fail(message, file, e.text());
    throw BackupError(e.text());
}

// Folder "/b", name "shop", date "1392/01/15" and time 09:30:05 with the exit backup's middle text
// give "/b/shop/shop_backup date is 13920115 time is 093005.bak".
QString fileName(const QString &folder, const QString &databaseName, const QString &middle, const QString &todayDate,
                 const QTime &time)
{
    const QString name = safeDatabaseName(databaseName);
    return backupFolder(folder, name) + QLatin1Char('/') + name + middle + datePart(todayDate) +
        QStringLiteral(" time is ") + timePart(time) + QStringLiteral(".bak");
}

// Moves a finished file over its target in one step.
void moveInto(const QString &from, const QString &to)
{
    // std::filesystem::rename replaces an existing target, which QFile::rename refuses to do. With
    // the error_code overload a failure comes back in ec and does not throw.
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            ec);
    // On failure the target still holds what it held before; only the part file is dropped.
    if (ec) {
        QFile::remove(from);
        fail(BackupFailed, to, QString::fromLocal8Bit(ec.message().c_str()));
    }
}

// The part file written beside the target before it is moved over it.
QString partFile(const QString &file) { return file + QStringLiteral(".part"); }

// A backup written over the database, its log or its journal destroys it;
// one read from them is no backup. Refused before anything is opened,
// removed or written: the file itself, and the part file removed and
// written beside a backup's target.
void refuseDatabaseFile(const DataLink &link, const QString &file, bool withPart)
{
    // For PostgreSQL the list stays empty, as the link then names no database file.
    QStringList own;
    if (link.provider == DataLink::Provider::SQLite)
        own << link.sqliteFile();
    if (Db::isDatabaseFile(file, own) || (withPart && Db::isDatabaseFile(partFile(file), own)))
        fail(DbText::DatabaseFileChosen, file);
}

// ---- SQLite ------------------------------------------------------------------

void sqliteBackup(const DataLink &link, const QString &file)
{
    const QString part = partFile(file);
    // VACUUM INTO refuses a target that already has content, so a part file left by a broken run
    // must go first.
    QFile::remove(part);
    try {
        {
            // The inner block ends this QSqlDatabase copy before Db::close runs, since Qt wants no
            // copies left when a named connection is removed.
            const QSqlDatabase db = Db::open(link, ConnectionName);
            Db::exec(db, QStringLiteral("VACUUM INTO ?"), {part});
        }
        Db::close(ConnectionName);
    } catch (const DbError &e) {
        // Close first, then delete: some platforms will not remove a file that is still open.
        Db::close(ConnectionName);
        QFile::remove(part);
        failOn(e, BackupFailed, file);
    }
    moveInto(part, file);
}

// Owns a raw SQLite handle and closes it when the scope ends, also when fail throws past it.
// sqlite3_open_v2 can leave a handle behind even when it fails, and closing null does nothing.
// Pass it by reference, as a copy would close the same handle twice.
struct SqliteHandle {
    sqlite3 *db = nullptr;
    ~SqliteHandle() { sqlite3_close_v2(db); }
    QString error() const { return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString(); }
};

// The tables a backup of this system's database holds.
int countSystemTables(sqlite3 *db, QString *error)
{
    sqlite3_stmt *st = nullptr;
    // The names are compared in lower case because SQLite keeps the spelling used at creation. A
    // full match counts 3, the number openBackupFile asks for.
    const char *sql = "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' "
                      "AND lower(name) IN ('t110', 'schema_version', 'setting')";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        // -1 keeps a failed query apart from a true count of 0 to 3. SQLite reads a file lazily,
        // so one that is no database usually opens well and fails only here.
        return -1;
    }
    int count = -1;
    if (sqlite3_step(st) == SQLITE_ROW)
        count = sqlite3_column_int(st, 0);
    else
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    return count;
}

// A backup of a newer program holds a schema this one does not know:
// restored, the program would run on it. Refused naming both versions.
void refuseNewer(int newest, const QString &file)
{
    const int known = Migrator::knownVersion();
    // Only a higher version is refused: with 12 known, 13 fails while 12 and 11 pass.
    if (newest > known)
        fail(DbText::NewerBackup.arg(DbText::SchemaVersion(newest), DbText::SchemaVersion(known)), file);
}

// Leaves the backup open in h for the caller once the file, its tables and its schema version have
// passed. When it throws, the caller's SqliteHandle closes whatever was opened.
void openBackupFile(const QString &file, SqliteHandle &h)
{
    if (!QFileInfo(file).isFile())
        fail(NotFound, file);
    // Read-only, so the backup itself cannot be changed and a missing file is not created.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &h.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        fail(CannotOpen, file, h.error());
    QString error;
    const int tables = countSystemTables(h.db, &error);
    // Catches a failed count (-1) as well as a partial one; in the second case error is empty and
    // nothing is logged.
    if (tables != 3)
        fail(NotABackup, file, error);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(h.db, "SELECT MAX(version) FROM schema_version", -1, &st, nullptr) != SQLITE_OK)
        fail(NotABackup, file, h.error());
    const bool read = sqlite3_step(st) == SQLITE_ROW;
    // MAX over an empty table still yields one row holding NULL, which sqlite3_column_int reads as
    // 0.
    const int newest = read ? sqlite3_column_int(st, 0) : 0;
    // Nothing owns the statement, so it is finalized before any of the throws below.
    sqlite3_finalize(st);
    if (!read)
        fail(NotABackup, file, h.error());
    refuseNewer(newest, file);
}

void sqliteRestore(const DataLink &link, const QString &file)
{
    SqliteHandle source;
    openBackupFile(file, source);
    // Failures of the copy are only noted here and thrown after the connection is closed: fail
    // throws a BackupError, which the DbError handler below would not catch.
    QString failure;
    try {
        {
            const QSqlDatabase db = Db::open(link, ConnectionName);
            sqlite3 *target = Db::sqliteHandle(db);
            if (!target) {
                failure = QStringLiteral("no SQLite handle for the restore connection");
            } else if (sqlite3_backup *copy = sqlite3_backup_init(target, "main", source.db, "main")) {
                // -1 asks for all remaining pages in a single step.
                const int step = sqlite3_backup_step(copy, -1);
                // Needed whatever the step returned: it frees the copy and rolls back an
                // unfinished write to the target.
                const int finish = sqlite3_backup_finish(copy);
                // Both results count, because a step stopped by a busy or locked database is not
                // reported again by finish.
                if (step != SQLITE_DONE || finish != SQLITE_OK)
                    failure = QString::fromUtf8(sqlite3_errmsg(target));
            } else {
                // A failed sqlite3_backup_init leaves its error on the target connection, not on
                // the source.
                failure = QString::fromUtf8(sqlite3_errmsg(target));
            }
        }
        Db::close(ConnectionName);
    } catch (const DbError &e) {
        Db::close(ConnectionName);
        failOn(e, RestoreFailed, file);
    }
    if (!failure.isEmpty())
        fail(RestoreFailed, file, failure);
}

void sqliteCheck(const QString &file)
{
    SqliteHandle source;
    openBackupFile(file, source);
}

// ---- PostgreSQL -----------------------------------------------------------------

QString tool(const char *name)
{
    // The packaged tool wins over one on the PATH. When neither is found the bare name is
    // returned, so the start fails in runTool and the error names the tool.
    QString packaged = QStringLiteral("/usr/lib/postgresql/15/bin/") + QLatin1String(name);
    if (QFileInfo(packaged).isExecutable())
        return packaged;
    const QString found = QStandardPaths::findExecutable(QLatin1String(name));
    return found.isEmpty() ? QLatin1String(name) : found;
}

// exitCode is -1 when the tool did not start or crashed, so callers need only test for anything
// other than 0.
struct ToolResult {
    int exitCode = -1;
    QString output;
    QString error;
};

// Runs a client tool with an argument list (no shell). The server, port,
// user and database go through the environment, where no value can be read
// as an option or a connection string.
ToolResult runTool(const DataLink &link, const char *name, const QStringList &arguments)
{
    QProcess p;
    // Starting from the program's own environment lets a PGPASSWORD set there reach the tool.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGHOST"), link.dataSource);
    env.insert(QStringLiteral("PGPORT"), QString::number(link.port));
    env.insert(QStringLiteral("PGDATABASE"), link.database);
    // Without a user in the link, an inherited PGUSER is removed too, so libpq falls back to its
    // own default.
    if (!link.user.isEmpty())
        env.insert(QStringLiteral("PGUSER"), link.user);
    else
        env.remove(QStringLiteral("PGUSER"));
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QString::number(link.connectTimeout));
    // Settings from a service file take precedence over the PG variables and could point the tool
    // at another server.
    env.remove(QStringLiteral("PGSERVICE"));
    p.setProcessEnvironment(env);
    p.start(tool(name), arguments);
    ToolResult r;
    if (!p.waitForStarted(30000)) {
        r.error = p.errorString() + QLatin1Char('\n') + tool(name);
        return r;
    }
    // Gives the tool end-of-file on its input, so it cannot wait for something to be typed.
    p.closeWriteChannel();
    // No time limit, since a large dump can outlast Qt's default of 30 seconds; the calling thread
    // blocks until the tool ends.
    p.waitForFinished(-1);
    r.output = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.error = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    if (r.exitCode != 0 && r.error.isEmpty())
        r.error = p.errorString();
    return r;
}

void postgresBackup(const DataLink &link, const QString &file)
{
    const QString part = partFile(file);
    QFile::remove(part);
    // Option and path form one argument, so a path with blanks or a leading dash stays a path.
    const ToolResult r =
        runTool(link, "pg_dump", {QStringLiteral("--format=custom"), QStringLiteral("--file=") + part});
    if (r.exitCode != 0) {
        QFile::remove(part);
        fail(BackupFailed, file, r.error);
    }
    moveInto(part, file);
}

// Runs pg_restore twice without a database name, so it only reads the archive: first the contents
// list, then the rows of schema_version.
void postgresCheck(const DataLink &link, const QString &file)
{
    if (!QFileInfo(file).isFile())
        fail(NotFound, file);
    const ToolResult r = runTool(link, "pg_restore", {QStringLiteral("--list"), QStringLiteral("--"), file});
    // Matches a list entry such as "TABLE public t110 owner". The blank after the name keeps out
    // longer names, and "TABLE DATA public t110" does not match because one word alone may stand
    // between.
    static const QRegularExpression users(QStringLiteral("\\bTABLE \\S+ t110 "));
    static const QRegularExpression versions(QStringLiteral("\\bTABLE \\S+ schema_version "));
    if (r.exitCode != 0 || !r.output.contains(users) || !r.output.contains(versions))
        fail(NotABackup, file, r.error);
    // The rows of schema_version, as the COPY block of the data-only script.
    const ToolResult data = runTool(link, "pg_restore",
                                    {QStringLiteral("--data-only"), QStringLiteral("--table=schema_version"),
                                     QStringLiteral("--file=-"), QStringLiteral("--"), file});
    if (data.exitCode != 0)
        fail(NotABackup, file, data.error);
    int newest = 0;
    bool inCopy = false;
    for (const QString &line : data.output.split(QLatin1Char('\n'))) {
        if (!inCopy) {
            // Skips the script's preamble up to the line that starts the COPY block; the rows
            // begin on the next line.
            inCopy = line.startsWith(QLatin1String("COPY ")) && line.contains(QLatin1String("schema_version"));
            continue;
        }
        if (line == QLatin1String("\\."))
            break;
        // The first tab-separated field is taken as a number, so rows 2, 9 and 10 give 10, where a
        // text comparison would give 9. A field that is no number counts as 0.
        newest = std::max(newest, line.section(QLatin1Char('\t'), 0, 0).toInt());
    }
    refuseNewer(newest, file);
}

void postgresRestore(const DataLink &link, const QString &file)
{
    postgresCheck(link, file);
    // Without --dbname pg_restore would print a script and not connect, so the database is named
    // here although PGDATABASE is set as well.
    const ToolResult r = runTool(link, "pg_restore",
                                 {QStringLiteral("--clean"), QStringLiteral("--if-exists"),
                                  QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
                                  QStringLiteral("--dbname=") + link.database, QStringLiteral("--"), file});
    if (r.exitCode != 0)
        fail(RestoreFailed, file, r.error);
}

} // namespace

// Cuts by position, so month and day need their leading zeros: "1392/1/5" would give "13921/",
// with a separator left in it.
QString datePart(const QString &todayDate) { return todayDate.mid(0, 4) + todayDate.mid(5, 2) + todayDate.mid(8, 2); }

QString timePart(const QTime &time) { return time.toString(QStringLiteral("HHmmss")); }

// "a/b:c" becomes "a_b_c", " ..shop" becomes "shop", and "..." leaves nothing and becomes
// "database".
QString safeDatabaseName(const QString &name)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString safe;
    for (const QChar c : name)
        safe += (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || forbidden.contains(c))
            ? QLatin1Char('_')
            : c;
    safe = safe.trimmed();
    // Dots and blanks are taken off in one loop because they can alternate, as in ". .shop".
    while (safe.startsWith(QLatin1Char('.')) || safe.startsWith(QLatin1Char(' ')))
        safe.remove(0, 1);
    return safe.isEmpty() ? QStringLiteral("database") : safe;
}

QString backupFolder(const QString &folder, const QString &databaseName)
{
    return folder + QLatin1Char('/') + safeDatabaseName(databaseName);
}

QString exitBackupFile(const QString &folder, const QString &databaseName, const QString &todayDate, const QTime &time)
{
    return fileName(folder, databaseName, QStringLiteral("_backup date is "), todayDate, time);
}

// The different middle text keeps this file apart from an exit backup taken in the same second.
QString beforeRestoreFile(const QString &folder, const QString &databaseName, const QString &todayDate,
                          const QTime &time)
{
    return fileName(folder, databaseName, QStringLiteral("_backup before restore backup date is "), todayDate, time);
}

void backup(const DataLink &link, const QString &file)
{
    // Only a backup writes a part file, so only here is that name tested as well.
    refuseDatabaseFile(link, file, true);
    if (link.provider == DataLink::Provider::SQLite)
        sqliteBackup(link, file);
    else
        postgresBackup(link, file);
}

void checkBackupFile(const DataLink &link, const QString &file)
{
    refuseDatabaseFile(link, file, false);
    if (link.provider == DataLink::Provider::SQLite)
        sqliteCheck(file);
    else
        postgresCheck(link, file);
}

void restore(const DataLink &link, const QString &file)
{
    refuseDatabaseFile(link, file, false);
    if (link.provider == DataLink::Provider::SQLite)
        sqliteRestore(link, file);
    else
        postgresRestore(link, file);
}

QString exitBackupFailedMessage()
{
    return QStringLiteral("بدليل وجود خطا در سيستم گرفتن فايل پشتيبان با شکست روبرو گرديد");
}

ExitBackup takeExitBackup(const DataLink &link, const QString &drive, const QString &databaseName,
                          const QString &todayDate, const QTime &time, QString *file, QString *error)
{
    // No backup folder, or one that cannot be made: no backup.
    if (drive.trimmed().isEmpty())
        return ExitBackup::NoFolder;
    QDir dir;
    // mkdir makes one level only. Its result is not looked at, because the isDir test on the
    // subfolder below settles both attempts.
    if (!QFileInfo(drive).isDir())
        dir.mkdir(drive);
    const QString folder = backupFolder(drive, databaseName);
    if (!QFileInfo(folder).isDir())
        dir.mkdir(folder);
    if (!QFileInfo(folder).isDir())
        return ExitBackup::NoFolder;
    const QString target = exitBackupFile(drive, databaseName, todayDate, time);
    // Set before the backup runs, so the caller learns the name after a failure too.
    if (file)
        *file = target;
    try {
        backup(link, target);
    } catch (const BackupError &e) {
        if (error)
            *error = e.text();
        return ExitBackup::Failed;
    }
    return ExitBackup::Taken;
}

} // namespace Backup
