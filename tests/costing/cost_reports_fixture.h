#pragma once
// Shared set-up of the cost report tests: the budget fixture's year with
// its months (a year that starts in a given calendar month), subsidiary and
// general accounts of a centre type, approved budgets and voucher lines; and
// a watch that answers the modal windows an action opens.

#include "budget_fixture.h"

#include <QApplication>
#include <QWidget>
#include <QTimer>
#include <functional>

class CostReportTest : public BudgetTest {
protected:
    /// Twelve months of the year, position 1 at calendar month `firstCode`,
    /// named "m<code>".
    void months(int firstCode = 1)
    {
        for (int p = 1; p <= 12; ++p) {
            const int code = (firstCode + p - 2) % 12 + 1;
            Db::exec(db, QStringLiteral("INSERT INTO month (r_year, code, name, no_month) VALUES (?, ?, ?, ?)"),
                     {Year.toInt(), code, monthName(code), p});
        }
    }
    static QString monthName(int code) { return QStringLiteral("m%1").arg(code); }
    void general(const QString &code, const QString &name)
    {
        Db::exec(db, QStringLiteral("INSERT INTO kol (r_year, code, kol) VALUES (?, ?, ?)"), {Year, code, name});
    }
    /// A subsidiary account of a centre type; kind is type_hazineh (1 wages,
    /// 2 overhead), 0 for none.
    void account(const QString &code, const QString &name, int type, int kind)
    {
        Db::exec(
            db,
            QStringLiteral("INSERT INTO moein (r_year, code, moein, type_moein, type_hazineh) VALUES (?, ?, ?, ?, ?)"),
            {Year, code, name, type, kind == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(kind)});
    }
    void approve(const QString &account, const QString &centre, qint64 rials)
    {
        Db::exec(db,
                 QStringLiteral("INSERT INTO bodjeh_tolid (r_year, code, markaz_hazineh, mosavab) VALUES (?, ?, ?, ?)"),
                 {Year.toInt(), account, centre, rials * 10000});
    }
    /// A voucher line: debit minus credit `rials` (negative for a credit),
    /// with a correction date when one is given.
    void line(const QString &account, const QString &centre, const QString &date, qint64 rials, int type = 1,
              const QString &correctionDate = {})
    {
        ++m_line;
        const QVariant noInt(QMetaType(QMetaType::Int));
        Db::exec(
            db,
            QStringLiteral("INSERT INTO mas_doc (r_year, sanad_no, radif, r_date, tafsily, moein, bedehkar, bestankar, "
                           "flag, type_sanad, sanad_eslah, date_eslah) VALUES (?, ?, 1, ?, ?, ?, ?, ?, '1', ?, ?, ?)"),
            {Year, m_line, date, centre, account, rials > 0 ? rials * 10000 : 0, rials < 0 ? -rials * 10000 : 0, type,
             correctionDate.isEmpty() ? noInt : QVariant(7),
             correctionDate.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(correctionDate)});
    }

    /// Runs `action`; each modal window it opens is handed to `seen` and
    /// closed. Returns the object names of the windows met, in order.
    QStringList answeringModals(const std::function<void()> &action, const std::function<void(QWidget *)> &seen = {})
    {
        QStringList met;
        bool done = false;
        QObject context;
        std::function<void()> poll = [&] {
            if (done)
                return;
            QTimer::singleShot(10, &context, poll);
            QWidget *front = QApplication::activeModalWidget();
            if (!front || !front->isVisible())
                return;
            met << front->objectName();
            if (seen)
                seen(front);
            front->close();
        };
        QTimer::singleShot(0, &context, poll);
        action();
        done = true;
        return met;
    }

private:
    int m_line = 0;
};
