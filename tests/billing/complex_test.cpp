/*
 * Checks the register of a building complex's units and the rent and charge vouchers posted from
 * it. Units are saved through ComplexUnits, or inserted with SQL where a test needs particular
 * combinations; ComplexVoucher::issue then stores the accounts as the year's settings, takes a
 * voucher number and writes a head with a debit and a credit line for each unit charged. The tests
 * follow these writes into Dunkaro, DunkaroSetting, list_asnad and mas_doc. Second connections and
 * threads play other workstations, and a database trigger forces a failure halfway through a
 * voucher.
 */
#include "BillingTexts.h"
#include "Figures.h"
#include "billing_fixture.h"
#include "complex/ComplexUnits.h"
#include "complex/ComplexVoucher.h"
#include "helpers/TextHelpers.h"
#include "TestDatabase.h"
#include "DataSet.h"
#include "db/RowEdits.h"
#include "Workstations.h"

#include <algorithm>
#include <barrier>

#include <QSqlQuery>

namespace {

using namespace BillingText;

class Complex : public BillingTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, as the tables and accounts below go into its database.
        // Details 10 and 11 lie in the group the settings give to persons and may be owner or
        // tenant; 20 lies in the staff group and is there to be refused.
        BillingTest::SetUp();
        complexTables();
        detail(10, QStringLiteral("2"), QStringLiteral("مالک"));
        detail(11, QStringLiteral("2"), QStringLiteral("مستاجر"));
        detail(20, QStringLiteral("3"), QStringLiteral("کارمند"));
        for (const char *code : {"1101", "1102", "6101", "6102"})
            subsidiary(QString::fromLatin1(code));
    }
    ComplexUnits::Input unitInput(const QString &floor, const QString &unit, const QString &owner = {},
                                  const QString &tenant = {}, const QString &rent = {}, const QString &charge = {})
    {
        // Dates are not among the parameters; a test that needs a start or end sets it on the
        // result. Arguments left out stay empty, which save stores as no code or no amount.
        ComplexUnits::Input in;
        in.floor = floor;
        in.unit = unit;
        in.owner = owner;
        in.tenant = tenant;
        in.rent = rent;
        in.charge = charge;
        return in;
    }
    ComplexVoucher::Request request(ComplexVoucher::Mode mode, const QString &number = {})
    {
        ComplexVoucher::Request r;
        r.mode = mode;
        // The accounts are given by position: debtors, empty units, charge income, rent income.
        // The voucher lines expected further down show the same use: 1101 and 1102 are debited,
        // 6101 is credited for charges and 6102 for rent.
        r.accounts = {QStringLiteral("1101"), QStringLiteral("1102"), QStringLiteral("6101"), QStringLiteral("6102")};
        r.number = number;
        r.description = QStringLiteral("شارژ فروردین");
        r.date = QStringLiteral("1403/01/31");
        return r;
    }
    int issue(const ComplexVoucher::Request &r)
    {
        // The two dates are the limits of the financial year; a request dated outside them is
        // refused.
        return ComplexVoucher::issue(db, Year, QStringLiteral("10001"), QStringLiteral("1403/01/01"),
                                     QStringLiteral("1403/12/29"), r);
    }
    // "radif moein tafsily bedehkar bestankar" per line, by line number.
    QStringList voucherLines(int number)
    {
        QStringList out;
        QSqlQuery q = Db::exec(
            db,
            QStringLiteral("SELECT radif, moein, tafsily, tafsily2, bedehkar, bestankar, most_no, atf1, "
                           "flag, type_sanad, name FROM mas_doc WHERE r_year = ? AND sanad_no = ? ORDER BY radif"),
            {Year, number});
        // What is the same on all lines is checked here, so the returned text holds just the parts
        // that differ. An empty most_no needs two checks, because a NULL also reads as an empty
        // string: the column must be empty and yet not NULL.
        while (q.next()) {
            EXPECT_EQ(q.value(3).toString(), QStringLiteral("00000"));
            EXPECT_EQ(q.value(6).toString(), QString());
            EXPECT_FALSE(q.value(6).isNull());
            EXPECT_TRUE(q.value(7).isNull());
            EXPECT_EQ(q.value(8).toString(), QStringLiteral("1"));
            EXPECT_EQ(q.value(9).toInt(), 0);
            EXPECT_EQ(q.value(10).toString(), QStringLiteral("شارژ فروردین"));
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toString(), q.value(2).toString())
                       .arg(Money::fromDb(q.value(4)).wholeRials())
                       .arg(Money::fromDb(q.value(5)).wholeRials());
        }
        return out;
    }
};

