// The rules of the voucher window: head checks, numbering between
// workstations, the edit lock and the manager's lock, the line checks and
// writes, reference matching, deletion of a line, and a failed save.

#include "vouchers_fixture.h"

#include "DataSet.h"
#include "core/Figures.h"

#include "helpers/TextHelpers.h"
#include "vouchers/VoucherTexts.h"

#include <QDir>

using namespace Vouchers;

// Calls VoucherEntry in the order the window does: a head is saved first and leaves its voucher
// locked by its creator, then lines are added, changed or removed under the number returned. A
// refusal arrives as a UserError whose text is compared, and the tables are counted afterwards to
// see that nothing was written.
class VoucherEntryTest : public VoucherTest {
protected:
    /// A new voucher with its head saved, as after the date's Enter.
    int newVoucher(VoucherEntry &e, const QString &date = QStringLiteral("1402/05/10"))
    {
        // new_sanad only offers a number. appendHead may store another one, so callers must go on
        // with the number it returns.
        return e.appendHead(new_sanad(db, Year), date, TypeOrdinary, QStringLiteral("شرح سند"));
    }
    // Gives the text of a UserError, or an empty text when the call went through, so comparing
    // with QString() means "accepted". Exceptions of unrelated types pass through and fail the
    // test.
    QString thrown(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const UserError &e) {
            return e.message();
        }
        return {};
    }
    // Writes the setting straight to the table, behind the back of any VoucherEntry already made.
    // The tests thereby also show that the lock is read at the time of each call.
    void setManagerLock(bool on) { Db::exec(db, QStringLiteral("UPDATE setting SET sanad = ?"), {on}); }
};

// A head's date has to lie in the fiscal year and must not come before the latest final voucher.
// The first table is checked while no final voucher exists, so only the year limits the date.
TEST_F(VoucherEntryTest, HeadDateChecks)
{
    VoucherEntry e(context());
    VoucherService s(db, User);
    struct Case {
        const char *date;
        QString message;
    };
    // An empty message means the date is accepted. The first and last days of the year pass, and
    // the days just outside are refused. Month 13 gets the month message and not the one about the
    // year, so a date's form is judged before its range.
    const QList<Case> withoutFinal = {{"1402/01/01", {}},
                                      {"1402/12/29", {}},
                                      {"1401/12/29", VoucherText::DateOutsideYear},
                                      {"1403/01/01", VoucherText::DateOutsideYear},
                                      {"1402/13/01", DateMessageMonth},
                                      {"", DateMessageEmpty}};
    for (const Case &c : withoutFinal)
        EXPECT_EQ(thrown([&] { e.checkHeadDate(QString::fromUtf8(c.date)); }), c.message) << c.date;

    // Appended through the service, which stores the state it is given, while the heads
    // VoucherEntry saves are issued ones. sanad1 is the number the refusal quotes as the temporary
    // one.
    Head f;
    f.year = Year;
    f.number = 1;
    f.flag = FlagFinal;
    f.date = QStringLiteral("1402/03/10");
    f.sanad1 = 6;
    s.appendHead(f);
    // The day of the final voucher itself is still open; the day before is closed.
    EXPECT_EQ(thrown([&] { e.checkHeadDate(QStringLiteral("1402/03/10")); }), QString());
    const QString message = thrown([&] { e.checkHeadDate(QStringLiteral("1402/03/09")); });
    // Checked against the message builder and then against its parts, so a wrong date or number
    // inside the builder would show too.
    EXPECT_EQ(message, FinalVoucherMessage(*list_asnad_for_asnad_gatei(db, Year)));
    EXPECT_TRUE(message.startsWith(VoucherText::FinalPart1 + QStringLiteral("\n\n") + VoucherText::FinalDatePrefix +
                                   QStringLiteral("1402/03/10\n\n") + VoucherText::FinalTempNoPrefix +
                                   QStringLiteral("6")));
}

