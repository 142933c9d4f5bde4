/*
 * Keeps the production budget rows, one per year, product and centre, and derives the times shown
 * beside them. A position chooses the pair of time and output columns: 0 for the year, 1 to 12 for
 * a month. The column helpers do not check that position themselves, so the functions that take
 * one call checkPosition first. Typed figures are parsed and refused before anything is written,
 * and times works on values already read, without touching the database.
 */
#include "ProductionBudget.h"

#include "BudgetTexts.h"
#include "CostMonths.h"
#include "DataSet.h"
#include "Lookups.h"
#include "Figures.h"
#include "QueryExec.h"
#include "db/Database.h"
#include "ui/MessageService.h"

#include <QRegularExpression>

#include <cfenv>
#include <cmath>
#include <stdexcept>

namespace ProductionBudget {

// Scales, rounds to a whole number and scales back: 1.125 at two places becomes 112.5, then 112,
// then 1.12. Ties are judged on the scaled binary value, so a decimal that looks like a tie may
// not be one.
double roundHalfEven(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const int mode = std::fegetround();
    // nearbyint follows the thread's current rounding mode, so the mode is set to nearest-even for
    // this one step and then put back for other code.
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value * scale) / scale;
    std::fesetround(mode);
    return rounded;
}

double readStandardTime(const QString &text, const QString &field, const QString &unreadable)
{
    const QString plain = Figures::normalized(text);
    // Accepts 5, 5. and .5 but not a lone point, a plus sign or an exponent. The minus is let
    // through so that a negative figure gets its own message below.
    static const QRegularExpression form(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!form.match(plain).hasMatch())
        throw FieldError(unreadable, QString());
    if (plain.startsWith(u'-'))
        throw FieldError(Figures::MessageNegative.arg(field), QString());
    QString whole = plain.section(u'.', 0, 0);
    // Leading zeros must not count towards the size limit. One digit is kept, and the empty whole
    // part of .5 passes untouched.
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    // The largest whole part accepted is 999999999; 1000000000 is refused.
    if (whole.size() > 9) // beyond what a floating-point column keeps to six places
        throw FieldError(Figures::MessageTooLarge.arg(field), QString());
    return roundHalfEven(plain.toDouble(), 6);
}

namespace {

double number(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toDouble() : 0.0; }

// Returns the column name that is spliced into SQL, so the position must have been checked before.
QString timeColumn(int position)
{
    return position == 0 ? QStringLiteral("time_bodjeh") : CostMonths::column(QStringLiteral("time"), position);
}

QString outputColumn(int position)
{
    return position == 0 ? QStringLiteral("tolid") : CostMonths::column(QStringLiteral("tolid"), position);
}

// The captions the window shows over the time and output of a position.
QString timeCaption(int position) { return position == 0 ? BudgetText::BudgetedTime : BudgetText::TimeUsed; }
QString outputCaption(int position) { return position == 0 ? BudgetText::AvailableOutput : BudgetText::OutputAmount; }

void checkPosition(int position)
{
    if (position < 0 || position > 12)
        throw std::out_of_range("production position");
}

// An optional figure of zero or more: empty for a blank field; one that does
// not read is refused naming the field.
QVariant optionalNumber(const QString &text, const QString &field)
{
    const std::optional<Quantity> q = Figures::optionalQuantity(text, field);
    return q ? q->toDb() : QVariant(QMetaType(QMetaType::Double));
}

} // namespace

Times times(const QVariant &timeBodjeh, const QVariant &tolid, const QVariant &timeUnit)
{
    Times t;
    const double output = number(tolid);
    const double unit = number(timeUnit);
    t.used = unit * output;
    t.idle = static_cast<qint64>(roundHalfEven(number(timeBodjeh) - t.used, 0));
    // Divides the idle time already rounded to a whole number, not the raw difference. With no
    // output the divisor is 1, so the whole idle time counts as that of one unit.
    t.idlePerUnit = roundHalfEven(static_cast<double>(t.idle) / (output == 0 ? 1.0 : output), 6);
    t.absorbable = roundHalfEven(t.idlePerUnit + unit, 6);
    return t;
}

void open(DataSet &budget, const QSqlDatabase &db, const QString &year, int position)
{
    checkPosition(position);
    // The aliases give a month's columns the year's names, so the same fields serve every
    // position.
    OpenQuery(budget, db,
              QStringLiteral(
                  "SELECT r_year, code, name, markaz_hazineh, %1 AS time_bodjeh, %2 AS tolid, time_unit, fi, vahed, "
                  "mojodi_aval_doreh, frosh_pishbini_shodeh, price_sale, olaviat, moein_flow_work, moein_anbar_qty "
                  "FROM time_jazb WHERE r_year = ? ORDER BY olaviat, code, markaz_hazineh")
                  .arg(timeColumn(position), outputColumn(position)),
              {year});
}

