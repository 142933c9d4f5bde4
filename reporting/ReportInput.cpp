/*
 * Turns typed report criteria into checked values, normalising the digits before codes and paths
 * are tested and leaving through refuse() when a test fails. Codes and paths stay strings so that
 * leading zeros survive, while dates and voucher numbers are parsed by Figures. Refusals of codes,
 * paths and list items quote the text as typed, not its normalised form. Nothing is kept between
 * calls.
 */
#include "ReportInput.h"

#include "Figures.h"
#include "helpers/TextHelpers.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"

#include <QSet>
#include <algorithm>
#include <limits>
#include <optional>

namespace ReportInput {
namespace {

// Since this throws and never returns, callers dereference their optional right after the check
// without an else branch.
[[noreturn]] void refuse(const QString &text) { throw UserError(text, MessageService::Kind::Warning); }

// Accepts ASCII digits only, so the text has to pass through codeDigits() first; an empty text is
// not a number here.
bool allDigits(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A code as typed: digits of any form, blanks around it gone (no marks:
// a code is not a figure).
QString codeDigits(const QString &typed) { return InputRules::LatinDigits(typed.trimmed()); }

// A voucher number of `field`: a whole number that fits an int.
std::optional<int> readVoucher(const QString &typed, const QString &field, QString *error)
{
    const std::optional<qint64> n = Figures::tryWhole(typed, field, Figures::Sign::NonNegative, error);
    if (!n)
        return std::nullopt;
    // The number is still 64 bits wide here, so 2147483648 is seen whole and refused instead of
    // being changed by the narrowing cast below.
    if (*n > std::numeric_limits<int>::max()) {
        if (error)
            *error = Figures::MessageTooLarge.arg(field);
        return std::nullopt;
    }
    return static_cast<int>(*n);
}

} // namespace

QString latinDigits(const QString &typed) { return InputRules::LatinDigits(typed.trimmed()); }

QString date(const QString &typed, const QString &fieldCaption)
{
    QString error;
    const std::optional<QString> d = Figures::tryDate(typed, fieldCaption, &error);
    if (!d)
        refuse(error);
    return *d;
}

QString code(const QString &typed, int maxDigits, const QString &fieldCaption)
{
    const QString c = codeDigits(typed);
    if (c.isEmpty())
        refuse(QStringLiteral("«%1» را وارد نمایید.").arg(fieldCaption));
    // Length is measured before padding and counts leading zeros: with two digits allowed, "007"
    // is refused although its value would fit.
    if (!allDigits(c) || c.size() > maxDigits)
        refuse(
            QStringLiteral(
                "«%1» باید کدی از رقم‌ها با حداکثر %2 رقم باشد؛ «%3» پذیرفته نیست.")
                .arg(fieldCaption)
                .arg(maxDigits)
                .arg(Isolate(typed.trimmed())));
    return PadWithZeros(c, maxDigits);
}

QString path(const QString &typed, const QString &fieldCaption)
{
    QString c = codeDigits(typed);
    if (c.isEmpty())
        refuse(QStringLiteral("«%1» را وارد نمایید.").arg(fieldCaption));
    // A short path is refused and not padded as in code(), because zeros put in front would shift
    // digits across the boundary between the four and the five.
    if (!allDigits(c) || c.size() != 9)
        refuse(QStringLiteral("«%1» باید نُه رقم باشد: چهار رقم معین و پنج رقم تفصیل؛ «%2» پذیرفته نیست.")
                   .arg(fieldCaption, Isolate(typed.trimmed())));
    return c;
}

int voucherNumber(const QString &typed, const QString &fieldCaption)
{
    if (Figures::isBlank(typed))
        refuse(QStringLiteral("«%1» را وارد نمایید.").arg(fieldCaption));
    QString error;
    const std::optional<int> n = readVoucher(typed, fieldCaption, &error);
    if (!n)
        refuse(error);
    return *n;
}

QList<int> voucherList(const QString &typed, const QString &fieldCaption)
{
    QList<int> numbers;
    QString text = typed.trimmed();
    text.replace(QChar(0x060C), QLatin1Char(','));
    if (text.isEmpty())
        return numbers;
    QSet<int> seen;
    // Empty parts are kept by the split, so "12,,15" and a trailing comma as in "12," both produce
    // an empty item and are refused below.
    const QStringList items = text.split(QLatin1Char(','));
    for (const QString &raw : items) {
        const QString item = raw.trimmed();
        // The digit test comes first so that a sign or grouping mark never reaches readVoucher().
        // A number too large for an int fails inside it and gets the same list message, so no
        // error text is requested.
        const std::optional<int> n =
            allDigits(codeDigits(item)) ? readVoucher(item, fieldCaption, nullptr) : std::nullopt;
        if (!n)
            refuse(
                QStringLiteral(
                    "«%1» باید شماره‌های سند جدا شده با ویرگول باشد (مانند 12,15,40)؛ «%2» شماره سند نیست.")
                    .arg(fieldCaption, item.isEmpty() ? QStringLiteral("بخش خالی") : Isolate(item)));
        // Duplicates are dropped by value and the first occurrence keeps its place: "15,12,15"
        // gives 15, 12.
        if (!seen.contains(*n)) {
            seen.insert(*n);
            numbers.append(*n);
        }
    }
    return numbers;
}

} // namespace ReportInput
