// Subsidiary accounts: the save checks in their order, options and detail
// levels written with the row in one transaction, and the delete that is
// refused while voucher lines carry the account.

#include "accounts_fixture.h"

#include "accounts/AccountTexts.h"
#include "accounts/AccountTreeCache.h"
#include "accounts/SubsidiaryAccounts.h"

using namespace AccountTexts;
using Level = SubsidiaryAccounts::Level;

// Two general accounts exist before each test body runs, stored as "1" and "21". The helpers build
// a new SubsidiaryAccounts on the fixture's connection for each call, so the database is what
// carries results from one call to the next.
class SubsidiaryAccountsTest : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        // The stored code has one digit while the inputs below say "01", so a save under this
        // account also depends on matching the two forms of a general code.
        kol(QStringLiteral("1"), QStringLiteral("داراييها")); // one digit, shown as "01"
        kol(QStringLiteral("21"), QStringLiteral("بدهيها"));
    }
    SubsidiaryAccounts rules() const { return SubsidiaryAccounts(db, Year); }
    // Fills what a save requires: both halves of the code, the general account's name and the
    // account's own name. A test then spoils or adds single fields, so a refusal can be traced to
    // the field it changed.
    static SubsidiaryAccounts::Input input(const QString &general, const QString &own, const QString &name)
    {
        SubsidiaryAccounts::Input in;
        in.generalCode = general;
        in.generalName = QStringLiteral("کل");
        in.ownCode = own;
        in.name = name;
        return in;
    }
    // Reads the detail levels back through the class under test. The year can be given, which lets
    // a test look at the rows of 1402 that a save in the current year must leave alone.
    QList<Level> levels(const QString &code, const QString &year = Year) const
    {
        return SubsidiaryAccounts(db, year).levels(code);
    }
};

// Pins which message wins when a save is refused: the type is checked first, then empty fields,
// and a missing general account is reported for input that is otherwise complete.
TEST_F(SubsidiaryAccountsTest, ChecksRefuseInTheirOrder)
{
    const struct {
        const char *why;
        SubsidiaryAccounts::Input in;
        QString message;
    } cases[] = {
        {"unknown type",
         [] {
             auto i = input("01", "01", "صندوق");
             i.typeName = "نامعلوم";
             return i;
         }(),
         MsgWrongTypeMoein},
        {"unknown expense kind",
         [] {
             auto i = input("01", "01", "صندوق");
             i.typeName = "توليدي";
             // The type name is a known one here. With an unknown type the save would stop at the
             // type message and the expense kind would not be reached.
             i.expenseShown = true;
             i.expenseName = "x";
             return i;
         }(),
         MsgWrongExpenseKind},
        {"type checked before empty fields",
         [] {
             // Four things are wrong at once, the type and three empty fields. The expected type
             // message shows that the type check comes before the check for empty fields.
             auto i = input("", "", "");
             i.typeName = "x";
             return i;
         }(),
         MsgWrongTypeMoein},
        {"no general code", input("", "01", "صندوق"), MsgFillIn},
        {"no general name",
         [] {
             auto i = input("01", "01", "صندوق");
             i.generalName.clear();
             return i;
         }(),
         MsgFillIn},
        {"no own code", input("01", "", "صندوق"), MsgFillIn},
        {"no name", input("01", "01", " "), MsgFillIn},
        {"general account missing", input("31", "01", "صندوق"), MsgKolMissing},
    };
    for (const auto &c : cases) {
        // Cleared for each case, so last() cannot return the message of the previous case when a
        // save shows none.
        messages().shown.clear();
        EXPECT_FALSE(runAction([&] { rules().save(c.in, true); })) << c.why;
        EXPECT_EQ(messages().last(), c.message) << c.why;
    }
    // After eight refused saves both tables are still empty: a refusal leaves neither an account
    // row nor detail levels behind, although the caller had confirmed with true.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM moein")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tafsily_for_moein")), 0);
}