// Two connections to one database play two workstations. An offered number is not reserved, so the
// save has to settle who gets it.
TEST_F(VoucherEntryTest, NumberTakenMeanwhileIsDrawnAgainAndNeverStoredTwice)
{
    QSqlDatabase other = TestDb::openSecond(connectionName, connectionName + QStringLiteral("_b"));
    VoucherEntry a(context(db, QStringLiteral("7")));
    // Held by pointer so that it can be destroyed before its connection is closed at the end.
    auto bOwned = std::make_unique<VoucherEntry>(context(other, QStringLiteral("8")));
    VoucherEntry &b = *bOwned;
    // both workstations were offered the same number
    const int offeredA = new_sanad(db, Year);
    const int offeredB = new_sanad(other, Year);
    ASSERT_EQ(offeredA, offeredB);
    EXPECT_EQ(a.appendHead(offeredA, QStringLiteral("1402/05/10"), 0, QStringLiteral("الف")), offeredA);
    // The first save has used the number, so the second moves on by one and reports that through
    // its return value.
    EXPECT_EQ(b.appendHead(offeredB, QStringLiteral("1402/05/10"), 0, QStringLiteral("ب")), offeredA + 1);
    EXPECT_TRUE(recorder().shown.isEmpty()); // no message for a fresh number

    // a number typed over the offered one that a voucher holds
    EXPECT_EQ(thrown([&] { a.checkNumberFree(offeredA, std::nullopt); }), VoucherText::DuplicateNumber);
    // checkNumberFree refuses a taken number, but appendHead given the same one moves on. The next
    // number belongs to b, so the result is offeredA + 2.
    EXPECT_EQ(a.appendHead(offeredA, QStringLiteral("1402/05/10"), 0, {}), offeredA + 2);
    // a temporary voucher's number is taken too (not only issued ones)
    Db::exec(db, QStringLiteral("UPDATE list_asnad SET flag = '2' WHERE sanad_no = ?"), {offeredA});
    EXPECT_EQ(a.appendHead(offeredA, QStringLiteral("1402/05/10"), 0, {}), offeredA + 3);
    // Three vouchers by a and one by b: no save has overwritten another.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad")), 4);
    // the creator holds the new voucher
    EXPECT_EQ(
        Db::scalar(db, QStringLiteral("SELECT personal FROM list_asnad WHERE sanad_no = ?"), {offeredA + 1}).toString(),
        QStringLiteral("8"));
    // Qt wants no handle in use when a connection is removed, so the entry goes first, then the
    // local handle, then the connection.
    bOwned.reset();
    other = QSqlDatabase();
    Db::close(connectionName + QStringLiteral("_b"));
}

// The lock is the user code in the head's personal column. Every way of changing the voucher has
// to respect it, so each is tried by a user who does not hold it.
TEST_F(VoucherEntryTest, EditLockIsHeldByOneUserAtATime)
{
    QSqlDatabase other = TestDb::openSecond(connectionName, connectionName + QStringLiteral("_b"));
    VoucherEntry a(context(db, QStringLiteral("7")));
    auto bOwned = std::make_unique<VoucherEntry>(context(other, QStringLiteral("8")));
    VoucherEntry &b = *bOwned;
    const int n = newVoucher(a); // born locked by 7
    const QString held = LockMessage(QStringLiteral("7"), false);
    EXPECT_EQ(thrown([&] { b.takeEditLock(n); }), held);
    EXPECT_EQ(thrown([&] { b.checkNotHeldByOther(n); }), held);
    EXPECT_EQ(thrown([&] { b.changeHead(n, n, QStringLiteral("1402/05/11"), 0, {}); }), held);
    EXPECT_EQ(thrown([&] { b.saveLine(input(n, QStringLiteral("1101"), QStringLiteral("1,000"), Side::Debit)); }),
              held);
    // Deleting uses the second form of the lock message, chosen by the flag true.
    EXPECT_EQ(thrown([&] { b.deleteVoucher(n, QDir::tempPath()); }), LockMessage(QStringLiteral("7"), true));
    b.releaseEditLock(n); // frees only a lock that is free or its own
    // Still refused, so the release by b just before had no effect on a's lock.
    EXPECT_EQ(thrown([&] { b.takeEditLock(n); }), held);

    a.releaseEditLock(n);
    EXPECT_EQ(thrown([&] { b.takeEditLock(n); }), QString());
    // The roles are now reversed, and the message names the new holder, 8.
    EXPECT_EQ(thrown([&] { a.takeEditLock(n); }), LockMessage(QStringLiteral("8"), false));
    EXPECT_EQ(thrown([&] { b.takeEditLock(n); }), QString()); // again: it is b's own

    // a voucher that left the issued state cannot be taken
    b.releaseEditLock(n);
    // The lock was released just before, so the refusal that follows comes from the state and not
    // from a holder.
    Db::exec(db, QStringLiteral("UPDATE list_asnad SET flag = '2'"));
    EXPECT_EQ(thrown([&] { a.takeEditLock(n); }), VoucherText::VoucherNotFound);
    bOwned.reset();
    other = QSqlDatabase();
    Db::close(connectionName + QStringLiteral("_b"));
}

// The setting closes voucher entry for everyone. It is checked when a voucher is made and when one
// is taken for editing.
TEST_F(VoucherEntryTest, ManagersLockRefusesNewAndEditedVouchers)
{
    VoucherEntry e(context());
    const int n = newVoucher(e);
    // Leaves personal at Null, so that the check further down can prove the refused takeEditLock
    // wrote nothing.
    e.releaseEditLock(n);
    setManagerLock(true);
    EXPECT_EQ(thrown([&] { e.checkManagerLock(); }), VoucherText::ManagerControlling);
    EXPECT_EQ(thrown([&] { e.takeEditLock(n); }), VoucherText::ManagerControlling);
    EXPECT_EQ(thrown([&] { newVoucher(e); }), VoucherText::ManagerControlling);
    // Only the voucher made before the lock was set exists; the refused one left no head.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad")), 1);
    EXPECT_TRUE(Db::scalar(db, QStringLiteral("SELECT personal FROM list_asnad")).isNull());
    setManagerLock(false);
    EXPECT_EQ(thrown([&] { e.takeEditLock(n); }), QString());
}

