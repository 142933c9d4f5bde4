/*
 * Packages the programs once per suite, then gives each test its own scratch folder and database
 * name. Tests start the installer as a child process through install or installAs, which build the
 * argument list and hand it with a controlled environment to runProgram. The outcome comes back as
 * a Ran, and the remaining helpers read back what was left on disk or on the server. With
 * PostgreSQL the suite's role exists before the first test, and each test drops its own database
 * before the role is dropped at the end.
 */
#pragma once
// Shared by the setup tests: one installation folder made by
// scripts/package.sh from the programs already built, a scratch folder per
// test with HOME and the desktop folders inside it, the database of the run
// (a PostgreSQL role and database when LODRIN_TEST_DB=postgres), and the
// installer run as a program.

#include "Installer.h"
#include "TestDatabase.h"
#include "db/DataLink.h"
#include "db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/types.h>
#include <unistd.h>

namespace SetupTest {

using Env = QProcessEnvironment;

struct Ran {
    // Stays at -1 when the program crashed, so a crash can't be mistaken for an exit code the
    // installer chose.
    int code = -1;
    QString out;
    QString err;
};

struct UserHome {
    QString home;
    uid_t uid = 0;
    gid_t gid = 0;
};

inline bool usingPostgres() { return TestDb::usingPostgres(); }

// The PG variables are the ones PostgreSQL's own clients read, so a run is pointed at another
// server without changing the tests.
inline QString pgHost() { return qEnvironmentVariable("PGHOST", QStringLiteral("127.0.0.1")); }

inline QString port() { return qEnvironmentVariable("PGPORT", QStringLiteral("5432")); }

// Roles belong to the whole server, not to one database; the process id keeps two test runs on the
// same server from dropping each other's role.
inline QString role() { return QStringLiteral("lodrin_setup_%1").arg(QCoreApplication::applicationPid()); }

/// Runs one statement on the server's maintenance database as the test's
/// superuser.
inline QVariant adminScalar(const QString &sql, const QVariantList &binds = {})
{
    // Declared outside the inner block because the connection and the query must both be gone
    // before Db::close is given the connection's name; Qt wants no user left when a connection is
    // removed.
    QVariant value;
    {
        const DataLink link = DataLink::postgres(pgHost(), port().toInt(), QStringLiteral("postgres"),
                                                 qEnvironmentVariable("PGUSER", QStringLiteral("postgres")));
        QSqlDatabase admin = Db::open(link, QStringLiteral("setup_admin"));
        QSqlQuery q = Db::exec(admin, sql, binds);
        // Statements such as CREATE ROLE give no row, and the result is then an invalid QVariant.
        // Otherwise only the first column of the first row is returned.
        if (q.next())
            value = q.value(0);
    }
    Db::close(QStringLiteral("setup_admin"));
    return value;
}

/// An open connection from a data-link file, closed when it goes.
struct Connection {
    // The connection name is fixed, so keep only one Connection alive at a time.
    explicit Connection(const QString &udl) { db = Db::open(DataLink::read(udl), QStringLiteral("setup_installed")); }
    ~Connection() { close(); }
    void close()
    {
        // Lets go of the handle first, so that this object no longer uses the connection when it
        // is closed. Queries a test made on db must have ended by then too. After an early call
        // the destructor runs this again with db already empty.
        db = QSqlDatabase();
        Db::close(QStringLiteral("setup_installed"));
    }
    QSqlDatabase db;
};

/// The Exec key of a desktop entry read back as the desktop reads it: the
/// string escapes first, then the quoting of the one argument.
inline QString execTarget(const QString &entryPath)
{
    QFile file(entryPath);
    // An entry that can't be opened gives an empty string, which no expected path equals.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString raw;
    // The last line that starts with Exec= wins; mid(5) drops those five characters.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (line.startsWith(QLatin1String("Exec=")))
            raw = line.mid(5);
    QString value;
    // First pass, the string escapes. Four backslashes in the file become two here and one after
    // the second pass; \s becomes a space. A lone backslash at the very end has nothing to escape
    // and is kept.
    for (int i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'\\' && i + 1 < raw.size()) {
            const QChar n = raw[++i];
            value += n == u'n' ? QChar(u'\n')
                : n == u't'    ? QChar(u'\t')
                : n == u'r'    ? QChar(u'\r')
                : n == u's'    ? QChar(u' ')
                               : n;
        } else {
            value += raw[i];
        }
    }
    // Returns a readable marker rather than an empty string, so a failed comparison shows that the
    // quoting was the trouble.
    if (!value.startsWith(u'"') || !value.endsWith(u'"'))
        return QStringLiteral("<not one quoted argument>");
    QString arg;
    // Second pass, between the outer quotes: a backslash yields the character after it and %%
    // yields one %, so "/a/50%%" reads back as /a/50%. A single % stays as it is.
    for (int i = 1; i < value.size() - 1; ++i) {
        if (value[i] == u'\\' && i + 1 < value.size() - 1)
            arg += value[++i];
        else if (value[i] == u'%' && i + 1 < value.size() - 1 && value[i + 1] == u'%')
            arg += value[++i];
        else
            arg += value[i];
    }
    return arg;
}

