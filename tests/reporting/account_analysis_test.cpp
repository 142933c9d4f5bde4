// The account analysis: the automatic pairing walk with its edge cases,
// the clearing by a new list, the refusal of an empty subsidiary field and
// the data of the prints.

#include "../ledger/inquiry_fixture.h"
#include "AccountAnalysis.h"
#include "DataSet.h"
#include "TestDatabase.h"
#include "ui/MessageService.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace AccountAnalysis;
using SmallYear::rials;

namespace {

class AccountAnalysisTest : public DbTest {
protected:
    // One line per voucher of subsidiary 1103 (detail 10001 unless said),
    // in voucher order: reference, debit, credit.
    struct L {
        const char *ref;
        qint64 bed, bes;
        const char *tafsily = "10001";
    };
    void SetUp() override
    {
        DbTest::SetUp();
        Db::exec(db, QStringLiteral("INSERT INTO accountent (code, r_year, name) VALUES (10001, '1403', ?)"),
                 {QStringLiteral("علي احمدي")});
        const L lines[] = {
            {"7", 100, 0},         {"7", 0, 100},               // a pair
            {"0", 100, 0},         {"0", 0, 100},               // no reference: never
            {"5", 100, 0},         {"5", 50, 0},  {"5", 0, 50}, // first two do not offset; the third is not tried back
            {"8", 0, 100},         {"8", 100, 0},               // credit first pairs too
            {"9", 10, 0},          {"9", 0, 10},  {"9", 10, 0}, // two by two from the first
            {"6", 30, 0, "10002"},                              // another detail account
        };
        int no = 1;
        for (const L &l : lines) {
            SmallYear::addHead(db, SmallYear::Year, no, QStringLiteral("1403/02/01"), 2, 0);
            SmallYear::addLine(db, SmallYear::Year, no, 1, QStringLiteral("1403/02/01"), 2, 0, QStringLiteral("1103"),
                               QString::fromUtf8(l.tafsily), l.bed, l.bes, 0, 0, QStringLiteral("00000"),
                               QString::fromUtf8(l.ref));
            ++no;
        }
        Db::exec(db, QStringLiteral("UPDATE list_asnad SET sharh = ? WHERE sanad_no = 1"),
                 {QStringLiteral("چک بانکی")});
        filter = {QStringLiteral("1103"), QStringLiteral("10001"), QStringLiteral("1403/01/01"),
                  QStringLiteral("1403/12/29")};
    }

    // Pair number of each voucher's line (0 = open), by voucher number.
    std::vector<int> kinds()
    {
        std::vector<int> out;
        QSqlQuery q = Db::exec(
            db,
            QStringLiteral("SELECT kind FROM mas_doc WHERE moein = '1103' AND tafsily = '10001' ORDER BY sanad_no"));
        while (q.next())
            out.push_back(q.value(0).isNull() ? 0 : q.value(0).toInt());
        return out;
    }

    Filter filter;
};

} // namespace

TEST_F(AccountAnalysisTest, PairingWalksNeighboursOnly)
{
    DataSet q;
    // By reference: 0 0 | 5 5 5 | 7 7 | 8 8 | 9 9 9.
    EXPECT_EQ(autoPair(q, db, SmallYear::Year, filter), 3);
    EXPECT_EQ(kinds(), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 2, 2, 3, 3, 0}));
    // The grid shows them too.
    ASSERT_EQ(q.rowCount(), 12);
    EXPECT_EQ(q.value(5, QStringLiteral("kind")).toInt(), 1);
    EXPECT_EQ(q.value(5, QStringLiteral("sharhsanad")).toString(), QStringLiteral("چک بانکی"));
    EXPECT_EQ(q.value(6, QStringLiteral("sharhsanad")).toString(), QString());
    EXPECT_EQ(q.value(6, QStringLiteral("sharhtafsily")).toString(), QStringLiteral("علي احمدي"));

    // A new list clears the pairs of the account in the period.
    list(q, db, SmallYear::Year, filter);
    EXPECT_EQ(kinds(), std::vector<int>(12, 0));
}

