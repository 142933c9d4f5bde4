#pragma once
// The command-line mode of install_Tondrel (scripts, tests): the same
// install as the install step, with the choices as options.
//
//   install_Tondrel --install [--folder DIR] [--desktop DIR] [--applications DIR]
//       [--owner USER] [--postgres --host H --port P --database NAME --role ROLE]
//       [--personnel N --first-name T --last-name T --user T --company T
//        --company-second T --year-title T --year-start D --year-end D]
//
// The first user's password is the first line of standard input; the
// PostgreSQL role's password comes from PGPASSWORD or the password file.
// Neither is ever an argument.

#include <QStringList>

namespace Setup {

/// True when the arguments ask for the command-line mode.
bool wantsCommandLine(int argc, char **argv);
/// Runs the command-line mode; returns the exit code (0: installed).
int runCommandLine(const QStringList &arguments, const QString &mediaFolder);

} // namespace Setup