TEST_F(SubsidiaryAccountsTest, NewAccountWithoutTypeGetsNoneMarksAndItsLevelsAndNode)
{
    // The own code has one digit and the name has blanks around it. The save must pad the first
    // and trim the second.
    auto in = input(QStringLiteral("01"), QStringLiteral("5"), QStringLiteral("  صندوق  "));
    in.atf1 = QStringLiteral(" برگه ");
    in.atf2 = QStringLiteral("چک");
    in.quantityLabel = QStringLiteral("تعداد");
    in.dueDates = true;
    in.daryaft = true;
    in.nature = 2;
    // A level is a pair of level number and detail group. Level 1 carries two groups here, so the
    // level number alone does not identify a row.
    in.levels = {{1, 1}, {1, 2}, {2, 3}, {3, 4}};
    EXPECT_EQ(rules().save(in, true), SubsidiaryAccounts::Saved::Created);

    QSqlQuery q =
        Db::exec(db,
                 QStringLiteral("SELECT code, moein, type_moein, type_hazineh, sarresid, mdes, mdes2, qty_bed, "
                                "mahiat, daryaft, pardakht, bedehkar, flag, damaneh1_start FROM moein"));
    ASSERT_TRUE(q.next());
    // "01" and the padded "05" make "0105"; without the padding the key would be "015".
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("0105")); // four characters
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("صندوق"));
    // An empty type on a new account is stored as the marks 0 and 3. On an existing account the
    // same empty fields are stored as NULL, which the resave test below checks.
    EXPECT_EQ(q.value(2).toInt(), 0);
    EXPECT_EQ(q.value(3).toInt(), 3);
    EXPECT_EQ(q.value(4).toString(), SarresidDarad);
    // The two texts are stored crosswise: atf2 goes to mdes and atf1 to mdes2. Swapping the
    // columns in the save would exchange them for accounts already stored.
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("چک"));
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("برگه"));
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("تعداد"));
    EXPECT_EQ(q.value(8).toInt(), 2);
    EXPECT_TRUE(Db::toBool(q.value(9)));
    // This option was left at its default in the input, so it must be stored as false beside the
    // one that was set.
    EXPECT_FALSE(Db::toBool(q.value(10)));
    EXPECT_EQ(Db::toInt64(q.value(11)), 0);
    EXPECT_TRUE(Db::toBool(q.value(12)));
    // Holds for NULL as well as for empty text, since Qt compares a null and an empty QString as
    // equal.
    EXPECT_EQ(q.value(13).toString(), QString());
    EXPECT_EQ(levels(QStringLiteral("0105")), (QList<Level>{{1, 1}, {1, 2}, {2, 3}, {3, 4}}));
    // The node hangs under the two-character "01" although the general account is stored as "1". A
    // lookup under "1" would use another parent key.
    EXPECT_EQ(AccountTreeCache::nodeName(db, Year.toInt(), QStringLiteral("0105"), QStringLiteral("01")),
              QStringLiteral("صندوق"));
}

TEST_F(SubsidiaryAccountsTest, ResaveRewritesLevelsAndEmptyBoxesClearTypes)
{
    auto in = input(QStringLiteral("21"), QStringLiteral("01"), QStringLiteral("حسابهاي پرداختني"));
    in.typeName = QStringLiteral("توليدي");
    in.expenseShown = true;
    in.expenseName = QStringLiteral("سربار مستقيم");
    in.levels = {{1, 1}, {2, 2}};
    rules().save(in, true);
    // The type and expense names are translated to numbers on saving: the pair given above becomes
    // 3 and 2. These values must be present first, or the later check for NULL would prove
    // nothing.
    EXPECT_EQ(text(QStringLiteral("SELECT type_moein FROM moein")), QStringLiteral("3"));
    EXPECT_EQ(text(QStringLiteral("SELECT type_hazineh FROM moein")), QStringLiteral("2"));
    // A level of the same account in 1402. The rewrite below has to be limited to the current year
    // for this row to survive.
    Db::exec(
        db, QStringLiteral("INSERT INTO tafsily_for_moein (moein, sath, tafsily, r_year) VALUES ('2101', 1, 9, 1402)"));

    in.typeName.clear();
    // The expense name stays filled in the input. Only the flag is switched off, so the NULL
    // expected below shows that the flag decides and not the leftover name.
    in.expenseShown = false;
    in.name = QStringLiteral("پرداختني");
    in.levels = {{1, 5}};
    EXPECT_EQ(rules().save(in, true), SubsidiaryAccounts::Saved::Updated);
    EXPECT_TRUE(Db::scalar(db, QStringLiteral("SELECT type_moein FROM moein")).isNull());
    EXPECT_TRUE(Db::scalar(db, QStringLiteral("SELECT type_hazineh FROM moein")).isNull());
    // The levels are replaced, not merged: {1, 1} and {2, 2} are gone and {1, 5} is what remains.
    EXPECT_EQ(levels(QStringLiteral("2101")), (QList<Level>{{1, 5}}));
    EXPECT_EQ(levels(QStringLiteral("2101"), QStringLiteral("1402")), (QList<Level>{{1, 9}}));
    EXPECT_EQ(AccountTreeCache::nodeName(db, Year.toInt(), QStringLiteral("2101"), QStringLiteral("21")),
              QStringLiteral("پرداختني"));

    // No keeps everything as it was.
    in.levels.clear();
    // The second argument is the user's answer to saving over an existing account. The list was
    // emptied just before, so a save that went through would leave zero levels instead of the one
    // counted next.
    EXPECT_EQ(rules().save(in, false), SubsidiaryAccounts::Saved::Declined);
    EXPECT_EQ(levels(QStringLiteral("2101")).size(), 1);
}