TEST_F(AccountAnalysisTest, StalePairNumbersAreClearedInTheTableAndInTheGrid)
{
    // Pair numbers left by an earlier run, on lines that pair again and on
    // lines that do not; the other detail account keeps its own.
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET kind = 4 WHERE sanad_no IN (1, 3, 5)"));
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET kind = 6 WHERE sanad_no = 13"));
    DataSet q;
    list(q, db, SmallYear::Year, filter);
    EXPECT_EQ(kinds(), std::vector<int>(12, 0));
    ASSERT_EQ(q.rowCount(), 12);
    for (int row = 0; row < q.rowCount(); ++row)
        EXPECT_TRUE(q.value(row, QStringLiteral("kind")).isNull()) << row;
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT kind FROM mas_doc WHERE sanad_no = 13")).toInt(), 6);

    // A stored 0 counts as a pair number too: it becomes empty.
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET kind = 4 WHERE sanad_no IN (1, 3, 5)"));
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET kind = 0 WHERE sanad_no IN (2, 4)"));
    EXPECT_EQ(autoPair(q, db, SmallYear::Year, filter), 3);
    EXPECT_EQ(kinds(), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 2, 2, 3, 3, 0}));
    EXPECT_EQ(
        Db::scalar(db,
                   QStringLiteral(
                       "SELECT COUNT(*) FROM mas_doc WHERE moein = '1103' AND tafsily = '10001' AND kind IS NOT NULL"))
            .toInt(),
        6);
    int shown = 0;
    for (int row = 0; row < q.rowCount(); ++row)
        shown += q.value(row, QStringLiteral("kind")).isNull() ? 0 : 1;
    EXPECT_EQ(shown, 6);
}

TEST_F(AccountAnalysisTest, PairsBeyondOneStatementAreAllWritten)
{
    // 1,203 pairs of another account, two lines a voucher: the pair numbers
    // go to the lines in batches, the last one short.
    constexpr int Pairs = 1203;
    TransactionGuard tx(db);
    for (int k = 0; k < Pairs; ++k) {
        const int no = 100 + k;
        SmallYear::addHead(db, SmallYear::Year, no, QStringLiteral("1403/03/01"), 2, 0);
        const QString ref = QStringLiteral("R%1").arg(k, 4, 10, QLatin1Char('0'));
        SmallYear::addLine(db, SmallYear::Year, no, 1, QStringLiteral("1403/03/01"), 2, 0, QStringLiteral("1104"),
                           QStringLiteral("10001"), 10 + k, 0, 0, 0, QStringLiteral("00000"), ref);
        SmallYear::addLine(db, SmallYear::Year, no, 2, QStringLiteral("1403/03/01"), 2, 0, QStringLiteral("1104"),
                           QStringLiteral("10001"), 0, 10 + k, 0, 0, QStringLiteral("00000"), ref);
    }
    tx.commit();
    Filter many = filter;
    many.moein = QStringLiteral("1104");
    DataSet q;
    EXPECT_EQ(autoPair(q, db, SmallYear::Year, many), Pairs);
    // Pair k+1 on both lines of voucher 100+k; the first account untouched.
    EXPECT_EQ(
        Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE moein = '1104' AND kind = sanad_no - 99"))
            .toInt(),
        2 * Pairs);
    EXPECT_EQ(kinds(), std::vector<int>(12, 0));
}

TEST_F(AccountAnalysisTest, EmptyOrBadSubsidiaryIsRefusedAndNothingCleared)
{
    DataSet q;
    autoPair(q, db, SmallYear::Year, filter);
    const auto before = kinds();
    for (const char *moein : {"", "  ", "11x3"}) {
        SCOPED_TRACE(moein);
        Filter f = filter;
        f.moein = QString::fromUtf8(moein);
        try {
            list(q, db, SmallYear::Year, f);
            ADD_FAILURE() << "not refused";
        } catch (const UserError &e) {
            if (f.moein.trimmed().isEmpty()) {
                EXPECT_EQ(e.message(), NeedSubsidiary);
            }
        }
        EXPECT_THROW(autoPair(q, db, SmallYear::Year, f), UserError);
        EXPECT_EQ(kinds(), before);
    }
}

