/*
 * Writes the small year straight into the accounting tables by SQL, so that a test starts from
 * rows no service of the program has shaped. The accounts of each level go in first, then the
 * vouchers, each as one head followed by its lines. The fixture class runs the chosen filling
 * function after the base set-up, anew for each test. Callers give amounts in whole rials and the
 * helper turns them into the stored scale, so expected values must pass through the same helper.
 */
#pragma once
// A small fiscal year for the ledger reports and the account inquiry:
// general accounts of every nature, subsidiary accounts with and without
// detail accounts, and vouchers in every state, among them the opening and
// the closing voucher. Amounts are in whole rials here.
//
//  no  date        state type  lines (D debit, C credit)
//   1  1403/01/01  4     98    1101 D1000 | 3101 C1000
//   2  1403/02/10  3      0    1102/10001 D500 qty in 5 | 4101 C500
//   3  1403/03/15  2      0    1101 D300 | 1102/10001 C300 qty out 7
//   4  1403/04/01  1      0    1104 D999 | 4101 C999           (issued)
//   5  1403/05/20  2      0    5101 D200 | 2101/20001 C200
//   6  1403/06/30  3      0    2101/20001 D50 | 1101 C50
//   7  1403/12/29  4     99    4101 D500 | 5101 C200 | 3101 C300
//   8  1403/04/10  2      0    1102/10002 D70 | 4101 C70
//   9  1403/07/01  2      0    2101/20001/30001 D400 | 1101 C400
//
// Natures: 11 debit (2), 21 credit (3), 31 credit at end (5), 41 credit (3),
// 51 none given (null), 99 none (1, no lines). Year 1403 runs from
// 1403/01/01 to 1403/12/29; lines of 1404 must never count.

#include "TestDatabase.h"
#include "db/Database.h"

#include <QSqlDatabase>
#include <QString>

