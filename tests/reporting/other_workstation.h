#pragma once
// Another workstation's write while a report runs: a second connection to
// the test's database inserts a work row at once (on SQLite without waiting
// for the write lock). Returns the database's refusal, empty when written.

#include "TestDatabase.h"

inline QString WriteFromAnotherWorkstation(const QString &connectionName)
{
    const QString second = QStringLiteral("other_workstation");
    QString refused;
    QSqlDatabase other = TestDb::openSecond(connectionName, second);
    try {
        if (!TestDb::usingPostgres())
            Db::exec(other, QStringLiteral("PRAGMA busy_timeout = 0"));
        Db::exec(other, QStringLiteral("INSERT INTO kol_ (personal, code, kol, bede) VALUES (8, 11, 'other', 10000)"));
    } catch (const DbError &e) {
        refused = e.text();
    }
    other = QSqlDatabase();
    TestDb::destroy(second);
    return refused;
}
