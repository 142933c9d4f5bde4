/*
 * Carries out an installation as one sequence that either ends complete or is rolled back.
 * install() checks the target and source folders, copies the program, settles the data-link files,
 * opens and fills the database, writes the shortcuts and finally verifies the result from disk.
 * Helpers signal trouble by throwing Failure, and a Created object records what the run adds, so
 * that install() can undo it and return the message. The order matters: the link files decide
 * which database is opened, and ownership is handed over after the database files exist. The
 * remaining functions supply default folders, desktop-entry text and a server probe.
 */
#include "Installer.h"

#include "Preferences.h"
#include "db/DataLink.h"
#include "db/Database.h"
#include "db/Migrator.h"
#include "ui/MessageService.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTextStream>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Setup {

namespace {

// Connections are opened and closed by these names. Keeping them apart lets the maintenance and
// check connections exist beside the main one, and lets undo() close all three without holding a
// handle.
const QString kConnection = QStringLiteral("setup");
const QString kMaintenance = QStringLiteral("setup_maintenance");
const QString kCheck = QStringLiteral("setup_check");
// A server that does not answer is reported soon, not after the program's
// usual wait.
constexpr int kConnectTimeout = 10;

QString shown(const QString &path) { return Isolate(QDir::toNativeSeparators(path)); }

/// A failed step: its message for the user.
struct Failure {
    // Becomes Outcome::message as it stands, so it must already be text fit for the user.
    QString message;
};

/// What this run created, removed again when the install fails.
class Created {
public:
    // Files and folders share one list, because undo() looks at the disk to see what each path is.
    // Record a path only if this run made it: whatever is listed gets deleted.
    void file(const QString &path) { m_paths << path; }
    void folder(const QString &path) { m_paths << path; }
    // Keeps the maintenance link as well as the name, since PostgreSQL cannot drop a database from
    // a connection to that same database.
    void database(const DataLink &maintenance, const QString &password, const QString &name)
    {
        m_maintenance = maintenance;
        m_password = password;
        m_database = name;
    }

    void undo()
    {
        // Connections go first, so that no database file is deleted while this process still has
        // it open.
        Db::close(kConnection);
        Db::close(kCheck);
        Db::close(kMaintenance);
        // Newest first, so contents go before the folder that holds them: with /a and then /a/b
        // recorded, /a/b is removed before /a.
        for (auto it = m_paths.crbegin(); it != m_paths.crend(); ++it) {
            const QFileInfo info(*it);
            // A symbolic link to a folder is removed as a link; recursing into it would empty the
            // folder it points to.
            if (info.isDir() && !info.isSymLink())
                QDir(*it).removeRecursively();
            else
                QFile::remove(*it);
        }
        m_paths.clear();
        // The name is set only after this run's own CREATE DATABASE succeeded, so a database that
        // was already on the server is not dropped.
        if (!m_database.isEmpty()) {
            try {
                QSqlDatabase db = Db::open(m_maintenance, kMaintenance, m_password);
                // FORCE ends sessions still connected to the database, which would otherwise make
                // the server refuse the drop.
                Db::exec(db, QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_database));
            } catch (const DbError &) {
                // The database stays; nothing more can be done from here.
            }
            Db::close(kMaintenance);
            m_database.clear();
        }
    }

    const QStringList &paths() const { return m_paths; }

private:
    QStringList m_paths;
    DataLink m_maintenance;
    QString m_password;
    QString m_database;
};

