// Sales invoice lines: the amount arithmetic (whole rials, halves to even,
// the total from the rounded amount), the line checks in their order, the
// edit in the grid, the export marks, deletion with renumbering, the
// totals, and the note kinds with their settings.

#include "Figures.h"
#include "invoice_fixture.h"
#include "invoices/InvoiceNotes.h"

#include <gtest/gtest.h>

namespace {

using namespace InvoiceText;

class InvoiceLines : public InvoiceTest {
protected:
    QString column(int invoice, int radif, const QString &name)
    {
        QSqlQuery q =
            Db::exec(db, QStringLiteral("SELECT %1 FROM factor WHERE r_year = ? AND Rno = ? AND radif = ?").arg(name),
                     {Year.toInt(), invoice, radif});
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    // Reads the same cell through Money, so amounts are compared in whole rials and not by how the
    // database prints them.
    qint64 money(int invoice, int radif, const QString &name)
    {
        return rials(QStringLiteral("SELECT %1 FROM factor WHERE r_year = ? AND Rno = ? AND radif = ?").arg(name),
                     {Year.toInt(), invoice, radif});
    }
};

// The panel shows what it can: a bad figure blanks only the results that depend on it, and nothing
// is refused.
TEST_F(InvoiceLines, PanelAmountsRoundToTheEvenRialAndTheTotalBuildsOnTheRoundedAmount)
{
    // An empty expectation means that the figure cannot be shown. An empty discount blanks the net
    // and the total but keeps the amount, a bad tax blanks only the total, and a bad quantity
    // blanks all three. In the third row 1000 less 100 is 900, and 90 of tax makes 990.
    const struct {
        const char *qty, *fi, *discount, *tax;
        std::optional<qint64> amount, net, total;
    } cases[] = {
        {"2.5", "1001", "1", "0", 2502, 2501, 2501},  // 2502.5 to the even rial; not round(2501.5) = 2502
        {"3.5", "1001", "0", "10", 3504, 3504, 3514}, // 3503.5 up to the even rial
        {"1", "1000", "100", "90", 1000, 900, 990},
        {"۲", "۱,۰۰۰", "", "5", 2000, std::nullopt, std::nullopt},
        {"2", "1000", "0", "x", 2000, 2000, std::nullopt},
        {"a", "1000", "0", "0", std::nullopt, std::nullopt, std::nullopt},
    };
    auto rialsOf = [](const std::optional<Money> &m) {
        return m ? std::optional<qint64>(m->wholeRials()) : std::nullopt;
    };
    for (const auto &c : cases) {
        // Quantity and price may hold Persian digits and need UTF-8; discount and tax in this
        // table are plain ASCII.
        const auto a = Invoices::panelAmounts(QString::fromUtf8(c.qty), QString::fromUtf8(c.fi),
                                              QLatin1String(c.discount), QLatin1String(c.tax));
        EXPECT_EQ(rialsOf(a.amount), c.amount) << c.qty << " x " << c.fi;
        EXPECT_EQ(rialsOf(a.net), c.net) << c.qty << " x " << c.fi;
        EXPECT_EQ(rialsOf(a.total), c.total) << c.qty << " x " << c.fi;
    }
    // "%": 10 percent of 12345 is 1234 (1234.5 to the even rial).
    EXPECT_EQ(Invoices::percentOf(Money::fromRials(12345), QStringLiteral("10"))->wholeRials(), 1234);
    // The other half case: 10 percent of 12355 is 1235.5, which goes up to the even 1236.
    EXPECT_EQ(Invoices::percentOf(Money::fromRials(12355), QStringLiteral("10"))->wholeRials(), 1236);
    // A number written as a word gives no value at all, not zero.
    EXPECT_FALSE(Invoices::percentOf(Money::fromRials(100), QStringLiteral("ده")));
}

TEST_F(InvoiceLines, AServiceLineTakesItsNumberAsCodeAndAGoodsLineItsItem)
{
    const int n = newInvoice();
    // The input has no code; the line is saved as number 1 and takes that as its code, as checked
    // below.
    EXPECT_EQ(addLine(n, serviceLine(QStringLiteral("2.5"), QStringLiteral("1001"), QStringLiteral("1"))), 1);
    EXPECT_EQ(addLine(n, goodsLine(QStringLiteral("5"), QStringLiteral("200"))), 2);
    EXPECT_EQ(column(n, 1, QStringLiteral("code")), QStringLiteral("1"));
    EXPECT_EQ(column(n, 1, QStringLiteral("anbar")), Services);
    // The price column holds the rounded amount, 2.5 x 1001 = 2502.5 to 2502, and TotalPrice is
    // that less the discount of 1.
    EXPECT_EQ(money(n, 1, QStringLiteral("price")), 2502);
    EXPECT_EQ(money(n, 1, QStringLiteral("TotalPrice")), 2501);
    EXPECT_EQ(column(n, 2, QStringLiteral("code")), QStringLiteral("1100001"));
    EXPECT_EQ(column(n, 2, QStringLiteral("anbar")), QStringLiteral("انبار مرکزی"));
    EXPECT_EQ(column(n, 2, QStringLiteral("tafsilkala")), QStringLiteral("601"));
    // The buyer and the date are not in the line input; saveLine copies them from the head.
    EXPECT_EQ(column(n, 2, QStringLiteral("tafsil")), QStringLiteral("200"));
    EXPECT_EQ(column(n, 2, QStringLiteral("r_date")), QStringLiteral("1403/02/10"));
    const Invoices::Totals t = Invoices::totals(db, Year, n);
    // The totals add up the stored lines: 2502 + 1000 = 3502, less the discount of 1 gives 3501.
    EXPECT_EQ(t.amount.wholeRials(), 3502);
    EXPECT_EQ(t.discount.wholeRials(), 1);
    EXPECT_EQ(t.total.wholeRials(), 3501);
    // The extra amount comes as typed text and may carry a thousands comma: 3501 + 1000 = 4501. An
    // empty text below adds nothing.
    EXPECT_EQ(Invoices::grandTotal(t.total, QStringLiteral("1,000")).wholeRials(), 4501);
    EXPECT_EQ(Invoices::grandTotal(t.total, QString()).wholeRials(), 3501);
}

// The first two cases break two fields at once to pin the order: code before description,
// description before quantity. The others tell apart a figure that cannot be read from one that
// reads but is out of bounds, since these have separate messages.
TEST_F(InvoiceLines, LineChecksRefuseInTheirOrder)
{
    const int n = newInvoice();
    const struct {
        std::function<void(Invoices::LineInput &)> change;
        QString message;
    } cases[] = {
        {[](auto &l) {
             // The description is emptied too, yet the message must be the one for the code.
             l.code = QStringLiteral("12x");
             l.description.clear();
         },
         BadCode},
        {[](auto &l) {
             // Blanks alone do not count as a description, and this is reported before the
             // unreadable quantity.
             l.description = QStringLiteral("  ");
             l.quantity = QStringLiteral("x");
         },
         BadDescription},
        {[](auto &l) { l.quantity = QStringLiteral("x"); }, BadQuantity},
        {[](auto &l) { l.quantity = QStringLiteral("0"); }, QuantityNotPositive},
        {[](auto &l) { l.unitPrice = QString(); }, BadPrice},
        {[](auto &l) { l.unitPrice = QStringLiteral("-5"); }, PriceNotPositive},
        {[](auto &l) { l.discount = QString(); }, BadDiscount},
        {[](auto &l) { l.discount = QStringLiteral("1.5"); }, BadDiscount}, // whole rials
        {[](auto &l) { l.discount = QStringLiteral("-1"); }, DiscountNegative},
        {[](auto &l) { l.tax = QStringLiteral("%"); }, BadTax},
        {[](auto &l) { l.tax = QStringLiteral("0.25"); }, BadTax},
        {[](auto &l) { l.tax = QStringLiteral("-1"); }, TaxNegative},
    };
    for (const auto &c : cases) {
        // A goods line is the base because it carries a code and so reaches the code check; its
        // figures are valid until the case changes one.
        Invoices::LineInput l = goodsLine(QStringLiteral("1"), QStringLiteral("100"));
        c.change(l);
        EXPECT_EQ(refusal([&] { addLine(n, l); }), c.message);
    }
    // A refused line must leave no row behind, whichever check stopped it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM factor")), 0);
}

TEST_F(InvoiceLines, PersianMarksReadExactlyAndFiguresBeyondRangeAreRefusedByName)
{
    using namespace Figures;
    const int n = newInvoice();
    // "۲٫۵" is two and a half, in the panel and in the line saved.
    EXPECT_EQ(
        Invoices::panelAmounts(QStringLiteral("۲٫۵"), QStringLiteral("۱٬۰۰۰"), QStringLiteral("0"), QStringLiteral("0"))
            .amount,
        Money::fromRials(2500));
    // 2.5 x 1000 = 2500, and the discount of ten leaves 2490. The thousands mark and the decimal
    // mark differ in Persian, and mixing them up would change the figure.
    EXPECT_EQ(addLine(n, serviceLine(QStringLiteral("۲٫۵"), QStringLiteral("۱٬۰۰۰"), QStringLiteral("۱۰"))), 1);
    EXPECT_EQ(money(n, 1, QStringLiteral("price")), 2500);
    EXPECT_EQ(money(n, 1, QStringLiteral("TotalPrice")), 2490);
    // Compared as a number, so the way the database writes the quantity as text does not matter.
    EXPECT_EQ(column(n, 1, QStringLiteral("tedad")).toDouble(), 2.5);

    // Too large for any of the four figures, and in Persian digits, so the range check must come
    // after these are read.
    const QString nines = QStringLiteral("۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹");
    // The message names the figure at fault through its caption. A quantity may have four
    // decimals, so 1.00001 with five is refused rather than rounded. A minus sign before Persian
    // digits still reads as negative. In the last case each figure fits, but the product of 10^6
    // and 10^9 does not.
    const struct {
        std::function<void(Invoices::LineInput &)> change;
        QString message;
    } cases[] = {
        {[&](auto &l) { l.quantity = nines; }, MessageTooLarge.arg(QuantityCaption)},
        {[](auto &l) { l.quantity = QStringLiteral("1.00001"); }, MessageDecimals.arg(QuantityCaption).arg(4)},
        {[&](auto &l) { l.unitPrice = nines; }, MessageTooLarge.arg(PriceCaption)},
        {[&](auto &l) { l.discount = nines; }, MessageTooLarge.arg(DiscountCaption)},
        {[&](auto &l) { l.tax = nines; }, MessageTooLarge.arg(TaxCaption)},
        {[](auto &l) { l.quantity = QStringLiteral("-۲٫۵"); }, QuantityNotPositive},
        // The product of two figures that each fit.
        {[](auto &l) { l.quantity = QStringLiteral("1,000,000"), l.unitPrice = QStringLiteral("1,000,000,000"); },
         AmountTooLarge},
    };
    for (const auto &c : cases) {
        Invoices::LineInput l = goodsLine(QStringLiteral("1"), QStringLiteral("100"));
        c.change(l);
        EXPECT_EQ(refusal([&] { addLine(n, l); }), c.message);
    }
    // An edit in the grid goes through the same range check as a new line.
    EXPECT_EQ(refusal([&] { Invoices::editLine(db, Year, n, 1, QStringLiteral("fi"), nines); }),
              MessageTooLarge.arg(PriceCaption));
    // The one row is the line saved at the start; its price of 1000 shows that the refused edit
    // changed nothing.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM factor")), 1);
    EXPECT_EQ(money(n, 1, QStringLiteral("fi")), 1000);
}

TEST_F(InvoiceLines, AnEditInTheGridRecomputesAmountAndTotal)
{
    const int n = newInvoice();
    // Starts at 1 x 1001, less 1, plus 10, for a total of 1010.
    addLine(n, serviceLine(QStringLiteral("1"), QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("10")));
    // The new quantity gives 2502.5, rounded to 2502. The stored discount and tax are applied
    // again: 2502 - 1 + 10 = 2511.
    Invoices::editLine(db, Year, n, 1, QStringLiteral("tedad"), QStringLiteral("2.5"));
    EXPECT_EQ(money(n, 1, QStringLiteral("price")), 2502);
    EXPECT_EQ(money(n, 1, QStringLiteral("TotalPrice")), 2511);
    Invoices::editLine(db, Year, n, 1, QStringLiteral("takfif"), QStringLiteral("2"));
    // Only the discount changed, so the amount stays 2502 and the total becomes 2502 - 2 + 10 =
    // 2510.
    EXPECT_EQ(money(n, 1, QStringLiteral("TotalPrice")), 2510);
    // Tax is in whole rials here too, so a fraction is refused as it is for a new line.
    EXPECT_EQ(refusal([&] { Invoices::editLine(db, Year, n, 1, QStringLiteral("Tax"), QStringLiteral("1.5")); }),
              BadTax);
    // Columns outside the editable list (the line number, the voucher) are
    // never written.
    Invoices::editLine(db, Year, n, 1, QStringLiteral("radif"), QStringLiteral("7"));
    // A column name that carries a piece of SQL is ignored like any other unknown name. Neither
    // call raises a message, so only the count below shows that the row was left alone.
    Invoices::editLine(db, Year, n, 1, QStringLiteral("sanadmali = 1, radif"), QStringLiteral("7"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM factor WHERE radif = 1 AND sanadmali IS NULL")), 1);
    // The quote in the value must come back unchanged, so it may not end the text in the
    // statement.
    Invoices::editLine(db, Year, n, 1, QStringLiteral("note2"), QStringLiteral("x'y"));
    EXPECT_EQ(column(n, 1, QStringLiteral("note2")), QStringLiteral("x'y"));
}

// T220 has three states in this test: NULL for unmarked, 1 for marked and 2 for transferred.
// Marking moves a line between the first two and must leave the third as it is.
TEST_F(InvoiceLines, MarksChangeOnlyLinesNotTransferred)
{
    const int n = newInvoice();
    for (int i = 0; i < 3; ++i)
        addLine(n, serviceLine(QStringLiteral("1"), QStringLiteral("10")));
    // Set directly in the table, because the marking calls only write 1 or NULL.
    Db::exec(db, QStringLiteral("UPDATE factor SET T220 = 2 WHERE radif = 3"));
    Invoices::setMark(db, Year, n, 1, true);
    EXPECT_EQ(column(n, 1, QStringLiteral("T220")), QStringLiteral("1"));
    Invoices::setMarkAll(db, Year, n, true);
    Invoices::setMark(db, Year, n, 3, false);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM factor WHERE T220 = 1")), 2);
    Invoices::setMarkAll(db, Year, n, false);
    // Clearing a mark puts NULL back, not 0; a query that looks for unmarked lines has to expect
    // that.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM factor WHERE T220 IS NULL")), 2);
    EXPECT_EQ(column(n, 3, QStringLiteral("T220")), QStringLiteral("2"));
}

TEST_F(InvoiceLines, DeletingALineRenumbersTheRestAndTheLastLineStays)
{
    const int n = newInvoice();
    addLine(n, serviceLine(QStringLiteral("1"), QStringLiteral("10")));
    // The yes is given and the line exists, yet it is refused: an invoice keeps at least one line.
    EXPECT_EQ(refusal([&] { Invoices::deleteLine(db, Year, n, 1, true); }), OneLineRequired);
    // Distinct descriptions make it visible which line moved to which number.
    for (const char *name : {"دوم", "سوم", "چهارم"}) {
        Invoices::LineInput l = serviceLine(QStringLiteral("1"), QStringLiteral("10"));
        l.description = QString::fromUtf8(name);
        addLine(n, l);
    }
    // Without the yes the call returns false, and the four lines remain.
    EXPECT_FALSE(Invoices::deleteLine(db, Year, n, 2, false));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM factor")), 4);
    EXPECT_TRUE(Invoices::deleteLine(db, Year, n, 2, true));
    QStringList order;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT radif, sharh FROM factor WHERE Rno = ? ORDER BY radif"), {n});
    while (q.next())
        order << QStringLiteral("%1 %2").arg(q.value(0).toInt()).arg(q.value(1).toString());
    EXPECT_EQ(order, (QStringList{QStringLiteral("1 نصب"), QStringLiteral("2 سوم"), QStringLiteral("3 چهارم")}));
    // The next line follows without a gap.
    EXPECT_EQ(addLine(n, serviceLine(QStringLiteral("1"), QStringLiteral("10"))), 4);
}

// Needs no database: the kind is worked out from the text of the setting alone.
TEST(InvoiceNoteKinds, KindsAreReadByTheirFirstLetterAndDetailKindsAreGroupLists)
{
    using InvoiceNotes::Kind;
    // A T is a detail kind only when a clean list of group numbers follows; spaces around them are
    // dropped. If any part is malformed, as in "T1,,2", the whole kind falls back to text with no
    // groups, so a stray piece of text cannot end up in a group list.
    const struct {
        const char *kind;
        Kind expected;
        QStringList groups;
    } cases[] = {
        {"N", Kind::Number, {}},
        {"Number", Kind::Number, {}},
        {"D", Kind::Date, {}},
        {"T1,2,5", Kind::Detail, {"1", "2", "5"}},
        {" T 1 , 2 ", Kind::Detail, {"1", "2"}},
        {"T1", Kind::Detail, {"1"}},
        {"T", Kind::Text, {}},
        {"T1,,2", Kind::Text, {}},
        {"T1) OR (1=1", Kind::Text, {}},
        {"متن", Kind::Text, {}},
        {"", Kind::Text, {}},
    };
    for (const auto &c : cases) {
        const InvoiceNotes::Column col{QStringLiteral("x"), QString::fromUtf8(c.kind)};
        EXPECT_EQ(col.kindOf(), c.expected) << c.kind;
        EXPECT_EQ(col.groups(), c.groups) << c.kind;
    }
}

TEST_F(InvoiceLines, NoteSettingsRefuseAMalformedDetailKindAndWriteNothing)
{
    // The year has no settings row yet; the call adds one and returns unused columns, hence the
    // count of 1 below.
    InvoiceNotes::Columns cols = InvoiceNotes::loadOrAppend(db, Year);
    EXPECT_FALSE(cols[0].used());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM factorsetting WHERE r_year = ?"), {Year.toInt()}), 1);
    cols[0] = {QStringLiteral("راننده"), QStringLiteral("T2,3")};
    cols[1] = {QStringLiteral("تاریخ تحویل"), QStringLiteral("D")};
    // The digit makes it look like a detail kind, but the rest is no group list. Saving refuses
    // it, whereas reading such a kind would quietly treat it as text.
    cols[4] = {QStringLiteral("بارنامه"), QStringLiteral("T2;DELETE FROM factor")};
    // The message counts the columns from 1, so index 4 is reported as 5.
    EXPECT_EQ(refusal([&] { InvoiceNotes::save(db, Year, cols); }), BadDetailKind(5));
    // The first column was valid but is not stored either: one bad kind holds back the whole set.
    EXPECT_FALSE(InvoiceNotes::load(db, Year)[0].used());
    // With only this kind corrected, the same set is accepted.
    cols[4].kind = QStringLiteral("N");
    InvoiceNotes::save(db, Year, cols);
    const InvoiceNotes::Columns saved = InvoiceNotes::load(db, Year);
    EXPECT_EQ(saved[0].groups(), (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(saved[1].kindOf(), InvoiceNotes::Kind::Date);
    EXPECT_EQ(saved[4].kindOf(), InvoiceNotes::Kind::Number);
    // A detail note names accounts of its groups only.
    EXPECT_EQ(Invoices::detailName(db, Year, QStringLiteral("200"), saved[0].groups()), QStringLiteral("علی رضایی"));
    // Account 601 exists but is in group 6, outside the groups 2 and 3 of this note, so no name is
    // returned.
    EXPECT_EQ(Invoices::detailName(db, Year, QStringLiteral("601"), saved[0].groups()), std::nullopt);
}

} // namespace
