#pragma once
// Amount formulas of the voucher templates of stock document types: one
// grammar, checked when a template is saved and evaluated exactly over the
// amounts of a stock line when its document is confirmed. A formula is never
// SQL text.
//
//   formula := blank | sum
//   sum     := product { ("+" | "-") product }
//   product := factor { ("*" | "/") factor }
//   factor  := ["+" | "-"] ( number | column | "(" sum ")" )
//   number  := digits [ "." digits ]
//   column  := one of Columns(), letter case ignored
//
// Blanks between tokens are ignored; Persian and Arabic-Indic digits read as
// Latin ones.

#include "Money.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace TemplateFormula {

/// The numeric columns of a stock line a formula may name.
const QStringList &Columns();

/// Whether the text follows the grammar (a blank formula does).
bool isValid(const QString &formula);

/// A formula that cannot be evaluated: outside the grammar, a division by
/// zero, or a result beyond the money type.
class Error : public std::runtime_error {
public:
    explicit Error(const char *what) : std::runtime_error(what) {}
};

/// The formula's value for one line, computed exactly and rounded once to
/// four decimals, halves to the even neighbour. `values` holds the line's
/// columns by their names in Columns() (a quantity as the amount of the
/// same decimal value); a column missing from it counts as 0, and so does a
/// blank formula. Throws Error.
Money evaluate(const QString &formula, const QHash<QString, Money> &values);

} // namespace TemplateFormula
