/*
 * Exercises the budget functions for calculated times, centre amounts, material prices, products,
 * production budgets, formulation, consumption and sales. Apart from the times, the tests use
 * database rows that a fixture derived from BudgetTest adds in SetUp. Figures mostly go in as
 * typed text through save, add or post functions and are read back through data sets or plain SQL.
 * Position 0 stands for the whole year and a higher position for one month with columns of its
 * own. Refused input is compared with its exact message, and row counts or stored values then show
 * whether anything was written.
 */
#include "Unit_bank_hesabdari.h"
#include "budget_fixture.h"
#include "budgets/BudgetDataModule.h"
#include "budgets/BudgetTexts.h"
#include "budgets/CentreBudgets.h"
#include "budgets/Formulation.h"
#include "budgets/MaterialBudget.h"
#include "budgets/MaterialConsumption.h"
#include "budgets/ProductionBudget.h"
#include "budgets/Products.h"
#include "budgets/SalesBudget.h"
#include "DataSet.h"
#include "Figures.h"

#include <stdexcept>

using namespace BudgetText;

namespace {

// The refusal of a figure that does not read.
QString unreadable(const QString &field, const char *typed)
{
    // The typed text goes through Isolate before it is put in the message, so an expected string
    // built without that call would not match even if the field and the figure were right.
    return Figures::MessageUnreadable.arg(field, Isolate(QString::fromUtf8(typed)));
}

// ---- calculated times (no database) ------------------------------------------

TEST(ProductionTimes, TheCalculatedTimesOfARow)
{
    // A default QVariant is the null value a database column without a figure yields, so the rows
    // below cover empty cells as well as zeros.
    const QVariant none;
    // Used is output times unit time, idle is the time minus used rounded to a whole number,
    // perUnit is idle divided by output, and absorbable is unit time plus perUnit. In the first
    // row 100 * 2 = 200, 250 - 200 = 50, 50 / 100 = 0.5 and 2 + 0.5 = 2.5.
    struct Case {
        QVariant time, output, unit;
        double used;
        // Idle is a whole number and may be negative: an empty time with 200 used gives -200. The
        // per-unit share is worked out from this rounded figure, so 10.5 idle over an output of 1
        // gives 10 and not 10.5.
        qint64 idle;
        double perUnit, absorbable;
    } cases[] = {
        {250.0, 100.0, 2.0, 200, 50, 0.5, 2.5},
        {10.0, 0.0, 2.0, 0, 10, 10, 12},      // output 0 divides by 1
        {10.0, none, 2.0, 0, 10, 10, 12},     // so does an empty output
        {none, 100.0, 2.0, 200, -200, -2, 0}, // empty time: minus the time used
        {11.5, 1.0, 1.0, 1, 10, 10, 11},      // idle 10.5 is taken as 10
        {12.5, 1.0, 1.0, 1, 12, 12, 13},      // and 11.5 as 12 (half to even)
        {10.0, 3.0, 0.0, 0, 10, 3.333333, 3.333333},
    };
    for (const Case &c : cases) {
        const ProductionBudget::Times t = ProductionBudget::times(c.time, c.output, c.unit);
        SCOPED_TRACE(c.time.toString().toStdString() + " " + c.output.toString().toStdString());
        EXPECT_DOUBLE_EQ(t.used, c.used);
        EXPECT_EQ(t.idle, c.idle);
        // EXPECT_DOUBLE_EQ allows only a few units in the last binary place, so the last row, 10 /
        // 3, passes only if the result has been rounded to six decimals, 3.333333.
        EXPECT_DOUBLE_EQ(t.idlePerUnit, c.perUnit);
        EXPECT_DOUBLE_EQ(t.absorbable, c.absorbable);
    }
    // Both values are exact in binary, so these are true halves. Ordinary half-up rounding would
    // give 2503 for the first; half to even gives 2502, and the second goes up to 2504 because
    // 2503 is odd.
    EXPECT_DOUBLE_EQ(ProductionBudget::roundHalfEven(2502.5, 0), 2502);
    EXPECT_DOUBLE_EQ(ProductionBudget::roundHalfEven(2503.5, 0), 2504);
}

// ---- centre budgets ---------------------------------------------------------

class CentreBudgetsTest : public BudgetTest {
protected:
    // Two centres of type 3 share the type 3 accounts: 8101 has kind 1 (wages), 8201 kind 2
    // (overhead) and 8301 kind 0, which is in neither list but still counts in the grand total.
    // Account 8102 has the wages kind but type 5, so it would turn up in the wages lists if the
    // type were not filtered.
    void SetUp() override
    {
        // The base set-up comes first because the helpers called after it insert into the
        // fixture's database.
        BudgetTest::SetUp();
        centre(101, QStringLiteral("توليد 1"), 3);
        centre(102, QStringLiteral("توليد 2"), 3);
        account(QStringLiteral("8101"), QStringLiteral("دستمزد"), 3, 1);
        account(QStringLiteral("8201"), QStringLiteral("سربار"), 3, 2);
        account(QStringLiteral("8301"), QStringLiteral("ساير"), 3, 0);
        account(QStringLiteral("8102"), QStringLiteral("دستمزد اداري"), 5, 1);
    }
    // Here type is matched against the centre's type, and kind separates wages from overhead. The
    // bodjeh column is left out of the insert, so a later check can tell whether saving a centre's
    // amount touched it.
    void account(const QString &code, const QString &name, int type, int kind)
    {
        Db::exec(
            db,
            QStringLiteral("INSERT INTO moein (r_year, code, moein, type_moein, type_hazineh) VALUES (?, ?, ?, ?, ?)"),
            {Year, code, name, type, kind});
    }
    // Turns each line into "code:amount" so that a whole list is compared at once, its order and
    // length included. A missing amount becomes "-", which keeps it apart from a stored 0.
    static QStringList shown(const QList<CentreBudgets::Line> &lines)
    {
        QStringList out;
        for (const auto &l : lines)
            out << l.code + QLatin1Char(':') + (l.amount ? l.amount->toPlainString() : QStringLiteral("-"));
        return out;
    }
    // Returns an optional because setApproved takes an amount that may be absent: std::nullopt
    // empties it, while a Money of 0 is a real figure.
    static std::optional<Money> rials(qint64 r) { return Money::fromRials(r); }
    // The stored form of a centre number is five digits with leading zeros, so centre 101 is
    // looked up as 00101.
    const QString C1 = QStringLiteral("00101");
    const QString C2 = QStringLiteral("00102");
};

TEST_F(CentreBudgetsTest, AnEditStoresTheOneRowOfItsCentreAndAccount)
{
    using CentreBudgets::Kind;
    EXPECT_EQ(CentreBudgets::centreType(db, Year, C1), 3);
    // An account without a budget row is still listed, with an empty amount. That is what lets a
    // first amount be entered for it.
    EXPECT_EQ(shown(CentreBudgets::budgetLines(db, Year, C1, 3, Kind::Wages)), QStringList{QStringLiteral("8101:-")});

    CentreBudgets::setApproved(db, Year, QStringLiteral("8101"), C1, rials(500));
    CentreBudgets::setApproved(db, Year, QStringLiteral("8101"), C1, rials(700)); // the same row again
    CentreBudgets::setApproved(db, Year, QStringLiteral("8101"), C2, rials(90));  // another user's centre
    CentreBudgets::setApproved(db, Year, QStringLiteral("8201"), C1, rials(30));
    CentreBudgets::setApproved(db, Year, QStringLiteral("8301"), C1, rials(5));
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM bodjeh_tolid WHERE code = '8101' AND markaz_hazineh = ?"), {C1}), 1);
    // Five saves leave four rows: 8101 on both centres, and 8201 and 8301 on the first. The second
    // save of 8101 on the first centre replaced 500 with 700 and did not add a row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bodjeh_tolid")), 4);

    // Each centre shows its own amounts; the shared column of moein is left alone.
    EXPECT_EQ(shown(CentreBudgets::budgetLines(db, Year, C1, 3, Kind::Wages)), QStringList{QStringLiteral("8101:700")});
    EXPECT_EQ(shown(CentreBudgets::budgetLines(db, Year, C2, 3, Kind::Wages)), QStringList{QStringLiteral("8101:90")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM moein WHERE bodjeh IS NOT NULL")), 0);

    // The grand total counts every account of the type, wages and overhead or not.
    const CentreBudgets::Totals t = CentreBudgets::budgetTotals(db, Year, C1, 3);
    EXPECT_EQ(t.wages, Money::fromRials(700));
    EXPECT_EQ(t.overhead, Money::fromRials(30));
    // 700 + 30 + 5 = 735. The 5 comes from account 8301, which is neither wages nor overhead, and
    // the 90 of the other centre is not included.
    EXPECT_EQ(t.all, Money::fromRials(735));

    // Emptying an amount keeps the row with an empty amount.
    CentreBudgets::setApproved(db, Year, QStringLiteral("8101"), C1, std::nullopt);
    EXPECT_EQ(shown(CentreBudgets::budgetLines(db, Year, C1, 3, Kind::Wages)), QStringList{QStringLiteral("8101:-")});
}

TEST_F(CentreBudgetsTest, ATypedAmountIsReadExactlyOrRefusedNamingTheFieldWithNothingWritten)
{
    // Starts from a stored amount, so that a refused edit can be seen to keep the 500 and not
    // clear it or overwrite it with part of the typed text.
    CentreBudgets::setApproved(db, Year, QStringLiteral("8101"), C1, rials(500));
    const QString field = BudgetAmount;
    // The cases cover size, sign, stray characters, a second decimal point, exponent notation and
    // a fifth decimal place. The second minus case uses the typographic minus sign and not the
    // hyphen. Money columns hold rials times 10,000, so 10^15 rials would become 10^19, more than
    // a signed 64-bit integer can hold.
    struct Case {
        const char *typed;
        QString message;
    } refused[] = {
        {"۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹", Figures::MessageTooLarge.arg(field)}, // beyond what an amount holds: never 0
        {"1000000000000000", Figures::MessageTooLarge.arg(field)},
        {"-۵۰۰", Figures::MessageNegative.arg(field)},
        {"−500", Figures::MessageNegative.arg(field)},
        {"12a", unreadable(field, "12a")},
        {"1.2.3", unreadable(field, "1.2.3")},
        {"1e5", unreadable(field, "1e5")},
        {"0.00001", Figures::MessageDecimals.arg(field).arg(4)},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.typed);
        // This overload of setApproved takes the text as typed, unlike the one given Money, so
        // reading the figure and refusing it both happen inside the call.
        EXPECT_EQ(refusal([&] {
                      CentreBudgets::setApproved(db, Year, QStringLiteral("8101"), C1, QString::fromUtf8(c.typed));
                  }),
                  c.message);
        EXPECT_EQ(shown(CentreBudgets::budgetLines(db, Year, C1, 3, CentreBudgets::Kind::Wages)),
                  QStringList{QStringLiteral("8101:500")});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bodjeh_tolid")), 1);
    }
    // Persian digits and marks read as typed; a new account's row is added.
    struct Read {
        const char *typed;
        const char *stored;
    } read[] = {{"۱٬۲۵۰٫۵", "1250.5"}, {"٢٠٠٠", "2000"}, {" 1,000 ", "1000"}, {"0", "0"}, {"", "-"}};
    // The entries run in order on one row: the first adds it and the others replace its amount.
    // The empty text comes last, after "0", so it has to turn a stored zero into no amount at all.
    for (const Read &r : read) {
        SCOPED_TRACE(r.typed);
        CentreBudgets::setApproved(db, Year, QStringLiteral("8201"), C1, QString::fromUtf8(r.typed));
        EXPECT_EQ(shown(CentreBudgets::budgetLines(db, Year, C1, 3, CentreBudgets::Kind::Overhead)),
                  QStringList{QStringLiteral("8201:") + QString::fromUtf8(r.stored)});
    }
}

TEST_F(CentreBudgetsTest, AMonthShowsTheNetDebitBookedOnTheCentre)
{
    // Books one document line. Amounts are given in whole rials and multiplied by 10,000 for the
    // money columns; the centre code goes into tafsily and the account code into moein.
    auto line = [&](int no, const QString &date, const QString &account, const QString &detail, qint64 debit,
                    qint64 credit) {
        Db::exec(db,
                 QStringLiteral(
                     "INSERT INTO mas_doc (r_year, sanad_no, radif, r_date, tafsily, moein, bedehkar, bestankar, flag) "
                     "VALUES (?, 1, ?, ?, ?, ?, ?, ?, '1')"),
                 {Year, no, date, detail, account, debit * 10000, credit * 10000});
    };
    // The first two lines are the only wages of this centre in month 3: 100 debit less 30 credit
    // gives 70. The 1000s on another month or centre are large enough to be obvious if a filter
    // let them in.
    line(1, QStringLiteral("1403/03/05"), QStringLiteral("8101"), C1, 100, 0);
    line(2, QStringLiteral("1403/03/20"), QStringLiteral("8101"), C1, 0, 30);
    line(3, QStringLiteral("1403/04/01"), QStringLiteral("8101"), C1, 1000, 0); // another month
    line(4, QStringLiteral("1403/03/09"), QStringLiteral("8101"), C2, 1000, 0); // another centre
    line(5, QStringLiteral("1403/03/09"), QStringLiteral("8201"), C1, 9, 0);
    using CentreBudgets::Kind;
    EXPECT_EQ(shown(CentreBudgets::monthLines(db, Year, C1, 3, Kind::Wages, 3)),
              QStringList{QStringLiteral("8101:70")});
    // A month without bookings gives an empty amount, not 0, although the account itself is still
    // listed.
    EXPECT_EQ(shown(CentreBudgets::monthLines(db, Year, C1, 3, Kind::Wages, 5)), QStringList{QStringLiteral("8101:-")});
    const CentreBudgets::Totals t = CentreBudgets::monthTotals(db, Year, C1, 3, 3);
    EXPECT_EQ(t.wages, Money::fromRials(70));
    EXPECT_EQ(t.overhead, Money::fromRials(9));
    // 70 + 9 = 79. The month's totals keep to the same month and centre as its lines.
    EXPECT_EQ(t.all, Money::fromRials(79));
}

// ---- material budget ----------------------------------------------------------

class MaterialBudgetTest : public BudgetTest {
protected:
    void SetUp() override
    {
        BudgetTest::SetUp();
        unit(1, QStringLiteral("عدد"));
        unit(2, QStringLiteral("کيلو"));
        material(QStringLiteral("1201"), QStringLiteral("ورق"), 50);
    }
    // The last argument of MaterialBudget::save says whether replacing an existing row has been
    // confirmed. The first call passes false: a new row is added at once, an existing one comes
    // back as Declined. Only a yes to the question leads to the second call; otherwise Declined is
    // returned and the row stays as it was.
    MaterialBudget::Saved save(int position, const QString &code, const QString &price,
                               const QString &name = QStringLiteral("ورق"),
                               const QString &unitName = QStringLiteral("کيلو"))
    {
        // As the window saves: an existing row after its question.
        const MaterialBudget::Entry entry{code, name, unitName, price};
        const MaterialBudget::Saved saved = MaterialBudget::save(db, Year, position, entry, false);
        if (saved != MaterialBudget::Saved::Declined || !AskYesNo(AskEditRow))
            return saved;
        return MaterialBudget::save(db, Year, position, entry, true);
    }
    // Gives price, fi2, fi3 and vahed as one string, with "-" for NULL, so that a single
    // comparison shows which columns a save touched. Amounts appear as stored: 50 rials reads
    // 500000.
    QString prices(const QString &code) const
    {
        QSqlQuery q =
            Db::exec(db, QStringLiteral("SELECT price, fi2, fi3, vahed FROM bodjeh_mavad WHERE code = ?"), {code});
        if (!q.next())
            return QStringLiteral("none");
        QStringList out;
        for (int i = 0; i < 4; ++i)
            out << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
        return out.join(QLatin1Char(' '));
    }
};

TEST_F(MaterialBudgetTest, EveryRefusalHasItsMessageAndWritesNothing)
{
    // The cases differ from an acceptable entry in one respect each. For instance, the unit of the
    // first has no row in the fixture, and the last asks a month to create a material that the
    // year's budget does not have yet.
    struct Case {
        const char *code, *name, *unitName, *price;
        int position;
        QString message;
    } cases[] = {
        {"1301", "ميخ", "متر", "10", 0, ChooseUnit},
        {"1301", "", "عدد", "10", 0, FillAll},
        {"", "ميخ", "عدد", "10", 0, FillAll},
        {"1301", "ميخ", "عدد", "", 0, FillAll},
        {"13a1", "ميخ", "عدد", "10", 0, MaterialCodeNotDigits},
        {"-13", "ميخ", "عدد", "10", 0, MaterialCodeNotDigits},
        {"1301", "ميخ", "عدد", "ده", 0, unreadable(UnitPrice, "ده")},
        {"1301", "ميخ", "عدد", "-10", 0, Figures::MessageNegative.arg(UnitPrice)},
        {"1301", "ميخ", "عدد", "۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹", 0, Figures::MessageTooLarge.arg(UnitPrice)},
        {"1301", "ميخ", "عدد", "10.00001", 0, Figures::MessageDecimals.arg(UnitPrice).arg(4)},
        {"1301", "ميخ", "عدد", "10", 3, NoNewRowHere + QStringLiteral("\n") + UseBudgetForm},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Confirmation is passed as true, so the message has to come from checking the entry and
        // cannot be replaced by a Declined result.
        EXPECT_EQ(refusal([&] {
                      MaterialBudget::save(db, Year, c.position,
                                           {QString::fromUtf8(c.code), QString::fromUtf8(c.name),
                                            QString::fromUtf8(c.unitName), QString::fromUtf8(c.price)},
                                           true);
                  }),
                  c.message);
    }
    // The one row left is material 1201 from SetUp; no refused entry added 1301.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bodjeh_mavad")), 1);
}

TEST_F(MaterialBudgetTest, AMonthWritesOnlyItsOwnPriceColumn)
{
    // The month's save is handed another name and, by default, another unit. Afterwards the name
    // is unchanged, vahed is still 1 and only fi3 holds a new value, 72 * 10,000 = 720000.
    EXPECT_EQ(save(3, QStringLiteral("1201"), QStringLiteral("72"), QStringLiteral("نام ديگر")),
              MaterialBudget::Saved::Replaced);
    EXPECT_EQ(prices(QStringLiteral("1201")), QStringLiteral("500000 - 720000 1"));
    EXPECT_EQ(value(QStringLiteral("SELECT name FROM bodjeh_mavad")).toString(), QStringLiteral("ورق"));

    // The year's budget replaces name, unit and price; a declined edit nothing.
    EXPECT_EQ(save(0, QStringLiteral("1201"), QStringLiteral("60")), MaterialBudget::Saved::Replaced);
    EXPECT_EQ(prices(QStringLiteral("1201")), QStringLiteral("600000 - 720000 2"));
    // Makes the edit question come back as no, so the helper stops after its first call and the
    // price of 60 rials stays.
    answer({false});
    EXPECT_EQ(save(0, QStringLiteral("1201"), QStringLiteral("1")), MaterialBudget::Saved::Declined);
    EXPECT_EQ(prices(QStringLiteral("1201")), QStringLiteral("600000 - 720000 2"));
    EXPECT_EQ(messages().last(), AskEditRow);

    // The code is typed in Persian digits but found afterwards as 1301, so it is converted before
    // it is stored. Without that, one material could end up under two codes.
    EXPECT_EQ(save(0, QStringLiteral("۱۳۰۱"), QStringLiteral("8")), MaterialBudget::Saved::Added);
    EXPECT_EQ(prices(QStringLiteral("1301")), QStringLiteral("80000 - - 2"));

    // The month's price is shown under the name price.
    DataSet materials;
    MaterialBudget::open(materials, db, Year, 3);
    ASSERT_EQ(materials.rowCount(), 2);
    // Row 0 is 1201, whose price for the year is 60 and for month 3 is 72. Getting 72 shows that
    // the position picks the source column while the field name stays the same.
    EXPECT_EQ(Money::fromDb(materials.value(0, QStringLiteral("price"))), Money::fromRials(72));
    // Positions end at 12. One beyond that is a mistake in the calling code and not in what a user
    // typed, so it raises out_of_range instead of a message.
    EXPECT_THROW(MaterialBudget::priceColumn(13), std::out_of_range);
}

// ---- products and production budget --------------------------------------------

class ProductsTest : public BudgetTest {
protected:
    void SetUp() override
    {
        BudgetTest::SetUp();
        unit(1, QStringLiteral("عدد"));
        centre(101, QStringLiteral("توليد"), 3);
        product(500, QStringLiteral("ميز"), 2);
    }
    // Follows the same two steps as the window: try without confirmation, ask if the row exists,
    // then repeat with confirmation. The Result is returned whole because it also carries the
    // standard time as it was taken after rounding.
    ProductionBudget::Result save(int position, const QString &time, const QString &output,
                                  const QString &code = QStringLiteral("500"),
                                  const QString &standard = QStringLiteral("2"))
    {
        // As the window saves: an existing row after its question.
        const ProductionBudget::Entry entry{code,    QStringLiteral("عدد"), QStringLiteral("توليد"), time, output,
                                            standard};
        const ProductionBudget::Result result = ProductionBudget::save(db, Year, position, Group, entry, false);
        if (result.saved != ProductionBudget::Saved::Declined || !AskYesNo(AskEditRow))
            return result;
        return ProductionBudget::save(db, Year, position, Group, entry, true);
    }
};

TEST_F(ProductsTest, ProductRefusalsAndSaves)
{
    // A name, code or standard time that is missing or is no number counts as an incomplete form.
    // Opening stock may be left empty, so bad text there gets a message naming the field. The
    // standard time's label is trimmed for use in the message.
    struct Case {
        const char *code, *name, *time, *unitName, *opening;
        QString message;
    } cases[] = {
        {"", "ميز", "2", "عدد", "", Complete},
        {"501", "", "2", "عدد", "", Complete},
        {"501", "ميز", "", "عدد", "", Complete},
        {"5x1", "ميز", "2", "عدد", "", Complete},
        {"501", "ميز", "دو", "عدد", "", Complete},
        {"501", "ميز", "2", "عدد", "a", unreadable(OpeningStock, "a")},
        {"501", "ميز", "2", "عدد", "-5", Figures::MessageNegative.arg(OpeningStock)},
        {"501", "ميز", "-2", "عدد", "", Figures::MessageNegative.arg(StandardTime.trimmed())},
        {"501", "ميز", "9999999999", "عدد", "", Figures::MessageTooLarge.arg(StandardTime.trimmed())},
        {"501", "ميز", "2", "متر", "", UnitWrong},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(refusal([&] {
                      Products::save(db, Year,
                                     {QString::fromUtf8(c.code), QString::fromUtf8(c.name), QString::fromUtf8(c.time),
                                      QString::fromUtf8(c.unitName), QString::fromUtf8(c.opening)},
                                     true);
                  }),
                  c.message);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kalasanati")), 1);
    // Passing true for confirmation does not turn a new code into a replacement: the result is
    // still Added, because no row 501 existed.
    EXPECT_EQ(Products::save(db, Year,
                             {QStringLiteral("501"), QStringLiteral("صندلي"), QStringLiteral("1.5"),
                              QStringLiteral("عدد"), QStringLiteral("40")},
                             true),
              Products::Saved::Added);
    const Products::Entry changed{QStringLiteral("501"), QStringLiteral("صندلي"), QStringLiteral("3"),
                                  QStringLiteral("عدد"), QString()};
    // Without confirmation the existing row is reported as Declined and its time stays 1.5; the
    // same entry with confirmation then stores 3.
    EXPECT_EQ(Products::save(db, Year, changed, false), Products::Saved::Declined);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT timeEstandard FROM kalasanati WHERE code = 501")).toDouble(), 1.5);
    EXPECT_EQ(Products::save(db, Year, changed, true), Products::Saved::Replaced);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT timeEstandard FROM kalasanati WHERE code = 501")).toDouble(), 3.0);
    // The product was added with an opening stock of 40 and replaced with an empty one. The column
    // becomes NULL, so replacing does not keep the earlier figure.
    EXPECT_TRUE(value(QStringLiteral("SELECT fqty FROM kalasanati WHERE code = 501")).isNull());
}

TEST_F(ProductsTest, ProductionBudgetRefusalsAndTheMonthsColumns)
{
    // The second code begins with the digits of a real product. It has to be refused as a whole,
    // not cut down to 500 or read as a condition. The unit and centre cases use names that have no
    // row in the fixture.
    struct Case {
        const char *code, *unitName, *centreName, *standard;
        QString message;
    } cases[] = {
        {"501", "عدد", "توليد", "2", ProductWrong},       {"500 or 1=1", "عدد", "توليد", "2", ProductWrong},
        {"500", "متر", "توليد", "2", ChooseUnit},         {"500", "عدد", "خدمات", "2", ChooseCentre},
        {"500", "عدد", "توليد", "دو", StandardTimeWrong}, {"500", "عدد", "توليد", "", StandardTimeWrong},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(refusal([&] {
                      ProductionBudget::save(db, Year, 0, Group,
                                             {QString::fromUtf8(c.code), QString::fromUtf8(c.unitName),
                                              QString::fromUtf8(c.centreName), QStringLiteral("250"),
                                              QStringLiteral("100"), QString::fromUtf8(c.standard)},
                                             true);
                  }),
                  c.message);
    }
    // A month adds no row.
    EXPECT_EQ(refusal([&] { save(4, QStringLiteral("20"), QStringLiteral("8")); }), NoNewBudgetRow);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM time_jazb")), 0);

    // Six decimals of the standard time are kept: 2.00000049 rounds to 2.000000, and the result
    // reports that figure and not the one typed.
    const ProductionBudget::Result added =
        save(0, QStringLiteral("250"), QStringLiteral("100"), QStringLiteral("500"), QStringLiteral("2.00000049"));
    EXPECT_EQ(added.saved, ProductionBudget::Saved::Added);
    EXPECT_DOUBLE_EQ(added.standardTime, 2.0);
    // The entry names the centre by its title; what gets stored is its five-digit code.
    EXPECT_EQ(value(QStringLiteral("SELECT markaz_hazineh FROM time_jazb")).toString(), QStringLiteral("00101"));

    // A month edits its own time and output only.
    EXPECT_EQ(save(4, QStringLiteral("20"), QStringLiteral("8")).saved, ProductionBudget::Saved::Replaced);
    // Reads the year's columns next to those of months 3 and 4. The save at position 4 must leave
    // 250 and 100 alone, fill time4 and tolid4 with 20 and 8, and keep time3 NULL.
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT time_bodjeh, tolid, time4, tolid4, time3 FROM time_jazb"));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 250);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 100);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 20);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 8);
    EXPECT_TRUE(q.value(4).isNull());

    // The data set holds the mode's figures under the year's names, with the times calculated.
    Tbank_sanati module;
    BudgetDataModule::setUp(module);
    ProductionBudget::open(module.time_jazb, db, Year, 0);
    ASSERT_EQ(module.time_jazb.rowCount(), 1);
    // With the year's figures 100 * 2 = 200 is used, 250 - 200 = 50 is idle, and 2 + 50 / 100 =
    // 2.5 can be absorbed.
    EXPECT_DOUBLE_EQ(module.time_jazb.value(0, QStringLiteral("time_jazb")).toDouble(), 2.5);
    EXPECT_EQ(module.time_jazb.value(0, QStringLiteral("time_blaestefadeh")).toLongLong(), 50);
    // Opening the same data set again replaces its contents with month 4. The output of 8 is found
    // under the year's name tolid, and the time used follows from it: 8 * 2 = 16.
    ProductionBudget::open(module.time_jazb, db, Year, 4);
    EXPECT_DOUBLE_EQ(module.time_jazb.value(0, QStringLiteral("tolid")).toDouble(), 8);
    EXPECT_DOUBLE_EQ(module.time_jazb.value(0, QStringLiteral("time_masrafi")).toDouble(), 16);
}

// ---- formulation and consumption ------------------------------------------------

class FormulationTest : public BudgetTest {
protected:
    // Product 500 has output 100 on one centre and 50 on another, so consumption must be based on
    // 150. Product 600 exists but has no production budget, so it can serve as a component while a
    // formulation of its own is refused.
    void SetUp() override
    {
        BudgetTest::SetUp();
        unit(1, QStringLiteral("عدد"));
        unit(2, QStringLiteral("کيلو"));
        product(500, QStringLiteral("ميز"));
        product(600, QStringLiteral("پايه"));
        material(QStringLiteral("1201"), QStringLiteral("ورق"), 10);
        material(QStringLiteral("1202"), QStringLiteral("پيچ"), 1);
        budgetRow(QStringLiteral("500"), QStringLiteral("00101"), 100.0);
        budgetRow(QStringLiteral("500"), QStringLiteral("00102"), 50.0); // a second centre
    }
    // The quantity and the waste are both amounts per unit of the product, and both go in as typed
    // text.
    void add(Formulation::Kind kind, const QString &component, const QString &quantity, const QString &waste,
             const QString &product = QStringLiteral("500"))
    {
        Formulation::add(db, Year, {product, kind, component, quantity, waste});
    }
};

TEST_F(FormulationTest, SaveRefusalsAndTheComponentStored)
{
    using Formulation::RawMaterial;
    using Formulation::SemiFinished;
    // The same component code can be right or wrong depending on the kind: 1201 is accepted as a
    // raw material but not as a semi-finished product. Text that is no number counts as missing,
    // while a readable figure with too many decimals or a minus sign gets the message for its
    // field.
    struct Case {
        const char *product;
        Formulation::Kind kind;
        const char *component, *quantity, *waste;
        QString message;
    } cases[] = {
        {"600", RawMaterial, "1201", "1", "0", ProductWrong}, // no production budget
        {"500' OR '1'='1", RawMaterial, "1201", "1", "0", ProductWrong},
        {"500", RawMaterial, "1299", "1", "0", ProductWrong},
        {"500", SemiFinished, "500", "1", "0", ProductWrong},  // not itself
        {"500", SemiFinished, "1201", "1", "0", ProductWrong}, // a material is no product
        {"500", RawMaterial, "1201", "", "0", Complete},
        {"500", RawMaterial, "1201", "1", "", Complete},
        {"500", RawMaterial, "1201", "يک", "0", Complete}, // no number is incomplete
        {"500", RawMaterial, "1201", "1", "2x", Complete},
        {"500", RawMaterial, "1201", "1.00001", "0", Figures::MessageDecimals.arg(QuantityUsed).arg(4)},
        {"500", RawMaterial, "1201", "1", "-0.5", Figures::MessageNegative.arg(Waste)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.product);
        EXPECT_EQ(refusal([&] {
                      Formulation::add(db, Year,
                                       {QString::fromUtf8(c.product), c.kind, QString::fromUtf8(c.component),
                                        QString::fromUtf8(c.quantity), QString::fromUtf8(c.waste)});
                  }),
                  c.message);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mavad_masrafi")), 0);

    // The semi-finished list never offers the product itself.
    QStringList offered;
    for (const auto &c : Formulation::components(db, Year, SemiFinished, QStringLiteral("500")))
        offered << c.code;
    EXPECT_EQ(offered, QStringList{QStringLiteral("600")});

    add(RawMaterial, QStringLiteral("1201"), QStringLiteral("2"), QStringLiteral("0.5"));
    add(RawMaterial, QStringLiteral("1201"), QStringLiteral("1"), QStringLiteral("0")); // repeated: a second line
    add(SemiFinished, QStringLiteral("600"), QStringLiteral("4"), QStringLiteral("0"));
    DataSet lines;
    Formulation::openLines(lines, db, Year, QStringLiteral("500"));
    // Adding the same material twice makes two lines, so three calls give three rows. Nothing is
    // merged or summed at this point.
    ASSERT_EQ(lines.rowCount(), 3);
    EXPECT_EQ(lines.value(2, QStringLiteral("radif")).toInt(), 3);
    EXPECT_EQ(lines.value(2, QStringLiteral("code")).toString(), QStringLiteral("600"));
    EXPECT_EQ(lines.value(2, QStringLiteral("name")).toString(), QStringLiteral("پايه"));
    // Type 0 marks a semi-finished component, whose name comes from the products; raw materials
    // carry type 1.
    EXPECT_EQ(lines.value(2, QStringLiteral("type_kala")).toString(), QStringLiteral("0"));
    EXPECT_EQ(lines.value(2, QStringLiteral("sharh_type_kala")).toString(), QStringLiteral("نيمه ساخته"));
    EXPECT_EQ(lines.value(0, QStringLiteral("sharh_vahed")).toString(), QStringLiteral("عدد"));

    Formulation::remove(db, Year, QStringLiteral("500"), lines.value(1, QStringLiteral("line_no")).toInt());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mavad_masrafi")), 2);
}

TEST_F(FormulationTest, TheBudgetsConsumptionSumsTheOutputOfEveryCentre)
{
    add(Formulation::RawMaterial, QStringLiteral("1201"), QStringLiteral("2"), QStringLiteral("0.5"));
    add(Formulation::SemiFinished, QStringLiteral("600"), QStringLiteral("1"), QStringLiteral("0"));
    // A line of a product without a budget row.
    Db::exec(
        db, QStringLiteral("INSERT INTO time_jazb (r_year, code, markaz_hazineh, tolid) VALUES (?, '600', '00101', 0)"),
        {Year});
    // Product 700 uses 3 + 1 of material 1201 per unit but has no row in time_jazb. Its output has
    // to count as 0, so the line adds nothing to consumption yet still shows up in the view by
    // product.
    Db::exec(db,
             QStringLiteral(
                 "INSERT INTO mavad_masrafi (r_year, code_mahsool, line_no, type_kala, code, name, meghdar, pert) "
                 "VALUES (?, '700', 1, '1', '1201', 'ورق', 3, 1)"),
             {Year});

    // Output of both centres, 100 + 50, times quantity plus waste, 2 + 0.5, gives 375. Taking one
    // centre only would give 250 or 125.
    EXPECT_DOUBLE_EQ(MaterialConsumption::masrafi_mavad(db, Year, QStringLiteral("1201")), 150 * 2.5);
    EXPECT_DOUBLE_EQ(MaterialConsumption::masrafi_mavad(db, Year, QStringLiteral("1202")), 0);

    DataSet report;
    MaterialConsumption::openBudgetReport(report, db, Year);
    // The report has a row for each of the two materials, including 1202, which no formulation
    // uses. The semi-finished 600 has no row here, though it does appear in the view by product.
    ASSERT_EQ(report.rowCount(), 2);
    EXPECT_DOUBLE_EQ(report.value(0, QStringLiteral("meghdar")).toDouble(), 375);
    // 375 units at the budget price of 10 rials make 3750.
    EXPECT_EQ(Money::fromDb(report.value(0, QStringLiteral("mablagh"))), Money::fromRials(3750));
    EXPECT_DOUBLE_EQ(report.value(1, QStringLiteral("meghdar")).toDouble(), 0);

    DataSet view;
    MaterialConsumption::openInProducts(view, db, Year);
    ASSERT_EQ(view.rowCount(), 3);
    QStringList rows;
    for (int r = 0; r < view.rowCount(); ++r)
        rows << QStringLiteral("%1/%2 %3 %4 %5 %6")
                    .arg(view.value(r, QStringLiteral("code")).toString(),
                         view.value(r, QStringLiteral("code_mahsool")).toString())
                    .arg(view.value(r, QStringLiteral("tolid")).toDouble())
                    .arg(view.value(r, QStringLiteral("masraf_estandard")).toDouble())
                    .arg(view.value(r, QStringLiteral("pert_estandard")).toDouble())
                    .arg(view.value(r, QStringLiteral("tot")).toDouble());
    // Each string reads component/product, output, standard use, standard waste and their total.
    // For 1201 in 500 that is 150 * 2 = 300 and 150 * 0.5 = 75, together 375; product 700 has no
    // output, so its figures are 0.
    EXPECT_EQ(rows,
              (QStringList{QStringLiteral("1201/500 150 300 75 375"), QStringLiteral("1201/700 0 0 0 0"),
                           QStringLiteral("600/500 150 150 0 150")}));
}

TEST_F(FormulationTest, AMonthsConsumptionRowAndARangesSums)
{
    const QString C = QStringLiteral("00101");
    // The first key is the row being edited and the second the row as it should become. An empty
    // first key adds a row, and only the column of the given month, m3, gets a figure.
    MaterialConsumption::post(db, Year, 3, {}, {QStringLiteral("1201"), C}, QStringLiteral("12"));
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT m2, m3, m4 FROM masrafi_mavad_dar_markaze_hazineh"));
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).isNull());
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 12);
    EXPECT_TRUE(q.value(2).isNull());
    // The old and new keys differ, so the existing row moves from material 1201 to 1202. It keeps
    // the 12 in m3 and gains 5 in m4.
    MaterialConsumption::post(db, Year, 4, {QStringLiteral("1201"), C}, {QStringLiteral("1202"), C},
                              QStringLiteral("5"));
    EXPECT_EQ(refusal([&] {
                  MaterialConsumption::post(db, Year, 4, {QStringLiteral("1202"), C}, {QStringLiteral("1202"), C},
                                            QStringLiteral("x"));
              }),
              unreadable(Consumed, "x"));

    Tbank_sanati module;
    BudgetDataModule::setUp(module);
    centre(101, QStringLiteral("توليد"), 3);
    // The last two arguments are a first month and a number of months, not a first and a last
    // month: 2 and 3 cover m2, m3 and m4. The sum is 0 + 12 + 5 = 17 with the NULL in m2 counted
    // as nothing; months 2 to 3 alone would give 12.
    MaterialConsumption::openRange(module.masrafi_mavad_dar_markaz_hazineh, db, Year, 2, 3);
    ASSERT_EQ(module.masrafi_mavad_dar_markaz_hazineh.rowCount(), 1);
    EXPECT_DOUBLE_EQ(module.masrafi_mavad_dar_markaz_hazineh.value(0, QStringLiteral("meghdar")).toDouble(), 17);
    // The single row carries the name of material 1202, which confirms that the change of key
    // moved the row and left nothing behind under 1201.
    EXPECT_EQ(module.masrafi_mavad_dar_markaz_hazineh.value(0, QStringLiteral("sharh_madeh")).toString(),
              QStringLiteral("پيچ"));
    EXPECT_EQ(module.masrafi_mavad_dar_markaz_hazineh.value(0, QStringLiteral("sharh_markaz")).toString(),
              QStringLiteral("توليد"));
}

// ---- sales ----------------------------------------------------------------------

class SalesTest : public BudgetTest {
protected:
    // Product 500 starts the year with a stock of 100 and an empty output for the year. The
    // outputs of months 4 to 7 are 1, 2, 4 and 8, so a sum shows exactly which months went into
    // it. The 70000 in ps5 is 7 rials as stored.
    void SetUp() override
    {
        BudgetTest::SetUp();
        unit(1, QStringLiteral("عدد"));
        budgetRow(QStringLiteral("500"), QStringLiteral("00101"), QVariant(), 100.0);
        budgetRow(QStringLiteral("600"), QStringLiteral("00101"), 0.0, QVariant()); // never listed
        Db::exec(db,
                 QStringLiteral("UPDATE time_jazb SET tolid1 = 50, sa1 = 30, tolid4 = 1, tolid5 = 2, tolid6 = 4, "
                                "tolid7 = 8, sa4 = 10, sa6 = 20, ps5 = 70000 WHERE code = '500'"));
        // Gives product 600 movements in month 1, so that having figures in a month is not enough
        // to bring it into the list.
        Db::exec(db, QStringLiteral("UPDATE time_jazb SET tolid1 = 9, sa1 = 9 WHERE code = '600'"));
    }
    // Formats the single listed row as opening stock, output, sales and sales value. Any other
    // number of rows gives a "rows: n" text, which fails the comparison and shows, for example,
    // that product 600 was listed too.
    QString row(SalesBudget::Mode mode, int position, int count = 1)
    {
        DataSet rows;
        SalesBudget::open(rows, db, Year, mode, position, count);
        if (rows.rowCount() != 1)
            return QStringLiteral("rows: %1").arg(rows.rowCount());
        return QStringLiteral("%1 %2 %3 %4")
            .arg(rows.value(0, QStringLiteral("mojodi_aval_doreh")).toDouble())
            .arg(rows.value(0, QStringLiteral("tolid")).toDouble())
            .arg(rows.value(0, QStringLiteral("frosh_pishbini_shodeh")).toDouble())
            .arg(Money::fromDb(rows.value(0, QStringLiteral("price_sale"))).toPlainString());
    }
};

TEST_F(SalesTest, OpeningStockOfAMonthAndSumsOfARange)
{
    // The year's view shows the stored opening stock. Its output, sales and value come out as 0
    // and do not add up the months, although month 1 has 50 and 30.
    EXPECT_EQ(row(SalesBudget::Mode::Budget, 0), QStringLiteral("100 0 0 0"));
    EXPECT_EQ(row(SalesBudget::Mode::Month, 1), QStringLiteral("100 50 30 0"));
    // The opening stock of a month is the year's opening plus output minus sales of the months
    // before it: 100 + 50 - 30 = 120.
    EXPECT_EQ(row(SalesBudget::Mode::Month, 2), QStringLiteral("120 0 0 0"));
    // three months from position 4: positions 4, 5 and 6 only
    EXPECT_EQ(row(SalesBudget::Mode::Range, 4, 3), QStringLiteral("120 7 30 7"));
}

TEST_F(SalesTest, AMonthPostsItsOwnColumnsAndNeverItsOpeningStock)
{
    const QString C = QStringLiteral("00101");
    // Each post writes one field of one month, so the sales and the value of month 2 need two
    // calls and the second must not undo the first.
    SalesBudget::post(db, Year, SalesBudget::Mode::Month, 2, QStringLiteral("500"), C, SalesBudget::Field::Sales,
                      QStringLiteral("15"));
    SalesBudget::post(db, Year, SalesBudget::Mode::Month, 2, QStringLiteral("500"), C, SalesBudget::Field::Value,
                      QStringLiteral("1,500"));
    EXPECT_EQ(row(SalesBudget::Mode::Month, 2), QStringLiteral("120 0 15 1500"));
    // Posting to a month leaves the year's own figures alone, even though both are columns of the
    // same row.
    EXPECT_EQ(row(SalesBudget::Mode::Budget, 0), QStringLiteral("100 0 0 0"));
    // A month's opening stock is calculated from earlier months and has no column to write to, and
    // a range covers several columns at once. Both are wrong calls by the program, so they raise
    // logic_error and give no message for the user.
    EXPECT_THROW(SalesBudget::post(db, Year, SalesBudget::Mode::Month, 2, QStringLiteral("500"), C,
                                   SalesBudget::Field::Opening, QStringLiteral("1")),
                 std::logic_error);
    EXPECT_THROW(SalesBudget::post(db, Year, SalesBudget::Mode::Range, 2, QStringLiteral("500"), C,
                                   SalesBudget::Field::Sales, QStringLiteral("1")),
                 std::logic_error);
    EXPECT_EQ(refusal([&] {
                  SalesBudget::post(db, Year, SalesBudget::Mode::Budget, 0, QStringLiteral("500"), C,
                                    SalesBudget::Field::Opening, QStringLiteral("صد"));
              }),
              unreadable(OpeningStock, "صد"));
    SalesBudget::post(db, Year, SalesBudget::Mode::Budget, 0, QStringLiteral("500"), C, SalesBudget::Field::Opening,
                      QStringLiteral("90"));
    // The new opening stock of the year carries through to the month at the next read: 90 + 50 -
    // 30 = 110. The sales and value posted to month 2 are still there.
    EXPECT_EQ(row(SalesBudget::Mode::Month, 2), QStringLiteral("110 0 15 1500"));
}

} // namespace