// With change left false, giveTo() does nothing, so callers need not ask whether this is a root
// install.
struct Owner {
    bool change = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

Owner resolveOwner(const QString &name)
{
    Owner owner;
    // Handing files to another user takes root rights. Without them, or with no name given, files
    // stay with the running user and the name is not even looked up.
    if (name.isEmpty() || geteuid() != 0)
        return owner;
    const QByteArray local = name.toLocal8Bit();
    // getpwnam() returns a pointer into storage that a later call may overwrite, so the two ids
    // are copied out at once.
    const passwd *pw = getpwnam(local.constData());
    if (!pw)
        throw Failure{QStringLiteral("کاربر %1 در اين سيستم وجود ندارد").arg(Isolate(name))};
    owner.change = true;
    owner.uid = pw->pw_uid;
    owner.gid = pw->pw_gid;
    return owner;
}

void giveTo(const Owner &owner, const QString &path)
{
    if (!owner.change)
        return;
    const QByteArray local = QFile::encodeName(path);
    // lchown() acts on a symbolic link itself, where chown() would change the owner of the file it
    // points to.
    if (lchown(local.constData(), owner.uid, owner.gid) != 0)
        throw Failure{QStringLiteral("مالکيت %1 تغيير نکرد").arg(shown(path))};
}

QString cannotWrite(const QString &path) { return QStringLiteral("در شاخه %1 نمي توان نوشت").arg(shown(path)); }

/// Makes a folder and the missing folders above it, recording each.
void makeFolder(const QString &path, Created &created)
{
    const QString clean = QDir::cleanPath(path);
    if (QFileInfo(clean).isDir())
        return;
    const QString parent = QFileInfo(clean).absolutePath();
    // Recursion ends at the first folder that exists, or at the root, which is its own parent. For
    // /home/u/x/y with /home/u present, x is made and recorded, then y, so undo() removes y and
    // then x.
    if (parent != clean)
        makeFolder(parent, created);
    if (!QDir().mkdir(clean))
        throw Failure{cannotWrite(parent)};
    created.folder(clean);
}

/// Copies a folder with everything in it to a new folder.
void copyFolder(const QString &from, const QString &to, Created &created)
{
    // mkdir() fails if the target already exists, so the copy never mixes with an earlier folder.
    // It also needs the parent to exist, which install() has checked.
    if (!QDir().mkdir(to))
        throw Failure{cannotWrite(QFileInfo(to).absolutePath())};
    // Recorded before the first file is copied, so a copy that breaks off halfway is removed too.
    // This single entry covers everything inside, which is why the files below are not recorded.
    created.folder(to);
    // Hidden and System are needed for dot files and for entries such as broken links, which the
    // iterator would otherwise pass over without a word.
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString path = it.next();
        // Rebuilds the path below the new folder: /cd/p/forms/a.rav copied from /cd/p to /opt/p
        // has the relative path forms/a.rav and lands in /opt/p/forms/a.rav.
        const QString target = QDir(to).filePath(source.relativeFilePath(path));
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                throw Failure{cannotWrite(QFileInfo(target).absolutePath())};
        } else if (!QFile::copy(path, target)) {
            throw Failure{cannotWrite(QFileInfo(target).absolutePath())};
        }
    }
}

/// Gives the owner write permission again (files copied from read-only
/// media are read-only).
void makeWritable(const QString &path)
{
    // Adds the two owner bits and leaves the rest as they were. A missing file is skipped, so
    // callers can pass a path that may not exist.
    QFile file(path);
    if (file.exists())
        file.setPermissions(file.permissions() | QFile::WriteOwner | QFile::ReadOwner);
}

