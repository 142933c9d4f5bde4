// The voucher review: browsing the reviewable vouchers, confirming and
// returning with their refusals, the transfer marks, the access code of the
// hidden edit mode, and the print of a range through the report layer.

#include "DataSet.h"
#include "SourcePath.h"
#include "control/ControlTexts.h"
#include "control/FinalRegistration.h"
#include "control/VoucherReview.h"
#include "control_fixture.h"
#include "report/ReportEngine.h"

#include <QDir>
#include <QFileInfo>

using namespace ControlText;

// Tests the review of vouchers that have left the issued state: moving between them, confirming
// and returning, marking lines for transfer, editing a line directly and printing a range. Each
// test works on VoucherReview over a few vouchers and then reads the tables to see what was
// written. Marks and edits are given as lines read earlier, made of voucher number, line number
// and id, so a line renumbered in between can be recognised. The tests with a second connection
// run a final registration between that reading and the write.
class ControlReviewTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        voucher(2, QStringLiteral("2"), QStringLiteral("1403/01/05"), pair());
        voucher(3, QStringLiteral("1"), QStringLiteral("1403/01/01"), pair());
        voucher(5, QStringLiteral("3"), QStringLiteral("1403/01/02"), pair());
        voucher(7, QStringLiteral("4"), QStringLiteral("1403/01/09"), pair());
    }
    VoucherReview review() const { return VoucherReview(db, Year); }
};

// Vouchers 2, 5 and 7 can be reviewed; 3 is issued and is skipped everywhere.
TEST_F(ControlReviewTest, BrowsingSkipsIssuedVouchers)
{
    const VoucherReview r = review();
    using O = std::optional<int>;
    // By date the first is 5, of 01/02. Voucher 3 is dated earlier, 01/01, but is issued and so
    // does not count.
    EXPECT_EQ(r.firstByDate(), O(5));
    EXPECT_EQ(r.firstByNumber(), O(2));
    EXPECT_EQ(r.lastByNumber(), O(7));
    // Moving goes by number, up to the next smaller and down to the next larger. When there is
    // none in that direction both give the last voucher: up from 2 leads to 7, and down from 7
    // stays there. Voucher 3 cannot be shown itself but still has the neighbours 2 and 5, and
    // without a current voucher both lead to 7.
    const struct {
        O current, up, down;
    } cases[] = {
        {O(5), O(2), O(7)}, {O(2), O(7), O(5)}, {O(7), O(5), O(7)}, {O(3), O(2), O(5)}, {std::nullopt, O(7), O(7)},
    };
    for (const auto &c : cases) {
        // The -1 only labels the case without a current voucher in the trace.
        SCOPED_TRACE(c.current.value_or(-1));
        EXPECT_EQ(r.up(c.current), c.up);
        EXPECT_EQ(r.down(c.current), c.down);
    }
    EXPECT_FALSE(r.isReviewable(3));
    EXPECT_TRUE(r.isReviewable(7));

    DataSet head;
    r.loadHead(head, 3);
    EXPECT_TRUE(head.isEmpty()) << "an issued voucher is not found";
    r.loadHead(head, 5);
    ASSERT_EQ(head.rowCount(), 1);
    EXPECT_EQ(head.value(0, QStringLiteral("sharh_type_sanad")).toString(), QStringLiteral("سند عادي"));
    DataSet lines;
    r.loadLines(lines, 5);
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.value(0, QStringLiteral("tafsily_name")).toString(), QStringLiteral("شخص الف"));
    // The description shown for a line is the name of its detail account; the second line has
    // detail 00000 and falls back to the name of its subsidiary account.
    EXPECT_EQ(lines.value(0, QStringLiteral("sharh")).toString(), QStringLiteral("شخص الف"));
    EXPECT_EQ(lines.value(1, QStringLiteral("sharh")).toString(), QStringLiteral("معين 2101"));
    EXPECT_EQ(lines.value(1, QStringLiteral("mdes")).toString(), QStringLiteral("شماره چک"));
    r.loadLines(lines, 5, QStringLiteral("bestankar; DROP TABLE mas_doc"));
    EXPECT_EQ(lines.rowCount(), 2) << "an unknown order field orders by line";
    EXPECT_EQ(r.totals(5).debit, Money::fromRials(1000));
    EXPECT_EQ(r.totals(3).debit, Money()) << "issued lines do not count";

    // A year without reviewable vouchers shows nothing wherever one moves.
    const VoucherReview empty(db, QStringLiteral("1402"));
    EXPECT_EQ(empty.up(std::nullopt), std::nullopt);
    EXPECT_EQ(empty.down(4), std::nullopt);
    EXPECT_EQ(empty.firstByDate(), std::nullopt);
}