// Number, date and type are stored in the head and again in each line, so a change of the head has
// to reach every line of the voucher.
TEST_F(VoucherEntryTest, ChangingTheHeadMovesItsLinesInOneStep)
{
    VoucherEntry e(context());
    const int n = newVoucher(e);
    e.saveLine(input(n, QStringLiteral("1101"), QStringLiteral("500"), Side::Debit));
    e.saveLine(input(n, QStringLiteral("2101"), QStringLiteral("500"), Side::Credit, QStringLiteral("12")));
    // The new number need not follow the last one; gaps are allowed. TypeClosing is stored as 99,
    // which the next query looks for.
    e.changeHead(n, 40, QStringLiteral("1402/06/01"), TypeClosing, QStringLiteral("شرح"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE sanad_no = 40 AND r_date = '1402/06/01' "
                                   "AND type_sanad = 99")),
              2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE sanad_no = ?"), {n}), 0);
    const int other = newVoucher(e);
    // A number already held is refused here, whereas appendHead would quietly move on to the next
    // free one.
    EXPECT_EQ(thrown([&] { e.changeHead(other, 40, QStringLiteral("1402/06/01"), 0, {}); }),
              VoucherText::DuplicateNumber);
}

// Each case spoils a line that would otherwise be accepted and expects its message. Because the
// count of mas_doc must stay at 0, a case that wrote a line would also disturb the cases after it.
TEST_F(VoucherEntryTest, LineChecksRefuseWithTheirMessageAndWriteNothing)
{
    VoucherEntry e(context());
    const int n = newVoucher(e);
    struct Case {
        const char *what;
        std::function<void(LineInput &)> change;
        QStringList messages; // all shown, the last one thrown
    };
    // The accounts ask for different things: 1101 for no extras, 2101 for a detail, 1102 for a
    // detail, a reference and a due date, 1103 for a quantity and an expiry date. A case on one of
    // the last three fills in whatever else its account needs, so only the named fault is left.
    // The limit case is one rial above 99,999,999,999,999, the most a line may carry.
    const QList<Case> cases = {
        {"zero amount", [](LineInput &in) { in.amount = QStringLiteral("0"); }, {VoucherText::AmountNotPositive}},
        {"no description", [](LineInput &in) { in.description.clear(); }, {VoucherText::IncompleteData}},
        {"no side", [](LineInput &in) { in.side = Side::None; }, {VoucherText::IncompleteData}},
        {"empty amount", [](LineInput &in) { in.amount.clear(); }, {VoucherText::IncompleteData}},
        {"no voucher number", [](LineInput &in) { in.number = 0; }, {VoucherText::IncompleteData}},
        {"bad voucher date",
         [](LineInput &in) { in.voucherDate = QStringLiteral("1402/02/31x"); },
         {DateMessageFormat}},
        {"bad date and zero amount",
         [](LineInput &in) {
             // Two faults at once: the date message is shown and the amount message thrown, so
             // checking goes on after the first fault.
             in.voucherDate = QStringLiteral("1402/02/3");
             in.amount = QStringLiteral("0");
         },
         {DateMessageFormat, VoucherText::AmountNotPositive}},
        {"unknown subsidiary", [](LineInput &in) { in.moein = QStringLiteral("9999"); }, {VoucherText::MoeinIncorrect}},
        {"amount that does not fit",
         [](LineInput &in) { in.amount = QStringLiteral("9,999,999,999,999,999,999"); },
         {AmountTooLarge}},
        {"amount above the line limit",
         [](LineInput &in) { in.amount = QStringLiteral("100000000000000"); },
         {AmountTooLarge}},
        {"amount that is not a figure",
         [](LineInput &in) { in.amount = QStringLiteral("1x0"); },
         {Figures::MessageUnreadable.arg(QStringLiteral("مبلغ"), Isolate(QStringLiteral("1x0")))}},
        {"amount in Persian digits that does not fit",
         [](LineInput &in) { in.amount = QStringLiteral("۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹"); },
         {AmountTooLarge}},
        {"negative amount in Persian digits",
         [](LineInput &in) { in.amount = QStringLiteral("-۵۰۰"); },
         {VoucherText::AmountNotPositive}},
        {"amount with more decimals than an amount keeps",
         [](LineInput &in) { in.amount = QStringLiteral("1.23456"); },
         {Figures::MessageDecimals.arg(QStringLiteral("مبلغ")).arg(4)}},
        {"detail level missing",
         [](LineInput &in) {
             in.moein = QStringLiteral("2101");
             in.detail1.clear();
         },
         {VoucherText::IncompleteData}},
        {"unknown detail",
         [](LineInput &in) {
             in.moein = QStringLiteral("2101");
             in.detail1 = QStringLiteral("99");
         },
         {DetailUndefined}},
        {"detail of a group the level does not allow",
         [](LineInput &in) {
             // Unlike 99 in the case before, this code is refused because of its group. Both give
             // the same message.
             in.moein = QStringLiteral("2101");
             in.detail1 = QStringLiteral("10001");
         },
         {DetailUndefined}},
        {"reference missing",
         [](LineInput &in) {
             in.moein = QStringLiteral("1102");
             in.detail1 = QStringLiteral("12");
             in.dueDate = QStringLiteral("1402/08/01");
         },
         {VoucherText::IncompleteData}},
        {"quantity not a number",
         [](LineInput &in) {
             // The expiry date is valid here, so only the quantity can be refused.
             in.moein = QStringLiteral("1103");
             in.expiry = QStringLiteral("1403/01/01");
             in.quantity = QStringLiteral("چند");
         },
         {QStringLiteral("مقدار") + VoucherText::EnterCorrectlySuffix}},
        {"negative quantity",
         [](LineInput &in) {
             in.moein = QStringLiteral("1103");
             in.expiry = QStringLiteral("1403/01/01");
             in.quantity = QStringLiteral("-2");
         },
         {QStringLiteral("مقدار") + VoucherText::EnterCorrectlySuffix}},
        {"expiry missing",
         [](LineInput &in) {
             in.moein = QStringLiteral("1103");
             in.quantity = QStringLiteral("2");
         },
         {DateMessageEmpty}},
    };
    for (const Case &c : cases) {
        LineInput in = input(n, QStringLiteral("1101"), QStringLiteral("1,000"), Side::Debit);
        c.change(in);
        // Forgets the messages of the case before; otherwise they would be counted as this one's.
        recorder().clear();
        EXPECT_EQ(thrown([&] { e.saveLine(in); }), c.messages.last()) << c.what;
        // All messages but the last must have been shown. For a case with one message that is an
        // empty list, so nothing may be shown besides what is thrown.
        EXPECT_EQ(recorder().texts(), c.messages.mid(0, c.messages.size() - 1)) << c.what;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc")), 0) << c.what;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TreeHesabyear")), 0);
}

