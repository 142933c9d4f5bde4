// Detail groups and detail accounts: the range and overlap checks, the
// checks of an account save, and deletes that are refused while anything
// still uses the group or the account.

#include "accounts_fixture.h"

#include "accounts/AccountTexts.h"
#include "accounts/AccountCodes.h"
#include "accounts/DetailAccounts.h"
#include "DataSet.h"
#include "helpers/TextHelpers.h"

using namespace AccountTexts;

// rules() builds a new object on each call, so nothing is carried from one call to the next except
// what is in the database.
class DetailGroupsTest : public AccountsTest {
protected:
    DetailGroups rules() const { return DetailGroups(db); }
    /// The message of a save, empty when it succeeded.
    QString save(const DetailGroup &g)
    {
        // Old messages are cleared first, so last() can only return what this save produced.
        messages().shown.clear();
        QString focus;
        // runAction() turns an exception into false and a shown message. The inner catch only
        // notes the field and throws again; if it kept the error, a refused save would look
        // successful.
        const bool ok = runAction([&] {
            try {
                rules().save(g, true);
            } catch (const FieldError &e) {
                focus = e.field();
                throw;
            }
        });
        lastFocus = focus;
        return ok ? QString() : messages().last();
    }
    // Field named by the FieldError of the latest save(). It is empty when no such error was
    // thrown, because each call starts from an empty string.
    QString lastFocus;
};

// Two ranges overlap when each starts no later than the other ends. Against 100-199, the range
// 50-100 shares the number 100 and is refused, while 1-99 ends one below and is accepted.
TEST_F(DetailGroupsTest, EveryOverlapWithAnotherGroupIsRefused)
{
    group(QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("199"));
    // The bounds are compared as numbers. As text, "50" would sort after "100" and the range
    // 50-100 would be taken for a reversed one.
    const struct {
        const char *from, *to;
        bool refused;
    } cases[] = {
        {"150", "160", true},  // inside
        {"50", "100", true},   // touches the start
        {"199", "250", true},  // touches the end
        {"50", "300", true},   // encloses the whole range
        {"100", "199", true},  // the same range
        {"1", "99", false},    // below
        {"200", "299", false}, // above
    };
    for (const auto &c : cases) {
        const QString message =
            save({QStringLiteral("2"), QStringLiteral("ب"), QString::fromLatin1(c.from), QString::fromLatin1(c.to)});
        EXPECT_EQ(message, c.refused ? MsgRangeOverlap : QString()) << c.from << "-" << c.to;
        if (c.refused) {
            EXPECT_EQ(lastFocus, QStringLiteral("Edit2"));
        }
        // Group 2 is removed after each case. Otherwise an accepted range such as 1-99 would
        // remain, and the next case would edit that group instead of creating one.
        Db::exec(db, QStringLiteral("DELETE FROM tafgroup WHERE code = '2'"));
    }
}

// The new range 50-150 shares 100-150 with the group's own stored range, so the overlap check has
// to leave out the row being edited.
TEST_F(DetailGroupsTest, EditingMayOverlapItsOwnRange)
{
    group(QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("199"));
    const DetailGroup edited{QStringLiteral("1"), QStringLiteral("اشخاص"), QStringLiteral("50"), QStringLiteral("150")};
    // An existing code is saved over only once the window's question is answered.
    EXPECT_EQ(rules().save(edited, false), DetailGroups::Saved::Declined);
    EXPECT_EQ(text(QStringLiteral("SELECT ftafno || '-' || ltafno FROM tafgroup")), QStringLiteral("100-199"));
    EXPECT_EQ(save(edited), QString());
    EXPECT_EQ(text(QStringLiteral("SELECT ftafno || '-' || ltafno FROM tafgroup")), QStringLiteral("50-150"));
}

TEST_F(DetailGroupsTest, ACodeAndRangeTypedInPersianDigitsAreStoredInLatinDigits)
{
    // Two digit families are mixed on purpose: the code and the start use Persian digits, the end
    // uses Arabic-Indic ones. Without conversion the query for code '2' below would find no row.
    EXPECT_EQ(save({QStringLiteral("۲"), QStringLiteral("ب"), QStringLiteral("۲۰۰"), QStringLiteral("٢٩٩")}),
              QString());
    EXPECT_EQ(text(QStringLiteral("SELECT code || ':' || ftafno || '-' || ltafno FROM tafgroup WHERE code = '2'")),
              QStringLiteral("2:200-299"));
}

