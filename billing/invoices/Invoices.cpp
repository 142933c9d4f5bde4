/*
 * Reads and writes sales invoices: heads in listfactor and numbered lines in factor. saveHead,
 * linkVoucher and deleteLine run their checks first and, while unconfirmed, return without saving
 * so the caller can ask and call again with confirmed set. Lines carry the head's date, buyer and
 * voucher number too, so a change of these writes both tables in one transaction. The amounts of
 * the typing panel, of saveLine and of recompute come from lineAmount, which keeps shown and
 * stored figures alike. New numbers are the largest plus one, read under a numbering lock.
 */
#include "invoices/Invoices.h"

#include "ChangeNotices.h"
#include "DataSet.h"
#include "Figures.h"
#include "QueryExec.h"
#include "Settings.h"
#include "accounts/DetailLookup.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "invoices/InvoiceTexts.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace Invoices {

namespace {

// A null that still carries the 64-bit integer type, for binding an absent number to a numeric
// column.
QVariant nullLong() { return QVariant(QMetaType(QMetaType::LongLong)); }
QString text(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// Name of the numbering lock for invoice numbers, one per year; saveHead holds it from reading the
// largest number to the insert.
QString headKey(const QString &year) { return QStringLiteral("listfactor:") + year; }
// Name of the numbering lock for one invoice's line numbers. saveLine and deleteLine must use the
// same name, otherwise a line could be appended while the others are being renumbered.
QString lineKey(const QString &year, int number) { return QStringLiteral("factor:%1:%2").arg(year).arg(number); }

// Reads a typed whole number that is not negative; other text gives nullopt and no message, so
// each caller decides what a bad number means. Zero passes here, which is why linkVoucher tests
// for it separately.
std::optional<qint64> whole(const QString &typed)
{
    return Figures::tryWhole(typed, QString(), Figures::Sign::NonNegative, nullptr);
}

// The figures of the line panel as shown while they are typed: nullopt for
// text that is no figure or does not fit (nothing is computed from it).
std::optional<Quantity> shownQuantity(const QString &typed)
{
    return Figures::tryQuantity(typed, QString(), Figures::Sign::Any, nullptr);
}

std::optional<Money> shownAmount(const QString &typed)
{
    return Figures::tryAmount(typed, QString(), Figures::Sign::Any, nullptr);
}

// The figures of a line save or edit, read through the one reading of
// figures: a number that does not fit or has more decimals than kept is
// refused by name; other text gives nullopt, for the line's own message.
// The sign is the line's check.
template <typename T>
std::optional<T> lineFigure(const QString &typed, const QString &field,
                            std::optional<T> (*read)(const QString &, const QString &, Figures::Sign, QString *))
{
    QString error;
    std::optional<T> v = read(typed, field, Figures::Sign::Any, &error);
    // The reader gives its reason only as text, so these two refusals are recognised by building
    // the same messages again with the same caption. The 4 is the number of decimals named in the
    // message; if it differed from the reader's, such input would get the line's general message
    // instead.
    if (!v && (error == Figures::MessageTooLarge.arg(field) || error == Figures::MessageDecimals.arg(field).arg(4)))
        throw FieldError(error, QString());
    return v;
}

std::optional<Quantity> lineQuantity(const QString &typed)
{
    return lineFigure<Quantity>(typed, InvoiceText::QuantityCaption, &Figures::tryQuantity);
}

std::optional<Money> linePrice(const QString &typed)
{
    return lineFigure<Money>(typed, InvoiceText::PriceCaption, &Figures::tryAmount);
}

/// Discount and tax: whole rials, not negative is checked by the caller.
std::optional<Money> wholeAmount(const QString &typed, const QString &field)
{
    // The figure is read like a price first, so a number that is too large is refused by name. One
    // with a fraction, such as 12.5, then gives nullopt and ends in the caller's message for a bad
    // discount or tax.
    const auto m = lineFigure<Money>(typed, field, &Figures::tryAmount);
    if (!m || m->hasFraction())
        return std::nullopt;
    return m;
}

/// The persons groups (setting.hagighi) as stored.
QStringList personGroups() { return Settings::current().textList(QStringLiteral("hagighi")); }

/// Recomputes price and TotalPrice of one line from its stored values.
void recompute(const QSqlDatabase &db, const QString &year, int number, int radif)
{
    // Works on what is stored, not on what was typed, so it must run after the column update and
    // in the same transaction. editLine and setMark both call it that way, and its exceptions
    // leave before their commit.
    QSqlQuery q = Db::exec(
        db, QStringLiteral("SELECT tedad, fi, takfif, Tax FROM factor WHERE r_year = ? AND Rno = ? AND radif = ?"),
        {year.toInt(), number, radif});
    if (!q.next())
        throw UserError(InvoiceText::LineMissing);
    const Quantity qty = Quantity::fromDb(q.value(0));
    const Money fi = Money::fromDb(q.value(1));
    const Money discount = Money::fromDb(q.value(2));
    const Money tax = Money::fromDb(q.value(3));
    // Ends the read of the row before the same row is updated below.
    q.finish();
    Money price, total;
    try {
        // Same formula as saveLine: 3 at 1000 with discount 100 and tax 261 gives price 3000 and
        // total 3000 - 100 + 261 = 3161.
        price = lineAmount(qty, fi);
        total = price - discount + tax;
    } catch (const MoneyOverflow &) {
        throw UserError(InvoiceText::AmountTooLarge);
    }
    Db::exec(db,
             QStringLiteral("UPDATE factor SET price = ?, TotalPrice = ? WHERE r_year = ? AND Rno = ? AND radif = ?"),
             {price.toDb(), total.toDb(), year.toInt(), number, radif});
}

/// Brings the persons register up to date from the head.
void upsertPerson(const QSqlDatabase &db, const QString &year, qint64 code, const HeadInput &in)
{
    // Inserts the person or, when the year already has the code, overwrites the name, national
    // code, address and phones from the head. The email, postal code and sn columns get '-' only
    // on insert, so values entered for them elsewhere survive an invoice save. Both callers run it
    // inside the transaction of the head.
    Db::exec(db,
             QStringLiteral("INSERT INTO acc (r_year, code, name, lastName, tel, mobile, email, postalCode, address, "
                            "nacode, sn) VALUES (?, ?, ?, ?, ?, ?, '-', '-', ?, ?, '-') ON CONFLICT (r_year, code) DO "
                            "UPDATE SET name = excluded.name, lastName = excluded.lastName, nacode = excluded.nacode, "
                            "address = excluded.address, tel = excluded.tel, mobile = excluded.mobile"),
             {year.toInt(), code, in.firstName, in.lastName, in.tel, in.mobile, in.address, in.naCode});
}

} // namespace

// ---- the head ------------------------------------------------------------

std::optional<Head> head(const QSqlDatabase &db, const QString &year, int number)
{
    // The columns are read by position below, so a change to this list has to shift the indexes
    // with it.
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT Rno, R_date, tafsil, name, lastname, tel, mobile, typeForosh, "
                                          "sharhtypeForosh, address, flag, note, NaCode, driverName, cartype, carNo, "
                                          "sanadmali, sharhSayerhazinehha, tafsilSayerhazinehha, "
                                          "sharhTafsilSayerhazinehha, PriceSayerhazinehha FROM listfactor "
                                          "WHERE r_year = ? AND Rno = ?"),
                           {year.toInt(), number});
    if (!q.next())
        return std::nullopt;
    Head h;
    h.number = q.value(0).toInt();
    h.date = text(q.value(1));
    // Null numbers stay as an invalid QVariant here and in the other optional fields, which keeps
    // "not set" apart from a stored 0. Texts lose that difference, since text() turns null into an
    // empty string.
    h.buyer = q.value(2).isNull() ? QVariant() : QVariant(Db::toInt64(q.value(2)));
    h.firstName = text(q.value(3));
    h.lastName = text(q.value(4));
    h.tel = text(q.value(5));
    h.mobile = text(q.value(6));
    h.saleType = q.value(7).isNull() ? QVariant() : QVariant(q.value(7).toInt());
    h.saleTypeName = text(q.value(8));
    h.address = text(q.value(9));
    h.flag = q.value(10).toInt();
    h.note = text(q.value(11));
    h.naCode = text(q.value(12));
    h.driver = text(q.value(13));
    h.carType = text(q.value(14));
    h.carNo = text(q.value(15));
    if (!q.value(16).isNull())
        h.voucher = q.value(16).toInt();
    h.otherDescription = text(q.value(17));
    h.otherDetail = q.value(18).isNull() ? QVariant() : QVariant(Db::toInt64(q.value(18)));
    h.otherDetailName = text(q.value(19));
    h.otherAmount = q.value(20).isNull() ? QVariant() : QVariant(Db::toInt64(q.value(20)));
    return h;
}

