// Each kind of posting document the program declares keeps its voucher
// lines exactly once, found by what they are (its tag and key) in every
// voucher of the year: a voucher number changed in the voucher window and
// taken again, a final registration that renumbers vouchers and moves a
// temporary one aside, lines deleted by hand, a voucher deleted and its
// number typed again. A document is refused only while its own lines sit in
// a confirmed or final voucher, and the refusal names that voucher.

#include "../ledger/control_fixture.h"

#include "control/FinalRegistration.h"
#include "documents/StockDocuments.h"
#include "invoices/Invoices.h"
#include "treasury/TreasuryDocuments.h"
#include "vouchers/DayVoucherPosting.h"
#include "vouchers/VoucherTableWriter.h"
#include "weighbridge/Tickets.h"

#include <gtest/gtest.h>

namespace {

using namespace Vouchers;

struct KindCase {
    const char *name;
    const DocumentKinds::Kind *kind;
    DocumentKinds::Key key;
    /// The document's own rows, so that its back-links have a row to land on.
    QStringList rows;
};

// The year is 1403 (ControlTest); a stock document's year is text, the
// others' a number, as their tables store them.
const KindCase Kinds[] = {
    {"stock document",
     &StockDocuments::StockDocumentKind,
     {QStringLiteral("1403"), 7, {1, 31}},
     {QStringLiteral("INSERT INTO list_inout (r_year, anbar, type, sanad_no) VALUES ('1403', 1, 31, 7)"),
      QStringLiteral("INSERT INTO inout (r_year, anbar, type, sanad_no, radif) VALUES ('1403', 1, 31, 7, 1)"),
      QStringLiteral("INSERT INTO inout (r_year, anbar, type, sanad_no, radif) VALUES ('1403', 1, 31, 7, 2)")}},
    {"sales invoice",
     &Invoices::InvoiceKind,
     {1403, 12, {}},
     {QStringLiteral("INSERT INTO listfactor (r_year, Rno) VALUES (1403, 12)"),
      QStringLiteral("INSERT INTO factor (r_year, Rno, radif) VALUES (1403, 12, 1)")}},
    {"weighbridge ticket",
     &Weighbridge::TicketKind,
     {1403, 40, {}},
     {QStringLiteral("INSERT INTO baskool (r_year, Sn) VALUES (1403, 40)")}},
    {"receipt",
     &Treasury::ReceiptKind,
     {1403, 8, {}},
     {QStringLiteral("INSERT INTO daryaft (r_year, sn) VALUES (1403, 8)")}},
    {"payment",
     &Treasury::PaymentKind,
     {1403, 8, {}},
     {QStringLiteral("INSERT INTO Pardakht (r_year, sn) VALUES (1403, 8)")}},
};

// gtest names a case by its kind.
void PrintTo(const KindCase &c, std::ostream *os) { *os << c.name; }

const QString Date = QStringLiteral("1403/02/10");
const QString Refusal = QStringLiteral("بسته");

class DocumentLinesTest : public ControlTest, public ::testing::WithParamInterface<KindCase> {
protected:
    VoucherService service{QSqlDatabase(), QStringLiteral("7")};

    void SetUp() override
    {
        ControlTest::SetUp();
        service = VoucherService(db, QStringLiteral("7"));
        for (const QString &row : GetParam().rows)
            Db::exec(db, row);
    }
    const DocumentKinds::Kind &kind() const { return *GetParam().kind; }
    const DocumentKinds::Key &key() const { return GetParam().key; }

