/*
 * Checks the asset cards against a test database: the depreciation arithmetic, the yearly run that
 * writes its figures to the cards, the saving of a typed card, and the filtered list. Rows come
 * from card(), which inserts straight into amval, or from input(), a minimal acceptable card that
 * a test alters before AssetCards::save. Two tests open a second connection that plays another
 * workstation, to show what a run or a save does when the same row changes elsewhere. Amounts are
 * stored in ten-thousandths of a rial, so 979,726 rials reads back from the table as 9797260000.
 */
#include "BillingTexts.h"
#include "DataSet.h"
#include "Figures.h"
#include "assets/AssetCards.h"
#include "assets/AssetList.h"
#include "assets/Depreciation.h"
#include "billing_fixture.h"
#include "helpers/TextHelpers.h"

#include <QSqlQuery>

namespace {

using namespace BillingText;

class Assets : public BillingTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first: it prepares the database the inserts below write to and
        // names the detail groups in the settings.
        BillingTest::SetUp();
        Db::exec(db, QStringLiteral("INSERT INTO vahed (code, name) VALUES (1, 'عدد'), (2, 'دستگاه')"));
        subsidiary(QStringLiteral("0101"), QStringLiteral("ساختمان"));
        // The three details lie in the groups the settings give to cost centres (4), custodians
        // (3) and assets (5). A code that is right in one field is therefore wrong in another: 7
        // is accepted as custodian but refused as cost centre.
        detail(5, QStringLiteral("4"), QStringLiteral("تولید"));
        detail(7, QStringLiteral("3"), QStringLiteral("انباردار"));
        detail(9, QStringLiteral("5"), QStringLiteral("خودرو"));
    }
    // The smallest card that save accepts: accounts, details, dates and figures stay empty. The
    // unit name must match a row of vahed exactly, here the one with code 1.
    static AssetCards::Input input(const QString &number = QStringLiteral("1"))
    {
        AssetCards::Input in;
        in.number = number;
        in.tag = QStringLiteral("P-1");
        in.name = QStringLiteral("ساختمان اداری");
        in.unitName = QStringLiteral("عدد");
        in.stateName = QStringLiteral("در حال بهره برداري");
        return in;
    }
    // A card straight into the table: number, state, method, rate, price,
    // opening, in-use date, and the list's columns.
    void card(int number, int state, int method, QVariant rate, qint64 price, qint64 opening, const QString &inUse,
              int costCentre = 0, const QString &year = Year)
    {
        // Going round AssetCards::save lets a test store what a save refuses, such as the in-use
        // date 1398/7/10. The year's depreciation starts at 0 and the computation date is not set,
        // so a date found there later was written by a run. The tag is padded to three digits
        // (P001, P002), which makes its text order the same as the number order. A cost centre of
        // 0 is stored as NULL.
        Db::exec(db,
                 QStringLiteral("INSERT INTO amval (r_year, Rno, pelak, name, Vazeiat, EstehlakType, Nerkh, Price, "
                                "EstehlakAnbashtehAvalDoreh, DateBahrehBardari, MarkazHazineh, EstehlahTayeDoreh) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                 {year.toInt(), number, QStringLiteral("P%1").arg(number, 3, 10, QLatin1Char('0')),
                  QStringLiteral("دارایی %1").arg(number), state, method, rate, Money::fromRials(price).toDb(),
                  Money::fromRials(opening).toDb(), inUse,
                  costCentre ? QVariant(costCentre) : QVariant(QMetaType(QMetaType::Int))});
    }
    qint64 yearDepreciation(int number)
    {
        // The year is fixed at 1403, the one card() writes to unless told otherwise; a card of
        // another year is not seen here.
        return Money::fromDb(
                   Db::scalar(db, QStringLiteral("SELECT EstehlahTayeDoreh FROM amval WHERE r_year = 1403 AND Rno = ?"),
                              {number}))
            .wholeRials();
    }
    /// A change to a sound card and the message that refuses it.
    struct Refused {
        std::function<void(AssetCards::Input &)> change;
        QString message;
    };
    /// Each change is refused with its message, and no card is written.
    template <std::size_t N> void expectRefused(const Refused (&cases)[N])
    {
        // Every case starts from a new input(), so one case's change cannot cause the refusal of
        // the next. The count at the end covers the whole table, so a test must call this before
        // it writes a card of its own.
        for (const Refused &c : cases) {
            AssetCards::Input in = input();
            c.change(in);
            EXPECT_EQ(refusal([&] { AssetCards::save(db, Year, in); }), c.message) << c.message.toStdString();
        }
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM amval")), 0);
    }
};

