#pragma once
// Checks of what the user types into the report windows: dates, account
// codes and paths, voucher numbers and the list of excluded vouchers. Each
// check returns the value in the form the statements bind, or throws
// UserError with a Persian message naming the field. Nothing typed is ever
// placed into SQL text.

#include <QList>
#include <QString>

namespace ReportInput {

/// Persian and Arabic-Indic digits as ASCII digits, surrounding blanks gone.
/// Only for what is not a figure; figures and dates are read by Figures.
QString latinDigits(const QString &typed);

/// A Jalali date "yyyy/mm/dd" that exists (Figures::date), refused naming
/// the field.
QString date(const QString &typed, const QString &fieldCaption);

/// A code of 1 to `maxDigits` digits, returned zero-padded to `maxDigits`
/// characters (a general account "1" -> "01", a subsidiary "1101").
QString code(const QString &typed, int maxDigits, const QString &fieldCaption);

/// An account path: exactly nine digits (subsidiary and detail account).
QString path(const QString &typed, const QString &fieldCaption);

/// A voucher number: a whole number that fits (Figures::whole), refused
/// naming the field.
int voucherNumber(const QString &typed, const QString &fieldCaption);

/// Voucher numbers separated by commas ("12, 15,40"); blanks around the
/// numbers are allowed, "،" counts as a comma. Empty text gives an empty
/// list; anything else (an empty item, a letter, a sign) is refused.
QList<int> voucherList(const QString &typed, const QString &fieldCaption);

} // namespace ReportInput
