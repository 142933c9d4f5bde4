#pragma once
// The treasury tests' set-up: a year with the accounts of receipts and
// payments in the settings, a payer, a staff member and two bank accounts,
// and readers of the voucher lines a document posted.

#include "billing_fixture.h"
#include "treasury/TreasuryDocuments.h"
#include "vouchers/VoucherService.h"

#include <QSqlQuery>

class TreasuryTest : public BillingTest {
protected:
    static inline const QString User = QStringLiteral("10001");
    static inline const QString YearStart = QStringLiteral("1403/01/01");
    static inline const QString YearEnd = QStringLiteral("1403/12/29");

    void SetUp() override
    {
        BillingTest::SetUp();
        Settings s = Settings::current();
        const QList<QPair<const char *, const char *>> values = {
            {"bank", "6"},
            {"paygiri", "1104,2101"},
            {"sandoghDaryaft", "1101"},
            {"bankDaryaft", "1102"},
            {"asnadDaryaft", "1103"},
            {"hesabDaryaft", "1104"},
            {"sandoghPardakht", "1101"},
            {"bankPardakht", "1102"},
            {"asnadPardakht", "2102"},
            {"hesabPardakht", "2101"},
        };
        for (const auto &[column, value] : values)
            s.setValue(QLatin1String(column), QLatin1String(value));
        Settings::setCurrent(s);
        Db::exec(db,
                 QStringLiteral("INSERT INTO moein (r_year, code, moein, daryaft, pardakht) VALUES "
                                "(?, '1104', 'حسابهای دریافتنی', ?, ?), (?, '2101', 'حسابهای پرداختنی', ?, ?), "
                                "(?, '1105', 'پیش دریافت', ?, ?)"),
                 {Year, true, false, Year, false, true, Year, true, false});
        for (const char *moein : {"1104", "2101"})
            Db::exec(db,
                     QStringLiteral("INSERT INTO tafsily_for_moein (r_year, moein, sath, tafsily) VALUES (?, ?, 1, 2)"),
                     {Year.toInt(), QLatin1String(moein)});
        detail(10, QStringLiteral("2"), QStringLiteral("شرکت الف"));
        detail(11, QStringLiteral("2"), QStringLiteral("شرکت ب"));
        detail(20, QStringLiteral("3"), QStringLiteral("صندوقدار"));
        detail(60, QStringLiteral("6"), QStringLiteral("بانک ملی"));
        detail(61, QStringLiteral("6"), QStringLiteral("بانک ملت"));
    }

    Treasury::Documents documents(Treasury::Kind kind, const QSqlDatabase &on = {}) const
    {
        return Treasury::Documents(on.isValid() ? on : db, kind, Year, User);
    }
    /// A receipt of payer 10 on account 1104 (a payment: payee 10 on 2101,
    /// paid by the staff member 20).
    Treasury::Entry entry(Treasury::Kind kind, const QString &date = QStringLiteral("1403/02/10")) const
    {
        Treasury::Entry e;
        e.serial = QStringLiteral("1");
        e.date = date;
        e.party = QStringLiteral("10");
        e.purpose = QStringLiteral("قسط");
        e.subsidiary = kind == Treasury::Kind::Receipt ? QStringLiteral("1104") : QStringLiteral("2101");
        e.subsidiaryName = QStringLiteral("حساب");
        if (kind == Treasury::Kind::Payment)
            e.staff = QStringLiteral("20");
        return e;
    }
    /// Saves as the window does: the rule's question, when it has one, is
    /// asked through the message service and the save runs again with Yes.
    Treasury::Saved save(Treasury::Kind kind, Treasury::Mode mode, const Treasury::Entry &e)
    {
        Treasury::Saved saved = documents(kind).save(mode, e, YearStart, YearEnd, false);
        if (!saved.question.isEmpty() && AskYesNo(saved.question))
            saved = documents(kind).save(mode, e, YearStart, YearEnd, true);
        return saved;
    }

    /// "radif moein tafsily debit credit most_no sarresid atf1" of a voucher's lines.
    QStringList lines(int voucher) const
    {
        QStringList out;
        QSqlQuery q =
            Db::exec(db,
                     QStringLiteral("SELECT radif, moein, tafsily, bedehkar, bestankar, most_no, sarresid, atf1 "
                                    "FROM mas_doc WHERE r_year = ? AND sanad_no = ? ORDER BY radif"),
                     {Year, voucher});
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4 %5 [%6] [%7] %8")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toString(), q.value(2).toString())
                       .arg(Money::fromDb(q.value(3)).wholeRials())
                       .arg(Money::fromDb(q.value(4)).wholeRials())
                       .arg(q.value(5).isNull() ? QStringLiteral("null") : q.value(5).toString(),
                            q.value(6).isNull() ? QStringLiteral("null") : q.value(6).toString(),
                            q.value(7).toString());
        return out;
    }
    /// A voucher head of its own number, state and date.
    void head(int number, const QString &flag, const QString &date, int sanad1 = 0)
    {
        Vouchers::Head h;
        h.year = Year;
        h.number = number;
        h.flag = flag;
        h.date = date;
        if (sanad1)
            h.sanad1 = sanad1;
        Vouchers::VoucherService(db, User).appendHead(h);
    }
};
