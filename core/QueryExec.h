#pragma once
// Opening queries: every window reads the database through OpenQuery, which
// leaves the statement and its bound values in the query log file, and
// OpenWordSearch for look-ups by the words of a description.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class DataSet;

/// The query log: the user's code followed by "sql.sql" in the current
/// folder ("sql.sql" before anyone has logged in).
QString QueryLogFile();
/// Replaces the query log with a statement and its bound values. Write
/// errors are ignored: the log never stops a query.
void WriteQueryLog(const QString &sql, const QVariantList &binds = {});

/// Runs a SELECT on the connection: logs it, then opens it. A database error
/// is thrown as DbError after the log has been written.
QSqlQuery OpenQuery(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
/// The same into a data set (closed first, left on its first row).
void OpenQuery(DataSet &dataset, const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});

/// The word conditions of a description search: for every word of the typed
/// text (split at single spaces, at most ten pieces, blank pieces skipped)
/// " and replace(column,' ','') like ? escape '\'" with the bound pattern
/// "%word%". The column must be a plain column name.
struct WordSearchCondition {
    QString sql;
    QVariantList binds;
};
WordSearchCondition BuildWordSearch(const QString &searchText, const QString &column);

/// Opens base statement + " " + the word conditions. The base statement must
/// end in a WHERE clause; its own values come first in `baseBinds`.
void OpenWordSearch(DataSet &dataset, const QSqlDatabase &db, const QString &searchText, const QString &column,
                    const QString &baseStatement, const QVariantList &baseBinds = {});
