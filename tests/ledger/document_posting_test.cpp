// A document posted by its declared kind: the posting tags the lines, finds
// the recorded voucher and records the new one on the document itself,
// refuses a kind declared without a tag or a back-link, and never touches a
// document's lines that sit in a confirmed or final voucher.

#include "vouchers_fixture.h"

#include "documents/DocumentKinds.h"
#include "vouchers/DayVoucherPosting.h"
#include "vouchers/VoucherTexts.h"

#include <gtest/gtest.h>

using namespace Vouchers;

namespace {

// A kind of this test alone (not declared to the program's list), kept in
// the weighbridge table: tag and serial in the tag, the voucher recorded in
// `sanadmali`.
const DocumentKinds::Kind Tickets{
    .id = DocumentKinds::KindId::Ticket,
    .table = "baskool",
    .number = "Sn",
    .posting = {{.tag = "Test", .tagEnd = DocumentKinds::TagEnd::Number, .backLinks = {{"baskool", "sanadmali"}}}},
};

class DocumentPostingTest : public VoucherTest {
protected:
    VoucherService service{QSqlDatabase(), User};
    void SetUp() override
    {
        VoucherTest::SetUp();
        service = VoucherService(db, User);
        for (int serial : {1, 2})
            Db::exec(db, QStringLiteral("INSERT INTO baskool (r_year, Sn, r_date) VALUES (1402, ?, '1402/02/01')"),
                     {serial});
    }
    DocumentPosting posting(const DocumentKinds::Kind *kind, qint64 serial, Money amount) const
    {
        DocumentPosting p;
        p.kind = kind;
        p.document = {1402, serial};
        p.year = Year;
        p.date = QStringLiteral("1402/02/01");
        p.description = QStringLiteral("بابت");
        p.refusal = QStringLiteral("بسته");
        for (const auto &[moein, debit] : {std::pair{QStringLiteral("1101"), true}, {QStringLiteral("2101"), false}}) {
            Line l;
            l.moein = moein;
            (debit ? l.debit : l.credit) = amount;
            l.flag = FlagTemporary;
            l.type = TypeSubLedger;
            p.lines << l;
        }
        return p;
    }
    QVariant recorded(qint64 serial) const
    {
        return Db::scalar(db, QStringLiteral("SELECT sanadmali FROM baskool WHERE r_year = 1402 AND Sn = ?"), {serial});
    }
    int tagged(const QString &tag) const
    {
        return Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE r_year = ? AND atf1 = ?"), {Year, tag})
            .toInt();
    }
};

TEST_F(DocumentPostingTest, ThePostingTagsTheLinesAndRecordsTheVoucherOnTheDocument)
{
    DayVoucherPosting p(service);
    const int n = p.post(posting(&Tickets, 1, Money::fromRials(10)));
    EXPECT_EQ(recorded(1).toInt(), n);
    EXPECT_EQ(tagged(QStringLiteral("Test1")), 2);
    EXPECT_EQ(p.recorded(Tickets, {1402, 1}), n);
    // Posted again: its lines replaced, not added.
    EXPECT_EQ(p.post(posting(&Tickets, 1, Money::fromRials(30))), n);
    EXPECT_EQ(tagged(QStringLiteral("Test1")), 2);
    EXPECT_EQ(service.totals(Year, n).debit, Money::fromRials(30));
    // Recalled: the lines, the head and the back-link go.
    EXPECT_TRUE(p.recall(Tickets, {1402, 1}, Year, QStringLiteral("بسته")));
    EXPECT_EQ(tagged(QStringLiteral("Test1")), 0);
    EXPECT_TRUE(recorded(1).isNull());
}

TEST_F(DocumentPostingTest, AKindWithoutATagOrABackLinkIsRefusedWithNothingWritten)
{
    const DocumentKinds::Kind noTag{.id = DocumentKinds::KindId::Ticket,
                                    .table = "baskool",
                                    .number = "Sn",
                                    .posting = {{.tag = "", .backLinks = {{"baskool", "sanadmali"}}}}};
    const DocumentKinds::Kind noLink{
        .id = DocumentKinds::KindId::Ticket, .table = "baskool", .number = "Sn", .posting = {{.tag = "Test"}}};
    const DocumentKinds::Kind noPosting{.id = DocumentKinds::KindId::Ticket, .table = "baskool", .number = "Sn"};
    DayVoucherPosting p(service);
    const DocumentKinds::Kind *const kinds[] = {&noTag, &noLink, &noPosting, nullptr};
    for (const DocumentKinds::Kind *kind : kinds) {
        try {
            p.post(posting(kind, 1, Money::fromRials(10)));
            ADD_FAILURE() << "posted a kind without its declaration";
        } catch (const UserError &e) {
            EXPECT_EQ(e.message(), VoucherText::KindNotPostable);
        }
    }
    EXPECT_EQ(service.largestNumber(Year), 0);
    EXPECT_TRUE(recorded(1).isNull());
}

TEST_F(DocumentPostingTest, LinesInAConfirmedOrFinalVoucherAreNeverTakenAway)
{
    DayVoucherPosting p(service);
    const int n = p.post(posting(&Tickets, 2, Money::fromRials(10)));
    // The document no longer records its voucher (as a kind that forgot
    // its back-link would leave it), and the voucher is closed meanwhile.
    Db::exec(db, QStringLiteral("UPDATE baskool SET sanadmali = NULL WHERE r_year = 1402 AND Sn = 2"));
    for (const QString &flag : {FlagConfirmed, FlagFinal}) {
        Db::exec(db, QStringLiteral("UPDATE list_asnad SET flag = ? WHERE r_year = ? AND sanad_no = ?"),
                 {flag, Year, n});
        Db::exec(db, QStringLiteral("UPDATE mas_doc SET flag = ? WHERE r_year = ? AND sanad_no = ?"), {flag, Year, n});
        EXPECT_THROW(p.post(posting(&Tickets, 2, Money::fromRials(99))), UserError);
        EXPECT_THROW(p.recall(Tickets, {1402, 2}, Year, QStringLiteral("بسته")), UserError);
        EXPECT_EQ(service.totals(Year, n).debit, Money::fromRials(10));
        EXPECT_EQ(tagged(QStringLiteral("Test2")), 2);
        EXPECT_EQ(service.largestNumber(Year), n);
    }
}

} // namespace
