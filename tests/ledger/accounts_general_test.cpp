// General accounts: the save and delete checks, the account row and its
// cache node changing together, and the use check by the stored code form.

#include "accounts_fixture.h"

#include "accounts/AccountTexts.h"
#include "accounts/AccountTreeCache.h"
#include "accounts/GeneralAccounts.h"

using namespace AccountTexts;

// node() returns the name of the account's cache node under parent "0", where general accounts
// hang. The name is null when there is no node, and the delete tests use this to see whether it is
// gone.
class GeneralAccountsTest : public AccountsTest {
protected:
    GeneralAccounts rules() const { return GeneralAccounts(db, Year); }
    QString node(const QString &child) const
    {
        // The cache takes the year as a number, while the account tables are filled with it as
        // text, hence the conversion.
        return AccountTreeCache::nodeName(db, Year.toInt(), child, QStringLiteral("0"));
    }
};

TEST_F(GeneralAccountsTest, IncompleteInputIsRefusedAndNothingIsWritten)
{
    // A name made only of blanks counts as empty, so the third case is refused just like the
    // second.
    const struct {
        const char *code, *name;
    } cases[] = {{"", "صندوق"}, {"11", ""}, {"11", "   "}, {"", ""}};
    for (const auto &c : cases) {
        messages().shown.clear();
        EXPECT_FALSE(runAction([&] {
            rules().save({QString::fromUtf8(c.code), QString::fromUtf8(c.name), QStringLiteral("دائمي"), 2}, true);
        }));
        EXPECT_EQ(messages().last(), MsgFillIn) << c.code << "|" << c.name;
    }
    // Both tables are checked, because a refused save must leave neither an account row nor a
    // cache node.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kol")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TreeHesabyear")), 0);
}

TEST_F(GeneralAccountsTest, NewAccountGetsItsRowAndItsCacheNode)
{
    // The nature 4 is stored as given, while the type is turned from its word into a number: the
    // row read below holds 2 in TYPE_KOL.
    EXPECT_EQ(rules().save({QStringLiteral("1"), QStringLiteral("داراييها"), QStringLiteral("دائمي"), 4}, true),
              GeneralAccounts::Saved::Created);
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT code, kol, bedehkar, bestankar, flag, TYPE_KOL, mahiat FROM kol "
                                          "WHERE r_year = ?"),
                           {Year});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("1")); // stored as typed
    EXPECT_EQ(Db::toInt64(q.value(2)), 0);
    EXPECT_EQ(Db::toInt64(q.value(3)), 0);
    EXPECT_TRUE(Db::toBool(q.value(4)));
    EXPECT_EQ(q.value(5).toInt(), 2);
    EXPECT_EQ(q.value(6).toInt(), 4);
    // The node is compared with the stored name, not the typed one, so the row and its node must
    // agree whatever form the name was saved in.
    EXPECT_EQ(node(QStringLiteral("1")), q.value(1).toString());
}

TEST_F(GeneralAccountsTest, LeftBehindNodeIsRenamedNotDuplicated)
{
    // Only the node exists and there is no account row, so the save creates the account. It must
    // find the node by year, child and parent and rename it, as a second one would show the
    // account twice.
    AccountTreeCache::putNode(db, Year.toInt(), QStringLiteral("12"), QStringLiteral("0"), QStringLiteral("قديمي"));
    rules().save({QStringLiteral("12"), QStringLiteral("جديد"), QStringLiteral("موقت"), 1}, true);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TreeHesabyear WHERE child = '12'")), 1);
    EXPECT_EQ(node(QStringLiteral("12")), QStringLiteral("جديد"));
}

TEST_F(GeneralAccountsTest, ExistingCodeChangesOnlyNameTypeAndNatureAfterYes)
{
    rules().save({QStringLiteral("21"), QStringLiteral("بدهي"), QStringLiteral("موقت"), 3}, true);
    // The totals are set directly to 500 and 700, because a new account starts with zeros and
    // zeros could not show whether an edit resets them.
    Db::exec(db, QStringLiteral("UPDATE kol SET bedehkar = 500, bestankar = 700"));

    // A declined edit writes nothing, so the old name is still there two lines below.
    EXPECT_EQ(rules().save({QStringLiteral("21"), QStringLiteral("نام ديگر"), QStringLiteral("دائمي"), 5}, false),
              GeneralAccounts::Saved::Declined);
    EXPECT_EQ(MsgEditExisting, MsgDuplicateCode + QLatin1Char('\n') + MsgEditIt);
    EXPECT_EQ(text(QStringLiteral("SELECT kol FROM kol")), QStringLiteral("بدهي"));

    EXPECT_EQ(rules().save({QStringLiteral("21"), QStringLiteral("نام ديگر"), QStringLiteral("دائمي"), 5}, true),
              GeneralAccounts::Saved::Updated);
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT kol, TYPE_KOL, mahiat, bedehkar, bestankar FROM kol"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("نام ديگر"));
    EXPECT_EQ(q.value(1).toInt(), 2);
    EXPECT_EQ(q.value(2).toInt(), 5);
    EXPECT_EQ(Db::toInt64(q.value(3)), 500);
    EXPECT_EQ(Db::toInt64(q.value(4)), 700);
    // The cache node follows the new name in the same save as the account row.
    EXPECT_EQ(node(QStringLiteral("21")), QStringLiteral("نام ديگر"));
}

