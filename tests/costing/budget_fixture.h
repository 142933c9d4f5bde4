#pragma once
// Shared set-up of the budget tests: a fresh database with a year's units,
// cost centres (detail group 4), products and materials, the recording
// message service, and row writers.

#include "AnsweringTest.h"
#include "db/Database.h"
#include "ui/MessageService.h"

#include <QVariantList>

class BudgetTest : public AnsweringTest {
protected:
    static inline const QString Group = QStringLiteral("4");

    QVariant value(const QString &sql, const QVariantList &binds = {}) const { return Db::scalar(db, sql, binds); }
    void unit(int code, const QString &name)
    {
        Db::exec(db, QStringLiteral("INSERT INTO vahed (code, name) VALUES (?, ?)"), {code, name});
    }
    /// A cost centre: its detail account in group 4 and its j1 row.
    void centre(qint64 code, const QString &name, int type, int priority = 1)
    {
        Db::exec(db, QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup) VALUES (?, ?, ?, ?)"),
                 {code, Year, name, Group});
        Db::exec(db, QStringLiteral("INSERT INTO j1 (r_year, markaz_hazineh, olaviat, type_moein) VALUES (?, ?, ?, ?)"),
                 {Year.toInt(), QStringLiteral("%1").arg(code, 5, 10, QLatin1Char('0')), priority, type});
    }
    void product(qint64 code, const QString &name, double standardTime = 2, int unitCode = 1)
    {
        Db::exec(
            db,
            QStringLiteral("INSERT INTO kalasanati (r_year, code, name, unit, timeEstandard) VALUES (?, ?, ?, ?, ?)"),
            {Year.toInt(), code, name, unitCode, standardTime});
    }
    /// A production-budget row of a product in a centre.
    void budgetRow(const QString &code, const QString &centre, QVariant output, QVariant opening = {})
    {
        Db::exec(db,
                 QStringLiteral(
                     "INSERT INTO time_jazb (r_year, code, name, markaz_hazineh, tolid, mojodi_aval_doreh, vahed) "
                     "VALUES (?, ?, ?, ?, ?, ?, 1)"),
                 {Year, code, QStringLiteral("محصول ") + code, centre, output, opening});
    }
    void material(const QString &code, const QString &name, qint64 priceRials = 0)
    {
        Db::exec(db,
                 QStringLiteral("INSERT INTO bodjeh_mavad (r_year, code, name, vahed, price) VALUES (?, ?, ?, 1, ?)"),
                 {Year, code, name, priceRials * 10000});
    }
};