void writeFile(const QString &path, const QByteArray &content, Created &created, bool executable)
{
    // Must be asked before open(), which creates the file. Only a new file is recorded, so undo()
    // does not delete a shortcut that was there before this run.
    const bool existed = QFileInfo::exists(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Failure{cannotWrite(QFileInfo(path).absolutePath())};
    if (!existed)
        created.file(path);
    // write() may only fill a buffer; flush() brings out errors such as a full disk while they can
    // still stop the install.
    if (file.write(content) != content.size() || !file.flush())
        throw Failure{cannotWrite(QFileInfo(path).absolutePath())};
    file.close();
    QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (executable)
        p |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    file.setPermissions(p);
}

// A refusal counts as an answer: a wrong password or an unknown database arrives as FATAL, while a
// refused connection or a timeout does not.
bool serverAnswered(const DbError &e)
{
    // libpq reports what the server said with its severity; a server that was
    // never reached leaves only libpq's own words.
    return e.text().contains(QLatin1String("FATAL"));
}

QString unreachable(const DataLink &link)
{
    return QStringLiteral("سرور بانک اطلاعاتي %1 پاسخ نمي دهد")
        .arg(Isolate(QStringLiteral("%1:%2").arg(link.dataSource).arg(link.port)));
}

QString refused(const DataLink &link, const QString &reason)
{
    return QStringLiteral("سرور بانک اطلاعاتي نقش %1 را براي بانک %2 نپذيرفت: %3")
        .arg(Isolate(link.user), Isolate(link.database), Isolate(reason));
}

/// Connects to a PostgreSQL database, creating it under the role when the
/// server lacks it.
QSqlDatabase openPostgres(const DataLink &link, const QString &password, Created &created)
{
    // The named database is tried directly first, so a role that may use it needs no access to the
    // maintenance database. Only a failure leads on to the question of whether the database is
    // missing.
    try {
        return Db::open(link, kConnection, password);
    } catch (const DbError &first) {
        // Without an answer there is no point in a second attempt, which could cost the user
        // another full timeout.
        if (!serverAnswered(first))
            throw Failure{unreachable(link)};
        DataLink maintenance = link;
        // The postgres database is the one a server normally has from the start, so it can be
        // asked about the others.
        maintenance.database = QStringLiteral("postgres");
        bool exists = true;
        try {
            QSqlDatabase admin = Db::open(maintenance, kMaintenance, password);
            exists =
                Db::scalar(admin, QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), {link.database})
                    .toInt() > 0;
            if (!exists) {
                // Checked only when a database is to be created; an existing one may have a name
                // outside this pattern. This Failure passes by the DbError handler below, and
                // undo() closes the connection.
                if (!isPlainIdentifier(link.database))
                    throw Failure{QStringLiteral("نام بانک اطلاعاتي %1 معتبر نيست: فقط حروف کوچک لاتين، رقم و _")
                                      .arg(Isolate(link.database))};
                // The name is a checked identifier: it cannot be bound.
                Db::exec(admin, QStringLiteral("CREATE DATABASE \"%1\"").arg(link.database));
                // Recorded straight after creation, so a failure in the reconnect or the
                // migrations below drops the database again.
                created.database(maintenance, password, link.database);
            }
        } catch (const DbError &e) {
            Db::close(kMaintenance);
            throw Failure{refused(link, e.text())};
        }
        Db::close(kMaintenance);
        // The database was there all along, so the first error had another reason, such as missing
        // rights, and that is the one to show.
        if (exists)
            throw Failure{refused(link, first.text())};
        try {
            return Db::open(link, kConnection, password);
        } catch (const DbError &e) {
            throw Failure{refused(link, e.text())};
        }
    }
}

/// Brings the database up to date and creates the first user when it has
/// none.
void prepareDatabase(const QSqlDatabase &db, const LoginRules::FirstUser &firstUser)
{
    // Migrations come first because the question about users needs their tables. When users are
    // found, the first-user data of the request is ignored.
    Migrator::apply(db);
    if (LoginRules::hasUsers(db))
        return;
    try {
        LoginRules::createFirstUser(db, firstUser);
    } catch (const UserError &e) {
        throw Failure{QStringLiteral("نخستين کاربر نرم افزار ثبت نشد: %1").arg(e.message())};
    }
}

QStringList templatesOf(const QString &folder)
{
    // Looks at the top level of the folder only. Sorting by name makes the check name the same
    // missing template on each run.
    return QDir(folder).entryList({QStringLiteral("*.rav")}, QDir::Files, QDir::Name);
}

