#pragma once
// Shared set-up of the allocation and cost-price tests: centres with their
// allocation basis and priority, allocation quantities, approved budgets and
// voucher lines on wage and overhead accounts, all in whole rials or units.

#include "AnsweringTest.h"
#include "Money.h"
#include "db/Database.h"

#include <QVariantList>

class AllocationTest : public AnsweringTest {
public:
    // public, so that tables of cases can set a fixture up through it
    static inline const QString Wages = QStringLiteral("8101");    // type_hazineh 1
    static inline const QString Overhead = QStringLiteral("8201"); // type_hazineh 2

    void SetUp() override
    {
        AnsweringTest::SetUp();
        m_line = 0;
        // the cost accounts of each centre type (2 service, 3 production)
        account(Wages, 1, 2);
        account(Overhead, 2, 2);
        account(QStringLiteral("8102"), 1, 3);
        account(QStringLiteral("8202"), 2, 3);
    }

    static QString code(qint64 c) { return QStringLiteral("%1").arg(c, 5, 10, QLatin1Char('0')); }
    static qint64 raw(double units) { return Money::fromDouble(units).raw(); }

    void account(const QString &moein, int typeHazineh, int typeMoein)
    {
        Db::exec(
            db,
            QStringLiteral("INSERT INTO moein (r_year, code, moein, type_moein, type_hazineh) VALUES (?, ?, ?, ?, ?)"),
            {Year, moein, QStringLiteral("حساب ") + moein, typeMoein, typeHazineh});
    }
    /// A centre with its detail account; basis 0 only absorbs.
    void centre(qint64 c, int basis, int priority, int type = 2, const QString &name = {})
    {
        Db::exec(db, QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup) VALUES (?, ?, ?, '4')"),
                 {c, Year, name.isEmpty() ? QStringLiteral("مرکز ") + QString::number(c) : name});
        Db::exec(
            db,
            QStringLiteral(
                "INSERT INTO j1 (r_year, markaz_hazineh, type_tashim, olaviat, type_moein) VALUES (?, ?, ?, ?, ?)"),
            {Year.toInt(), code(c), basis, priority, type});
    }
    /// An allocation quantity: the year's (meghdar) and by month position.
    void quantity(qint64 sender, qint64 absorber, double year, QList<std::pair<int, double>> months = {},
                  int priority = 0)
    {
        Db::exec(
            db,
            QStringLiteral("INSERT INTO j4 (r_year, markaz_hazineh, markaz_hazineh_jazb_konandeh, meghdar, olaviat) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {Year.toInt(), code(sender), code(absorber), raw(year), priority});
        for (const auto &[position, q] : months)
            Db::exec(db,
                     QStringLiteral("UPDATE j4 SET m%1 = ? WHERE r_year = ? AND markaz_hazineh = ? AND "
                                    "markaz_hazineh_jazb_konandeh = ?")
                         .arg(position),
                     {raw(q), Year.toInt(), code(sender), code(absorber)});
    }
    void approved(qint64 c, const QString &moein, double rials)
    {
        Db::exec(db,
                 QStringLiteral("INSERT INTO bodjeh_tolid (r_year, code, markaz_hazineh, mosavab) VALUES (?, ?, ?, ?)"),
                 {Year.toInt(), moein, code(c), raw(rials)});
    }
    /// A voucher line of the centre (debit when positive), optionally with a
    /// correction voucher and its date.
    void line(qint64 c, const QString &moein, const QString &date, double rials, int type = 0,
              const QString &correctionDate = {})
    {
        ++m_line;
        Db::exec(db,
                 QStringLiteral(
                     "INSERT INTO mas_doc (r_year, sanad_no, radif, r_date, tafsily, moein, bedehkar, bestankar, "
                     "flag, type_sanad, sanad_eslah, date_eslah, id) VALUES (?, ?, 1, ?, ?, ?, ?, ?, '2', ?, ?, ?, ?)"),
                 {Year, m_line, date, code(c), moein, rials > 0 ? raw(rials) : 0, rials < 0 ? raw(-rials) : 0, type,
                  correctionDate.isEmpty() ? QVariant() : QVariant(m_line + 1000),
                  correctionDate.isEmpty() ? QVariant() : QVariant(correctionDate), m_line});
        TestDb::settleLineGroups(db);
    }
    /// The year's rows of j3 (or j33) as "receiver<sender=amount" texts, amounts plain.
    QStringList rows(const QString &table = QStringLiteral("j3")) const
    {
        QStringList out;
        QSqlQuery q =
            Db::exec(db,
                     QStringLiteral("SELECT markaz_hazineh, markaz_hazineh_ersal_konandeh, mablag FROM %1 "
                                    "WHERE r_year = ? ORDER BY markaz_hazineh_ersal_konandeh, markaz_hazineh, mablag")
                         .arg(table),
                     {Year.toInt()});
        while (q.next())
            out << QStringLiteral("%1<%2=%3")
                       .arg(q.value(0).toString().toLongLong())
                       .arg(q.value(1).toString().toLongLong())
                       .arg(Money::fromDb(q.value(2)).toPlainString());
        return out;
    }

private:
    int m_line = 0;
};