TEST_F(DetailGroupsTest, IncompleteOrReversedRangesAreRefused)
{
    // An empty name is refused before anything is written, and the focus goes to the name field.
    // Field names are compared exactly, so the lower-case edit1 here matters.
    EXPECT_EQ(save({QStringLiteral("1"), QString(), QStringLiteral("1"), QStringLiteral("9")}), MsgFillIn);
    EXPECT_EQ(lastFocus, QStringLiteral("edit1"));
    EXPECT_EQ(save({QStringLiteral("1"), QStringLiteral("الف"), QStringLiteral("9"), QStringLiteral("1")}),
              MsgFromAboveTo);
    EXPECT_EQ(lastFocus, QStringLiteral("Edit2"));
    // A range of one number is valid: 5-5 passes because only a start above the end is refused.
    EXPECT_EQ(save({QStringLiteral("1"), QStringLiteral("الف"), QStringLiteral("5"), QStringLiteral("5")}), QString());
    // Just the last save left a row, so the two refused ones wrote nothing.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tafgroup")), 1);
}

// Each group stands for one state: group 1 is used by a detail account, group 2 is attached to a
// subsidiary account, and group 3 is free and can be deleted.
TEST_F(DetailGroupsTest, GroupInUseIsNotDeleted)
{
    group(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("99"));
    group(QStringLiteral("2"), QStringLiteral("100"), QStringLiteral("199"));
    group(QStringLiteral("3"), QStringLiteral("200"), QStringLiteral("299"));
    detail(5, QStringLiteral("1"), QStringLiteral("علي"), QStringLiteral("1399")); // any year counts
    // The group is stored here as the integer 2, while tafgroup holds the code as text. The use
    // check has to match the two forms.
    Db::exec(
        db, QStringLiteral("INSERT INTO tafsily_for_moein (moein, sath, tafsily, r_year) VALUES ('0101', 3, 2, 1403)"));
    for (const char *code : {"1", "2"}) {
        EXPECT_FALSE(runAction([&] { rules().remove(QString::fromLatin1(code), true); })) << code;
        EXPECT_FALSE(messages().last().isEmpty());
    }
    EXPECT_TRUE(rules().remove(QStringLiteral("3"), true));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tafgroup")), 2);
    EXPECT_FALSE(rules().remove(QStringLiteral("1"), false));
}

TEST_F(DetailGroupsTest, PickerGroupsMatchIntegerAndTextCodes)
{
    group(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("99"));
    group(QStringLiteral("2"), QStringLiteral("100"), QStringLiteral("199"));
    group(QStringLiteral("3"), QStringLiteral("200"), QStringLiteral("299"));
    // Group 3 is inserted before group 1 at level 1, so the expected order 1, 3 shows that the
    // result is sorted by code and not by insertion.
    for (auto [sath, g] : {std::pair{1, 3}, std::pair{1, 1}, std::pair{2, 2}})
        Db::exec(
            db,
            QStringLiteral("INSERT INTO tafsily_for_moein (moein, sath, tafsily, r_year) VALUES ('0101', ?, ?, 1403)"),
            {sath, g});
    auto codes = [](const QList<DetailGroup> &groups) {
        QStringList out;
        for (const auto &g : groups)
            out << g.code;
        return out;
    };
    EXPECT_EQ(codes(rules().forSubsidiary(Year, QStringLiteral("0101"), 1)), (QStringList{"1", "3"}));
    EXPECT_EQ(codes(rules().forSubsidiary(Year, QStringLiteral("0101"), 2)), (QStringList{"2"}));
    // A level or a year without attached groups gives an empty list, not the full list of groups.
    EXPECT_TRUE(rules().forSubsidiary(Year, QStringLiteral("0101"), 3).isEmpty());
    EXPECT_TRUE(rules().forSubsidiary(QStringLiteral("1402"), QStringLiteral("0101"), 1).isEmpty());
    // a caller's list: only single digits count, SQL text is never run
    EXPECT_EQ(codes(rules().listed(AccountCodes::groupCodeList(QStringLiteral("3, '1',x,12) or 1=1 --")))),
              (QStringList{"1", "3"}));
}

