/*
 * Runs SELECT statements and leaves the latest one in a log file that is overwritten each time.
 * Both OpenQuery forms log first and execute afterwards, so a statement that fails is still on
 * disk. Word searches go the same way: BuildWordSearch makes the conditions and their values, and
 * OpenWordSearch appends them to a base statement. A handler registered during static
 * initialization writes the engine's error texts to the same log.
 */
#include "QueryExec.h"

#include "DataSet.h"
#include "Session.h"
#include "db/Database.h"
#include "ui/MessageService.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

QString QueryLogFile() { return GetUserCode() + QStringLiteral("sql.sql"); }

static QString describe(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    // Binary values are logged by size alone, which keeps raw bytes out of a text file.
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("<%1 bytes>").arg(v.toByteArray().size());
    return v.toString();
}

void WriteQueryLog(const QString &sql, const QVariantList &binds)
{
    QFile file(QDir::current().filePath(QueryLogFile()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QString text = sql + QLatin1Char('\n');
    if (!binds.isEmpty()) {
        text += QStringLiteral("-- values:\n");
        for (int i = 0; i < binds.size(); ++i)
            text += QStringLiteral("-- %1: %2\n").arg(i + 1).arg(describe(binds.at(i)));
    }
    file.write(text.toUtf8());
}

namespace {
// The engine's text of a failed statement goes to the query log after the
// statement, in place of the user's screen (runAction shows a Persian
// message). Installed when the program starts.
[[maybe_unused]] const bool engineTextToQueryLog = [] {
    // Each line of the error gets its own "-- " so that a message of several lines stays a comment
    // below the statement.
    SetEngineTextSink([](const QString &text, const QString &statement) {
        QString log = statement.isEmpty() ? QString() : statement + QLatin1Char('\n');
        for (const QString &line : text.split(QLatin1Char('\n')))
            log += QStringLiteral("-- ") + line + QLatin1Char('\n');
        // WriteQueryLog adds a line break of its own, so the last one is dropped here.
        log.chop(1);
        WriteQueryLog(log);
    });
    return true;
}();
} // namespace

QSqlQuery OpenQuery(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    WriteQueryLog(sql, binds);
    return Db::exec(db, sql, binds);
}

void OpenQuery(DataSet &dataset, const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    dataset.close();
    WriteQueryLog(sql, binds);
    dataset.open(db, sql, binds);
}

WordSearchCondition BuildWordSearch(const QString &searchText, const QString &column)
{
    // A column name cannot be bound and goes into the SQL text itself, so only "name" or
    // "table.name" is accepted; anything else throws before a statement is built.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    if (!plainName.match(column).hasMatch())
        throw DbError(QStringLiteral("نام ستون جستجو نادرست است: %1").arg(Isolate(column)));
    WordSearchCondition cond;
    // The typed text fills at most ten pieces; the rest is ignored.
    const QStringList pieces = searchText.split(QLatin1Char(' '));
    // Blank pieces use up places among the ten: "a  b" with two spaces splits into three pieces
    // but gives two conditions.
    for (int i = 0; i < pieces.size() && i < 10; ++i) {
        const QString &piece = pieces.at(i);
        if (piece.trimmed().isEmpty())
            continue;
        // Spaces are removed from the column's text before comparing, so a word also matches where
        // the stored text has a space inside it. All conditions must hold, in any word order.
        cond.sql += QStringLiteral(" and replace(%1,' ','') like ? escape '\\'").arg(column);
        cond.binds << QStringLiteral("%") + Db::escapeLike(piece) + QStringLiteral("%");
    }
    return cond;
}

void OpenWordSearch(DataSet &dataset, const QSqlDatabase &db, const QString &searchText, const QString &column,
                    const QString &baseStatement, const QVariantList &baseBinds)
{
    const WordSearchCondition cond = BuildWordSearch(searchText, column);
    // The base values must precede the word patterns because the question marks are filled from
    // left to right.
    OpenQuery(dataset, db, baseStatement + QLatin1Char(' ') + cond.sql, baseBinds + cond.binds);
}
