// install_Tondrel end to end: an installation folder made by
// scripts/package.sh, installed into a temporary folder with HOME and the
// desktop folders inside it, on the database of the run (SQLite, or the
// PostgreSQL server of LODRIN_TEST_DB=postgres).

#include "setup_support.h"

#include "DataSet.h"
#include "Installer.h"
#include "Preferences.h"
#include "db/DataLink.h"
#include "login/LoginRules.h"
#include "login/LoginTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace SetupTest;

namespace {

// Runs the packaged installer as a separate process and checks what it leaves behind: exit code,
// messages, program folder, data links, desktop entries and database. The installer tests build
// their paths below a temporary home or scratch folder, run the program, and read the result back
// through files and a new Connection. A failing run has to return 1 and leave no trace when it
// began with nothing, but must spare what an earlier install put there. Expectations branch on
// usingPostgres where the two databases differ. The two tests at the end check only the text of a
// desktop entry and install nothing.
const QString kSecret = QStringLiteral("never-written-7781");

/// The values of one key of a desktop entry, as written.
QString entryValue(const QString &path, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The equals sign is part of the comparison, so Name does not match a line such as Name[fa]=.
    // The first match is returned with its escapes untouched, and a key that is not there gives an
    // empty string.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    return {};
}

} // namespace

