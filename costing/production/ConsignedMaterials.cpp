/*
 * Keeps the deliveries of consigned materials and sets them against what production consumed. A
 * delivery is checked by deliveryProblems, may be looked up with ticketListed, and is then saved
 * or removed under the key of party, material, year and ticket. The control merges deliveries and
 * consumption into one dated sequence with a running balance and stores it per user; controlQuery
 * reads those rows back, so prepareControl has to run before it. The list and checklist functions
 * only build SQL with its binds and leave running it to the caller.
 */
#include "production/ConsignedMaterials.h"

#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "production/ProductionSheets.h"
#include "ui/InputRules.h"

#include <algorithm>

namespace ConsignedMaterials {

// The header does not declare this constant, so it stays local to this file; the messages below
// are visible elsewhere because the header declares them extern.
const QString CaptionQuantity = QStringLiteral("مقدار");
const QString MessageParty = QStringLiteral("کد تفصیلی را صحیح وارد نمایید");
const QString MessageMaterial = QStringLiteral("کد ماده اولیه را صحیح وارد نمایید");
const QString MessageIncomplete = QStringLiteral("اطلاعات را کامل نمایید");
const QString MessageQuantity = QStringLiteral("مقدار را صحیح وارد نمایید");
const QString AskEdit = QStringLiteral("ویرایش مورد تایید است");

using ProductionReports::Query;

QStringList deliveryProblems(const QString &date, const QString &partyName, const QString &materialName,
                             const QString &ticket, const QString &qtyText)
{
    QStringList out;
    // The date is trimmed and its digits are turned into Latin ones for the check only; the
    // caller's text is not changed, so saving needs its own conversion.
    const QString dateProblem = DateValidationMessage(InputRules::LatinDigits(date.trimmed()));
    if (!dateProblem.isEmpty())
        out << dateProblem;
    else if (partyName.isEmpty())
        out << MessageParty;
    else if (materialName.isEmpty())
        out << MessageMaterial;
    else if (qtyText.trimmed().isEmpty() || ticket.trimmed().isEmpty())
        out << MessageIncomplete;
    QString error;
    // Runs whatever the chain above found, so the list can hold two messages, such as a wrong
    // party and a wrong quantity. The specific error is kept when the text reads as a number or
    // the complaint is about a negative value; for text such as "abc" the general message replaces
    // it.
    if (!Figures::tryQuantity(qtyText, CaptionQuantity, Figures::Sign::NonNegative, &error))
        out << (ProductionSheets::readQuantity(qtyText) || error == Figures::MessageNegative.arg(CaptionQuantity)
                    ? error
                    : MessageQuantity);
    return out;
}

Query deliveriesQuery(int year, qint64 party, qint64 material)
{
    return {QStringLiteral("SELECT r_date, baskool, meghdar, oft, note FROM MavadAvaliehAmani "
                           "WHERE tafsil = ? AND codeMadehAvalieh = ? AND r_year = ? ORDER BY r_date, baskool"),
            {party, material, year}};
}

// Adds the rows as Quantity instead of using SUM in SQL, so the total does not pick up
// floating-point error. NULL quantities are skipped, and the result stays empty if no row has a
// quantity, which differs from a total of 0.
std::optional<Quantity> deliveredTotal(const QSqlDatabase &db, int year, qint64 party, qint64 material)
{
    QSqlQuery q =
        Db::exec(db,
                 QStringLiteral(
                     "SELECT meghdar FROM MavadAvaliehAmani WHERE codeMadehAvalieh = ? AND r_year = ? AND tafsil = ?"),
                 {material, year, party});
    std::optional<Quantity> sum;
    while (q.next())
        if (!q.value(0).isNull())
            sum = sum.value_or(Quantity()) + Quantity::fromDb(q.value(0));
    return sum;
}

// The ticket is cut to 50 characters just as save does; otherwise a longer ticket would never
// match its stored row.
bool ticketListed(const QSqlDatabase &db, int year, qint64 party, qint64 material, const QString &ticket)
{
    return !Db::rowCached(db,
                          QStringLiteral("SELECT 1 FROM MavadAvaliehAmani WHERE tafsil = ? AND codeMadehAvalieh = ? "
                                         "AND r_year = ? AND baskool = ?"),
                          {party, material, year, ticket.left(50)})
                .isEmpty();
}

// Tries the UPDATE first and inserts only when it touched no row, so the caller need not know
// whether the ticket exists. Both statements use the same shortened ticket: one of 60 characters
// is stored, and later found, by its first 50.
Saved save(const QSqlDatabase &db, int year, const Delivery &d)
{
    TransactionGuard tx(db);
    const QString ticket = d.ticket.left(50);
    const int changed = Db::execCached(
        db,
        QStringLiteral("UPDATE MavadAvaliehAmani SET r_date = ?, codeMadehAvalieh = ?, meghdar = ?, oft = 0, note = ? "
                       "WHERE tafsil = ? AND codeMadehAvalieh = ? AND r_year = ? AND baskool = ?"),
        {d.date, d.material, d.qty.toDb(), d.note.left(200), d.party, d.material, year, ticket});
    if (changed == 0)
        Db::execCached(
            db,
            QStringLiteral("INSERT INTO MavadAvaliehAmani (r_year, r_date, codeMadehAvalieh, tafsil, baskool, "
                           "meghdar, oft, note) VALUES (?, ?, ?, ?, ?, ?, 0, ?)"),
            {year, d.date, d.material, d.party, ticket, d.qty.toDb(), d.note.left(200)});
    tx.commit();
    return changed == 0 ? Saved::Added : Saved::Edited;
}

void remove(const QSqlDatabase &db, int year, qint64 party, qint64 material, const QString &ticket)
{
    Db::execCached(
        db,
        QStringLiteral("DELETE FROM MavadAvaliehAmani WHERE tafsil = ? AND codeMadehAvalieh = ? AND r_year = ? "
                       "AND baskool = ?"),
        {party, material, year, ticket.left(50)});
}

namespace {

// One movement before sorting: the row to be written, plus the keys that decide its place. The
// radif here is the line within a production sheet, not the running number later stored under the
// same name.
struct Source {
    QString date;
    int kind = 0; // 0 delivery, 1 consumption
    int year = 0;
    qint64 number = 0; // sheet number
    int radif = 0;     // line of the sheet
    QString ticket;
    ControlRow row;
};

// Fifteen significant digits show 1234567 in full, where the default of six would give
// 1.23457e+06, and still hide the binary tail of a sum such as 0.1 + 0.2.
QString plainNumber(double v) { return QString::number(v, 'g', 15); }

} // namespace

// Works in three steps: collect both kinds of movement, sort them, then compute balances while
// writing. Both reads end before the transaction starts, and the delete shares that transaction
// with the new rows, so the user's old control is replaced as a whole.
QList<ControlRow> prepareControl(const QSqlDatabase &db, qint64 userCode, qint64 party, qint64 material)
{
    QList<Source> sources;
    {
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT r_date, baskool, meghdar, note, r_year FROM MavadAvaliehAmani "
                                              "WHERE tafsil = ? AND codeMadehAvalieh = ?"),
                               {party, material});
        while (q.next()) {
            Source s;
            s.date = q.value(0).toString();
            s.kind = 0;
            s.ticket = q.value(1).toString();
            s.year = q.value(4).toInt();
            s.row.date = s.date;
            // A delivery without a ticket gets no note, rather than a label with nothing after it.
            if (!q.value(1).isNull())
                s.row.note = QStringLiteral(" قبض باسکول ") + s.ticket;
            s.row.in =
                q.value(2).isNull() ? std::nullopt : std::optional<double>(Quantity::fromDb(q.value(2)).toDouble());
            s.row.note1 = q.value(3).toString();
            sources.append(s);
        }
    }
    {
        // The LEFT JOIN keeps consumption whose sheet heading is not found. Such a line only lacks
        // its notes; dropping it would make the balance too high.
        QSqlQuery q =
            Db::exec(db,
                     QStringLiteral("SELECT m.r_date, m.qty, m.r_year, m.Rno, m.radif, h.Rno, h.mahsool, h.qty, "
                                    "h.note FROM mavadMasrafi m LEFT JOIN mahsoolatTolidi h "
                                    "ON h.r_year = m.r_year AND h.Rno = m.Rno "
                                    "WHERE m.tafsil = ? AND m.codemadeh = ?"),
                     {party, material});
        while (q.next()) {
            Source s;
            s.date = q.value(0).toString();
            s.kind = 1;
            s.year = q.value(2).toInt();
            s.number = Db::toInt64(q.value(3));
            s.radif = q.value(4).toInt();
            s.row.date = s.date;
            s.row.out =
                q.value(1).isNull() ? std::nullopt : std::optional<double>(Quantity::fromDb(q.value(1)).toDouble());
            // The three columns come from the joined heading, so any NULL among them means that
            // the sentence about product and total output could not be completed.
            if (!q.value(5).isNull() && !q.value(6).isNull() && !q.value(7).isNull())
                s.row.note = QStringLiteral(" مصرف شده در ") + q.value(6).toString() +
                    QStringLiteral(" مقدار کل تولید =") + plainNumber(q.value(7).toDouble());
            s.row.note1 = q.value(8).toString();
            sources.append(s);
        }
    }
    // Dates are compared as text, which matches calendar order only for zero-padded dates written
    // year first. Kind comes next so that stock arrives before it is used: 10 delivered and 10
    // consumed on the same day give balances of 10 and 0, not -10 and 0. The remaining keys make
    // the order repeatable between runs.
    std::stable_sort(sources.begin(), sources.end(), [](const Source &a, const Source &b) {
        if (a.date != b.date)
            return a.date < b.date;
        if (a.kind != b.kind)
            return a.kind < b.kind;
        if (a.year != b.year)
            return a.year < b.year;
        if (a.number != b.number)
            return a.number < b.number;
        if (a.radif != b.radif)
            return a.radif < b.radif;
        return a.ticket < b.ticket;
    });

    QList<ControlRow> rows;
    rows.reserve(sources.size());
    Quantity balance; // exact, so that a balance that reaches zero is zero
    TransactionGuard tx(db);
    Db::exec(db, QStringLiteral("DELETE FROM TcontrolMavadAmani WHERE personal = ?"), {userCode});
    Db::BulkWriter writer(db, QStringLiteral("TcontrolMavadAmani"),
                          {QStringLiteral("personal"), QStringLiteral("radif"), QStringLiteral("kind"),
                           QStringLiteral("r_date"), QStringLiteral("note"), QStringLiteral("Inqty"),
                           QStringLiteral("Outqty"), QStringLiteral("mojodi"), QStringLiteral("note1")});
    int radif = 0;
    for (Source &s : sources) {
        // A missing quantity counts as 0, so that row repeats the balance before it.
        balance += Quantity::fromDouble(s.row.in.value_or(0)) - Quantity::fromDouble(s.row.out.value_or(0));
        s.row.balance = balance.toDouble();
        // Notes are cut before the row is both written and returned, so the caller sees the same
        // text as the table holds.
        s.row.note = s.row.note.left(200);
        s.row.note1 = s.row.note1.left(100);
        const ControlRow &r = s.row;
        // The running number starts at 1 and follows the sorted order. It is what lets
        // controlQuery keep the order by year, sheet and line, which are not stored. Empty notes
        // and missing quantities are written as NULL.
        writer.add({userCode, ++radif, s.kind, r.date, r.note.isEmpty() ? QVariant() : QVariant(r.note),
                    r.in ? QVariant(*r.in) : QVariant(), r.out ? QVariant(*r.out) : QVariant(), r.balance,
                    r.note1.isEmpty() ? QVariant() : QVariant(r.note1)});
        rows.append(r);
    }
    writer.finish();
    tx.commit();
    return rows;
}

