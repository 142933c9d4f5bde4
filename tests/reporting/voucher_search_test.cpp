// The advanced voucher-line search over the small year: each criterion
// (codes and amounts as numbers, the description without spaces, escaped),
// the column choice, the names of the accounts and the refusal of a
// non-number.

#include "../ledger/inquiry_fixture.h"
#include "DataSet.h"
#include "Figures.h"
#include "TestDatabase.h"
#include "VoucherSearch.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"

#include <gtest/gtest.h>

using namespace VoucherSearch;

namespace {

// Fills a test database with one small fiscal year plus a voucher 10 of its own, then checks which
// lines a set of criteria brings back. A test fills a Criteria, build turns it into a statement
// with binds or throws UserError on bad input, and open runs that statement into a DataSet read by
// alias. found wraps these steps and returns short labels such as 10/1. The last test takes a line
// id from such rows and hands it to saveCell, so searching and editing are tested as a pair.
class VoucherSearchTest : public YearTest<> {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        // A detail code that a typed 12 must find.
        SmallYear::addHead(db, SmallYear::Year, 10, QStringLiteral("1403/08/01"), 2, 0);
        // A debit of 5 on 1102 with detail 00012, balanced by the credit of 5 on 4101 below. The
        // two lines bring the year to the 21 that a search without criteria returns.
        SmallYear::addLine(db, SmallYear::Year, 10, 1, QStringLiteral("1403/08/01"), 2, 0, QStringLiteral("1102"),
                           QStringLiteral("00012"), 5, 0, 0, 0, QStringLiteral("00000"), QStringLiteral("100%"));
        SmallYear::addLine(db, SmallYear::Year, 10, 2, QStringLiteral("1403/08/01"), 2, 0, QStringLiteral("4101"),
                           QStringLiteral("00000"), 0, 5);
    }

    // "sanad/radif" of every line found, in the order shown.
    QStringList found(const Criteria &c)
    {
        DataSet rows;
        open(rows, db, SmallYear::Year, build(db, SmallYear::Year, c));
        QStringList out;
        // Labels keep the order of the rows, so comparing them with an expected list checks the
        // sorting as well as the selection.
        for (int i = 0; i < rows.rowCount(); ++i)
            out << rows.value(i, Alias::SanadNo).toString() + QLatin1Char('/') + rows.value(i, Alias::Radif).toString();
        return out;
    }
};

} // namespace

