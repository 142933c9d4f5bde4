// What the report windows read from their fields: dates and voucher numbers
// typed in any digit form are read exactly or refused in Persian naming the
// field.

#include "Figures.h"
#include "ReportInput.h"
#include "ui/MessageService.h"

#include <gtest/gtest.h>

namespace {

// Checks how typed dates and voucher numbers are read, using a helper that turns a refusal into
// text to compare. The helper runs one read and returns the message of its UserError, or a fixed
// word if nothing was thrown; any other exception passes through and fails the test. Accepted
// input is compared directly with the value returned.
template <class F> QString refusal(F &&read)
{
    try {
        read();
    } catch (const UserError &e) {
        return e.message();
    }
    return QStringLiteral("accepted");
}

const QString From = QStringLiteral("از تاريخ");

} // namespace

TEST(ReportInput, DatesAreJalaliDatesThatExist)
{
    EXPECT_EQ(ReportInput::date(QStringLiteral(" ۱۴۰۳/۰۱/۰۱ "), From), QStringLiteral("1403/01/01"));
    // These are Arabic-Indic digits, while the line above uses Persian ones with spaces around
    // them; both must come out as plain ASCII digits.
    EXPECT_EQ(ReportInput::date(QStringLiteral("١٤٠٣/١٢/٣٠"), From),
              QStringLiteral("1403/12/30")); // 1403 is a leap year
    // Covers a month and day out of range, day 30 of Esfand in 1402, which is not a leap year,
    // month zero, a stray letter, plain text, empty input and an overlong number.
    for (const char *typed :
         {"1403/13/40", "1402/12/30", "1403/00/10", "1403/1/1x", "abc", "", "99999999999999999999"}) {
        SCOPED_TRACE(typed);
        const QString message = refusal([&] { ReportInput::date(QString::fromUtf8(typed), From); });
        EXPECT_NE(message, QStringLiteral("accepted"));
        EXPECT_TRUE(message.contains(From)) << message.toStdString();
    }
}

TEST(ReportInput, VoucherNumbersAreWholeNumbersThatFit)
{
    const QString field = QStringLiteral("از سند");
    EXPECT_EQ(ReportInput::voucherNumber(QStringLiteral("۱۲"), field), 12);
    EXPECT_EQ(ReportInput::voucherNumber(QStringLiteral("1,200"), field), 1200);
    struct Case {
        const char *typed;
        QString message;
    } cases[] = {
        {"2147483648", Figures::MessageTooLarge.arg(field)},
        {"۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹", Figures::MessageTooLarge.arg(field)},
        {"-5", Figures::MessageNegative.arg(field)},
        {"12.5", Figures::MessageUnreadable.arg(field, Isolate(QStringLiteral("12.5")))},
        {"1e3", Figures::MessageUnreadable.arg(field, Isolate(QStringLiteral("1e3")))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(refusal([&] { ReportInput::voucherNumber(QString::fromUtf8(c.typed), field); }), c.message);
    }

    // Persian and Latin commas both separate, spaces are ignored, and the repeated 12 is kept once
    // at its first place.
    EXPECT_EQ(ReportInput::voucherList(QStringLiteral("۱۲، 15 ,40,12"), field), (QList<int>{12, 15, 40}));
    // One bad entry refuses the whole list, even beside a valid 12; an empty entry between two
    // commas counts as bad.
    for (const char *typed : {"12,,15", "12,-15", "12,99999999999", "12,1.5"}) {
        SCOPED_TRACE(typed);
        EXPECT_NE(refusal([&] { ReportInput::voucherList(QString::fromUtf8(typed), field); }),
                  QStringLiteral("accepted"));
    }
}
