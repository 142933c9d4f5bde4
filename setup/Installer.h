#pragma once
// The install rules of install_Tondrel, without widgets: where the program
// goes, the copy from the installation folder, the data-link files, the
// database (SQLite in the program folder, or an existing PostgreSQL server),
// the first user, the desktop entry and the checks that end an install. The
// windows and the command-line mode both run them.

#include "login/LoginRules.h"

#include <QString>
#include <QStringList>

namespace Setup {

// Fixed names of the installation folder and the program folder.
inline const QString SourceFolderName = QStringLiteral("LodrinAccountingSoftware");
inline const QString ProgramFileName = QStringLiteral("LodrinAccountingSoftWare");
inline const QString DatabaseName = QStringLiteral("LodrinAccountingSoftware");
inline const QString SqliteFileName = QStringLiteral("LodrinAccountingSoftware.db");
inline const QString PreferencesFileName = QStringLiteral("setting.txt");
inline const QString TutorialFileName = QStringLiteral("mali.doc");
inline const QString ShortcutName = QStringLiteral("سيستم جامع حسابداري لودرین ورزان");
inline const QStringList DataLinkFiles = {QStringLiteral("Tondrel.udl"), QStringLiteral("server.udl")};

// Messages.
inline const QString DoneText = QStringLiteral("نصب نرم افزار به اتمام رسيد");
inline const QString NoFolderText = QStringLiteral("شاخه مورد نظر وجود ندارد");

/// The database the install step names.
struct DatabaseChoice {
    enum class Kind { SQLite, PostgreSQL };
    Kind kind = Kind::SQLite;
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString name = DatabaseName.toLower();
    QString role;
    QString password; // serves the connections of this run only
};

/// Where an install goes.
struct Targets {
    QString programFolder;
    QString desktopFolder;
    QString applicationsFolder;
    QString owner; // the user who owns the program folder (root installs); empty: the running user
};

/// Run by a user: ~/LodrinAccountingSoftware, the user's desktop and
/// ~/.local/share/applications. Run as root: /opt/LodrinAccountingSoftware
/// owned by the sudo caller, that user's desktop and /usr/share/applications.
Targets defaultTargets();
/// The desktop folder of a user by home folder (XDG_DESKTOP_DIR of the
/// user's user-dirs.dirs, or Desktop).
QString desktopFolderOf(const QString &home);

struct Request {
    QString mediaFolder; // the folder of install_Tondrel
    Targets targets;
    DatabaseChoice database;
    LoginRules::FirstUser firstUser; // used when the database has no user
};

struct Outcome {
    bool done = false;
    QString message;
};

/// Installs. Returns DoneText only after every part of the installation was
/// found in place; otherwise a message that says what failed, with what this
/// run created removed again. An existing program folder is left as it is.
Outcome install(const Request &request);

/// Whether the named PostgreSQL server answers, as a message for the user.
/// Starts or installs nothing.
struct Probe {
    bool answers = false;
    QString message;
};
Probe probeServer(const DatabaseChoice &database);

/// The tutorial document of the installation folder.
QString tutorialPath(const QString &mediaFolder);

/// The desktop entry of the program in `programFolder`.
QString desktopEntry(const QString &programFolder);
/// A path as one quoted argument of a desktop entry's Exec key.
QString execArgument(const QString &path);
/// A database name that may be created: a plain lower-case identifier.
bool isPlainIdentifier(const QString &name);

} // namespace Setup
