/*
 * Exercises the saving of stock document types, their voucher templates and single grid cells
 * against a real table, inout_setting. Inputs are built in memory, passed to the save functions,
 * and then read back column by column, so the tests pin the stored codes and not just the return
 * values. Refusals are compared as message texts, and the stored rows are checked afterwards to
 * show that a refused save leaves them as they were. Types must be saved before templates,
 * references or grid edits can refer to them.
 */
#include "InventoryMessages.h"
#include "InventoryTexts.h"
#include "StockDocumentTypes.h"
#include "inventory_fixture.h"

namespace {

using namespace InventoryText;
using namespace StockDocumentTypes;

// Every test starts with warehouse 1 and works only there; the helpers below rely on that number.
class TypesTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        warehouse(1);
    }
    // Builds an input that is complete enough to be saved, without saving it. The code is text, as
    // typed by a user, so that tests can pass values that are not numbers.
    static TypeInput type(int coefficient, const QString &code, const QString &name = QStringLiteral("خريد"))
    {
        TypeInput in;
        in.warehouse = 1;
        in.coefficient = coefficient;
        in.code = code;
        in.name = name;
        return in;
    }
    // The column name is put into the statement as text because a placeholder can stand only for a
    // value, not for a name; the type code is bound. A null in the table comes back as a null
    // variant, which several tests depend on.
    QVariant column(int code, const QString &name) const
    {
        return Db::scalar(db, QStringLiteral("SELECT %1 FROM inout_setting WHERE anbar = 1 AND code = ?").arg(name),
                          {code});
    }
};

// Receipts, coefficient 1, may use 11 to 19 and issues, coefficient -1, may use 31 to 39. The
// cases sit on both ends of each range and just outside them, and add a code of the other
// direction and text that is no number.
TEST_F(TypesTest, CodesStayInTheirDirectionsRange)
{
    struct Case {
        int coefficient;
        const char *code;
        bool accepted;
    } cases[] = {
        {1, "10", false},  {1, "20", false},  {1, "31", false},  {1, "abc", false}, {1, "11", true},  {1, "19", true},
        {-1, "30", false}, {-1, "40", false}, {-1, "11", false}, {-1, "3a", false}, {-1, "31", true}, {-1, "39", true},
    };
    for (const Case &c : cases) {
        const QString message = refusal([&] { save(db, type(c.coefficient, QString::fromLatin1(c.code)), true); });
        // An empty message means the save went through, so one comparison serves both accepted and
        // refused cases.
        EXPECT_EQ(message, c.accepted ? QString() : rangeMessage(c.coefficient)) << c.code;
    }
    EXPECT_EQ(rangeMessage(1), TypeReceiptRange);
    EXPECT_EQ(rangeMessage(-1), TypeIssueRange);
    // Exactly the four accepted codes, 11, 19, 31 and 39, are stored; the refused ones left no
    // row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inout_setting")), 4);
    // The code 12 is valid here, so the empty name alone causes the refusal.
    EXPECT_EQ(refusal([&] { save(db, type(1, QStringLiteral("12"), QString()), true); }), TypeIncomplete);
}

TEST_F(TypesTest, ChoicesAreStoredAsTheirCodesNewOrEdited)
{
    // The issue type is saved first because the receipt type below refers to it by name, and that
    // name is looked up among the stored types.
    TypeInput issue = type(-1, QStringLiteral("31"), QStringLiteral("مصرف"));
    issue.pricing = Pricing::System;
    issue.mainKind = false;
    issue.tafsilyInHead = false;
    issue.reference = Reference::Advised;
    issue.tafgroup = QStringLiteral("3, 4");
    // A note setting of T carries a comma-separated list of codes, while D stands without one. A
    // later test shows T being refused when its list is absent or uses another separator.
    issue.notes[0] = QStringLiteral("T3,4");
    issue.notes[1] = QStringLiteral("D");
    EXPECT_EQ(save(db, issue, true), Saved::Added);
    // Pricing is stored as -1 for System, 1 for Standard and 0 for Manual, so zero is a real
    // choice and not a missing value.
    EXPECT_EQ(column(31, QStringLiteral("type_price")).toInt(), -1);
    EXPECT_EQ(column(31, QStringLiteral("type")).toInt(), 1);
    EXPECT_EQ(column(31, QStringLiteral("coefficient")).toInt(), -1);
    // One column holds every kind of reference: -1 for Advised, null for None, and otherwise the
    // code of the type referred to.
    EXPECT_EQ(column(31, QStringLiteral("reference_code")).toInt(), -1);
    EXPECT_FALSE(Db::toBool(column(31, QStringLiteral("tafsily"))));

    TypeInput receipt = type(1, QStringLiteral("11"));
    receipt.pricing = Pricing::Standard;
    receipt.reference = Reference::OtherType;
    receipt.referenceType = QStringLiteral("مصرف");
    EXPECT_EQ(save(db, receipt, true), Saved::Added);
    EXPECT_EQ(column(11, QStringLiteral("type_price")).toInt(), 1);
    // The name given in referenceType has been turned into its code, 31, and reading the column
    // back through referenceOf yields OtherType again.
    EXPECT_EQ(column(11, QStringLiteral("reference_code")).toInt(), 31);
    EXPECT_EQ(referenceOf(column(11, QStringLiteral("reference_code"))), Reference::OtherType);

    // Edited: asked first, then the same columns with the same codes.
    issue.pricing = Pricing::Manual;
    issue.reference = Reference::None;
    // For a code that already exists the last argument is the answer to the question whether to
    // replace it: false gives Declined, true overwrites the row.
    EXPECT_EQ(save(db, issue, false), Saved::Declined);
    EXPECT_EQ(save(db, issue, true), Saved::Replaced);
    EXPECT_EQ(column(31, QStringLiteral("type_price")).toInt(), 0);
    EXPECT_TRUE(column(31, QStringLiteral("reference_code")).isNull());
}

