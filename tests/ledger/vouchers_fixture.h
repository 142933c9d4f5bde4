/*
 * Gives the voucher tests a seeded database and small builders for their input. Set-up runs the
 * base class first, then writes the chart through db, then empties the message recorder. A test
 * builds heads, lines or line input as plain structs, hands them to the voucher code together with
 * a context, and reads the outcome back through the query helpers, which look at the same
 * connection. The year, its first and last day and the user code are fixed texts repeated in the
 * seed and the builders, so they have to change together.
 */
#pragma once
// A small chart for voucher tests: fiscal year 1402 (1402/01/01 to
// 1402/12/29), detail groups 1 and 2 with a few accounts, and subsidiary
// accounts with the options that drive line entry:
//   1101 cash            no detail levels
//   1102 customers       level 1 group 1, level 2 group 2; matching on,
//                        reference and due date, debit nature
//   2101 suppliers       level 1 group 1, credit nature
//   1103 stock           quantity ("مقدار"), expiry date, documents sheet

#include "TestDatabase.h"

#include "Session.h"
#include "db/Database.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherEntry.h"
#include "vouchers/VoucherService.h"

#include <QSqlQuery>

class VoucherTest : public DbTest {
protected:
    // Text, although the seed writes the year as a number into r_year and tafsily_for_moein and as
    // text into the other tables.
    static inline const QString Year = QStringLiteral("1402");
    static inline const QString User = QStringLiteral("7");

    // The base call has to come first because seed() writes through the inherited db. The recorder
    // belongs to MessageService, not to the fixture, so messages and prepared answers from an
    // earlier test would otherwise still be there; the answers are cleared separately.
    void SetUp() override
    {
        DbTest::SetUp();
        seed(db);
        recorder().clear();
        recorder().answers.clear();
    }

    // The cast is not checked at run time: a RecordingMessageService must already be installed as
    // the instance before a test calls this.
    static RecordingMessageService &recorder()
    {
        return static_cast<RecordingMessageService &>(MessageService::instance());
    }

