// Financial statements over the small year and a copy of part of it as the
// year before: account terms and natures, states and voucher types, row
// formulas, the rows left out and the placement on the two halves, the year
// context of first and later years, the formula checks, and the printed
// form of the work lines.

#include "../ledger/inquiry_fixture.h"
#include "TestDatabase.h"
#include "statements/FinancialStatements.h"
#include "ui/FieldError.h"
#include "ui/MessageService.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace FinancialStatements;

namespace {

const QString User = QStringLiteral("7");

class FinancialStatementsTest : public YearTest<> {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        // The year before: 1101 D100 | 4101 C100, and an issued line that
        // never counts.
        Db::exec(
            db,
            QStringLiteral("INSERT INTO r_year (r_year, sharh, start_date, end_date, CoId) VALUES (1402, ?, ?, ?, 1)"),
            {QStringLiteral("سال 1402"), QStringLiteral("1402/01/01"), QStringLiteral("1402/12/29")});
        SmallYear::addLine(db, QStringLiteral("1402"), 1, 1, QStringLiteral("1402/03/01"), 3, 0, QStringLiteral("1101"),
                           QStringLiteral("00000"), 100, 0);
        SmallYear::addLine(db, QStringLiteral("1402"), 1, 2, QStringLiteral("1402/03/01"), 3, 0, QStringLiteral("4101"),
                           QStringLiteral("00000"), 0, 100);
        SmallYear::addLine(db, QStringLiteral("1402"), 2, 1, QStringLiteral("1402/04/01"), 1, 0, QStringLiteral("1101"),
                           QStringLiteral("00000"), 5, 0);
        Db::exec(db, QStringLiteral("DELETE FROM rize_sorat_mali WHERE code_sorat_mali = 1"));
    }

    void addRow(int radif, const char *name, const char *formula, bool right, bool left, bool sumRadif,
                int statement = 1)
    {
        Db::exec(
            db,
            QStringLiteral(
                "INSERT INTO rize_sorat_mali (code_sorat_mali, radif, name, zarib, formol, r_right, r_left, sum_radif) "
                "VALUES (?,?,?,1,?,?,?,?)"),
            {statement, radif, QString::fromUtf8(name), QString::fromUtf8(formula), right, left, sumRadif});
    }

    QList<Line> run(const QString &lastYear = QStringLiteral("1402"))
    {
        return compute(db, {1, SmallYear::Year, lastYear, User});
    }

    // Each stored line as "radif|right half|left half", a half as
    // "sharh;year;last;radif;formula;is_radif", null as "~".
    QStringList stored()
    {
        QStringList out;
        QSqlQuery q =
            Db::exec(db,
                     QStringLiteral("SELECT radif, r_sharh, r_year, r_last_year, r_radif, r_formola, r_is_radif, "
                                    "l_sharh, l_year, l_last_year, l_radif, l_formola, l_is_radif "
                                    "FROM sorat_mali WHERE perssonal = ? ORDER BY radif"),
                     {User});
        while (q.next()) {
            QStringList parts{q.value(0).toString()};
            for (int h : {1, 7}) {
                QStringList half;
                for (int i = h; i < h + 6; ++i) {
                    const QVariant v = q.value(i);
                    half << (v.isNull()       ? QStringLiteral("~")
                                 : i == h + 5 ? (Db::toBool(v) ? QStringLiteral("t") : QStringLiteral("f"))
                                              : v.toString());
                }
                parts << half.join(u';');
            }
            out << parts.join(u'|');
        }
        return out;
    }
};

TEST(FinancialStatementFormula, TermsStopAtTheLastOperator)
{
    struct Case {
        const char *formula;
        QList<Term> terms;
    };
    const Case cases[] = {
        {"11-1101+", {{1, "11"}, {-1, "1101"}}},
        {"11-1101", {{1, "11"}}},
        {"1101+1102+", {{1, "1101"}, {1, "1102"}}},
        {"1101+1102", {{1, "1101"}}},
        {"1101", {}},
        {"", {}},
    };
    for (const Case &c : cases) {
        const QList<Term> got = terms(QString::fromLatin1(c.formula));
        ASSERT_EQ(got.size(), c.terms.size()) << c.formula;
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].sign, c.terms[i].sign) << c.formula;
            EXPECT_EQ(got[i].code, c.terms[i].code) << c.formula;
        }
    }
}