// The cases run on one database in this order, and each starts from the state the previous one
// left. Voucher 2 goes from 2 to 3, stays 3 when confirmed again, returns to 1, and is then no
// longer found for a second return.
TEST_F(ControlReviewTest, ConfirmAndReturnMoveTheStatesOrRefuse)
{
    VoucherReview r = review();
    struct Case {
        int number;
        bool confirm;    // else return
        QString refusal; // empty: allowed
        QString after;
    };
    // The refusal to return a final voucher consists of two texts shown on separate lines.
    const QString returnRefusal = ReturnFinalRefused1 + QLatin1Char('\n') + ReturnFinalRefused2;
    const Case cases[] = {
        {2, true, {}, QStringLiteral("3")}, // temporary -> confirmed
        {2, true, {}, QStringLiteral("3")}, // confirmed again, unchanged
        {7, true, ConfirmFinalRefused, QStringLiteral("4")},
        {3, true, VoucherMissing, QStringLiteral("1")}, // issued: not under review
        {99, true, VoucherMissing, QString()},
        {7, false, returnRefusal, QStringLiteral("4")},
        {2, false, {}, QStringLiteral("1")}, // confirmed -> issued
        {2, false, VoucherMissing, QStringLiteral("1")},
        {5, false, {}, QStringLiteral("1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.number).arg(c.confirm).toStdString());
        try {
            if (c.confirm)
                r.confirm(c.number);
            else
                r.returnToIssued(c.number);
            EXPECT_TRUE(c.refusal.isEmpty()) << "not refused";
        } catch (const UserError &e) {
            // This also catches a refusal where none was expected, since its text would differ
            // from the empty one of the case.
            EXPECT_EQ(e.message(), c.refusal);
        }
        EXPECT_EQ(headFlag(c.number), c.after);
        // Voucher 99 has no lines to compare. For the others both lines must have followed the
        // head, so state 3 reads as "33".
        if (!c.after.isEmpty()) {
            EXPECT_EQ(lineFlags(c.number), c.after + c.after);
        }
    }
}

// Head and lines change together: when the database refuses the lines, the head must still be in
// state 2.
TEST_F(ControlReviewTest, ConfirmRollsBackWhenTheLinesCannotBeWritten)
{
    failUpdates(QStringLiteral("mas_doc"), QStringLiteral("NEW.flag = '3'"));
    VoucherReview r = review();
    EXPECT_THROW(r.confirm(2), DbError);
    EXPECT_EQ(headFlag(2), QStringLiteral("2"));
}

TEST_F(ControlReviewTest, TransferMarksNeverTouchTransferredLines)
{
    voucher(9, QStringLiteral("2"), QStringLiteral("1403/01/05"),
            {{"1101", "00000", 10, 0}, {"1101", "00000", 20, 0}, {"2101", "00000", 0, 30}});
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET T220 = 2 WHERE r_year = ? AND sanad_no = 9 AND radif = 3"), {Year});
    VoucherReview r = review();
    using O = std::optional<int>;
    const struct {
        O radif;
        bool selected;
        QString after;
    } steps[] = {
        {O(1), true, QStringLiteral("1-2")},          {O(1), true, QStringLiteral("1-2")},
        {std::nullopt, true, QStringLiteral("112")},  {std::nullopt, true, QStringLiteral("112")},
        {O(2), false, QStringLiteral("1-2")},         {O(3), false, QStringLiteral("1-2")},
        {std::nullopt, false, QStringLiteral("--2")}, {O(3), true, QStringLiteral("--2")},
    };
    // The lines as the window read them: one, or every line of the voucher.
    auto read = [&](O radif) {
        DataSet lines;
        r.loadLines(lines, 9);
        QList<VoucherReview::LineRead> out;
        for (int row = 0; row < lines.rowCount(); ++row)
            if (!radif || lines.value(row, QStringLiteral("radif")).toInt() == *radif)
                out.append({lines.value(row, QStringLiteral("sanad_no")).toInt(),
                            lines.value(row, QStringLiteral("radif")).toInt(),
                            lines.value(row, QStringLiteral("id")).toLongLong()});
        return out;
    };
    for (const auto &s : steps) {
        // The lines are read again for each step, as a window would do, so no step works with an
        // outdated line.
        r.setMark(read(s.radif), s.selected);
        EXPECT_EQ(marks(9), s.after) << s.radif.value_or(0) << " " << s.selected;
    }
}

TEST_F(ControlReviewTest, HiddenEditNeedsTheStoredAccessCode)
{
    VoucherReview r = review();
    EXPECT_TRUE(r.accessCodeMatches(QStringLiteral("36079945831")));
    // The code has to match in full; one digit missing at the end is refused, and the same holds
    // below for Persian digits.
    EXPECT_FALSE(r.accessCodeMatches(QStringLiteral("3607994583")));
    // The secret box keeps digits as typed: every digit form is the code.
    for (const QString &typed :
         {QStringLiteral("۳۶۰۷۹۹۴۵۸۳۱"), QStringLiteral("٣٦٠٧٩٩٤٥٨٣١"), QStringLiteral(" 3607994583١ ")})
        EXPECT_TRUE(r.accessCodeMatches(typed)) << typed.toStdString();
    EXPECT_FALSE(r.accessCodeMatches(QStringLiteral("۳۶۰۷۹۹۴۵۸۳")));
    // The same review object follows the change at once, so the code is read from the table at
    // each call and not kept.
    Db::exec(db, QStringLiteral("UPDATE setting SET access_code = '555'"));
    EXPECT_FALSE(r.accessCodeMatches(QStringLiteral("36079945831")));
    EXPECT_TRUE(r.accessCodeMatches(QStringLiteral("555")));
    Db::exec(db, QStringLiteral("UPDATE setting SET access_code = '۵۵۵'"));
    EXPECT_TRUE(r.accessCodeMatches(QStringLiteral("555"))) << "a stored code in Persian digits";
    Db::exec(db, QStringLiteral("UPDATE setting SET access_code = NULL"));
    // While no code is stored, blank input does not match either.
    EXPECT_FALSE(r.accessCodeMatches(QString()));

    // Lines of the fixture have the id number * 1000 + line.
    r.writeLineField({5, 1, 5001}, QStringLiteral("bedehkar"), QStringLiteral("1,250"));
    r.writeLineField({5, 1, 5001}, QStringLiteral("name"), QStringLiteral("شرح نو"));
    EXPECT_EQ(r.totals(5).debit, Money::fromRials(1250));
    EXPECT_EQ(text(QStringLiteral("SELECT name FROM mas_doc WHERE r_year = ? AND sanad_no = 5 AND radif = 1"), {Year}),
              QStringLiteral("شرح نو"));
    // Only certain fields can be written: the line number is refused, as is an amount that cannot
    // be read as a number. The third refusal is about the voucher, which is issued and not under
    // review.
    EXPECT_THROW(r.writeLineField({5, 1, 5001}, QStringLiteral("radif"), 9), UserError);
    EXPECT_THROW(r.writeLineField({5, 1, 5001}, QStringLiteral("bedehkar"), QStringLiteral("x")), UserError);
    EXPECT_THROW(r.writeLineField({3, 1, 3001}, QStringLiteral("name"), QStringLiteral("x")), UserError)
        << "issued line";
}

// The hidden edit writes the line the window read, and never a final line:
// the review reads temporary voucher 2, another workstation registers final
// (3 -> 1, 5 -> 2, the temporary 2 moved aside to 6), then the review edits
// "its" voucher 2.
class ControlReviewEditTest : public ControlTest {};

TEST_F(ControlReviewEditTest, ALineRenumberedOrFinalMeanwhileIsNotWritten)
{
    // Voucher 2 is dated after 03/31, the day registered below, so as a temporary voucher it does
    // not block the run. It does hold a number the run needs, and gets 6, one above the largest
    // number 5.
    voucher(2, QStringLiteral("2"), QStringLiteral("1403/04/10"), pair());
    voucher(3, QStringLiteral("3"), QStringLiteral("1403/01/10"), pair());
    voucher(5, QStringLiteral("3"), QStringLiteral("1403/02/10"), pair(500));
    VoucherReview r(db, Year);
    // What a window holds of a line it read.
    auto read = [&](int number) {
        DataSet lines;
        r.loadLines(lines, number);
        return VoucherReview::LineRead{lines.value(0, QStringLiteral("sanad_no")).toInt(),
                                       lines.value(0, QStringLiteral("radif")).toInt(),
                                       lines.value(0, QStringLiteral("id")).toLongLong()};
    };
    // Debits of all lines come first, then the credits, each followed by a slash, so a write to
    // either column or to the wrong line changes the string. For voucher 5 that is 500 and 0, then
    // 0 and 500.
    auto amounts = [&](int number) {
        return perLine(number, "bedehkar", [](const QVariant &v) { return Money::fromDb(v).toPlainString() + '/'; }) +
            perLine(number, "bestankar", [](const QVariant &v) { return Money::fromDb(v).toPlainString() + '/'; });
    };
    // Both lines are read before the registration, so afterwards their numbers are out of date
    // while their ids still exist.
    const VoucherReview::LineRead temporary2 = read(2);
    const VoucherReview::LineRead confirmed5 = read(5);
    {
        QSqlDatabase other = TestDb::openSecond(connectionName, QStringLiteral("review_other"));
        FinalRegistration(other, Year).finalize(QStringLiteral("1403/03/31"), {});
        // Qt wants no handle left on a connection that is being removed, so this one is emptied
        // before the close.
        other = QSqlDatabase();
        Db::close(QStringLiteral("review_other"));
    }
    // The cases below mean something only if the renumbering went this way, so the test stops here
    // if it did not.
    ASSERT_EQ(headFlag(2), QStringLiteral("4"));
    ASSERT_EQ(headFlag(6), QStringLiteral("2")) << "the temporary 2 moved aside";
    const QString final2 = amounts(2);
    const QString moved6 = amounts(6);

    // The id finds the line and the number is then compared with it. The old temporary line is
    // found under 6 instead of 2 and the old confirmed one under 2 instead of 5, so both count as
    // changed. Read afresh, voucher 2 matches but is final. The last case names an existing
    // voucher and line with an id that belongs to none, and is reported missing.
    const struct {
        const char *name;
        VoucherReview::LineRead line;
        QString refusal;
    } cases[] = {
        {"the temporary 2 read before, now 6", temporary2, LineChangedMeanwhile},
        {"the confirmed 5 read before, now final 2", confirmed5, LineChangedMeanwhile},
        {"final 2 read after", read(2), EditFinalRefused},
        {"a line that is gone", {6, 1, 999999}, VoucherMissing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            r.writeLineField(c.line, QStringLiteral("bedehkar"), QStringLiteral("800"));
            ADD_FAILURE() << "written";
        } catch (const UserError &e) {
            EXPECT_EQ(e.message(), c.refusal);
        }
        // Both vouchers are compared after each refusal, because a write by number alone would
        // have landed in the new final 2 and one by id alone in 6.
        EXPECT_EQ(amounts(2), final2);
        EXPECT_EQ(amounts(6), moved6);
    }
    // Read again, the moved voucher is edited where it now stands.
    r.writeLineField(read(6), QStringLiteral("bedehkar"), QStringLiteral("800"));
    EXPECT_EQ(r.totals(6).debit, Money::fromRials(800));
    EXPECT_EQ(amounts(2), final2);
}

// Marking follows the same rule as editing, for a single line and for a whole voucher.
TEST_F(ControlReviewEditTest, AMarkReadBeforeAnotherFinalRegistrationNeverMarksAnotherVoucher)
{
    voucher(2, QStringLiteral("2"), QStringLiteral("1403/04/10"), pair());
    voucher(3, QStringLiteral("3"), QStringLiteral("1403/01/10"), pair());
    voucher(5, QStringLiteral("3"), QStringLiteral("1403/02/10"), pair(500));
    VoucherReview r(db, Year);
    // This returns all lines of the voucher, since a mark can be set on several at once.
    auto read = [&](int number) {
        DataSet lines;
        r.loadLines(lines, number);
        QList<VoucherReview::LineRead> out;
        for (int row = 0; row < lines.rowCount(); ++row)
            out.append({lines.value(row, QStringLiteral("sanad_no")).toInt(),
                        lines.value(row, QStringLiteral("radif")).toInt(),
                        lines.value(row, QStringLiteral("id")).toLongLong()});
        return out;
    };
    // Marks are collected over the whole year and not just for voucher 2, so a mark that landed on
    // any other voucher would show up too.
    auto marked = [&] {
        return TestDb::rowsAsText(db,
                                  QStringLiteral("SELECT sanad_no, radif, flag FROM mas_doc WHERE r_year = ? AND "
                                                 "T220 IS NOT NULL ORDER BY sanad_no, radif"),
                                  {Year});
    };
    // The review window shows the temporary 2; another workstation's final
    // registration makes the confirmed 5 the final 2 and moves the
    // temporary 2 aside to 6.
    const QList<VoucherReview::LineRead> temporary2 = read(2);
    ASSERT_EQ(temporary2.size(), 2);
    {
        // As in the test before, the registration runs on a connection of its own, and its handle
        // is emptied before the close.
        QSqlDatabase other = TestDb::openSecond(connectionName, QStringLiteral("mark_other"));
        FinalRegistration(other, Year).finalize(QStringLiteral("1403/03/31"), {});
        other = QSqlDatabase();
        Db::close(QStringLiteral("mark_other"));
    }
    ASSERT_EQ(headFlag(2), QStringLiteral("4"));
    ASSERT_EQ(headFlag(6), QStringLiteral("2"));
    // First one outdated line is tried, then both, since the check must hold for each size of
    // selection.
    for (const bool one : {true, false}) {
        try {
            r.setMark(one ? temporary2.mid(0, 1) : temporary2, true);
            ADD_FAILURE() << "marked";
        } catch (const UserError &e) {
            EXPECT_EQ(e.message(), LineChangedMeanwhile);
        }
        EXPECT_TRUE(marked().isEmpty());
    }
    // Read again, the voucher meant is marked where it now stands.
    EXPECT_EQ(r.setMark(read(6), true), 2);
    // Each text is voucher number, line and state: both lines of voucher 6, still temporary.
    EXPECT_EQ(marked(), (QStringList{QStringLiteral("6 1 2"), QStringLiteral("6 2 2")}));
}

TEST_F(ControlReviewTest, PrintHandsTheRangeToTheTemplate)
{
    Db::exec(db, QStringLiteral("INSERT INTO accountent (code, r_year, name) VALUES (77, ?, 'حسابدار')"), {Year});
    VoucherReview r = review();
    DataSet heads(QStringLiteral("p_list_asnad_residegi"));
    DataSet lines(QStringLiteral("p_mas_doc_residegi"));
    // The range 3 to 4 holds only the issued voucher 3, so there is nothing to print and the call
    // refuses. A bound that is not a number is refused as well.
    EXPECT_THROW(r.preparePrint(heads, lines, QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("77"),
                                QStringLiteral("5"), QString()),
                 UserError);
    EXPECT_THROW(r.preparePrint(heads, lines, QStringLiteral("x"), QStringLiteral("4"), QStringLiteral("77"),
                                QStringLiteral("5"), QString()),
                 UserError);
    r.preparePrint(heads, lines, QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("77"), QStringLiteral("5"),
                   QStringLiteral("1403/01/02"));
    // From 1 to 6 the vouchers 2 and 5 remain, since 3 is issued and 7 lies outside. With two
    // lines each that makes four.
    EXPECT_EQ(heads.rowCount(), 2);
    EXPECT_EQ(lines.rowCount(), 4);
    // The row for person 77 gives back the last two arguments, followed by the name stored for
    // account 77.
    EXPECT_EQ(text(QStringLiteral("SELECT a || '|' || b || '|' || z || '|' || f FROM entegal WHERE personel = 77")),
              QStringLiteral("5|1403/01/02|حسابدار|4"));

    // The test opens the third data set itself; preparePrint fills only heads and lines and leaves
    // this one as a row in the table.
    DataSet entegal(QStringLiteral("p_entegal"));
    entegal.open(db, QStringLiteral("SELECT * FROM entegal WHERE personel = 77"));
    // The template is located from the place of this source file, so the test does not depend on
    // the directory it is started in.
    const QString tpl =
        QFileInfo(TestSourceFile(__FILE__)).dir().absoluteFilePath(QStringLiteral("../../reports/print_sanad.rav"));
    try {
        // The data sets are passed under the same names they were created with. They are handed
        // over as pointers and have to live until the document is built.
        const ReportDocument doc = ReportEngine::build(tpl,
                                                       {{QStringLiteral("CompanyName"), QStringLiteral("شرکت")},
                                                        {QStringLiteral("Today"), QStringLiteral("1403/01/10")}},
                                                       {{QStringLiteral("p_list_asnad_residegi"), &heads},
                                                        {QStringLiteral("p_mas_doc_residegi"), &lines},
                                                        {QStringLiteral("p_entegal"), &entegal}});
        EXPECT_EQ(doc.pageCount(), 2) << "a page per voucher";
    } catch (const UserError &e) {
        // A refusal from the report layer is turned into a failure that shows its text.
        ADD_FAILURE() << e.message().toStdString();
    }
}