// The two ranges touch, 100-199 and 200-299, so 199 and 200 can serve as an inside end for one
// group and an outside number for the other.
class DetailAccountsTest : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        group(QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("199"), QStringLiteral("اشخاص"));
        group(QStringLiteral("2"), QStringLiteral("200"), QStringLiteral("299"), QStringLiteral("بانکها"));
    }
    DetailAccounts rules() const { return DetailAccounts(db, Year); }
    QString save(const QString &group, const QString &code, const QString &name, bool editExisting = true)
    {
        messages().shown.clear();
        const bool ok = runAction([&] {
            // A group name is sent only together with a group code. An empty code therefore means
            // that no group was given at all, which differs from a name that matches no group.
            rules().save({group, group.isEmpty() ? QString() : QStringLiteral("گروه"), code, name}, editExisting);
        });
        return ok ? QString() : messages().last();
    }
};

TEST_F(DetailAccountsTest, SaveChecks)
{
    detail(150, QStringLiteral("1"), QStringLiteral("علي رضايي"));
    EXPECT_EQ(save(QStringLiteral("1"), QString(), QStringLiteral("x")), MsgFillIn);
    EXPECT_EQ(save(QStringLiteral("1"), QStringLiteral("101"), QString()), MsgFillIn);
    // The save() helper cannot produce a group name without a code, so this case calls the rules
    // directly. It must be reported as a wrong group.
    EXPECT_FALSE(runAction([&] {
        rules().save({QString(), QStringLiteral("ناشناخته"), QStringLiteral("101"), QStringLiteral("x")}, true);
    }));
    EXPECT_EQ(messages().last(), MsgWrongGroup);
    // Account 150 belongs to group 1. It also lies outside group 2's range of 200-299, yet the
    // group change is what gets reported, so that check comes before the range check.
    EXPECT_EQ(save(QStringLiteral("2"), QStringLiteral("150"), QStringLiteral("x")),
              MsgGroupChangeRefused + QLatin1Char('\n') + MsgGroupChangeRefused2);
    EXPECT_EQ(save(QStringLiteral("1"), QStringLiteral("99"), QStringLiteral("x")), MsgOutsideRange);
    EXPECT_EQ(save(QStringLiteral("1"), QStringLiteral("200"), QStringLiteral("x")), MsgOutsideRange);
    // names equal once blanks are dropped, even the account's own
    EXPECT_EQ(save(QStringLiteral("1"), QStringLiteral("101"), QStringLiteral("علي  رضا يي")),
              MsgDuplicateName + QStringLiteral("\n150"));
    EXPECT_EQ(save(QStringLiteral("1"), QStringLiteral("150"), QStringLiteral("علي رضايي")),
              MsgDuplicateName + QStringLiteral("\n150"));
    // the same name in another group is fine; range ends are inside
    EXPECT_EQ(save(QStringLiteral("2"), QStringLiteral("200"), QStringLiteral("علي رضايي")), QString());
    EXPECT_EQ(save(QStringLiteral("1"), QStringLiteral("199"), QStringLiteral("بانک ملي")), QString());
    // The three rows are the seeded 150 and the accepted 200 and 199. None of the refused saves
    // left a row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM accountent")), 3);
}

TEST_F(DetailAccountsTest, NewAndEditedAccounts)
{
    EXPECT_EQ(save(QStringLiteral("1"), QStringLiteral("120"), QStringLiteral("کيان")), QString());
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, r_year, name, tafgroup, acc_group, falg FROM accountent"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Db::toInt64(q.value(0)), 120);
    EXPECT_EQ(q.value(1).toString(), Year);
    // The expected name goes through the same letter normalization as the stored one, so the
    // comparison does not depend on which form of Kaf and Yeh this source uses.
    EXPECT_EQ(q.value(2).toString(), NormalizeKafYeh(QStringLiteral("کيان")));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("1"));
    EXPECT_EQ(q.value(4).toString(), QString());
    EXPECT_TRUE(Db::toBool(q.value(5)));

    // An empty result from save() only means that no error was raised. Here the edit was declined,
    // and the next line shows that the old name is still stored.
    EXPECT_EQ(save(QStringLiteral("1"), QStringLiteral("120"), QStringLiteral("نام نو"), false), QString());
    EXPECT_EQ(text(QStringLiteral("SELECT name FROM accountent")), NormalizeKafYeh(QStringLiteral("کيان")));
    EXPECT_EQ(save(QStringLiteral("1"), QStringLiteral("120"), QStringLiteral("نام نو")), QString());
    EXPECT_EQ(text(QStringLiteral("SELECT name FROM accountent")), QStringLiteral("نام نو"));
}