// The Persian thousands and decimal marks have to be read like the Latin ones, and without passing
// through a rounded number.
TEST_F(VoucherEntryTest, AmountsAndQuantitiesTypedWithPersianDigitsAndMarksReadExactly)
{
    VoucherEntry e(context());
    const int n = newVoucher(e);
    LineInput in = input(n, QStringLiteral("1103"), QStringLiteral("۱٬۲۵۰٫۵"), Side::Debit);
    in.expiry = QStringLiteral("1403/01/01");
    in.quantity = QStringLiteral("۲٫۵");
    e.saveLine(in);
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT bedehkar, qty_bed FROM mas_doc WHERE sanad_no = ?"), {n});
    ASSERT_TRUE(q.next());
    // 1,250.5 is 12505000 raw units, as an amount keeps four decimals at 10,000 units each. The
    // quantity 2.5 is 25000 in the same way. Comparing raw units allows no tolerance.
    EXPECT_EQ(Money::fromDb(q.value(0)), Money::fromRaw(12505000));
    EXPECT_EQ(Quantity::fromDb(q.value(1)), Quantity::fromRaw(25000));
}

// Lines are renumbered after a save so that debits come before credits, whatever order they were
// typed in. The test also follows one line's columns and its node in the tree cache.
TEST_F(VoucherEntryTest, SavedLinesKeepDebitLinesFirstAndFillTheirColumns)
{
    VoucherEntry e(context());
    const int n = newVoucher(e);
    e.saveLine(input(n, QStringLiteral("2101"), QStringLiteral("3,000"), Side::Credit, QStringLiteral("13")));
    LineInput stock = input(n, QStringLiteral("1103"), QStringLiteral("2,000"), Side::Debit);
    stock.quantity = QStringLiteral("2.5");
    stock.expiry = QStringLiteral("1403/01/01");
    stock.documentsSheet = QStringLiteral("ب-12");
    stock.description = QStringLiteral("كالاي ي"); // Arabic kaf and yeh as typed
    e.saveLine(stock);
    e.saveLine(input(n, QStringLiteral("1101"), QStringLiteral("1,000"), Side::Debit));
    // Saved as 2101, 1103, 1101 but numbered the other way round. Each entry reads line number,
    // subsidiary, debit and credit.
    EXPECT_EQ(lines(n), "1:1101:1000:0 2:1103:2000:0 3:2101:0:3000");
    QSqlQuery q =
        Db::exec(db,
                 QStringLiteral("SELECT tafsily, tafsily2, tafsily3, qty_bed, qty_bes, engheza, note, name, flag, "
                                "type_sanad, personal_sabt FROM mas_doc WHERE moein = '1103'"));
    ASSERT_TRUE(q.next());
    // 1103 has no detail levels, so each of the three detail columns holds five zeros, 15 in all.
    EXPECT_EQ(q.value(0).toString() + q.value(1).toString() + q.value(2).toString(), QStringLiteral("000000000000000"));
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 2.5);
    // The quantity goes to the column of the line's side; the other side's stays Null.
    EXPECT_TRUE(q.value(4).isNull());
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("1403/01/01"));
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("ب-12"));
    EXPECT_EQ(q.value(7).toString(), NormalizeKafYeh(QStringLiteral("كالاي ي")));
    EXPECT_EQ(q.value(8).toString(), FlagIssued);
    EXPECT_EQ(q.value(10).toString(), User);
    // the path of the detail line is in the tree cache, the others add nothing
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TreeHesabyear WHERE child = '210100013' AND parent = '2101'")),
              1);
    // A node's key is the subsidiary followed by the detail padded to five digits: 2101 and 13
    // give 210100013. Lines without a detail add no node.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TreeHesabyear")), 1);
    // The balance is debit less credit, so a single credit of 3,000 gives minus 3,000.
    EXPECT_EQ(e.runningBalance(QStringLiteral("2101"), QStringLiteral("13"), {}, {}), -Money::fromRials(3000));

    // editing a line to another detail account moves its cache node
    const int radif = Db::scalar(db, QStringLiteral("SELECT radif FROM mas_doc WHERE moein = '2101'")).toInt();
    LineInput edit = input(n, QStringLiteral("2101"), QStringLiteral("3,000"), Side::Credit, QStringLiteral("12"));
    // Setting this makes saveLine replace that line instead of adding one. The number was read
    // from the table because earlier saves have moved the line.
    edit.editRadif = radif;
    e.saveLine(edit);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TreeHesabyear WHERE child = '210100012'")), 1);
    // The node for detail 13 is gone because no line uses it any more; a node left behind would
    // make this 2.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TreeHesabyear")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc")), 3);
    // A line without a reference stores the text 0 here.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT most_no FROM mas_doc WHERE moein = '2101'")).toString(),
              QStringLiteral("0"));

    edit.editRadif = 17;
    EXPECT_EQ(thrown([&] { e.saveLine(edit); }), VoucherText::LineNotFound);
}