TEST(FinancialStatementFormula, ChecksBeforeSaving)
{
    struct Case {
        int statement;
        const char *formula;
        const char *stored; // nullptr: refused
    };
    const Case cases[] = {
        {1, "1101+1102-", "1101+1102-"},
        {1, " ۱۱۰۱+ ", "1101+"},
        {1, "", ""},
        {1, "+1101+", nullptr},
        {1, "-11+", nullptr},
        {1, "11+-1101+", nullptr},
        {1, "11++", nullptr},
        {1, "11a+", nullptr},
        {1, "11 +12+", nullptr},
        {1, "11;DROP TABLE kol+", nullptr},
        {CostStatement, "+(1101->1199)-1150", "+(1101->1199)-1150"},
        {CostStatement, "+11x", nullptr},
    };
    for (const Case &c : cases) {
        if (c.stored)
            EXPECT_EQ(checkFormula(c.statement, QString::fromUtf8(c.formula)), QString::fromUtf8(c.stored))
                << c.formula;
        else
            EXPECT_THROW(checkFormula(c.statement, QString::fromUtf8(c.formula)), UserError) << c.formula;
    }
}

// The column holds 300 characters: a longer formula is refused whole, naming
// the field and the limit, never cut to the first 300.
TEST(FinancialStatementFormula, RefusesAFormulaLongerThanTheColumn)
{
    const QString full = QStringLiteral("61+").repeated(100);
    EXPECT_EQ(checkFormula(1, QStringLiteral(" ") + full + QStringLiteral(" ")), full);
    EXPECT_EQ(checkFormula(1, QStringLiteral("۶۱+").repeated(100)), full);
    for (const int statement : {1, CostStatement}) {
        try {
            checkFormula(statement, QStringLiteral("61+").repeated(150));
            ADD_FAILURE() << statement;
        } catch (const FieldError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("«فرمول»"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("300"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("450"))) << e.message().toStdString();
        }
    }
    EXPECT_THROW(checkFormula(1, full + QStringLiteral("6")), FieldError);
}

// One right row per formula: the this-year amount as the line holds it.
TEST_F(FinancialStatementsTest, AccountTermsByTheNatureOfThisYearsGeneralAccount)
{
    // A general account stored as "1" is found by the term "01".
    Db::exec(db, QStringLiteral("INSERT INTO kol (r_year, code, kol, mahiat) VALUES ('1403', '1', 'x', 3)"));
    SmallYear::addLine(db, SmallYear::Year, 20, 1, QStringLiteral("1403/08/01"), 2, 0, QStringLiteral("0101"),
                       QStringLiteral("00000"), 0, 40);
    struct Case {
        const char *formula;
        const char *year;
        const char *last;
    };
    const Case cases[] = {
        {"1101+", "850", "100"},    // opening voucher counts; issued and other years do not
        {"11+", "1120", "100"},     // a general account adds its subsidiaries
        {"11-1101+", "270", ""},    // a zero is empty text
        {"11-1101", "1120", "100"}, // the trailing term is not used
        {"21+", "-250", ""},        // nature 3: credit minus debit
        {"31+", "1000", ""},        // nature 5; the closing voucher never counts
        {"41+", "570", "100"},      // the nature of this year's account for last year too
        {"51+", "200", ""},         // no nature: debit minus credit
        {"01+", "40", ""},          // found in its stored form "1", nature 3
        {"41+1101+", "1420", "200"},
    };
    for (const Case &c : cases) {
        Db::exec(db, QStringLiteral("DELETE FROM rize_sorat_mali WHERE code_sorat_mali = 1"));
        addRow(1, "r", c.formula, true, false, true);
        const QList<Line> lines = run();
        ASSERT_EQ(lines.size(), 1) << c.formula;
        EXPECT_EQ(lines[0].half[0].year.toString(), QString::fromLatin1(c.year)) << c.formula;
        EXPECT_EQ(lines[0].half[0].lastYear.toString(), QString::fromLatin1(c.last)) << c.formula;
    }
}

