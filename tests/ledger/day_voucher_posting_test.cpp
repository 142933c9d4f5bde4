// The day's-voucher posting of sub-ledger documents: which voucher takes a
// document's lines, and how its earlier lines are found by each kind's
// filter (tag, reference, note) without touching a neighbour's.

#include "vouchers_fixture.h"

#include "documents/DocumentKinds.h"
#include "vouchers/DayVoucherPosting.h"

#include <gtest/gtest.h>

using namespace Vouchers;

namespace {

using DocumentKinds::Kind;
using DocumentKinds::TagEnd;

// Kinds of this test alone (not declared to the program's list), shaped as
// the program's: a stock document tagged by its type, with its number in
// the reference and its warehouse in the note; an invoice tagged by its
// number; a ticket by its serial in the reference; a receipt and a payment
// that follow the document's date.
const Kind Stock{.id = DocumentKinds::KindId::StockDocument,
                 .table = "list_inout",
                 .number = "sanad_no",
                 .keyColumns = {"anbar", "type"},
                 .posting = {{.tag = "Inout",
                              .tagEnd = TagEnd::KeyValue,
                              .tagKeyColumn = 1,
                              .numberInReference = true,
                              .noteKeyColumn = 0,
                              .backLinks = {{"inout", "sanad_m"}}}}};
const Kind Invoice{
    .id = DocumentKinds::KindId::Invoice,
    .table = "listfactor",
    .number = "Rno",
    .posting = {{.tag = "factor", .tagEnd = TagEnd::Number, .backLinks = {{"listfactor", "sanadmali"}}}}};
const Kind Ticket{.id = DocumentKinds::KindId::Ticket,
                  .table = "baskool",
                  .number = "Sn",
                  .posting = {{.tag = "Baskool", .numberInReference = true, .backLinks = {{"baskool", "sanadmali"}}}}};
const Kind Receipt{
    .id = DocumentKinds::KindId::Receipt,
    .table = "daryaft",
    .number = "sn",
    .posting = {
        {.tag = "Daryaft", .tagEnd = TagEnd::Number, .intoRecorded = false, .backLinks = {{"daryaft", "sanadmali"}}}}};
const Kind Payment{.id = DocumentKinds::KindId::Payment,
                   .table = "Pardakht",
                   .number = "sn",
                   .posting = {{.tag = "Pardakht",
                                .tagEnd = TagEnd::Number,
                                .intoRecorded = false,
                                .backLinks = {{"Pardakht", "sanadmali"}}}}};

class DayVoucherPostingTest : public VoucherTest {
protected:
    DocumentPosting posting(const Kind &kind, const DocumentKinds::Key &key, const QString &date, Money amount)
    {
        DocumentPosting p;
        p.kind = &kind;
        p.document = key;
        p.year = Year;
        p.date = date;
        p.description = QStringLiteral("بابت تاریخ ") + date;
        p.refusal = QStringLiteral("بسته");
        for (const bool debit : {true, false}) {
            Line l;
            l.moein = debit ? QStringLiteral("1101") : QStringLiteral("2101");
            (debit ? l.debit : l.credit) = amount;
            l.flag = FlagTemporary;
            l.type = TypeSubLedger;
            p.lines << l;
        }
        return p;
    }
    /// Lines and debit of a document over the year.
    std::pair<int, Money> of(const Kind &kind, const DocumentKinds::Key &key) const
    {
        QVariantList binds;
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT COUNT(*), SUM(bedehkar) FROM mas_doc") +
                                   VoucherService::sourceWhere(Year, DayVoucherPosting::filterOf(kind, key), binds),
                               binds);
        EXPECT_TRUE(q.next());
        return {q.value(0).toInt(), Money::fromDb(q.value(1))};
    }
    /// A head of its own number.
    void head(int number, const QString &flag, const QString &date, int type = TypeOrdinary)
    {
        Head h;
        h.year = Year;
        h.number = number;
        h.flag = flag;
        h.date = date;
        h.type = type;
        service.appendHead(h);
    }
    VoucherService service{QSqlDatabase(), User};
    void SetUp() override
    {
        VoucherTest::SetUp();
        service = VoucherService(db, User);
    }
};