namespace SmallYear {

inline const QString Year = QStringLiteral("1403");
inline const QString Start = QStringLiteral("1403/01/01");
inline const QString End = QStringLiteral("1403/12/29");

// Amounts are stored as whole numbers of ten-thousandths of a rial: rials(5) is 50000, and a
// stored 12502500 stands for 1250.25.
inline qint64 rials(qint64 r) { return r * 10000; }

// Date, state and type are stored on the line as well as on the head, so the caller passes the
// same values to both. By default the quantities are zero and level 2 is "00000"; level 3 is that
// in every line written here.
inline void addLine(const QSqlDatabase &db, const QString &year, int sanad, int radif, const QString &date, int flag,
                    int type, const QString &moein, const QString &tafsily, qint64 bed, qint64 bes, double qtyBed = 0,
                    double qtyBes = 0, const QString &tafsily2 = QStringLiteral("00000"), const QString &most = {})
{
    // The function is inline, so one counter serves the whole test program, and a new database
    // does not reset it. Ids stay distinct but do not start at 1 in a later test, so look one up
    // by voucher and row.
    static qint64 id = 0;
    // Without a given `most` the reference falls as the voucher number rises: voucher 1 gets R99
    // and voucher 9 gets R91. A list sorted by the wrong one of the two therefore comes out
    // reversed.
    Db::exec(db,
             QStringLiteral(
                 "INSERT INTO mas_doc (r_year, sanad_no, radif, r_date, tafsily, moein, name, bedehkar, bestankar, "
                 "most_no, flag, type_sanad, tafsily2, tafsily3, qty_bed, qty_bes, id) "
                 "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
             {year, sanad, radif, date, tafsily, moein, QStringLiteral("شرح %1-%2").arg(sanad).arg(radif), rials(bed),
              rials(bes), most.isEmpty() ? QStringLiteral("R%1").arg(100 - sanad) : most, QString::number(flag), type,
              tafsily2, QStringLiteral("00000"), qtyBed, qtyBes, ++id});
    // Called for each line and not once at the end of `fill`, so a single line that a test adds
    // goes through it too.
    TestDb::settleLineGroups(db);
}

// Stores number, state, date and type but no amounts; the figures of a voucher are in its lines
// alone.
inline void addHead(const QSqlDatabase &db, const QString &year, int sanad, const QString &date, int flag, int type)
{
    Db::exec(db,
             QStringLiteral("INSERT INTO list_asnad (r_year, sanad_no, flag, r_date, type_sanad) VALUES (?,?,?,?,?)"),
             {year, sanad, QString::number(flag), date, type});
}

// Each voucher of 1403 balances, voucher 7 for instance with 500 against 200 + 300. The tests
// expect sums of exactly these lines, so a line changed or added here changes the expected figures
// there.
inline void fill(const QSqlDatabase &db)
{
    Db::exec(db,
             QStringLiteral("INSERT INTO r_year (r_year, sharh, start_date, end_date, CoId) VALUES (1403, ?, ?, ?, 1)"),
             {QStringLiteral("سال 1403"), Start, End});
    struct K {
        const char *code;
        const char *name;
        QVariant nature;
    };
    const K kols[] = {{"11", "دارايي جاري", 2}, {"21", "بدهي جاري", 3},         {"31", "سرمايه", 5},
                      {"41", "فروش", 3},        {"51", "هزينه ها", QVariant()}, {"99", "حساب بدون گردش", 1}};
    // The empty QVariant of account 51 is bound as a null of type int, so its nature is stored as
    // NULL and not as 0.
    for (const K &k : kols)
        Db::exec(db, QStringLiteral("INSERT INTO kol (r_year, code, kol, mahiat) VALUES (?,?,?,?)"),
                 {Year, QString::fromUtf8(k.code), QString::fromUtf8(k.name),
                  k.nature.isNull() ? QVariant(QMetaType(QMetaType::Int)) : k.nature});
    struct M {
        const char *code;
        const char *name;
        const char *qty;
    };
    // 1103 has no lines and 1104 only issued ones, so both must show zero sums, for different
    // reasons.
    const M moeins[] = {{"1101", "صندوق", ""},      {"1102", "حسابهاي دريافتني", "عدد"}, {"1103", "بانک", ""},
                        {"1104", "پيش پرداخت", ""}, {"2101", "حسابهاي پرداختني", ""},    {"3101", "سرمايه ثبت شده", ""},
                        {"4101", "فروش کالا", ""},  {"5101", "هزينه حقوق", ""}};
    // An empty unit is stored as NULL, not as an empty text; 1102 alone has a unit.
    for (const M &m : moeins)
        Db::exec(db, QStringLiteral("INSERT INTO moein (r_year, code, moein, qty_bed) VALUES (?,?,?,?)"),
                 {Year, QString::fromUtf8(m.code), QString::fromUtf8(m.name),
                  *m.qty ? QVariant(QString::fromUtf8(m.qty)) : QVariant(QMetaType(QMetaType::QString))});
    // The codes are bound as numbers here, while the lines hold them as text of five characters.
    const std::pair<int, const char *> details[] = {
        {10001, "علي احمدي"}, {10002, "رضا کريمي"}, {20001, "شرکت الف"}, {30001, "پروژه ب"}};
    for (const auto &d : details)
        Db::exec(db, QStringLiteral("INSERT INTO accountent (code, r_year, name) VALUES (?,?,?)"),
                 {d.first, Year, QString::fromUtf8(d.second)});
    // Detail levels: 1102 and 2101 take level 1, 2101 also level 2.
    for (const auto &[moein, sath] : {std::pair{"1102", 1}, std::pair{"2101", 1}, std::pair{"2101", 2}})
        Db::exec(db, QStringLiteral("INSERT INTO tafsily_for_moein (moein, sath, tafsily, r_year) VALUES (?,?,1,1403)"),
                 {QString::fromUtf8(moein), sath});

    const QString none = QStringLiteral("00000");
    addHead(db, Year, 1, Start, 4, 98);
    addLine(db, Year, 1, 1, Start, 4, 98, QStringLiteral("1101"), none, 1000, 0);
    addLine(db, Year, 1, 2, Start, 4, 98, QStringLiteral("3101"), none, 0, 1000);
    addHead(db, Year, 2, QStringLiteral("1403/02/10"), 3, 0);
    addLine(db, Year, 2, 1, QStringLiteral("1403/02/10"), 3, 0, QStringLiteral("1102"), QStringLiteral("10001"), 500, 0,
            5, 0);
    addLine(db, Year, 2, 2, QStringLiteral("1403/02/10"), 3, 0, QStringLiteral("4101"), none, 0, 500);
    addHead(db, Year, 3, QStringLiteral("1403/03/15"), 2, 0);
    addLine(db, Year, 3, 1, QStringLiteral("1403/03/15"), 2, 0, QStringLiteral("1101"), none, 300, 0);
    addLine(db, Year, 3, 2, QStringLiteral("1403/03/15"), 2, 0, QStringLiteral("1102"), QStringLiteral("10001"), 0, 300,
            0, 7);
    addHead(db, Year, 4, QStringLiteral("1403/04/01"), 1, 0);
    addLine(db, Year, 4, 1, QStringLiteral("1403/04/01"), 1, 0, QStringLiteral("1104"), none, 999, 0);
    addLine(db, Year, 4, 2, QStringLiteral("1403/04/01"), 1, 0, QStringLiteral("4101"), none, 0, 999);
    addHead(db, Year, 5, QStringLiteral("1403/05/20"), 2, 0);
    addLine(db, Year, 5, 1, QStringLiteral("1403/05/20"), 2, 0, QStringLiteral("5101"), none, 200, 0);
    addLine(db, Year, 5, 2, QStringLiteral("1403/05/20"), 2, 0, QStringLiteral("2101"), QStringLiteral("20001"), 0,
            200);
    addHead(db, Year, 6, QStringLiteral("1403/06/30"), 3, 0);
    addLine(db, Year, 6, 1, QStringLiteral("1403/06/30"), 3, 0, QStringLiteral("2101"), QStringLiteral("20001"), 50, 0);
    addLine(db, Year, 6, 2, QStringLiteral("1403/06/30"), 3, 0, QStringLiteral("1101"), none, 0, 50);
    addHead(db, Year, 7, End, 4, 99);
    // The closing voucher takes back the 500 of voucher 2 but not the 70 of voucher 8, so 4101
    // ends with 570 - 500 = 70 in credit instead of zero.
    addLine(db, Year, 7, 1, End, 4, 99, QStringLiteral("4101"), none, 500, 0);
    addLine(db, Year, 7, 2, End, 4, 99, QStringLiteral("5101"), none, 0, 200);
    addLine(db, Year, 7, 3, End, 4, 99, QStringLiteral("3101"), none, 0, 300);
    addHead(db, Year, 8, QStringLiteral("1403/04/10"), 2, 0);
    addLine(db, Year, 8, 1, QStringLiteral("1403/04/10"), 2, 0, QStringLiteral("1102"), QStringLiteral("10002"), 70, 0);
    addLine(db, Year, 8, 2, QStringLiteral("1403/04/10"), 2, 0, QStringLiteral("4101"), none, 0, 70);
    addHead(db, Year, 9, QStringLiteral("1403/07/01"), 2, 0);
    // The one line with a detail account at level 2; without it the level-2 list of 2101/20001
    // would have a single row.
    addLine(db, Year, 9, 1, QStringLiteral("1403/07/01"), 2, 0, QStringLiteral("2101"), QStringLiteral("20001"), 400, 0,
            0, 0, QStringLiteral("30001"));
    addLine(db, Year, 9, 2, QStringLiteral("1403/07/01"), 2, 0, QStringLiteral("1101"), none, 0, 400);
    // Another year's lines never count.
    addHead(db, QStringLiteral("1404"), 1, QStringLiteral("1404/01/01"), 4, 98);
    // Booked on 1101 on purpose: a sum that forgets the year would give 1300 + 7777 = 9077 in
    // debit.
    addLine(db, QStringLiteral("1404"), 1, 1, QStringLiteral("1404/01/01"), 4, 98, QStringLiteral("1101"), none, 7777,
            0);
}

} // namespace SmallYear

/// A test on a fresh database holding the small year as `Fill` writes it:
/// SmallYear::fill, or a year built on it.
template <void (*Fill)(const QSqlDatabase &) = SmallYear::fill> class YearTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base comes first, because `Fill` needs the `db` it prepares.
        DbTest::SetUp();
        Fill(db);
    }
};