TEST_F(TypesTest, AReferenceOrCodeListThatDocumentsCannotUseIsRefusedAndNothingStored)
{
    save(db, type(-1, QStringLiteral("31"), QStringLiteral("مصرف")), true);
    TypeInput unlisted = type(1, QStringLiteral("11"));
    unlisted.reference = Reference::OtherType;
    unlisted.referenceType = QStringLiteral("فروش"); // no such issue type: once stored as 0, the request rule
    // The name this one refers to does exist, but as type 13, which is also a receipt. A reference
    // has to point to the opposite direction, so it is refused just like an unknown name.
    TypeInput sameDirection = type(1, QStringLiteral("12"));
    sameDirection.reference = Reference::OtherType;
    save(db, type(1, QStringLiteral("13"), QStringLiteral("برگشتي")), true);
    sameDirection.referenceType = QStringLiteral("برگشتي");
    TypeInput groups = type(1, QStringLiteral("14"));
    // A group list may hold only codes separated by commas; brackets and words make it invalid.
    groups.tafgroup = QStringLiteral("1) or (1=1");
    TypeInput note = type(1, QStringLiteral("15"));
    note.notes[2] = QStringLiteral("T");
    TypeInput noteList = type(1, QStringLiteral("16"));
    noteList.notes[5] = QStringLiteral("T1;2");

    EXPECT_EQ(refusal([&] { save(db, unlisted, true); }), ReferenceNotListed);
    EXPECT_EQ(refusal([&] { save(db, sameDirection, true); }), ReferenceNotListed);
    EXPECT_EQ(refusal([&] { save(db, groups, true); }), CodeListInvalid(CounterpartyGroup));
    EXPECT_FALSE(refusal([&] { save(db, note, true); }).isEmpty());
    EXPECT_FALSE(refusal([&] { save(db, noteList, true); }).isEmpty());
    // Only types 31 and 13, saved as preparation, are in the table; none of the five refused
    // inputs added a row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inout_setting")), 2);
}