TEST_F(AccountAnalysisTest, ARangeDateThatIsNoJalaliDateIsRefusedNamingItsFieldAndNothingCleared)
{
    DataSet q;
    autoPair(q, db, SmallYear::Year, filter);
    const auto before = kinds();
    struct Case {
        const char *from, *to, *field;
    } cases[] = {
        {"1403/13/40", "1403/12/29", "از تاريخ"},
        {"1403/01/01", "1403/12/31", "لغايت"},
        {"", "1403/12/29", "از تاريخ"},
        {"1403/01/01", "abc", "لغايت"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.to);
        Filter f = filter;
        f.from = QString::fromUtf8(c.from);
        f.to = QString::fromUtf8(c.to);
        for (const bool pairing : {false, true}) {
            try {
                pairing ? void(autoPair(q, db, SmallYear::Year, f)) : list(q, db, SmallYear::Year, f);
                ADD_FAILURE() << "not refused";
            } catch (const UserError &e) {
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.field))) << e.message().toStdString();
            }
            EXPECT_EQ(kinds(), before);
        }
    }
    // Persian digits read as the same dates.
    Filter persian = filter;
    persian.from = QStringLiteral("۱۴۰۳/۰۱/۰۱");
    persian.to = QStringLiteral("۱۴۰۳/۱۲/۲۹");
    EXPECT_EQ(autoPair(q, db, SmallYear::Year, persian), 3);
}

TEST_F(AccountAnalysisTest, PrintsCarryTheOpenBalance)
{
    DataSet q, g;
    autoPair(q, db, SmallYear::Year, filter);
    // Open: 0 D100, 0 C100, 5 D100, 5 D50, 5 C50, 9 D10 -> 110.
    struct Case {
        Items items;
        int rows;
    };
    for (const Case &c : {Case{Items::Open, 6}, Case{Items::Matched, 6}, Case{Items::All, 12}}) {
        const QVariantMap hand =
            preparePrint(g, db, SmallYear::Year, filter, c.items, QStringLiteral("t"), QStringLiteral("1403/05/05"));
        EXPECT_EQ(g.rowCount(), c.rows);
        EXPECT_EQ(hand.value(QStringLiteral("f")).toString(), QStringLiteral("110"));
        EXPECT_EQ(hand.value(QStringLiteral("b")).toString(), QStringLiteral("حساب شماره10001-1103  علي احمدي"));
        EXPECT_EQ(hand.value(QStringLiteral("e")).toString(), QStringLiteral(" تاريخ :1403/05/05"));
    }
    // A negative balance in parentheses; none open: empty.
    Filter f = filter;
    f.tafsily.clear();
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET bestankar = ? WHERE sanad_no = 13"), {rials(500)});
    const QVariantMap hand = preparePrint(g, db, SmallYear::Year, f, Items::Matched, QStringLiteral("t"), {});
    EXPECT_EQ(hand.value(QStringLiteral("f")).toString(), QStringLiteral("(360)"));
    EXPECT_EQ(hand.value(QStringLiteral("b")).toString(), QStringLiteral("حساب شماره-1103  تفصيل نا مشخص"));
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET kind = 1"));
    EXPECT_EQ(preparePrint(g, db, SmallYear::Year, f, Items::Open, {}, {}).value(QStringLiteral("f")).toString(),
              QString());
}

TEST_F(AccountAnalysisTest, EditedCellsAreBoundAndChecked)
{
    const qint64 id = Db::toInt64(
        Db::scalar(db, QStringLiteral("SELECT id FROM mas_doc WHERE r_year = '1403' AND sanad_no = 1 AND radif = 1")));
    saveCell(db, SmallYear::Year, id, 1, 1, QStringLiteral("most_no"), QStringLiteral("x'); DROP TABLE mas_doc; --"));
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT most_no FROM mas_doc WHERE sanad_no = 1")).toString(),
              QStringLiteral("x'); DROP TABLE mas_doc; --"));
    EXPECT_THROW(saveCell(db, SmallYear::Year, id, 1, 1, QStringLiteral("sarresid"), QStringLiteral("1403/15/01")),
                 UserError);
    saveCell(db, SmallYear::Year, id, 1, 1, QStringLiteral("sarresid"), QStringLiteral("1403/06/01"));
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT sarresid FROM mas_doc WHERE sanad_no = 1")).toString(),
              QStringLiteral("1403/06/01"));

    // Numbers read before that now name another line (the line read was
    // renumbered since): refused, the line that holds them untouched.
    const auto other = [&] {
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT most_no, sarresid FROM mas_doc WHERE r_year = '1403' AND "
                                              "sanad_no = 1 AND radif = 2"));
        return q.next() ? q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() : QString();
    };
    const QString before = other();
    for (const char *field : {"most_no", "sarresid"}) {
        try {
            saveCell(db, SmallYear::Year, id, 1, 2, QLatin1String(field), QStringLiteral("1403/07/01"));
            ADD_FAILURE() << field << " written";
        } catch (const UserError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("اين سند در اين فاصله تغيير کرده است؛ دوباره بخوانيد")) << field;
        }
    }
    EXPECT_EQ(other(), before);
}
