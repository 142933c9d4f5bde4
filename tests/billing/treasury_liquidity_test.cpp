// The liquidity report against figures computed by hand, the clearing test
// chek_pass, and the lines of the five treasury lists.

#include "DataSet.h"
#include "Figures.h"
#include "helpers/TextHelpers.h"
#include "ReportRows.h"
#include "treasury/Liquidity.h"
#include "treasury/TreasuryTexts.h"
#include "treasury_fixture.h"

namespace {

using Liquidity::Row;

class TreasuryLiquidity : public TreasuryTest {
protected:
    static inline const QString From = QStringLiteral("1403/02/01");
    static inline const QString To = QStringLiteral("1403/02/31");

    void SetUp() override
    {
        TreasuryTest::SetUp();
        accounts.received = QStringLiteral("1110");
        accounts.inTransit = QStringLiteral("1120");
        accounts.payable = QStringLiteral("2120");
        accounts.inCollection = QStringLiteral("1130");
        accounts.bankGroups = {QStringLiteral("6")};
        detail(62, QStringLiteral("6"), QStringLiteral("بانک سپه"));
    }
    struct L {
        const char *moein;
        int detail;
        qint64 debit, credit;
        const char *reference = nullptr;
        const char *due = nullptr;
    };
    /// One voucher of a type and date holding the lines.
    void voucher(int type, const QString &date, const QList<L> &lines, const QString &year = Year)
    {
        Vouchers::Head h;
        h.year = year;
        h.date = date;
        h.type = type;
        QVector<Vouchers::Line> out;
        for (const L &l : lines) {
            Vouchers::Line v;
            v.moein = QLatin1String(l.moein);
            v.tafsily = QStringLiteral("%1").arg(l.detail, 5, 10, QLatin1Char('0'));
            v.debit = Money::fromRials(l.debit);
            v.credit = Money::fromRials(l.credit);
            if (l.reference)
                v.mostNo = QString::fromLatin1(l.reference);
            if (l.due)
                v.dueDate = QString::fromLatin1(l.due);
            out << v;
        }
        Vouchers::VoucherService(db, User).appendVoucher(h, out);
    }
    /// The year of the report's fixture: bank 60 with every kind of line,
    /// bank 61 with one cheque in collection, bank 62 with an opening only.
    void year()
    {
        voucher(98, QStringLiteral("1403/01/01"), {{"1110", 60, 1000, 0}, {"1110", 62, 5000, 0}});
        voucher(0, QStringLiteral("1403/01/15"), {{"1110", 60, 500, 0}, {"1110", 60, 0, 200}});
        voucher(0, QStringLiteral("1403/02/01"), {{"1110", 60, 700, 0}}); // the range's first day
        voucher(1, QStringLiteral("1403/02/10"), {{"1110", 60, 50, 0}});  // a receipt's deposit
        voucher(0, QStringLiteral("1403/02/20"), {{"1110", 60, 0, 400}});
        voucher(0, QStringLiteral("1403/02/05"), {{"1110", 10, 20, 0}});    // not a bank account
        voucher(0, QStringLiteral("1403/03/01"), {{"1110", 60, 999, 0}});   // after the range
        voucher(99, QStringLiteral("1403/02/15"), {{"1110", 60, 0, 1300}}); // closing voucher
        voucher(0, QStringLiteral("1403/02/02"),
                {{"1120", 60, 600, 0, "C1", "1403/02/05"}, // in transit
                 {"1120", 60, 300, 0, "C2", "1403/02/06"}, // cleared below
                 {"1120", 60, 80, 0, "C3", "1403/04/01"},  // due after the range
                 {"2120", 60, 0, 250, "P1", "1403/02/10"}, // a note payable, cleared below
                 {"1130", 60, 90, 0, "V1", "1403/02/25"},
                 {"1130", 60, 10, 0, "V2", "1403/01/30"}, // due before the range
                 {"1130", 61, 40, 0, "V3", "1403/02/02"}});
        voucher(0, QStringLiteral("1403/02/08"), {{"1120", 0, 0, 300, "C2"}, {"2120", 0, 250, 0, "P1"}});
    }
    static QString money(const std::optional<Money> &m)
    {
        return m ? QString::number(m->wholeRials()) : QStringLiteral("-");
    }
    /// "code opening received paid transit payable collection effective".
    static QStringList text(const QVector<Row> &rows)
    {
        QStringList out;
        for (const Row &r : rows)
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                       .arg(r.code)
                       .arg(r.opening.wholeRials())
                       .arg(money(r.received), money(r.paid), money(r.inTransit), money(r.payable),
                            money(r.inCollection))
                       .arg(r.effective().wholeRials());
        return out;
    }
    Liquidity::Accounts accounts;
};

TEST_F(TreasuryLiquidity, TheReportMatchesTheFiguresComputedByHand)
{
    year();
    // Bank 60: opening 1000 + 500 - 200; received 700 + 50 (type 1 counts);
    // paid 400; in transit only C1 (C2 cleared, C3 due later); the cleared
    // note payable still counts; in collection V1 only.
    const QString bank60 = QStringLiteral("60 1300 750 400 600 -250 90 2090");
    const QString bank61 = QStringLiteral("61 0 - - - - 40 40");
    EXPECT_EQ(text(Liquidity::report(db, Year, From, To, accounts, true)), (QStringList{bank60, bank61}));
    EXPECT_EQ(text(Liquidity::report(db, Year, From, To, accounts, false)),
              (QStringList{bank60, bank61, QStringLiteral("62 5000 - - - - - 5000")}));
    const QVector<Row> all = Liquidity::report(db, Year, From, To, accounts, false);
    EXPECT_EQ(all.at(0).name, QStringLiteral("بانک ملی"));
    // The grid's and the print's columns.
    ReportRows grid;
    Liquidity::fill(grid, all);
    EXPECT_EQ(
        grid.fieldNames(),
        (QStringList{QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("avale_doreh"),
                     QStringLiteral("daryafti"), QStringLiteral("pardakti"), QStringLiteral("dar_rah"),
                     QStringLiteral("asnad_pardaktani"), QStringLiteral("dar_jaryane_vosol"), QStringLiteral("m")}));
    EXPECT_EQ(grid.headerData(8, Qt::Horizontal).toString(), QStringLiteral("مانده موئثر"));
    // the figures add up over the banks, the bank's code does not
    EXPECT_TRUE(grid.headerData(8, Qt::Horizontal, ReportColumns::SumsRole).toBool());
    EXPECT_FALSE(grid.headerData(0, Qt::Horizontal, ReportColumns::SumsRole).toBool());
    EXPECT_EQ(Money::fromDb(grid.value(0, QStringLiteral("m"))), Money::fromRials(2090));
    EXPECT_TRUE(grid.value(2, QStringLiteral("daryafti")).isNull());
    EXPECT_EQ(Money::fromDb(grid.value(2, QStringLiteral("avale_doreh"))), Money::fromRials(5000));
    // A later start moves the first day's receipt into the opening balance.
    EXPECT_EQ(text(Liquidity::report(db, Year, QStringLiteral("1403/02/02"), To, accounts, true)).value(0),
              QStringLiteral("60 2000 50 400 600 -250 90 2090"));
    // Settings read from the settings row.
    Settings s = Settings::current();
    const std::pair<const char *, const char *> values[] = {
        {"daryafti", "1110"}, {"dar_rah", "1120"}, {"asnad_pardakhtani", "2120"}, {"dar_jaryane_vosol", "1130"}};
    for (const auto &[column, value] : values)
        s.setValue(QLatin1String(column), QLatin1String(value));
    Settings::setCurrent(s);
    EXPECT_EQ(text(Liquidity::report(db, Year, From, To, Liquidity::Accounts::fromSettings(), true)),
              (QStringList{bank60, bank61}));
    // Another year's bank accounts and lines are not read.
    EXPECT_TRUE(Liquidity::report(db, QStringLiteral("1404"), From, To, accounts, false).isEmpty());
    // The range in Persian digits is the same range; a date that does not
    // exist is refused by name, not compared as text.
    EXPECT_EQ(
        text(Liquidity::report(db, Year, QStringLiteral("۱۴۰۳/۰۲/۰۱"), QStringLiteral("۱۴۰۳/۰۲/۳۱"), accounts, true)),
        (QStringList{bank60, bank61}));
    EXPECT_EQ(refusal([&] { Liquidity::report(db, Year, From, QStringLiteral("1403/13/40"), accounts, true); }),
              Figures::MessageDate.arg(QStringLiteral("تا تاریخ"), DateMessageMonth));
    DataSet list;
    EXPECT_EQ(refusal([&] { Liquidity::openList(list, db, Year, 3, QStringLiteral("1403/00/01"), To, accounts); }),
              Figures::MessageDate.arg(QStringLiteral("از تاریخ"), DateMessageMonth));
}

TEST_F(TreasuryLiquidity, AChequeIsClearedOnceItsLinesNetToZeroWithACredit)
{
    year();
    voucher(0, QStringLiteral("1403/02/09"),
            {{"1120", 0, 5, 0, ""},
             {"1120", 0, 0, 5, ""}, // no reference
             {"1120", 0, 100, 0, "N1"},
             {"1120", 0, -100, 0, "N1"}}); // nets to zero, no credit
    voucher(0, QStringLiteral("1402/02/09"), {{"1120", 60, 300, 0, "C9"}, {"1120", 60, 0, 300, "C9"}},
            QStringLiteral("1402"));
    struct Case {
        const char *moein, *reference;
        QString year;
        int cleared;
    } cases[] = {
        {"1120", "C1", Year, 0},
        {"1120", "C2", Year, 1},
        {"1130", "C2", Year, 0},
        {"1120", "", Year, 0},
        {"1120", "N1", Year, 0},
        {"1120", "C9", Year, 0},
        {"1120", "C9", QStringLiteral("1402"), 1},
        {"2120", "P1", Year, 1},
        {"1120", "XX", Year, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Liquidity::chek_pass(db, c.year, QLatin1String(c.moein), QLatin1String(c.reference)), c.cleared)
            << c.moein << " " << c.reference;
}

TEST_F(TreasuryLiquidity, TheListsReadOrdinaryVouchersAndClearEveryDueList)
{
    year();
    // kind: the lines' "sanad_no/radif tafsil debit credit".
    auto list = [&](int kind) {
        DataSet lines;
        Liquidity::openList(lines, db, Year, kind, From, To, accounts);
        QStringList out;
        for (int row = 0; row < lines.rowCount(); ++row)
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(lines.value(row, QStringLiteral("most_no")).toString())
                       .arg(lines.value(row, QStringLiteral("tafsil")).toLongLong())
                       .arg(Money::fromDb(lines.value(row, QStringLiteral("bedehkar"))).wholeRials())
                       .arg(Money::fromDb(lines.value(row, QStringLiteral("bestankar"))).wholeRials());
        return out;
    };
    // A receipt's deposit (type 1) is in the report, not in list 1; the
    // lists are not kept to bank accounts.
    EXPECT_EQ(list(1), (QStringList{QStringLiteral(" 60 700 0"), QStringLiteral(" 10 20 0")}));
    EXPECT_EQ(list(2), (QStringList{QStringLiteral(" 60 0 400")}));
    EXPECT_EQ(list(3), (QStringList{QStringLiteral("C1 60 600 0")}));
    EXPECT_TRUE(list(4).isEmpty()); // the note payable is cleared
    EXPECT_EQ(list(5), (QStringList{QStringLiteral("V1 60 90 0"), QStringLiteral("V3 61 40 0")}));
    DataSet banks;
    Liquidity::openBanks(banks, db, Year, accounts);
    ASSERT_EQ(banks.rowCount(), 3);
    EXPECT_EQ(banks.value(2, QStringLiteral("tafsil")).toLongLong(), 62);
    EXPECT_EQ(banks.value(2, QStringLiteral("name")).toString(), QStringLiteral("بانک سپه"));
    for (int kind = 1; kind <= 5; ++kind)
        EXPECT_FALSE(TreasuryText::ListTitle(kind).isEmpty());
}

} // namespace