    int post(qint64 amount)
    {
        DocumentPosting p;
        p.kind = &kind();
        p.document = key();
        p.year = Year;
        p.date = Date;
        p.description = QStringLiteral("بابت ") + Date;
        p.refusal = Refusal;
        for (const bool debit : {true, false}) {
            Line l;
            l.moein = debit ? QStringLiteral("1101") : QStringLiteral("2101");
            (debit ? l.debit : l.credit) = Money::fromRials(amount);
            l.flag = FlagTemporary;
            l.type = TypeSubLedger;
            p.lines << l;
        }
        DayVoucherPosting posting(service);
        return posting.post(p);
    }
    bool recall()
    {
        DayVoucherPosting posting(service);
        return posting.recall(kind(), key(), Year, Refusal);
    }
    Placement placement()
    {
        DayVoucherPosting posting(service);
        return posting.placement(kind(), key(), Year);
    }
    std::optional<int> recorded()
    {
        DayVoucherPosting posting(service);
        return posting.recorded(kind(), key());
    }
    /// "voucher:lines:debit" of each voucher that holds the document's lines.
    QStringList where() const
    {
        QVariantList binds;
        const QString sql = QStringLiteral("SELECT sanad_no, COUNT(*), SUM(bedehkar) FROM mas_doc") +
            VoucherService::sourceWhere(Year, DayVoucherPosting::filterOf(kind(), key()), binds) +
            QStringLiteral(" GROUP BY sanad_no ORDER BY sanad_no");
        QStringList out;
        QSqlQuery q = Db::exec(db, sql, binds);
        while (q.next())
            out << QStringLiteral("%1:%2:%3")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toInt())
                       .arg(Money::fromDb(q.value(2)).toGroupedString());
        return out;
    }
    /// A voucher typed in the voucher window: issued, one line of its own.
    void typed(int number, const QString &date = QStringLiteral("1403/03/01"))
    {
        Head h;
        h.year = Year;
        h.number = number;
        h.flag = FlagIssued;
        h.date = date;
        h.type = TypeOrdinary;
        h.description = QStringLiteral("سند دستی");
        service.appendHead(h);
        Line l;
        l.moein = QStringLiteral("1101");
        l.debit = Money::fromRials(5);
        service.appendLines(Year, number, {l});
    }
    void setState(int number, const QString &flag)
    {
        Db::exec(db, QStringLiteral("UPDATE list_asnad SET flag = ? WHERE r_year = ? AND sanad_no = ?"),
                 {flag, Year, number});
        Db::exec(db, QStringLiteral("UPDATE mas_doc SET flag = ? WHERE r_year = ? AND sanad_no = ?"),
                 {flag, Year, number});
        TestDb::settleLineGroups(db);
    }
    QString refusalOf(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const UserError &e) {
            return e.message();
        }
        return {};
    }
};

TEST_P(DocumentLinesTest, ANumberChangedAndTakenAgainNeitherDoublesTheLinesNorTakesTheTypedVoucher)
{
    const int day = post(1000);
    // The voucher window gives the day's voucher another number, and a
    // voucher typed next takes the old one.
    VoucherTables::rewriteHead(db, Year, day, 40, Date, TypeSubLedger, QStringLiteral("بابت ") + Date);
    typed(day);
    const Placement at = placement();
    EXPECT_EQ(at.voucher, 40);
    EXPECT_EQ(at.state, RecordedState::Temporary);

    EXPECT_EQ(post(3000), 40);
    EXPECT_EQ(where(), QStringList{QStringLiteral("40:2:3,000")});
    EXPECT_EQ(recorded(), 40);
    const auto head = service.head(Year, day);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->flag, FlagIssued);
    EXPECT_EQ(service.lineCount(Year, day), 1);

    // Recalled: its lines and the head they left go; the typed voucher stays.
    EXPECT_TRUE(recall());
    EXPECT_TRUE(where().isEmpty());
    EXPECT_FALSE(service.exists(Year, 40));
    EXPECT_FALSE(recorded());
    EXPECT_EQ(service.lineCount(Year, day), 1);
    EXPECT_EQ(placement().state, RecordedState::Issued);
}

