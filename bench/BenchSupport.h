// What the benchmark programs share: their common arguments, the opening of
// the generated year's database (a SQLite file or a PostgreSQL database on
// the server of PGHOST, PGPORT and PGUSER) and the timing of a run.
#pragma once

#include "db/DataLink.h"
#include "db/Database.h"
#include "db/Migrator.h"
#include "ui/MessageService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <unistd.h>
#include <vector>

namespace Bench {

struct Options {
    bool postgres = false;
    int runs = 3;
    QString file = QStringLiteral("/tmp/lodrin_bench.db");
    bool fileGiven = false;
};

// Reads --postgres, --sqlite FILE and (with `withRuns`) --runs N; `extra`
// may take a program's own argument at args[i], moving i past its value.
// Prints `usage` and returns false on anything else.
inline bool parseArguments(const QStringList &args, Options &o, const char *usage, bool withRuns = true,
                           const std::function<bool(const QStringList &, int &)> &extra = {})
{
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--postgres"))
            o.postgres = true;
        else if (args[i] == QLatin1String("--sqlite") && i + 1 < args.size()) {
            o.file = args[++i];
            o.fileGiven = true;
        } else if (withRuns && args[i] == QLatin1String("--runs") && i + 1 < args.size())
            o.runs = qMax(1, args[++i].toInt());
        else if (!extra || !extra(args, i)) {
            std::printf("%s\n", usage);
            return false;
        }
    }
    return true;
}

// Opens the SQLite file or the PostgreSQL database `pgName` (made first
// when `create` is set) as connection "bench", its schema brought up to date.
inline QSqlDatabase open(const Options &o, const QString &pgName = QStringLiteral("lodrin_bench"), bool create = false)
{
    DataLink link = DataLink::sqlite(o.file);
    if (o.postgres) {
        const QString host = qEnvironmentVariable("PGHOST", QStringLiteral("127.0.0.1"));
        const int port = qEnvironmentVariableIntValue("PGPORT") > 0 ? qEnvironmentVariableIntValue("PGPORT") : 5432;
        const QString user = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
        if (create) {
            {
                QSqlDatabase admin =
                    Db::open(DataLink::postgres(host, port, QStringLiteral("postgres"), user), QStringLiteral("admin"));
                if (Db::scalar(admin, QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), {pgName})
                        .toInt() == 0)
                    Db::exec(admin, QStringLiteral("CREATE DATABASE ") + pgName);
            }
            Db::close(QStringLiteral("admin"));
        }
        link = DataLink::postgres(host, port, pgName, user);
    }
    QSqlDatabase db = Db::open(link, QStringLiteral("bench"));
    Migrator::apply(db);
    return db;
}

// A year just generated or copied, on the disk before it is measured: the
// server and the machine would otherwise write it back (a gigabyte and more)
// during the runs.
inline void writeOut(const QSqlDatabase &db)
{
    if (Db::isPostgres(db)) {
        try {
            Db::exec(db, QStringLiteral("CHECKPOINT"));
        } catch (const DbError &) {
            // only a superuser may; the machine's own write-back follows
        }
    }
    ::sync();
}

// "PostgreSQL (name)" or "SQLite file", for the program's first line.
inline QString where(const Options &o, const QString &pgName = QStringLiteral("lodrin_bench"))
{
    return o.postgres ? QStringLiteral("PostgreSQL (%1)").arg(pgName) : QStringLiteral("SQLite ") + o.file;
}

// Reads a SQLite database file (and its log) through once, so that the
// machine holds it in memory as a workstation working on it all day does:
// a figure then measures the program and the engine, not a disk read of
// each page a voucher's lines reach. Returns the seconds it took.
inline double readIntoMemory(const QString &file)
{
    QElapsedTimer t;
    t.start();
    for (const QString &path : {file, file + QStringLiteral("-wal")}) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        while (!f.read(1 << 20).isEmpty()) {
        }
    }
    return t.nsecsElapsed() / 1e9;
}

inline double timed(const std::function<void()> &run)
{
    QElapsedTimer t;
    t.start();
    run();
    return t.nsecsElapsed() / 1e9;
}

inline double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

/// A timed figure: `run` does the work once and returns the rows it made;
/// `before` (untimed) sets up what the runs need.
struct Case {
    const char *name;
    double bound;
    std::function<int()> run;
    std::function<void()> before = {};
};

/// Runs each case `runs` times and prints the median with its bound, the
/// ratio and the rows; returns how many medians are over their bound.
inline int runCases(const std::vector<Case> &cases, int runs)
{
    int over = 0;
    for (const Case &c : cases) {
        if (c.before)
            c.before();
        std::vector<double> times;
        int rows = 0;
        for (int i = 0; i < runs; ++i)
            times.push_back(timed([&] { rows = c.run(); }));
        const double t = median(times);
        std::printf("%-58s %7.3f s  bound %.2f s  ratio %.2f  (%d rows)\n", c.name, t, c.bound, t / c.bound, rows);
        std::fflush(stdout);
        if (t > c.bound)
            ++over;
    }
    return over;
}

/// A benchmark program: its application object, the common arguments read
/// over the program's own defaults `o`, then `body`, whose value the program
/// returns. A wrong argument prints `usage` and returns 2; a database error,
/// a refusal or another error is printed and returns 1.
inline int run(int &argc, char **argv, const char *usage, Options o, const std::function<int(Options &)> &body)
{
    QCoreApplication app(argc, argv);
    if (!parseArguments(app.arguments(), o, usage))
        return 2;
    try {
        return body(o);
    } catch (const DbError &e) {
        std::printf("database error: %s\n", qPrintable(e.text()));
    } catch (const UserError &e) {
        std::printf("refused: %s\n", qPrintable(e.message()));
    } catch (const std::exception &e) {
        std::printf("error: %s\n", e.what());
    }
    return 1;
}

/// Opens the PostgreSQL database `pgName` (made first) or the SQLite file
/// and prints which, as the program's first line.
inline QSqlDatabase openAndSay(const Options &o, const QString &pgName)
{
    QSqlDatabase db = open(o, pgName, true);
    std::printf("database: %s\n", qPrintable(where(o, pgName)));
    return db;
}

/// Opens the year of 1,000,000 lines that bench_reports generates and
/// prints where it is; false, having said so, when the year is missing.
inline bool openGeneratedYear(const Options &o, QSqlDatabase &db)
{
    db = open(o);
    if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE r_year = '1403'")).toInt() < 1000000) {
        std::printf("the generated year is missing: run bench_reports on this database first\n");
        return false;
    }
    std::printf("database: %s\n", qPrintable(where(o)));
    return true;
}

/// The columns of a bulk write, named as in SQL: "r_year, sanad_no, radif".
inline QStringList columns(const char *names) { return QString::fromLatin1(names).split(QStringLiteral(", ")); }

/// The median seconds of `runs` runs.
inline double medianOf(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(timed(work));
    return median(times);
}

/// Prints a line at once.
inline void say(const QString &text)
{
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

/// The date of a day of the year's 336 (12 months of 28 days), 0 .. 335.
inline QString dayOfYear(int day)
{
    return QStringLiteral("1403/%1/%2")
        .arg(day / 28 + 1, 2, 10, QLatin1Char('0'))
        .arg(day % 28 + 1, 2, 10, QLatin1Char('0'));
}

} // namespace Bench
