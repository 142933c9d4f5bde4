#pragma once
// Typed figures of the inventory forms, read through the program's one
// reading (Figures). A form that has its own message for a text that is no
// number at all keeps it; a number that does not fit, carries too many
// decimals or has a sign the field gives no meaning gets the reading's
// message naming the field.

#include "Figures.h"

#include <QString>
#include <QVariant>
#include <optional>

class ReportRows;

namespace FigureFields {

/// A typed quantity. Blank or no number: UserError(notNumber); otherwise as
/// Figures::quantity.
Quantity quantity(const QString &text, const QString &field, Figures::Sign sign, const QString &notNumber);
/// A typed amount, as quantity(); with `blankIsZero` blank text reads as 0.
Money amount(const QString &text, const QString &field, Figures::Sign sign, const QString &notNumber,
             bool blankIsZero = false);

/// A typed code or count: a whole number, not negative, in any digits;
/// nullopt otherwise (the caller has its own message).
std::optional<qint64> wholeNumber(const QString &text);

/// amount ÷ quantity rounded half to even to `decimals` places (4 or 0);
/// 0 for a zero quantity. MoneyOverflow when it does not fit.
Money perUnit(Money amount, Quantity quantity, int decimals);

/// A quantity as a report cell shows it: its plain text ("2.5", "0",
/// "-12"), never a binary fraction or an exponent; a cell's toDouble()
/// still reads it.
QVariant cell(Quantity q);

/// Every column the rows declare a quantity shown as cell() shows it (a
/// floating-point cell's noise dropped).
void showQuantities(ReportRows &rows);

/// a × b to four places, halves away from zero; UserError when it does not
/// fit a quantity.
Quantity product(Quantity a, Quantity b);

} // namespace FigureFields