// On an account that keeps references, a line on the account's own side opens an item, and one on
// the opposite side has to settle an existing item completely. Both lines are then marked checked,
// which takes the item off the open list until the settling line is deleted.
TEST_F(VoucherEntryTest, ReferenceMatchingSettlesAnOpenItemOnce)
{
    VoucherEntry e(context());
    const int n = newVoucher(e);
    // Fills in all that 1102 asks for and leaves amount, side and reference to the caller, so the
    // refusals below come from these or from a later change.
    auto item = [&](const QString &amount, Side side, const QString &ref) {
        LineInput in = input(n, QStringLiteral("1102"), amount, side, QStringLiteral("12"));
        in.reference = ref;
        in.dueDate = QStringLiteral("1402/08/01");
        return in;
    };
    // a debit on a debit-natured account opens an item of its own
    e.saveLine(item(QStringLiteral("5,000"), Side::Debit, QStringLiteral("CH-1")));
    const auto sub = e.subsidiary(QStringLiteral("1102"));
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->natureSide(), Side::Debit);
    // The last argument is the reference of a line under edit; without one, only items that are
    // still open are listed.
    QVector<OpenItem> open = e.openItems(*sub, QStringLiteral("12"), std::nullopt);
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.first().mostNo, QStringLiteral("CH-1"));

    // settling: each difference with the chosen item is refused
    LineInput settle = item(QStringLiteral("5,000"), Side::Credit, QStringLiteral("CH-1"));
    // An item is identified by voucher number and line number, not by its reference text.
    const QPair<int, int> chosen{open.first().number, open.first().radif};
    EXPECT_EQ(thrown([&] { e.saveLine(settle); }), VoucherText::ReferenceNotRegistered); // none chosen
    settle.candidate = chosen;
    // Each wrong line is a fresh copy of the good one with one difference. An amount of 4,000
    // against 5,000 is refused, so an item cannot be settled in part.
    LineInput wrong = settle;
    wrong.amount = QStringLiteral("4,000");
    EXPECT_EQ(thrown([&] { e.saveLine(wrong); }), VoucherText::AmountMismatch);
    wrong = settle;
    wrong.reference = QStringLiteral("CH-2");
    EXPECT_EQ(thrown([&] { e.saveLine(wrong); }), VoucherText::ReferenceNotRegistered);
    wrong = settle;
    wrong.dueDate = QStringLiteral("1402/09/01");
    EXPECT_EQ(thrown([&] { e.saveLine(wrong); }), VoucherText::DueDateMismatch);
    // Only the opening line is there; none of the refused settlements was stored.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc")), 1);

    e.saveLine(settle);
    // Both partners carry the mark, the opened item as well as the line that settles it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE checked = TRUE")), 2);
    EXPECT_TRUE(e.openItems(*sub, QStringLiteral("12"), std::nullopt).isEmpty());
    // the same item cannot be settled a second time
    EXPECT_EQ(thrown([&] { e.saveLine(settle); }), VoucherText::ReferenceNotRegistered);
    // while the settling line is edited, its partner is offered again
    EXPECT_EQ(e.openItems(*sub, QStringLiteral("12"), QStringLiteral("CH-1")).size(), 1);

    // deleting the settling line releases its partner
    const int settling = Db::scalar(db, QStringLiteral("SELECT radif FROM mas_doc WHERE bestankar > 0")).toInt();
    e.deleteLine(n, settling);
    // The mark has to come off the partner that stays. If it did not, the item would be missing
    // from the open list with nothing settling it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE checked = TRUE")), 0);
    EXPECT_EQ(e.openItems(*sub, QStringLiteral("12"), std::nullopt).size(), 1);
}

