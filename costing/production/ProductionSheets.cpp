/*
 * Checks what was typed for a production sheet and stores its head and material lines. The checks
 * return a message, or an empty string when the values may be saved; create, update and addLine do
 * not repeat them, so callers run them first. A new number is the largest stored one plus one,
 * read after the numbering lock is taken: per year for sheets, per sheet for lines. addLine copies
 * product, party and date from the stored head, and update carries later changes of them to the
 * lines, which keeps the two tables in agreement.
 */
#include "production/ProductionSheets.h"

#include "Figures.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"

#include <algorithm>
#include <cmath>

namespace ProductionSheets {

const QString CaptionProduced = QStringLiteral("مقدار تولید");
const QString CaptionConsumed = QStringLiteral("مقدار مصرف");
const QString MessageProduct = QStringLiteral("محصول وارد شده اشتباه می باشد");
const QString MessageParty = QStringLiteral("تفصیل وارد شده اشتباه می باشد");
const QString MessageQuantity = QStringLiteral("مقدار وارد شده اشتباه می باشد");
const QString MessageNotPositive = QStringLiteral("مقدار نمیتواند منفی یا صفر باشد");
const QString MessageMaterial = QStringLiteral("ماده اولیه را صحیح وارد نمایید");
const QString MessageLineQuantity = QStringLiteral("مقدار مصرفی را صحیح وارد نمایید");
const QString MessageNoSheet = QStringLiteral(
    "برگه‌ای با این شماره ثبت نشده است؛ ابتدا برگه را ثبت نمایید.");
const QString AskCreate = QStringLiteral("ایجاد گزارش جدید مورد تایید است");
const QString AskEdit = QStringLiteral("ویرایش گزارش مورد تایید است");
const QString AskDeleteLine = QStringLiteral("حذف مورد تایید است؟");

namespace {

// The year is part of the key, so numbering in one year does not share a key with another.
QString numberingKey(int year) { return QStringLiteral("mahsoolatTolidi/%1").arg(year); }

// MAX over no rows still gives one row holding NULL, which is why an empty year starts at 1. Gaps
// are not filled: sheets 1, 2 and 5 lead to 6. The result holds for saving only while the
// numbering lock is held.
qint64 largestPlusOne(const QSqlDatabase &db, int year)
{
    const QVariant v =
        Db::scalarCached(db, QStringLiteral("SELECT MAX(Rno) FROM mahsoolatTolidi WHERE r_year = ?"), {year});
    return v.isNull() ? 1 : Db::toInt64(v) + 1;
}

} // namespace

// Zero and negative figures pass here, and no message is kept; use headProblem or lineProblem
// where a refusal must be shown.
std::optional<Quantity> readQuantity(const QString &typed)
{
    return Figures::tryQuantity(typed, {}, Figures::Sign::Any, nullptr);
}

namespace {

// The problem of a typed quantity: `unreadable` when it is blank or not a
// number, the reading's own refusal (naming `field`) when it is one that
// does not fit, `MessageNotPositive` for 0 or less.
QString quantityProblem(const QString &typed, const QString &field, const QString &unreadable)
{
    QString error;
    const std::optional<Quantity> q = Figures::tryQuantity(typed, field, Figures::Sign::Any, &error);
    if (!q) {
        // tryQuantity reports its reason only as text, so the two "not a number" cases are
        // recognised by building the same messages again. The field and the isolated, trimmed text
        // must be put in exactly as tryQuantity does it, otherwise the general refusal is returned
        // in place of `unreadable`.
        const bool notNumber = error == Figures::MessageBlank.arg(field) ||
            error == Figures::MessageUnreadable.arg(field, Isolate(typed.trimmed()));
        return notNumber ? unreadable : error;
    }
    if (q->raw() <= 0)
        return MessageNotPositive;
    return {};
}

} // namespace

std::optional<qint64> readCode(const QString &typed)
{
    // Digits are turned to Latin first, because the test below accepts 0 to 9 alone; a sign, a
    // decimal mark or an inner space is refused. Leading zeros count towards the nine characters
    // but not towards the value: "0012" gives 12. Nine digits cannot overflow the conversion.
    const QString text = InputRules::LatinDigits(typed.trimmed());
    if (text.isEmpty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    return text.toLongLong();
}

QString headProblem(const QString &date, const QString &productName, const QString &partyName, const QString &qtyText)
{
    // The digits are converted for this check alone. create and update store Head::date as they
    // receive it.
    QString dateProblem = DateValidationMessage(InputRules::LatinDigits(date.trimmed()));
    if (!dateProblem.isEmpty())
        return dateProblem;
    // The names stand for the codes: an empty name means that the typed code was not resolved, so
    // the caller looks the names up before checking.
    if (productName.isEmpty())
        return MessageProduct;
    if (partyName.isEmpty())
        return MessageParty;
    return quantityProblem(qtyText, CaptionProduced, MessageQuantity);
}

QString lineProblem(const QString &materialName, const QString &qtyText)
{
    if (materialName.isEmpty())
        return MessageMaterial;
    return quantityProblem(qtyText, CaptionConsumed, MessageLineQuantity);
}

Quantity applyRate(Quantity figure, Quantity produced, QChar key)
{
    if (key != u'=' && key != u'%')
        return figure;
    // With 4000 produced, a figure of 25 becomes 25 × 4000 / 1000 = 100 for "=" and 25 × 4000 /
    // 100 = 1000 for "%". The product is formed in long double so that rounding is left to the
    // final conversion.
    const long double per = key == u'=' ? 1000 : 100;
    return Quantity::fromDouble(
        static_cast<double>(static_cast<long double>(figure.toDouble()) * produced.toDouble() / per));
}

const DocumentKinds::Kind SheetKind{
    .id = DocumentKinds::KindId::ProductionSheet,
    .table = "mahsoolatTolidi",
    .number = "Rno",
};
namespace {
// The variable exists to run declare() at program start. It must stay below SheetKind, since
// objects of one source file are initialised from top to bottom.
[[maybe_unused]] const bool sheetDeclared = DocumentKinds::declare(SheetKind);
} // namespace

std::optional<qint64> browse(const QSqlDatabase &db, int year, Browse key, std::optional<qint64> current)
{
    using DocumentBrowse::Move;
    // A key other than First, Last and Next falls through to Previous, so a new Browse value needs
    // its own branch here.
    const Move move = key == Browse::First ? Move::First
        : key == Browse::Last              ? Move::Last
        : key == Browse::Next              ? Move::Next
                                           : Move::Previous;
    return DocumentBrowse::step(db, DocumentKinds::browseTarget(SheetKind, year), move, current);
}

qint64 offeredNumber(const QSqlDatabase &db, int year) { return largestPlusOne(db, year); }

std::optional<Head> head(const QSqlDatabase &db, int year, qint64 number)
{
    const QVariantList row =
        Db::rowCached(db,
                      QStringLiteral("SELECT code, mahsool, tafsil, r_date, qty, note FROM mahsoolatTolidi "
                                     "WHERE r_year = ? AND Rno = ?"),
                      {year, number});
    if (row.isEmpty())
        return std::nullopt;
    Head h;
    h.number = number;
    // The positions follow the column order of the SELECT above. A NULL product or party code is
    // read as 0.
    h.product = row.at(0).isNull() ? 0 : Db::toInt64(row.at(0));
    h.productName = row.at(1).toString();
    h.party = row.at(2).isNull() ? 0 : Db::toInt64(row.at(2));
    h.date = row.at(3).toString();
    h.qty = Quantity::fromDb(row.at(4));
    h.note = row.at(5).toString();
    return h;
}

QString linesSql()
{
    return QStringLiteral("SELECT codemadeh, sharh, qty, radif FROM mavadMasrafi WHERE r_year = ? AND Rno = ? "
                          "ORDER BY radif");
}

// The order matches the two placeholders of linesSql(): the year, then the sheet number.
QVariantList linesBinds(int year, qint64 number) { return {year, number}; }

Quantity total(const QSqlDatabase &db, int year, qint64 number)
{
    // The lines are added as Quantity values here and not by SUM in the database, so the total
    // uses the same arithmetic as the single figures.
    Quantity sum;
    QSqlQuery q =
        Db::exec(db, QStringLiteral("SELECT qty FROM mavadMasrafi WHERE r_year = ? AND Rno = ?"), {year, number});
    while (q.next())
        sum += Quantity::fromDb(q.value(0));
    return sum;
}

qint64 create(const QSqlDatabase &db, int year, Head &h)
{
    TransactionGuard tx(db);
    // The lock comes before the largest number is read; the other way round, two users saving
    // together could both get the same number.
    tx.lockNumbering(numberingKey(year));
    // This replaces whatever number was offered earlier, as another sheet may have been saved
    // since.
    h.number = largestPlusOne(db, year);
    // The name is cut to 100 characters and the note to 200 for the table, while `h` keeps its
    // full texts.
    Db::execCached(
        db,
        QStringLiteral("INSERT INTO mahsoolatTolidi (Rno, r_year, code, mahsool, tafsil, r_date, qty, note) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {h.number, year, h.product, h.productName.left(100), h.party, h.date, h.qty.toDb(), h.note.left(200)});
    tx.commit();
    return h.number;
}

void update(const QSqlDatabase &db, int year, const Head &h)
{
    TransactionGuard tx(db);
    const int changed = Db::execCached(
        db,
        QStringLiteral("UPDATE mahsoolatTolidi SET code = ?, mahsool = ?, r_date = ?, tafsil = ?, qty = ?, note = ? "
                       "WHERE r_year = ? AND Rno = ?"),
        {h.product, h.productName.left(100), h.date, h.party, h.qty.toDb(), h.note.left(200), year, h.number});
    // Leaving before the commit keeps the transaction from taking effect, and the lines are not
    // touched for a sheet that has no head.
    if (changed == 0)
        throw UserError(MessageNoSheet, MessageService::Kind::Warning);
    // The lines hold their own copies of these three values; without this step a query on the
    // lines alone would still find them under the old product, party or date.
    Db::execCached(
        db, QStringLiteral("UPDATE mavadMasrafi SET tafsil = ?, r_date = ?, code = ? WHERE r_year = ? AND Rno = ?"),
        {h.party, h.date, h.product, year, h.number});
    tx.commit();
}

int addLine(const QSqlDatabase &db, int year, qint64 number, qint64 material, const QString &materialName, Quantity qty)
{
    TransactionGuard tx(db);
    // The key names the sheet as well as the year, so adding lines to different sheets does not
    // compete for one key.
    tx.lockNumbering(QStringLiteral("mavadMasrafi/%1/%2").arg(year).arg(number));
    // The head is read inside the transaction, so the copied values are those stored and not what
    // a form may still show.
    const std::optional<Head> h = head(db, year, number);
    if (!h)
        throw UserError(MessageNoSheet, MessageService::Kind::Warning);
    const QVariant largest = Db::scalarCached(
        db, QStringLiteral("SELECT MAX(radif) FROM mavadMasrafi WHERE r_year = ? AND Rno = ?"), {year, number});
    const int radif = largest.isNull() ? 1 : static_cast<int>(Db::toInt64(largest)) + 1;
    Db::execCached(
        db,
        QStringLiteral("INSERT INTO mavadMasrafi (Rno, radif, r_year, code, codemadeh, sharh, qty, tafsil, r_date) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {number, radif, year, h->product, material, materialName.left(SharhWidth), qty.toDb(), h->party, h->date});
    tx.commit();
    return radif;
}

void removeLine(const QSqlDatabase &db, int year, qint64 number, int radif)
{
    // The remaining lines keep their numbers. A line that does not exist is no error, as the count
    // of deleted rows is not looked at.
    Db::execCached(db, QStringLiteral("DELETE FROM mavadMasrafi WHERE r_year = ? AND Rno = ? AND radif = ?"),
                   {year, number, radif});
}

} // namespace ProductionSheets
