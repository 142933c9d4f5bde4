/*
 * Inserts master rows and stock lines straight into the database, so a test can build its starting
 * state without going through the code it checks. The writers do not create the rows they refer
 * to: an item names unit 1, for example, which a test adds through unit.
 */
#pragma once
// Shared set-up of the inventory and cost-centre tests: a fresh database,
// the recording message service with its answers, and row writers.

#include "AnsweringTest.h"
#include "db/Database.h"
#include "ui/MessageService.h"

#include <QVariantList>

class InventoryTest : public AnsweringTest {
protected:
    void warehouse(int code, const QString &name = QStringLiteral("انبار"))
    {
        Db::exec(db, QStringLiteral("INSERT INTO anbar (code, name) VALUES (?, ?)"), {code, name});
    }
    void group(int warehouse, int code, const QString &name = QStringLiteral("گروه"), const QString &year = Year)
    {
        Db::exec(db, QStringLiteral("INSERT INTO kala_group (r_year, anbar, code, name) VALUES (?, ?, ?, ?)"),
                 {year.toInt(), warehouse, code, name});
    }
    void unit(int code, const QString &name = QStringLiteral("عدد"))
    {
        Db::exec(db, QStringLiteral("INSERT INTO vahed (code, name) VALUES (?, ?)"), {code, name});
    }
    void item(int warehouse, qint64 code, const QString &name = QStringLiteral("کالا"), const QString &year = Year)
    {
        Db::exec(db, QStringLiteral("INSERT INTO kala (r_year, anbar, code, name, vahed) VALUES (?, ?, ?, ?, 1)"),
                 {year, warehouse, code, name});
    }
    /// A stock line; flag 3 marks it valued.
    void line(int warehouse, int type, int flag, const QString &year = Year)
    {
        // Static, so it runs on across the tests of the process: sanad_no is fixed at 1, and radif
        // alone tells the lines of one warehouse and type apart.
        static int next = 0;
        Db::exec(
            db,
            QStringLiteral("INSERT INTO inout (r_year, anbar, type, sanad_no, radif, flag) VALUES (?, ?, ?, 1, ?, ?)"),
            {year, warehouse, type, ++next, flag});
    }
};