/// What desktop-file-validate says about an entry, empty when it passes.
inline QString validateDesktopEntry(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("desktop-file-validate"), {path});
    // A tool that can't be started must not look like a pass, so this returns text as well.
    if (!p.waitForStarted())
        return QStringLiteral("desktop-file-validate is not installed (scripts/deps.sh)");
    p.waitForFinished();
    const QString said = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    // Keeps empty output meaning success: a failure without a word is turned into its exit code.
    // Warnings printed with exit code 0 are returned too and count as not passing.
    if (p.exitCode() != 0 && said.isEmpty())
        return QStringLiteral("exit %1").arg(p.exitCode());
    return said;
}

// Options and values alternate. The password is not among them; it goes to the installer's
// standard input, see firstUserPassword.
inline QStringList firstUserArgs()
{
    return {QStringLiteral("--personnel"),      QStringLiteral("10001"),
            QStringLiteral("--first-name"),     QStringLiteral("علی"),
            QStringLiteral("--last-name"),      QStringLiteral("رضايي"),
            QStringLiteral("--user"),           QStringLiteral("manager1"),
            QStringLiteral("--company"),        QStringLiteral("شرکت"),
            QStringLiteral("--company-second"), QStringLiteral("نمونه"),
            QStringLiteral("--year-title"),     QStringLiteral("سال 1403"),
            QStringLiteral("--year-start"),     QStringLiteral("1403/01/01"),
            QStringLiteral("--year-end"),       QStringLiteral("1403/12/29")};
}

inline QString firstUserPassword() { return QStringLiteral("secret1\n"); }

class InstallerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_media = std::make_unique<QTemporaryDir>();
        // QTemporaryDir creates a folder only its owner can enter. Others get read and enter
        // rights here, because installAs starts the installer from this folder as another user.
        QFile(s_media->path()).setPermissions(QFile::Permissions(0x7755));
        const QString dest = s_media->filePath(QStringLiteral("media"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LODRIN_BUILD_DIR"), QStringLiteral(LODRIN_BUILD_DIR));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(LODRIN_SOURCE_DIR "/scripts/package.sh"), {QStringLiteral("--no-build"), dest});
        p.waitForFinished(60000);
        // The script's error output is added to the failure, as nothing else would tell why
        // packaging stopped.
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        if (usingPostgres()) {
            // Process ids are reused, so a role left by an interrupted run may carry the same
            // name, and CREATE ROLE would fail on it.
            adminScalar(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role()));
            // CREATEDB lets a program connected as this role create its database without the
            // superuser.
            adminScalar(QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB").arg(role()));
        }
    }
    static void TearDownTestSuite()
    {
        // PostgreSQL refuses to drop a role that still owns a database, so this relies on TearDown
        // having dropped the database of each test.
        if (usingPostgres())
            adminScalar(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role()));
        s_media.reset();
    }
    void SetUp() override
    {
        // s_media is tested first because media() dereferences it. A failure here keeps the test
        // body from running.
        ASSERT_TRUE(s_media && QFileInfo(media()).isDir());
        m_scratch = std::make_unique<QTemporaryDir>();
        QFile(m_scratch->path()).setPermissions(QFile::Permissions(0x7755));
        // Only the home folder is made; the desktop and applications folders are left for the
        // installer to deal with.
        QDir().mkpath(home());
        // The counter is static because each test gets a new fixture object. Process 4321 gives
        // lodrin_setup_4321_1, then lodrin_setup_4321_2.
        m_database = QStringLiteral("lodrin_setup_%1_%2").arg(QCoreApplication::applicationPid()).arg(++s_counter);
    }
    void TearDown() override
    {
        dropDatabase();
        m_scratch.reset();
    }

    static QString media() { return s_media->filePath(QStringLiteral("media")); }
    QString scratch() const { return m_scratch->path(); }
    QString home() const { return scratch() + QStringLiteral("/home"); }
    QString databaseName() const { return m_database; }
    QString desktopEntryPath() const
    {
        return home() + QStringLiteral("/Desktop/") + Setup::ShortcutName + QStringLiteral(".desktop");
    }
    QString applicationsEntryPath() const
    {
        return home() + QStringLiteral("/.local/share/applications/") + Setup::ShortcutName +
            QStringLiteral(".desktop");
    }

    /// The environment of a user whose home is `homeFolder`: no desktop, no
    /// sudo caller.
    static Env envFor(const QString &homeFolder)
    {
        // Starts from the real environment so that PATH and the PG variables carry over. The XDG
        // folders take precedence over HOME where they are set, so changing HOME alone could leave
        // a program writing to the real user's folders.
        Env env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), homeFolder);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), homeFolder + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), homeFolder + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), homeFolder + QStringLiteral("/.cache"));
        // Qt's offscreen platform needs no display, which matters as both display variables are
        // removed below.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("SUDO_USER"));
        env.remove(QStringLiteral("PGPASSWORD"));
        return env;
    }
    Env userEnv() const { return envFor(home()); }

    QStringList postgresArgs(const QString &serverPort, const QString &serverRole, const QString &database = {}) const
    {
        // An empty database name stands for the test's own database. Port and role are parameters
        // so that a test can name a server or role other than the run's.
        return {QStringLiteral("--postgres"),
                QStringLiteral("--host"),
                pgHost(),
                QStringLiteral("--port"),
                serverPort,
                QStringLiteral("--database"),
                database.isEmpty() ? m_database : database,
                QStringLiteral("--role"),
                serverRole};
    }
    QStringList databaseArgs() const { return usingPostgres() ? postgresArgs(port(), role()) : QStringList(); }

    static Ran runProgram(const QString &program, const QStringList &args, const Env &env, const QString &input)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(QDir::rootPath()); // never the installation folder
        p.start(program, args);
        p.write(input.toUtf8());
        // Ends the input, so a program that reads more than it was given meets end of file instead
        // of waiting until the timeout.
        p.closeWriteChannel();
        p.waitForFinished(120000);
        Ran run;
        run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        run.out = QString::fromUtf8(p.readAllStandardOutput());
        run.err = QString::fromUtf8(p.readAllStandardError());
        return run;
    }

    /// Runs the installer of a media folder with the test's desktop folders.
    Ran install(const QString &folder, const QStringList &args, const Env &env, const QString &mediaFolder = {},
                const QString &input = firstUserPassword(), const QStringList &database = {}) const
    {
        QStringList all = {QStringLiteral("--install"),
                           QStringLiteral("--folder"),
                           folder,
                           QStringLiteral("--desktop"),
                           home() + QStringLiteral("/Desktop"),
                           QStringLiteral("--applications"),
                           home() + QStringLiteral("/.local/share/applications")};
        // A non-empty database list replaces the run's own options entirely; the two are not
        // merged.
        all << (database.isEmpty() ? databaseArgs() : database) << args;
        const QString from = mediaFolder.isEmpty() ? media() : mediaFolder;
        return runProgram(from + QStringLiteral("/install_Tondrel"), all, env, input);
    }

    /// A home folder of its own for an unprivileged user.
    UserHome makeUserHome(uid_t uid, gid_t gid) const
    {
        UserHome user;
        user.home = scratch() + QStringLiteral("/userhome");
        user.uid = uid;
        user.gid = gid;
        QDir().mkpath(user.home);
        // Giving a folder to another user needs root. The scratch folder above it was opened to
        // others in SetUp, so that user can reach this home, which itself is closed to everyone
        // else.
        EXPECT_EQ(chown(QFile::encodeName(user.home).constData(), uid, gid), 0);
        QFile(user.home).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return user;
    }

    /// Runs the installer as another user through setpriv, with that user's
    /// default desktop folders.
    Ran installAs(const UserHome &userHome, const QString &folder) const
    {
        // The "--" ends setpriv's own options; what follows is the installer and its arguments.
        QStringList all = {QStringLiteral("--reuid=%1").arg(userHome.uid),
                           QStringLiteral("--regid=%1").arg(userHome.gid),
                           QStringLiteral("--clear-groups"),
                           QStringLiteral("--"),
                           media() + QStringLiteral("/install_Tondrel"),
                           QStringLiteral("--install"),
                           QStringLiteral("--folder"),
                           folder};
        all << databaseArgs() << firstUserArgs();
        return runProgram(QStringLiteral("setpriv"), all, envFor(userHome.home), firstUserPassword());
    }

    bool databaseExists() const
    {
        // False here says only that there is no server to ask, even after a successful install.
        if (!usingPostgres())
            return false;
        return adminScalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), {m_database}).toInt() >
            0;
    }
    void dropDatabase() const
    {
        // A database name can't be a bind value, so it is put into the text. FORCE ends sessions
        // still connected, which would otherwise block the drop; IF EXISTS covers tests that
        // created no database.
        if (usingPostgres())
            adminScalar(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database));
    }

private:
    static inline std::unique_ptr<QTemporaryDir> s_media;
    static inline int s_counter = 0;
    std::unique_ptr<QTemporaryDir> m_scratch;
    QString m_database;
};

} // namespace SetupTest