    static void seed(const QSqlDatabase &db)
    {
        Db::exec(
            db,
            QStringLiteral("INSERT INTO r_year (r_year, CoId, sharh, start_date, end_date) VALUES (1402, 1, ?, ?, ?)"),
            {QStringLiteral("سال ۱۴۰۲"), QStringLiteral("1402/01/01"), QStringLiteral("1402/12/29")});
        Db::exec(db, QStringLiteral("INSERT INTO kol (r_year, code, kol, mahiat) VALUES ('1402', '11', 'دارايي', 2)"));
        Db::exec(db, QStringLiteral("INSERT INTO kol (r_year, code, kol, mahiat) VALUES ('1402', '21', 'بدهي', 3)"));
        // The options that may be absent are passed as QVariant so that a row can hold NULL; the
        // two switches are plain bools and are written for each account.
        auto moein = [&db](const QString &code, const QString &name, int mahiat, const QVariant &mdes,
                           const QVariant &sarresid, bool checked, const QVariant &qty, bool engheza,
                           const QVariant &mdes2) {
            Db::exec(db,
                     QStringLiteral("INSERT INTO moein (r_year, code, moein, mahiat, mdes, sarresid, checked, qty_bed, "
                                    "engheza, mdes2) VALUES ('1402', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {code, name, mahiat, mdes, sarresid, checked, qty, engheza, mdes2});
        };
        // A null value that still has the string type, so it binds as SQL NULL and not as an empty
        // text.
        const QVariant none(QMetaType(QMetaType::QString));
        moein(QStringLiteral("1101"), QStringLiteral("صندوق"), 2, none, none, false, none, false, none);
        moein(QStringLiteral("1102"), QStringLiteral("مشتريان"), 2, QStringLiteral("چک"), QStringLiteral("1"), true,
              none, false, none);
        moein(QStringLiteral("2101"), QStringLiteral("فروشندگان"), 3, none, none, false, none, false, none);
        moein(QStringLiteral("1103"), QStringLiteral("موجودي"), 2, none, none, false, QStringLiteral("مقدار"), true,
              QStringLiteral("برگه"));
        Db::exec(db,
                 QStringLiteral(
                     "INSERT INTO tafgroup (code, name, ftafno, ltafno) VALUES ('1', 'اشخاص', '00001', '09999')"));
        Db::exec(db,
                 QStringLiteral(
                     "INSERT INTO tafgroup (code, name, ftafno, ltafno) VALUES ('2', 'پروژه', '10000', '19999')"));
        // The codes fall inside the ranges of their groups: 12 and 13 in 00001 to 09999, 10001 in
        // 10000 to 19999. They are bound as integers here, while voucher lines name the same
        // accounts with five characters, such as 00012.
        for (const auto &[code, name, group] : {std::tuple{12, QStringLiteral("علي"), QStringLiteral("1")},
                                                std::tuple{13, QStringLiteral("رضا"), QStringLiteral("1")},
                                                std::tuple{10001, QStringLiteral("پروژه الف"), QStringLiteral("2")}})
            Db::exec(db,
                     QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup) VALUES (?, '1402', ?, ?)"),
                     {code, name, group});
        // One row per account and level: 1102 gets two, level 1 with group 1 and level 2 with
        // group 2. Accounts 1101 and 1103 get none, which is what leaves them without detail
        // levels.
        for (const auto &[m, sath, group] :
             {std::tuple{"1102", 1, 1}, std::tuple{"1102", 2, 2}, std::tuple{"2101", 1, 1}})
            Db::exec(
                db,
                QStringLiteral("INSERT INTO tafsily_for_moein (moein, sath, tafsily, r_year) VALUES (?, ?, ?, 1402)"),
                {QString::fromLatin1(m), sath, group});
    }

    // Takes the connection and user as arguments so that a test can also act as a second user or
    // on a second connection. The year's limits are repeated from the seeded row, not read from
    // it.
    Vouchers::EntryContext context(const QSqlDatabase &on, const QString &user = User) const
    {
        Vouchers::EntryContext c;
        c.db = on;
        c.year = Year;
        c.userCode = user;
        c.yearStart = QStringLiteral("1402/01/01");
        c.yearEnd = QStringLiteral("1402/12/29");
        return c;
    }
    Vouchers::EntryContext context() const { return context(db); }

    /// A line as the line area would hand it over.
    static Vouchers::LineInput input(int number, const QString &moein, const QString &amount, Vouchers::Side side,
                                     const QString &detail1 = {})
    {
        // The amount stays text, as typed, and the date is fixed inside the seeded year. Fields
        // not set here keep the defaults of LineInput.
        Vouchers::LineInput in;
        in.number = number;
        in.voucherDate = QStringLiteral("1402/05/10");
        in.moein = moein;
        in.detail1 = detail1;
        in.description = QStringLiteral("شرح رديف");
        in.amount = amount;
        in.side = side;
        return in;
    }

    /// The head of voucher `number` of the year.
    static Vouchers::Head newHead(int number, const QString &flag, const QString &date = QStringLiteral("1402/02/02"))
    {
        Vouchers::Head h;
        h.year = Year;
        h.number = number;
        h.flag = flag;
        h.date = date;
        return h;
    }
    /// A line of `moein` and its first detail account with both amounts.
    static Vouchers::Line amountLine(const QString &moein, const QString &tafsily, qint64 debit, qint64 credit)
    {
        // Both sides are whole rials; a caller passes 0 for the side that the line does not use.
        Vouchers::Line l;
        l.moein = moein;
        l.tafsily = tafsily;
        l.debit = Money::fromRials(debit);
        l.credit = Money::fromRials(credit);
        return l;
    }

    int count(const QString &sql, const QVariantList &binds = {}) const { return Db::scalar(db, sql, binds).toInt(); }

    /// "radif:moein:debit:credit" of a voucher's lines in line order.
    std::string lines(int number) const
    {
        // Ordered by radif because tests compare the whole text. Limited to Year, so a voucher
        // with the same number in another year does not mix in; a voucher without lines gives an
        // empty text.
        QStringList out;
        QSqlQuery q =
            Db::exec(db,
                     QStringLiteral("SELECT radif, moein, bedehkar, bestankar FROM mas_doc WHERE r_year = ? AND "
                                    "sanad_no = ? ORDER BY radif"),
                     {Year, number});
        while (q.next())
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toString())
                       .arg(Money::fromDb(q.value(2)).toPlainString(), Money::fromDb(q.value(3)).toPlainString());
        return out.join(QLatin1Char(' ')).toStdString();
    }
};
