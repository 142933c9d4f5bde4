/*
 * Posts a sales invoice to the voucher of its day and prepares what its print shows. post checks
 * the other costs, stores them on the invoice's header row, reads the invoice into an Invoice,
 * lets voucherLines turn it into debits and credits, and hands these to the day's posting. All its
 * writes share one transaction, so a refusal at any step leaves the invoice as it was. printData,
 * printValues and layout serve the print and write nothing to the database.
 */
#include "invoices/InvoicePosting.h"

#include "BillingTexts.h"
#include "DataSet.h"
#include "HandOver.h"
#include "Figures.h"
#include "Settings.h"
#include "accounts/AccountCodes.h"
#include "db/Database.h"
#include "invoices/InvoiceTexts.h"
#include "invoices/Invoices.h"
#include "ui/MessageService.h"
#include "vouchers/DayVoucherPosting.h"

#include <QSqlQuery>

namespace InvoicePosting {

namespace {

QString text(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// Account numbers shorter than four digits get leading zeros, so "12" becomes "0012". Text that is
// not all digits is only trimmed.
QString account(const QString &column)
{
    QString t = Settings::current().text(column).trimmed();
    if (AccountCodes::isDigits(t) && t.size() < 4)
        t = QStringLiteral("%1").arg(t, 4, QLatin1Char('0'));
    return t;
}

// A missing code and one that does not read both give the no-detail value, so a line is never
// refused here because of its detail.
QString detail(const QVariant &code)
{
    if (code.isNull())
        return Vouchers::NoDetail;
    const auto d = Vouchers::detailCode(code.toString());
    return d ? *d : Vouchers::NoDetail;
}

QString quantityText(Quantity q) { return q.toPlainString(); }

} // namespace

Accounts accountsFromSettings()
{
    Accounts a;
    a.receivable = account(QStringLiteral("hesabdaryafti"));
    a.serviceDiscount = account(QStringLiteral("takfifDaramad"));
    a.goodsDiscount = account(QStringLiteral("takhfifforosh"));
    a.serviceIncome = account(QStringLiteral("Daramad"));
    a.sales = account(QStringLiteral("forosh"));
    a.tax = account(QStringLiteral("taxdaryafti"));
    a.otherDebit = account(QStringLiteral("bedehkarSayerHazinehhaFactor"));
    a.otherCredit = account(QStringLiteral("bestankarSayerHazinehhaFactor"));
    return a;
}

// Uses the stored figures and recomputes none, so the voucher balances only if each line's total
// is price − discount + tax. With price 1000, discount 100, tax 81 and total 981, the debits are
// 981 + 100 and the credits 1000 + 81, both 1081.
QVector<Vouchers::Line> voucherLines(const Invoice &inv, const Accounts &a)
{
    Money serviceAmount, serviceDiscount, goodsAmount, goodsDiscount, tax, total;
    // Prices and discounts are kept apart for services and goods because they go to different
    // accounts. Tax and total are summed over both.
    for (const Line &l : inv.lines) {
        (l.service ? serviceAmount : goodsAmount) += l.price;
        (l.service ? serviceDiscount : goodsDiscount) += l.discount;
        tax += l.tax;
        total += l.total;
    }
    const QString n = QString::number(inv.number);
    const QString to = QStringLiteral(" به ") + inv.firstName + QLatin1Char(' ') + inv.lastName;
    const QString buyer = detail(inv.buyer);
    QVector<Vouchers::Line> out;
    auto add = [&](const QString &moein, const QString &role, const QString &tafsily, const QString &name, Money debit,
                   Money credit) {
        // The account is tested only when a line needs it, so an invoice without tax can be posted
        // while the tax account is empty. The role names the missing account in the message.
        if (moein.isEmpty())
            throw UserError(InvoiceText::AccountNotSet(role));
        Vouchers::Line l;
        l.moein = moein;
        l.tafsily = tafsily;
        l.name = name;
        l.debit = debit;
        l.credit = credit;
        l.date = inv.date;
        l.mostNo = n;
        l.flag = Vouchers::FlagTemporary;
        l.type = Vouchers::TypeSubLedger;
        out << l;
    };
    auto lineText = [&](const Line &l) {
        if (l.service)
            return QStringLiteral("خدمات فاکتور ") + n + QLatin1Char(' ') + l.description + to + QLatin1Char(' ') +
                quantityText(l.quantity) + QStringLiteral(" فی ") + l.unitPrice.toPlainString();
        return QStringLiteral("فروش فاکتور ") + n + QLatin1Char(' ') + l.description + to + QLatin1Char(' ') +
            quantityText(l.quantity) + QLatin1Char(' ') + l.unit + QStringLiteral(" فی ") + l.unitPrice.toPlainString();
    };
    const QString receivable = QStringLiteral("حساب دریافتنی فاکتور فروش");
    // The test is on the sum of the invoice. Once that is not zero, each invoice line gets its own
    // debit, even one whose own total is zero.
    if (!total.isZero())
        for (const Line &l : inv.lines)
            add(a.receivable, receivable, buyer, lineText(l), l.total, Money());
    const QString discountText = QStringLiteral("بابت  فاکتور ") + n + to;
    // Discounts are posted as one sum for services and one for goods, unlike the receivable and
    // the income, which have a line per invoice line.
    if (!serviceDiscount.isZero())
        add(a.serviceDiscount, QStringLiteral("تخفیف درآمد خدمات"), Vouchers::NoDetail, discountText, serviceDiscount,
            Money());
    if (!goodsDiscount.isZero())
        add(a.goodsDiscount, QStringLiteral("تخفیف فروش"), Vouchers::NoDetail, discountText, goodsDiscount, Money());
    // Income is credited at the full price, since the discount has its own debit above.
    if (!serviceAmount.isZero())
        for (const Line &l : inv.lines)
            if (l.service)
                add(a.serviceIncome, QStringLiteral("درآمد خدمات"), Vouchers::NoDetail, lineText(l), Money(), l.price);
    // Of the income lines, only goods carry a detail, that of the item sold.
    if (!goodsAmount.isZero())
        for (const Line &l : inv.lines)
            if (!l.service)
                add(a.sales, QStringLiteral("فروش"), detail(l.itemDetail), lineText(l), Money(), l.price);
    if (!tax.isZero())
        add(a.tax, QStringLiteral("مالیات دریافتنی"), Vouchers::NoDetail, QStringLiteral("بابت فروش فاکتور ") + n + to,
            Money(), tax);
    // This pair stands outside the invoice's total and balances by itself: the buyer is debited
    // and the chosen detail credited with the same amount.
    if (inv.otherCosts && !inv.otherAmount.isZero()) {
        const QString otherText = QStringLiteral("بابت  ") + inv.otherDescription + QStringLiteral(" فاکتور ") + n + to;
        add(a.otherDebit, QStringLiteral("بدهکار سایر هزینه های فاکتور"), buyer, otherText, inv.otherAmount, Money());
        add(a.otherCredit, QStringLiteral("بستانکار سایر هزینه های فاکتور"), detail(inv.otherDetail.trimmed()),
            otherText, Money(), inv.otherAmount);
    }
    return out;
}

// The typed costs are checked before the transaction begins, so a bad entry is refused without
// touching the invoice. Blank fields stay null and are stored as null.
int post(const QSqlDatabase &db, const QString &year, const QString &userCode, int number, const OtherCosts &other)
{
    // The other costs as typed: an empty detail or an account of the year,
    // an empty amount or one that reads.
    QVariant otherDetailValue{QMetaType(QMetaType::LongLong)};
    if (!Figures::isBlank(other.detail)) {
        // The number that was read is looked up, not the typed text, and the same number is
        // stored. A code that reads but names no detail of the year is refused like one that does
        // not read.
        const auto code = Figures::tryWhole(other.detail, QString(), Figures::Sign::NonNegative, nullptr);
        if (!code || !Invoices::detailName(db, year, QString::number(*code)))
            throw UserError(InvoiceText::BadOtherDetail);
        otherDetailValue = *code;
    }
    QVariant otherAmountValue{QMetaType(QMetaType::LongLong)};
    Money otherAmount;
    if (!Figures::isBlank(other.amount)) {
        // A figure beyond what an amount holds is refused as such, by name.
        QString error;
        const auto m =
            Figures::tryAmount(other.amount, InvoiceText::OtherAmountCaption, Figures::Sign::NonNegative, &error);
        // The error text is compared with the too-large message to tell the two cases apart; other
        // failures get the general message.
        if (!m)
            throw UserError(error == Figures::MessageTooLarge.arg(InvoiceText::OtherAmountCaption)
                                ? error
                                : InvoiceText::BadOtherAmount);
        otherAmount = *m;
        otherAmountValue = m->toDb();
    }

    TransactionGuard tx(db);
    const auto head = Invoices::head(db, year, number);
    if (!head)
        throw UserError(InvoiceText::InvoiceMissing);
    // Done before the posting, within the same transaction, so that the header and the voucher
    // agree on the other costs.
    Db::exec(db,
             QStringLiteral("UPDATE listfactor SET sharhSayerhazinehha = ?, tafsilSayerhazinehha = ?, "
                            "PriceSayerhazinehha = ?, sharhTafsilSayerhazinehha = ? WHERE r_year = ? AND Rno = ?"),
             {other.description, otherDetailValue, otherAmountValue, other.detailName, year.toInt(), number});

    Invoice inv;
    inv.number = number;
    inv.date = head->date;
    inv.buyer = head->buyer;
    inv.firstName = head->firstName;
    inv.lastName = head->lastName;
    inv.otherDescription = other.description;
    inv.otherDetail = otherDetailValue.isNull() ? QString() : QString::number(otherDetailValue.toLongLong());
    // A typed 0 counts as given here, but voucherLines still writes no pair for a zero amount.
    inv.otherCosts = !Figures::isBlank(other.amount);
    inv.otherAmount = otherAmount;
    QSqlQuery q =
        Db::exec(db,
                 QStringLiteral("SELECT anbar, sharh, tedad, unit, fi, price, takfif, Tax, TotalPrice, tafsilkala "
                                "FROM factor WHERE r_year = ? AND Rno = ? ORDER BY radif"),
                 {year.toInt(), number});
    while (q.next()) {
        Line l;
        // What marks a line as a service is the text in its warehouse column; other values make it
        // goods.
        l.service = text(q.value(0)) == InvoiceText::Services;
        l.description = text(q.value(1));
        l.quantity = Quantity::fromDb(q.value(2));
        l.unit = text(q.value(3));
        l.unitPrice = Money::fromDb(q.value(4));
        l.price = Money::fromDb(q.value(5));
        l.discount = Money::fromDb(q.value(6));
        l.tax = Money::fromDb(q.value(7));
        l.total = Money::fromDb(q.value(8));
        l.itemDetail = q.value(9);
        inv.lines << l;
    }
    // Releases the result before the posting runs its own statements on the connection.
    q.finish();

    Vouchers::DocumentPosting p;
    p.kind = &Invoices::InvoiceKind;
    // Year and number together identify the invoice to the posting, as numbers are looked up
    // within a year.
    p.document = {year.toInt(), number};
    p.year = year;
    p.date = head->date;
    p.description = QStringLiteral("بابت ") + head->date;
    p.lines = voucherLines(inv, accountsFromSettings());
    p.refusal = InvoiceText::VoucherClosed;
    Vouchers::VoucherService vouchers(db, userCode);
    const int voucher = Vouchers::DayVoucherPosting(vouchers).post(p);

    // The invoice is marked only once the voucher has been posted, and the commit below stores
    // both together.
    Db::exec(db, QStringLiteral("UPDATE listfactor SET flag = 2 WHERE r_year = ? AND Rno = ?"), {year.toInt(), number});
    HandOver::write(db, userCode.toLongLong(), {{QStringLiteral("m"), phoneText(head->mobile, head->tel)}});
    tx.commit();
    return voucher;
}

// "0" counts as no number. The space between the two parts stays even when one is missing: mobile
// "0" and telephone "123" give " 123".
QString phoneText(const QString &mobile, const QString &tel)
{
    return (mobile == QLatin1String("0") ? QString() : mobile) + QLatin1Char(' ') +
        (tel == QLatin1String("0") ? QString() : tel);
}

// Only the setting "1" selects the first layout; other values, an empty one included, select the
// second.
QString layout()
{
    return Settings::current().text(QStringLiteral("factorForosh")).trimmed() == QLatin1String("1")
        ? QStringLiteral("factor.rav")
        : QStringLiteral("factor1.rav");
}

// Both data sets get their money fields, and the lines their calculated field, before they are
// opened.
void printData(const QSqlDatabase &db, const QString &year, int number, DataSet &head, DataSet &lines)
{
    head.setMoneyFields({QStringLiteral("PriceSayerhazinehha")});
    head.open(db, QStringLiteral("SELECT * FROM listfactor WHERE r_year = ? AND Rno = ?"), {year.toInt(), number});
    lines.setMoneyFields({QStringLiteral("fi"), QStringLiteral("price"), QStringLiteral("takfif"),
                          QStringLiteral("Tax"), QStringLiteral("TotalPrice"), QStringLiteral("m")});
    // m is the price after discount and before tax: price 1000 and discount 100 give 900. It
    // exists only in the data set, not in the table.
    lines.setCalculatedFields({QStringLiteral("m")}, [](DataSet &set) {
        for (int r = 0; r < set.rowCount(); ++r)
            set.setValue(r, QStringLiteral("m"),
                         (Money::fromDb(set.value(r, QStringLiteral("price"))) -
                          Money::fromDb(set.value(r, QStringLiteral("takfif"))))
                             .toDb());
    });
    lines.open(db, QStringLiteral("SELECT * FROM factor WHERE r_year = ? AND Rno = ? ORDER BY radif"),
               {year.toInt(), number});
}

// An amount as the print shows it: as stored, grouped; a text that does not
// read (the posting refused it before any print) stays as it is.
static QString printedAmount(const QString &text)
{
    const auto amount = Money::parse(text);
    return amount ? amount->toGroupedString() : text;
}

// The grand total arrives as text. It is printed unchanged and parsed again for the amount in
// words, so it must be in a form that Money::parse reads.
QVariantMap printValues(const OtherCosts &other, const QString &grandTotal)
{
    return {
        {QStringLiteral("SharhSayerHazinehha"), InvoiceText::CaptionOtherCosts + QLatin1Char(' ') + other.description},
        {QStringLiteral("tafsilsayerHazinehha"), InvoiceText::PrintPayTo + other.detailName},
        {QStringLiteral("PriceSayerHazinehha"), printedAmount(other.amount)},
        {QStringLiteral("PriceKol"), grandTotal},
        {QStringLiteral("PriceKolHoroof"), BillingText::AmountInWords(Money::parse(grandTotal))}};
}

} // namespace InvoicePosting
