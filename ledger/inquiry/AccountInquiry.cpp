/*
 * Builds the lists a user drills through, from general account to subsidiary account, through up
 * to three detail levels to the voucher lines, and stores changed cells of a line. The openers
 * declare their columns, register calculated fields where the level has them, and then run the
 * query; setUpSubsidiaryLevel leaves that last step to its caller. Sums come from grouped queries
 * and are matched to rows in memory, by codeNumber or by trimmed text. Money stays in qint64
 * ten-thousandths until balanceText or unitPrice turns it into text, while quantities are doubles.
 */
#include "AccountInquiry.h"

#include "DataSet.h"
#include "Figures.h"
#include "InquiryTexts.h"
#include "control/ControlTexts.h"
#include "Money.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherTableWriter.h"

#include <QSqlQuery>
#include <cmath>
#include <stdexcept>

namespace AccountInquiry {
namespace {

// Gives codes that differ in padding or digit script one key: "1", "01" and " 01 " all become 1.
// Text that is not a whole number becomes -1, which generalSums never stores, so a lookup with it
// yields zero sums.
int codeNumber(const QString &code)
{
    bool ok = false;
    const int n = InputRules::LatinDigits(code.trimmed()).toInt(&ok);
    return ok ? n : -1;
}

// The order of these four columns is a contract with readSums, which reads them by position. A
// column added or moved here must be moved there too.
QString sumsSelect()
{
    return QStringLiteral("%1, %2, SUM(qty_bed), SUM(qty_bes)")
        .arg(Db::sumMoney(QStringLiteral("bedehkar")), Db::sumMoney(QStringLiteral("bestankar")));
}

// Reads four neighbouring columns starting at `first`, in the order sumsSelect writes them: debit,
// credit, quantity in, quantity out. subsidiarySums passes 1 because column 0 holds the code.
Sums readSums(const QSqlQuery &q, int first)
{
    return {Db::toInt64(q.value(first)), Db::toInt64(q.value(first + 1)), q.value(first + 2).toDouble(),
            q.value(first + 3).toDouble()};
}

QVariant money(qint64 raw) { return QVariant::fromValue<qlonglong>(raw); }

// Fills the two balance columns from one pair of sums, so that the general, subsidiary and first
// detail levels split a balance by the same rule. The row's set must have man_bed and man_bes
// among its calculated fields.
void setBalance(DataSet &set, int row, qint64 bed, qint64 bes, const QVariant &nature)
{
    const Tbank::KolBalance b = Tbank::balanceByNature(bed, bes, nature);
    set.setValue(row, QStringLiteral("man_bed"), money(b.manBed));
    set.setValue(row, QStringLiteral("man_bes"), money(b.manBes));
}

} // namespace

// Leaves qtyBed and qtyBes at zero, since the general level shows no quantities. The handler
// around the whole body passes a database error to rethrowSumOverflow, as a sum too large for its
// type can fail in the query itself.
QHash<int, Sums> generalSums(const QSqlDatabase &db, const QString &year)
try {
    QHash<int, Sums> out;
    QSqlQuery q =
        Db::exec(db,
                 QStringLiteral("SELECT moein, %1, %2 FROM mas_doc WHERE r_year = ? AND state_group > 0 GROUP BY moein")
                     .arg(Db::sumMoney(QStringLiteral("bedehkar")), Db::sumMoney(QStringLiteral("bestankar"))),
                 {year});
    while (q.next()) {
        // Several subsidiary codes fold into one general account here: "0101" and "0102" both give
        // "01" and so key 1. Codes whose first two characters are not a number belong to no
        // general account and are skipped.
        const int k = codeNumber(q.value(0).toString().left(2));
        if (k < 0)
            continue;
        // The first code of an account creates a zeroed entry and later ones add to it. addSums is
        // used in place of a plain plus because this addition happens outside the database, where
        // the query's own overflow check cannot see it.
        Sums &s = out[k];
        s.bed = Db::addSums(s.bed, Db::toInt64(q.value(1)));
        s.bes = Db::addSums(s.bes, Db::toInt64(q.value(2)));
    }
    return out;
} catch (const DbError &e) {
    Db::rethrowSumOverflow(e);
}

// Keys the result by the trimmed subsidiary code as text, not by number, so a caller must look up
// with a trimmed code as setUpSubsidiaryLevel does. Accounts without counted lines have no entry.
QHash<QString, Sums> subsidiarySums(const QSqlDatabase &db, const QString &year, const QString &kol2)
try {
    QHash<QString, Sums> out;
    // A range on moein: every code that begins with the general code.
    const int k = codeNumber(kol2);
    QString sql = QStringLiteral("SELECT moein, %1 FROM mas_doc WHERE r_year = ? AND state_group > 0 AND moein >= ?")
                      .arg(sumsSelect());
    QVariantList binds{year, kol2};
    // The upper bound is the next two-digit code: for "04" the range is moein >= "04" and moein <
    // "05", which takes in "0401" as well as "0499". 99 gets no upper bound, because "100" sorts
    // before "99" as text and the range would be empty.
    if (k >= 0 && k < 99) {
        sql += QStringLiteral(" AND moein < ?");
        binds << QStringLiteral("%1").arg(k + 1, 2, 10, QLatin1Char('0'));
    }
    QSqlQuery q = Db::exec(db, sql + QStringLiteral(" GROUP BY moein"), binds);
    while (q.next())
        out.insert(q.value(0).toString().trimmed(), readSums(q, 1));
    return out;
} catch (const DbError &e) {
    Db::rethrowSumOverflow(e);
}

void openGeneralLevel(DataSet &kol, const QSqlDatabase &db, const QString &year)
{
    using namespace InquiryTexts;
    constexpr bool adds = ReportColumns::Sums;
    kol.declare({{"code", ColCode, FigureKind::Code},
                 {"kol", ColAccountName},
                 {"bed", ColDebit, FigureKind::Amount, adds},
                 {"bes", ColCredit, FigureKind::Amount, adds},
                 {"man_bed", ColDebitBalance, FigureKind::Amount, adds},
                 {"man_bes", ColCreditBalance, FigureKind::Amount, adds},
                 {"sharhmahiat", ColNature}});
    // The callback works on the whole set, so generalSums runs once for a calculation and not once
    // per row. It captures the connection and year by value, as it must not depend on this
    // function's arguments still being alive.
    kol.setCalculatedFields({QStringLiteral("bed"), QStringLiteral("bes"), QStringLiteral("man_bed"),
                             QStringLiteral("man_bes"), QStringLiteral("sharhmahiat")},
                            [db, year](DataSet &set) {
                                const QHash<int, Sums> sums = generalSums(db, year);
                                for (int i = 0; i < set.rowCount(); ++i) {
                                    const QVariant code = set.value(i, QStringLiteral("code"));
                                    const QVariant nature = set.value(i, QStringLiteral("mahiat"));
                                    // Set before the test for a null code, so such a row still
                                    // shows its nature while its amounts stay unset.
                                    set.setValue(i, QStringLiteral("sharhmahiat"), Tbank::natureCaption(nature));
                                    if (code.isNull())
                                        continue;
                                    // value() returns zeroed sums for an account without postings,
                                    // so it shows 0 and not an empty cell.
                                    const Sums s = sums.value(codeNumber(code.toString()));
                                    set.setValue(i, QStringLiteral("bed"), money(s.bed));
                                    set.setValue(i, QStringLiteral("bes"), money(s.bes));
                                    setBalance(set, i, s.bed, s.bes, nature);
                                }
                            });
    kol.open(db, QStringLiteral("SELECT * FROM kol WHERE r_year = ? ORDER BY code"), {year});
}

// Registers columns and calculations without running a query; the caller must open the set
// afterwards. `nature` belongs to the general account and is applied to all its subsidiary
// accounts, unlike the general level, where the nature is read from the row itself.
void setUpSubsidiaryLevel(DataSet &moein, const QSqlDatabase &db, const QString &year, const QString &kol2,
                          const QVariant &nature)
{
    using namespace InquiryTexts;
    constexpr bool adds = ReportColumns::Sums;
    // the quantities shown where the accounts keep them (the window says),
    // never added up over accounts of other units; mand, the balance with
    // its sign, for the window's own use
    moein.declare({{"code", ColCode, FigureKind::Code},
                   {"moein", ColAccountName},
                   {"bed", ColDebit, FigureKind::Amount, adds},
                   {"bes", ColCredit, FigureKind::Amount, adds},
                   {"man_bed", ColDebitBalance, FigureKind::Amount, adds},
                   {"man_bes", ColCreditBalance, FigureKind::Amount, adds},
                   {"qty_bedehkar", ColQtyIn, FigureKind::Quantity},
                   {"qty_bestankar", ColQtyOut, FigureKind::Quantity},
                   {"qty_mand", ColBalance, FigureKind::Quantity},
                   {"mand", {}, FigureKind::Amount, adds, ReportColumns::Hidden}});
    moein.setCalculatedFields({QStringLiteral("bed"), QStringLiteral("bes"), QStringLiteral("mand"),
                               QStringLiteral("man_bed"), QStringLiteral("man_bes"), QStringLiteral("qty_bedehkar"),
                               QStringLiteral("qty_bestankar"), QStringLiteral("qty_mand")},
                              [db, year, kol2, nature](DataSet &set) {
                                  const QHash<QString, Sums> sums = subsidiarySums(db, year, kol2);
                                  for (int i = 0; i < set.rowCount(); ++i) {
                                      const QString code = set.value(i, QStringLiteral("code")).toString().trimmed();
                                      if (code.isEmpty())
                                          continue;
                                      const Sums s = sums.value(code);
                                      set.setValue(i, QStringLiteral("bed"), money(s.bed));
                                      set.setValue(i, QStringLiteral("bes"), money(s.bes));
                                      // Keeps the sign, debit less credit: 300 against 500 gives
                                      // -200. The man_bed and man_bes pair set next shows the same
                                      // difference by side, according to the nature.
                                      set.setValue(i, QStringLiteral("mand"), money(Db::subtractSums(s.bed, s.bes)));
                                      setBalance(set, i, s.bed, s.bes, nature);
                                      set.setValue(i, QStringLiteral("qty_bedehkar"), s.qtyBed);
                                      set.setValue(i, QStringLiteral("qty_bestankar"), s.qtyBes);
                                      set.setValue(i, QStringLiteral("qty_mand"), s.qtyBed - s.qtyBes);
                                  }
                              });
}

// Groups the lines under the path by the code of the asked level. For level 2 the query filters on
// moein and tafsily and groups by tafsily2; for level 3 it filters on tafsily2 as well and groups
// by tafsily3. The sums arrive with the rows, so the callback needs a further query for the names
// alone.
void openDetailLevel(DataSet &list, const QSqlDatabase &db, const QString &year, int level, const QString &moein,
                     const QString &tafsily1, const QString &tafsily2, const QVariant &nature)
try {
    // The column name goes into the SQL text because a placeholder cannot stand for a column. It
    // comes from these three literals and never from the arguments.
    const QString column = level == 1 ? QStringLiteral("tafsily")
        : level == 2                  ? QStringLiteral("tafsily2")
                                      : QStringLiteral("tafsily3");
    QString sql = QStringLiteral("SELECT %1 AS code, %2 AS sum_bed, %3 AS sum_bes, SUM(qty_bed) AS sum_qty_bed, "
                                 "SUM(qty_bes) AS sum_qty_bes FROM mas_doc WHERE r_year = ? AND moein = ?")
                      .arg(column, Db::sumMoney(QStringLiteral("bedehkar")), Db::sumMoney(QStringLiteral("bestankar")));
    QVariantList binds{year, moein};
    // Placeholders are positional, so each condition and its value are added together. Level 3
    // passes both tests and binds year, moein, tafsily1, tafsily2 in that order.
    if (level >= 2) {
        sql += QStringLiteral(" AND tafsily = ?");
        binds << tafsily1;
    }
    if (level >= 3) {
        sql += QStringLiteral(" AND tafsily2 = ?");
        binds << tafsily2;
    }
    sql += QStringLiteral(" AND state_group > 0 GROUP BY %1 ORDER BY %1").arg(column);

    QStringList calc{QStringLiteral("name"),  QStringLiteral("bed"),   QStringLiteral("bes"),
                     QStringLiteral("mand"),  QStringLiteral("qtybd"), QStringLiteral("qty_bes"),
                     QStringLiteral("qtyman")};
    if (level == 1)
        calc << QStringLiteral("man_bed") << QStringLiteral("man_bes");
    using namespace InquiryTexts;
    constexpr bool adds = ReportColumns::Sums;
    // The first level shows the balance by its side, the others with its
    // sign; quantities where the accounts keep them (the window says), never
    // added up over accounts of other units.
    ReportColumns::Declaration columns{{"code", ColCode, FigureKind::Code},
                                       {"name", ColAccountName},
                                       {"bed", ColDebit, FigureKind::Amount, adds},
                                       {"bes", ColCredit, FigureKind::Amount, adds}};
    if (level == 1)
        columns += ReportColumns::Declaration{{"man_bed", ColDebitBalance, FigureKind::Amount, adds},
                                              {"man_bes", ColCreditBalance, FigureKind::Amount, adds}};
    // mand is declared at all levels so that its value can be read, but the last flag shows it at
    // levels 2 and 3 alone, where man_bed and man_bes do not exist.
    columns += ReportColumns::Declaration{{"mand", ColBalance, FigureKind::Amount, adds, level != 1},
                                          {"qtybd", ColQtyIn, FigureKind::Quantity},
                                          {"qty_bes", ColQtyOut, FigureKind::Quantity},
                                          {"qtyman", ColBalance, FigureKind::Quantity}};
    list.declare(columns);
    list.setCalculatedFields(calc, [db, year, level, nature](DataSet &set) {
        // The names of the detail accounts in the list, in one query.
        QHash<int, QString> names;
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ?"), {year});
        while (q.next())
            names.insert(q.value(0).toInt(), q.value(1).toString().trimmed());
        for (int i = 0; i < set.rowCount(); ++i) {
            const QString code = set.value(i, QStringLiteral("code")).toString().trimmed();
            if (code.isEmpty())
                continue;
            const qint64 bed = Db::toInt64(set.value(i, QStringLiteral("sum_bed")));
            const qint64 bes = Db::toInt64(set.value(i, QStringLiteral("sum_bes")));
            const double in = set.value(i, QStringLiteral("sum_qty_bed")).toDouble();
            const double out = set.value(i, QStringLiteral("sum_qty_bes")).toDouble();
            // Names are keyed by number while the voucher lines hold codes as text, so "00012"
            // finds account 12. A code with no account in the year, or one that is not a number,
            // gets an empty name and keeps its sums.
            set.setValue(i, QStringLiteral("name"), names.value(codeNumber(code)));
            set.setValue(i, QStringLiteral("bed"), money(bed));
            set.setValue(i, QStringLiteral("bes"), money(bes));
            set.setValue(i, QStringLiteral("mand"), money(Db::subtractSums(bed, bes)));
            if (level == 1)
                setBalance(set, i, bed, bes, nature);
            set.setValue(i, QStringLiteral("qtybd"), in);
            set.setValue(i, QStringLiteral("qty_bes"), out);
            set.setValue(i, QStringLiteral("qtyman"), in - out);
        }
    });
    list.open(db, sql, binds);
} catch (const DbError &e) {
    Db::rethrowSumOverflow(e);
}

int detailLevels(const QSqlDatabase &db, const QString &year, const QString &moein)
{
    // MAX over no rows still returns one row, holding null, and that null becomes 0 levels.
    const QVariant v =
        Db::scalar(db, QStringLiteral("SELECT MAX(sath) FROM tafsily_for_moein WHERE r_year = ? AND moein = ?"),
                   {year.toInt(), moein});
    return v.isNull() ? 0 : v.toInt();
}

void openLines(DataSet &lines, const QSqlDatabase &db, const QString &year, const QString &moein,
               const QString &tafsily1, const QString &tafsily2, const QString &tafsily3)
{
    QString sql = QStringLiteral("SELECT * FROM mas_doc WHERE r_year = ? AND moein = ?");
    QVariantList binds{year, moein};
    // "00000" at the second or third level stands for no detail account, so it is treated like an
    // empty code and adds no condition. The first-level code is not converted this way.
    const QString t2 = tafsily2 == QLatin1String("00000") ? QString() : tafsily2;
    const QString t3 = tafsily3 == QLatin1String("00000") ? QString() : tafsily3;
    // Adds a condition for each code that is present. With tafsily1 "00012" and tafsily2 "00000",
    // the query gets "AND tafsily = ?" and nothing for the other two levels.
    for (const auto &[column, value] :
         {std::pair{QStringLiteral("tafsily"), tafsily1}, std::pair{QStringLiteral("tafsily2"), t2},
          std::pair{QStringLiteral("tafsily3"), t3}}) {
        if (value.trimmed().isEmpty())
            continue;
        sql += QStringLiteral(" AND %1 = ?").arg(column);
        binds << value.trimmed();
    }
    // Voucher number and line number break ties within a date, so lines of one day keep their
    // voucher order.
    sql += QStringLiteral(" AND flag <> '1' ORDER BY r_date, sanad_no, radif");
    using namespace InquiryTexts;
    constexpr bool adds = ReportColumns::Sums;
    // the quantities, due dates and expiry dates shown where the account
    // keeps them (the window says)
    lines.declare({{"r_date", ColDate, FigureKind::Date},
                   {"name", ColDescription},
                   {"bedehkar", ColDebit, FigureKind::Amount, adds},
                   {"bestankar", ColCredit, FigureKind::Amount, adds},
                   {"sanad_no", ColVoucherNo, FigureKind::Number},
                   {"most_no", ColReference},
                   {"radif", ColVoucherLine, FigureKind::Number},
                   {"qty_bed", ColQtyIn, FigureKind::Quantity, adds},
                   {"qty_bes", ColQtyOut, FigureKind::Quantity, adds},
                   {"sarresid", ColDueDate, FigureKind::Date},
                   {"engheza", ColExpiry, FigureKind::Date}});
    lines.open(db, sql, binds);
}

// Looks the four field positions up once, before the loop, and needs a set that has these fields,
// such as one opened by openLines. No rows give zero totals. Money is added through addSums,
// quantities as plain doubles.
LinesSummary summarize(const DataSet &lines)
{
    LinesSummary s;
    const int cBed = lines.fieldIndex(QStringLiteral("bedehkar")), cBes = lines.fieldIndex(QStringLiteral("bestankar")),
              cIn = lines.fieldIndex(QStringLiteral("qty_bed")), cOut = lines.fieldIndex(QStringLiteral("qty_bes"));
    for (int i = 0; i < lines.rowCount(); ++i) {
        s.bed = Db::addSums(s.bed, Db::toInt64(lines.value(i, cBed)));
        s.bes = Db::addSums(s.bes, Db::toInt64(lines.value(i, cBes)));
        s.qtyIn += lines.value(i, cIn).toDouble();
        s.qtyOut += lines.value(i, cOut).toDouble();
    }
    return s;
}

// Equal sums, including two zeros, count as debit.
QString sideText(qint64 bed, qint64 bes) { return bes > bed ? InquiryTexts::SideCredit : InquiryTexts::SideDebit; }

// Natures 3 and 5 expect credit, 2 and 4 expect debit; a balance on the expected side is printed
// plainly and anything else in parentheses. With nature 2, debit 100000 and credit 300000 the
// difference is -200000 raw, shown as "(20)". Other natures, null among them, show the size
// without a sign of side.
QString balanceText(const QVariant &nature, qint64 bed, qint64 bes)
{
    const int n = nature.isNull() ? 0 : nature.toInt();
    auto grouped = [](qint64 raw) {
        return GroupDigits(QString::number(Money::fromRaw(raw).roundedHalfEven().wholeRials()));
    };
    qint64 value = 0;
    if (n == 3 || n == 5)
        value = bes - bed;
    else if (n == 2 || n == 4)
        value = bed - bes;
    else
        return grouped(std::llabs(bed - bes));
    return value > 0 ? grouped(value) : QStringLiteral("(%1)").arg(grouped(-value));
}

QString unitPrice(qint64 amount, double quantity)
{
    if (quantity == 0)
        return {};
    // The amount is brought to rials before dividing: 1250000 raw is 125 rials, and over a
    // quantity of 2 that is 62.5, printed as 62.
    const double price = (double(amount) / Money::Scale) / quantity;
    // nearbyint rounds half to even in the default rounding mode.
    return GroupDigits(QString::number(qint64(std::nearbyint(price))));
}

// Checks the text by the kind of its field, converts it, and writes last, so a refused value
// changes nothing. The four accepted names also serve as the whitelist for the column name handed
// to the writer.
void saveLineCell(const QSqlDatabase &db, const QString &year, qint64 id, int sanad, int radif, const QString &field,
                  const QString &typed)
{
    const QString f = field.toLower();
    QVariant value;
    const QString text = typed.trimmed();
    if (f == QLatin1String("qty_bed") || f == QLatin1String("qty_bes")) {
        if (text.isEmpty()) {
            // An emptied cell is stored as a null of the column's type, not as 0.
            value = QVariant(QMetaType(QMetaType::Double));
        } else {
            // Read exactly (any digits, grouping and decimal marks) or refused.
            if (!Figures::tryQuantity(text, QString(), Figures::Sign::Any, nullptr))
                throw UserError(QStringLiteral("مقدار «%1» عدد نیست.").arg(Isolate(text)),
                                MessageService::Kind::Warning);
            value = Figures::quantity(text, QString(), Figures::Sign::Any).toDb();
        }
    } else if (f == QLatin1String("sarresid") || f == QLatin1String("engheza")) {
        // Digits are made Latin before the check, so the validated text is exactly what gets
        // stored.
        const QString date = InputRules::LatinDigits(text);
        if (!date.isEmpty()) {
            const QString problem = DateValidationMessage(date);
            if (!problem.isEmpty())
                throw UserError(problem, MessageService::Kind::Warning);
        }
        value = date.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(date);
    } else {
        throw std::invalid_argument("not an editable cell of a voucher line");
    }
    // Anything but one changed row means the line read earlier was not found under the same id,
    // voucher and line number.
    if (VoucherTables::setReadLineColumn(db, year, id, sanad, radif, f, value) != 1)
        throw UserError(ControlText::LineChangedMeanwhile);
}

} // namespace AccountInquiry
