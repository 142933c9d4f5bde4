/*
 * Turns text typed for inventory masters into values that can be stored. The account path runs
 * from accounts() through account(), once for each of the five columns, and refuses bad text by
 * throwing UserError with the column's caption. readInteger and readQuantity go through latin()
 * first and report failure by their result instead. Nothing is kept between calls, so they may
 * come in any order.
 */
#include "MasterValues.h"

#include "Figures.h"
#include "InventoryMessages.h"
#include "InventoryTexts.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"

namespace MasterValues {

QString accountCaption(int index)
{
    switch (index) {
    case 0:
        return InventoryText::AccountIssueCredit + QStringLiteral(" / ") + InventoryText::AccountCredit;
    case 1:
        return InventoryText::AccountProductionDebit;
    case 2:
        return InventoryText::AccountServiceDebit;
    case 3:
        return InventoryText::AccountAdminDebit;
    default:
        return InventoryText::AccountReceipt + QStringLiteral(" / ") + InventoryText::AccountCredit;
    }
}

QString latin(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9)
            out += QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669)
            out += QChar(u'0' + (u - 0x0660));
        else if (c == ThousandSeparator || u == 0x066C)
            continue;
        else
            out += c;
    }
    return out.trimmed();
}

bool readInteger(const QString &text, qint64 &value)
{
    const QString t = latin(text);
    // Eighteen digits at most: the largest qint64 has nineteen, so toLongLong() cannot overflow on
    // what passes here.
    if (!IsLatinDigits(t) || t.size() > 18)
        return false;
    value = t.toLongLong();
    return true;
}

bool readQuantity(const QString &text, double &value)
{
    const QString t = latin(text);
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (!(c.isDigit() || c == u'.' || c == u'-' || c == u'+'))
            return false;
    bool ok = false;
    value = t.toDouble(&ok);
    return ok;
}

std::optional<Money> readAmount(const QString &text) { return Money::parse(text.trimmed()); }

QVariant account(const QString &text, const QString &caption)
{
    // Blank gives a null that still carries the int type, so "no account" stays distinct from
    // account 0.
    if (Figures::isBlank(text))
        return QVariant(QMetaType::fromType<int>());
    const std::optional<qint64> v = Figures::tryWhole(text, caption, Figures::Sign::NonNegative, nullptr);
    if (!v || *v > 2147483647)
        throw UserError(InventoryText::AccountNotInteger(caption));
    return QVariant(static_cast<int>(*v));
}

QVariantList accounts(const AccountTexts &texts)
{
    QVariantList out;
    for (int i = 0; i < 5; ++i)
        out << account(texts[static_cast<size_t>(i)], accountCaption(i));
    return out;
}

bool isCodeList(const QString &text)
{
    if (text.trimmed().isEmpty())
        return true;
    for (const QString &part : text.split(QLatin1Char(','))) {
        if (!IsLatinDigits(part.trimmed()))
            return false;
    }
    return true;
}

} // namespace MasterValues
