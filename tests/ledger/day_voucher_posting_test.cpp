// The day's-voucher posting of sub-ledger documents: where lines go, how a
// document's earlier lines are found by its source filter, the refusal of a
// closed voucher, and the recall.

#include "vouchers_fixture.h"

#include "vouchers/DayVoucherPosting.h"

#include <gtest/gtest.h>

using namespace Vouchers;

namespace {

class DayVoucherPostingTest : public VoucherTest {
protected:
    Line line(const QString &moein, Money debit, Money credit, const SourceFilter &f)
    {
        Line l;
        l.moein = moein;
        l.debit = debit;
        l.credit = credit;
        l.sourceTag = f.sourceTag;
        l.mostNo = f.mostNo ? QVariant(*f.mostNo) : QVariant();
        l.note = f.note ? QVariant(*f.note) : QVariant();
        l.flag = FlagTemporary;
        l.type = TypeSubLedger;
        return l;
    }
    DayPosting posting(const QString &date, const SourceFilter &f, Money amount, std::optional<int> recorded = {})
    {
        return {Year,
                date,
                recorded,
                f,
                QStringLiteral("بابت تاریخ ") + date,
                {line(QStringLiteral("1101"), amount, Money(), f), line(QStringLiteral("2101"), Money(), amount, f)},
                QStringLiteral("بسته")};
    }
    int lines(int number, const QString &tag) const
    {
        return Db::scalar(db,
                          QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE r_year = ? AND sanad_no = ? AND atf1 = ?"),
                          {Year, number, tag})
            .toInt();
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
    const SourceFilter a{QStringLiteral("Inout31"), std::nullopt, QStringLiteral("1"), QStringLiteral("1")};
    const int first = p.post(posting(QStringLiteral("1402/02/01"), a, Money::fromRials(100)));
    EXPECT_EQ(first, 4);
    const auto h = service.head(Year, first);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->flag, FlagTemporary);
    EXPECT_EQ(h->type, TypeSubLedger);
    EXPECT_EQ(h->description, QStringLiteral("بابت تاریخ 1402/02/01"));
    // Another document of the date shares it, numbered after its lines.
    const SourceFilter b{QStringLiteral("Inout31"), std::nullopt, QStringLiteral("2"), QStringLiteral("1")};
    EXPECT_EQ(p.post(posting(QStringLiteral("1402/02/01"), b, Money::fromRials(50))), first);
    EXPECT_EQ(service.lineCount(Year, first), 4);
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT MAX(radif) FROM mas_doc WHERE r_year = ? AND sanad_no = ?"),
                         {Year, first})
                  .toInt(),
              4);
    // A temporary voucher made by hand on another date takes that date's lines.
    head(9, FlagTemporary, QStringLiteral("1402/02/02"));
    EXPECT_EQ(
        p.post(posting(QStringLiteral("1402/02/02"),
                       {QStringLiteral("Daryaft7"), std::nullopt, std::nullopt, std::nullopt}, Money::fromRials(1))),
        9);
}

TEST_F(DayVoucherPostingTest, PostingAgainReplacesExactlyTheDocumentsLinesByEachSourcesFilter)
{
    DayVoucherPosting p(service);
    const QString date = QStringLiteral("1402/03/01");
    // Each kind of document and a neighbour that differs in one value only.
    struct Case {
        SourceFilter doc, neighbour;
    } cases[] = {
        {{QStringLiteral("Inout31"), std::nullopt, QStringLiteral("5"), QStringLiteral("1")},
         {QStringLiteral("Inout31"), std::nullopt, QStringLiteral("5"), QStringLiteral("2")}}, // other warehouse
        {{QStringLiteral("factor12"), std::nullopt, QStringLiteral("12"), std::nullopt},
         {QStringLiteral("factor13"), std::nullopt, QStringLiteral("13"), std::nullopt}},
        {{QStringLiteral("Baskool"), std::nullopt, QStringLiteral("40"), std::nullopt},
         {QStringLiteral("Baskool"), std::nullopt, QStringLiteral("41"), std::nullopt}},
        {{QStringLiteral("Daryaft8"), std::nullopt, std::nullopt, std::nullopt},
         {QStringLiteral("Pardakht8"), std::nullopt, std::nullopt, std::nullopt}},
    };
    // Lines of one filter: their count and debit.
    auto of = [&](const SourceFilter &f) {
        QString sql = QStringLiteral("SELECT COUNT(*), SUM(bedehkar) FROM mas_doc WHERE r_year = ? AND atf1 = ?");
        QVariantList binds{Year, f.sourceTag};
        if (f.mostNo) {
            sql += QStringLiteral(" AND most_no = ?");
            binds << *f.mostNo;
        }
        if (f.note) {
            sql += QStringLiteral(" AND note = ?");
            binds << *f.note;
        }
        QSqlQuery q = Db::exec(db, sql, binds);
        EXPECT_TRUE(q.next());
        return std::make_pair(q.value(0).toInt(), Money::fromDb(q.value(1)));
    };
    for (const Case &c : cases) {
        const int n = p.post(posting(date, c.doc, Money::fromRials(10)));
        p.post(posting(date, c.neighbour, Money::fromRials(20)));
        EXPECT_EQ(p.post(posting(date, c.doc, Money::fromRials(30), n)), n) << c.doc.sourceTag.toStdString();
        EXPECT_EQ(of(c.doc), std::make_pair(2, Money::fromRials(30))) << c.doc.sourceTag.toStdString();
        EXPECT_EQ(of(c.neighbour), std::make_pair(2, Money::fromRials(20))) << c.neighbour.sourceTag.toStdString();
    }
    // A filter by voucher number leaves the same tag in another voucher alone.
    const SourceFilter tagOnly{QStringLiteral("Pardakht9"), std::nullopt, std::nullopt, std::nullopt};
    const int other = p.post(posting(QStringLiteral("1402/03/02"), tagOnly, Money::fromRials(2)));
    head(50, FlagTemporary, date);
    service.appendLines(Year, 50, {line(QStringLiteral("1101"), Money::fromRials(1), Money(), tagOnly)});
    p.post(posting(QStringLiteral("1402/03/02"), {QStringLiteral("Pardakht9"), other, std::nullopt, std::nullopt},
                   Money::fromRials(3), other));
    EXPECT_EQ(lines(50, QStringLiteral("Pardakht9")), 1);
    EXPECT_EQ(lines(other, QStringLiteral("Pardakht9")), 2);
}