TEST_F(Complex, SavingAUnitTwiceAsksAndStoresTheNamesOfTheCodes)
{
    // The last argument says whether replacing an existing unit has been confirmed. It does not
    // matter for a new unit, so false still adds the row, and no message is shown.
    EXPECT_EQ(ComplexUnits::save(db, Year,
                                 unitInput(QStringLiteral("2"), QStringLiteral("A"), QStringLiteral("10"), {},
                                           QStringLiteral("1,500,000")),
                                 false),
              ComplexUnits::Saved::Added);
    EXPECT_TRUE(messages().shown.isEmpty());
    // The owner's name changed in the chart since: the name stored is the
    // one of the code now, whatever a label showed.
    Db::exec(db, QStringLiteral("UPDATE accountent SET name = ? WHERE code = 10"), {QStringLiteral("مالک تازه")});
    const ComplexUnits::Input changed = unitInput(QStringLiteral("2"), QStringLiteral("A"), QStringLiteral("10"),
                                                  QStringLiteral("11"), QStringLiteral("1,500,000"));
    // An existing unit changes only once the window's question is answered.
    EXPECT_EQ(ComplexUnits::save(db, Year, changed, false), ComplexUnits::Saved::Declined);
    // No shown record is passed, so the whole row is replaced under its key of year, floor and
    // unit. The count below shows that no second row appears.
    EXPECT_EQ(ComplexUnits::save(db, Year, changed, true), ComplexUnits::Saved::Updated);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Dunkaro")), 1);
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT sharhMalek, sharhMostajer, Ejareh, sharg FROM Dunkaro"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("مالک تازه"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("مستاجر"));
    EXPECT_EQ(Money::fromDb(q.value(2)), Money::fromRials(1500000));
    // A charge left empty is stored as NULL, not as zero.
    EXPECT_TRUE(q.value(3).isNull());

    // Emptied codes store no code and an empty name; "No" keeps the row.
    EXPECT_EQ(ComplexUnits::save(db, Year, unitInput(QStringLiteral("2"), QStringLiteral("A")), false),
              ComplexUnits::Saved::Declined);
    // Once confirmed, the empty input clears owner and tenant. The codes become NULL, and the
    // names are cleared with them, so no name is left without its code.
    ComplexUnits::save(db, Year, unitInput(QStringLiteral("2"), QStringLiteral("A")), true);
    q = Db::exec(db, QStringLiteral("SELECT tafsilMalek, sharhMalek, tafsilMostajer, sharhMostajer FROM Dunkaro"));
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).isNull());
    EXPECT_EQ(q.value(1).toString(), QString());
    EXPECT_TRUE(q.value(2).isNull());
    EXPECT_EQ(q.value(3).toString(), QString());

    ComplexUnits::remove(db, Year, 2, QStringLiteral("A"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Dunkaro")), 0);
}

TEST_F(Complex, AnEditOfAShownUnitWritesOnlyWhatChangedAndRefusesAFieldChangedMeanwhile)
{
    detail(12, QStringLiteral("2"), QStringLiteral("مستاجر تازه"));
    ComplexUnits::save(db, Year,
                       unitInput(QStringLiteral("2"), QStringLiteral("A"), QStringLiteral("10"), QStringLiteral("11"),
                                 QStringLiteral("1,000,000")),
                       false);
    // Two unit windows show the unit.
    DataSet units;
    ComplexUnits::open(units, db, Year);
    ASSERT_EQ(units.rowCount(), 1);
    // A copy of the row as both windows first saw it: tenant 11, rent 1,000,000, no charge. Both
    // saves below pass this same record, which is out of date for the second of them.
    const QSqlRecord shown = units.record(0);
    // The second records the new tenant and rent.
    const QSqlDatabase other = TestDb::openSecond(connectionName, connectionName + QStringLiteral("_other"));
    ComplexUnits::save(other, Year,
                       unitInput(QStringLiteral("2"), QStringLiteral("A"), QStringLiteral("10"), QStringLiteral("12"),
                                 QStringLiteral("2,000,000")),
                       true, &shown);
    // The first changes the charge only: the tenant and rent stay.
    EXPECT_EQ(ComplexUnits::save(db, Year,
                                 unitInput(QStringLiteral("2"), QStringLiteral("A"), QStringLiteral("10"),
                                           QStringLiteral("11"), QStringLiteral("1,000,000"), QStringLiteral("50,000")),
                                 true, &shown),
              ComplexUnits::Saved::Updated);
    const QString stored = QStringLiteral("SELECT tafsilMostajer, sharhMostajer, Ejareh, sharg FROM Dunkaro");
    EXPECT_EQ(TestDb::rowsAsText(db, stored),
              QStringList{QStringLiteral("12 مستاجر تازه %1 %2")
                              .arg(Money::fromRials(2000000).toDb().toLongLong())
                              .arg(Money::fromRials(50000).toDb().toLongLong())});
    // Changing the rent the other workstation changed: refused, nothing
    // written.
    try {
        // The rent was shown as 1,000,000, is stored as 2,000,000 and is typed as 1,200,000, so
        // writing it would lose the other window's figure.
        ComplexUnits::save(db, Year,
                           unitInput(QStringLiteral("2"), QStringLiteral("A"), QStringLiteral("10"),
                                     QStringLiteral("11"), QStringLiteral("1,200,000"), QStringLiteral("60,000")),
                           true, &shown);
        // Reached when save returns without an exception; without this line the test would pass
        // although nothing was refused.
        ADD_FAILURE() << "saved over the other workstation's rent";
    } catch (const UserError &e) {
        EXPECT_EQ(e.message(), Db::rowChangedMessage());
    }
    // The charge of 60,000 typed in the same save is not stored either: one refused field holds
    // back the whole save.
    EXPECT_EQ(TestDb::rowsAsText(db, stored),
              QStringList{QStringLiteral("12 مستاجر تازه %1 %2")
                              .arg(Money::fromRials(2000000).toDb().toLongLong())
                              .arg(Money::fromRials(50000).toDb().toLongLong())});
    Db::close(connectionName + QStringLiteral("_other"));
}

TEST_F(Complex, UnitFiguresAndDatesAreReadExactlyOrRefusedByNameWithNothingWritten)
{
    using namespace Figures;
    const QString rent = QStringLiteral("مبلغ اجاره بها");
    const QString charge = QStringLiteral("شارژ");
    // Each case sets one faulty field. The last one has a wrong month and a wrong day, and the
    // month is the one reported.
    const struct {
        QString rent, charge, start;
        QString message;
    } cases[] = {
        {QStringLiteral("-۱۰۰"), {}, {}, MessageNegative.arg(rent)},
        {{}, QStringLiteral("۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹"), {}, MessageTooLarge.arg(charge)},
        {{}, QStringLiteral("1.00001"), {}, MessageDecimals.arg(charge).arg(4)},
        {{}, {}, QStringLiteral("۱۴۰۵/۱۳/۴۰"), MessageDate.arg(QStringLiteral("تاریخ شروع"), DateMessageMonth)},
    };
    for (const auto &c : cases) {
        ComplexUnits::Input in = unitInput(QStringLiteral("1"), QStringLiteral("A"), {}, {}, c.rent, c.charge);
        in.start = c.start;
        // Replacement is confirmed in advance, so it is the reading of the figure or date that
        // stops the save and not the question about an existing unit.
        EXPECT_EQ(refusal([&] { ComplexUnits::save(db, Year, in, true); }), c.message) << c.message.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Dunkaro")), 0);

    // The same kinds of text in acceptable form: Persian digits in the floor, the owner code and
    // the date, and Persian separators in the amounts. The charge of 250.5 rials is kept exactly,
    // as 2,505,000 ten-thousandths.
    ComplexUnits::Input in = unitInput(QStringLiteral("۱"), QStringLiteral("A"), QStringLiteral("۱۰"), {},
                                       QStringLiteral("۱٬۵۰۰٬۰۰۰"), QStringLiteral("۲۵۰٫۵"));
    in.start = QStringLiteral("۱۴۰۳/۰۱/۰۱");
    EXPECT_EQ(ComplexUnits::save(db, Year, in, true), ComplexUnits::Saved::Added);
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT tabagheh, tafsilMalek, Ejareh, sharg, Datestart FROM Dunkaro"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 10);
    EXPECT_EQ(Money::fromDb(q.value(2)), Money::fromRials(1'500'000));
    EXPECT_EQ(Money::fromDb(q.value(3)), Money::fromRaw(2'505'000));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("1403/01/01"));
}

TEST_F(Complex, UnitChecksInTheirOrder)
{
    // Blanks alone count as an empty unit name. An owner code is refused in the same way whether
    // it is a staff member's or no number at all, and a tenant code that has no account gets the
    // tenant's message.
    struct Case {
        ComplexUnits::Input in;
        QString message;
    } cases[] = {
        {unitInput({}, QStringLiteral("A")), Incomplete},
        {unitInput(QStringLiteral("1"), QStringLiteral("  ")), Incomplete},
        {unitInput(QStringLiteral("x"), QStringLiteral("A")), FloorNotNumber},
        {unitInput(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("20")),
         OwnerNotPerson}, // staff, not a person
        {unitInput(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("علی")), OwnerNotPerson},
        {unitInput(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("10"), QStringLiteral("99")),
         TenantNotPerson},
        {unitInput(QStringLiteral("1"), QStringLiteral("A"), {}, {}, QStringLiteral("12a")),
         Figures::MessageUnreadable.arg(QStringLiteral("مبلغ اجاره بها"), Isolate(QStringLiteral("12a")))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(refusal([&] { ComplexUnits::save(db, Year, c.in, true); }), c.message) << c.in.floor.toStdString();
    ComplexUnits::Input dated = unitInput(QStringLiteral("1"), QStringLiteral("A"));
    dated.end = QStringLiteral("1403/13/01");
    EXPECT_EQ(refusal([&] { ComplexUnits::save(db, Year, dated, true); }),
              Figures::MessageDate.arg(QStringLiteral("تاریخ پایان"), DateMessageMonth));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Dunkaro")), 0);
    EXPECT_EQ(ComplexUnits::personName(db, Year, QStringLiteral("۱۱")), QStringLiteral("مستاجر"));
    // The lookup is limited to the group of persons, so the staff code 20 gives an empty name
    // although the account exists.
    EXPECT_EQ(ComplexUnits::personName(db, Year, QStringLiteral("20")), QString());
}

TEST_F(Complex, RentAndChargeVouchersChargeTheRightUnits)
{
    // Direct inserts put in the zero and NULL amounts as they stand. The names of owner and tenant
    // are left out, since the voucher lines are expected to carry the codes alone.
    auto unit = [this](const char *name, QVariant owner, QVariant tenant, QVariant rent, QVariant charge) {
        Db::exec(
            db,
            QStringLiteral("INSERT INTO Dunkaro (r_year, tabagheh, vahed, tafsilMalek, tafsilMostajer, Ejareh, sharg) "
                           "VALUES (1403, 1, ?, ?, ?, ?, ?)"),
            {QString::fromLatin1(name), owner, tenant, rent, charge});
    };
    const QVariant none(QMetaType(QMetaType::Int));
    const QVariant noAmount(QMetaType(QMetaType::LongLong));
    auto rials = [](qint64 r) { return Money::fromRials(r).toDb(); };
    unit("1", none, 11, rials(1000), rials(100));   // tenant only
    unit("2", 10, none, rials(2000), rials(200));   // owner only: no rent
    unit("3", none, none, rials(3000), rials(300)); // neither
    unit("4", 10, 11, rials(4000), rials(0));       // no charge
    unit("5", none, none, noAmount, rials(500));    // no rent

    // Units 2 and 4 have an owner recorded and give no rent lines, even though unit 4 also has a
    // tenant and a rent of 4,000. Unit 5 has no rent. That leaves unit 1, debited to tenant 11,
    // and unit 3, debited to the debtors account with the empty detail 00000.
    const int rent = issue(request(ComplexVoucher::Mode::Rent));
    EXPECT_EQ(rent, 2); // a year without vouchers starts at 2
    EXPECT_EQ(
        voucherLines(rent),
        (QStringList{"1 1101 00011 1000 0", "2 6102 00000 0 1000", "3 1101 00000 3000 0", "4 6102 00000 0 3000"}));
    // A charge falls on the tenant of unit 1 and the owner of unit 2 through account 1101. Units 3
    // and 5 have neither and go to the account for empty units, 1102, with detail 00000. Unit 4 is
    // skipped because its charge is 0. The number follows the rent voucher's.
    const int charge = issue(request(ComplexVoucher::Mode::Charge));
    EXPECT_EQ(charge, 3);
    EXPECT_EQ(voucherLines(charge),
              (QStringList{"1 1101 00011 100 0", "2 6101 00000 0 100", "3 1101 00010 200 0", "4 6101 00000 0 200",
                           "5 1102 00000 300 0", "6 6101 00000 0 300", "7 1102 00000 500 0", "8 6101 00000 0 500"}));
    QSqlQuery head = Db::exec(
        db, QStringLiteral("SELECT flag, type_sanad, r_date, sharh FROM list_asnad WHERE r_year = ? AND sanad_no = ?"),
        {Year, charge});
    ASSERT_TRUE(head.next());
    EXPECT_EQ(head.value(0).toString(), QStringLiteral("1"));
    EXPECT_EQ(head.value(1).toInt(), 0);
    EXPECT_EQ(head.value(2).toString(), QStringLiteral("1403/01/31"));

    // A typed free number is used; without any charged unit the voucher
    // has a head and no lines.
    Db::exec(db, QStringLiteral("DELETE FROM Dunkaro"));
    // 40 leaves a gap after voucher 3, so a typed number need not be the next in line; it just
    // must not be in use.
    EXPECT_EQ(issue(request(ComplexVoucher::Mode::Charge, QStringLiteral("40"))), 40);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE sanad_no = 40")), 0);
}

TEST_F(Complex, TheYearsFirstChargeFromTwoWorkstationsAtOnceIsPostedByBoth)
{
    // One unit with a charge and no persons is enough for each voucher to have lines. The year has
    // no settings row yet, so both workstations try to create it while also asking for the first
    // voucher number.
    Db::exec(db, QStringLiteral("INSERT INTO Dunkaro (r_year, tabagheh, vahed, sharg) VALUES (1403, 1, '1', ?)"),
             {Money::fromRials(100).toDb()});
    // A barrier can be used again once both threads have passed, so the same object also starts
    // the second round below.
    std::barrier start(2);
    QStringList errors;
    QList<int> numbers;
    QMutex lock;
    // Each thread works on its own connection and shares the two lists under the mutex. Exceptions
    // are turned into text inside the thread and checked afterwards on the main one, so a failure
    // shows the database's own message.
    OnWorkstationsAtOnce(connectionName, QStringLiteral("_ws"), 2, [&](QSqlDatabase &own, int) {
        start.arrive_and_wait();
        try {
            const int n = ComplexVoucher::issue(own, Year, QStringLiteral("10001"), QStringLiteral("1403/01/01"),
                                                QStringLiteral("1403/12/29"), request(ComplexVoucher::Mode::Charge));
            const QMutexLocker l(&lock);
            numbers << n;
        } catch (const UserError &e) {
            const QMutexLocker l(&lock);
            errors << e.message();
        } catch (const DbError &e) {
            const QMutexLocker l(&lock);
            errors << e.text();
        }
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // Which workstation comes first is left open, so the numbers are sorted: one gets 2, the other
    // 3, and neither is refused because the number was taken.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (QList<int>{2, 3}));
    // The comparison with a one-element list also proves that a single settings row exists for the
    // year, although both workstations wrote it.
    EXPECT_EQ(TestDb::rowsAsText(db,
                                 QStringLiteral("SELECT r_year, daramadcharge, bedehkaran, bedehkariVahedKhali, "
                                                "daramadEjareh FROM DunkaroSetting")),
              QStringList{QStringLiteral("1403 6101 1101 1102 6102")});
    // Opening the settings of a year without a row, from two at once.
    OnWorkstationsAtOnce(connectionName, QStringLiteral("_open"), 2, [&](QSqlDatabase &own, int) {
        start.arrive_and_wait();
        try {
            // Loading is not a pure read: a year without settings gets its row here. Two loads at
            // once must end with one row and no duplicate-key error.
            ComplexVoucher::loadSettings(own, QStringLiteral("1404"));
        } catch (const UserError &e) {
            const QMutexLocker l(&lock);
            errors << e.message();
        } catch (const DbError &e) {
            const QMutexLocker l(&lock);
            errors << e.text();
        }
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DunkaroSetting WHERE r_year = 1404")), 1);
}

TEST_F(Complex, VoucherChecksRefuseBeforeWritingButKeepTheSettings)
{
    // This stores debtors 1101 in the settings and takes number 2, which one of the cases below
    // then asks for. There are no units, so the voucher consists of its head.
    issue(request(ComplexVoucher::Mode::Rent)); // voucher 2
    // The account for empty units is required even for a rent voucher, which does not use it. A
    // date can be a valid day and still be refused for lying outside the year, as 1402/12/29 does.
    struct Case {
        std::function<void(ComplexVoucher::Request &)> change;
        QString message;
    } cases[] = {
        {[](auto &r) { r.description.clear(); }, Incomplete},
        {[](auto &r) { r.accounts.emptyUnits.clear(); }, Incomplete},
        {[](auto &r) { r.date = QStringLiteral("1403/02/32"); }, DateMessageDay},
        {[](auto &r) { r.date = QStringLiteral("1402/12/29"); }, DateOutOfYear},
        {[](auto &r) { r.accounts.rentIncome = QStringLiteral("6109"); }, NotSubsidiary(QStringLiteral("درآمد اجاره"))},
        {[](auto &r) { r.number = QStringLiteral("2"); }, VoucherTaken},
        {[](auto &r) { r.number = QStringLiteral("x"); }, VoucherNumberNotNumber},
    };
    for (const Case &c : cases) {
        ComplexVoucher::Request r = request(ComplexVoucher::Mode::Rent);
        r.accounts.debtors = QStringLiteral("1102"); // written whatever follows
        c.change(r);
        EXPECT_EQ(refusal([&] { issue(r); }), c.message) << c.message.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad")), 1);
    // The accepted voucher stored 1101, so 1102 can only come from a refused request: the accounts
    // typed in the window are kept although no voucher was made.
    EXPECT_EQ(ComplexVoucher::loadSettings(db, Year).debtors, QStringLiteral("1102"));
}

TEST_F(Complex, AFailureInsideTheVoucherLeavesNothing)
{
    // The unit has a rent and no owner, so the voucher must write a line. Without such a unit it
    // would be a head alone, and the trigger on mas_doc would not fire.
    Db::exec(db, QStringLiteral("INSERT INTO Dunkaro (r_year, tabagheh, vahed, Ejareh) VALUES (1403, 1, 'A', ?)"),
             {Money::fromRials(10).toDb()});
    // Both branches make any insert into mas_doc fail. PostgreSQL needs a function for the trigger
    // to call, while SQLite takes the statement in the trigger itself.
    if (TestDb::usingPostgres()) {
        Db::exec(db,
                 QStringLiteral("CREATE FUNCTION refuse_line() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; "
                                "END $$ LANGUAGE plpgsql"));
        Db::exec(db,
                 QStringLiteral(
                     "CREATE TRIGGER refuse BEFORE INSERT ON mas_doc FOR EACH ROW EXECUTE FUNCTION refuse_line()"));
    } else {
        Db::exec(
            db,
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON mas_doc BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    // Loading before the attempt gives the value to compare with, and it creates the year's
    // settings row, so the failed voucher changes an existing row instead of adding one.
    const ComplexVoucher::Accounts before = ComplexVoucher::loadSettings(db, Year);
    ComplexVoucher::Request changed = request(ComplexVoucher::Mode::Rent);
    changed.accounts.debtors = QStringLiteral("1102");
    // Unlike a refusal by the checks, which keeps the typed accounts, an error while the voucher
    // is being written takes the settings back with it.
    EXPECT_THROW(issue(changed), DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad")), 0);
    // One transaction with the voucher: the settings written before it went too.
    EXPECT_EQ(ComplexVoucher::loadSettings(db, Year).debtors, before.debtors);
    // PostgreSQL requires the table's name when a trigger is dropped; SQLite does not accept it.
    Db::exec(db,
             QStringLiteral("DROP TRIGGER refuse") +
                 (TestDb::usingPostgres() ? QStringLiteral(" ON mas_doc") : QString()));
    // The failed attempt used up no number: the next voucher is again 2, and its two lines are the
    // debit and credit of the one unit.
    EXPECT_EQ(issue(request(ComplexVoucher::Mode::Rent)), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc")), 2);
}

TEST_F(Complex, TheVoucherReadsNoUnitsBeforeTheRegisterExists)
{
    // The set-up made the table, so it is dropped to get a database where the register was never
    // opened. Reading the units then gives an empty list instead of a database error, and the
    // voucher is still issued, with the first number of the year.
    Db::exec(db, QStringLiteral("DROP TABLE Dunkaro"));
    EXPECT_TRUE(ComplexVoucher::units(db, Year).isEmpty());
    EXPECT_EQ(issue(request(ComplexVoucher::Mode::Charge)), 2);
}

} // namespace
