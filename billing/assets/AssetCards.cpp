/*
 * Reads, browses and saves the asset cards kept in `amval`, where a card is found by `r_year` and
 * `Rno`. Browsing goes through moveTo(), which asks DocumentBrowse for a number and then loads
 * that row with card(). Saving first turns the typed text into column values, throwing a UserError
 * at the first one refused, and only then opens a transaction. Inside it save() settles the number
 * and whether the row exists, then writes by one of three routes: an edit against the record
 * shown, a full update, or an insert. Units and states are typed by name and stored by code.
 */
#include "AssetCards.h"

#include "BillingLookups.h"
#include "BillingTexts.h"
#include "Figures.h"
#include "QueryExec.h"
#include "db/Database.h"
#include "db/RowEdits.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"

#include <QSqlQuery>

#include <cmath>

namespace AssetCards {

namespace {

const QString Select = QStringLiteral("SELECT * FROM amval WHERE r_year = ? ");

std::optional<QSqlRecord> one(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = OpenQuery(db, sql, binds);
    if (!q.next())
        return std::nullopt;
    return q.record();
}

QStringList names(const QSqlDatabase &db, const QString &sql)
{
    QStringList out;
    QSqlQuery q = Db::exec(db, sql);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The code in the first row whose name equals the text exactly as given, untrimmed. No match comes
// back as a null QVariant, which save() takes as nothing picked.
QVariant codeByName(const QSqlDatabase &db, const QString &sql, const QString &name)
{
    QSqlQuery q = Db::exec(db, sql, {name});
    return q.next() ? q.value(0) : QVariant();
}

// A null that still carries the column's type, so a blank field is bound as a typed NULL instead
// of 0.
const QVariant NullInt = QVariant(QMetaType(QMetaType::Int));

// A whole-number column: blank stores nothing; other text is refused.
QVariant intValue(const QString &typed, const QString &caption)
{
    if (typed.trimmed().isEmpty())
        return NullInt;
    // The limit is the largest 32-bit signed int. It is tested before the cast, so 2147483648 is
    // refused and not wrapped round.
    const auto n = Figures::tryWhole(typed, caption, Figures::Sign::NonNegative, nullptr);
    if (!n || *n > 2147483647)
        throw UserError(BillingText::NotANumber(caption));
    return static_cast<int>(*n);
}

// An amount of the card: blank stores nothing; a figure that does not
// read, does not fit or is negative is refused by name.
QVariant moneyValue(const QString &typed, const QString &caption)
{
    const auto m = Figures::optionalAmount(typed, caption);
    return m ? m->toDb() : QVariant(QMetaType(QMetaType::LongLong));
}

QVariant rateValue(const QString &typed)
{
    const auto r = Figures::optionalQuantity(typed, QStringLiteral("نرخ"));
    return r ? r->toDb() : QVariant(QMetaType(QMetaType::Double));
}

/// A date of the card: blank stores an empty text, otherwise a Jalali
/// date read in any digits (refused by name).
QString dateValue(const QString &typed, const QString &caption) { return Figures::optionalDate(typed, caption); }

// Refuses a typed detail code that the given group of the year does not hold. A blank field
// passes, because the cost centre, custodian and asset detail are optional.
void checkDetail(const QSqlDatabase &db, const QString &year, const QString &group, const QString &typed,
                 const QString &refusal)
{
    if (typed.trimmed().isEmpty())
        return;
    if (!BillingLookups::detailName(db, year, group, typed))
        throw UserError(refusal);
}

} // namespace

// Gaps are not filled: cards 1, 2 and 5 give 6. In an empty year MAX is NULL, NULL + 1 stays NULL
// and COALESCE turns it into 1. Asking reserves nothing, which is why save() asks again under the
// numbering lock.
int nextNumber(const QSqlDatabase &db, const QString &year)
{
    return Db::scalar(db, QStringLiteral("SELECT COALESCE(MAX(Rno) + 1, 1) FROM amval WHERE r_year = ?"),
                      {year.toInt()})
        .toInt();
}

std::optional<QSqlRecord> card(const QSqlDatabase &db, const QString &year, int number)
{
    return one(db, Select + QStringLiteral("AND Rno = ?"), {year.toInt(), number});
}

// Const objects at namespace scope are private to their source file by default; the extern
// declaration in the header is what makes this one visible elsewhere.
const DocumentKinds::Kind AssetCardKind{
    .id = DocumentKinds::KindId::AssetCard,
    .table = "amval",
    .number = "Rno",
    .browse = {.previousFromNothing = DocumentBrowse::Move::First, .nextFromNothing = DocumentBrowse::Move::Last},
};
namespace {
// Runs while static objects are initialised. It stands below AssetCardKind because variables of
// one source file are initialised in the order they are defined.
[[maybe_unused]] const bool assetCardDeclared = DocumentKinds::declare(AssetCardKind);

/// The card a move from `number` reaches, read whole.
std::optional<QSqlRecord> moveTo(const QSqlDatabase &db, const QString &year, DocumentBrowse::Move move,
                                 std::optional<int> number)
{
    const auto to = DocumentBrowse::step(db, DocumentKinds::browseTarget(AssetCardKind, year.toInt()), move,
                                         number ? std::optional<qint64>(*number) : std::nullopt, AssetCardKind.browse);
    if (!to)
        return std::nullopt;
    return card(db, year, static_cast<int>(*to));
}
} // namespace

std::optional<QSqlRecord> first(const QSqlDatabase &db, const QString &year)
{
    return moveTo(db, year, DocumentBrowse::Move::First, std::nullopt);
}

std::optional<QSqlRecord> last(const QSqlDatabase &db, const QString &year)
{
    return moveTo(db, year, DocumentBrowse::Move::Last, std::nullopt);
}

std::optional<QSqlRecord> previous(const QSqlDatabase &db, const QString &year, std::optional<int> number)
{
    return moveTo(db, year, DocumentBrowse::Move::Previous, number);
}

std::optional<QSqlRecord> next(const QSqlDatabase &db, const QString &year, std::optional<int> number)
{
    return moveTo(db, year, DocumentBrowse::Move::Next, number);
}

QStringList unitNames(const QSqlDatabase &db)
{
    return names(db, QStringLiteral("SELECT name FROM vahed ORDER BY code"));
}

QStringList stateNames(const QSqlDatabase &db)
{
    return names(db, QStringLiteral("SELECT Name FROM amvalVazeiat ORDER BY code"));
}

QString unitName(const QSqlDatabase &db, const QVariant &code)
{
    if (code.isNull())
        return {};
    return Db::scalar(db, QStringLiteral("SELECT name FROM vahed WHERE code = ?"), {code.toInt()}).toString();
}

QString stateName(const QSqlDatabase &db, const QVariant &code)
{
    if (code.isNull())
        return {};
    return Db::scalar(db, QStringLiteral("SELECT Name FROM amvalVazeiat WHERE code = ?"), {code.toInt()}).toString();
}

// The year's depreciation adds to the opening depreciation, and both come off the price. Price
// 1000, opening 300 and year 100 give 400 accumulated and 600 book value.
EndValues endValues(const QString &price, const QString &opening, const QString &yearDepreciation)
{
    // Shown, never stored: a figure that does not read shows as 0 here and
    // is refused by the save.
    auto shown = [](const QString &typed) {
        return Figures::tryAmount(typed, QString(), Figures::Sign::Any, nullptr).value_or(Money());
    };
    const Money p = shown(price);
    const Money o = shown(opening);
    const Money y = shown(yearDepreciation);
    return {o + y, p - o - y};
}

int save(const QSqlDatabase &db, const QString &year, const Input &in)
{
    if (in.number.trimmed().isEmpty() || in.tag.trimmed().isEmpty() || in.name.trimmed().isEmpty())
        throw UserError(BillingText::Incomplete);
    const QVariant unit = codeByName(db, QStringLiteral("SELECT code FROM vahed WHERE name = ?"), in.unitName);
    if (unit.isNull())
        throw UserError(BillingText::PickUnit);
    const QVariant state = codeByName(db, QStringLiteral("SELECT code FROM amvalVazeiat WHERE Name = ?"), in.stateName);
    if (state.isNull())
        throw UserError(BillingText::PickState);
    if (!in.account.trimmed().isEmpty() && !BillingLookups::subsidiary(db, year, in.account))
        throw UserError(BillingText::WrongAssetAccount);
    const QString acquired = dateValue(in.acquired, QStringLiteral("تاریخ ایجاد دارایی"));
    const QString inUse = dateValue(in.inUse, QStringLiteral("تاریخ بهره برداری"));
    const QString removed = dateValue(in.removed, QStringLiteral("تاریخ حذف از حساب"));
    const QString acquiredVoucherDate = dateValue(in.acquiredVoucherDate, QStringLiteral("تاریخ سند ایجاد"));
    const QString inUseVoucherDate = dateValue(in.inUseVoucherDate, QStringLiteral("تاریخ سند بهره برداری"));
    const QString removedVoucherDate = dateValue(in.removedVoucherDate, QStringLiteral("تاریخ سند حذف"));
    const QString computedOn = dateValue(in.computedOn, QStringLiteral("تاریخ محاسبه استهلاک"));
    checkDetail(db, year, QStringLiteral("markaze_hazineh"), in.costCentre, BillingText::WrongCostCentre);
    checkDetail(db, year, QStringLiteral("personal"), in.custodian, BillingText::WrongCustodian);
    checkDetail(db, year, QStringLiteral("Amvaltafgroup"), in.assetDetail, BillingText::WrongAssetDetail);

    // Values that do not fit their columns are refused by name rather than
    // by the database's conversion error.
    const QVariant number = intValue(in.number, QStringLiteral("شماره برگه"));
    // Position is the only link between these values and `columns`, so a new field needs the same
    // place in both. A braced list is evaluated left to right; when several of these fields are
    // wrong, the first in this order is the one named.
    const QVariantList values{
        in.itemCode.trimmed(),
        in.tag.trimmed(),
        in.name.trimmed(),
        unit,
        intValue(in.account, QStringLiteral("سرفصل دارایی")),
        in.method,
        rateValue(in.rate),
        acquired,
        intValue(in.acquiredVoucher, QStringLiteral("شماره سند")),
        acquiredVoucherDate,
        inUse,
        intValue(in.inUseVoucher, QStringLiteral("شماره سند")),
        inUseVoucherDate,
        removed,
        intValue(in.removedVoucher, QStringLiteral("شماره سند")),
        removedVoucherDate,
        moneyValue(in.price, QStringLiteral("قیمت تمام شده")),
        moneyValue(in.opening, QStringLiteral("استهلاک انباشته اول دوره")),
        computedOn,
        moneyValue(in.yearDepreciation, QStringLiteral("استهلاک طی دوره")),
        intValue(in.costCentre, QStringLiteral("مرکز هزینه")),
        intValue(in.custodian, QStringLiteral("تحویل گیرنده")),
        state,
        intValue(in.assetDetail, QStringLiteral("تفصیل دارایی")),
        intValue(in.debitAccount, QStringLiteral("معین بدهکار")),
        intValue(in.creditAccount, QStringLiteral("معین بستانکار")),
    };
    // The pieces must keep exactly ", " between names, line joins included, because the string is
    // split on it below and also goes as it stands into the INSERT.
    static const QString columns = QStringLiteral(
        "kalaCode, pelak, name, Unit, moein, EstehlakType, Nerkh, DateEijad, SanadEijad, DateSanadEijad, "
        "DateBahrehBardari, SanadBahrehBardari, DateSanadBahrehBardari, DateHazf, SanadHazf, DateSanadHazf, Price, "
        "EstehlakAnbashtehAvalDoreh, DateMohasebehEstehlak, EstehlahTayeDoreh, MarkazHazineh, tahvilGirandeh, "
        "Vazeiat, TafsilAmval, moeinbed, moeinbes");

    TransactionGuard tx(db);
    // The key holds the year because numbers run separately in each year. The lock comes before
    // nextNumber() and the existence test, since both answers must still hold when the row is
    // written.
    tx.lockNumbering(QStringLiteral("amval.") + year);
    int rno = number.toInt();
    bool exists = false;
    if (in.fresh) {
        // Another workstation may have saved this number meanwhile.
        rno = nextNumber(db, year);
    } else {
        // An unknown number is no error: `exists` stays false and the card is inserted under the
        // number typed.
        exists = Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM amval WHERE r_year = ? AND Rno = ?"),
                            {year.toInt(), rno})
                     .toInt() > 0;
    }
    const QStringList names = columns.split(QStringLiteral(", "));
    // The shown record is a baseline only for the very row being saved. If card 7 was shown and
    // the number was changed to 9, an existing 9 gets the full update instead.
    const bool shownCard = exists && in.shown && in.shown->value(QStringLiteral("Rno")).toInt() == rno &&
        in.shown->value(QStringLiteral("r_year")).toInt() == year.toInt();
    if (shownCard) {
        QList<Db::ColumnValue> typed;
        for (int i = 0; i < names.size(); ++i)
            typed.append({names.at(i), values.at(i)});
        // An empty result clears `exists`, which sends the card on to the INSERT.
        exists = Db::saveEdited(db, QStringLiteral("amval"), QStringLiteral("r_year = ? AND Rno = ?"),
                                {year.toInt(), rno}, *in.shown, typed, BillingText::CardChanged)
                     .has_value();
    } else if (exists) {
        QStringList sets;
        for (const QString &c : names)
            sets << c + QStringLiteral(" = ?");
        Db::exec(
            db, QStringLiteral("UPDATE amval SET %1 WHERE r_year = ? AND Rno = ?").arg(sets.join(QStringLiteral(", "))),
            values + QVariantList{year.toInt(), rno});
    }
    if (!exists) {
        QStringList marks;
        // Two more marks than values, for r_year and Rno, which also lead the bind list: 26 values
        // make 28 marks.
        for (int i = 0; i < values.size() + 2; ++i)
            marks << QStringLiteral("?");
        Db::exec(db,
                 QStringLiteral("INSERT INTO amval (r_year, Rno, %1) VALUES (%2)")
                     .arg(columns, marks.join(QStringLiteral(", "))),
                 QVariantList{year.toInt(), rno} + values);
    }
    tx.commit();
    return rno;
}

} // namespace AssetCards