// Resolves product, unit and centre first, then the figures, and only then looks for the row, so
// the first failing check decides the message and nothing is written on a refusal.
Result save(const QSqlDatabase &db, const QString &year, int position, const QString &costCentreGroup, const Entry &e,
            bool editExisting)
{
    checkPosition(position);
    const std::optional<qint64> product = BudgetLookups::digitsCode(e.product);
    QVariantList found;
    if (product)
        found = Db::rowCached(db, QStringLiteral("SELECT name FROM kalasanati WHERE r_year = ? AND code = ?"),
                              {year.toInt(), *product});
    if (found.isEmpty())
        throw UserError(BudgetText::ProductWrong);
    const std::optional<int> unit = BudgetLookups::unitByName(db, e.unitName);
    if (!unit)
        throw UserError(BudgetText::ChooseUnit);
    const std::optional<QString> centre = BudgetLookups::centreByName(db, year, costCentreGroup, e.centreName);
    if (!centre)
        throw UserError(BudgetText::ChooseCentre);
    Result result;
    // Set before the row is looked up, so even a Declined result carries the rounded figure back.
    result.standardTime = readStandardTime(e.standardTime, BudgetText::UnitBuildTime, BudgetText::StandardTimeWrong);
    const QVariant time = optionalNumber(e.time, timeCaption(position));
    const QVariant output = optionalNumber(e.output, outputCaption(position));
    // Going through the number drops leading zeros, so 0012 is looked up and stored as 12. The
    // name comes from kalasanati, not from the entry.
    const QString code = QString::number(*product);
    const QString name = found.at(0).toString().left(50);

    const bool exists =
        Db::scalar(db, QStringLiteral("SELECT 1 FROM time_jazb WHERE r_year = ? AND code = ? AND markaz_hazineh = ?"),
                   {year, code, *centre})
            .isValid();
    if (exists) {
        if (!editExisting)
            return result;
        // Only the time and output belong to the position. Name, unit of measure and standard time
        // are shared by the whole row, so saving them in a month's mode changes them for the year
        // as well. A blank time or output overwrites the stored one with null.
        Db::exec(db,
                 QStringLiteral("UPDATE time_jazb SET name = ?, vahed = ?, %1 = ?, %2 = ?, time_unit = ? "
                                "WHERE r_year = ? AND code = ? AND markaz_hazineh = ?")
                     .arg(timeColumn(position), outputColumn(position)),
                 {name, *unit, time, output, result.standardTime, year, code, *centre});
        result.saved = Saved::Replaced;
        return result;
    }
    if (position != 0)
        throw UserError(BudgetText::NoNewBudgetRow);
    // Only position 0 gets this far, which is why the yearly columns can be named outright.
    Db::exec(db,
             QStringLiteral(
                 "INSERT INTO time_jazb (r_year, code, name, markaz_hazineh, time_bodjeh, tolid, time_unit, vahed) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {year, code, name, *centre, time, output, result.standardTime, *unit});
    result.saved = Saved::Added;
    return result;
}

QVariantList figures(const QSqlDatabase &db, const QString &year, int position, const QString &product,
                     const QString &centre)
{
    checkPosition(position);
    // The list holds the time first and the output second; a caller tells a missing row from one
    // with null figures by the list being empty.
    return Db::rowCached(
        db,
        QStringLiteral("SELECT %1, %2 FROM time_jazb WHERE r_year = ? AND code = ? AND markaz_hazineh = ?")
            .arg(timeColumn(position), outputColumn(position)),
        {year, product, centre});
}

// The monthly times and outputs sit in the same row and go with it.
void remove(const QSqlDatabase &db, const QString &year, const QString &product, const QString &centre)
{
    Db::exec(db, QStringLiteral("DELETE FROM time_jazb WHERE r_year = ? AND code = ? AND markaz_hazineh = ?"),
             {year, product, centre});
}

// Each case picks a column and a converted value, and one update at the end writes them. The
// column name comes from the field and position, never from the typed text, which is bound. A
// refusal throws inside the switch, before the update.
void setField(const QSqlDatabase &db, const QString &year, int position, const QString &product, const QString &centre,
              Field field, const QString &text)
{
    checkPosition(position);
    QString column;
    QVariant value;
    switch (field) {
    case Field::Priority: {
        column = QStringLiteral("olaviat");
        const std::optional<qint64> n = Figures::optionalWhole(text, BudgetText::Priority);
        // 2147483647 is the largest 32-bit integer; the check must precede the cast to int, which
        // could not hold a larger figure.
        if (n && *n > 2147483647)
            throw FieldError(Figures::MessageTooLarge.arg(BudgetText::Priority), QString());
        value = n ? QVariant(static_cast<int>(*n)) : QVariant(QMetaType(QMetaType::Int));
        break;
    }
    case Field::Time:
        column = timeColumn(position);
        value = optionalNumber(text, timeCaption(position));
        break;
    case Field::Output:
        column = outputColumn(position);
        value = optionalNumber(text, outputCaption(position));
        break;
    case Field::FlowWork:
        column = QStringLiteral("moein_flow_work");
        // Account notes are taken as free text and cut to 20 characters without a message.
        value = text.left(20);
        break;
    case Field::StockAccount:
        column = QStringLiteral("moein_anbar_qty");
        value = text.left(20);
        break;
    }
    Db::exec(
        db,
        QStringLiteral("UPDATE time_jazb SET %1 = ? WHERE r_year = ? AND code = ? AND markaz_hazineh = ?").arg(column),
        {value, year, product, centre});
}

} // namespace ProductionBudget
