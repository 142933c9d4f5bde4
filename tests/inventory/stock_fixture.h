/*
 * Extends the inventory fixture with helpers that write document types, document lines and item
 * openings by SQL, bypassing the program's own entry windows. A test sets up the warehouse and its
 * types, creates items, then adds lines and openings and runs the report under test. Amounts are
 * given in whole rials and pass through Money on the way in and out.
 */
#pragma once
// Stock documents written straight into the tables, for the report tests:
// types of a warehouse and lines with the columns the reports read.

#include "inventory_fixture.h"
#include "Money.h"
#include "ReportRows.h"

class StockTest : public InventoryTest {
protected:
    /// A document type: kind 0 main, 1 other; coefficient 1, -1 or 0.
    void type(int warehouse, int code, int kind, int coefficient, const QString &name = {})
    {
        // With no name given, the type is named from its code, so the name column is filled either
        // way.
        Db::exec(
            db,
            QStringLiteral("INSERT INTO inout_setting (anbar, code, name, type, coefficient) VALUES (?, ?, ?, ?, ?)"),
            {warehouse, code, name.isEmpty() ? QStringLiteral("حالت %1").arg(code) : name, kind, coefficient});
    }
    // A test names the members that matter to it and leaves the rest at their defaults. Designated
    // initializers must follow the order declared here, so moving a member breaks the callers.
    struct Line {
        int type = 11;
        int sanad = 1;
        QString date = QStringLiteral("1403/01/10");
        qint64 code = 2100001;
        double qty = 1;
        qint64 fi = 0;  // rials
        qint64 kol = 0; // mablagh_kol, rials
        qint64 g = 0;   // mablaghG, rials
        QString tafsil = {};
        int flag = 1;
        qint64 tadil = 0; // priceTadil, rials
        QString note = {};
        int warehouse = 1;
        QString year = QStringLiteral("1403");
    };
    void add(const Line &l)
    {
        // Lines are numbered within year, warehouse, type and document: the first line gets 1, and
        // a second add for the same document counts one row and gets 2.
        const int radif = 1 +
            count(QStringLiteral("SELECT COUNT(*) FROM inout WHERE r_year = ? AND anbar = ? AND type = ? "
                                 "AND sanad_no = ?"),
                  {l.year, l.warehouse, l.type, l.sanad});
        // The price fi fills both fi and fig, while kol and g go to separate columns and may
        // differ. An empty tafsil or note is stored as NULL, not as empty text.
        Db::exec(
            db,
            QStringLiteral(
                "INSERT INTO inout (r_year, anbar, type, sanad_no, radif, r_date, code, sharh, tedad, tafsil, fi, mablagh_kol, "
                "fig, mablaghG, flag, priceTadil, note) VALUES (?, ?, ?, ?, ?, ?, ?, 'شرح', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {l.year, l.warehouse, l.type, l.sanad, radif, l.date, QVariant::fromValue<qlonglong>(l.code), l.qty,
             l.tafsil.isEmpty() ? QVariant() : QVariant(l.tafsil), Money::fromRials(l.fi).toDb(),
             Money::fromRials(l.kol).toDb(), Money::fromRials(l.fi).toDb(), Money::fromRials(l.g).toDb(), l.flag,
             Money::fromRials(l.tadil).toDb(), l.note.isEmpty() ? QVariant() : QVariant(l.note)});
    }
    void opening(qint64 code, QVariant fqty, qint64 famtRials, int warehouse = 1)
    {
        // This is an update, so the item must already exist for Year in that warehouse; otherwise
        // no row changes.
        Db::exec(db, QStringLiteral("UPDATE kala SET fqty = ?, famt = ? WHERE r_year = ? AND anbar = ? AND code = ?"),
                 {fqty, Money::fromRials(famtRials).toDb(), Year, warehouse, QVariant::fromValue<qlonglong>(code)});
    }
    /// The standard warehouse 1: receipts 11 (main), 12 (other), 15
    /// (outside stock), issues 31 (main), 32 (other); one unit.
    void standardTypes()
    {
        warehouse(1);
        unit(1, QStringLiteral("عدد"));
        type(1, 11, 0, 1, QStringLiteral("خريد"));
        type(1, 12, 1, 1, QStringLiteral("برگشت"));
        type(1, 15, 0, 0, QStringLiteral("امانی"));
        type(1, 31, 0, -1, QStringLiteral("فروش"));
        type(1, 32, 1, -1, QStringLiteral("مصرف"));
    }
    static QVariant cell(const ReportRows &rows, int row, const QString &field) { return rows.value(row, field); }
    static qint64 rials(const QVariant &v) { return Money::fromDb(v).wholeRials(); }
    QVariant itemValue(qint64 code, const QString &column, int warehouse = 1)
    {
        // The column name is put into the SQL text itself, since a placeholder can bind values but
        // not names. An item missing in Year gives a null value.
        return Db::scalar(db,
                          QStringLiteral("SELECT %1 FROM kala WHERE r_year = ? AND anbar = ? AND code = ?").arg(column),
                          {Year, warehouse, QVariant::fromValue<qlonglong>(code)});
    }
};