// Rows of both halves, with headings, a row left out for its zero amounts,
// rows set for both halves or neither, row formulas over each half, and the
// shorter half's last line moved down to the longer half's last line.
TEST_F(FinancialStatementsTest, PlacesRowsOnTheTwoHalvesAndEndsThemOnOneLine)
{
    addRow(1, "دارايي ها", "", true, false, true);
    addRow(2, "صندوق", "1101+", true, false, true);
    addRow(3, "دريافتني", "1102+", true, false, true);
    addRow(4, "پيش پرداخت", "1104+", true, false, true);   // issued only: zero, left out
    addRow(5, "جمع دارايي", "2+3+6+", true, false, false); // 6 is a left row: not in the right half
    addRow(6, "بدهي", "21+", false, true, true);
    addRow(7, "سرمايه", "31+", false, true, true);
    addRow(8, "فروش", "41-1101+", false, true, true);
    addRow(9, "جمع", "6+7-2+", false, true, false);
    addRow(10, "دو طرف", "11+", true, true, true);
    addRow(11, "هيچ طرف", "11+", false, false, true);
    addRow(12, "هزينه", "51+", false, true, true);
    addRow(13, "پايان", "", false, true, false);
    const QList<Line> lines = run();
    EXPECT_EQ(lines.size(), 6);
    EXPECT_EQ(stored(),
              (QStringList{
                  "1|دارايي ها;;;1;;t|بدهي;-250;;6;21+;t",
                  "2|صندوق;850;100;2;1101+;t|سرمايه;1000;;7;31+;t",
                  "3|دريافتني;270;;3;1102+;t|فروش;-280;;8;41-1101+;t",
                  "4|~;~;~;5;2+3+6+;~|جمع;750;;9;6+7-2+;f",
                  "5|~;~;~;~;~;~|هزينه;200;;12;51+;t",
                  "6|جمع دارايي;1120;100;~;~;f|پايان;;;13;;f",
              }));
    // The formula of row 5 keeps its own text on its old line.
    EXPECT_EQ(lines[3].half[0].formula.toString(), QStringLiteral("2+3+6+"));
}

TEST_F(FinancialStatementsTest, WithoutALastYearItsAmountsStayEmpty)
{
    addRow(1, "صندوق", "1101+", true, false, true);
    addRow(2, "فروش", "4101+", true, false, true);
    addRow(3, "بدهي", "21+", false, true, true);
    run(QString());
    EXPECT_EQ(stored(),
              (QStringList{"1|صندوق;850;;1;1101+;t|~;~;~;3;21+;~", "2|فروش;570;;2;4101+;t|بدهي;-250;;~;~;t"}));
}

TEST_F(FinancialStatementsTest, ABadRowIsNamedAndTheLinesStayAsTheyWere)
{
    addRow(1, "صندوق", "1101+", true, false, true);
    run();
    const QStringList before = stored();
    addRow(2, "بد", "1101++1102+", true, false, true);
    try {
        run();
        FAIL() << "computed";
    } catch (const UserError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("رديف 2"))) << e.message().toStdString();
    }
    EXPECT_EQ(stored(), before);
}

TEST_F(FinancialStatementsTest, AStatementWithoutRowsGivesNoLines)
{
    addRow(1, "صندوق", "1101+", true, false, true);
    run();
    Db::exec(db, QStringLiteral("DELETE FROM rize_sorat_mali WHERE code_sorat_mali = 1"));
    EXPECT_TRUE(run().isEmpty());
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(FinancialStatementsTest, SavingARowNumbersNewRowsAndUpdatesExistingOnes)
{
    Row row{0, QStringLiteral("صندوق"), QStringLiteral("1101+"), true, false, true};
    EXPECT_EQ(saveRow(db, 1, QStringLiteral("40"), row), 1); // a typed new number is not used
    EXPECT_EQ(saveRow(db, 1, QString(), row), 2);
    row.name = QStringLiteral("بانک");
    row.formula = QStringLiteral("1103+");
    row.right = false;
    row.left = true;
    row.sumRadif = false;
    EXPECT_EQ(saveRow(db, 1, QStringLiteral("۱"), row), 1);
    row.formula = QStringLiteral("+1103");
    EXPECT_THROW(saveRow(db, 1, QStringLiteral("2"), row), UserError);
    const QList<Row> saved = rows(db, 1);
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[0].name, QStringLiteral("بانک"));
    EXPECT_EQ(saved[0].formula, QStringLiteral("1103+"));
    EXPECT_TRUE(saved[0].left && !saved[0].right && !saved[0].sumRadif);
    EXPECT_EQ(saved[1].formula, QStringLiteral("1101+"));
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT MIN(zarib) FROM rize_sorat_mali")).toInt(), 1);
    // The cost statement's rows take the grammar of the cost price.
    EXPECT_EQ(saveRow(db, CostStatement, QStringLiteral("1"),
                      {0, QStringLiteral("x"), QStringLiteral("+(8101->8199)"), true, false, true}),
              1);
    deleteRow(db, 1, 2);
    EXPECT_EQ(rows(db, 1).size(), 1);
}