// A save that fails at its last obstacle must undo its earlier writes. The failure is forced
// through the tree table, because the input itself passes the checks.
TEST_F(SubsidiaryAccountsTest, FailedSaveKeepsTheOldDetailLevels)
{
    auto in = input(QStringLiteral("21"), QStringLiteral("02"), QStringLiteral("وامها"));
    Db::exec(db,
             QStringLiteral("INSERT INTO tafsily_for_moein (moein, sath, tafsily, r_year) VALUES ('2102', 1, 7, ?)"),
             {Year.toInt()});
    // The node key is taken under another parent: the node append fails.
    Db::exec(db, QStringLiteral("INSERT INTO TreeHesabyear (r_year, child, parent) VALUES (?, '2102', 'x')"),
             {Year.toInt()});
    // Differs from the stored {1, 7}, so a level rewrite that survived the failure would show as
    // {1, 1}.
    in.levels = {{1, 1}};
    EXPECT_FALSE(runAction([&] { rules().save(in, true); }));
    // The account row and the level rewrite share the fate of the failed node: no row is left in
    // moein and the old level is back in place.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM moein")), 0);
    EXPECT_EQ(levels(QStringLiteral("2102")), (QList<Level>{{1, 7}}));
}

TEST_F(SubsidiaryAccountsTest, DeleteRefusedBeforeTheQuestionWhileLinesCarryIt)
{
    moein(QStringLiteral("0101"));
    line(1, 1, QStringLiteral("0101"), QStringLiteral("00000"));
    // One line of the year gives 1. The same query gives 0 at the end of the test, once that line
    // has moved to 1402.
    EXPECT_EQ(hazfe_moein(db, Year, QStringLiteral("0101")), 1);
    // The confirmation is passed as true and the delete is still refused, so a yes from the user
    // does not override the voucher check.
    EXPECT_FALSE(runAction([&] { rules().remove(QStringLiteral("0101"), true); }));
    EXPECT_EQ(messages().texts(), QStringList{MsgMoeinHasVouchers});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM moein")), 1);
    // lines of another year do not count
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET r_year = '1402'"));
    EXPECT_EQ(hazfe_moein(db, Year, QStringLiteral("0101")), 0);
}

TEST_F(SubsidiaryAccountsTest, DeleteRemovesRowNodeAndThisYearsLevelsOnly)
{
    moein(QStringLiteral("0101"));
    moein(QStringLiteral("0102"));
    AccountTreeCache::putNode(db, Year.toInt(), QStringLiteral("0101"), QStringLiteral("01"), QStringLiteral("a"));
    AccountTreeCache::putNode(db, Year.toInt(), QStringLiteral("0102"), QStringLiteral("01"), QStringLiteral("b"));
    for (int year : {1403, 1402})
        Db::exec(
            db, QStringLiteral("INSERT INTO tafsily_for_moein (moein, sath, tafsily, r_year) VALUES ('0101', 1, 1, ?)"),
            {year});
    // Without confirmation the call returns false and both accounts stay. This is a plain return,
    // unlike the refusal above, which makes runAction report failure.
    EXPECT_FALSE(rules().remove(QStringLiteral("0101"), false));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM moein")), 2);

    EXPECT_TRUE(rules().remove(QStringLiteral("0101"), true));
    EXPECT_EQ(text(QStringLiteral("SELECT code FROM moein")), QStringLiteral("0102"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TreeHesabyear")), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT child FROM TreeHesabyear")), QStringLiteral("0102"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tafsily_for_moein")), 1);
    // count() hands back the first value of its query, so it reads the year of the one remaining
    // level here: 1402, the row outside the deleted year.
    EXPECT_EQ(count(QStringLiteral("SELECT r_year FROM tafsily_for_moein")), 1402);
}

// Translates a code as typed or shown into the form the general account is really stored in. "01"
// and "1" both lead to "1", while "21" is its own stored form.
TEST_F(SubsidiaryAccountsTest, StoredGeneralCodeAcceptsBothForms)
{
    EXPECT_EQ(rules().storedGeneralCode(QStringLiteral("01")), QStringLiteral("1"));
    EXPECT_EQ(rules().storedGeneralCode(QStringLiteral("1")), QStringLiteral("1"));
    EXPECT_EQ(rules().storedGeneralCode(QStringLiteral("21")), QStringLiteral("21"));
    // A code with no general account gives a null string, which lets a caller tell "missing" from
    // a stored code.
    EXPECT_TRUE(rules().storedGeneralCode(QStringLiteral("02")).isNull());
}