// Gives 1 in a year without invoices, otherwise the largest number plus one; gaps below it are not
// filled. The result is binding only under the headKey lock, as in saveHead, because another
// session may take the same number before the insert.
int nextNumber(const QSqlDatabase &db, const QString &year)
{
    return static_cast<int>(Db::toInt64(Db::scalar(
        db, QStringLiteral("SELECT COALESCE(MAX(Rno), 0) + 1 FROM listfactor WHERE r_year = ?"), {year.toInt()})));
}

// Describes invoices to the shared browsing, posting and voucher code: the table and its number
// column, the source tag of the voucher lines, and the two tables whose sanadmali column holds the
// voucher number. linkVoucher writes exactly those two columns, so the list here and its updates
// have to change together. With no current invoice, Previous goes to the first and Next to the
// last.
const DocumentKinds::Kind InvoiceKind{
    .id = DocumentKinds::KindId::Invoice,
    .table = "listfactor",
    .number = "Rno",
    .browse = {.previousFromNothing = DocumentBrowse::Move::First, .nextFromNothing = DocumentBrowse::Move::Last},
    .posting = {{.tag = "factor",
                 .tagEnd = DocumentKinds::TagEnd::Number,
                 .userLink = true,
                 .backLinks = {{"listfactor", "sanadmali"}, {"factor", "sanadmali"}}}},
};
namespace {
// The initializer is run for its call to declare while the program's static objects are set up;
// nothing reads the value, hence maybe_unused. It must stay below InvoiceKind, since objects of
// one source file are initialized in the order they are written.
[[maybe_unused]] const bool invoiceDeclared = DocumentKinds::declare(InvoiceKind);
} // namespace