TEST_F(DayVoucherPostingTest, LinesGoIntoTheFirstTemporaryVoucherOfTheDateElseANewHead)
{
    DayVoucherPosting p(service);
    // An issued and a confirmed voucher of the date are not the day's voucher.
    head(2, FlagIssued, QStringLiteral("1402/02/01"));
    head(3, FlagConfirmed, QStringLiteral("1402/02/01"));
    const int first = p.post(posting(Stock, {Year, 1, {1, 31}}, QStringLiteral("1402/02/01"), Money::fromRials(100)));
    EXPECT_EQ(first, 4);
    const auto h = service.head(Year, first);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->flag, FlagTemporary);
    EXPECT_EQ(h->type, TypeSubLedger);
    EXPECT_EQ(h->description, QStringLiteral("بابت تاریخ 1402/02/01"));
    // Another document of the date shares it, numbered after its lines.
    EXPECT_EQ(p.post(posting(Stock, {Year, 2, {1, 31}}, QStringLiteral("1402/02/01"), Money::fromRials(50))), first);
    EXPECT_EQ(service.lineCount(Year, first), 4);
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT MAX(radif) FROM mas_doc WHERE r_year = ? AND sanad_no = ?"),
                         {Year, first})
                  .toInt(),
              4);
    // A temporary voucher made by hand on another date takes that date's lines.
    head(9, FlagTemporary, QStringLiteral("1402/02/02"));
    EXPECT_EQ(p.post(posting(Receipt, {1402, 7}, QStringLiteral("1402/02/02"), Money::fromRials(1))), 9);
    // A receipt follows its date; the stock document goes back to its voucher.
    EXPECT_EQ(p.post(posting(Receipt, {1402, 7}, QStringLiteral("1402/02/01"), Money::fromRials(1))), first);
    EXPECT_EQ(p.post(posting(Stock, {Year, 1, {1, 31}}, QStringLiteral("1402/02/02"), Money::fromRials(100))), first);
    EXPECT_EQ(service.lineCount(Year, 9), 0);
}

TEST_F(DayVoucherPostingTest, PostingAgainReplacesExactlyTheDocumentsLinesByEachKindsFilter)
{
    DayVoucherPosting p(service);
    const QString date = QStringLiteral("1402/03/01");
    // Each kind of document and a neighbour that differs in one value only.
    struct Case {
        const Kind *kind;
        DocumentKinds::Key doc, neighbour;
        const Kind *neighbourKind;
    } cases[] = {
        {&Stock, {Year, 5, {1, 31}}, {Year, 5, {2, 31}}, &Stock}, // other warehouse
        {&Stock, {Year, 6, {1, 31}}, {Year, 6, {1, 32}}, &Stock}, // other type
        {&Invoice, {1402, 12}, {1402, 13}, &Invoice},
        {&Ticket, {1402, 40}, {1402, 41}, &Ticket},
        {&Receipt, {1402, 8}, {1402, 8}, &Payment},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(DocumentKinds::voucherTag(*c.kind, c.doc).toStdString());
        const int n = p.post(posting(*c.kind, c.doc, date, Money::fromRials(10)));
        p.post(posting(*c.neighbourKind, c.neighbour, date, Money::fromRials(20)));
        EXPECT_EQ(p.post(posting(*c.kind, c.doc, date, Money::fromRials(30))), n);
        EXPECT_EQ(of(*c.kind, c.doc), std::make_pair(2, Money::fromRials(30)));
        EXPECT_EQ(of(*c.neighbourKind, c.neighbour), std::make_pair(2, Money::fromRials(20)));
    }
    // The same document's lines in two vouchers (as an older program left
    // them) are found in both and replaced by one set.
    head(50, FlagTemporary, date);
    Line stray;
    stray.moein = QStringLiteral("1101");
    stray.debit = Money::fromRials(1);
    stray.sourceTag = QStringLiteral("factor12");
    service.appendLines(Year, 50, {stray});
    p.post(posting(Invoice, {1402, 12}, date, Money::fromRials(3)));
    EXPECT_EQ(of(Invoice, {1402, 12}), std::make_pair(2, Money::fromRials(3)));
    EXPECT_EQ(service.lineCount(Year, 50), 0);
}

TEST_F(DayVoucherPostingTest, InsideACallersTransactionThatFailsNothingStays)
{
    DayVoucherPosting p(service);
    {
        TransactionGuard tx(db);
        p.post(posting(Stock, {Year, 1, {1, 31}}, QStringLiteral("1402/05/02"), Money::fromRials(10)));
    }
    EXPECT_EQ(service.largestNumber(Year), 0);
}

} // namespace
