/*
 * Builds the captions and messages that depend on a value, such as an amount, a voucher state or
 * card numbers; each function only composes and returns text.
 */
#include "BillingTexts.h"

#include "helpers/NumberToStr.h"
#include "ui/MessageService.h"

#include <QStringList>

namespace BillingText {

QString AmountInWords(const std::optional<Money> &amount, const QString &suffix)
{
    // The test for a missing amount must stay first, because the second half reads through the
    // optional.
    if (!amount || amount->hasFraction())
        return {};
    return AmountToWords(QString::number(amount->wholeRials())) + suffix;
}

QString RecordedStateLabel(Vouchers::RecordedState state)
{
    switch (state) {
    case Vouchers::RecordedState::Temporary:
        return QStringLiteral("موقت");
    case Vouchers::RecordedState::Confirmed:
        return QStringLiteral("تایید");
    case Vouchers::RecordedState::Final:
        return QStringLiteral("قطعی");
    case Vouchers::RecordedState::Issued:
        break;
    }
    // Issued leaves the switch to reach this line, as would a value outside the enumeration.
    // Having no default label lets compilers warn when a new state is not handled.
    return QStringLiteral("صدور");
}

QString NotSubsidiary(const QString &caption) { return QStringLiteral("«%1» حساب معین سال مالی نیست").arg(caption); }

QString NotANumber(const QString &caption) { return QStringLiteral("«%1» باید عدد باشد").arg(caption); }

QString CardsWithoutMonth(const QList<int> &cards)
{
    // Cards 12 and 15 are joined as "12, 15" and put into the message as one piece.
    QStringList numbers;
    for (int c : cards)
        numbers << QString::number(c);
    return QStringLiteral("تاریخ بهره برداری این برگه ها ماه معتبر ندارد و محاسبه انجام نشد: %1")
        .arg(Isolate(numbers.join(QStringLiteral(", "))));
}

QString CardTooLarge(int card)
{
    return QStringLiteral("استهلاک برگه %1 از حد مبلغ بیشتر است و محاسبه انجام نشد")
        .arg(Isolate(QString::number(card)));
}

} // namespace BillingText