TEST_F(DayVoucherPostingTest, AClosedRecordedVoucherRefusesPostingAndRecallWritingNothing)
{
    DayVoucherPosting p(service);
    const SourceFilter f{QStringLiteral("Inout11"), std::nullopt, QStringLiteral("3"), QStringLiteral("1")};
    const int n = p.post(posting(QStringLiteral("1402/04/01"), f, Money::fromRials(10)));
    for (const QString &flag : {FlagConfirmed, FlagFinal}) {
        Db::exec(db, QStringLiteral("UPDATE list_asnad SET flag = ? WHERE r_year = ? AND sanad_no = ?"),
                 {flag, Year, n});
        const int heads = service.largestNumber(Year);
        try {
            p.post(posting(QStringLiteral("1402/04/01"), f, Money::fromRials(99), n));
            ADD_FAILURE() << "posted into a closed voucher";
        } catch (const UserError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("بسته"));
        }
        EXPECT_THROW(p.recall(Year, n, f, QStringLiteral("بسته")), UserError);
        EXPECT_EQ(service.largestNumber(Year), heads);
        EXPECT_EQ(service.totals(Year, n).debit, Money::fromRials(10));
    }
    // Without a recorded number (or with one that no longer exists) the
    // document goes into the day's voucher.
    Db::exec(db, QStringLiteral("UPDATE list_asnad SET flag = ? WHERE r_year = ? AND sanad_no = ?"),
             {FlagTemporary, Year, n});
    EXPECT_EQ(p.post(posting(QStringLiteral("1402/04/01"), f, Money::fromRials(5), 777)), n);
}

TEST_F(DayVoucherPostingTest, TheRecordedStateFollowsTheNumberOrTheNumberBeforeFinalRegistration)
{
    DayVoucherPosting p(service);
    head(5, FlagTemporary, QStringLiteral("1402/04/01"));
    head(9, FlagFinal, QStringLiteral("1402/04/02"));
    // Final registration renumbered the document's voucher 6 as 9.
    Db::exec(db, QStringLiteral("UPDATE list_asnad SET sanad1 = ? WHERE r_year = ? AND sanad_no = ?"), {6, Year, 9});
    const struct {
        std::optional<int> recorded;
        RecordedState state;
    } cases[] = {{std::nullopt, RecordedState::Issued}, {0, RecordedState::Issued}, {77, RecordedState::Issued},
                 {5, RecordedState::Temporary},         {9, RecordedState::Final},  {6, RecordedState::Final}};
    for (const auto &c : cases) {
        EXPECT_EQ(p.recordedState(Year, c.recorded), c.state) << c.recorded.value_or(-1);
        EXPECT_EQ(p.closed(Year, c.recorded), c.state >= RecordedState::Confirmed) << c.recorded.value_or(-1);
    }
    const SourceFilter f{QStringLiteral("Daryaft7"), std::nullopt, std::nullopt, std::nullopt};
    EXPECT_THROW(p.post(posting(QStringLiteral("1402/04/02"), f, Money::fromRials(3), 6)), UserError);
    EXPECT_EQ(lines(9, QStringLiteral("Daryaft7")), 0);
}

TEST_F(DayVoucherPostingTest, RecallDeletesTheLinesAndTheHeadWithTheLastOne)
{
    DayVoucherPosting p(service);
    const SourceFilter a{QStringLiteral("Inout31"), std::nullopt, QStringLiteral("1"), QStringLiteral("1")};
    const SourceFilter b{QStringLiteral("Inout31"), std::nullopt, QStringLiteral("2"), QStringLiteral("1")};
    const int n = p.post(posting(QStringLiteral("1402/05/01"), a, Money::fromRials(10)));
    p.post(posting(QStringLiteral("1402/05/01"), b, Money::fromRials(10)));
    EXPECT_FALSE(p.recall(Year, n, a, {}));
    EXPECT_TRUE(service.exists(Year, n));
    EXPECT_EQ(service.lineCount(Year, n), 2);
    EXPECT_TRUE(p.recall(Year, n, b, {}));
    EXPECT_FALSE(service.exists(Year, n));
    // Inside a caller's transaction that fails, nothing stays.
    {
        TransactionGuard tx(db);
        p.post(posting(QStringLiteral("1402/05/02"), a, Money::fromRials(10)));
    }
    EXPECT_EQ(service.largestNumber(Year), 0);
}

} // namespace