// Deleting closes the gap in the line numbers and drops the cache node if its last line is gone.
// The tests of the other single-line changes follow on the same voucher.
TEST_F(VoucherEntryTest, DeletingALineRenumbersAndCleansTheCache)
{
    VoucherEntry e(context());
    const int n = newVoucher(e);
    e.saveLine(input(n, QStringLiteral("1101"), QStringLiteral("1,000"), Side::Debit));
    e.saveLine(input(n, QStringLiteral("2101"), QStringLiteral("400"), Side::Credit, QStringLiteral("12")));
    e.saveLine(input(n, QStringLiteral("2101"), QStringLiteral("600"), Side::Credit, QStringLiteral("13")));
    e.deleteLine(n, 2);
    EXPECT_EQ(lines(n), "1:1101:1000:0 2:2101:0:600");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TreeHesabyear")), 1);
    EXPECT_EQ(thrown([&] { e.deleteLine(n, 5); }), VoucherText::LineNotFound);
    // The 600 moves from credit to debit. The line keeps number 2.
    e.swapSides(n, 2);
    EXPECT_EQ(lines(n), "1:1101:1000:0 2:2101:600:0");
    e.setCorrection(n, 1, QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("1402/05/01"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE sanad_eslah = 12 AND radif_eslah = 3")), 1);
    // The correction's number is typed text, so a letter is refused like a missing value.
    EXPECT_EQ(thrown([&] { e.setCorrection(n, 1, QStringLiteral("x"), {}, {}); }), VoucherText::IncompleteData);
    // grid edits check their codes
    EXPECT_EQ(thrown([&] { e.setLineField(n, 1, QStringLiteral("moein"), QStringLiteral("9999")); }),
              VoucherText::MoeinIncorrect);
    EXPECT_EQ(thrown([&] { e.setLineField(n, 2, QStringLiteral("tafsily"), QStringLiteral("77")); }), DetailUndefined);
    // A detail changed in the grid has to reach the tree cache just as one changed by saveLine
    // does.
    e.setLineField(n, 2, QStringLiteral("tafsily"), QStringLiteral("12"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TreeHesabyear WHERE child = '210100012'")), 1);
}

// saveVoucher takes head and lines together. It checks all of them before the first write, so a
// voucher is stored whole or not at all.
TEST_F(VoucherEntryTest, WholeVoucherIsCheckedFirstThenWrittenAtOnce)
{
    VoucherEntry e(context());
    VoucherInput v;
    v.date = QStringLiteral("1402/05/10");
    v.description = QStringLiteral("يکجا");
    // The lines carry number 0, as the voucher has none before it is saved. They are given in
    // reverse order to show that the numbering is settled here too.
    v.lines << input(0, QStringLiteral("2101"), QStringLiteral("300"), Side::Credit, QStringLiteral("13"))
            << input(0, QStringLiteral("1103"), QStringLiteral("200"), Side::Debit)
            << input(0, QStringLiteral("1101"), QStringLiteral("100"), Side::Debit);
    v.lines[1].quantity = QStringLiteral("1");
    v.lines[1].expiry = QStringLiteral("1403/01/01");
    // one bad line: nothing at all is written
    VoucherInput bad = v;
    // The fault sits in the last line on purpose: code that wrote while checking would already
    // have stored the head and two lines.
    bad.lines[2].moein = QStringLiteral("9999");
    EXPECT_EQ(thrown([&] { e.saveVoucher(bad); }), VoucherText::MoeinIncorrect);
    bad = v;
    bad.date = QStringLiteral("1403/01/01");
    EXPECT_EQ(thrown([&] { e.saveVoucher(bad); }), VoucherText::DateOutsideYear);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad")), 0);

    const int n = e.saveVoucher(v);
    // With no voucher in the year yet, the number comes out as 2.
    EXPECT_EQ(n, 2);
    EXPECT_EQ(lines(n), "1:1101:100:0 2:1103:200:0 3:2101:0:300");
    // Unlike appendHead, which leaves the voucher locked for the lines to follow, this leaves it
    // free, since nothing more is to come.
    EXPECT_TRUE(Db::scalar(db, QStringLiteral("SELECT personal FROM list_asnad")).isNull()); // nobody holds it
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TreeHesabyear WHERE child = '210100013'")), 1);
    // a number that is taken gives way to the next one
    v.number = n;
    EXPECT_EQ(e.saveVoucher(v), n + 1);
    setManagerLock(true);
    EXPECT_EQ(thrown([&] { e.saveVoucher(v); }), VoucherText::ManagerControlling);
}

// A voucher whose debit total would pass the money type: the line that makes
// it so, and a whole voucher that holds it, are refused and write nothing.
TEST_F(VoucherEntryTest, LinesWhoseVoucherTotalWouldNotFitAreRefused)
{
    // Nine such debits make 899,999,999,999,991 rials. At 10,000 units a rial that is just below 9
    // × 10^18, within a signed 64-bit number. The tenth brings the total close to 10^19, which is
    // not.
    const QString largest = QStringLiteral("99,999,999,999,999"); // the most a line may carry
    VoucherEntry e(context());
    const int n = newVoucher(e);
    for (int i = 0; i < 9; ++i)
        e.saveLine(input(n, QStringLiteral("1101"), largest, Side::Debit));
    EXPECT_EQ(thrown([&] { e.saveLine(input(n, QStringLiteral("1101"), largest, Side::Debit)); }),
              Db::sumTooLargeMessage());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE sanad_no = ?"), {n}), 9);

    VoucherInput v;
    v.date = QStringLiteral("1402/05/10");
    v.description = QStringLiteral("يکجا");
    // Each of the ten lines is acceptable alone, so only the check of their sum can refuse the
    // voucher.
    for (int i = 0; i < 10; ++i)
        v.lines << input(0, QStringLiteral("1101"), largest, Side::Debit);
    EXPECT_EQ(thrown([&] { e.saveVoucher(v); }), Db::sumTooLargeMessage());
    // This is the head from the first half of the test; the refused voucher added none.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad")), 1);
}

// A database failure in the middle of a save leaves the voucher as it was.
TEST_F(VoucherEntryTest, FailureInTheMiddleOfASaveLeavesTheVoucherAsItWas)
{
    VoucherEntry e(context());
    const int n = newVoucher(e);
    e.saveLine(input(n, QStringLiteral("2101"), QStringLiteral("700"), Side::Credit, QStringLiteral("12")));
    const std::string before = lines(n);
    // the cache write comes after the line write and the renumbering
    Db::exec(db, QStringLiteral("DROP TABLE TreeHesabyear"));
    EXPECT_THROW(e.saveLine(input(n, QStringLiteral("2101"), QStringLiteral("700"), Side::Debit, QStringLiteral("13"))),
                 DbError);
    EXPECT_EQ(lines(n), before);
    // A deletion also ends with the cache, so it fails late as well and has to bring the deleted
    // line back.
    EXPECT_THROW(e.deleteLine(n, 1), DbError);
    EXPECT_EQ(lines(n), before);
    // and the connection is usable again
    e.saveLine(input(n, QStringLiteral("1101"), QStringLiteral("700"), Side::Debit));
    // The save succeeds although the cache table is gone, because 1101 has no detail and needs no
    // node.
    EXPECT_EQ(lines(n), "1:1101:700:0 2:2101:0:700");
}

// Moving through the vouchers steps over those in other states and over gaps in the numbers.
TEST_F(VoucherEntryTest, NavigationShowsIssuedVouchersOnly)
{
    VoucherEntry e(context());
    VoucherService s(db, User);
    // Numbers 2, 5 and 8 are issued, 3 is temporary and 9 is final. They are appended through the
    // service, which takes number and state as given.
    for (const auto &[number, flag] :
         {std::pair{2, "1"}, std::pair{3, "2"}, std::pair{5, "1"}, std::pair{8, "1"}, std::pair{9, "4"}}) {
        Head h;
        h.year = Year;
        h.number = number;
        h.flag = QString::fromLatin1(flag);
        h.date = QStringLiteral("1402/02/02");
        s.appendHead(h);
    }
    EXPECT_EQ(e.firstIssued(), 2);
    // 9 is higher but final, so 8 is the last one shown.
    EXPECT_EQ(e.lastIssued(), 8);
    // Steps over the temporary 3 and the unused 4.
    EXPECT_EQ(e.issuedAbove(2), 5);
    EXPECT_EQ(e.issuedBelow(5), 2);
    EXPECT_EQ(e.issuedBelow(2), 8); // Up on the first shows the last
    EXPECT_EQ(e.issuedAbove(8), 8); // Down on the last stays on the last
    EXPECT_TRUE(e.issuedHead(5));
    EXPECT_FALSE(e.issuedHead(3));
    EXPECT_FALSE(e.issuedHead(9));
}

// A detail account whose code reads like the fiscal year (1402 in 1402) is an
// account like any other, in the line save and in the whole-voucher save.
TEST_F(VoucherEntryTest, DetailCodeEqualToTheYearIsAnAccount)
{
    // The code is stored as the number 1402 here, while the lines hold it as the five-digit text
    // 01402.
    Db::exec(db, QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup) VALUES (1402, '1402', ?, '1')"),
             {QStringLiteral("حسن")});
    VoucherEntry e(context());
    const auto sub = e.subsidiary(QStringLiteral("2101"));
    ASSERT_TRUE(sub);
    EXPECT_EQ(e.detailName(*sub, 1, QStringLiteral("1402")), std::optional<QString>(QStringLiteral("حسن")));
    // Both codes have to be found. Were 1402 taken for the year, only 12 would be left.
    EXPECT_EQ(e.detailAccounts({1402, 12}).size(), 2);

    const int n = newVoucher(e);
    e.saveLine(input(n, QStringLiteral("2101"), QStringLiteral("500"), Side::Credit, QStringLiteral("1402")));
    VoucherInput v;
    v.date = QStringLiteral("1402/05/10");
    v.lines << input(0, QStringLiteral("1101"), QStringLiteral("500"), Side::Debit)
            << input(0, QStringLiteral("2101"), QStringLiteral("500"), Side::Credit, QStringLiteral("1402"));
    const int whole = e.saveVoucher(v);
    // One line from each way of saving. If either had treated the code as the year, the count
    // would be below 2.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE tafsily = '01402' AND sanad_no IN (?, ?)"),
                    {n, whole}),
              2);
    // The key is 2101 followed by 01402, and the node carries the account's name.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT name FROM TreeHesabyear WHERE child = '210101402'")).toString(),
              QStringLiteral("حسن"));
}

