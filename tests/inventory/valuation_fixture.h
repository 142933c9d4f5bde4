/*
 * Prepares the tables that stock documents, their costing and their vouchers depend on, and lets
 * tests add data and read results by direct SQL. Because the writers bypass the application's save
 * functions, a test can create any state, but must itself keep the rows consistent. The usual
 * order is item, document header, then lines, since a line takes its date from the header. The
 * readers at the end report the flag of a document and count vouchers and their lines.
 */
#pragma once
// A warehouse ready for documents: warehouse 1 with its accounts, item group
// 10, a receipt type 11 and a system-priced issue type 31 with one-line
// voucher templates over mablagh_kol, and writers of items, documents and
// lines.

#include "inventory_fixture.h"

#include "Money.h"

#include <QSqlQuery>

class StockDocumentTest : public InventoryTest {
protected:
    static inline const QString User = QStringLiteral("7");

    // Order matters: the types are inserted before their templates, because a template is written
    // as an update of the type's row.
    void SetUp() override
    {
        InventoryTest::SetUp();
        Db::exec(
            db,
            QStringLiteral("INSERT INTO r_year (r_year, CoId, sharh, start_date, end_date) VALUES (1403, 1, ?, ?, ?)"),
            {QStringLiteral("سال ۱۴۰۳"), QStringLiteral("1403/01/01"), QStringLiteral("1403/12/30")});
        // Account 1301 is the credit account of the warehouse, and the templates below use it
        // again: a receipt debits it and an issue credits it.
        Db::exec(
            db,
            QStringLiteral("INSERT INTO anbar (code, name, moeinbes, moeinbed7, moeinbed8, moeinbed9, moeinBedVaredeh) "
                           "VALUES (1, 'مرکزي', 1301, 8101, 8201, 8301, 2101)"));
        group(1, 10);
        type(11, 1, 0, QStringLiteral("رسيد خريد"));
        type(31, -1, -1, QStringLiteral("حواله مصرف"));
        // The receipt debits 1301 and credits 2101, and each side has a detail level of its own.
        // The issue that follows debits 8101 and credits 1301 with no level on either side. All
        // four formulas are the line amount, so both sides of a voucher are equal.
        setTemplate(11, 1301, QStringLiteral("mablagh_kol"), QStringLiteral("k"), 2101, QStringLiteral("mablagh_kol"),
                    QStringLiteral("t"));
        setTemplate(31, 8101, QStringLiteral("mablagh_kol"), QString(), 1301, QStringLiteral("mablagh_kol"), QString());
    }
    // The code parameter is the document type's number; kind is what goes into the column named
    // type. A pricing of 0 is manual and -1 is priced by the system.
    void type(int code, int coefficient, int pricing, const QString &name, int kind = 0, int warehouse = 1)
    {
        Db::exec(
            db,
            QStringLiteral("INSERT INTO inout_setting (anbar, code, name, type, coefficient, type_price, sharhnote) "
                           "VALUES (?, ?, ?, ?, ?, ?, 'يادداشت')"),
            {warehouse, code, name, kind, coefficient, pricing});
    }
    // Fills only the first debit and first credit line, and only in warehouse 1. The type must
    // already exist, because an update that matches no row changes nothing and raises no SQL
    // error.
    void setTemplate(int code, const QVariant &debit, const QString &debitFormula, const QString &debitLevel,
                     const QVariant &credit, const QString &creditFormula, const QString &creditLevel)
    {
        Db::exec(db,
                 QStringLiteral("UPDATE inout_setting SET moeinbed1 = ?, formolbed1 = ?, taf1bed1 = ?, moeinbes1 = ?, "
                                "formolbes1 = ?, taf1bes1 = ? WHERE anbar = 1 AND code = ?"),
                 {debit, debitFormula, debitLevel, credit, creditFormula, creditLevel, code});
    }
    /// An item with its detail account and opening.
    void stockItem(qint64 code, const QVariant &detail, double openingQty = 0, qint64 openingRials = 0,
                   int warehouse = 1)
    {
        // The opening value is given in whole rials and converted through Money, so tests need not
        // know how amounts are held in the table. Each item gets unit 1 and a name that ends in
        // its code.
        Db::exec(db,
                 QStringLiteral("INSERT INTO kala (r_year, anbar, code, name, vahed, tafsil, fqty, famt) "
                                "VALUES (?, ?, ?, ?, 1, ?, ?, ?)"),
                 {Year, warehouse, code, QStringLiteral("کالا ") + QString::number(code), detail, openingQty,
                  Money::fromRials(openingRials).toDb()});
    }
    // Writes the header alone. The flag is stored as given, which lets a test start from any state
    // of a document.
    void document(int type, int number, const QString &date, int flag, int warehouse = 1)
    {
        Db::exec(db,
                 QStringLiteral(
                     "INSERT INTO list_inout (r_year, anbar, type, sanad_no, r_date, flag) VALUES (?, ?, ?, ?, ?, ?)"),
                 {Year, warehouse, type, number, date, flag});
    }
    /// A line: quantity, unit price and amount in rials; the amount is also
    /// its cost (mablaghG) as a saved receipt carries it.
    void stockLine(int type, int number, int radif, qint64 item, double qty, qint64 fi, qint64 amount,
                   const QVariant &detail = {}, int warehouse = 1)
    {
        // The date is copied from the header so that the two agree; document() therefore has to be
        // called first for the same type, number and warehouse.
        QVariant date = Db::scalar(db,
                                   QStringLiteral("SELECT r_date FROM list_inout WHERE r_year = ? AND anbar = ? AND "
                                                  "type = ? AND sanad_no = ?"),
                                   {Year, warehouse, type, number});
        // The cost is filled only for types below 30. A receipt of 500 rials gets a cost of 500,
        // while an issue gets null, as it has not been costed yet. Missing values are bound as
        // typed nulls, and the line's own flag is 1 whatever the header holds.
        Db::exec(db,
                 QStringLiteral(
                     "INSERT INTO inout (r_year, anbar, type, sanad_no, radif, r_date, code, sharh, tedad, "
                     "fi, mablagh_kol, mablaghG, tafsil, flag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                 {Year, warehouse, type, number, radif, date, item, QStringLiteral("شرح ") + QString::number(item), qty,
                  Money::fromRials(fi).toDb(), Money::fromRials(amount).toDb(),
                  type < 30 ? Money::fromRials(amount).toDb() : QVariant(QMetaType(QMetaType::LongLong)),
                  detail.isValid() ? detail : QVariant(QMetaType(QMetaType::QString))});
    }
    // Reads the header's flag, not that of its lines. A null flag also reads as 0, since a null
    // variant converts to zero.
    int flagOf(int type, int number, int warehouse = 1) const
    {
        return Db::scalar(db,
                          QStringLiteral("SELECT flag FROM list_inout WHERE r_year = ? AND anbar = ? AND type = ? AND "
                                         "sanad_no = ?"),
                          {Year, warehouse, type, number})
            .toInt();
    }
    // The number is that of the voucher, and the count is limited to the test year.
    int voucherLines(int number) const
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE r_year = ? AND sanad_no = ?"), {Year, number});
    }
    // Counts vouchers over all years, so a test can tell whether one was created without knowing
    // its number.
    int vouchers() const { return count(QStringLiteral("SELECT COUNT(*) FROM list_asnad")); }
};