TEST_F(GeneralAccountsTest, FailedNewAccountLeavesNothing)
{
    // A node of another parent holds the key: the node append fails, and the
    // account row must not stay behind.
    Db::exec(db, QStringLiteral("INSERT INTO TreeHesabyear (r_year, child, parent, name) VALUES (?, '31', 'x', 'n')"),
             {Year.toInt()});
    EXPECT_FALSE(runAction([&] {
        rules().save({QStringLiteral("31"), QStringLiteral("سرمايه"), QStringLiteral("دائمي"), 1}, true);
    }));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kol")), 0);
}

// The use check has to pad the code: "1" becomes "01", which is how 0101 begins. A search for the
// code as typed would miss that subsidiary and let the delete through.
TEST_F(GeneralAccountsTest, DeleteIsRefusedWhileSubsidiariesExistInTheirStoredForm)
{
    // General "1" is stored as typed; its subsidiaries begin with "01".
    kol(QStringLiteral("1"));
    moein(QStringLiteral("0101"));
    AccountTreeCache::putNode(db, Year.toInt(), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("حساب"));
    EXPECT_EQ(moein_for_kol_count(db, Year, QStringLiteral("1")), 1);
    EXPECT_FALSE(runAction([&] { rules().remove(QStringLiteral("1"), true); }));
    EXPECT_EQ(messages().last(), MsgKolHasMoein + QLatin1Char('\n') + MsgKolHasMoein2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kol")), 1);
    // A refused delete keeps the cache node as well as the row.
    EXPECT_FALSE(node(QStringLiteral("1")).isNull());

    // A subsidiary of another year does not count.
    Db::exec(db, QStringLiteral("UPDATE moein SET r_year = '1402'"));
    // Once the subsidiary has moved to 1402 the delete succeeds, and the row and its node go
    // together.
    EXPECT_TRUE(rules().remove(QStringLiteral("1"), true));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kol")), 0);
    EXPECT_TRUE(node(QStringLiteral("1")).isNull());
}

TEST_F(GeneralAccountsTest, DeleteRemovesOnlyItsOwnRowAndNode)
{
    for (const char *code : {"11", "12"}) {
        kol(QString::fromLatin1(code));
        AccountTreeCache::putNode(db, Year.toInt(), QString::fromLatin1(code), QStringLiteral("0"),
                                  QStringLiteral("n"));
    }
    // An unconfirmed delete returns false without raising an error, and both accounts are still
    // counted below.
    EXPECT_FALSE(rules().remove(QStringLiteral("12"), false));
    // The question carries a second line with the code, two blanks and the name.
    EXPECT_EQ(GeneralAccounts::deleteQuestion(QStringLiteral("12"), QStringLiteral("حساب")),
              MsgDeleteKolQuestion + QStringLiteral("\n12  حساب"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kol")), 2);

    // The codes 11 and 12 share their first digit, so the checks below would notice a delete that
    // matched more than the exact code.
    EXPECT_TRUE(rules().remove(QStringLiteral("12"), true));
    EXPECT_EQ(text(QStringLiteral("SELECT code FROM kol")), QStringLiteral("11"));
    EXPECT_FALSE(node(QStringLiteral("11")).isNull());
    EXPECT_TRUE(node(QStringLiteral("12")).isNull());
}

// These are plain functions without a database, so no fixture is used.
TEST(GeneralAccountNature, ShownNatureAndDescription)
{
    // A missing nature and the values 0 and 7 are shown as 1, while 3 is kept as it is.
    EXPECT_EQ(NatureToShow(QVariant()), 1);
    EXPECT_EQ(NatureToShow(7), 1);
    EXPECT_EQ(NatureToShow(0), 1);
    EXPECT_EQ(NatureToShow(3), 3);
    EXPECT_EQ(NatureDescription(5), Nature5);
    // The description does not use that fallback: a missing nature gives an empty text, not the
    // text of nature 1.
    EXPECT_TRUE(NatureDescription(QVariant()).isEmpty());
}
