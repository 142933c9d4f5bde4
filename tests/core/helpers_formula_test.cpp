// Account formulas: the condition text, formulas that cannot be read
// (including attempts to smuggle SQL in), and the conditions run on both
// databases.

#include "TestDatabase.h"
#include "helpers/FormulaCondition.h"
#include "ui/MessageService.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <stdexcept>

// FormulaToSqlCondition turns an account formula into text that begins with " and", ready to stand
// behind an existing WHERE clause, and returns nothing when the formula names no code. The text is
// compared character by character, double blanks included, so a change of spacing in the builder
// fails here although the SQL means the same.
TEST(FormulaToSqlCondition, BuildsTheCondition)
{
    // Plus terms are joined by "or" in one bracket, minus terms by "and" in a second one, so
    // "+1101+1102-1103" gives (1101 or 1102) and (<>1103). A two-digit code is compared with the
    // first two characters of the column, while "110" and four-digit codes are compared with the
    // whole value.
    const struct {
        const char *formula, *column, *condition;
    } cases[] = {
        {"", "moein", ""},
        {"+", "moein", ""},
        {" , ", "moein", ""},
        {"+1101+1102-1103", "moein", " and(  moein='1101' or moein='1102') and(  moein<>'1103')"},
        {"+(1101->1199)-(1150->1159)", "moein",
         " and((  moein>='1101' and moein<='1199')) and( not(  moein>='1150' and moein<='1159'))"},
        {"+11", "moein", " and( substr(moein,1,2)='11')"},
        {"+11+12", "moein", " and( substr(moein,1,2)='11' or substr(moein,1,2)='12')"},
        {"-11-1201", "moein", " and(  substr(moein,1,2)<>'11' and moein<>'1201')"},
        {"+1101+(1201->1299)", "moein", " and(  moein='1101' or(  moein>='1201' and moein<='1299'))"},
        {"-1101-(1201->1299)", "moein", " and(  moein<>'1101' and not(  moein>='1201' and moein<='1299'))"},
        {"+(11->12)", "moein", " and((  substr(moein,1,2)>='11' and substr(moein,1,2)<='12'))"},
        {"+1101 , -1102", "moein", " and(  moein='1101') and(  moein<>'1102')"},
        {"+ 1101+( 1201 -> 1299 )", "moein", " and(  moein='1101' or(  moein>='1201' and moein<='1299'))"},
        {"+-1101", "moein", " and(  moein<>'1101')"}, // the last sign counts
        {"+1101-", "moein", " and(  moein='1101')"},
        {"-(1101->1199)", "code", " and( not(  code>='1101' and code<='1199'))"},
        {"+110", "m.moein", " and(  m.moein='110')"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormulaToSqlCondition(QString::fromLatin1(c.formula), QString::fromLatin1(c.column)),
                  QString::fromLatin1(c.condition))
            << c.formula;
}

// The two inputs fail differently: an unreadable formula raises UserError with the formula in its
// message, a malformed column name raises std::invalid_argument.
TEST(FormulaToSqlCondition, RefusesWhatItCannotRead)
{
    // Codes are written into the SQL text between quotes and not bound, so anything beyond digits,
    // signs, commas, blanks and bracketed ranges has to be refused.
    const char *bad[] = {
        "+1101->1199",  // a range outside parentheses
        "1101+1102",    // a code without its sign
        "+1101 1102",   // the same after a finished term
        "(1101->1199)", // parentheses without a sign
        "+(1101)",
        "+(1101->)",
        "+(->1199)",
        "+(1101->1199",
        "+1101)",
        "+(1101->1199))",
        "+((1101->1199))",
        "+1101>",
        "+1101;drop table mas_doc",
        "+1101' or '1'='1",
        "+11/**/",
        "+1101 or 1=1",
        "+\u06F1\u06F1\u06F0\u06F1", // Persian digits are not read as codes
    };
    for (const char *formula : bad) {
        const QString text = QString::fromUtf8(formula);
        // EXPECT_THROW would not give access to the message, which must repeat the formula.
        // ADD_FAILURE does not end the test, so the remaining formulas are still tried.
        try {
            FormulaToSqlCondition(text, QStringLiteral("moein"));
            ADD_FAILURE() << "accepted " << formula;
        } catch (const UserError &e) {
            EXPECT_TRUE(e.message().contains(text)) << formula;
        }
    }
    // One table prefix is accepted, as in "m.moein" above, but not two, nor an empty name, a
    // leading digit or any further SQL.
    for (const char *column : {"", "1moein", "moein;drop", "moein)", "a.b.c", "moein --"})
        EXPECT_THROW(FormulaToSqlCondition(QStringLiteral("+1101"), QString::fromLatin1(column)), std::invalid_argument)
            << column;
}

class FormulaOnDatabase : public DbTest {};

TEST_F(FormulaOnDatabase, SelectsTheAccountsOnEitherDatabase)
{
    // The codes lie on and between the range ends used below: 1150 and 1155 fall into 1150->1159,
    // and 1199 is the upper end of 1101->1199.
    const QStringList codes{QStringLiteral("1101"), QStringLiteral("1102"), QStringLiteral("1103"),
                            QStringLiteral("1150"), QStringLiteral("1155"), QStringLiteral("1199"),
                            QStringLiteral("1201"), QStringLiteral("2101")};
    int radif = 0;
    for (const QString &code : codes)
        Db::exec(db, QStringLiteral("INSERT INTO mas_doc (r_year, sanad_no, radif, moein) VALUES (?, ?, ?, ?)"),
                 {QStringLiteral("1403"), 1, ++radif, code});

    // The accounts are listed in the order of the query. "+11-1103" takes the six codes beginning
    // with 11 and drops 1103; "-11" has no plus term, so it starts from all rows of the year and
    // leaves 1201 and 2101.
    const struct {
        const char *formula;
        QStringList selected;
    } cases[] = {
        {"+11-1103", {"1101", "1102", "1150", "1155", "1199"}},
        {"+(1101->1199)-(1150->1159)", {"1101", "1102", "1103", "1199"}},
        {"+21+1201", {"1201", "2101"}},
        {"-11", {"1201", "2101"}},
        {"+(11->12)-1201", {"1101", "1102", "1103", "1150", "1155", "1199"}},
    };
    for (const auto &c : cases) {
        // The year test comes first because the condition opens with " and". The year is the one
        // bound value; the codes are already in the text.
        const QString sql = QStringLiteral("SELECT moein FROM mas_doc WHERE r_year=?") +
            FormulaToSqlCondition(QString::fromLatin1(c.formula), QStringLiteral("moein")) +
            QStringLiteral(" ORDER BY moein");
        QSqlQuery q = Db::exec(db, sql, {QStringLiteral("1403")});
        QStringList got;
        while (q.next())
            got << q.value(0).toString();
        EXPECT_EQ(got, c.selected) << c.formula;
    }
}