/// What is missing of an installation, empty when nothing.
QString checkInstallation(const QString &folder, const QString &source, const QString &password,
                          const QStringList &shortcuts)
{
    // The checks stop at the first problem, and its text becomes the reason in install()'s
    // message. They look at the disk, not at what earlier steps believe they did.
    const QFileInfo program(QDir(folder).filePath(ProgramFileName));
    if (!program.isFile() || !program.isExecutable())
        return QStringLiteral("برنامه %1 در %2 پيدا نشد").arg(Isolate(ProgramFileName), shown(folder));
    // The list comes from the installation folder, so a program folder that was already there is
    // also reported when it lacks one of the templates.
    for (const QString &rav : templatesOf(source))
        if (!QFileInfo(QDir(folder).filePath(rav)).isFile())
            return QStringLiteral("فرم گزارش %1 در %2 پيدا نشد").arg(Isolate(rav), shown(folder));
    if (!QFileInfo(QDir(folder).filePath(PreferencesFileName)).isFile())
        return QStringLiteral("فايل %1 در %2 پيدا نشد").arg(Isolate(PreferencesFileName), shown(folder));
    for (const QString &udl : DataLinkFiles) {
        try {
            DataLink::read(QDir(folder).filePath(udl));
        } catch (const DataLinkError &e) {
            return e.message();
        }
    }
    QString problem;
    try {
        // Reads the link file again instead of taking install()'s link, so what is tested is what
        // the file really says.
        DataLink check = DataLink::read(QDir(folder).filePath(DataLinkFiles.first()));
        check.connectTimeout = kConnectTimeout;
        // SQLite creates a missing file on opening, which would hide the loss behind a new empty
        // database; hence the look at the file first.
        if (check.provider == DataLink::Provider::SQLite && !QFileInfo(check.sqliteFile()).isFile())
            throw DbError(QStringLiteral("بانک اطلاعاتي %1 پيدا نشد").arg(shown(check.sqliteFile())));
        QSqlDatabase db = Db::open(check, kCheck, password);
        if (Migrator::appliedVersions(db).isEmpty() || !LoginRules::hasUsers(db))
            problem = QStringLiteral("بانک اطلاعاتي برنامه آماده نيست");
    } catch (const DataLinkError &e) {
        problem = e.message();
    } catch (const DbError &e) {
        problem = e.text();
    }
    // Reached after success and after either error, because the handlers only store the text
    // instead of returning.
    Db::close(kCheck);
    if (!problem.isEmpty())
        return problem;
    const QByteArray entry = desktopEntry(folder).toUtf8();
    for (const QString &path : shortcuts) {
        QFile file(path);
        // Compares whole contents, so a truncated or outdated shortcut fails as well as a missing
        // one. The executable bit is the one writeFile() sets.
        if (!QFileInfo(path).isExecutable() || !file.open(QIODevice::ReadOnly) || file.readAll() != entry)
            return QStringLiteral("ميانبر %1 ساخته نشد").arg(shown(path));
    }
    return {};
}