TEST_F(TypesTest, TemplateStoresLevelsFormulasAndCasesAfterItsChecks)
{
    // The template is kept in columns of the type's own row, so the type has to exist first.
    save(db, type(1, QStringLiteral("11")), true);
    TemplateInput t;
    t.warehouse = 1;
    t.code = 11;
    // Index 0 is the first debit line and index 2 the first credit line; 1 and 3 are the second
    // debit and credit lines, as the messages below show. The fields are account, formula and the
    // two detail levels.
    t.lines[0] = {QStringLiteral("101"), QStringLiteral("tedad*fi"), QStringLiteral("k"), QStringLiteral("t")};
    t.lines[2] = {QStringLiteral("201"), QStringLiteral("tedad*fi-takhfif"), QString(), QString()};
    t.cases[0] = {QStringLiteral("عمده"), 2, QStringLiteral("11,12"), QStringLiteral("10")};
    t.discountDebit = QStringLiteral("301");
    saveTemplate(db, t);
    EXPECT_EQ(column(11, QStringLiteral("moeinbed1")).toInt(), 101);
    EXPECT_EQ(column(11, QStringLiteral("formolbed1")).toString(), QStringLiteral("tedad*fi"));
    EXPECT_EQ(column(11, QStringLiteral("taf1bed1")).toString(), QStringLiteral("k"));
    EXPECT_EQ(column(11, QStringLiteral("taf2bed1")).toString(), QStringLiteral("t"));
    // A level left empty is stored as null and not as empty text.
    EXPECT_TRUE(column(11, QStringLiteral("taf1bes1")).isNull());
    EXPECT_EQ(column(11, QStringLiteral("typeprice1")).toInt(), 2);
    EXPECT_EQ(column(11, QStringLiteral("percent1")).toDouble(), 10);
    EXPECT_EQ(column(11, QStringLiteral("moeinbed3")).toInt(), 301);

    // Refused saves change nothing.
    const struct {
        // Each case spoils one field of a valid template: an unmatched bracket, a letter in an
        // account, codes separated by a blank, and a percent sign in a number.
        void (*change)(TemplateInput &);
        QString message;
    } cases[] = {
        {[](TemplateInput &x) { x.lines[1].formula = QStringLiteral("tedad*fi)"); },
         FormulaInvalid(QStringLiteral("بدهکار 2"))},
        {[](TemplateInput &x) { x.lines[3].account = QStringLiteral("20a"); },
         AccountNotInteger(QStringLiteral("بستانکار 2"))},
        {[](TemplateInput &x) { x.cases[1].types = QStringLiteral("11 12"); },
         CodeListInvalid(CaseTypes + QStringLiteral(" 2"))},
        {[](TemplateInput &x) { x.cases[2].percent = QStringLiteral("%5"); }, PercentNotNumber},
    };
    for (const auto &c : cases) {
        TemplateInput changed = t;
        // The first formula is changed along with the spoiled field. If the save wrote anything
        // before finishing its checks, the column would read fi instead of tedad*fi.
        changed.lines[0].formula = QStringLiteral("fi");
        c.change(changed);
        EXPECT_EQ(refusal([&] { saveTemplate(db, changed); }), c.message);
        EXPECT_EQ(column(11, QStringLiteral("formolbed1")).toString(), QStringLiteral("tedad*fi"));
    }

    // Both boxes of a level unticked empty it.
    t.lines[0].level1.clear();
    t.lines[0].level2.clear();
    saveTemplate(db, t);
    EXPECT_TRUE(column(11, QStringLiteral("taf1bed1")).isNull());
    EXPECT_TRUE(column(11, QStringLiteral("taf2bed1")).isNull());
}

} // namespace

namespace {

// Cells are edited one at a time by type code and column name, and each text must meet the same
// rules as a full save. The cases run in order on the same rows, so later ones depend on earlier
// ones.
TEST_F(TypesTest, GridEditsPassTheSameChecks)
{
    save(db, type(1, QStringLiteral("11"), QStringLiteral("خريد")), true);
    save(db, type(-1, QStringLiteral("31"), QStringLiteral("مصرف")), true);
    save(db, type(-1, QStringLiteral("32"), QStringLiteral("فروش")), true);
    // The refused edits come first. Then type 11 is renamed to 12, so the rows after that address
    // it as 12, and input type 12 becomes acceptable for type 31 only from that point. The
    // duplicate case expects just the first sentence of its message.
    const struct {
        int code;
        const char *column;
        const char *text;
        QString message;
    } cases[] = {
        {11, "code", "31", TypeReceiptRange},
        {11, "code", "x", TypeReceiptRange},
        {31, "code", "32", TypeDuplicate.section(QLatin1Char('.'), 0, 0)},
        {31, "name", " ", TypeIncomplete},
        {11, "tafgroup", "1,a", CodeListInvalid(CounterpartyGroup)},
        {11, "reference_code", "11", ReferenceNotListed}, // its own direction
        {11, "reference_code", "33", ReferenceNotListed}, // no such type
        {31, "inputType", "32", TypeReceiptRange},
        {11, "outputMavad", "11", TypeIssueRange},
        {11, "code", "12", {}},
        {12, "reference_code", "-1", {}},
        {12, "reference_code", "31", {}},
        {31, "inputType", "12", {}},
        {31, "outputMavad", "32", {}},
        {31, "tafgroup", "3,4", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(refusal([&] { saveCell(db, 1, c.code, QString::fromLatin1(c.column), QString::fromUtf8(c.text)); }),
                  c.message)
            << c.column << " " << c.text;
    // The reference was first set to -1 and then to 31, so the last accepted edit is what remains.
    EXPECT_EQ(column(12, QStringLiteral("reference_code")).toInt(), 31);
    EXPECT_EQ(column(31, QStringLiteral("inputType")).toInt(), 12);
    EXPECT_EQ(column(31, QStringLiteral("outputMavad")).toInt(), 32);
    // The blank name was refused, so the old name is still there. The same goes for the group list
    // tried on type 11, whose row is now read under code 12.
    EXPECT_EQ(column(31, QStringLiteral("name")).toString(), QStringLiteral("مصرف"));
    EXPECT_TRUE(column(12, QStringLiteral("tafgroup")).isNull());
}

} // namespace
