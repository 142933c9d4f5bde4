/*
 * Turns the installer's command-line options into one Setup::Request and hands it to install(), so
 * that scripts get the same steps as the windows. The process arguments are first scanned for a
 * switch that selects this mode; the full list is then parsed, with defaults taken from
 * defaultTargets() and a fresh DatabaseChoice. The first user's password is read from standard
 * input, outside the option list. Exit codes separate the cases: 0 for done or help, 1 for a
 * failed install, 2 for arguments that could not be used.
 */
#include "CommandLine.h"

#include "Installer.h"

#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>
#include <cstring>

namespace Setup {

bool wantsCommandLine(int argc, char **argv)
{
    // Index 0 is the program's own name, so the scan starts at 1. The match is exact and plain C:
    // it needs neither a parser nor a Qt application object, so the caller can decide on windows
    // first.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--install") == 0 || std::strcmp(argv[i], "--help") == 0)
            return true;
    return false;
}

int runCommandLine(const QStringList &arguments, const QString &mediaFolder)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("install_Tondrel: installs LodrinAccountingSoftWare"));
    parser.addHelpOption();
    const Targets defaults = defaultTargets();
    const DatabaseChoice database;
    // An option with a fourth field falls back to that default in parser.value(); the others give
    // an empty string when left out. With no --folder, for instance, value("folder") returns
    // defaults.programFolder.
    const QList<QCommandLineOption> options = {
        {QStringLiteral("install"), QStringLiteral("Install without windows.")},
        {QStringLiteral("folder"), QStringLiteral("Program folder."), QStringLiteral("dir"), defaults.programFolder},
        {QStringLiteral("desktop"), QStringLiteral("Folder of the desktop shortcut."), QStringLiteral("dir"),
         defaults.desktopFolder},
        {QStringLiteral("applications"), QStringLiteral("Folder of the menu entry."), QStringLiteral("dir"),
         defaults.applicationsFolder},
        {QStringLiteral("owner"), QStringLiteral("Owner of the program folder (root only)."), QStringLiteral("user"),
         defaults.owner},
        {QStringLiteral("postgres"), QStringLiteral("Use an existing PostgreSQL server (default: SQLite).")},
        {QStringLiteral("host"), QStringLiteral("PostgreSQL server."), QStringLiteral("host"), database.host},
        {QStringLiteral("port"), QStringLiteral("PostgreSQL port."), QStringLiteral("port"),
         QString::number(database.port)},
        {QStringLiteral("database"), QStringLiteral("PostgreSQL database."), QStringLiteral("name"), database.name},
        {QStringLiteral("role"), QStringLiteral("PostgreSQL role of the program."), QStringLiteral("role")},
        {QStringLiteral("personnel"), QStringLiteral("First user: personnel number (password on standard input)."),
         QStringLiteral("n")},
        {QStringLiteral("first-name"), QStringLiteral("First user: first name."), QStringLiteral("text")},
        {QStringLiteral("last-name"), QStringLiteral("First user: last name."), QStringLiteral("text")},
        {QStringLiteral("user"), QStringLiteral("First user: user name."), QStringLiteral("text")},
        {QStringLiteral("company"), QStringLiteral("First company: first part of the name."), QStringLiteral("text")},
        {QStringLiteral("company-second"), QStringLiteral("First company: second part of the name."),
         QStringLiteral("text")},
        {QStringLiteral("year-title"), QStringLiteral("First fiscal year: title."), QStringLiteral("text")},
        {QStringLiteral("year-start"), QStringLiteral("First fiscal year: start date."), QStringLiteral("date")},
        {QStringLiteral("year-end"), QStringLiteral("First fiscal year: end date."), QStringLiteral("date")},
    };
    parser.addOptions(options);
    // parse() only reports a failure, whereas process() would print and exit by itself. That is
    // why an unknown option and --help are both handled here, each with its own stream and exit
    // code.
    if (!parser.parse(arguments)) {
        err << parser.errorText() << "\n";
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        return 0;
    }

    Request request;
    request.mediaFolder = mediaFolder;
    request.targets.programFolder = parser.value(QStringLiteral("folder"));
    request.targets.desktopFolder = parser.value(QStringLiteral("desktop"));
    request.targets.applicationsFolder = parser.value(QStringLiteral("applications"));
    request.targets.owner = parser.value(QStringLiteral("owner"));
    // Without --postgres the server options are parsed but not used, and the request keeps the
    // SQLite kind that DatabaseChoice starts with.
    if (parser.isSet(QStringLiteral("postgres"))) {
        request.database.kind = DatabaseChoice::Kind::PostgreSQL;
        request.database.host = parser.value(QStringLiteral("host"));
        bool ok = false;
        // toInt() reports through ok whether the whole text is a number: "5432" passes, "54x2"
        // stops the run with code 2 before anything is installed.
        request.database.port = parser.value(QStringLiteral("port")).toInt(&ok);
        if (!ok) {
            err << "bad port\n";
            return 2;
        }
        request.database.name = parser.value(QStringLiteral("database"));
        request.database.role = parser.value(QStringLiteral("role"));
    }
    LoginRules::FirstUser &user = request.firstUser;
    user.personnel = parser.value(QStringLiteral("personnel"));
    user.firstName = parser.value(QStringLiteral("first-name"));
    user.lastName = parser.value(QStringLiteral("last-name"));
    user.userName = parser.value(QStringLiteral("user"));
    user.companyName = parser.value(QStringLiteral("company"));
    user.companyLastName = parser.value(QStringLiteral("company-second"));
    user.yearTitle = parser.value(QStringLiteral("year-title"));
    user.yearStart = parser.value(QStringLiteral("year-start"));
    user.yearEnd = parser.value(QStringLiteral("year-end"));
    // Standard input is read only when a personnel number was given. A run without one, such as a
    // repeat over a database that already has users, does not wait for input.
    if (!user.personnel.isEmpty()) {
        QFile in;
        if (in.open(stdin, QIODevice::ReadOnly | QIODevice::Text)) {
            QString line = QString::fromUtf8(in.readLine());
            // Strips just the line ending, in either form: "abc \r\n" becomes "abc " with its
            // space kept, since a space may belong to the password.
            while (line.endsWith(u'\n') || line.endsWith(u'\r'))
                line.chop(1);
            user.password = line;
            // There is no second entry to compare on the command line, so the repeat field is
            // filled with the same text.
            user.passwordRepeat = line;
        }
    }

    // install() reports failures through the outcome: its message goes to standard output on
    // success and to standard error otherwise, so a script can tell them apart by stream as well
    // as by code.
    const Outcome outcome = install(request);
    (outcome.done ? out : err) << outcome.message << "\n";
    return outcome.done ? 0 : 1;
}

} // namespace Setup
