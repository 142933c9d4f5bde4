/*
 * Writes rows straight into the account and voucher tables, past the save rules under test, so
 * that a test can also start from states those rules would refuse. Rows belong to Year unless a
 * test passes another one, which is how the year limits are checked. The two readers fetch a
 * single value to compare after the action.
 */
#pragma once
// Shared set-up of the chart-of-accounts tests: a fresh database, the
// recording message service with its answers, and small row writers.

#include "AnsweringTest.h"
#include "Money.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"

#include <QSqlQuery>
#include <QStringList>

class AccountsTest : public AnsweringTest {
protected:
    int count(const QString &sql, const QVariantList &binds = {}) const { return Db::scalar(db, sql, binds).toInt(); }
    // A result without a value becomes an empty string, so a missing row and an empty text look
    // the same to the caller.
    QString text(const QString &sql, const QVariantList &binds = {}) const
    {
        const QVariant v = Db::scalar(db, sql, binds);
        return v.isValid() ? v.toString() : QString();
    }

    // Writes the account row only. A test that also needs the cache node has to add it itself with
    // AccountTreeCache::putNode().
    void kol(const QString &code, const QString &name = QStringLiteral("حساب"), const QString &year = Year)
    {
        Db::exec(db, QStringLiteral("INSERT INTO kol (r_year, code, kol, flag, mahiat) VALUES (?, ?, ?, TRUE, 1)"),
                 {year, code, name});
    }
    void moein(const QString &code, const QString &name = QStringLiteral("معين"), const QString &year = Year)
    {
        Db::exec(db, QStringLiteral("INSERT INTO moein (r_year, code, moein, flag) VALUES (?, ?, ?, TRUE)"),
                 {year, code, name});
    }
    void group(const QString &code, const QString &from, const QString &to,
               const QString &name = QStringLiteral("گروه"))
    {
        Db::exec(db, QStringLiteral("INSERT INTO tafgroup (code, name, ftafno, ltafno) VALUES (?, ?, ?, ?)"),
                 {code, name, from, to});
    }
    // The name is stored in normalized letters, as a save through the rules stores it, so that
    // name comparisons work on seeded accounts too.
    void detail(qint64 code, const QString &group, const QString &name, const QString &year = Year)
    {
        Db::exec(
            db, QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup, falg) VALUES (?, ?, ?, ?, TRUE)"),
            {code, year, NormalizeKafYeh(name), group});
    }
    // Levels two and three default to 00000, which stands for no detail account. Amounts are given
    // in rials and converted to the stored form by Money.
    void line(int sanad, int radif, const QString &moeinCode, const QString &t1,
              const QString &t2 = QStringLiteral("00000"), const QString &t3 = QStringLiteral("00000"),
              const QString &year = Year, qint64 debit = 0, qint64 credit = 0,
              const QString &flag = QStringLiteral("1"))
    {
        Db::exec(db,
                 QStringLiteral("INSERT INTO mas_doc (r_year, sanad_no, radif, moein, tafsily, tafsily2, tafsily3, "
                                "bedehkar, bestankar, flag, name) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {year, sanad, radif, moeinCode, t1, t2, t3, Money::fromRials(debit).toDb(),
                  Money::fromRials(credit).toDb(), flag, QStringLiteral("شرح")});
        TestDb::settleLineGroups(db);
    }
};
