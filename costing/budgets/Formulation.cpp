/*
 * Maintains the formula of a product, the lines of mavad_masrafi that say which components it uses
 * and how much is wasted. components lists what may be chosen, and add accepts a component only if
 * it is in that same list, so the two cannot disagree. openLines loads the lines with their
 * display columns, while remove and setAmounts address one line by year, product and line_no.
 * Typed quantities pass through one shared check before they are written.
 */
#include "Formulation.h"

#include "BudgetTexts.h"
#include "DataSet.h"
#include "Lookups.h"
#include "Figures.h"
#include "QueryExec.h"
#include "db/Database.h"
#include "ui/MessageService.h"

#include <QHash>
#include <QRegularExpression>

namespace Formulation {

QList<Component> components(const QSqlDatabase &db, const QString &year, Kind kind, const QString &product)
{
    QList<Component> out;
    if (kind == RawMaterial) {
        // Material codes are digits; each is offered as its number.
        QSqlQuery q =
            Db::exec(db, QStringLiteral("SELECT code, name, vahed FROM bodjeh_mavad WHERE r_year = ?"), {year});
        QList<std::pair<qint64, Component>> sorted;
        while (q.next())
            if (const std::optional<qint64> n = BudgetLookups::digitsCode(q.value(0).toString()))
                sorted.append({*n, {QString::number(*n), q.value(1).toString(), q.value(2)}});
        // Sorted by number here because text order would put "10" before "9". The stable sort
        // keeps codes with equal numbers in the order the query gave them.
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &s : sorted)
            out.append(s.second);
        return out;
    }
    // The product itself is left out so that it cannot be its own component. If its code gives no
    // number, -1 is bound and the filter removes nothing unless a product has the code -1.
    const std::optional<qint64> self = BudgetLookups::digitsCode(product);
    QSqlQuery q = Db::exec(
        db, QStringLiteral("SELECT code, name, unit FROM kalasanati WHERE r_year = ? AND code <> ? ORDER BY code"),
        {year.toInt(), self ? *self : qint64(-1)});
    while (q.next())
        out.append({QString::number(Db::toInt64(q.value(0))), q.value(1).toString(), q.value(2)});
    return out;
}

void openLines(DataSet &lines, const QSqlDatabase &db, const QString &year, const QString &product)
{
    {
        lines.setCalculatedFields(
            {QStringLiteral("radif"), QStringLiteral("sharh_type_kala"), QStringLiteral("sharh_vahed")},
            [](DataSet &ds) {
                if (ds.rowCount() == 0)
                    return;
                // Kinds are keyed by text because add stores type_kala as text, while units are
                // keyed by number. A code missing from either table shows an empty name.
                QHash<QString, QString> kinds;
                QHash<qint64, QString> units;
                QSqlQuery k = Db::exec(ds.database(), QStringLiteral("SELECT code, name FROM type_kala"));
                while (k.next())
                    kinds.insert(k.value(0).toString(), k.value(1).toString());
                QSqlQuery u = Db::exec(ds.database(), QStringLiteral("SELECT code, name FROM vahed"));
                while (u.next())
                    units.insert(Db::toInt64(u.value(0)), u.value(1).toString());
                for (int row = 0; row < ds.rowCount(); ++row) {
                    ds.setValue(row, QStringLiteral("radif"), row + 1);
                    ds.setValue(row, QStringLiteral("sharh_type_kala"),
                                kinds.value(ds.value(row, QStringLiteral("type_kala")).toString()));
                    const QVariant unit = ds.value(row, QStringLiteral("vahed"));
                    ds.setValue(row, QStringLiteral("sharh_vahed"),
                                unit.isNull() ? QString() : units.value(Db::toInt64(unit)));
                }
            });
    }
    OpenQuery(lines, db,
              QStringLiteral("SELECT * FROM mavad_masrafi WHERE r_year = ? AND code_mahsool = ? ORDER BY line_no"),
              {year, product});
}

