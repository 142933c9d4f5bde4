/*
 * Brings a database's schema up to date from numbered SQL scripts held in the program's resources.
 * A script is fitted to the engine, cut into single statements and run in one transaction together
 * with the row that records its version, so schema and record change together or not at all. The
 * schema_version table decides what is skipped, and a version in it above the known ones stops the
 * run before anything is written. Scripts run in the order of the list given to apply().
 */
#include "db/Migrator.h"
#include "db/DbTexts.h"
#include "ui/MessageService.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>

namespace Migrator {

QList<Migration> shipped()
{
    QList<Migration> list;
    // The four digits become the version and the rest the name: "0012_users.sql" gives 12 and
    // "users". Files named otherwise are passed over.
    static const QRegularExpression re(QStringLiteral("^(\\d{4})_(.+)\\.sql$"));
    const QDir dir(QStringLiteral(":/schema"));
    for (const QString &file : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        const auto m = re.match(file);
        if (!m.hasMatch())
            continue;
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        list.append({m.captured(1).toInt(), m.captured(2), QString::fromUtf8(f.readAll())});
    }
    std::sort(list.begin(), list.end(), [](const Migration &a, const Migration &b) { return a.version < b.version; });
    return list;
}

// One pass over the text gathers the current statement in `cur`. Marks such as "{PG}" stay at its
// front for apply() to read, and pieces with nothing but spaces or comments are dropped.
QStringList splitStatements(const QString &script)
{
    QStringList out;
    QString cur;
    const int n = script.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = script[i];
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            while (i < n && script[i] != QLatin1Char('\n'))
                ++i;
            // The skipped comment took its line end with it; without this newline the words on
            // either side could run together.
            cur += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            cur += c;
            ++i;
            // Copies up to the closing quote, so a ";" or "--" inside a literal splits nothing. In
            // 'it''s' the doubled quote is copied as a pair and the literal goes on.
            while (i < n) {
                cur += script[i];
                if (script[i] == c) {
                    if (i + 1 < n && script[i + 1] == c) { // doubled quote
                        cur += script[++i];
                    } else {
                        break;
                    }
                }
                ++i;
            }
            continue;
        }
        if (c == QLatin1Char(';')) {
            // A trigger's body holds statements of its own: it ends at the
            // ";" after its END.
            static const QRegularExpression trigger(QStringLiteral("^(\\{\\w+\\}\\s*)?CREATE\\s+TRIGGER\\b"),
                                                    QRegularExpression::CaseInsensitiveOption);
            static const QRegularExpression end(QStringLiteral("\\bEND$"), QRegularExpression::CaseInsensitiveOption);
            const QString sofar = cur.trimmed();
            // In "CREATE TRIGGER ... BEGIN DELETE FROM t; END;" the text before the first ";" ends
            // in "t", so that ";" is kept; before the second it ends in END, and the whole trigger
            // goes out as one statement.
            if (trigger.match(sofar).hasMatch() && !end.match(sofar).hasMatch()) {
                cur += c;
                continue;
            }
            if (!sofar.isEmpty())
                out << sofar;
            cur.clear();
            continue;
        }
        cur += c;
    }
    // The last statement of a script may lack its ";".
    if (!cur.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

QString adapt(const QString &script, SqlDialect dialect)
{
    QString s = script;
    s.replace(QStringLiteral("{BLOB}"),
              dialect == SqlDialect::PostgreSQL ? QStringLiteral("BYTEA") : QStringLiteral("BLOB"));
    return s;
}

static void ensureVersionTable(const QSqlDatabase &db)
{
    Db::exec(db,
             QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version ("
                            "version INTEGER PRIMARY KEY, name VARCHAR(200) NOT NULL, "
                            "applied_at VARCHAR(30) NOT NULL)"));
}

// A database without the version table gives an empty list instead of a failing SELECT.
QList<int> appliedVersions(const QSqlDatabase &db)
{
    QList<int> versions;
    if (!Db::tableExists(db, QStringLiteral("schema_version")))
        return versions;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT version FROM schema_version ORDER BY version"));
    while (q.next())
        versions << q.value(0).toInt();
    return versions;
}

int knownVersion()
{
    // Worked out on the first call and kept: the scripts are part of the program and cannot change
    // while it runs.
    static const int known = [] {
        int newest = 0;
        for (const Migration &m : shipped())
            newest = std::max(newest, m.version);
        return newest;
    }();
    return known;
}

void refuseNewer(const QSqlDatabase &db, int known)
{
    if (!Db::tableExists(db, QStringLiteral("schema_version")))
        return;
    // MAX over an empty table is null, which reads as 0 and is never refused.
    const int newest = Db::scalar(db, QStringLiteral("SELECT MAX(version) FROM schema_version")).toInt();
    if (newest > known)
        throw DbError(DbText::NewerDatabase.arg(DbText::SchemaVersion(newest), DbText::SchemaVersion(known)));
}

int apply(const QSqlDatabase &db, const QList<Migration> &migrations)
{
    {
        // A list passed in may go beyond the shipped scripts: with 12 shipped and 14 given, a
        // database at 14 is accepted and one at 15 refused.
        int known = knownVersion();
        for (const Migration &m : migrations)
            known = std::max(known, m.version);
        refuseNewer(db, known);
    }
    {
        // The loop below counts rows in this table, so it is created and committed first, under
        // the same lock that the migrations take.
        TransactionGuard tx(db);
        tx.lockNumbering(QStringLiteral("lodrin.schema"));
        ensureVersionTable(db);
        tx.commit();
    }
    int applied = 0;
    const SqlDialect dialect = Db::dialect(db);
    for (const Migration &m : migrations) {
        TransactionGuard tx(db);
        // Two workstations may start on an empty database at once: the lock
        // makes the second wait and then find the version applied.
        tx.lockNumbering(QStringLiteral("lodrin.schema"));
        if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM schema_version WHERE version = ?"), {m.version})
                .toInt() > 0)
            continue;
        for (QString statement : splitStatements(adapt(m.sql, dialect))) {
            // "{PG}" marks a statement that only PostgreSQL needs (a column
            // widened: SQLite keeps text of any length in any column),
            // "{SQLITE}" one that only SQLite needs.
            if (statement.startsWith(QLatin1String("{PG}"))) {
                if (dialect != SqlDialect::PostgreSQL)
                    continue;
                statement = statement.mid(4).trimmed();
            } else if (statement.startsWith(QLatin1String("{SQLITE}"))) {
                if (dialect == SqlDialect::PostgreSQL)
                    continue;
                statement = statement.mid(8).trimmed();
            }
            try {
                Db::exec(db, statement);
            } catch (const DbError &e) {
                // The two-text arg() fills both places in one pass, so a "%3" inside the name is
                // not taken for a place mark.
                throw DbError(QStringLiteral("اعمال تغییرات %1_%2 بر بانک اطلاعاتی با خطا روبرو شد: %3")
                                  .arg(m.version, 4, 10, QLatin1Char('0'))
                                  .arg(m.name, Isolate(e.text())),
                              statement);
            }
        }
        // Written in the migration's own transaction: a failure before the commit leaves no
        // record, and the next run tries this version again.
        Db::exec(db, QStringLiteral("INSERT INTO schema_version (version, name, applied_at) VALUES (?, ?, ?)"),
                 {m.version, m.name, QDateTime::currentDateTime().toString(Qt::ISODate)});
        tx.commit();
        ++applied;
    }
    return applied;
}

} // namespace Migrator
