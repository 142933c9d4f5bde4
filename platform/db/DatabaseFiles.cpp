#include "db/DatabaseFiles.h"

#include "db/DbTexts.h"
#include "ui/MessageService.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <filesystem>
#include <system_error>
#include <utility>

namespace Db {

namespace {

namespace fs = std::filesystem;

QMutex &openFilesLock()
{
    static QMutex lock;
    return lock;
}

QHash<QString, QString> &openFiles() // connection name -> database file
{
    static QHash<QString, QString> files;
    return files;
}

fs::path toPath(const QString &path) { return fs::path(QDir::cleanPath(path).toStdU16String()); }

// A path with its symbolic links followed as far as they lead (a link to a
// file not yet there is where a write through it would go).
fs::path resolved(fs::path p)
{
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
        const fs::path target = fs::read_symlink(p, ec);
        if (ec)
            break;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return fs::absolute(p, ec).lexically_normal();
}

bool sameFile(const fs::path &a, const fs::path &b)
{
    std::error_code ec;
    return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec) && !ec;
}

// The same folder (by device and inode) and the same name.
bool sameName(const fs::path &a, const fs::path &b)
{
    if (a.filename() != b.filename())
        return false;
    const fs::path aFolder = a.parent_path().empty() ? fs::path(".") : a.parent_path();
    const fs::path bFolder = b.parent_path().empty() ? fs::path(".") : b.parent_path();
    return sameFile(aFolder, bFolder);
}

} // namespace

bool isFileOf(const QString &path, const QString &databaseFile)
{
    if (path.trimmed().isEmpty() || databaseFile.trimmed().isEmpty())
        return false;
    const fs::path chosen = resolved(toPath(path));
    std::error_code ec;
    const bool chosenExists = fs::exists(chosen, ec);
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        const fs::path file = resolved(toPath(databaseFile + QLatin1String(suffix)));
        if (chosenExists ? sameFile(chosen, file) : sameName(chosen, file))
            return true;
    }
    return false;
}

bool isFileOf(const QString &path, const QSqlDatabase &db)
{
    return db.isValid() && db.driverName() == QLatin1String("QSQLITE") && isFileOf(path, db.databaseName());
}

bool isDatabaseFile(const QString &path, const QStringList &databaseFiles)
{
    QStringList files = databaseFiles;
    {
        const QMutexLocker locker(&openFilesLock());
        files += openFiles().values();
    }
    for (const QString &file : std::as_const(files))
        if (isFileOf(path, file))
            return true;
    return false;
}

QString databaseFileMessage(const QString &path)
{
    return DbText::DatabaseFileChosen + QLatin1Char('\n') + Isolate(QDir::toNativeSeparators(path));
}

void refuseDatabaseFile(const QString &path, const QStringList &databaseFiles)
{
    if (isDatabaseFile(path, databaseFiles))
        throw UserError(databaseFileMessage(path), MessageService::Kind::Error);
}

void noteDatabaseOpened(const QString &connectionName, const QString &file)
{
    const QMutexLocker locker(&openFilesLock());
    openFiles().insert(connectionName, QFileInfo(file).absoluteFilePath());
}

void noteDatabaseClosed(const QString &connectionName)
{
    const QMutexLocker locker(&openFilesLock());
    openFiles().remove(connectionName);
}

} // namespace Db
