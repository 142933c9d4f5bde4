// The one reading of typed and file-supplied figures: each kind of field
// reads exactly or refuses with a Persian message naming the field.

#include "Figures.h"

#include <gtest/gtest.h>

using Figures::Sign;

namespace {

// A row uses one half of the expectation: a null refusal means that raw is compared, otherwise raw
// is just filler and the message is checked.
struct AmountCase {
    const char16_t *typed;
    Sign sign;
    // One unit is 10000, so 2.5 is expected as 25000.
    qint64 raw;              // expected ten-thousandths when it reads
    const char16_t *refusal; // a piece of the message when refused
};

const QString Field = QStringLiteral("مبلغ نقد");

} // namespace

TEST(Figures, AmountsReadExactlyOrRefuse)
{
    // The slash is a decimal mark, so 2/5 reads as 2.5 and not as a fraction. A trailing zero
    // beyond the fourth decimal is harmless in 0.00010, while 1.23456 would lose a digit and is
    // refused. The largest amount is the 64-bit maximum in ten-thousandths, and one unit more,
    // ending in .5808, is refused. An exponent such as 1e26 is rejected as malformed, not as too
    // large.
    const AmountCase cases[] = {
        {u"1,234,567", Sign::NonNegative, 12345670000, nullptr},
        {u"۱٬۲۳۴٬۵۶۷", Sign::NonNegative, 12345670000, nullptr},
        {u"١٢٣٤٥٦٧", Sign::NonNegative, 12345670000, nullptr},
        {u"۲٫۵", Sign::NonNegative, 25000, nullptr},
        {u"2/5", Sign::NonNegative, 25000, nullptr},
        {u"1250.2500", Sign::NonNegative, 12502500, nullptr},
        {u"0.00010", Sign::NonNegative, 1, nullptr},
        {u" 0 ", Sign::NonNegative, 0, nullptr},
        {u"-۵۰۰", Sign::Any, -5000000, nullptr},
        {u"\u2212500", Sign::Any, -5000000, nullptr},
        {u"922337203685477.5807", Sign::NonNegative, std::numeric_limits<qint64>::max(), nullptr},
        // refusals
        {u"-۵۰۰", Sign::NonNegative, 0, u"منفي"},
        {u"0", Sign::Positive, 0, u"بزرگتر از صفر"},
        {u"۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹", Sign::NonNegative, 0, u"حدي"},
        {u"1000000000000000", Sign::NonNegative, 0, u"حدي"},
        {u"922337203685477.5808", Sign::NonNegative, 0, u"حدي"},
        {u"99999999999999999999999999", Sign::Any, 0, u"حدي"},
        {u"1.23456", Sign::NonNegative, 0, u"اعشار"},
        {u"abc", Sign::NonNegative, 0, u"عدد درستي نيست"},
        {u"1x0", Sign::NonNegative, 0, u"عدد درستي نيست"},
        {u"1e26", Sign::NonNegative, 0, u"عدد درستي نيست"},
        {u"1.2.3", Sign::NonNegative, 0, u"عدد درستي نيست"},
        {u"-", Sign::Any, 0, u"عدد درستي نيست"},
        {u"", Sign::NonNegative, 0, u"وارد"},
    };
    for (const AmountCase &c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE(typed.toStdString());
        QString error;
        const auto m = Figures::tryAmount(typed, Field, c.sign, &error);
        if (!c.refusal) {
            // Has to stop the test on failure, because the next lines dereference the result.
            ASSERT_TRUE(m.has_value()) << error.toStdString();
            EXPECT_EQ(m->raw(), c.raw);
            EXPECT_EQ(Figures::amount(typed, Field, c.sign), *m);
        } else {
            EXPECT_FALSE(m.has_value());
            EXPECT_TRUE(error.contains(QString::fromUtf16(c.refusal))) << error.toStdString();
            EXPECT_TRUE(error.contains(Field)) << error.toStdString();
            // The throwing form must agree with the trying form on every row, in acceptance as
            // well as in refusal.
            EXPECT_THROW(Figures::amount(typed, Field, c.sign), UserError);
        }
    }
}

TEST(Figures, BlankMeansNoneOnlyWhereAsked)
{
    // Spaces alone count as blank, but text that is not a figure still throws, so a typing mistake
    // is not taken for an empty field.
    EXPECT_FALSE(Figures::optionalAmount(QStringLiteral("  "), Field).has_value());
    EXPECT_TRUE(Figures::amountOrZeroIfBlank(QString(), Field).isZero());
    EXPECT_THROW(Figures::optionalAmount(QStringLiteral("x"), Field), UserError);
    EXPECT_THROW(Figures::amount(QString(), Field), UserError);
    EXPECT_FALSE(Figures::optionalWhole(QString(), Field).has_value());
    EXPECT_TRUE(Figures::optionalDate(QString(), Field).isEmpty());
}

