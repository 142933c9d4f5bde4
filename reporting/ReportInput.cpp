#include "ReportInput.h"

#include "helpers/TextHelpers.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"

#include <QSet>

namespace ReportInput {
namespace {

[[noreturn]] void refuse(const QString &text)
{
    throw UserError(text, MessageService::Kind::Warning);
}

} // namespace

QString latinDigits(const QString &typed)
{
    return InputRules::LatinDigits(typed.trimmed());
}

QString date(const QString &typed, const QString &fieldCaption)
{
    const QString d = latinDigits(typed);
    const QString problem = DateValidationMessage(d);
    if (!problem.isEmpty())
        refuse(QStringLiteral("«%1»: %2").arg(fieldCaption, problem));
    return d;
}

QString code(const QString &typed, int maxDigits, const QString &fieldCaption)
{
    const QString c = latinDigits(typed);
    if (c.isEmpty())
        refuse(QStringLiteral("«%1» را وارد نمایید.").arg(fieldCaption));
    if (!IsLatinDigits(c) || c.size() > maxDigits)
        refuse(QStringLiteral("«%1» باید کدی از رقم‌ها با حداکثر %2 رقم باشد؛ «%3» پذیرفته نیست.")
                   .arg(fieldCaption)
                   .arg(maxDigits)
                   .arg(Isolate(typed.trimmed())));
    return PadWithZeros(c, maxDigits);
}

QString path(const QString &typed, const QString &fieldCaption)
{
    const QString c = latinDigits(typed);
    if (c.isEmpty())
        refuse(QStringLiteral("«%1» را وارد نمایید.").arg(fieldCaption));
    if (!IsLatinDigits(c) || c.size() != 9)
        refuse(QStringLiteral("«%1» باید نُه رقم باشد: چهار رقم معین و پنج رقم تفصیل؛ «%2» پذیرفته نیست.")
                   .arg(fieldCaption, Isolate(typed.trimmed())));
    return c;
}

int voucherNumber(const QString &typed, const QString &fieldCaption)
{
    const QString c = latinDigits(typed);
    if (c.isEmpty())
        refuse(QStringLiteral("«%1» را وارد نمایید.").arg(fieldCaption));
    bool ok = false;
    const int n = c.toInt(&ok);
    if (!IsLatinDigits(c) || !ok)
        refuse(QStringLiteral("«%1» باید شماره سند باشد؛ «%2» پذیرفته نیست.").arg(fieldCaption, Isolate(typed.trimmed())));
    return n;
}

QList<int> voucherList(const QString &typed, const QString &fieldCaption)
{
    QList<int> numbers;
    QString text = latinDigits(typed);
    text.replace(QChar(0x060C), QLatin1Char(','));
    if (text.isEmpty())
        return numbers;
    QSet<int> seen;
    const QStringList items = text.split(QLatin1Char(','));
    for (const QString &raw : items) {
        const QString item = raw.trimmed();
        bool ok = false;
        const int n = item.toInt(&ok);
        if (!IsLatinDigits(item) || !ok)
            refuse(QStringLiteral("«%1» باید شماره‌های سند جدا شده با ویرگول باشد (مانند 12,15,40)؛ «%2» شماره سند نیست.")
                       .arg(fieldCaption, item.isEmpty() ? QStringLiteral("بخش خالی") : Isolate(item)));
        if (!seen.contains(n)) {
            seen.insert(n);
            numbers.append(n);
        }
    }
    return numbers;
}

} // namespace ReportInput
