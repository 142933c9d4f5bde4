#pragma once
// Amounts in Persian words, as shown under the amount being typed in voucher
// entry and beside receipts and payments.

#include <QString>

/// The wording of a whole amount given as text without separators ("1500",
/// "-250000"). Amounts above 999,999,999 come back as their digits grouped
/// by thousands; a negative amount is the negative word followed by the
/// words of its absolute value (grouped digits beyond twelve digits).
/// Throws UserError for a text that is not a whole number.
QString AmountToWords(const QString &amount);
