#pragma once
// The sales side of the production budget (`time_jazb`): the year's opening
// stock, forecast sales quantity and value; a month's sales quantity and
// value (sa, ps of its position) with the month's opening stock; and output
// and sales summed over a range of months. Only products whose year output
// or opening stock is above 0 are listed.

#include <QSqlDatabase>
#include <QString>

class DataSet;

namespace SalesBudget {

enum class Mode { Budget, Month, Range };

/// The rows of a mode: code, name, vahed, markaz_hazineh,
/// mojodi_aval_doreh, tolid, frosh_pishbini_shodeh, price_sale (and the
/// unit's name sharh_vahed). A month's opening stock at position k is the
/// year's opening stock plus the output less the sales of positions 1 to
/// k - 1 (empty as 0); its output, sales and value are those of k. A range
/// of `count` months from `position` sums them.
void open(DataSet &rows, const QSqlDatabase &db, const QString &year, Mode mode, int position = 0, int count = 1);

/// The figures edited in the list.
enum class Field { Opening, Sales, Value };
/// Posts an edited figure of the row of a product and centre: in the
/// year's mode opening stock, forecast sales and their value; in a month's
/// the month's sales and value (its opening stock is computed and is
/// refused, as is any figure of a range: std::logic_error). A figure that
/// does not read is refused (UserError).
void post(const QSqlDatabase &db, const QString &year, Mode mode, int position, const QString &product,
          const QString &centre, Field field, const QString &text);

} // namespace SalesBudget