std::optional<int> navigate(const QSqlDatabase &db, const QString &year, Move move, std::optional<int> from)
{
    using DocumentBrowse::Move;
    // Indexed by the integer value of the caller's Move, so the order here must follow the order
    // of that enum's members. The using above makes the unqualified Move in this body mean the one
    // of DocumentBrowse.
    static constexpr Move moves[] = {Move::First, Move::Last, Move::Previous, Move::Next};
    const auto to =
        DocumentBrowse::step(db, DocumentKinds::browseTarget(InvoiceKind, year.toInt()), moves[static_cast<int>(move)],
                             from ? std::optional<qint64>(*from) : std::nullopt, InvoiceKind.browse);
    if (!to)
        return std::nullopt;
    return static_cast<int>(*to);
}

// One list serves both the grid and the query: openLines builds its SELECT from these field names.
// Each entry must therefore be a column of factor, also when it is hidden, and the order here is
// the order of the selected columns.
ReportColumns::Declaration lineColumns()
{
    using enum FigureKind;
    using ReportColumns::Hidden;
    constexpr bool adds = ReportColumns::Sums;
    ReportColumns::Declaration out = {
        {"r_year", {}, Number, false, Hidden},
        {"Rno", {}, Number, false, Hidden},
        {"radif", "ردیف", Number},
        {"r_date", {}, Date, false, Hidden},
        {"code", "کد", Code},
        {"sharh", "شرح"},
        {"tedad", "تعداد", Quantity},
        {"fi", "فی", Amount},
        {"price", "مبلغ", Amount, adds},
        {"takfif", "تخفیف", Amount, adds},
        {"Tax", "مالیات", Amount, adds},
        {"TotalPrice", "مبلغ کل با احتساب تخفیف و مالیات", Amount, adds},
        {"tafsil", {}, Number, false, Hidden},
        {"unit", "واحد"},
        {"anbar", {}, Text, false, Hidden},
        {"tafsilkala", "تفصیل کالا", Number},
        {"sanadmali", "سند مالی", Number},
    };
    // Adds note1 to note6 and then snote1 to snote6 with empty titles.
    for (int i = 1; i <= 6; ++i)
        out.append({QStringLiteral("note%1").arg(i), {}});
    for (int i = 1; i <= 6; ++i)
        out.append({QStringLiteral("snote%1").arg(i), {}});
    out.append({"T220", "وضعیت", Number});
    return out;
}

void openLines(DataSet &into, const QSqlDatabase &db, const QString &year, std::optional<int> number)
{
    const ReportColumns::Declaration columns = lineColumns();
    QStringList fields;
    for (const ReportColumns::Column &c : columns)
        fields << c.field;
    into.declare(columns);
    const QString select =
        QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" FROM factor ");
    // Without a number the condition 1 = 2 selects no rows, so the data set still opens with its
    // columns and the grid has its layout before an invoice is chosen.
    if (number)
        into.open(db, select + QStringLiteral("WHERE r_year = ? AND Rno = ? ORDER BY radif"), {year.toInt(), *number});
    else
        into.open(db, select + QStringLiteral("WHERE 1 = 2"));
}

QVariant warehouseCode(const QSqlDatabase &db, const QString &name)
{
    const QVariant w = Db::scalar(db, QStringLiteral("SELECT code FROM anbar WHERE name = ?"), {name});
    // A name that yields no valid value becomes warehouse 0 instead of an error, so the caller
    // cannot tell the two apart by validity.
    return w.isValid() ? w : QVariant(0);
}

std::optional<Item> item(const QSqlDatabase &db, const QString &year, const QVariant &warehouse, qint64 code)
{
    // The left join keeps an item whose unit code has no row in vahed; its unit name then comes
    // back empty. The year is bound as text here, as for accountent, while acc, listfactor and
    // factor get it as a number.
    QSqlQuery q =
        OpenQuery(db,
                  QStringLiteral("SELECT k.name, k.tafsil, v.name FROM kala k LEFT JOIN vahed v ON v.code = k.vahed "
                                 "WHERE k.r_year = ? AND k.anbar = ? AND k.code = ?"),
                  {year, warehouse, code});
    if (!q.next())
        return std::nullopt;
    const auto text = [](const QVariant &v) { return v.isNull() ? QString() : v.toString(); };
    return Item{text(q.value(0)), q.value(1), text(q.value(2))};
}

void findItems(DataSet &into, const QSqlDatabase &db, const QString &year, const QVariant &warehouse,
               const QString &words)
{
    // The words are normalised first and then escaped, so a typed % or _ is searched for
    // literally, with the backslash that the ESCAPE clause names. Empty words leave the pattern
    // %%, which lists the named items of the warehouse.
    OpenQuery(
        into, db,
        QStringLiteral(
            "SELECT code, name FROM kala WHERE r_year = ? AND name LIKE ? ESCAPE '\\' AND anbar = ? ORDER BY code"),
        {year, QLatin1Char('%') + Db::escapeLike(NormalizeKafYeh(words)) + QLatin1Char('%'), warehouse});
    into.setTitle(QStringLiteral("code"), QStringLiteral("کد"));
    into.setTitle(QStringLiteral("name"), QStringLiteral("شرح"));
}

// Asks about the invoice's voucher through InvoiceKind, the same description that linkVoucher uses
// to find a closed voucher.
Vouchers::Placement voucherPlacement(const QSqlDatabase &db, const QString &year, int number)
{
    Vouchers::VoucherService service(db, QString());
    return Vouchers::DayVoucherPosting(service).placement(InvoiceKind, {year.toInt(), number}, year);
}