// The subsidiaries a detail is used in: each level given narrows the lines
// of the year; a blank or a text that is no code is no condition, and
// nothing at all is no look-up.
TEST_F(VoucherEntryTest, SubsidiariesOfDetailsNarrowByEachLevelGiven)
{
    // No state is set on this head. It is found as an issued voucher further down, so issued is
    // the default.
    Head h;
    h.year = Year;
    h.number = 4;
    h.date = QStringLiteral("1402/03/01");
    VoucherService s(db, User);
    s.appendHead(h);
    // Takes the details in their stored five-digit form, while the cases below ask with the short
    // codes a user types. The lines are debits only; appendLines does not ask for a balanced
    // voucher.
    auto line = [](const char *moein, const char *d1, const char *d2) {
        Line l;
        l.moein = QString::fromLatin1(moein);
        l.tafsily = QString::fromLatin1(d1);
        l.tafsily2 = QString::fromLatin1(d2);
        l.debit = Money::fromRials(10);
        return l;
    };
    s.appendLines(Year, 4,
                  {line("1102", "00012", "10001"), line("2101", "00012", "00000"), line("2101", "00013", "00000")});
    // Detail 12 is on a line of 1102 and one of 2101; adding 10001 at the second level leaves
    // 1102. For 13, the blank and the x are passed over. 14 is a valid code without lines, so the
    // look-up runs and finds nothing, while abc leaves no condition and no look-up takes place.
    const struct {
        QStringList details;
        std::optional<QString> found; // codes in order; nothing: no look-up
    } cases[] = {{{QStringLiteral("12"), {}, {}}, QStringLiteral("1102 2101")},
                 {{QStringLiteral("12"), QStringLiteral("10001"), {}}, QStringLiteral("1102")},
                 {{QStringLiteral("13"), QStringLiteral(" "), QStringLiteral("x")}, QStringLiteral("2101")},
                 {{QStringLiteral("14"), {}, {}}, QString()},
                 {{QStringLiteral("abc"), {}, {}}, std::nullopt},
                 {{{}, {}, {}}, std::nullopt}};
    for (const auto &c : cases) {
        DataSet found(QStringLiteral("found"));
        const bool looked = VoucherEntry::openSubsidiariesOfDetails(found, db, Year, c.details);
        EXPECT_EQ(looked, c.found.has_value()) << c.details.join(QLatin1Char('|')).toStdString();
        QStringList codes;
        // Rows are read only after a look-up, as otherwise the data set was not filled.
        for (int r = 0; looked && r < found.rowCount(); ++r)
            codes << found.value(r, QStringLiteral("moein")).toString().trimmed();
        if (looked) {
            EXPECT_EQ(codes.join(QLatin1Char(' ')), *c.found) << c.details.join(QLatin1Char('|')).toStdString();
        }
    }
    // the head shown is an issued voucher's, with its type's description
    DataSet head(QStringLiteral("head"));
    VoucherEntry::openIssuedHead(head, db, Year, 4);
    ASSERT_EQ(head.rowCount(), 1);
    EXPECT_FALSE(head.value(0, QStringLiteral("sharh_type_sanad")).toString().isEmpty());
    Db::exec(db, QStringLiteral("UPDATE list_asnad SET flag = ? WHERE sanad_no = 4"), {FlagTemporary});
    VoucherEntry::openIssuedHead(head, db, Year, 4);
    // The same data set is opened again, and the row from before must not remain once the voucher
    // is temporary.
    EXPECT_EQ(head.rowCount(), 0);
}