// A voucher line can carry a detail account at any of three levels, and each must block the
// delete, but only in the year the rules were built for. Level 0 stands for a line that does not
// carry account 105.
TEST_F(DetailAccountsTest, DeleteRefusedWhileAnyLevelOfTheYearsLinesCarriesIt)
{
    const struct {
        int level;
        const char *year;
        bool refused;
    } cases[] = {{1, "1403", true}, {2, "1403", true}, {3, "1403", true}, {1, "1402", false}, {0, "1403", false}};
    for (const auto &c : cases) {
        // Both tables are emptied for each case, because a line or account left from the case
        // before would change the result.
        Db::exec(db, QStringLiteral("DELETE FROM mas_doc"));
        Db::exec(db, QStringLiteral("DELETE FROM accountent"));
        detail(105, QStringLiteral("1"), QStringLiteral("حسن"));
        detail(106, QStringLiteral("1"), QStringLiteral("حسين"));
        // Voucher lines hold the code as five-digit text, while accountent holds the number 105.
        // The use check must look for 00105, or it would find nothing and allow the delete.
        const QString used = QStringLiteral("00105");
        const QString none = QStringLiteral("00000");
        // When 105 is not at level 1, account 106 takes that place, so the line still names an
        // existing account.
        line(1, 1, QStringLiteral("0101"), c.level == 1 ? used : QStringLiteral("00106"), c.level == 2 ? used : none,
             c.level == 3 ? used : none, QString::fromLatin1(c.year));
        messages().shown.clear();
        const bool ok = runAction([&] { rules().remove(105, true); });
        EXPECT_EQ(!ok, c.refused) << c.level << " " << c.year;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM accountent WHERE code = 105")), c.refused ? 1 : 0);
        // "done" only once the row is gone
        EXPECT_EQ(messages().last(), c.refused ? MsgDetailHasVouchers : MsgDeleteDone);
        // The neighbouring account 106 must survive in every case, whether or not 105 was deleted.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM accountent WHERE code = 106")), 1);
    }
}

TEST_F(DetailAccountsTest, LastUsedCodeAndNameSearch)
{
    // A group without accounts gives its start less one: 100 - 1 = 99, so adding one leads to the
    // first number of the range.
    EXPECT_EQ(list_tafsily_for_tafgroup(db, Year, QStringLiteral("1")), 99); // next is the range's first
    detail(123, QStringLiteral("1"), QStringLiteral("شرکت نمونه"));
    detail(110, QStringLiteral("1"), QStringLiteral("50% تخفيف"));
    detail(250, QStringLiteral("2"), QStringLiteral("شرکت ديگر"));
    detail(130, QStringLiteral("1"), QStringLiteral("سال قبل"), QStringLiteral("1402"));
    // The highest code of the group in this year is 123. Code 250 belongs to another group and 130
    // to the year 1402, so neither counts.
    EXPECT_EQ(list_tafsily_for_tafgroup(db, Year, QStringLiteral("1")), 123);

    DataSet found;
    // Blanks are ignored on both sides: the typed text breaks the name at another place and still
    // finds account 123.
    rules().searchByName(found, QStringLiteral("1"), QStringLiteral("شرکتنمو نه"));
    ASSERT_EQ(found.rowCount(), 1);
    EXPECT_EQ(Db::toInt64(found.value(0, QStringLiteral("code"))), 123);
    // The same data set is used again, and one row shows that a search replaces the earlier result
    // instead of adding to it.
    rules().searchByName(found, QStringLiteral("1"), QStringLiteral("%"));
    ASSERT_EQ(found.rowCount(), 1); // a typed % is a character, not a wildcard
    EXPECT_EQ(Db::toInt64(found.value(0, QStringLiteral("code"))), 110);
    // An empty search text lists all accounts of the group for the year: 123 and 110, but not 130
    // from the year 1402.
    rules().searchByName(found, QStringLiteral("1"), QString());
    EXPECT_EQ(found.rowCount(), 2);
}