// The order by code also settles duplicates: saveHead takes the first type whose name matches,
// which is the one with the lowest code.
QVector<SaleType> saleTypes(const QSqlDatabase &db)
{
    QVector<SaleType> out;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, name FROM typeForosh ORDER BY code"));
    while (q.next())
        out.append({q.value(0).toInt(), text(q.value(1))});
    return out;
}

// Services come first, followed by the warehouses marked for sale. The chosen text is stored in
// the line's anbar column, where the services text marks a service line.
QStringList lineSources(const QSqlDatabase &db)
{
    QStringList out{InvoiceText::Services};
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT name FROM anbar WHERE forosh = ? ORDER BY code"), {true});
    while (q.next())
        out << text(q.value(0));
    return out;
}

// Has three outcomes: nullopt when the code is no whole number; the person's data with personFound
// set; or, without a person, the name of the detail account, itself empty when there is no such
// account either.
std::optional<Buyer> lookUpBuyer(const QSqlDatabase &db, const QString &year, const QString &code)
{
    const auto c = whole(code);
    if (!c)
        return std::nullopt;
    Buyer b;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT name, lastName, nacode, tel, mobile, address FROM acc "
                                          "WHERE r_year = ? AND code = ?"),
                           {year.toInt(), *c});
    if (q.next()) {
        b.personFound = true;
        b.firstName = text(q.value(0));
        b.lastName = text(q.value(1));
        b.naCode = text(q.value(2));
        b.tel = text(q.value(3));
        b.mobile = text(q.value(4));
        b.address = text(q.value(5));
        return b;
    }
    b.detailName = detailName(db, year, QString::number(*c));
    return b;
}