TEST_F(FinancialStatementsTest, YearContextOfFirstAndLaterYears)
{
    // Year codes are one sequence over companies: company 2's 1389 is not
    // company 3's year before.
    Db::exec(
        db,
        QStringLiteral(
            "INSERT INTO r_year (r_year, sharh, start_date, end_date, CoId) VALUES (1389, 'b', '1389/01/01', '1389/12/29', 2)"));
    Db::exec(
        db,
        QStringLiteral(
            "INSERT INTO r_year (r_year, sharh, start_date, end_date, CoId) VALUES (1500, 'c', '1390/01/01', '1390/12/29', 3)"));
    struct Case {
        int company;
        const char *year, *thisTitle, *lastYear, *lastTitle;
    };
    const Case cases[] = {
        {1, "1403", "سال 1403", "1402", "سال 1402"},
        {1, "1402", "سال 1402", "", "1401"},
        {3, "1500", "c", "", "1389"},
    };
    for (const Case &c : cases) {
        const YearContext y = yearContext(db, c.company, QString::fromLatin1(c.year));
        EXPECT_EQ(y.thisTitle, QString::fromUtf8(c.thisTitle)) << c.year;
        EXPECT_EQ(y.lastYear, QString::fromLatin1(c.lastYear)) << c.year;
        EXPECT_EQ(y.lastTitle, QString::fromUtf8(c.lastTitle)) << c.year;
    }
    EXPECT_EQ(endDate(QStringLiteral("1403/05/02"), QStringLiteral("1403/12/29")), QStringLiteral("1403/05/02"));
    EXPECT_EQ(endDate(QStringLiteral("1404/02/01"), QStringLiteral("1403/12/30")), QStringLiteral("1403/12/30"));
    const ColumnTitles t =
        columnTitles({QStringLiteral("سال 1403"), {}, QStringLiteral("1402")}, QStringLiteral("1403/12/29"), false);
    EXPECT_EQ(t.thisYear, QStringLiteral("سال 1403/12/29"));
    EXPECT_EQ(t.lastYear, QStringLiteral("1402/12/29"));
    EXPECT_EQ(columnTitles({QStringLiteral("a"), {}, QStringLiteral("b")}, QStringLiteral("1403/12/29"), true).lastYear,
              QStringLiteral("b"));
}

TEST_F(FinancialStatementsTest, PrintedFormPutsNegativesInParenthesesAndRowFormulasApart)
{
    addRow(1, "بدهي", "21+", true, false, true);
    addRow(2, "جمع", "1+", true, false, false);
    addRow(3, "فروش", "41+", false, true, true);
    addRow(4, "پايان", "", false, true, false);
    run();
    const QStringList before = stored();
    const QList<QVariantMap> p = printForm(db, User);
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0].value("r_year").toString(), QStringLiteral("(250)"));
    // grouped as the grid and every other print show them
    EXPECT_EQ(printedAmount(QStringLiteral("-800000")), QStringLiteral("(800,000)"));
    EXPECT_EQ(printedAmount(QStringLiteral("2000000")), QStringLiteral("2,000,000"));
    EXPECT_EQ(p[0].value("r_sharh").toString(), QStringLiteral("بدهي"));
    EXPECT_EQ(p[0].value("l_last_year").toString(), QStringLiteral("100"));
    EXPECT_EQ(p[0].value("l_year").toString(), QStringLiteral("570"));
    EXPECT_EQ(p[1].value("r_year1").toString(), QStringLiteral("(250)"));
    EXPECT_EQ(p[1].value("r_sharh1").toString(), QStringLiteral("جمع"));
    EXPECT_TRUE(p[1].value("r_sharh").toString().isEmpty());
    EXPECT_TRUE(p[1].value("l_sharh").toString().isEmpty());
    EXPECT_EQ(p[1].value("l_sharh1").toString(), QStringLiteral("پايان"));
    {
        TransactionGuard guard(db);
        writePrintForm(db, User);
        EXPECT_EQ(
            Db::scalar(db, QStringLiteral("SELECT r_year1 FROM sorat_mali WHERE perssonal = ? AND radif = 2"), {User})
                .toString(),
            QStringLiteral("(250)"));
    }
    EXPECT_EQ(stored(), before);
}

// The print groups its figures as the grid does; negatives stay in
// parentheses; a text that is not an amount is printed as it stands.
TEST(FinancialStatementPrint, AmountsGroupedNegativesInParentheses)
{
    const struct {
        const char *text, *printed;
    } cases[] = {{"2000000", "2,000,000"},
                 {"-800000", "(800,000)"},
                 {"-250", "(250)"},
                 {"1234567.5", "1,234,567.5"},
                 {"", ""},
                 {"x", "x"}};
    for (const auto &c : cases)
        EXPECT_EQ(printedAmount(QString::fromLatin1(c.text)), QString::fromLatin1(c.printed)) << c.text;
}

} // namespace