// Applies the escapes for string values in desktop entries. Working character by character keeps
// the added backslashes from being escaped again, and an escaped line break cannot start a new
// key.
QString escapeValue(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

bool isPlainIdentifier(const QString &name)
{
    // One letter or underscore and up to 62 more characters make 63 at most, PostgreSQL's usual
    // limit for a name; a longer one would be cut short by the server.
    static const QRegularExpression re(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
}

// Two layers of escaping, in this order: first the quoting rules of Exec, then the general rules
// for string values. For /opt/a$b the first gives "/opt/a\$b" and the second "/opt/a\\$b", which a
// reader undoes in reverse.
QString execArgument(const QString &path)
{
    QString quoted;
    for (const QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted = u'"' + quoted + u'"';
    // A single percent sign starts a field code in Exec, so a folder named 50% has to be written
    // as 50%%.
    quoted.replace(u'%', QLatin1String("%%"));
    return escapeValue(quoted);
}

QString desktopEntry(const QString &programFolder)
{
    // The text depends on nothing but the folder, and checkInstallation() relies on that when it
    // builds the entry again and compares it byte for byte.
    const QString folder = QDir::cleanPath(programFolder);
    QString text;
    QTextStream out(&text);
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=" << ShortcutName << "\n"
        << "Exec=" << execArgument(QDir(folder).filePath(ProgramFileName)) << "\n"
        << "Path=" << escapeValue(folder) << "\n"
        << "Terminal=false\n"
        << "Categories=Office;Finance;\n";
    return text;
}

QString desktopFolderOf(const QString &home)
{
    // Reads the file of the given home, because under sudo QStandardPaths would answer for root
    // and not for the user who gets the shortcut.
    QFile dirs(QDir(home).filePath(QStringLiteral(".config/user-dirs.dirs")));
    if (dirs.open(QIODevice::ReadOnly | QIODevice::Text)) {
        static const QRegularExpression re(QStringLiteral("^XDG_DESKTOP_DIR=\"(.*)\"\\s*$"));
        const QStringList lines = QString::fromUtf8(dirs.readAll()).split(u'\n');
        for (const QString &line : lines) {
            const auto m = re.match(line);
            if (!m.hasMatch())
                continue;
            QString value = m.captured(1);
            // With home /home/u, the line XDG_DESKTOP_DIR="$HOME/Schreibtisch" gives
            // /home/u/Schreibtisch.
            value.replace(QLatin1String("$HOME"), home);
            // A value equal to the home folder itself is how user-dirs marks a folder as switched
            // off. It is passed over, as is a relative path, and the Desktop fallback applies
            // unless a later line fits.
            if (QDir::isAbsolutePath(value) && QDir::cleanPath(value) != QDir::cleanPath(home))
                return QDir::cleanPath(value);
        }
    }
    return QDir(home).filePath(QStringLiteral("Desktop"));
}

Targets defaultTargets()
{
    Targets t;
    if (geteuid() == 0) {
        // Empty when root logged in directly; then no owner is set, files stay with root and the
        // desktop is looked up in root's home.
        t.owner = qEnvironmentVariable("SUDO_USER");
        QString home = QDir::homePath();
        if (!t.owner.isEmpty()) {
            const QByteArray local = t.owner.toLocal8Bit();
            if (const passwd *pw = getpwnam(local.constData()))
                home = QFile::decodeName(pw->pw_dir);
        }
        t.programFolder = QStringLiteral("/opt/") + SourceFolderName;
        t.desktopFolder = desktopFolderOf(home);
        t.applicationsFolder = QStringLiteral("/usr/share/applications");
        return t;
    }
    t.programFolder = QDir::home().filePath(SourceFolderName);
    t.desktopFolder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    t.applicationsFolder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    return t;
}

QString tutorialPath(const QString &mediaFolder) { return QDir(mediaFolder).filePath(TutorialFileName); }

Outcome install(const Request &request)
{
    // Declared outside the try block so that the handlers below can still reach it. It has no
    // destructor that undoes anything: a successful run simply lets it go.
    Created created;
    try {
        // A relative folder is taken from the installation folder, not from the current directory:
        // prog with media folder /mnt/cd gives /mnt/cd/prog. An absolute one is used as given.
        const QString folder =
            QDir::cleanPath(QDir(request.mediaFolder).absoluteFilePath(request.targets.programFolder));
        const QString parent = QFileInfo(folder).absolutePath();
        // Blank input needs its own test, since an empty path would resolve to the installation
        // folder, whose parent exists. The plain returns up to here and just below need no undo,
        // as nothing has been created yet.
        if (request.targets.programFolder.trimmed().isEmpty() || !QFileInfo(parent).isDir())
            return {false, NoFolderText};

        const QString source = QDir(request.mediaFolder).filePath(SourceFolderName);
        const QFileInfo sourceProgram(QDir(source).filePath(ProgramFileName));
        if (!sourceProgram.isFile() || !sourceProgram.isExecutable())
            return {false,
                    QStringLiteral("برنامه %1 در پوشه نصب %2 پيدا نشد").arg(Isolate(ProgramFileName), shown(source))};
        // Resolved before the copy, so an unknown user name ends the run before anything is
        // written.
        const Owner owner = resolveOwner(request.targets.owner);

        // The program folder: copied when missing, an existing one left as it is.
        const bool existed = QFileInfo::exists(folder);
        if (existed && !QFileInfo(folder).isDir())
            return {false, cannotWrite(folder)};
        if (!existed)
            copyFolder(source, folder, created);
        const QString preferences = QDir(folder).filePath(PreferencesFileName);
        // A copy keeps the permissions of its source, so the preferences could be read-only here
        // and the write further down would fail.
        makeWritable(preferences);

        // The data-link files: those of an existing installation stay and
        // name its database.
        DataLink link;
        const DatabaseChoice &choice = request.database;
        if (choice.kind == DatabaseChoice::Kind::SQLite)
            link = DataLink::sqlite(SqliteFileName);
        else
            link = DataLink::postgres(choice.host, choice.port, choice.name, choice.role);
        const QString mainLink = QDir(folder).filePath(DataLinkFiles.first());
        // From here on the file outranks the request: if it names a PostgreSQL database, that one
        // is used even when SQLite was chosen. This also holds for a link file that came along
        // with the copied folder.
        if (QFileInfo::exists(mainLink)) {
            try {
                link = DataLink::read(mainLink);
            } catch (const DataLinkError &e) {
                throw Failure{e.message()};
            }
        }
        for (const QString &udl : DataLinkFiles) {
            const QString path = QDir(folder).filePath(udl);
            // Only missing link files are written, and only those are recorded, so undo() leaves
            // the ones already present alone.
            if (QFileInfo::exists(path))
                continue;
            try {
                link.write(path);
            } catch (const DataLinkError &) {
                throw Failure{cannotWrite(folder)};
            }
            created.file(path);
        }
        // Preferences are adjusted only in a fresh copy; those of an existing installation belong
        // to its user.
        if (!existed && QFileInfo::exists(preferences)) {
            Preferences p = Preferences::read(preferences);
            p.database = link.provider == DataLink::Provider::SQLite ? DatabaseName : link.database;
            if (!p.write(preferences))
                throw Failure{cannotWrite(folder)};
        }

        // The database.
        link.folder = folder;
        link.connectTimeout = kConnectTimeout;
        // The password of the request is passed on only for PostgreSQL; the SQLite connections
        // work without one.
        const QString password = link.provider == DataLink::Provider::PostgreSQL ? choice.password : QString();
        {
            // The inner block ends the handle db before the connection is closed by name; Qt
            // expects no QSqlDatabase object to be in use when its connection is removed.
            QSqlDatabase db;
            if (link.provider == DataLink::Provider::SQLite) {
                const QString file = link.sqliteFile();
                // Recorded before opening, because opening creates the file. The -wal and -shm
                // names are SQLite's companion files in write-ahead mode; if they never appear,
                // removing them does nothing.
                if (!QFileInfo::exists(file)) {
                    created.file(file + QStringLiteral("-wal"));
                    created.file(file + QStringLiteral("-shm"));
                    created.file(file);
                }
                makeWritable(file);
                // A writable file is not enough: SQLite puts its journal files beside the
                // database, so the folder must accept new files too.
                if (!QFileInfo(QFileInfo(file).absolutePath()).isWritable())
                    throw Failure{cannotWrite(QFileInfo(file).absolutePath())};
                try {
                    db = Db::open(link, kConnection);
                } catch (const DbError &e) {
                    throw Failure{e.text()};
                }
            } else {
                db = openPostgres(link, password, created);
            }
            try {
                prepareDatabase(db, request.firstUser);
            } catch (const DbError &e) {
                throw Failure{QStringLiteral("بانک اطلاعاتي آماده نشد: %1").arg(Isolate(e.text()))};
            }
        }
        Db::close(kConnection);
        if (link.provider == DataLink::Provider::SQLite)
            makeWritable(link.sqliteFile());

        // The owner of a root install owns what this run put in the program
        // folder.
        for (const QString &path : created.paths())
            if (QFileInfo::exists(path) && QFileInfo(path).absoluteFilePath().startsWith(folder))
                giveTo(owner, path);
        // A copied folder is recorded as one entry, so the loop above reached only its top. This
        // walk hands over the contents, including the database files made since the copy.
        if (owner.change && !existed) {
            QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                giveTo(owner, it.next());
        }

        // The shortcut on the desktop and the menu entry.
        const QString fileName = ShortcutName + QStringLiteral(".desktop");
        const QByteArray entry = desktopEntry(folder).toUtf8();
        QStringList shortcuts;
        const QString desktop = QDir::cleanPath(request.targets.desktopFolder);
        // cleanPath() leaves an empty text empty, so a target without a desktop folder simply gets
        // no shortcut.
        if (!desktop.isEmpty()) {
            const int before = created.paths().size();
            makeFolder(desktop, created);
            // Hands over only the folders makeFolder() has just added: with 3 paths recorded
            // before and two folders made, these are entries 3 and 4. A desktop that was already
            // there keeps its owner.
            for (int i = before; i < created.paths().size(); ++i)
                giveTo(owner, created.paths().at(i));
            const QString path = QDir(desktop).filePath(fileName);
            writeFile(path, entry, created, true);
            giveTo(owner, path);
            shortcuts << path;
        }
        const QString applications = QDir::cleanPath(request.targets.applicationsFolder);
        if (!applications.isEmpty()) {
            makeFolder(applications, created);
            const QString path = QDir(applications).filePath(fileName);
            // No giveTo() follows here, unlike for the desktop: the menu entry stays with the
            // running user, which in a root install means root.
            writeFile(path, entry, created, true);
            shortcuts << path;
        }

        // Done only when every part is in place.
        const QString missing = checkInstallation(folder, source, password, shortcuts);
        // Even at this late point a gap rolls back what the run created, so no half-finished
        // installation is left behind as if it were done.
        if (!missing.isEmpty())
            throw Failure{QStringLiteral("نصب نرم افزار کامل نشد: %1").arg(missing)};
        return {true, DoneText};
    } catch (const Failure &f) {
        created.undo();
        return {false, f.message};
    } catch (const DbError &e) {
        created.undo();
        return {false, e.text()};
    }
}

Probe probeServer(const DatabaseChoice &database)
{
    // Asks for the postgres database and not the chosen one, which may not exist before the
    // install creates it.
    DataLink link = DataLink::postgres(database.host, database.port, QStringLiteral("postgres"), database.role);
    link.connectTimeout = kConnectTimeout;
    const QString server = Isolate(QStringLiteral("%1:%2").arg(database.host).arg(database.port));
    Probe probe;
    try {
        Db::open(link, kMaintenance, database.password);
        probe.answers = true;
    } catch (const DbError &e) {
        // A rejected role or password still proves that a server is there, so the answer is
        // positive; whether the login works shows only during the install.
        probe.answers = serverAnswered(e);
    }
    Db::close(kMaintenance);
    probe.message = probe.answers ? QStringLiteral("سرور بانک اطلاعاتي %1 پاسخ مي دهد").arg(server)
                                  : QStringLiteral("سرور بانک اطلاعاتي %1 پاسخ نمي دهد").arg(server);
    return probe;
}

} // namespace Setup