TEST_P(DocumentLinesTest, FinalRegistrationNeitherFreezesADocumentByAFormerNumberNorLeavesItsLinesBehind)
{
    // Vouchers 1, 2 and 4 confirmed, 3 deleted earlier: final registration
    // makes them 1, 2 and 3 (the last with former number 4), and the next
    // posting makes the day's voucher 4.
    for (int n : {1, 2, 4})
        voucher(n, FlagConfirmed, QStringLiteral("1403/01/0%1").arg(n), pair());
    FinalRegistration(db, Year).finalize(QStringLiteral("1403/01/31"));
    EXPECT_EQ(post(1000), 4);
    EXPECT_EQ(placement().state, RecordedState::Temporary);
    EXPECT_EQ(post(2000), 4);
    EXPECT_EQ(where(), QStringList{QStringLiteral("4:2:2,000")});

    // A temporary voucher holding the document is moved aside when its
    // number is given to a final voucher: the document follows its lines.
    voucher(5, FlagConfirmed, QStringLiteral("1403/01/20"), pair(700));
    FinalRegistration(db, Year).finalize(QStringLiteral("1403/01/31"));
    const auto moved = placement();
    ASSERT_TRUE(moved.voucher);
    EXPECT_NE(*moved.voucher, 4);
    EXPECT_EQ(moved.state, RecordedState::Temporary);
    EXPECT_EQ(service.head(Year, 4)->flag, FlagFinal);
    EXPECT_EQ(recorded(), *moved.voucher); // carried over by the registration
    EXPECT_EQ(post(3000), *moved.voucher);
    EXPECT_EQ(where(), QStringList{QStringLiteral("%1:2:3,000").arg(*moved.voucher)});
    EXPECT_EQ(service.totals(Year, 4).debit, Money::fromRials(700));
    EXPECT_TRUE(recall());
    EXPECT_TRUE(where().isEmpty());
    EXPECT_EQ(service.totals(Year, 4).debit, Money::fromRials(700));
}

TEST_P(DocumentLinesTest, OnlyItsOwnClosedLinesFreezeADocumentAndTheRefusalNamesTheirVoucher)
{
    // Its lines deleted by hand, its voucher then confirmed with other
    // lines: the document is free and goes into a day's voucher again.
    const int first = post(1000);
    Db::exec(db, QStringLiteral("DELETE FROM mas_doc WHERE r_year = ? AND sanad_no = ?"), {Year, first});
    service.appendLines(Year, first, {[] {
                            Line l;
                            l.moein = QStringLiteral("1101");
                            l.debit = Money::fromRials(5);
                            return l;
                        }()});
    setState(first, FlagConfirmed);
    EXPECT_EQ(placement().state, RecordedState::Issued);
    const int second = post(2000);
    EXPECT_NE(second, first);
    EXPECT_EQ(where(), QStringList{QStringLiteral("%1:2:2,000").arg(second)});
    EXPECT_EQ(service.lineCount(Year, first), 1);

    // Its own lines closed: refused by the voucher's current number, with
    // nothing written or taken away.
    VoucherTables::rewriteHead(db, Year, second, 60, Date, TypeSubLedger, QStringLiteral("بابت"));
    for (const QString &flag : {FlagConfirmed, FlagFinal}) {
        setState(60, flag);
        const QString expected = DayVoucherPosting::refusalNaming(Refusal, 60);
        EXPECT_EQ(refusalOf([&] { post(9000); }), expected);
        EXPECT_EQ(refusalOf([&] { recall(); }), expected);
        EXPECT_EQ(where(), QStringList{QStringLiteral("60:2:2,000")});
        EXPECT_EQ(placement().voucher, 60);
        EXPECT_EQ(placement().state, flag == FlagFinal ? RecordedState::Final : RecordedState::Confirmed);
    }
}

TEST_P(DocumentLinesTest, ADeletedDaysVoucherWhoseNumberIsTypedAgainIsNeverWrittenNorDeleted)
{
    const int day = post(1000);
    service.deleteVoucherRows(Year, day);
    typed(day);
    const int next = post(2000);
    EXPECT_NE(next, day);
    EXPECT_EQ(where(), QStringList{QStringLiteral("%1:2:2,000").arg(next)});
    EXPECT_TRUE(recall());
    EXPECT_TRUE(where().isEmpty());
    const auto head = service.head(Year, day);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->flag, FlagIssued);
    EXPECT_EQ(service.lineCount(Year, day), 1);
    // Recalled with nothing anywhere: nothing to take, the typed voucher kept.
    EXPECT_FALSE(recall());
    EXPECT_TRUE(service.exists(Year, day));
}

INSTANTIATE_TEST_SUITE_P(EveryPostingKind, DocumentLinesTest, ::testing::ValuesIn(Kinds),
                         [](const ::testing::TestParamInfo<KindCase> &info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return name.toStdString();
                         });

} // namespace
