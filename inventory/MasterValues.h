#pragma once
// Reading typed values of the inventory masters: subsidiary accounts (whole
// numbers, blank for none), quantities, amounts and code lists. A value that
// does not read is refused with a Persian message (UserError), never with
// the database's conversion error.

#include "Money.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <array>
#include <optional>

namespace MasterValues {

/// The five subsidiary-account columns of warehouses, groups and items:
/// issue credit, production debit, service debit, administrative debit,
/// receipt credit.
inline const QStringList AccountColumns = {QStringLiteral("moeinbes"), QStringLiteral("moeinbed7"),
                                           QStringLiteral("moeinbed8"), QStringLiteral("moeinbed9"),
                                           QStringLiteral("moeinBedVaredeh")};
/// Their captions, in the same order, for messages.
QString accountCaption(int index);

using AccountTexts = std::array<QString, 5>;

/// A typed account: null when blank, else a whole number; otherwise
/// UserError(AccountNotInteger(caption)). Persian and Arabic digits read.
QVariant account(const QString &text, const QString &caption);
/// The five accounts in column order.
QVariantList accounts(const AccountTexts &texts);

// Deprecated: the four readers below are kept only while other modules
// still call them; read typed figures through Figures (core/Figures.h)
// instead. Inventory no longer uses them.

/// Deprecated. Text with Persian or Arabic-Indic digits turned into Latin
/// ones, thousands separators and surrounding blanks removed.
QString latin(const QString &text);
/// Deprecated. A typed whole number (no sign); false when it is not one.
bool readInteger(const QString &text, qint64 &value);
/// Deprecated. A typed quantity; false when it is not a number.
bool readQuantity(const QString &text, double &value);
/// Deprecated. A typed amount; nullopt when it is not one.
std::optional<Money> readAmount(const QString &text);
/// Blank, or whole numbers separated by commas (blanks around them allowed).
bool isCodeList(const QString &text);

} // namespace MasterValues
