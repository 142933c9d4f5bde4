#include "db/DatabaseFiles.h"

#include "db/DbTexts.h"
#include "ui/MessageService.h"

#include <QDir>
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

// Where the kernel takes `path`: its folder resolved as the kernel walks it
// (symbolic links and ".." alike: "l/.." is the folder above the one "l"
// leads to, not the folder "l" sits in), then its last name followed while
// it is a symbolic link (a link to a file not yet there is where a write
// through it would go). Never judged by the text of the path.
fs::path real(const QString &path)
{
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path.toStdU16String()), ec);
    for (int hops = 0; hops < 40; ++hops) {
        const fs::path name = p.filename();
        if (name.empty() || name == "." || name == "..") {
            fs::path folder = fs::weakly_canonical(p, ec);
            return ec ? p : folder;
        }
        fs::path folder = fs::weakly_canonical(p.parent_path(), ec);
        if (ec)
            folder = p.parent_path();
        p = folder / name;
        if (!fs::is_symlink(fs::symlink_status(p, ec)))
            return p;
        const fs::path target = fs::read_symlink(p, ec);
        if (ec)
            return p;
        p = target.is_absolute() ? target : folder / target;
    }
    return p;
}

QString realName(const QString &path) { return QString::fromStdU16String(real(path).u16string()); }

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
    const fs::path chosen = real(path);
    std::error_code ec;
    const bool chosenExists = fs::exists(chosen, ec);
    // SQLite keeps its log, index and journal beside the real file behind
    // any link; the names beside the link are refused too.
    for (const QString &base : {realName(databaseFile), databaseFile}) {
        for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
            const fs::path file = real(base + QLatin1String(suffix));
            if (chosenExists ? sameFile(chosen, file) : sameName(chosen, file))
                return true;
        }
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
    openFiles().insert(connectionName, realName(file));
}

void noteDatabaseClosed(const QString &connectionName)
{
    const QMutexLocker locker(&openFilesLock());
    openFiles().remove(connectionName);
}

} // namespace Db