TEST(Figures, QuantitiesAreExactDecimals)
{
    EXPECT_EQ(Figures::quantity(QStringLiteral("۲٫۵"), Field).raw(), 25000);
    EXPECT_EQ(Figures::quantity(QStringLiteral("۱۰٬۰۱۰"), Field), Quantity::fromWhole(10010));
    EXPECT_THROW(Figures::quantity(QStringLiteral("0.12345"), Field), UserError);
    // Without a sign argument a negative quantity is refused; the next line allows it explicitly.
    EXPECT_THROW(Figures::quantity(QStringLiteral("-1"), Field), UserError);
    EXPECT_EQ(Figures::quantity(QStringLiteral("-1"), Field, Sign::Any), -Quantity::fromWhole(1));

    // 0.3 taken out as four issues of 0.1 leaves nothing, not -2.8e-17.
    Quantity balance = Quantity::fromDb(QVariant(0.3));
    // Each amount is held as whole ten-thousandths: 3000 less three times 1000 is exactly 0, and
    // the further 1000 taken below gives -0.1.
    for (int i = 0; i < 3; ++i)
        balance -= Quantity::fromDb(QVariant(0.1));
    EXPECT_TRUE(balance.isZero());
    balance -= Quantity::fromDb(QVariant(0.1));
    EXPECT_EQ(balance.toPlainString(), QStringLiteral("-0.1"));
    // The sum is slightly above 0.3 as a double and is rounded to four decimals on the way in.
    EXPECT_EQ(Quantity::fromDb(QVariant(0.1 + 0.2)).toPlainString(), QStringLiteral("0.3"));
    EXPECT_EQ(Quantity::fromRaw(12345678900).toGroupedString(), QStringLiteral("1,234,567.89"));
    EXPECT_TRUE(Quantity::fromDb(QVariant()).isZero());
}

TEST(Figures, WholeNumbersAndDates)
{
    // Leading zeros are dropped, so this reading does not suit codes whose zeros matter.
    EXPECT_EQ(Figures::whole(QStringLiteral("۰۰۷۳۵۱۹"), Field), 73519);
    EXPECT_THROW(Figures::whole(QStringLiteral("1.5"), Field), UserError);
    EXPECT_THROW(Figures::whole(QStringLiteral("99999999999999999999"), Field), UserError);

    EXPECT_EQ(Figures::date(QStringLiteral("۱۴۰۵/۰۱/۱۵"), Field), QStringLiteral("1405/01/15"));
    EXPECT_EQ(Figures::date(QStringLiteral("1403/12/30"), Field), QStringLiteral("1403/12/30")); // leap year
    // Month 13 does not exist, 1405 is not a leap year, and the seventh month has 30 days. The
    // other three fail on form: single digits, no slashes, and letters.
    for (const char16_t *bad : {u"۱۴۰۵/۱۳/۴۰", u"1405/12/30", u"1405/07/31", u"1405/1/5", u"14050115", u"abcd/01/01"}) {
        const QString typed = QString::fromUtf16(bad);
        SCOPED_TRACE(typed.toStdString());
        QString error;
        EXPECT_FALSE(Figures::tryDate(typed, Field, &error).has_value());
        EXPECT_TRUE(error.startsWith(Field)) << error.toStdString();
    }
}

TEST(Figures, StoredCellsFromAnotherDatabase)
{
    QString error;
    // A stored integer is already in ten-thousandths and is taken as it is, whereas the same
    // digits typed into a field would be multiplied by 10000.
    EXPECT_EQ(Figures::tryStoredAmount(QVariant(qlonglong(12345)), Field, Sign::Any, &error)->raw(), 12345);
    EXPECT_EQ(Figures::tryStoredAmount(QVariant(QStringLiteral("12345")), Field, Sign::Any, &error)->raw(), 12345);
    EXPECT_TRUE(Figures::tryStoredAmount(QVariant(), Field, Sign::Any, &error)->isZero());
    // 12.5 is refused because a stored amount cannot hold part of a ten-thousandth. A stored
    // quantity is a plain decimal, so 2.5 is accepted further down and becomes 25000.
    for (const QVariant &bad : {QVariant(QStringLiteral("99999999999999999999999999")), QVariant(QStringLiteral("abc")),
                                QVariant(1e26), QVariant(12.5)}) {
        // Emptied each time so that the message of an earlier cell cannot satisfy the check.
        error.clear();
        EXPECT_FALSE(Figures::tryStoredAmount(bad, Field, Sign::Any, &error).has_value())
            << bad.toString().toStdString();
        EXPECT_TRUE(error.contains(Field));
    }
    EXPECT_FALSE(Figures::tryStoredAmount(QVariant(qlonglong(-1)), Field, Sign::NonNegative, &error).has_value());
    EXPECT_EQ(Figures::tryStoredQuantity(QVariant(2.5), Field, Sign::Any, &error)->raw(), 25000);
    EXPECT_FALSE(Figures::tryStoredQuantity(QVariant(1e26), Field, Sign::Any, &error).has_value());
    EXPECT_FALSE(Figures::tryStoredQuantity(QVariant(QStringLiteral("abc")), Field, Sign::Any, &error).has_value());
}

TEST(Figures, MoneyParseIsTheSameReading)
{
    // Negative amounts are accepted here without asking, and blank or oversized text gives no
    // value instead of an error.
    EXPECT_EQ(Money::parse(QStringLiteral("۱٬۰۰۰٫۵"))->raw(), 10005000);
    EXPECT_FALSE(Money::parse(QStringLiteral("99999999999999999999")).has_value());
    EXPECT_FALSE(Money::parse(QString()).has_value());
    EXPECT_EQ(Money::parse(QStringLiteral("-12"))->raw(), -120000);
}
