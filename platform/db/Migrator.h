#pragma once
// Versioned schema migrations. Each file schema/NNNN_name.sql is one
// migration in portable SQL; it is applied once, in its own transaction, and
// recorded in schema_version. A file is never edited once it has shipped:
// changes come as new files.
//
// Portable SQL here means: types INTEGER, BIGINT (money in ten-thousandths of
// a rial), VARCHAR(n), BOOLEAN, DOUBLE PRECISION, TIMESTAMP and the
// placeholder {BLOB}; literals TRUE/FALSE; no engine-specific functions.

#include "db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Migrator {

struct Migration {
    int version = 0;
    QString name;
    QString sql;
};

/// The migrations compiled into the program, in version order.
QList<Migration> shipped();
/// Splits a script into statements at ';' outside quotes and comments.
QStringList splitStatements(const QString &script);
/// Replaces the dialect placeholders of a script.
QString adapt(const QString &script, SqlDialect dialect);
/// Versions already applied to the database.
QList<int> appliedVersions(const QSqlDatabase &db);
/// The newest version of the migrations compiled into the program.
int knownVersion();
/// Throws DbError (DbText::NewerDatabase, naming both versions) when the
/// database holds a version newer than `known`: it was made or upgraded by
/// a newer program, and this one would run on a schema it does not know.
void refuseNewer(const QSqlDatabase &db, int known = knownVersion());
/// Applies every migration that the database lacks, after refuseNewer()
/// (against the newest of the shipped and the given migrations). A migration that fails
/// is rolled back whole and DbError is thrown; earlier ones stay applied.
/// Returns how many were applied.
int apply(const QSqlDatabase &db, const QList<Migration> &migrations = shipped());

} // namespace Migrator
