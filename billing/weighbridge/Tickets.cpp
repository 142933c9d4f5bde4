/*
 * Turns a weighbridge ticket's typed figures into weights, prices and voucher lines, and stores
 * the ticket and its people. The free functions parse, round and compute without state; a few more
 * read products, balances and a driver's earlier tickets. TicketEditor holds one loaded ticket as
 * its serial and a column map, and its write methods go through one update that reloads the row
 * afterwards. A head is saved first, since the later writes and the posting do nothing while no
 * serial is held. Posting reads the typed fields, builds balanced debit and credit lines, and
 * hands them to the voucher service in the same transaction as the ticket's own changes.
 */
#include "Tickets.h"

#include "ChangeNotices.h"
#include "BillingLookups.h"
#include "BillingTexts.h"
#include "DataSet.h"
#include "Figures.h"
#include "Settings.h"
#include "WeighbridgeTexts.h"
#include "accounts/AccountCodes.h"
#include "accounts/DetailLookup.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <limits>

namespace Weighbridge {

using namespace WeighbridgeText;

namespace {

// Digits are made Latin before the trim, so codes and dates compare and look up alike whichever
// digits were typed.
QString latinTrimmed(const QString &typed) { return InputRules::LatinDigits(typed).trimmed(); }

// A null that still carries the int type, so an absent code is bound as a missing number and not
// as 0.
QVariant nullInt() { return QVariant(QMetaType(QMetaType::Int)); }

// The text counterpart: null is stored where no e-mail is given, as distinct from an empty string.
QVariant nullText() { return QVariant(QMetaType(QMetaType::QString)); }

/// A code typed into a code field as a number, nullopt for other text.
std::optional<qint64> typedCode(const QString &typed)
{
    return Figures::tryWhole(typed, QString(), Figures::Sign::NonNegative, nullptr);
}

// Tells a duplicate key from other database errors by the message text, in either of two wordings.
// saveHead draws its numbers again only for these errors, so a driver with another wording would
// have its error rethrown at once.
bool isKeyViolation(const DbError &e)
{
    const QString t = e.text();
    return t.contains(QLatin1String("UNIQUE constraint"), Qt::CaseInsensitive) ||
        t.contains(QLatin1String("duplicate key"), Qt::CaseInsensitive);
}

/// The subsidiary code a setting names: its parsed whole number, written as
/// the year's chart writes it when the chart has it ("0101" for 101).
QString settingAccount(const QSqlDatabase &db, const QString &year, const QString &column)
{
    // Text that is no whole number gives an empty account. Nothing is refused here: post refuses
    // when a line it really needs carries an empty account.
    const QString typed = Settings::current().text(column);
    const auto n = typedCode(typed);
    if (!n)
        return {};
    // The chart's own spelling wins, because voucher lines are matched by account text; the plain
    // number is the fallback when the year's chart lacks the account.
    if (const auto s = BillingLookups::subsidiary(db, year, typed))
        return s->code;
    return QString::number(*n);
}

// Builds one voucher line, cut to the description width and flagged temporary. Callers fill one
// side and pass {} for the other. The date stays unset here; post puts it on the finished lines.
Vouchers::Line line(const QString &account, const QString &detail, Money debit, Money credit,
                    const QString &description)
{
    Vouchers::Line l;
    l.moein = account;
    l.tafsily = detail;
    l.name = description.left(Vouchers::DescriptionWidth);
    l.debit = debit;
    l.credit = credit;
    l.flag = Vouchers::FlagTemporary;
    l.type = Vouchers::TypeSubLedger;
    return l;
}

} // namespace

QString operationName(const QVariant &typeinout)
{
    // Blank is caught before toInt, which would turn it into 0, and 0 is a real operation number
    // in the list's filter.
    if (typeinout.isNull() || typeinout.toString().trimmed().isEmpty())
        return Unknown;
    switch (typeinout.toInt()) {
    case Sale:
        return WeighbridgeText::SaleName;
    case Purchase:
        return WeighbridgeText::PurchaseName;
    case Weighing:
        return WeighbridgeText::WeighingName;
    default:
        return Unknown;
    }
}

// ---- arithmetic -------------------------------------------------------------

namespace {

// Blank text counts as zero, while text that could not be read stays nullopt, so callers can tell
// an empty field from a wrong one. The caller has already parsed the text by the time the blank
// check runs.
template <typename T> std::optional<T> orZeroIfBlank(const QString &text, std::optional<T> read)
{
    if (Figures::isBlank(text))
        return T();
    return read;
}

} // namespace

// Reads a typed quantity: blank is zero, a negative or unreadable one is nullopt.
std::optional<Quantity> number(const QString &typed)
{
    return orZeroIfBlank(typed, Figures::tryQuantity(typed, QString(), Figures::Sign::NonNegative, nullptr));
}

std::optional<Money> amount(const QString &typed)
{
    return orZeroIfBlank(typed, Figures::tryAmount(typed, QString(), Figures::Sign::NonNegative, nullptr));
}

// Like number, but a minus sign is accepted, since a computed figure such as a net weight can fall
// below zero.
std::optional<Quantity> shownNumber(const QString &text)
{
    return orZeroIfBlank(text, Figures::tryQuantity(text, QString(), Figures::Sign::Any, nullptr));
}

// The money counterpart of shownNumber, for amounts that may be negative.
std::optional<Money> shownAmount(const QString &text)
{
    return orZeroIfBlank(text, Figures::tryAmount(text, QString(), Figures::Sign::Any, nullptr));
}

// raw / unit rounded to the nearest whole number, halves to the even one.
qint64 divideHalfEven(qint64 raw, qint64 unit)
{
    // C++ division cuts toward zero and the remainder takes the sign of raw, so the correction
    // steps away from zero. With unit 10: 25 gives q 2 and twice 10, a tie on an even q, so 2; 35
    // ties on an odd 3 and becomes 4; -35 becomes -4. The unit must be positive.
    qint64 q = raw / unit;
    const qint64 r = raw % unit;
    const qint64 twice = 2 * (r < 0 ? -r : r);
    if (twice > unit || (twice == unit && q % 2 != 0))
        q += raw < 0 ? -1 : 1;
    return q;
}

// The raw value counts 1/Scale parts, so dividing by Scale gives whole units: 12.5 becomes 12 and
// 13.5 becomes 14.
Quantity roundHalfEven(Quantity value) { return Quantity::fromWhole(divideHalfEven(value.raw(), Quantity::Scale)); }

// The difference is rounded once, not the two weights: 10.3 less 2.6 is 7.7 and gives 8, where
// rounding first would give 10 - 3 = 7. The result is negative when the empty weight is the
// larger.
Quantity netWeight(Quantity empty, Quantity full) { return roundHalfEven(full - empty); }

// A zero standard weight means none was given, so the net is zero too instead of minus the empty
// weight.
Quantity standardNetWeight(Quantity empty, Quantity standard)
{
    return standard.isZero() ? Quantity() : roundHalfEven(standard - empty);
}

// Gives whole rials: a net of 1,250 at 300 is 375,000. A product that does not fit throws
// MoneyOverflow, which post relies on to refuse the ticket.
Money priceOf(Quantity net, Money unitPrice) { return unitPrice.multipliedHalfEven(net.toDouble()).roundedHalfEven(0); }

// Tax in whole rials, ties going to the even one. The voucher lines and totalOf both take the tax
// from here, so the shown total and the posted amounts agree.
Money taxOf(Money price, double percent)
{
    // P x T exactly (a percent of up to four decimals), then the division by
    // one hundred and the rounding to whole rials in integers.
    const Money product = price.multipliedHalfEven(percent);
    // One division removes both the percent and the money scale, so the quotient is rounded only
    // once. 9 percent of 1,050 is 9,450 / 100 = 94.5, which gives 94; of 1,150 it is 103.5, which
    // gives 104.
    return Money::fromRials(divideHalfEven(product.raw(), 100 * Money::Scale));
}

// Price plus tax, before discount and received money, which only the voucher lines take off: 1,150
// at 9 percent gives 1,254.
Money totalOf(Money price, double percent) { return price + taxOf(price, percent); }

// Formats a number with thousands separators and at most four decimals, without trailing zeros.
// Infinity and NaN are shown as 0.
QString grouped(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    QLocale c = QLocale::c();
    // The C locale leaves group separators out by default; resetting the options brings them back.
    c.setNumberOptions(QLocale::DefaultNumberOptions); // groups by ","
    // Below 9e15 a double still holds whole numbers exactly and the value fits a qint64, so it can
    // be printed as an integer without decimals.
    if (std::fabs(value) < 9e15 && value == std::floor(value))
        return c.toString(static_cast<qint64>(value));
    QString s = c.toString(value, 'f', 4);
    // Four decimals are always present here, so the loop stops at the point at the latest and
    // cannot eat zeros of the whole part: 1234.5 goes from "1,234.5000" to "1,234.5".
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

// Builds the lines of a sale so that debits equal credits. Price 1,000 at 10 percent with discount
// 50 and received 300 leaves 750 owed: debits 300 + 50 + 750 and credits 1,000 + 100 are both
// 1,100. Zero amounts get no line, so a ticket without amounts returns an empty list, a case post
// handles at its end.
QVector<Vouchers::Line> saleLines(const Amounts &a, const Accounts &acc, const QString &party, const QString &product,
                                  const QString &d)
{
    const Money tax = taxOf(a.price, a.percent);
    const Money owed = a.price + tax - a.discount - a.received; // B = G - D - R
    QVector<Vouchers::Line> out;
    if (!a.received.isZero())
        out << line(acc.sandogh, Vouchers::NoDetail, a.received, {}, d);
    if (!a.discount.isZero())
        out << line(acc.takhfifforosh, Vouchers::NoDetail, a.discount, {}, d);
    // The party's line changes sides with the sign, so no negative amount is posted. With 1,200
    // received in the example above, owed is -150 and the party is credited 150.
    if (owed > Money())
        out << line(acc.hesabdaryafti, party, owed, {}, d);
    else if (owed < Money())
        out << line(acc.hesabdaryafti, party, {}, -owed, d);
    if (!a.price.isZero())
        out << line(acc.forosh, product, {}, a.price, d);
    if (!tax.isZero())
        out << line(acc.taxdaryafti, Vouchers::NoDetail, {}, tax, d);
    return out;
}

// The mirror of saleLines: goods and tax are debited; the party, the cash paid and the discount
// are credited. Here a.received is the money paid out. Price 1,000 at 10 percent with discount 50
// and 300 paid gives debits of 1,100 against credits of 750 + 300 + 50.
QVector<Vouchers::Line> purchaseLines(const Amounts &a, const Accounts &acc, const QString &party,
                                      const QString &product, const QString &d)
{
    const Money tax = taxOf(a.price, a.percent);
    const Money owed = a.price + tax - a.discount - a.received;
    QVector<Vouchers::Line> out;
    if (!a.price.isZero())
        out << line(acc.mojodimavad, product, a.price, {}, d);
    if (!tax.isZero())
        out << line(acc.taxpardakhti, Vouchers::NoDetail, tax, {}, d);
    // Still owed to the party is a credit; paid beyond the price turns into a debit of the
    // positive difference.
    if (owed > Money())
        out << line(acc.hesabPardakht, party, {}, owed, d);
    else if (owed < Money())
        out << line(acc.hesabPardakht, party, -owed, {}, d);
    if (!a.received.isZero())
        out << line(acc.sandogh, Vouchers::NoDetail, {}, a.received, d);
    if (!a.discount.isZero())
        out << line(acc.takfifkharid, Vouchers::NoDetail, {}, a.discount, d);
    return out;
}

// Each field comes from the setting of the same name. An unusable setting leaves its field empty
// without an error, so a ticket without discount can be posted while the discount account is not
// set.
Accounts settingsAccounts(const QSqlDatabase &db, const QString &year)
{
    Accounts a;
    a.sandogh = settingAccount(db, year, QStringLiteral("sandogh"));
    a.takhfifforosh = settingAccount(db, year, QStringLiteral("takhfifforosh"));
    a.hesabdaryafti = settingAccount(db, year, QStringLiteral("hesabdaryafti"));
    a.forosh = settingAccount(db, year, QStringLiteral("forosh"));
    a.taxdaryafti = settingAccount(db, year, QStringLiteral("taxdaryafti"));
    a.mojodimavad = settingAccount(db, year, QStringLiteral("mojodimavad"));
    a.taxpardakhti = settingAccount(db, year, QStringLiteral("taxpardakhti"));
    a.hesabPardakht = settingAccount(db, year, QStringLiteral("hesabPardakht"));
    a.takfifkharid = settingAccount(db, year, QStringLiteral("takfifkharid"));
    return a;
}

// The text shared by all lines of a ticket's voucher. Types other than Sale get the purchase
// wording; post calls it only for these two. The customer's name is added only when a customer
// code is given, the driver and the ticket's serial in either case.
QString description(const PostFields &f, qint64 serial)
{
    QString d = f.type == Sale ? QStringLiteral("فروش ") : QStringLiteral(" خرید  ") + QLatin1Char(' ');
    d += f.productName + QStringLiteral(" مقدار ") + f.net + QStringLiteral(" فی ") + f.unitPrice;
    if (!f.customerCode.trimmed().isEmpty())
        d += f.customerName + QLatin1Char(' ') + f.customerLastName;
    d += QStringLiteral(" راننده ") + f.driverName + QLatin1Char(' ') + f.driverLastName +
        QStringLiteral(" قبض باسکول ") + QString::number(serial);
    return d.left(Vouchers::DescriptionWidth);
}

// ---- the ticket window's reads ------------------------------------------------

const DocumentKinds::Kind TicketKind{
    .id = DocumentKinds::KindId::Ticket,
    .table = "baskool",
    .number = "Sn",
    .posting = {{.tag = "Baskool", .numberInReference = true, .backLinks = {{"baskool", "sanadmali"}}}},
};
namespace {
// The flag exists only for its initializer, which declares the kind while this unit's statics are
// set up. TicketKind is defined above it in the same unit and is therefore ready by then.
[[maybe_unused]] const bool ticketDeclared = DocumentKinds::declare(TicketKind);
} // namespace

// Opens the names of the year's detail accounts that belong to the product groups of the settings,
// in code order.
void openProducts(DataSet &into, const QSqlDatabase &db, const QString &year)
{
    const QStringList groups = Settings::current().textList(QStringLiteral("mahsooltafsilygroup"));
    const SqlInList in = Settings::makeInList(QVariantList(groups.begin(), groups.end()));
    QVariantList binds{year};
    binds << in.binds;
    // With no group set the list becomes IN (NULL), which matches no row: the data set opens
    // empty, where IN () could be a syntax error. The binds follow the placeholders, the year
    // first and then the groups.
    into.open(db,
              QStringLiteral("SELECT name FROM accountent WHERE r_year = ? AND tafgroup IN (") +
                  (in.placeholders.isEmpty() ? QStringLiteral("NULL") : in.placeholders) +
                  QStringLiteral(") ORDER BY code"),
              binds);
}

// Finds a product only inside the configured product groups, so a code of another group gives
// nullopt, as does a setting without groups. The price is handed on as stored and may be null.
std::optional<Product> product(const QSqlDatabase &db, const QString &year, qint64 code)
{
    const QStringList groups = Settings::current().textList(QStringLiteral("mahsooltafsilygroup"));
    if (groups.isEmpty())
        return std::nullopt;
    const SqlInList in = Settings::makeInList(QVariantList(groups.begin(), groups.end()));
    QVariantList binds{year, code};
    binds << in.binds;
    const QVariantList row = Db::rowCached(
        db,
        QStringLiteral("SELECT name, price FROM accountent WHERE r_year = ? AND code = ? AND tafgroup IN (") +
            in.placeholders + QLatin1Char(')'),
        binds);
    if (row.isEmpty())
        return std::nullopt;
    return Product{row.at(0).toString(), row.at(1)};
}

void openPrint(DataSet &into, const QSqlDatabase &db, const QString &year, qint64 serial)
{
    into.setMoneyFields({QStringLiteral("fi"), QStringLiteral("price"), QStringLiteral("TotalPrice"),
                         QStringLiteral("priceDaryafti"), QStringLiteral("Takhfif")});
    // The year is bound as a number for baskool and acc, but as text for accountent and mas_doc.
    // New queries have to keep to the form of their table.
    into.open(db, QStringLiteral("SELECT * FROM baskool WHERE r_year = ? AND Sn = ?"), {year.toInt(), serial});
}

// ---- balances ------------------------------------------------------------------

QString balance(const QSqlDatabase &db, const QString &year, const QString &code)
{
    // Three outcomes: an empty string for a blank code, "0" when the code is unreadable or no
    // accounts are set, otherwise the grouped balance.
    const QString t = latinTrimmed(code);
    if (t.isEmpty())
        return {};
    const auto detail = Vouchers::detailCode(t);
    const QList<int> accounts = Settings::current().intList(QStringLiteral("paygiri"));
    if (!detail || accounts.isEmpty())
        return QStringLiteral("0");
    QVariantList codes;
    // Both spellings of an account are searched, as voucher lines may hold either: 101 is looked
    // up as "101" and "0101". A four-digit account appears twice in the list, which does not
    // change the sums.
    for (int a : accounts)
        codes << QString::number(a) << PadWithZeros(QString::number(a), 4);
    const SqlInList in = Settings::makeInList(codes);
    QVariantList binds{year};
    binds << in.binds << *detail;
    const QVariantList row = Db::rowCached(db,
                                           QStringLiteral("SELECT ") + Db::sumMoney(QStringLiteral("bedehkar")) +
                                               QStringLiteral(", ") + Db::sumMoney(QStringLiteral("bestankar")) +
                                               QStringLiteral(" FROM mas_doc WHERE r_year = ? AND moein IN (") +
                                               in.placeholders + QStringLiteral(") AND tafsily = ?"),
                                           binds);
    if (row.isEmpty())
        return QStringLiteral("0");
    // The sum of bedehkar less the sum of bestankar, so 500 against 800 shows -300. The
    // subtraction runs on raw integers and only the final figure is rounded to whole rials.
    const Money rest = Money::fromRaw(Db::subtractSums(Db::toInt64(row.at(0)), Db::toInt64(row.at(1))));
    return rest.roundedHalfEven(0).toGroupedString();
}

// Counts the driver's tickets in the year; a blank or unreadable code counts as 0 without a query.
int ticketCount(const QSqlDatabase &db, const QString &year, const QString &driverCode)
{
    const auto code = typedCode(driverCode);
    if (!code)
        return 0;
    return static_cast<int>(Db::toInt64(
        Db::scalarCached(db, QStringLiteral("SELECT COUNT(*) FROM baskool WHERE r_year = ? AND drivercode = ?"),
                         {year.toInt(), *code})));
}

// Reads the empty weight of the driver's ticket with the highest serial in the year. If that one
// has no weight the result is nullopt; earlier tickets are not searched.
std::optional<double> lastEmptyWeight(const QSqlDatabase &db, const QString &year, const QString &driverCode)
{
    const auto code = typedCode(driverCode);
    if (!code)
        return std::nullopt;
    const QVariantList row = Db::rowCached(
        db, QStringLiteral("SELECT wk FROM baskool WHERE r_year = ? AND drivercode = ? ORDER BY Sn DESC LIMIT 1"),
        {year.toInt(), *code});
    if (row.isEmpty() || row.at(0).isNull())
        return std::nullopt;
    return row.at(0).toDouble();
}

// ---- the editor ------------------------------------------------------------------

TicketEditor::TicketEditor(const QSqlDatabase &db, const QString &year, const QString &userCode)
    : m_db(db),
      m_year(year),
      m_user(userCode)
{}

// One more than the year's largest serial, or 1 in a year without tickets. The number is not
// reserved: saveHead calls this under its numbering lock, as two workstations could otherwise draw
// the same one.
qint64 TicketEditor::newSerial() const
{
    return Db::toInt64(Db::scalar(m_db, QStringLiteral("SELECT COALESCE(MAX(Sn), 0) + 1 FROM baskool WHERE r_year = ?"),
                                  {m_year.toInt()}));
}

bool TicketEditor::load(qint64 serial)
{
    // The old ticket is dropped before the query, so after a failed load the editor is empty and
    // the write methods do nothing instead of changing the former ticket.
    m_serial.reset();
    m_row.clear();
    QSqlQuery q =
        Db::exec(m_db, QStringLiteral("SELECT * FROM baskool WHERE r_year = ? AND Sn = ?"), {m_year.toInt(), serial});
    if (!q.next())
        return false;
    // Column names are kept in lower case because value looks them up that way; the spelling in
    // the queries varies, as with wk and WP.
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        m_row.insert(r.fieldName(i).toLower(), r.value(i));
    m_serial = serial;
    return true;
}

void TicketEditor::clear()
{
    m_serial.reset();
    m_row.clear();
}

// Gives an invalid QVariant for an unknown column and while no ticket is loaded.
QVariant TicketEditor::value(const QString &column) const { return m_row.value(column.toLower()); }

// Without a loaded ticket this is a default placement; otherwise the posting service is asked
// where the ticket's lines are.
Vouchers::Placement TicketEditor::voucherPlacement() const
{
    if (!m_serial)
        return {};
    Vouchers::VoucherService vs(m_db, m_user);
    return Vouchers::DayVoucherPosting(vs).placement(TicketKind, {m_year.toInt(), *m_serial}, m_year);
}

// The one path for single-field writes to the loaded ticket. The assignments go into the SQL as
// they are, so they must be fixed column lists, with values in the order of their placeholders;
// year and serial are appended last for the WHERE. The reload keeps value in step with the stored
// row.
void TicketEditor::update(const QString &assignments, QVariantList values)
{
    if (!m_serial)
        return;
    values << m_year.toInt() << *m_serial;
    Db::execCached(m_db,
                   QStringLiteral("UPDATE baskool SET ") + assignments + QStringLiteral(" WHERE r_year = ? AND Sn = ?"),
                   values);
    load(*m_serial);
}

// Stores both weighings at once, with the current user recorded for each of them. Times are cut to
// 50 characters and dates to 10.
void TicketEditor::writeWeights(Quantity empty, Quantity full, Quantity standard, Quantity standardNet,
                                const QString &emptyTime, const QString &emptyDate, const QString &fullTime,
                                const QString &fullDate)
{
    update(QStringLiteral("wk = ?, WP = ?, WS = ?, wss = ?, usetk = ?, userP = ?, TK = ?, DK = ?, TP = ?, Dp = ?"),
           {empty.toDb(), full.toDb(), standard.toDb(), standardNet.toDb(), m_user, m_user, emptyTime.left(50),
            emptyDate.left(10), fullTime.left(50), fullDate.left(10)});
}

void TicketEditor::writeStandard(Quantity standard, Quantity standardNet)
{
    update(QStringLiteral("WS = ?, wss = ?"), {standard.toDb(), standardNet.toDb()});
}

// Changes only the standard net weight, leaving the stored standard weight as it is.
void TicketEditor::writeStandardNet(Quantity standardNet) { update(QStringLiteral("wss = ?"), {standardNet.toDb()}); }

// The values follow the column order, not the parameters: price first, then the unit price into
// fi, then the net weight into w.
void TicketEditor::writePrice(Money unitPrice, Money price, Quantity net)
{
    update(QStringLiteral("price = ?, fi = ?, w = ?"), {price.toDb(), unitPrice.toDb(), net.toDb()});
}

void TicketEditor::writeTax(Quantity percent, Money total)
{
    update(QStringLiteral("taxpercent = ?, TotalPrice = ?"), {percent.toDb(), total.toDb()});
}

void TicketEditor::writeReceived(Money received, Money discount)
{
    update(QStringLiteral("priceDaryafti = ?, Takhfif = ?"), {received.toDb(), discount.toDb()});
}

// A missing code is stored as an integer null, and the name is cut to 200 characters.
void TicketEditor::writeProduct(const QVariant &code, const QString &name)
{
    update(QStringLiteral("kalaCode = ?, kala = ?"), {code.isNull() ? nullInt() : code, name.left(200)});
}

// Stores a person and returns the code. With a typed code the acc row is updated, or inserted when
// there is none, and accountent is left alone. Without one a new detail account is opened in both
// tables. If the full name already exists, nothing is written: nullopt is returned and
// *existingCode receives the code, so that pointer must not be null. A null email leaves the
// stored one untouched. Runs inside the caller's transaction and numbering lock.
std::optional<qint64> TicketEditor::savePerson(const QString &typed, const QString &groupSetting, const QString &name,
                                               const QString &lastName, const QString &tel, const QVariant &email,
                                               QString *existingCode)
{
    const QString first = name.trimmed().left(50);
    const QString last = lastName.trimmed().left(50);
    const QString phone = tel.trimmed().left(50);
    const bool withEmail = !email.isNull();
    if (const auto code = typedCode(typed)) {
        const int n =
            Db::execCount(m_db,
                          withEmail ? QStringLiteral("UPDATE acc SET name = ?, lastName = ?, tel = ?, email = ? "
                                                     "WHERE r_year = ? AND code = ?")
                                    : QStringLiteral("UPDATE acc SET name = ?, lastName = ?, tel = ? "
                                                     "WHERE r_year = ? AND code = ?"),
                          withEmail ? QVariantList{first, last, phone, email, m_year.toInt(), *code}
                                    : QVariantList{first, last, phone, m_year.toInt(), *code});
        if (n == 0)
            Db::exec(
                m_db,
                QStringLiteral("INSERT INTO acc (r_year, code, name, lastName, tel, email) VALUES (?, ?, ?, ?, ?, ?)"),
                {m_year.toInt(), *code, first, last, phone, withEmail ? email : nullText()});
        return *code;
    }

    // The first group of the setting receives the new account, but the codes of all its groups
    // count when the next one is drawn.
    const QStringList groups = Settings::current().textList(groupSetting);
    if (groups.isEmpty())
        throw UserError(DetailFirst);
    const QString &group = groups.first();
    const auto from =
        typedCode(Db::scalar(m_db, QStringLiteral("SELECT ftafno FROM tafgroup WHERE code = ?"), {group}).toString());
    const SqlInList in = Settings::makeInList(QVariantList(groups.begin(), groups.end()));
    QVariantList binds{m_year};
    binds << in.binds;
    const QVariant largest =
        Db::scalar(m_db,
                   QStringLiteral("SELECT MAX(code) FROM accountent WHERE r_year = ? AND tafgroup IN (") +
                       in.placeholders + QLatin1Char(')'),
                   binds);
    // MAX over no rows is null: the first account then takes the group's ftafno, or 1 if that is
    // unreadable. With codes present it is the largest plus one, so 2045 leads to 2046.
    qint64 code = largest.isNull() ? from.value_or(1) : Db::toInt64(largest) + 1;
    // The year's codes are unique over every group: step past a code that
    // another group holds.
    while (Db::scalar(m_db, QStringLiteral("SELECT 1 FROM accountent WHERE r_year = ? AND code = ?"), {m_year, code})
               .isValid())
        ++code;

    // The name is compared in the same joined and cut form in which it is stored. Two parts of 50
    // characters and the space make 101, so the cut is needed to stay within 100.
    const QString fullName = (first + QLatin1Char(' ') + last).left(100);
    const QVariant same =
        Db::scalar(m_db, QStringLiteral("SELECT code FROM accountent WHERE r_year = ? AND name = ? ORDER BY code"),
                   {m_year, fullName});
    // The search covers the whole year, not only the person's groups, and the lowest matching code
    // is reported.
    if (same.isValid()) {
        *existingCode = QString::number(Db::toInt64(same));
        return std::nullopt;
    }
    Changes::announce(m_db, {.what = Changes::What::DetailAccount, .year = m_year});
    Db::exec(
        m_db,
        QStringLiteral(
            "INSERT INTO accountent (code, r_year, name, tafgroup, acc_group, falg) VALUES (?, ?, ?, ?, '', TRUE)"),
        {code, m_year, fullName, group});
    // The acc row takes the code just given to the detail account, so a later save that types this
    // code finds the row and updates it.
    Db::exec(m_db,
             QStringLiteral(
                 "INSERT INTO acc (r_year, code, name, lastName, tel, mobile, email) VALUES (?, ?, ?, ?, ?, '', ?)"),
             {m_year.toInt(), code, first, last, phone, withEmail ? email : nullText()});
    return code;
}

// Saves the ticket's head and its people in one transaction. The dates are checked first; an
// unconfirmed call ends there with a default result, so the caller can validate, ask the user and
// call again with confirmed set. Refusals are thrown as UserError before anything is written,
// except for a missing group setting, which savePerson throws inside the transaction.
HeadSaved TicketEditor::saveHead(const Head &head, bool newMode, qint64 typedSerial, const QString &today,
                                 const QString &yearStart, const QString &yearEnd, bool confirmed)
{
    // The bounds are compared as text, which orders dates correctly only when the year comes first
    // and the parts are zero-padded: "1403/09/30" sorts before "1403/10/01". An empty bound is not
    // checked.
    const auto checkDate = [&](const QString &date) {
        const QString message = DateValidationMessage(date);
        if (!message.isEmpty())
            throw UserError(message);
        if ((!yearStart.isEmpty() && date < yearStart) || (!yearEnd.isEmpty() && date > yearEnd))
            throw UserError(BillingText::DateOutOfYear);
    };
    QString date = latinTrimmed(head.date);
    checkDate(date);
    if (newMode) {
        // A new ticket is stored with today's date.
        date = latinTrimmed(today);
        // Today's date has to lie in the open year as well: while working in last year's books a
        // new ticket is refused, even if the typed date was in range.
        checkDate(date);
    }
    if (!confirmed)
        return {};
    // A typed code must be a detail account of its group.
    const std::pair<QString, QString> typed[] = {{head.driverCode, QStringLiteral("drivertafgroup")},
                                                 {head.customerCode, QStringLiteral("hagighi")}};
    // Blank codes pass, since savePerson may open a new account for them. A code that is typed has
    // to exist in its own group, so a customer's code is not taken as a driver.
    for (const auto &[code, group] : typed)
        if (!latinTrimmed(code).isEmpty() &&
            !DetailLookup::name(m_db, m_year, DetailLookup::Source::detailsOfSetting(group), latinTrimmed(code)))
            throw UserError(DetailFirst);

    // At most three tries, attempts 0 to 2. The transaction and the result are local to the try
    // block, so a repeated attempt starts afresh with newly drawn numbers.
    for (int attempt = 0;; ++attempt) {
        try {
            HeadSaved out;
            out.date = date;
            TransactionGuard tx(m_db);
            // Both locks are taken before the maxima are read, one for the ticket serials and one
            // for the detail codes, and in a fixed order so that two savers do not wait on each
            // other crosswise.
            tx.lockNumbering(QStringLiteral("baskool:") + m_year);
            tx.lockNumbering(QStringLiteral("accountent:") + m_year);
            out.serial = newMode ? newSerial() : typedSerial;
            bool stopped = false;
            QString existing;
            QStringList existingNames;
            // The plate is passed as the email argument and so ends up in the email column of the
            // driver's acc row, cut to 100 characters; the ticket's own carNo takes 50.
            const auto driver =
                savePerson(head.driverCode, QStringLiteral("drivertafgroup"), head.driverName, head.driverLastName,
                           head.driverTel, head.plate.trimmed().left(100), &existing);
            // When the name already exists, the result carries the code found, although the ticket
            // is not saved.
            out.driverCode = driver ? QString::number(*driver) : existing;
            stopped = !driver;
            if (!driver)
                existingNames << existing;
            std::optional<qint64> customer = typedCode(head.customerCode);
            out.customerCode = latinTrimmed(head.customerCode);
            // The customer's record is written only when name, last name and telephone are all
            // filled. Otherwise the typed code alone goes onto the ticket and the acc table stays
            // as it was.
            if (!head.customerName.trimmed().isEmpty() && !head.customerLastName.trimmed().isEmpty() &&
                !head.customerTel.trimmed().isEmpty()) {
                existing.clear();
                customer = savePerson(head.customerCode, QStringLiteral("hagighi"), head.customerName,
                                      head.customerLastName, head.customerTel, QVariant(), &existing);
                out.customerCode = customer ? QString::number(*customer) : existing;
                stopped = stopped || !customer;
                if (!customer)
                    existingNames << existing;
            }
            // One person whose name is already taken holds back the whole ticket row. The commit
            // below still runs, so the other person, if just stored, is kept and the code is in
            // the result.
            if (!stopped) {
                const QVariantList driverValues{
                    driver ? QVariant(*driver) : nullInt(), date,
                    head.driverName.trimmed().left(50),     head.driverLastName.trimmed().left(50),
                    head.driverTel.trimmed().left(50),      head.plate.trimmed().left(50)};
                const bool exists =
                    Db::scalar(m_db, QStringLiteral("SELECT 1 FROM baskool WHERE r_year = ? AND Sn = ?"),
                               {m_year.toInt(), out.serial})
                        .isValid();
                if (exists) {
                    QVariantList v = driverValues;
                    v << m_year.toInt() << out.serial;
                    Db::exec(m_db,
                             QStringLiteral("UPDATE baskool SET drivercode = ?, r_date = ?, drivername = ?, "
                                            "driverlastName = ?, drivertel = ?, carNo = ? WHERE r_year = ? AND Sn = ?"),
                             v);
                } else {
                    // The order must match the column list: year, serial, type, then the six
                    // driver values; flag is the constant 1 in the SQL.
                    QVariantList v{m_year.toInt(), out.serial, head.type};
                    v << driverValues;
                    Db::exec(
                        m_db,
                        QStringLiteral("INSERT INTO baskool (r_year, Sn, typeinout, drivercode, r_date, drivername, "
                                       "driverlastName, drivertel, carNo, flag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                        v);
                }
                // The ticket's party is the customer, or the driver when there is no customer.
                // tafsil holds that party, while coustomerCode stays null without a customer.
                const QVariant party = customer ? QVariant(*customer) : (driver ? QVariant(*driver) : nullInt());
                Db::exec(m_db,
                         QStringLiteral(
                             "UPDATE baskool SET tafsil = ?, coustomerCode = ?, typeinout = ?, coustomerName = ?, "
                             "coustomerlastName = ?, coustomerTel = ? WHERE r_year = ? AND Sn = ?"),
                         {party, customer ? QVariant(*customer) : nullInt(), head.type,
                          head.customerName.trimmed().left(50), head.customerLastName.trimmed().left(50),
                          head.customerTel.trimmed().left(50), m_year.toInt(), out.serial});
                out.saved = true;
            }
            tx.commit();
            // Told once the transaction is over, never while it holds the
            // database.
            for (const QString &code : existingNames)
                ShowMessage(NameExists(code.toLongLong()));
            if (out.saved)
                load(out.serial);
            return out;
        } catch (const DbError &e) {
            // Another workstation stored the same serial or code meanwhile:
            // draw them again.
            if (attempt >= 2 || !isKeyViolation(e) || dynamic_cast<const DbConnectionLost *>(&e))
                throw;
        }
    }
}

// Brings the ticket's voucher into line with its type. A weighing has its lines removed, a sale or
// purchase has them written. All fields are parsed and checked before the transaction opens, so a
// refused figure leaves ticket, product price and voucher as they were. Without a loaded ticket
// nothing happens.
Posted TicketEditor::post(const PostFields &f, const QString &date)
{
    if (!m_serial)
        return Posted::Nothing;
    const qint64 serial = *m_serial;
    Vouchers::VoucherService vs(m_db, m_user);
    Vouchers::DayVoucherPosting posting(vs);
    // The state where the ticket's lines are, not of the number it records.
    const Vouchers::RecordedState state = posting.placement(TicketKind, {m_year.toInt(), serial}, m_year).state;

    // A weighing has no money side. Lines left from an earlier type are taken back only while they
    // are temporary; in other states the call returns Nothing.
    if (f.type == Weighing) {
        if (state != Vouchers::RecordedState::Temporary)
            return Posted::Nothing;
        TransactionGuard tx(m_db);
        posting.recall(TicketKind, {m_year.toInt(), serial}, m_year, VoucherClosed); // clears sanadmali
        tx.commit();
        load(serial);
        return Posted::Removed;
    }
    // These five fields must be filled for a sale; price, discount and received may stay blank and
    // are then read as zero.
    if (f.type == Sale) {
        // A sale is posted whole or not at all: an empty field is named.
        const std::pair<const QString *, const QString *> required[] = {{&f.unitPrice, &UnitPriceCaption},
                                                                        {&f.emptyWeight, &EmptyWeightCaption},
                                                                        {&f.fullWeight, &FullWeightCaption},
                                                                        {&f.productCode, &ProductCodeCaption},
                                                                        {&f.percent, &PercentCaption}};
        for (const auto &[field, caption] : required)
            if (field->trimmed().isEmpty())
                throw FieldError(Figures::MessageBlank.arg(*caption), QString());
    } else if (f.type == Purchase) {
        // A purchase goes on only when its placement is Issued or Temporary. Other states end here
        // without an error, before the figures are read.
        if (state != Vouchers::RecordedState::Issued && state != Vouchers::RecordedState::Temporary)
            return Posted::Nothing;
    } else {
        return Posted::Nothing;
    }

    // Every figure is read before anything is written, exactly or refused
    // by name.
    using Figures::amountOrZeroIfBlank;
    using Figures::quantityOrZeroIfBlank;
    Amounts a;
    const Money unitPrice = amountOrZeroIfBlank(f.unitPrice, UnitPriceCaption);
    const Quantity empty = quantityOrZeroIfBlank(f.emptyWeight, EmptyWeightCaption);
    const Quantity full = quantityOrZeroIfBlank(f.fullWeight, FullWeightCaption);
    a.percent = quantityOrZeroIfBlank(f.percent, PercentCaption).toDouble();
    a.price = amountOrZeroIfBlank(f.price, PriceCaption);
    a.discount = amountOrZeroIfBlank(f.discount, DiscountCaption);
    // The same field is named as received or as paid in an error message, depending on the type.
    a.received = amountOrZeroIfBlank(f.received, f.type == Sale ? ReceivedCaption : PaidCaption);
    // The check needs both weights. A purchase may leave one blank, and a blank read as zero would
    // make the net weight meaningless.
    if (!Figures::isBlank(f.emptyWeight) && !Figures::isBlank(f.fullWeight)) {
        const Quantity net = full - empty;
        if (net.isNegative())
            throw FieldError(Figures::MessageNegative.arg(NetWeightCaption), QString());
        // The amount the window shows is the exact net weight times the unit
        // price: one that does not fit is refused, never posted as another
        // figure.
        try {
            // Called only for the overflow it may throw; the result is dropped, as the posted
            // price is the one read from the price field.
            priceOf(net, unitPrice);
        } catch (const MoneyOverflow &) {
            throw FieldError(Figures::MessageTooLarge.arg(PriceCaption), QString());
        }
    }
    // The same choice as in saveHead: the customer is the party, and the driver stands in when the
    // customer code is blank.
    const QString partyTyped = latinTrimmed(f.customerCode).isEmpty() ? f.driverCode : f.customerCode;
    const auto party = Vouchers::detailCode(latinTrimmed(partyTyped));
    const auto product = Vouchers::detailCode(latinTrimmed(f.productCode));
    if (!party || !product)
        throw UserError(DetailFirst);
    const Accounts accounts = settingsAccounts(m_db, m_year);
    const QString d = description(f, serial);
    QVector<Vouchers::Line> lines =
        f.type == Sale ? saleLines(a, accounts, *party, *product, d) : purchaseLines(a, accounts, *party, *product, d);
    // Only lines that were really built are checked, so an account missing from the settings
    // matters just when its amount is not zero.
    for (Vouchers::Line &l : lines) {
        if (l.moein.isEmpty())
            throw UserError(BillingText::Incomplete);
        l.date = date;
    }

    // The product's price, the ticket's product and the voucher are written together, so a refusal
    // by the posting also undoes the two updates before it.
    TransactionGuard tx(m_db);
    if (f.type == Sale) {
        // The unit price becomes the product's last price, the product the
        // ticket's.
        const QStringList groups = Settings::current().textList(QStringLiteral("mahsooltafsilygroup"));
        // Without product groups there is no IN list to build and the price update is left out;
        // the group condition also keeps the price off a detail account that is no product.
        if (!groups.isEmpty()) {
            const SqlInList in = Settings::makeInList(QVariantList(groups.begin(), groups.end()));
            QVariantList binds{unitPrice.toDb(), m_year, *typedCode(*product)};
            binds << in.binds;
            Db::execCached(
                m_db,
                QStringLiteral("UPDATE accountent SET price = ? WHERE r_year = ? AND code = ? AND tafgroup IN (") +
                    in.placeholders + QLatin1Char(')'),
                binds);
        }
        Db::execCached(m_db, QStringLiteral("UPDATE baskool SET kalaCode = ?, kala = ? WHERE r_year = ? AND Sn = ?"),
                       {*typedCode(*product), f.productName.left(200), m_year.toInt(), serial});
    }
    Vouchers::DocumentPosting p;
    p.kind = &TicketKind;
    p.document = {m_year.toInt(), serial};
    p.year = m_year;
    p.date = date;
    // A blank or unreadable field, 0, or a number beyond the int range leaves p.into unset, so no
    // voucher is asked for by number.
    const std::optional<qint64> field = typedCode(f.voucherField);
    // The voucher the ticket records while it has one (a closed one refuses
    // the posting), else the voucher number typed.
    if (field && *field > 0 && *field <= std::numeric_limits<int>::max())
        p.into = static_cast<int>(*field);
    p.description = (f.type == Sale ? SaleHead : PurchaseHead) + date;
    p.lines = lines;
    p.refusal = VoucherClosed;
    // The returned number is the voucher actually used, which need not be the typed one; the check
    // for an empty voucher below depends on it.
    const int number = posting.post(p);
    // No empty head stays behind: a ticket without amounts keeps no voucher
    // (a voucher the lines were just added to has lines: not counted).
    if (lines.isEmpty() && vs.lineCount(m_year, number) == 0) {
        vs.deleteVoucherRows(m_year, number);
        // The ticket's reference is set to null together with the deletion, so it does not point
        // to a voucher that is gone.
        Db::execCached(m_db, QStringLiteral("UPDATE baskool SET sanadmali = ? WHERE r_year = ? AND Sn = ?"),
                       {nullInt(), m_year.toInt(), serial});
    }
    tx.commit();
    // Reloaded after the commit, so that value returns the voucher number and product now stored.
    load(serial);
    return Posted::Lines;
}

} // namespace Weighbridge

namespace WeighbridgeText {

// The message saveHead shows after its transaction when a new person's name already has a detail
// code.
QString NameExists(qint64 code)
{
    return QStringLiteral("این شخص قبلا با شماره تفصیلی  ") + QString::number(code) + QStringLiteral(" ثبت شده است");
}

// The account's name stands on a line of its own between the two sentences, so a long name does
// not run into the text.
QString DetailWithoutPerson(const QString &name)
{
    return QStringLiteral("این شماره مربوط به تفصیلی به شرح زیر می باشد") + QLatin1Char('\n') + name +
        QLatin1Char('\n') +
        QStringLiteral("سایر اطلاعات آن را کامل نمایید. در زمان ثبت قبض باسکول اطلاعات این تفصیل در جدول مربوطه ثبت "
                       "میگردد.");
}

} // namespace WeighbridgeText
