#pragma once
// The production budget (`time_jazb`): per year, product and producing
// centre the budgeted working time and output, the standard time per unit
// and, per month position, the time used and the output. The window edits
// the year's figures (position 0) or a month's, which the data set holds
// under the year's names time_bodjeh and tolid.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class DataSet;

namespace ProductionBudget {

/// Half to even at `decimals` places (2.5 -> 2, 3.5 -> 4 at 0 places).
double roundHalfEven(double value, int decimals);

/// A typed standard time per unit: a number of zero or more, rounded to six
/// places. Blank or unreadable text is refused with `unreadable`, a
/// negative or too large figure with the refusal naming `field` (FieldError).
double readStandardTime(const QString &text, const QString &field, const QString &unreadable);

/// The calculated times of a row; an empty value counts as 0.
struct Times {
    double used = 0;        // time_masrafi = time_unit x tolid
    qint64 idle = 0;        // time_blaestefadeh = time_bodjeh - used, to a whole number
    double idlePerUnit = 0; // time_blaestefadeh_vahed = idle / tolid (1 when empty or 0), six places
    double absorbable = 0;  // time_jazb = idlePerUnit + time_unit, six places
};
Times times(const QVariant &timeBodjeh, const QVariant &tolid, const QVariant &timeUnit);

/// The year's rows by priority with the position's time and output as
/// time_bodjeh and tolid (the year's own for position 0).
void open(DataSet &budget, const QSqlDatabase &db, const QString &year, int position);

enum class Saved { Added, Replaced, Declined };

struct Entry {
    QString product; // product code
    QString unitName;
    QString centreName; // a detail account of the cost-centre group
    QString time;       // empty for none
    QString output;     // empty for none
    QString standardTime;
};
struct Result {
    Saved saved = Saved::Declined;
    double standardTime = 0; // rounded to six places, for the field
};
/// "ثبت": the product known, the unit and the centre from their lists, the
/// standard time a number (stored to six places). The row of the product
/// and centre is edited only with `editExisting` (Declined and nothing
/// written otherwise: the window asks AskEditRow and saves again); a new row
/// is added in the year's mode and refused in a month's. Throws UserError.
Result save(const QSqlDatabase &db, const QString &year, int position, const QString &costCentreGroup,
            const Entry &entry, bool editExisting);

/// The time and output of the row of a product and centre at the position
/// (the year's for 0); empty when there is no such row.
QVariantList figures(const QSqlDatabase &db, const QString &year, int position, const QString &product,
                     const QString &centre);

/// Deletes the row of a product and centre.
void remove(const QSqlDatabase &db, const QString &year, const QString &product, const QString &centre);

/// The columns edited in the list.
enum class Field { Priority, Time, Output, FlowWork, StockAccount };
/// Posts an edited cell of the row of a product and centre (time and
/// output in the position's columns). A figure that does not read, is
/// negative or too large is refused naming its column (FieldError) and
/// nothing is written.
void setField(const QSqlDatabase &db, const QString &year, int position, const QString &product, const QString &centre,
              Field field, const QString &text);

} // namespace ProductionBudget
