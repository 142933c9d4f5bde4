#pragma once
// Shared set-up of the control, review and final-registration tests: a
// fresh database with two subsidiary accounts and one detail account of the
// year, voucher writers, and a failure that the database raises on demand.

#include "Money.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "ui/MessageService.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVector>

class ControlTest : public DbTest {
protected:
    static inline const QString Year = QStringLiteral("1403");

    struct L {
        const char *moein = "1101";
        const char *tafsily = "00000";
        qint64 debit = 0;
        qint64 credit = 0;
    };
    /// A balanced pair of lines.
    static QVector<L> pair(qint64 amount = 1000)
    {
        return {{"1101", "01001", amount, 0}, {"2101", "00000", 0, amount}};
    }

    void SetUp() override
    {
        DbTest::SetUp();
        messages().shown.clear();
        messages().answers.clear();
        messages().defaultAnswer = true;
        for (const char *code : {"1101", "2101"})
            Db::exec(db, QStringLiteral("INSERT INTO moein (r_year, code, moein, mdes) VALUES (?, ?, ?, ?)"),
                     {Year, QString::fromLatin1(code), QStringLiteral("معين ") + QString::fromLatin1(code),
                      QStringLiteral("شماره چک")});
        Db::exec(db, QStringLiteral("INSERT INTO accountent (code, r_year, name) VALUES (?, ?, ?)"),
                 {1001, Year, QStringLiteral("شخص الف")});
    }
    void TearDown() override
    {
        messages().answers.clear();
        DbTest::TearDown();
    }
    static RecordingMessageService &messages()
    {
        return static_cast<RecordingMessageService &>(MessageService::instance());
    }

    /// A voucher with its lines, all in one state.
    void voucher(int number, const QString &flag, const QString &date, const QVector<L> &lines,
                 const QVariant &personal = {}, const QVariant &sanad2 = {})
    {
        Db::exec(db,
                 QStringLiteral("INSERT INTO list_asnad (r_year, sanad_no, flag, r_date, type_sanad, sharh, personal, "
                                "sanad2) VALUES (?, ?, ?, ?, 0, ?, ?, ?)"),
                 {Year, number, flag, date, QStringLiteral("سند %1").arg(number),
                  personal.isValid() ? personal : QVariant(QMetaType(QMetaType::QString)),
                  sanad2.isValid() ? sanad2 : QVariant(QMetaType(QMetaType::QString))});
        int radif = 0;
        for (const L &l : lines) {
            ++radif;
            Db::exec(db,
                     QStringLiteral(
                         "INSERT INTO mas_doc (r_year, sanad_no, radif, r_date, moein, tafsily, name, "
                         "bedehkar, bestankar, flag, type_sanad, id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"),
                     {Year, number, radif, date, QString::fromLatin1(l.moein), QString::fromLatin1(l.tafsily),
                      QStringLiteral("رديف %1").arg(radif), Money::fromRials(l.debit).toDb(),
                      Money::fromRials(l.credit).toDb(), flag, qint64(number) * 1000 + radif});
            TestDb::settleLineGroups(db);
        }
    }

    int count(const QString &sql, const QVariantList &binds = {}) const { return Db::scalar(db, sql, binds).toInt(); }
    QString text(const QString &sql, const QVariantList &binds = {}) const
    {
        const QVariant v = Db::scalar(db, sql, binds);
        return v.isValid() ? v.toString().trimmed() : QString();
    }
    QString headFlag(int number) const
    {
        return text(QStringLiteral("SELECT flag FROM list_asnad WHERE r_year = ? AND sanad_no = ?"), {Year, number});
    }
    /// The states of the voucher's lines, e.g. "22" for two temporary lines.
    QString lineFlags(int number) const
    {
        return perLine(number, "flag", [](const QVariant &v) { return v.toString().trimmed(); });
    }
    /// The transfer marks of the voucher's lines: "-" null, else the digit.
    QString marks(int number) const
    {
        return perLine(number, "T220",
                       [](const QVariant &v) { return v.isNull() ? QStringLiteral("-") : v.toString(); });
    }
    /// A column of the voucher's lines in line order, each value as `shown`.
    template <class Shown> QString perLine(int number, const char *column, Shown shown) const
    {
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT ") + QLatin1String(column) +
                                   QStringLiteral(" FROM mas_doc WHERE r_year = ? AND sanad_no = ? ORDER BY radif"),
                               {Year, number});
        QString s;
        while (q.next())
            s += shown(q.value(0));
        return s;
    }
    bool lockSet(const QSqlDatabase &on) const
    {
        return Db::toBool(Db::scalar(on, QStringLiteral("SELECT sanad FROM setting ORDER BY k LIMIT 1")));
    }

    /// Makes the database refuse updates of `table` whose new row meets
    /// `condition` (written over NEW), as a failing disk or constraint would.
    void failUpdates(const QString &table, const QString &condition)
    {
        if (Db::isPostgres(db)) {
            Db::exec(db,
                     QStringLiteral("CREATE FUNCTION injected_failure() RETURNS trigger AS $$ BEGIN "
                                    "RAISE EXCEPTION 'injected failure'; END $$ LANGUAGE plpgsql"));
            Db::exec(db,
                     QStringLiteral("CREATE TRIGGER injected_failure BEFORE UPDATE ON %1 FOR EACH ROW WHEN (%2) "
                                    "EXECUTE FUNCTION injected_failure()")
                         .arg(table, condition));
        } else {
            Db::exec(db,
                     QStringLiteral("CREATE TRIGGER injected_failure BEFORE UPDATE ON %1 WHEN %2 "
                                    "BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                         .arg(table, condition));
        }
    }
};