std::optional<QString> detailName(const QSqlDatabase &db, const QString &year, const QString &code,
                                  const QStringList &groups)
{
    // An account without a name gives an empty string, and a missing one gives nullopt, so callers
    // can use the result as a test for existence.
    const auto c = whole(code);
    if (!c)
        return std::nullopt;
    QString sql = QStringLiteral("SELECT name FROM accountent WHERE r_year = ? AND code = ?");
    QVariantList binds{year, *c};
    // One placeholder and one bound value per group, so three groups give IN (?, ?, ?). An empty
    // list adds no condition and an account of whatever group is found.
    if (!groups.isEmpty()) {
        QStringList marks;
        for (const QString &g : groups) {
            marks << QStringLiteral("?");
            binds << g;
        }
        sql += QStringLiteral(" AND tafgroup IN (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    QSqlQuery q = Db::exec(db, sql, binds);
    if (!q.next())
        return std::nullopt;
    return text(q.value(0));
}

namespace {

/// Step 2 of the save: the new buyer's detail account in the persons
/// group, or the code of an account of the same full name. Its own
/// transaction: the account stays whatever the rest of the save does.
struct NewBuyer {
    qint64 code = 0;
    // Set when the code belongs to an account found by its full name; saveHead then shows that
    // code and stops.
    bool existed = false;
};
NewBuyer createBuyer(const QSqlDatabase &db, const QString &year, const HeadInput &in)
{
    const QStringList groups = personGroups();
    if (groups.isEmpty())
        throw UserError(InvoiceText::BuyerNotPerson);
    // The setting may name several groups; new buyers go into the first, while the check in
    // saveHead accepts an account from the whole list.
    const QString &group = groups.first();
    const QString fullName = in.firstName + QLatin1Char(' ') + in.lastName;
    TransactionGuard tx(db);
    // The lock comes before both the name search and the reading of the largest code, so two saves
    // in the same group cannot pick the same next code.
    tx.lockNumbering(QStringLiteral("accountent:%1:%2").arg(year, group));
    // The name is searched in the whole year, not just in the group. With several matches the
    // lowest code is returned.
    const QVariant same =
        Db::scalar(db, QStringLiteral("SELECT code FROM accountent WHERE r_year = ? AND name = ? ORDER BY code"),
                   {year, fullName});
    // Leaves without a commit, as nothing has been written at this point.
    if (same.isValid() && !same.isNull())
        return {Db::toInt64(same), true};
    const QVariant first = Db::scalar(db, QStringLiteral("SELECT ftafno FROM tafgroup WHERE code = ?"), {group});
    // Used only when the group has no account yet: with a first code of 500 an empty group starts
    // at 500, and one whose largest code is 507 continues at 508. A group without a readable first
    // code starts at 1.
    qint64 firstCode = 1;
    if (const auto f = whole(text(first)))
        firstCode = *f;
    const QVariant largest = Db::scalar(
        db, QStringLiteral("SELECT MAX(code) FROM accountent WHERE r_year = ? AND tafgroup = ?"), {year, group});
    const qint64 code = (largest.isValid() && !largest.isNull()) ? Db::toInt64(largest) + 1 : firstCode;
    Changes::announce(db, {.what = Changes::What::DetailAccount, .year = year});
    Db::exec(db,
             QStringLiteral(
                 "INSERT INTO accountent (code, r_year, name, tafgroup, acc_group, falg) VALUES (?, ?, ?, ?, '', ?)"),
             {code, year, fullName, group, true});
    tx.commit();
    return {code, false};
}

} // namespace

// The checks run in the numbered order on both the asking and the confirmed call. A new buyer's
// account is created before the question is returned, so the caller has to pass out.buyer back
// with the confirmed call. With the buyer still blank, the second call would find that account by
// its name and stop there.
HeadSaved saveHead(const QSqlDatabase &db, const QString &year, const YearRange &range, const HeadInput &in,
                   bool confirmed)
{
    HeadSaved out;
    out.buyer = in.buyer.trimmed();
    out.number = whole(in.number).value_or(0);
    // 1. The buyer code: a number, or empty for a new buyer.
    std::optional<qint64> buyer;
    if (!out.buyer.isEmpty()) {
        buyer = whole(out.buyer);
        // An unreadable buyer code returns with neither saved nor a question set, and without an
        // exception.
        if (!buyer)
            return out;
    } else {
        // 2. A new buyer's detail account.
        const NewBuyer made = createBuyer(db, year, in);
        out.buyer = QString::number(made.code);
        if (made.existed) {
            ShowMessage(InvoiceText::PersonExists(out.buyer));
            return out;
        }
        buyer = made.code;
    }
    // 3. A detail account of the persons group.
    if (!detailName(db, year, QString::number(*buyer), personGroups()))
        throw UserError(InvoiceText::BuyerNotPerson);
    // 4, 5. The date, inside the fiscal year.
    const QString date = InputRules::LatinDigits(in.date.trimmed());
    // The date is checked after its digits are turned into Latin ones, and that converted text is
    // what gets compared and stored.
    const QString dateMessage = DateValidationMessage(date);
    if (!dateMessage.isEmpty())
        throw UserError(dateMessage);
    // The dates are compared as text, which follows the calendar for zero-padded dates written
    // year first and needs the same digits on both sides. An empty bound is not checked.
    if ((!range.start.isEmpty() && date < range.start) || (!range.end.isEmpty() && date > range.end))
        throw UserError(InvoiceText::DateOutOfYear);
    // 6. Required fields.
    const QString &buyerText = out.buyer;
    // The buyer is taken from out.buyer because in.buyer is blank for a new buyer, whose code was
    // set above. Driver, car type and car number are absent from the list and may stay empty.
    for (const QString *f : {&in.number, &in.date, &buyerText, &in.note, &in.naCode, &in.tel, &in.address, &in.mobile,
                             &in.firstName, &in.lastName})
        if (f->trimmed().isEmpty())
            throw UserError(InvoiceText::Incomplete);
    // 7. The sale type.
    std::optional<int> saleType;
    // The text must equal the name exactly. Both the code and the text are stored in the head, so
    // the head keeps the name as it was when saved.
    for (const SaleType &t : saleTypes(db))
        if (t.name == in.saleTypeText) {
            saleType = t.code;
            break;
        }
    if (!saleType)
        throw UserError(InvoiceText::PickSaleType);

    if (in.isNew) {
        if (!confirmed) {
            out.question = InvoiceText::AskCreate;
            return out;
        }
        TransactionGuard tx(db);
        tx.lockNumbering(headKey(year));
        // The number typed in the window is not used for a new invoice: it may have been taken
        // since it was shown. The number read under the lock goes back in out.number.
        const int number = nextNumber(db, year);
        Db::exec(db,
                 QStringLiteral("INSERT INTO listfactor (r_year, Rno, R_date, tafsil, name, lastname, tel, mobile, "
                                "typeForosh, sharhtypeForosh, address, flag, note, NaCode, driverName, cartype, carNo) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?)"),
                 {year.toInt(), number, date, *buyer, in.firstName, in.lastName, in.tel, in.mobile, *saleType,
                  in.saleTypeText, in.address, in.note, in.naCode, in.driver, in.carType, in.carNo});
        upsertPerson(db, year, *buyer, in);
        tx.commit();
        out.number = number;
    } else {
        const auto typed = whole(in.number);
        // The range test has to come before the cast and the lookup, since a value above
        // 2147483647 does not fit an int and could name another invoice.
        if (!typed || *typed > 2147483647 || !head(db, year, static_cast<int>(*typed)))
            throw UserError(InvoiceText::InvoiceMissing);
        if (!confirmed) {
            out.question = InvoiceText::AskEdit;
            return out;
        }
        const int number = static_cast<int>(*typed);
        TransactionGuard tx(db);
        // Lines hold their own copy of date and buyer, written by saveLine from the head, so an
        // edited head has to pass both on. The flag and the voucher number are left as they are.
        Db::exec(db, QStringLiteral("UPDATE factor SET r_date = ?, tafsil = ? WHERE r_year = ? AND Rno = ?"),
                 {date, *buyer, year.toInt(), number});
        Db::exec(
            db,
            QStringLiteral("UPDATE listfactor SET R_date = ?, tafsil = ?, name = ?, lastname = ?, tel = ?, mobile = ?, "
                           "typeForosh = ?, sharhtypeForosh = ?, address = ?, note = ?, NaCode = ?, driverName = ?, "
                           "cartype = ?, carNo = ? WHERE r_year = ? AND Rno = ?"),
            {date, *buyer, in.firstName, in.lastName, in.tel, in.mobile, *saleType, in.saleTypeText, in.address,
             in.note, in.naCode, in.driver, in.carType, in.carNo, year.toInt(), number});
        upsertPerson(db, year, *buyer, in);
        tx.commit();
        out.number = number;
    }
    out.saved = true;
    return out;
}

// Returns false when the checks pass but the user has yet to confirm, and true once the number is
// stored. The checks throw in both calls, so the question is not asked for a link that would be
// refused.
bool linkVoucher(const QSqlDatabase &db, const QString &year, int number, const QString &typed, bool confirmed)
{
    const auto v = whole(typed);
    // Zero and values above the int range are refused along with other text, which makes the cast
    // below exact.
    if (!v || *v <= 0 || *v > 2147483647)
        throw UserError(InvoiceText::VoucherNumberDigits);
    const int voucher = static_cast<int>(*v);
    // Checked again inside the save's transaction, under the numbering lock:
    // the voucher may be confirmed meanwhile.
    const auto check = [&] {
        Vouchers::VoucherService service(db, QString());
        Vouchers::DayVoucherPosting posting(service);
        // Looks first at the voucher the invoice is already tied to, since a closed one may not
        // lose its invoice, and then at the voucher typed. A typed number for which flagOf returns
        // nothing passes.
        if (const auto closed = posting.closedVoucher(InvoiceKind, {year.toInt(), number}, year))
            throw UserError(Vouchers::DayVoucherPosting::refusalNaming(InvoiceText::VoucherClosed, *closed));
        const auto flag = service.flagOf(year, voucher);
        if (flag && (*flag == Vouchers::FlagConfirmed || *flag == Vouchers::FlagFinal))
            throw UserError(InvoiceText::LinkVoucherClosed(voucher));
    };
    if (!confirmed) {
        check();
        return false;
    }
    TransactionGuard tx(db);
    tx.lockNumbering(QStringLiteral("list_asnad:") + year);
    check();
    Db::exec(db, QStringLiteral("UPDATE listfactor SET sanadmali = ? WHERE r_year = ? AND Rno = ?"),
             {voucher, year.toInt(), number});
    Db::exec(db, QStringLiteral("UPDATE factor SET sanadmali = ? WHERE r_year = ? AND Rno = ?"),
             {voucher, year.toInt(), number});
    tx.commit();
    return true;
}

// ---- lines ---------------------------------------------------------------

Money lineAmount(Quantity qty, Money unitPrice)
{
    // The result is in whole rials, with a tie going to the even neighbour: 2.5 at 1001 is 2502.5
    // and gives 2502, while 2.5 at 1003 is 2507.5 and gives 2508. Throws MoneyOverflow when the
    // product does not fit, which each caller has to catch.
    return unitPrice.multipliedHalfEven(qty.toDouble()).roundedHalfEven(0);
}

PanelAmounts panelAmounts(const QString &qtyText, const QString &fiText, const QString &discountText,
                          const QString &taxText)
{
    // The three results are filled in turn, each needing the one before: 3 at 1000 with discount
    // 100 and tax 261 gives 3000, 2900 and 3161. An unreadable discount leaves only the amount,
    // and an unreadable tax leaves the total empty.
    PanelAmounts out;
    const auto qty = shownQuantity(qtyText);
    const auto fi = shownAmount(fiText);
    if (!qty || !fi)
        return out;
    try {
        out.amount = lineAmount(*qty, *fi);
        const auto discount = shownAmount(discountText);
        if (!discount)
            return out;
        // Fractions are rounded for display while the user is typing; saveLine refuses them in
        // discount and tax.
        out.net = *out.amount - discount->roundedHalfEven(0);
        const auto tax = shownAmount(taxText);
        if (!tax)
            return out;
        out.total = *out.net + tax->roundedHalfEven(0);
    } catch (const MoneyOverflow &) {
        // An overflow at a later step also clears the results already computed, so no partial
        // figures are shown.
        return {};
    }
    return out;
}

std::optional<Money> percentOf(Money base, const QString &percent)
{
    const auto p = shownQuantity(percent);
    if (!p)
        return std::nullopt;
    try {
        // 9 percent of 2500 is 2500 * 0.09 = 225, in whole rials like the amounts it is added to
        // or taken from. The percentage may have decimals and its sign is not checked here.
        return base.multipliedHalfEven(p->toDouble() / 100.0).roundedHalfEven(0);
    } catch (const MoneyOverflow &) {
        return std::nullopt;
    }
}

int saveLine(const QSqlDatabase &db, const QString &year, int number, const LineInput &in)
{
    // The checks, in their order.
    const bool service = in.service;
    // Only goods need a code; for a service the typed code is not read, and the line gets its
    // number as code further down.
    std::optional<qint64> code;
    if (!service) {
        code = whole(in.code);
        if (!code)
            throw UserError(InvoiceText::BadCode);
    }
    if (in.description.trimmed().isEmpty())
        throw UserError(InvoiceText::BadDescription);
    const auto qty = lineQuantity(in.quantity);
    if (!qty)
        throw UserError(InvoiceText::BadQuantity);
    if (*qty <= Quantity())
        throw UserError(InvoiceText::QuantityNotPositive);
    const auto fi = linePrice(in.unitPrice);
    if (!fi)
        throw UserError(InvoiceText::BadPrice);
    if (*fi <= Money())
        throw UserError(InvoiceText::PriceNotPositive);
    const auto discount = wholeAmount(in.discount, InvoiceText::DiscountCaption);
    if (!discount)
        throw UserError(InvoiceText::BadDiscount);
    if (discount->isNegative())
        throw UserError(InvoiceText::DiscountNegative);
    const auto tax = wholeAmount(in.tax, InvoiceText::TaxCaption);
    if (!tax)
        throw UserError(InvoiceText::BadTax);
    if (tax->isNegative())
        throw UserError(InvoiceText::TaxNegative);
    // Computed before the transaction starts, so an amount that is too large is reported without
    // touching the database or taking the lock.
    Money price, total;
    try {
        price = lineAmount(*qty, *fi);
        total = price - *discount + *tax;
    } catch (const MoneyOverflow &) {
        throw UserError(InvoiceText::AmountTooLarge);
    }

    TransactionGuard tx(db);
    tx.lockNumbering(lineKey(year, number));
    // Date and buyer come from the stored head, not from the window, so the copy in the line
    // agrees with the head even when that has unsaved edits. A line cannot be added to an invoice
    // that has no head.
    QSqlQuery h = Db::exec(db, QStringLiteral("SELECT R_date, tafsil FROM listfactor WHERE r_year = ? AND Rno = ?"),
                           {year.toInt(), number});
    if (!h.next())
        throw UserError(InvoiceText::InvoiceMissing);
    const QVariant date = h.value(0);
    const QVariant buyer = h.value(1);
    h.finish();
    // The first line gets 1. Reading the maximum under the lock keeps two windows on the same
    // invoice from taking the same number.
    const int radif = static_cast<int>(Db::toInt64(
        Db::scalar(db, QStringLiteral("SELECT COALESCE(MAX(radif), 0) + 1 FROM factor WHERE r_year = ? AND Rno = ?"),
                   {year.toInt(), number})));
    const QString codeText = service ? QString::number(radif) : QString::number(*code);
    // Stays null for services and for goods whose detail code is blank or unreadable; neither case
    // is an error.
    QVariant itemDetail = nullLong();
    if (!service)
        if (const auto d = whole(in.itemDetail))
            itemDetail = *d;
    // The values follow the column order of the INSERT below: sixteen here, then the notes and the
    // note names. The statement has 28 placeholders, so in.notes and in.noteNames must hold six
    // entries each.
    QVariantList row{year.toInt(),
                     number,
                     radif,
                     date,
                     codeText,
                     in.description.trimmed(),
                     qty->toDb(),
                     fi->toDb(),
                     price.toDb(),
                     discount->toDb(),
                     tax->toDb(),
                     total.toDb(),
                     buyer,
                     in.unit,
                     service ? InvoiceText::Services : in.source,
                     itemDetail};
    for (const QString &n : in.notes)
        row << n;
    for (const QString &n : in.noteNames)
        row << n;
    Db::exec(
        db,
        QStringLiteral("INSERT INTO factor (r_year, Rno, radif, r_date, code, sharh, tedad, fi, price, takfif, Tax, "
                       "TotalPrice, tafsil, unit, anbar, tafsilkala, note1, note2, note3, note4, note5, note6, "
                       "snote1, snote2, snote3, snote4, snote5, snote6) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        row);
    tx.commit();
    return radif;
}

// The value is checked by the same rules as in saveLine, stored, and the line's price and total
// are computed again.
void editLine(const QSqlDatabase &db, const QString &year, int number, int radif, const QString &column,
              const QString &typed)
{
    const qsizetype at = EditableColumns.indexOf(column);
    // A column outside the list is ignored without an error, and nothing is written.
    if (at < 0)
        return;
    // A column name cannot be bound as a parameter and is put into the SQL text below, so it is
    // taken from the list, not from the caller's string.
    const QString &name = EditableColumns.at(at); // from the fixed list only
    QVariant value;
    if (name == QLatin1String("tedad")) {
        const auto q = lineQuantity(typed);
        if (!q)
            throw UserError(InvoiceText::BadQuantity);
        if (*q <= Quantity())
            throw UserError(InvoiceText::QuantityNotPositive);
        value = q->toDb();
    } else if (name == QLatin1String("fi")) {
        const auto m = linePrice(typed);
        if (!m)
            throw UserError(InvoiceText::BadPrice);
        if (*m <= Money())
            throw UserError(InvoiceText::PriceNotPositive);
        value = m->toDb();
    } else if (name == QLatin1String("takfif") || name == QLatin1String("Tax")) {
        const bool discount = name == QLatin1String("takfif");
        const auto m = wholeAmount(typed, discount ? InvoiceText::DiscountCaption : InvoiceText::TaxCaption);
        if (!m)
            throw UserError(discount ? InvoiceText::BadDiscount : InvoiceText::BadTax);
        if (m->isNegative())
            throw UserError(discount ? InvoiceText::DiscountNegative : InvoiceText::TaxNegative);
        value = m->toDb();
    } else if (name == QLatin1String("code")) {
        const auto c = whole(typed);
        if (!c)
            throw UserError(InvoiceText::BadCode);
        // Stored in the normal form of the number, so leading zeros are dropped: 007 becomes 7.
        value = QString::number(*c);
    } else if (name == QLatin1String("sharh")) {
        if (typed.trimmed().isEmpty())
            throw UserError(InvoiceText::BadDescription);
        value = typed.trimmed();
    } else {
        // The remaining editable columns are free text and are stored as typed, untrimmed.
        value = typed;
    }
    TransactionGuard tx(db);
    // No updated row means the line has been deleted or renumbered meanwhile; the exception leaves
    // before the commit.
    if (Db::execCount(db,
                      QStringLiteral("UPDATE factor SET %1 = ? WHERE r_year = ? AND Rno = ? AND radif = ?").arg(name),
                      {value, year.toInt(), number, radif}) == 0)
        throw UserError(InvoiceText::LineMissing);
    recompute(db, year, number, radif);
    tx.commit();
}

void setMark(const QSqlDatabase &db, const QString &year, int number, int radif, bool mark)
{
    TransactionGuard tx(db);
    // A mark is 1 and its absence is NULL. The condition on T220 makes a repeated call change
    // nothing and leaves a line holding some other value alone.
    if (mark)
        Db::exec(
            db,
            QStringLiteral("UPDATE factor SET T220 = 1 WHERE r_year = ? AND Rno = ? AND radif = ? AND T220 IS NULL"),
            {year.toInt(), number, radif});
    else
        Db::exec(
            db, QStringLiteral("UPDATE factor SET T220 = NULL WHERE r_year = ? AND Rno = ? AND radif = ? AND T220 = 1"),
            {year.toInt(), number, radif});
    // Also serves as the check that the line exists: the updates above pass silently over a
    // missing line, and recompute throws for it.
    recompute(db, year, number, radif);
    tx.commit();
}

void setMarkAll(const QSqlDatabase &db, const QString &year, int number, bool mark)
{
    TransactionGuard tx(db);
    // The line numbers are collected and the query is finished before the first change, because
    // setMark alters the very column the query selects by. The guard here spans the whole loop,
    // and setMark opens its own inside it.
    QVector<int> changed;
    QSqlQuery q =
        Db::exec(db,
                 mark ? QStringLiteral("SELECT radif FROM factor WHERE r_year = ? AND Rno = ? AND T220 IS NULL")
                      : QStringLiteral("SELECT radif FROM factor WHERE r_year = ? AND Rno = ? AND T220 = 1"),
                 {year.toInt(), number});
    while (q.next())
        changed << q.value(0).toInt();
    q.finish();
    for (int radif : changed)
        setMark(db, year, number, radif, mark);
    tx.commit();
}

bool deleteLine(const QSqlDatabase &db, const QString &year, int number, int radif, bool confirmed)
{
    const int lines = static_cast<int>(Db::toInt64(Db::scalar(
        db, QStringLiteral("SELECT COUNT(*) FROM factor WHERE r_year = ? AND Rno = ?"), {year.toInt(), number})));
    // An invoice keeps at least one line, so the last one is refused before the user is asked.
    if (lines < 2)
        throw UserError(InvoiceText::OneLineRequired);
    if (!confirmed)
        return false;
    TransactionGuard tx(db);
    // The same lock as in saveLine, so no line is appended while the numbers are moving.
    tx.lockNumbering(lineKey(year, number));
    Db::exec(db, QStringLiteral("DELETE FROM factor WHERE r_year = ? AND Rno = ? AND radif = ?"),
             {year.toInt(), number, radif});
    // Out of the way of the key first, then 1, 2, ... in the old order.
    Db::exec(db, QStringLiteral("UPDATE factor SET radif = -radif WHERE r_year = ? AND Rno = ? AND radif > 0"),
             {year.toInt(), number});
    QVector<int> old;
    QSqlQuery q =
        Db::exec(db, QStringLiteral("SELECT radif FROM factor WHERE r_year = ? AND Rno = ? ORDER BY radif DESC"),
                 {year.toInt(), number});
    while (q.next())
        old << q.value(0).toInt();
    q.finish();
    for (int i = 0; i < old.size(); ++i)
        Db::execCached(db, QStringLiteral("UPDATE factor SET radif = ? WHERE r_year = ? AND Rno = ? AND radif = ?"),
                       {i + 1, year.toInt(), number, old.at(i)});
    tx.commit();
    return true;
}

Totals totals(const QSqlDatabase &db, const QString &year, int number)
{
    // The sums arrive as integers in Money's raw unit, so they are read with fromRaw and not with
    // fromDb, which recompute uses for single stored amounts. They add up the stored columns and
    // do not compute the lines again.
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT ") + Db::sumMoney(QStringLiteral("price")) + QStringLiteral(", ") +
                               Db::sumMoney(QStringLiteral("takfif")) + QStringLiteral(", ") +
                               Db::sumMoney(QStringLiteral("Tax")) + QStringLiteral(", ") +
                               Db::sumMoney(QStringLiteral("TotalPrice")) +
                               QStringLiteral(" FROM factor WHERE r_year = ? AND Rno = ?"),
                           {year.toInt(), number});
    Totals t;
    if (q.next()) {
        t.amount = Money::fromRaw(Db::toInt64(q.value(0)));
        t.discount = Money::fromRaw(Db::toInt64(q.value(1)));
        t.tax = Money::fromRaw(Db::toInt64(q.value(2)));
        t.total = Money::fromRaw(Db::toInt64(q.value(3)));
    }
    return t;
}

Money grandTotal(Money linesTotal, const QString &otherAmount)
{
    // The other costs are read as typed: blank or unreadable text counts as zero, so 3161 with 500
    // gives 3661 and with unreadable text stays 3161. If the sum does not fit, the lines' total
    // alone is returned.
    const auto other = shownAmount(otherAmount);
    try {
        return linesTotal + other.value_or(Money());
    } catch (const MoneyOverflow &) {
        return linesTotal;
    }
}

} // namespace Invoices
