/*
 * Reads and writes the year's note columns as one row and interprets their kinds. columnList fixes
 * the column order that load and save both count on: all labels first, then all kinds.
 * detailGroups is the single parser of "T" kinds; save uses it to refuse a bad list, while kindOf
 * and groups use it to read what is stored.
 */
#include "invoices/InvoiceNotes.h"

#include "db/Database.h"
#include "invoices/InvoiceTexts.h"
#include "ui/MessageService.h"

#include <QSqlQuery>

namespace InvoiceNotes {

namespace {

QString columnList()
{
    QStringList c;
    for (int i = 1; i <= Count; ++i)
        c << QStringLiteral("note%1").arg(i);
    for (int i = 1; i <= Count; ++i)
        c << QStringLiteral("type%1").arg(i);
    return c.join(QStringLiteral(", "));
}

QString text(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

} // namespace

std::optional<QStringList> detailGroups(const QString &kind)
{
    const QString k = kind.trimmed();
    if (!k.startsWith(QLatin1Char('T')))
        return std::nullopt;
    // A lone "T" splits into one empty item and is refused below, as is "T1,,2".
    const QStringList items = k.mid(1).split(QLatin1Char(','));
    QStringList out;
    for (const QString &item : items) {
        const QString t = item.trimmed();
        if (t.isEmpty())
            return std::nullopt;
        for (QChar ch : t)
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
                return std::nullopt;
        bool ok = false;
        // The digits are checked already, so this fails only for a number too large for an int.
        // Writing the number back drops leading zeros: "T01, 2" gives "1" and "2".
        const int n = t.toInt(&ok);
        if (!ok)
            return std::nullopt;
        out << QString::number(n);
    }
    return out;
}

Kind Column::kindOf() const
{
    const QString k = kind.trimmed();
    if (k.startsWith(QLatin1Char('N')))
        return Kind::Number;
    if (k.startsWith(QLatin1Char('D')))
        return Kind::Date;
    // A stored "T" kind with an unreadable list falls through to free text instead of failing.
    if (k.startsWith(QLatin1Char('T')) && detailGroups(k))
        return Kind::Detail;
    return Kind::Text;
}

QStringList Column::groups() const { return kindOf() == Kind::Detail ? *detailGroups(kind) : QStringList(); }

Columns load(const QSqlDatabase &db, const QString &year)
{
    Columns out;
    QSqlQuery q =
        Db::exec(db, QStringLiteral("SELECT ") + columnList() + QStringLiteral(" FROM factorsetting WHERE r_year = ?"),
                 {year.toInt()});
    if (!q.next())
        return out;
    // Kinds start Count places after the labels: note1 is value 0 and type1 is value 6.
    for (int i = 0; i < Count; ++i)
        out[i] = {text(q.value(i)), text(q.value(Count + i))};
    return out;
}

Columns loadOrAppend(const QSqlDatabase &db, const QString &year)
{
    if (!Db::scalar(db, QStringLiteral("SELECT 1 FROM factorsetting WHERE r_year = ?"), {year.toInt()}).isValid())
        Db::exec(db, QStringLiteral("INSERT INTO factorsetting (r_year) VALUES (?) ON CONFLICT (r_year) DO NOTHING"),
                 {year.toInt()});
    return load(db, year);
}

void save(const QSqlDatabase &db, const QString &year, const Columns &columns)
{
    // Checked before the transaction starts. The note is named counting from 1.
    for (int i = 0; i < Count; ++i)
        if (columns[i].kind.trimmed().startsWith(QLatin1Char('T')) && !detailGroups(columns[i].kind))
            throw UserError(InvoiceText::BadDetailKind(i + 1));
    // One statement, so that two workstations saving the year's first
    // settings at once both store them.
    QStringList sets;
    // The year, then labels, then kinds: 13 values that must stay in the order of the column list.
    QVariantList row{year.toInt()};
    for (const QString &c : columnList().split(QStringLiteral(", ")))
        sets << c + QStringLiteral(" = excluded.") + c;
    for (int i = 0; i < Count; ++i)
        row << columns[i].label;
    for (int i = 0; i < Count; ++i)
        row << columns[i].kind;
    TransactionGuard tx(db);
    Db::exec(db,
             QStringLiteral("INSERT INTO factorsetting (r_year, ") + columnList() + QStringLiteral(") VALUES (") +
                 Db::placeholders(row.size()) + QStringLiteral(") ON CONFLICT (r_year) DO UPDATE SET ") +
                 sets.join(QStringLiteral(", ")),
             row);
    tx.commit();
}

} // namespace InvoiceNotes