namespace {

// A quantity of the formula: blank or no number at all is incomplete; a
// number that is negative, too large or too fine is refused naming its
// column.
QVariant requiredQuantity(const QString &text, const QString &field)
{
    // Takes "5", "5.", ".5" and "-5", but not "." or "1e3". The minus sign is let through so that
    // the check below can refuse it by column name, not as incomplete input.
    static const QRegularExpression number(QStringLiteral("^-?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (Figures::isBlank(text) || !number.match(Figures::normalized(text)).hasMatch())
        throw UserError(BudgetText::Complete);
    return Figures::quantity(text, field).toDb();
}

} // namespace

void add(const QSqlDatabase &db, const QString &year, const Entry &e)
{
    const std::optional<qint64> productNumber = BudgetLookups::digitsCode(e.product);
    // The product is looked up and stored as the plain text of its number, so differently typed
    // forms of one number share one formula.
    const QString product = productNumber ? QString::number(*productNumber) : QString();
    if (!productNumber ||
        !Db::scalar(db, QStringLiteral("SELECT 1 FROM time_jazb WHERE r_year = ? AND code = ?"), {year, product})
             .isValid())
        throw UserError(BudgetText::ProductWrong);
    const std::optional<qint64> componentNumber = BudgetLookups::digitsCode(e.component);
    // Points into the list offered below, which must therefore stay alive and unchanged until the
    // insert has used it.
    const Component *chosen = nullptr;
    const QList<Component> offered = components(db, year, e.kind, product);
    if (componentNumber)
        for (const Component &c : offered)
            if (c.code == QString::number(*componentNumber)) {
                chosen = &c;
                break;
            }
    if (!chosen)
        throw UserError(BudgetText::ProductWrong);
    // Both figures are checked before the transaction starts, so wrong input ends the call with no
    // lock requested.
    const QVariant quantity = requiredQuantity(e.quantity, BudgetText::QuantityUsed);
    const QVariant waste = requiredQuantity(e.waste, BudgetText::Waste);

    TransactionGuard tx(db);
    // The lock must come before the maximum is read; otherwise two adds at the same time could
    // arrive at the same line number.
    tx.lockNumbering(QStringLiteral("mavad_masrafi"));
    const int lineNo = static_cast<int>(Db::toInt64(Db::scalar(
        db,
        QStringLiteral("SELECT COALESCE(MAX(line_no), 0) + 1 FROM mavad_masrafi WHERE r_year = ? AND code_mahsool = ?"),
        {year, product})));
    // Name and unit are copied into the line, so renaming the material later does not change
    // existing formulas. The name is cut to 50 characters.
    Db::exec(
        db,
        QStringLiteral(
            "INSERT INTO mavad_masrafi (r_year, code_mahsool, line_no, type_kala, code, name, vahed, meghdar, pert) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {year, product, lineNo, QString::number(static_cast<int>(e.kind)), chosen->code, chosen->name.left(50),
         chosen->unit, quantity, waste});
    tx.commit();
}

// The product must be given as add stored it, since it is not converted here. The other lines keep
// their numbers, and a line that does not exist is simply not deleted.
void remove(const QSqlDatabase &db, const QString &year, const QString &product, int lineNo)
{
    Db::exec(db, QStringLiteral("DELETE FROM mavad_masrafi WHERE r_year = ? AND code_mahsool = ? AND line_no = ?"),
             {year, product, lineNo});
}

void setAmounts(const QSqlDatabase &db, const QString &year, const QString &product, int lineNo,
                const QString &quantity, const QString &waste)
{
    // Both amounts are checked while the bind list is built, quantity first, so a refusal of
    // either leaves the line as it was. Component, name and unit are not touched.
    Db::exec(
        db,
        QStringLiteral(
            "UPDATE mavad_masrafi SET meghdar = ?, pert = ? WHERE r_year = ? AND code_mahsool = ? AND line_no = ?"),
        {requiredQuantity(quantity, BudgetText::QuantityUsed), requiredQuantity(waste, BudgetText::Waste), year,
         product, lineNo});
}

} // namespace Formulation
