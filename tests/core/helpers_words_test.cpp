// Amounts in Persian words across every magnitude, negatives and the
// grouped digits above nine digits.

#include "helpers/NumberToStr.h"
#include "ui/MessageService.h"

#include <gtest/gtest.h>

namespace {
// These wordings are compared exactly, blanks included. This one ends in two blanks, which belong
// to the expected text before a negative amount.
const QString Negative = QStringLiteral("منفي  ");
const QString W123 = QStringLiteral("يكصد و بيست و سه");
const QString W100 = QStringLiteral("يكصد");
const QString W2 = QStringLiteral("دو");
// Ends in the joining word, for a hundred followed by more; the blanks behind it are added in the
// table.
const QString W100And = QStringLiteral("يكصد و");
const QString W1500 = QStringLiteral("يك هزار و پانصد");
const QString W2000 = QStringLiteral("دو هزار");
const QString W1002 = QStringLiteral("يك هزار و دو");
const QString WMillion = QStringLiteral("يك ميليون");
const QString W999M = QStringLiteral("نهصد و نود و نه ميليون و نهصد و نود و نه هزار و نهصد و نود و نه");
const QString WBillion = QStringLiteral("يك ميليارد");
const QString W12 = QStringLiteral("دوازده");
const QString W10 = QStringLiteral("ده");
const QString W20 = QStringLiteral("بيست");
const QString W2M2 = QStringLiteral("دو ميليون و دو");
const QString BillionScale = QStringLiteral("ميليارد و");
} // namespace

TEST(AmountToWords, EveryMagnitude)
{
    // Single words are cut out of the longer wordings: the first word of 1500 is "one", and the
    // first five words of W999M are 999 without its scale.
    const QString one = W1500.section(u' ', 0, 0);
    const QString nineHundredNinetyNine = W999M.section(u' ', 0, 4);
    // Blanks at the end differ by amount and are part of the result: 12 ends in one, 20 in two,
    // 1500 in none. Positive amounts are worded up to nine digits and come as grouped digits from
    // ten. Negative ones are worded up to twelve digits, so -1000000000 is still in words. The
    // 24-digit amount does not fit a 64-bit number, and -0 reads like 0, without the negative
    // word.
    const struct {
        const char *amount;
        QString words;
    } cases[] = {
        {"0", QStringLiteral(" ")},
        {"2", W2 + u' '},
        {"10", W10 + u' '},
        {"12", W12 + u' '},
        {"20", W20 + QStringLiteral("  ")},
        {"100", W100 + QStringLiteral("  ")},
        {"102", W100And + QStringLiteral("  ") + W2 + u' '},
        {"123", W123 + u' '},
        {"1500", W1500},
        {"2000", W2000 + u' '},
        {"1002", W1002},
        {"1000000", WMillion + u' '},
        {"1000001", WMillion + QStringLiteral(" \u0648 ") + one},
        {"2000002", W2M2},
        {"999999999", W999M},
        {"0012", W12 + u' '}, // leading zeros do not change the words
        {"1000000000", QStringLiteral("1,000,000,000")},
        {"1250000000", QStringLiteral("1,250,000,000")},
        {"123456789012345678901234", QStringLiteral("123,456,789,012,345,678,901,234")},
        {"-12", Negative + W12 + u' '},
        {"-1000000000", Negative + WBillion + u' '},
        {"-999999999999", Negative + nineHundredNinetyNine + u' ' + BillionScale + u' ' + W999M},
        {"-1000000000000", Negative + QStringLiteral("1,000,000,000,000")},
        {"-0", QStringLiteral(" ")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AmountToWords(QString::fromLatin1(c.amount)), c.words) << c.amount;
}

// Accepted are digits with at most one minus in front. Grouped digits such as "1,000" are refused,
// so a result in that form cannot be passed in again.
TEST(AmountToWords, RefusesWhatIsNotAWholeAmount)
{
    for (const char *bad : {"", "-", "12.5", "1,000", "abc", "+5", " 5", "5-", "--5"})
        EXPECT_THROW(AmountToWords(QString::fromLatin1(bad)), UserError) << bad;
}

// The word tables keep the Arabic yeh and kaf; no wording may bring in the
// Persian forms beside them (a print then mixes two spellings of one word).
TEST(AmountToWords, OneFormOfYehAndKafThroughout)
{
    const auto persianLetters = [](const QString &words) {
        return words.contains(QChar(0x06CC)) || words.contains(QChar(0x06A9));
    };
    // Puts each number from 0 to 999 at the units, thousands, millions and billions. With "001000"
    // behind it, 5 becomes 5001000, which joins two scales.
    for (int n = 0; n < 1000; ++n)
        for (const char *scale : {"", "000", "001000", "000000000"}) {
            const QString amount = QString::number(n) + QLatin1String(scale);
            const QString words = AmountToWords(amount);
            EXPECT_FALSE(persianLetters(words)) << amount.toStdString();
            // The negative call is the one that reaches the billion wording: 5000000000 comes back
            // as digits, but with a minus it is written in words.
            EXPECT_FALSE(persianLetters(AmountToWords(u'-' + amount))) << amount.toStdString();
        }
}