TEST_F(InstallerTest, InstallsIntoALongFolderAndASecondInstallKeepsWhatIsThere)
{
    // A path far past the old 79-character limit, with a space and Persian letters.
    const QString folder =
        home() + QStringLiteral("/شرکت نمونه/") + QString(90, u'x') + QStringLiteral("/LodrinAccountingSoftware");
    // Only the parent is made. The installer creates the last folder itself and refuses a parent
    // that is missing, as the next test checks.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).absolutePath()));
    ASSERT_GT(folder.size(), 79);
    Env env = userEnv();
    // The password reaches the installer through the environment of its process, and the data link
    // files read back below must not hold it.
    env.insert(QStringLiteral("PGPASSWORD"), kSecret);

    const Ran first = install(folder, firstUserArgs(), env);
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_EQ(first.out.trimmed(), Setup::DoneText);

    // The program folder.
    const QDir dir(folder);
    EXPECT_TRUE(QFileInfo(dir.filePath(Setup::ProgramFileName)).isExecutable());
    EXPECT_EQ(
        dir.entryList({QStringLiteral("*.rav")}, QDir::Files),
        QDir(media() + QStringLiteral("/LodrinAccountingSoftware")).entryList({QStringLiteral("*.rav")}, QDir::Files));
    EXPECT_EQ(Preferences::read(dir.filePath(Setup::PreferencesFileName)).database,
              usingPostgres() ? databaseName() : Setup::DatabaseName);
    for (const QString &udl : Setup::DataLinkFiles) {
        QFile file(dir.filePath(udl));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << udl.toStdString();
        const QByteArray text = file.readAll();
        EXPECT_FALSE(text.contains(kSecret.toUtf8())) << udl.toStdString();
        const DataLink link = DataLink::read(dir.filePath(udl));
        if (usingPostgres()) {
            EXPECT_EQ(link.database, databaseName());
            EXPECT_EQ(link.user, role());
        } else {
            EXPECT_EQ(link.sqliteFile(), dir.filePath(Setup::SqliteFileName));
        }
    }

    // The desktop shortcut and the menu entry, valid and pointing at the program.
    for (const QString &entry : {desktopEntryPath(), applicationsEntryPath()}) {
        ASSERT_TRUE(QFileInfo(entry).isExecutable()) << entry.toStdString();
        EXPECT_EQ(validateDesktopEntry(entry), QString()) << entry.toStdString();
        EXPECT_EQ(entryValue(entry, QStringLiteral("Name")), Setup::ShortcutName);
        // Path holds the folder as it is, with its space and Persian letters. The command is
        // quoted, so it has to be read back with execTarget before it can be compared.
        EXPECT_EQ(entryValue(entry, QStringLiteral("Path")), folder);
        EXPECT_EQ(execTarget(entry), dir.filePath(Setup::ProgramFileName));
    }

    // The first user logs in on the installed database.
    {
        // The braces end the life of this connection object before the second install works on the
        // same database.
        Connection installed(dir.filePath(Setup::DataLinkFiles.first()));
        DataSet users(QStringLiteral("users"));
        EXPECT_GE(LoginRules::authenticate(users, installed.db, QStringLiteral("manager1"), QStringLiteral("secret1")),
                  0);
        if (usingPostgres()) {
            EXPECT_EQ(Db::scalar(installed.db,
                                 QStringLiteral(
                                     "SELECT COUNT(*) FROM pg_tables WHERE schemaname = 'public' AND tableowner <> ?"),
                                 {role()})
                          .toInt(),
                      0);
        }
        // Work done after the install, which a second install must keep.
        Db::exec(installed.db, QStringLiteral("INSERT INTO company (CoId, name, last_name) VALUES (77, ?, ?)"),
                 {QStringLiteral("دوم"), QStringLiteral("")});
    }

    // A second install: the folder is left as it is, its files made writable
    // again, the database kept, and the shortcut made again.
    const QString marker = dir.filePath(QStringLiteral("marker.txt"));
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement. A folder that was wiped and copied anew would lose it.
    ASSERT_TRUE(QFile(marker).open(QIODevice::WriteOnly));
    const QString preferences = dir.filePath(Setup::PreferencesFileName);
    // The owner's write permission is taken away here and expected back after the second install.
    // The same is done to the database file on SQLite.
    QFile(preferences).setPermissions(QFile::ReadOwner | QFile::ReadGroup);
    const QString database = dir.filePath(Setup::SqliteFileName);
    if (!usingPostgres())
        QFile(database).setPermissions(QFile::ReadOwner | QFile::ReadGroup);
    QFile::remove(desktopEntryPath());
    // No first-user arguments are given this time, and the install has to succeed on the users
    // already in the database.
    const Ran second = install(folder, {}, env);
    ASSERT_EQ(second.code, 0) << second.err.toStdString();
    EXPECT_EQ(second.out.trimmed(), Setup::DoneText);
    EXPECT_TRUE(QFileInfo::exists(marker));
    EXPECT_TRUE(QFileInfo(preferences).permissions() & QFile::WriteOwner);
    if (!usingPostgres()) {
        EXPECT_TRUE(QFileInfo(database).permissions() & QFile::WriteOwner);
    }
    EXPECT_TRUE(QFileInfo(desktopEntryPath()).isExecutable());

    // A third install that fails (its desktop folder cannot be made) leaves
    // the installation as it was.
    const QString blocker = home() + QStringLiteral("/not-a-folder");
    ASSERT_TRUE(QFile(blocker).open(QIODevice::WriteOnly));
    // A plain file stands where the parent of the desktop folder should be, so no folder can be
    // made below it. runProgram is called directly because this run names its own desktop and
    // applications folders.
    Ran third = runProgram(media() + QStringLiteral("/install_Tondrel"),
                           QStringList{QStringLiteral("--install"), QStringLiteral("--folder"), folder,
                                       QStringLiteral("--desktop"), blocker + QStringLiteral("/Desktop"),
                                       QStringLiteral("--applications"), home() + QStringLiteral("/apps")}
                               << databaseArgs(),
                           env, {});
    EXPECT_EQ(third.code, 1);
    EXPECT_TRUE(third.err.contains(QStringLiteral("نمي توان نوشت"))) << third.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(marker));
    for (const QString &udl : Setup::DataLinkFiles)
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(udl))) << udl.toStdString();
    {
        Connection installed(dir.filePath(Setup::DataLinkFiles.first()));
        // Row 77 shows that neither repeated run replaced the database, and the single row in T110
        // that they did not add another one there.
        EXPECT_EQ(Db::scalar(installed.db, QStringLiteral("SELECT COUNT(*) FROM company WHERE CoId = 77")).toInt(), 1);
        EXPECT_EQ(Db::scalar(installed.db, QStringLiteral("SELECT COUNT(*) FROM T110")).toInt(), 1);
    }
}