TEST_F(Assets, DepreciationArithmeticIsExact)
{
    // A typed NULL, standing for a card whose rate was never filled in.
    const QVariant none(QMetaType(QMetaType::Double));
    // Under method 0 the rate is a life in years: price × days / 365 / rate, so 12,000,000 × 149 /
    // 365 / 5 = 979,726. Under method 1 it is a percentage of what is left: (10,000,000 −
    // 2,000,000) × 20% × 272 / 365 = 1,192,329. The days are those after the given month. A zero
    // or NULL rate gives minus one rial, while an unknown method gives 0.
    struct Case {
        int month, method;
        QVariant rate;
        qint64 price, opening, expected;
    } cases[] = {
        {7, 0, 5.0, 12'000'000, 0, 979'726},
        {3, 1, 20.0, 10'000'000, 2'000'000, 1'192'329},
        {12, 0, 5.0, 1'000'000, 0, 0},
        {1, 0, 1.0, 365'000, 0, 334'000},           // d = 334
        {1, 0, 1.0, 3'650'000, 310'000, 3'339'999}, // would leave nothing: one rial stays
        {7, 0, 0.0, 1'000'000, 0, -1},
        {7, 1, none, 1'000'000, 0, -1},
        {7, 2, 5.0, 1'000'000, 0, 0},    // no such method
        {7, 0, 2.0, 1'825, 0, 372},      // 372.5: halves to even
        {7, 0, 2.0, 5'475, 0, 1'118},    // 1117.5
        {11, 1, 0.1, 182'500, 0, 14},    // 14.5; binary products give 14.500000000000002
        {4, 1, 0.3, 182'500, 0, 362},    // 361.5; binary products give 361.49999999999994
        {6, 0, 2.5, 365'000, 0, 71'600}, // 179/365/2.5
    };
    // With method 0 the opening figure does not reduce the base but limits the result: 3,650,000 ×
    // 334 / 365 is 3,340,000, which with the opening 310,000 would use up the whole price, so
    // 3,339,999 is expected.
    for (const Case &c : cases)
        EXPECT_EQ(Depreciation::yearDepreciation(c.month, c.method, c.rate, Money::fromRials(c.price),
                                                 Money::fromRials(c.opening)),
                  Money::fromRials(c.expected))
            << c.month << " " << c.method << " " << c.price;
    // Days left in a 365-day year once the month is over: six months of 31 days, five of 30 and a
    // last one of 29. Month 1 leaves 365 − 31 = 334, month 6 leaves 179 and month 12 leaves none,
    // which is why an asset taken into use in month 12 gets no depreciation that year.
    const int days[] = {334, 303, 272, 241, 210, 179, 149, 119, 89, 59, 29, 0};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(Depreciation::daysAfterMonth(m), days[m - 1]) << m;
}

TEST_F(Assets, ACardAnotherWorkstationChangesDuringTheRunWaitsForIt)
{
    card(1, 1, 0, 5.0, 12'000'000, 0, QStringLiteral("1398/07/10"));
    const QSqlDatabase other = TestDb::openSecond(connectionName, QStringLiteral("assets_other"));
    // The other workstation gives up at once instead of waiting.
    Db::exec(other,
             TestDb::usingPostgres() ? QStringLiteral("SET lock_timeout = '200ms'")
                                     : QStringLiteral("PRAGMA busy_timeout = 200"));
    // The callback runs inside the run, on the same thread, so the run cannot go on until the
    // update returns. Without the short timeouts above, the update would wait for a lock that is
    // released only after it gives up.
    bool changed = true;
    // Between the run's reading and its writing, the card's price changes.
    Depreciation::run(db, Year, QStringLiteral("1403/05/01"), [&](int pos, int) {
        if (pos == 0) {
            // The lock error is expected and is kept from leaving the callback, where it would
            // break off the run under test.
            try {
                Db::exec(other, QStringLiteral("UPDATE amval SET Price = ? WHERE r_year = 1403 AND Rno = 1"),
                         {Money::fromRials(24'000'000).toDb()});
            } catch (const DbError &) {
                changed = false;
            }
        }
    });
    // It could not: the run wrote the figure of the card it read.
    EXPECT_FALSE(changed);
    // 979,726 belongs to the price of 12,000,000 that was read. Had the new price of 24,000,000
    // slipped in, the figure would no longer match the card's price, for which 1,959,452 would be
    // due.
    EXPECT_EQ(yearDepreciation(1), 979'726);
    // Once the run is over the change goes through.
    Db::exec(other, QStringLiteral("UPDATE amval SET Price = ? WHERE r_year = 1403 AND Rno = 1"),
             {Money::fromRials(24'000'000).toDb()});
    Db::close(QStringLiteral("assets_other"));
}

TEST_F(Assets, ACardShownBeforeTheRunKeepsTheRunsFiguresWhenSaved)
{
    card(1, 1, 0, 5.0, 12'000'000, 0, QStringLiteral("1398/07/10"));
    // card() leaves the unit out; code 1 makes the row agree with the unit name that input()
    // carries.
    Db::exec(db, QStringLiteral("UPDATE amval SET Unit = 1"));
    // The card as the window shows it.
    auto shownAs = [&](const std::optional<QSqlRecord> &r) {
        // Price, opening and rate are typed as text equal to what card() stored, so they count as
        // unchanged against the shown record. The other fields are taken from the record itself.
        AssetCards::Input in = input();
        in.tag = r->value(QStringLiteral("pelak")).toString();
        in.name = r->value(QStringLiteral("name")).toString();
        in.stateName = AssetCards::stateName(db, r->value(QStringLiteral("Vazeiat")));
        in.rate = QStringLiteral("5");
        in.inUse = r->value(QStringLiteral("DateBahrehBardari")).toString();
        in.price = QStringLiteral("12,000,000");
        in.opening = QStringLiteral("0");
        in.computedOn = r->value(QStringLiteral("DateMohasebehEstehlak")).toString();
        in.yearDepreciation = Money::fromDb(r->value(QStringLiteral("EstehlahTayeDoreh"))).toGroupedString();
        // The record as it was read is what save compares with: a field equal to it is left alone
        // in the table, and a field that differs is an edit to be written.
        in.shown = r;
        return in;
    };
    auto stored = [&] {
        return TestDb::rowsAsText(db,
                                  QStringLiteral("SELECT name, EstehlahTayeDoreh, DateMohasebehEstehlak, Price "
                                                 "FROM amval WHERE r_year = 1403 AND Rno = 1"));
    };
    const QSqlDatabase other = TestDb::openSecond(connectionName, QStringLiteral("assets_other"));

    // Shown here, then the other workstation runs the depreciation, then
    // the name is corrected here: the run's figure and date stay.
    AssetCards::Input in = shownAs(AssetCards::card(db, Year, 1));
    // The input still holds a zero depreciation and an empty computation date from before the run.
    // Both equal the shown record, so saving the name must not put them back over the run's
    // 979,726 and its date.
    Depreciation::run(other, Year, QStringLiteral("1403/05/01"));
    in.name = QStringLiteral("ساختمان مرکزی");
    EXPECT_EQ(AssetCards::save(db, Year, in), 1);
    EXPECT_EQ(stored(), QStringList{QStringLiteral("ساختمان مرکزی 9797260000 1403/05/01 120000000000")});

    // A field changed here that the other workstation changed meanwhile
    // refuses the save, nothing written; one it did not change is saved.
    in = shownAs(AssetCards::card(db, Year, 1));
    Db::exec(other, QStringLiteral("UPDATE amval SET DateMohasebehEstehlak = '1403/06/01', Price = ?"),
             {Money::fromRials(13'000'000).toDb()});
    // Three values of the date meet here: 1403/05/01 was shown, 1403/06/01 is stored by now, and
    // 1403/05/15 is typed. An edit to a field whose stored value is no longer the shown one is
    // refused, and the new name typed with it is not written either.
    in.computedOn = QStringLiteral("1403/05/15");
    in.name = QStringLiteral("ساختمان");
    EXPECT_EQ(refusal([&] { AssetCards::save(db, Year, in); }), CardChanged);
    EXPECT_EQ(stored(), QStringList{QStringLiteral("ساختمان مرکزی 9797260000 1403/06/01 130000000000")});
    // Back at the shown value, the date is no edit any more, so the stored 1403/06/01 stays. The
    // price stays at 13,000,000 as well, although the input still says 12,000,000.
    in.computedOn = QStringLiteral("1403/05/01");
    EXPECT_EQ(AssetCards::save(db, Year, in), 1);
    EXPECT_EQ(stored(), QStringList{QStringLiteral("ساختمان 9797260000 1403/06/01 130000000000")});
    Db::close(QStringLiteral("assets_other"));
}

TEST_F(Assets, RunWritesTheFlaggedCardsOrRefusesWholly)
{
    // The month of the in-use date sets the days, whatever its year: card 1 dates from 1398/07 and
    // still gets the 149 days after month 7 in 1403. Cards 5 and 6 have no readable month, one
    // lacking a date and the other having a one-digit month.
    card(1, 1, 0, 5.0, 12'000'000, 0, QStringLiteral("1398/07/10"));
    card(2, 1, 1, 20.0, 10'000'000, 2'000'000, QStringLiteral("1400/03/01"));
    card(3, 3, 0, 5.0, 12'000'000, 0, QStringLiteral("1398/07/10")); // state without depreciation
    card(4, 1, 0, 5.0, 12'000'000, 0, QStringLiteral("1398/07/10"), 0, QStringLiteral("1402"));
    card(5, 1, 0, 5.0, 1'000, 0, QString());
    card(6, 1, 0, 5.0, 1'000, 0, QStringLiteral("1398/7/10"));

    EXPECT_EQ(refusal([&] { Depreciation::run(db, Year, QStringLiteral("1403/05/01")); }), CardsWithoutMonth({5, 6}));
    // Cards 1 and 2 could have been computed, yet they get no date either: one card without a
    // month stops the whole run, and the message lists all such numbers together.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM amval WHERE DateMohasebehEstehlak IS NOT NULL")), 0);

    // Month 12 leaves no days, so cards 5 and 6 now pass the check with a depreciation of 0. They
    // still count as computed and receive the run's date.
    Db::exec(db, QStringLiteral("UPDATE amval SET DateBahrehBardari = '1401/12/01' WHERE Rno IN (5, 6)"));
    int last = 0;
    // Four cards take part: 1, 2, 5 and 6. Card 3 is left out by its state and card 4 by its year,
    // and neither is counted in the callback's maximum.
    EXPECT_EQ(Depreciation::run(db, Year, QStringLiteral("1403/05/01"),
                                [&](int pos, int max) {
                                    last = pos;
                                    EXPECT_EQ(max, 4);
                                }),
              4);
    EXPECT_EQ(last, 4);
    EXPECT_EQ(yearDepreciation(1), 979'726);
    EXPECT_EQ(yearDepreciation(2), 1'192'329);
    EXPECT_EQ(yearDepreciation(3), 0);
    EXPECT_EQ(yearDepreciation(5), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM amval WHERE DateMohasebehEstehlak = '1403/05/01'")), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM amval WHERE r_year = 1402 AND DateMohasebehEstehlak IS NULL")),
              1);
}

TEST_F(Assets, CardChecksInTheirOrder)
{
    // Where two fields of a case are wrong, the message shows which is checked first: the
    // acquisition date before the in-use date, and the cost centre before the custodian. A unit
    // name with a trailing space is not matched to the unit.
    const Refused cases[] = {
        {[](auto &in) { in.tag.clear(); }, Incomplete},
        {[](auto &in) { in.unitName = QStringLiteral("عدد "); }, PickUnit},
        {[](auto &in) { in.stateName.clear(); }, PickState},
        {[](auto &in) { in.account = QStringLiteral("999"); }, WrongAssetAccount},
        {[](auto &in) {
             in.inUse = QStringLiteral("1403/13/01");
             in.acquired = QStringLiteral("1403/01/32");
         },
         Figures::MessageDate.arg(QStringLiteral("تاریخ ایجاد دارایی"), DateMessageDay)},
        {[](auto &in) { in.computedOn = QStringLiteral("140/01/01"); },
         Figures::MessageDate.arg(QStringLiteral("تاریخ محاسبه استهلاک"), DateMessageFormat)},
        {[](auto &in) {
             in.costCentre = QStringLiteral("7");
             in.custodian = QStringLiteral("5");
         },
         WrongCostCentre},
        {[](auto &in) { in.custodian = QStringLiteral("5"); }, WrongCustodian},
        {[](auto &in) { in.assetDetail = QStringLiteral("7"); }, WrongAssetDetail},
        {[](auto &in) { in.price = QStringLiteral("12x"); },
         Figures::MessageUnreadable.arg(QStringLiteral("قیمت تمام شده"), Isolate(QStringLiteral("12x")))},
    };
    expectRefused(cases);

    // Empty accounts and details are accepted; the account is found under
    // its four-character code.
    AssetCards::Input in = input();
    in.account = QStringLiteral("101");
    in.costCentre = QStringLiteral("5");
    in.custodian = QStringLiteral("7");
    in.assetDetail = QStringLiteral("9");
    in.price = QStringLiteral("1,000,000");
    in.rate = QStringLiteral("۲.۵");
    in.method = 1;
    EXPECT_EQ(AssetCards::save(db, Year, in), 1);
    // This input carries no shown record, so the whole card is replaced: the account given by the
    // first save is gone and moein is NULL. The number is not marked fresh, so an existing card is
    // changed rather than a new one added.
    EXPECT_EQ(AssetCards::save(db, Year, input(QStringLiteral("1"))), 1); // saved again: changed
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM amval")), 1);
    EXPECT_TRUE(Db::scalar(db, QStringLiteral("SELECT moein FROM amval")).isNull());
}

TEST_F(Assets, CardFiguresAndDatesAreReadExactlyOrRefusedByNameWithNothingWritten)
{
    using namespace Figures;
    // Twenty nines exceed what a 64-bit integer can hold, even before the scaling to
    // ten-thousandths.
    const QString nines = QStringLiteral("۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹");
    // Signs and digits may be Persian or typographic: a minus sign that is not the ASCII hyphen
    // still makes the figure negative. Four decimals are the limit, so 2.00001 is refused rather
    // than rounded. In a date with both month 13 and day 40, the month is reported.
    const Refused cases[] = {
        {[](auto &in) { in.price = QStringLiteral("-1,000,000"); },
         MessageNegative.arg(QStringLiteral("قیمت تمام شده"))},
        {[&](auto &in) { in.opening = nines; }, MessageTooLarge.arg(QStringLiteral("استهلاک انباشته اول دوره"))},
        {[](auto &in) { in.yearDepreciation = QStringLiteral("−۵"); },
         MessageNegative.arg(QStringLiteral("استهلاک طی دوره"))},
        {[](auto &in) { in.rate = QStringLiteral("-2"); }, MessageNegative.arg(QStringLiteral("نرخ"))},
        {[](auto &in) { in.rate = QStringLiteral("2.00001"); }, MessageDecimals.arg(QStringLiteral("نرخ")).arg(4)},
        {[](auto &in) { in.removedVoucherDate = QStringLiteral("۱۴۰۵/۱۳/۴۰"); },
         MessageDate.arg(QStringLiteral("تاریخ سند حذف"), DateMessageMonth)},
    };
    expectRefused(cases);

    AssetCards::Input in = input();
    in.price = QStringLiteral("۱٬۰۰۰٬۰۰۰٫۵");
    in.rate = QStringLiteral("۲٫۵");
    in.inUse = QStringLiteral("۱۴۰۳/۰۱/۱۵");
    ASSERT_EQ(AssetCards::save(db, Year, in), 1);
    const auto card = AssetCards::card(db, Year, 1);
    ASSERT_TRUE(card);
    // The Persian thousands and decimal separators are understood: 1,000,000.5 rials is
    // 10,000,005,000 ten-thousandths. The date typed in Persian digits is stored in Latin ones.
    EXPECT_EQ(Money::fromDb(card->value(QStringLiteral("Price"))), Money::fromRaw(10'000'005'000));
    EXPECT_EQ(card->value(QStringLiteral("Nerkh")).toDouble(), 2.5);
    EXPECT_EQ(card->value(QStringLiteral("DateBahrehBardari")).toString(), QStringLiteral("1403/01/15"));
}

TEST_F(Assets, NumbersRestartEachYearAndAFreshNumberIsTakenAgain)
{
    card(1, 1, 0, 5.0, 1, 0, {}, 0, QStringLiteral("1402"));
    card(2, 1, 0, 5.0, 1, 0, {}, 0, QStringLiteral("1402"));
    EXPECT_EQ(AssetCards::nextNumber(db, Year), 1);
    EXPECT_FALSE(AssetCards::card(db, Year, 2));
    AssetCards::Input fresh = input(QString::number(AssetCards::nextNumber(db, Year)));
    // The flag tells save that the number was only proposed. If it has been taken meanwhile, the
    // card moves on to the next one, here 2; without the flag the save would change the other
    // workstation's card 1.
    fresh.fresh = true;
    // Another workstation saves number 1 in between.
    AssetCards::save(db, Year, input(QStringLiteral("1")));
    EXPECT_EQ(AssetCards::save(db, Year, fresh), 2);
    EXPECT_EQ(AssetCards::next(db, Year, 1)->value(QStringLiteral("Rno")).toInt(), 2);
    EXPECT_EQ(AssetCards::previous(db, Year, 2)->value(QStringLiteral("Rno")).toInt(), 1);
    EXPECT_FALSE(AssetCards::previous(db, Year, 1));
    // With no current card, next goes to the last card, 2, not to the first.
    EXPECT_EQ(AssetCards::next(db, Year, std::nullopt)->value(QStringLiteral("Rno")).toInt(), 2);

    // Accumulated depreciation is the opening plus the year's figure, 200,000 + 100,000, and the
    // book value is the price less that sum. Text that cannot be read counts as zero here instead
    // of raising an error, as the "x" below shows.
    const AssetCards::EndValues v =
        AssetCards::endValues(QStringLiteral("1,000,000"), QStringLiteral("200,000"), QStringLiteral("100,000"));
    EXPECT_EQ(v.accumulated, Money::fromRials(300'000));
    EXPECT_EQ(v.bookValue, Money::fromRials(700'000));
    EXPECT_EQ(AssetCards::endValues(QStringLiteral("1,000"), QStringLiteral("x"), {}).bookValue,
              Money::fromRials(1'000));
}

TEST_F(Assets, ListCriteriaAndOrders)
{
    card(1, 1, 0, 5.0, 1'000, 0, QStringLiteral("1401/01/01"), 5);
    card(2, 1, 1, 5.0, 2'000, 500, QStringLiteral("1402/01/01"), 6);
    card(3, 3, 0, 5.0, 3'000, 0, QStringLiteral("1403/01/01"), 5);
    // The name holds both wildcard characters of SQL's LIKE, which gives the name criteria below a
    // row that really contains them.
    Db::exec(db, QStringLiteral("UPDATE amval SET name = 'a%b_c', kalaCode = '77' WHERE Rno = 3"));
    DataSet list;
    auto numbers = [&](const AssetList::Criteria &c, AssetList::Order order = AssetList::Order::Number) {
        AssetList::open(list, db, Year, c, order);
        QList<int> out;
        for (int r = 0; r < list.rowCount(); ++r)
            out << list.value(r, QStringLiteral("Rno")).toInt();
        return out;
    };
    // Criteria combine, and both ends of a range are included: a book value up to 1,500 keeps card
    // 2 (2,000 − 500). A state name that does not exist narrows nothing, so the last case returns
    // cards 1 and 3, which have different states.
    struct Case {
        std::function<void(AssetList::Criteria &)> set;
        QList<int> expected;
    } cases[] = {
        {[](auto &) {}, {1, 2, 3}},
        {[](auto &c) {
             c.fromNumber = QStringLiteral("2");
             c.toNumber = QStringLiteral("۲");
         },
         {2}},
        {[](auto &c) { c.costCentre = QStringLiteral("5"); }, {1, 3}},
        {[](auto &c) { c.method = 1; }, {2}},
        {[](auto &c) { c.name = QStringLiteral("%b_"); }, {3}},
        {[](auto &c) {
             c.name = QStringLiteral("%");
             c.itemCode = QStringLiteral("77");
         },
         {3}},
        {[](auto &c) { c.fromTag = QStringLiteral("P002"); }, {2, 3}},
        {[](auto &c) {
             c.fromInUse = QStringLiteral("1402/01/01");
             c.toInUse = QStringLiteral("1402/12/29");
         },
         {2}},
        {[](auto &c) {
             c.fromCost = QStringLiteral("1,500");
             c.toCost = QStringLiteral("3,000");
         },
         {2, 3}},
        {[](auto &c) { c.toBook = QStringLiteral("1,500"); }, {1, 2}},
        {[](auto &c) { c.stateName = QStringLiteral("فروخته شده"); }, {3}},
        {[](auto &c) {
             c.stateName = QStringLiteral("هیچ");
             c.fromCost = QStringLiteral("1,000");
             c.costCentre = QStringLiteral("5");
         },
         {1, 3}},
    };
    for (const Case &c : cases) {
        AssetList::Criteria criteria;
        c.set(criteria);
        EXPECT_EQ(numbers(criteria), c.expected);
    }
    // Cards 1 and 3 share cost centre 5 and card 2 has 6; within a centre the cards follow by
    // number.
    EXPECT_EQ(numbers({}, AssetList::Order::CostCentre), (QList<int>{1, 3, 2}));
    EXPECT_EQ(numbers({}, AssetList::Order::State), (QList<int>{1, 2, 3}));
    AssetList::open(list, db, Year, {}, AssetList::Order::Number);
    EXPECT_EQ(list.value(1, QStringLiteral("sharhtypeEstehlak")).toString(), MethodDeclining);
    EXPECT_EQ(list.value(2, QStringLiteral("sharhvazeiat")).toString(), QStringLiteral("فروخته شده"));
    AssetList::Criteria bad;
    // Unreadable text in a number criterion is refused by build itself, with the field's name,
    // instead of being ignored as an unknown state name is.
    bad.custodian = QStringLiteral("x");
    EXPECT_EQ(refusal([&] { AssetList::build(db, Year, bad, AssetList::Order::Number); }),
              NotANumber(QStringLiteral("تحویل گیرنده")));
}

} // namespace
