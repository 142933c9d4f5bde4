// The detail-account inquiry: the subsidiary accounts of a detail account's
// postings past the issued state, with balances by each one's own nature.

#include "vouchers_fixture.h"

#include "db/Migrator.h"
#include "inquiry/DetailInquiry.h"

using namespace Vouchers;

class DetailInquiryTest : public VoucherTest {
protected:
    void post(int number, const QString &flag, const QString &moein, const QString &t1, const QString &t2, qint64 debit,
              qint64 credit)
    {
        VoucherService s(db, User);
        if (!s.exists(Year, number))
            s.appendHead(newHead(number, flag));
        Line l = amountLine(moein, t1, debit, credit);
        l.tafsily2 = t2;
        s.appendLine(Year, number, l);
    }
};

TEST_F(DetailInquiryTest, ListsSubsidiariesPastIssuedWithBalancesByTheirOwnNature)
{
    Db::exec(db, QStringLiteral("UPDATE moein SET mahiat = NULL WHERE code = '1101'"));
    Db::exec(db, QStringLiteral("UPDATE moein SET mahiat = 0 WHERE code = '1103'"));
    post(2, FlagTemporary, QStringLiteral("1102"), QStringLiteral("00012"), NoDetail, 900, 0);
    post(2, FlagTemporary, QStringLiteral("1102"), QStringLiteral("00012"), NoDetail, 0, 400);
    post(3, FlagFinal, QStringLiteral("2101"), QStringLiteral("00012"), NoDetail, 100,
         0); // credit nature: debit shows negative
    post(3, FlagFinal, QStringLiteral("1101"), QStringLiteral("00012"), NoDetail, 0, 250);   // empty nature counts as 1
    post(4, FlagIssued, QStringLiteral("1103"), QStringLiteral("00012"), NoDetail, 5000, 0); // issued: not counted
    post(3, FlagFinal, QStringLiteral("1103"), QStringLiteral("00012"), NoDetail, 60,
         0); // nature 0 is stored, not empty
    post(3, FlagFinal, QStringLiteral("1102"), QStringLiteral("00013"), QStringLiteral("00012"), 77, 0); // level 2 only
    post(3, FlagFinal, QStringLiteral("1102"), QStringLiteral("00013"), QStringLiteral("10001"), 5,
         0); // 10001 only at level 2
    QStringList got;
    for (const auto &r : DetailInquiry::moeinsOfDetail(db, Year, 12))
        got << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                   .arg(r.moein, r.name, r.natureCaption, Money::fromRaw(r.debit).toPlainString(),
                        Money::fromRaw(r.credit).toPlainString(), Money::fromRaw(r.balanceDebit).toPlainString(),
                        Money::fromRaw(r.balanceCredit).toPlainString());
    EXPECT_EQ(got,
              (QStringList{QStringLiteral("1101 صندوق فاقد ماهيت 0 250 0 250"),
                           QStringLiteral("1102 مشتريان بدهکار طي دوره 900 400 500 0"),
                           QStringLiteral("1103 موجودي  60 0 0 -60"),
                           QStringLiteral("2101 فروشندگان بستانکار طي دوره 100 0 0 -100")}));
    EXPECT_TRUE(DetailInquiry::moeinsOfDetail(db, Year, 10001).isEmpty());

    EXPECT_EQ(DetailInquiry::detailName(db, Year, QStringLiteral("1"), 12), QStringLiteral("علي"));
    EXPECT_TRUE(DetailInquiry::detailName(db, Year, QStringLiteral("2"), 12).isNull());
}

namespace {

// The indexes of the line table led by the year and the detail account,
// each with its columns.
QStringList indexesByDetail(const QSqlDatabase &db)
{
    QStringList out;
    if (Db::isPostgres(db)) {
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE tablename = 'mas_doc' "
                                              "ORDER BY indexname"));
        while (q.next()) {
            const QString def = q.value(1).toString();
            const QString columns = def.mid(def.lastIndexOf(QLatin1Char('(')) + 1).chopped(1);
            if (columns.startsWith(QLatin1String("r_year, tafsily")))
                out << q.value(0).toString() + QLatin1String(": ") + columns;
        }
        return out;
    }
    QStringList names;
    QSqlQuery q =
        Db::exec(db,
                 QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'mas_doc' "
                                "ORDER BY name"));
    while (q.next())
        names << q.value(0).toString();
    for (const QString &name : names) {
        QStringList columns;
        QSqlQuery c = Db::exec(db, QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {name});
        while (c.next())
            columns << c.value(0).toString();
        if (columns.join(QLatin1String(", ")).startsWith(QLatin1String("r_year, tafsily")))
            out << name + QLatin1String(": ") + columns.join(QLatin1String(", "));
    }
    return out;
}

} // namespace

// A change of a line's state rewrites every index holding the state: the
// sums by detail account keep one, on a new database and on one where the
// inquiry's own index was added before. SQLite keeps none: the path-sums
// index serves its reads by detail account.
TEST_F(DetailInquiryTest, TheLinesKeepOneIndexByDetailAccount)
{
    // The cost centres' own costs are read through the same index, widened.
    EXPECT_EQ(indexesByDetail(db),
              Db::isPostgres(db)
                  ? QStringList{QStringLiteral("mas_doc_detail: r_year, tafsily, moein, state_group, r_date, "
                                               "bedehkar, bestankar, type_sanad, sanad_eslah, date_eslah")}
                  : QStringList{});
    const QStringList one{QStringLiteral("mas_doc_detail: r_year, tafsily, moein, flag, r_date, bedehkar, bestankar")};
    Db::exec(db, QStringLiteral("DROP INDEX IF EXISTS mas_doc_detail"));
    Db::exec(
        db,
        QStringLiteral("CREATE INDEX mas_doc_tafsily_sums ON mas_doc (r_year, tafsily, moein, flag, r_date, bedehkar, "
                       "bestankar)"));
    Db::exec(
        db,
        QStringLiteral("CREATE INDEX mas_doc_detail ON mas_doc (r_year, tafsily, flag, moein, bedehkar, bestankar)"));
    Db::exec(db, QStringLiteral("DELETE FROM schema_version WHERE version = 60"));
    EXPECT_EQ(Migrator::apply(db), 1);
    EXPECT_EQ(indexesByDetail(db), one);
}