TEST_F(InstallerTest, AFailedInstallSaysWhyAndLeavesNothingBehind)
{
    const QString folder = home() + QStringLiteral("/LodrinAccountingSoftware");

    // A media folder without the main program.
    const QString bare = scratch() + QStringLiteral("/bare");
    // The program folder exists but is empty, so the run fails for want of the program and not of
    // the folder.
    ASSERT_TRUE(QDir().mkpath(bare + QStringLiteral("/LodrinAccountingSoftware")));
    ASSERT_TRUE(QFile::copy(media() + QStringLiteral("/install_Tondrel"), bare + QStringLiteral("/install_Tondrel")));

    // A media folder whose program folder lacks its preferences file: the
    // copy succeeds, the check at the end finds the gap.
    const QString partial = scratch() + QStringLiteral("/partial");
    {
        QProcess copy;
        copy.start(QStringLiteral("cp"), {QStringLiteral("-a"), media(), partial});
        ASSERT_TRUE(copy.waitForFinished() && copy.exitCode() == 0);
        ASSERT_TRUE(QFile::remove(partial + QStringLiteral("/LodrinAccountingSoftware/setting.txt")));
    }

    struct Case {
        const char *what;
        QString folder;
        QString mediaFolder;
        QString stdinText;
        QString message; // contained in the message
    };
    const QList<Case> cases = {
        {"missing parent", home() + QStringLiteral("/none/LodrinAccountingSoftware"), media(), firstUserPassword(),
         Setup::NoFolderText},
        {"no main program", folder, bare, firstUserPassword(), QStringLiteral("پيدا نشد")},
        {"bad first user", folder, media(), QStringLiteral("abc"), LoginText::TooShort},
        {"no setting.txt", folder, partial, firstUserPassword(), QStringLiteral("setting.txt")},
    };
    // Three of the cases use the same folder, so leftovers of one would spoil the next. The case
    // without setting.txt fails only after the copy, which means that whatever the run had already
    // made has to be taken away again.
    for (const Case &c : cases) {
        const Ran run = install(c.folder, firstUserArgs(), userEnv(), c.mediaFolder, c.stdinText);
        EXPECT_EQ(run.code, 1) << c.what;
        EXPECT_TRUE(run.err.contains(c.message)) << c.what << ": " << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.folder)) << c.what;
        EXPECT_FALSE(QFileInfo::exists(desktopEntryPath())) << c.what;
        EXPECT_FALSE(QFileInfo::exists(applicationsEntryPath())) << c.what;
        EXPECT_FALSE(databaseExists()) << c.what;
    }
}

TEST_F(InstallerTest, AnUnreachableServerOrARefusedRoleIsNamed)
{
    if (!usingPostgres())
        GTEST_SKIP() << "a PostgreSQL server only";
    const QString folder = home() + QStringLiteral("/LodrinAccountingSoftware");
    struct Case {
        const char *what;
        QStringList database;
        QString message;
    };
    // The first case asks for port 1, where no server is expected to answer, and the second
    // reaches the server with a role it does not know. The two failures come from different steps
    // and need different messages.
    const QList<Case> cases = {
        {"unreachable", postgresArgs(QStringLiteral("1"), role()), QStringLiteral("پاسخ نمي دهد")},
        {"refused role", postgresArgs(port(), QStringLiteral("no_such_role_31")), QStringLiteral("نپذيرفت")},
        // A database name is never pasted into a statement unless it is a plain identifier.
        {"unsafe name", postgresArgs(port(), role(), QStringLiteral("x\"; DROP DATABASE postgres; --")),
         QStringLiteral("معتبر نيست")},
    };
    for (const Case &c : cases) {
        const Ran run = install(folder, firstUserArgs(), userEnv(), media(), firstUserPassword(), c.database);
        EXPECT_EQ(run.code, 1) << c.what;
        EXPECT_TRUE(run.err.contains(c.message)) << c.what << ": " << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder)) << c.what;
        EXPECT_FALSE(QFileInfo::exists(desktopEntryPath())) << c.what;
    }
    // The postgres database is still there after a name that carried a DROP statement for it.
    EXPECT_GT(adminScalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = 'postgres'")).toInt(), 0);
}

