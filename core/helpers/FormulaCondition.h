#pragma once
// Account formulas of the financial statements and the cost computations: a
// short text that picks accounts, turned into a condition for a WHERE clause.
//
//   +1101        the account 1101          -1103        not the account 1103
//   +11          every account of general account 11 (two-digit codes)
//   +(1101->1199) the accounts 1101 to 1199   -(1150->1159) none of these
//
// Terms are separated by nothing, spaces or commas. The condition is built
// only from the digits of the codes, fixed connectors and the column name, so
// a stored formula can never change what the statement does.

#include <QString>

/// " and(<included>)" followed by " and(<excluded>)" for the parts that hold
/// terms; empty when the formula holds no term. Codes of one or two digits
/// compare the first two characters of the column, longer codes the whole
/// column; codes are compared as text ('1101'), so the column holds text
/// codes. `column` is a plain column name ("moein", "m.moein"); anything
/// else throws std::invalid_argument. A formula that cannot be read throws
/// UserError with the reason.
QString FormulaToSqlCondition(const QString &formula, const QString &column);