TEST_F(VoucherSearchTest, EachCriterionFindsItsLines)
{
    // An empty from or to leaves that side of the range open, as in the debit case with a lower
    // bound only.
    struct Case {
        const char *name;
        Row row;
        const char *from, *to;
        QStringList want;
    };
    // The expected lists depend on codes being compared as numbers. 12 has to meet the stored
    // 00012, and an upper bound of 123456 has to let in 2101, which as text would sort after it
    // and drop out. A range with its ends reversed, 2101 to 1101, gives no lines and is not
    // swapped.
    const Case cases[] = {
        {"subsidiary typed as a number", Moein, "1101", "1101", {"1/1", "3/1", "6/2", "9/2"}},
        {"subsidiary with leading zeros", Moein, "01101", "1101", {"1/1", "3/1", "6/2", "9/2"}},
        {"detail 12 finds 00012", Tafsily1, "12", "12", {"10/1"}},
        {"detail range", Tafsily1, "10001", "10002", {"2/1", "3/2", "8/1"}},
        {"detail 2", Tafsily2, "30001", "30001", {"9/1"}},
        {"voucher numbers", SanadNo, "7", "7", {"7/1", "7/2", "7/3"}},
        {"dates", Date, "1403/06/30", "1403/07/01", {"6/1", "6/2", "9/1", "9/2"}},
        {"debit typed with separators", Debit, "1,000", "", {"1/1"}},
        {"credit range", Credit, "400", "500", {"2/2", "9/2"}},
        {"reference as text", Reference, "R91", "R91", {"9/1", "9/2"}},
        {"a reversed range", Moein, "2101", "1101", {}},
        {"a code wider than any", Moein, "", "123456", {"1/1", "1/2", "2/1", "2/2", "3/1", "3/2",  "4/1",
                                                        "4/2", "5/1", "5/2", "6/1", "6/2", "7/1",  "7/2",
                                                        "7/3", "8/1", "8/2", "9/1", "9/2", "10/1", "10/2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Criteria crit;
        crit.from[c.row] = QString::fromUtf8(c.from);
        crit.to[c.row] = QString::fromUtf8(c.to);
        EXPECT_EQ(found(crit), c.want);
    }
    // Nothing typed: every line of the year (none of 1404), by voucher number.
    EXPECT_EQ(found({}).size(), 21);
}

TEST_F(VoucherSearchTest, DescriptionIgnoresSpacesAndMatchesWildcardsLiterally)
{
    Criteria c;
    // The blanks around and inside the term are ignored, so it meets both lines of voucher 3
    // however their text is spaced.
    c.description = QStringLiteral(" شرح 3 - ");
    EXPECT_EQ(found(c), (QStringList{"3/1", "3/2"}));
    // As a wildcard the percent sign would stand for any run of characters between the word and a
    // 1. Taken as a plain character it has to appear in the description itself, and no line has it
    // at that place.
    c.description = QStringLiteral("شرح%1");
    EXPECT_EQ(found(c), QStringList{});
    // Descriptions are stored with kaf and yeh made one; typed in their
    // Persian forms they still find them.
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET name = ? WHERE r_year = '1403' AND sanad_no = 5 AND radif = 1"),
             {NormalizeKafYeh(QStringLiteral("پرداخت کرایه"))});
    c.description = QStringLiteral("کرایه");
    EXPECT_EQ(found(c), QStringList{"5/1"});
}

TEST_F(VoucherSearchTest, ColumnsOrdersAndNames)
{
    Criteria c;
    c.from[Moein] = c.to[Moein] = QStringLiteral("1102");
    c.order = ByDebit;
    DataSet rows;
    open(rows, db, SmallYear::Year, build(db, SmallYear::Year, c));
    ASSERT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(rows.value(0, Alias::MoeinName).toString(), QStringLiteral("حسابهاي دريافتني"));
    EXPECT_EQ(rows.value(rows.rowCount() - 1, Alias::Tafsily1Name).toString(), QStringLiteral("علي احمدي"));
    EXPECT_EQ(rows.value(rows.rowCount() - 1, Alias::SanadNo).toInt(), 2); // the largest debit last
    EXPECT_LT(rows.fieldIndex(Alias::Tafsily2), 0);
    // what each column holds, whether it sums and whether the grid shows it
    const struct {
        QString alias;
        FigureKind holds;
        bool sums;
        bool shown;
    } declared[] = {{Alias::SanadNo, FigureKind::Number, false, true}, {Alias::Date, FigureKind::Date, false, true},
                    {Alias::Moein, FigureKind::Code, false, true},     {Alias::Tafsily1, FigureKind::Code, false, true},
                    {Alias::Debit, FigureKind::Amount, true, true},    {Alias::Qty, FigureKind::Quantity, true, true},
                    {Alias::LineId, FigureKind::Number, false, false}};
    // Voucher numbers and codes are digits too but are declared as not summed. LineId is carried
    // in the rows for saveCell although the grid does not show it, so its shown place has to be
    // negative.
    for (const auto &d : declared) {
        SCOPED_TRACE(d.alias.toStdString());
        const int col = rows.fieldIndex(d.alias);
        ASSERT_GE(col, 0);
        EXPECT_EQ(FigureKind(rows.headerData(col, Qt::Horizontal, FigureKindRole).toInt()), d.holds);
        EXPECT_EQ(rows.headerData(col, Qt::Horizontal, ReportColumns::SumsRole).toBool(), d.sums);
        EXPECT_EQ(rows.headerData(col, Qt::Horizontal, ReportColumns::ShownPlaceRole).toInt() >= 0, d.shown);
        EXPECT_EQ(rows.headerData(col, Qt::Horizontal).toString(), d.alias);
    }

    // The bounds on Moein stay in c while its column is switched off, so the statement has to
    // filter by a column it does not return. Switching the code off takes the name column with it.
    c.columns.moein = false;
    c.columns.expiry = true;
    rows.close();
    open(rows, db, SmallYear::Year, build(db, SmallYear::Year, c));
    EXPECT_LT(rows.fieldIndex(Alias::Moein), 0);
    EXPECT_LT(rows.fieldIndex(Alias::MoeinName), 0);
    EXPECT_GE(rows.fieldIndex(Alias::Expiry), 0);
}

TEST_F(VoucherSearchTest, NonNumbersAreRefusedBeforeTheDatabase)
{
    for (const Row row : {Moein, Tafsily1, SanadNo, Debit}) {
        SCOPED_TRACE(int(row));
        Criteria c;
        c.to[row] = QStringLiteral("1' OR 1=1 --");
        // Only build is called and its result is never opened, so the throw has to come while the
        // statement is being put together.
        EXPECT_THROW(build(db, SmallYear::Year, c), UserError);
    }
}

TEST_F(VoucherSearchTest, AmountAndNumberBoundsReadEveryDigitFormOrAreRefusedNamingTheRow)
{
    const auto statement = [this](Row row, const char *from, const char *to) {
        Criteria c;
        c.from[row] = QString::fromUtf8(from);
        c.to[row] = QString::fromUtf8(to);
        return build(db, SmallYear::Year, c);
    };
    const Statement latin = statement(Debit, "500", "1000");
    const Statement persian = statement(Debit, "۵۰۰", "۱٬۰۰۰");
    EXPECT_EQ(persian.sql, latin.sql);
    EXPECT_EQ(persian.binds, latin.binds);
    EXPECT_EQ(statement(SanadNo, "۲", "٣").binds, statement(SanadNo, "2", "3").binds);

    const QString debit = QStringLiteral("مبلغ بدهکار");
    struct Case {
        const char *typed;
        QString message;
    } cases[] = {
        {"99999999999999999999", Figures::MessageTooLarge.arg(debit)}, // never wrapped or 0
        {"1e3", Figures::MessageUnreadable.arg(debit, Isolate(QStringLiteral("1e3")))},
        {"10.00001", Figures::MessageDecimals.arg(debit).arg(4)},
    };
    // Twenty nines are beyond the 64-bit maximum of 9,223,372,036,854,775,807. 1e3 would be 1000
    // to a floating-point reader but is refused here, and 10.00001 has five decimals where the
    // message allows four.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        try {
            statement(Debit, "", c.typed);
            // Reached only when build did not throw; without it an accepted value would let the
            // case pass unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const UserError &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    EXPECT_THROW(statement(SanadNo, "", "99999999999999999999"), UserError);
}

TEST_F(VoucherSearchTest, HiddenEditWritesCheckedValues)
{
    // Each line found carries its id, which names the line an edit writes.
    DataSet rows;
    Criteria c;
    c.from[SanadNo] = c.to[SanadNo] = QStringLiteral("3");
    open(rows, db, SmallYear::Year, build(db, SmallYear::Year, c));
    ASSERT_EQ(rows.value(0, Alias::Radif).toInt(), 1);
    const qint64 id = rows.value(0, Alias::LineId).toLongLong();
    auto debit = [&](int sanad, int radif) {
        return Db::toInt64(Db::scalar(
            db, QStringLiteral("SELECT bedehkar FROM mas_doc WHERE r_year = '1403' AND sanad_no = ? AND radif = ?"),
            {sanad, radif}));
    };

    saveCell(db, SmallYear::Year, id, 3, 1, Alias::Debit, QStringLiteral("1,250"));
    EXPECT_EQ(debit(3, 1), SmallYear::rials(1250));
    EXPECT_THROW(saveCell(db, SmallYear::Year, id, 3, 1, Alias::DueDate, QStringLiteral("1403/13/40")), UserError);
    EXPECT_THROW(saveCell(db, SmallYear::Year, id, 3, 1, Alias::SanadNo, QStringLiteral("5")), UserError);
    EXPECT_THROW(saveCell(db, SmallYear::Year, id, 3, 1, Alias::Credit, QStringLiteral("abc")), UserError);

    // A final line (voucher 1), and a number that names another line now.
    const qint64 finalId =
        Db::toInt64(Db::scalar(db,
                               QStringLiteral("SELECT id FROM mas_doc WHERE r_year = '1403' AND sanad_no = 1 "
                                              "AND radif = 1")));
    EXPECT_THROW(saveCell(db, SmallYear::Year, finalId, 1, 1, Alias::Debit, QStringLiteral("800")), UserError);
    EXPECT_THROW(saveCell(db, SmallYear::Year, id, 3, 2, Alias::Debit, QStringLiteral("800")), UserError);
    EXPECT_EQ(debit(1, 1), SmallYear::rials(1000));
    EXPECT_EQ(debit(3, 2), 0);
}