TEST_F(InstallerTest, AsRootTheFolderBelongsToItsOwnerAndAnUnprivilegedUserInstallsToo)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "run as " << getuid() << ", not root";
    const passwd *nobody = getpwnam("nobody");
    if (!nobody)
        GTEST_SKIP() << "no unprivileged user 'nobody' on this system";
    const uid_t uid = nobody->pw_uid;

    // By default a root install goes to /opt for the sudo caller, whose
    // desktop gets the shortcut, with the menu entry for every user.
    qputenv("SUDO_USER", "nobody");
    // The targets are worked out while SUDO_USER is set, and the variable is removed straight
    // afterwards so that the installs below do not see it.
    const Setup::Targets defaults = Setup::defaultTargets();
    qunsetenv("SUDO_USER");
    EXPECT_EQ(defaults.programFolder, QStringLiteral("/opt/LodrinAccountingSoftware"));
    EXPECT_EQ(defaults.owner, QStringLiteral("nobody"));
    EXPECT_EQ(defaults.desktopFolder, Setup::desktopFolderOf(QFile::decodeName(nobody->pw_dir)));
    EXPECT_EQ(defaults.applicationsFolder, QStringLiteral("/usr/share/applications"));

    // Root installs for another user.
    const QString forOwner = home() + QStringLiteral("/owned/LodrinAccountingSoftware");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(forOwner).absolutePath()));
    const Ran owned =
        install(forOwner, firstUserArgs() << QStringLiteral("--owner") << QStringLiteral("nobody"), userEnv());
    ASSERT_EQ(owned.code, 0) << owned.err.toStdString();
    struct stat st {};
    for (const QString &path : {forOwner, forOwner + QStringLiteral("/") + Setup::PreferencesFileName,
                                forOwner + QStringLiteral("/Tondrel.udl"), desktopEntryPath()}) {
        // lstat looks at the entry itself and does not follow a link, so the owner checked is that
        // of the file or folder at this very path.
        ASSERT_EQ(lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        EXPECT_EQ(st.st_uid, uid) << path.toStdString();
    }
    if (!usingPostgres()) {
        ASSERT_EQ(lstat(QFile::encodeName(forOwner + QStringLiteral("/") + Setup::SqliteFileName).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, uid);
    }
    // The next install has to start without a database, as a first one does.
    dropDatabase();

    // The same install run by that user, in a home of its own.
    const UserHome user = makeUserHome(uid, nobody->pw_gid);
    const QString folder = user.home + QStringLiteral("/LodrinAccountingSoftware");
    const Ran run = installAs(user, folder);
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.trimmed(), Setup::DoneText);
    EXPECT_TRUE(QFileInfo(user.home + QStringLiteral("/Desktop/") + Setup::ShortcutName + QStringLiteral(".desktop"))
                    .isExecutable());
    {
        Connection installed(folder + QStringLiteral("/Tondrel.udl"));
        DataSet users(QStringLiteral("users"));
        EXPECT_GE(LoginRules::authenticate(users, installed.db, QStringLiteral("manager1"), QStringLiteral("secret1")),
                  0);
    }
    // Dropped so that databaseExists below can only be true if the refused run made a database.
    dropDatabase();

    // A folder that user cannot write into.
    const QString locked = scratch() + QStringLiteral("/locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    // This is mode 0755 with root as the owner: the other user can enter and list the folder but
    // cannot create anything in it. It is set explicitly because the mode that mkpath gives
    // depends on the umask.
    QFile(locked).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                 QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    const Ran refused = installAs(user, locked + QStringLiteral("/LodrinAccountingSoftware"));
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("نمي توان نوشت"))) << refused.err.toStdString();
    EXPECT_FALSE(databaseExists());
}

TEST(DesktopEntry, ExecQuotesEveryReservedCharacterOfThePath)
{
    struct Case {
        QString path;
        QString exec; // as written in the file
    };
    // Inside the quotes a backslash goes before a quote, backtick, dollar sign or backslash, and
    // the string rules of the entry then double each backslash. One dollar sign is thus preceded
    // by two backslashes, and one backslash becomes four. A percent sign is doubled, while blanks
    // and Persian letters need only the quotes. The C++ literals here double the backslashes once
    // more.
    const QList<Case> cases = {
        {QStringLiteral("/opt/LodrinAccountingSoftware/LodrinAccountingSoftWare"),
         QStringLiteral("\"/opt/LodrinAccountingSoftware/LodrinAccountingSoftWare\"")},
        {QStringLiteral("/home/a b/پوشه/x"), QStringLiteral("\"/home/a b/پوشه/x\"")},
        {QStringLiteral("/d/$HOME/`x`/\"q\"/100%/x"),
         QStringLiteral("\"/d/\\\\$HOME/\\\\`x\\\\`/\\\\\"q\\\\\"/100%%/x\"")},
        {QStringLiteral("/d/back\\slash/x"), QStringLiteral("\"/d/back\\\\\\\\slash/x\"")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Setup::execArgument(c.path), c.exec) << c.path.toStdString();
}

TEST_F(InstallerTest, AnEntryForAFolderOfReservedCharactersIsValidAndFindsTheProgram)
{
    // The folder is never created, for only the text of the entry is tested. Its name holds
    // blanks, quotes, a dollar sign, backticks, a percent sign and a backslash together.
    const QString folder = home() + QStringLiteral("/a \"b\" $c `d` 100% e\\f/LodrinAccountingSoftware");
    const QString entry = scratch() + QStringLiteral("/check.desktop");
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Setup::desktopEntry(folder).toUtf8());
    // Closed before the check, so that the buffered text is on disk when the file is read again.
    file.close();
    EXPECT_EQ(validateDesktopEntry(entry), QString());
    // execTarget has to undo each layer of escaping and give the path back exactly. The file name
    // of the program is spelled with a capital W, unlike that of its folder.
    EXPECT_EQ(execTarget(entry), folder + QStringLiteral("/LodrinAccountingSoftWare"));
}