Query controlQuery(qint64 userCode)
{
    return {QStringLiteral("SELECT r_date, note, Inqty, Outqty, mojodi, note1 FROM TcontrolMavadAmani "
                           "WHERE personal = ? ORDER BY r_date, kind, radif"),
            {userCode}};
}

// Starts from the consumed materials, so one that was delivered but not consumed does not appear.
// A material with no delivery counts as 0 delivered: 40 consumed against 30 delivered leaves -10,
// against none -40.
Query checklist(int year, const ProductionReports::Filter &filter)
{
    using ProductionReports::Codes;
    // Consumption can be narrowed by product, but a delivery belongs to no product, so its
    // conditions take only the dates and the party. With a product filter, the remainder therefore
    // compares all deliveries with that product's consumption.
    const ProductionReports::Conditions consumed = ProductionReports::conditions(filter, Codes::ProductParty);
    const ProductionReports::Conditions delivered = ProductionReports::conditions(filter, Codes::Party);
    Query q;
    q.sql = QStringLiteral("SELECT c.codemadeh, COALESCE(a.name, '') AS sharh, COALESCE(d.qty, 0) AS delivered, "
                           "c.qty AS consumed, COALESCE(d.qty, 0) - c.qty AS remaining FROM "
                           "(SELECT codemadeh, COALESCE(SUM(qty), 0) AS qty FROM mavadMasrafi WHERE r_year = ?") +
        consumed.sql +
        QStringLiteral(" GROUP BY codemadeh) c LEFT JOIN "
                       "(SELECT codeMadehAvalieh AS codemadeh, SUM(meghdar) AS qty FROM MavadAvaliehAmani "
                       "WHERE r_year = ?") +
        delivered.sql +
        QStringLiteral(" GROUP BY codeMadehAvalieh) d ON d.codemadeh = c.codemadeh "
                       "LEFT JOIN accountent a ON a.code = c.codemadeh AND a.r_year = ? ORDER BY c.codemadeh");
    // The binds follow the placeholders from left to right: the consumed part, the delivered part,
    // then the account year, which is bound as text.
    q.binds = QVariantList{year} + consumed.binds + QVariantList{year} + delivered.binds +
        QVariantList{QString::number(year)};
    return q;
}

} // namespace ConsignedMaterials
