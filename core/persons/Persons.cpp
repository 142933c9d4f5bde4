/*
 * Reads, searches and saves the persons of one fiscal year in table acc, and looks up names in
 * accountent. The SELECTs on acc share one column list, which fromQuery() reads by position.
 * Search words and saved names pass through the same letter normalisation, so that both meet in
 * one spelling. save() either writes just the edited fields of a person already shown, or adds the
 * row and overwrites one that has the same code.
 */
#include "persons/Persons.h"

#include "db/Database.h"
#include "db/RowEdits.h"
#include "helpers/TextHelpers.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Persons {

namespace {

// fromQuery() takes the values by index, from code at 0 to sn at 9, so a change of order here has
// to be made there too.
const QString Columns = QStringLiteral("code, name, lastName, tel, mobile, email, postalCode, address, nacode, sn");

Person fromQuery(const QSqlQuery &q)
{
    Person p;
    p.code = q.value(0).toLongLong();
    p.name = q.value(1).toString();
    p.lastName = q.value(2).toString();
    p.tel = q.value(3).toString();
    p.mobile = q.value(4).toString();
    p.email = q.value(5).toString();
    p.postalCode = q.value(6).toString();
    p.address = q.value(7).toString();
    p.nacode = q.value(8).toString();
    p.sn = q.value(9).toString();
    return p;
}

QVector<Person> read(QSqlQuery q)
{
    QVector<Person> out;
    while (q.next())
        out.push_back(fromQuery(q));
    return out;
}

QVariant text(const QString &s, int width)
{
    // Empty text is stored as NULL, and longer text is cut without notice: 60 characters at width
    // 50 lose the last 10.
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s.left(width));
}

// The data columns of a person, in the order of storedValues().
const QStringList DataColumns{QStringLiteral("name"),    QStringLiteral("lastName"), QStringLiteral("tel"),
                              QStringLiteral("mobile"),  QStringLiteral("email"),    QStringLiteral("postalCode"),
                              QStringLiteral("address"), QStringLiteral("nacode"),   QStringLiteral("sn")};

// The values a save stores for a person's fields as typed.
QVariantList storedValues(const Person &p)
{
    return {text(NormalizeKafYeh(p.name), 50),
            text(NormalizeKafYeh(p.lastName), 50),
            text(p.tel, 50),
            text(p.mobile, 50),
            text(p.email, 100),
            text(p.postalCode, 200),
            text(NormalizeKafYeh(p.address), 200),
            text(p.nacode, 50),
            text(p.sn, 50)};
}

} // namespace

// These names are put into the SQL text and not bound, so they must stay fixed identifiers.
// Unquoted, "lastname" and "lastName" mean the same column.
const QStringList &SearchColumns()
{
    static const QStringList columns{
        QStringLiteral("name"),    QStringLiteral("lastname"), QStringLiteral("tel"),
        QStringLiteral("mobile"),  QStringLiteral("email"),    QStringLiteral("postalcode"),
        QStringLiteral("address"), QStringLiteral("nacode"),   QStringLiteral("sn")};
    return columns;
}

// Finds rows where at least one word occurs in at least one column. "ali reza" gives the patterns
// %ali% and %reza%, which over nine columns makes 18 terms and 18 binds. Because of its leading
// AND, the result can only follow an existing condition.
Condition SearchCondition(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char(' '));
    QStringList patterns;
    for (int i = 0; i < pieces.size() && i < MaxSearchWords; ++i) {
        const QString word = NormalizeKafYeh(pieces.at(i));
        // The first piece is kept even when empty, so an empty search text still yields a pattern
        // and the parentheses below are not left empty. Later blanks, as from a double space, are
        // dropped.
        if (i > 0 && word.trimmed().isEmpty())
            continue;
        patterns << QStringLiteral("%") + Db::escapeLike(word) + QStringLiteral("%");
    }
    Condition c;
    QStringList groups;
    for (const QString &column : SearchColumns()) {
        QStringList terms;
        for (const QString &pattern : patterns) {
            // Spaces are taken out of the column because the words hold none: a tel stored as "021
            // 55" is found by "02155".
            terms << QStringLiteral("REPLACE(%1, ' ', '') LIKE ? ESCAPE '\\'").arg(column);
            c.binds << pattern;
        }
        groups << terms.join(QStringLiteral(" OR "));
    }
    c.sql = QStringLiteral(" AND ((") + groups.join(QStringLiteral(")OR(")) + QStringLiteral("))");
    return c;
}

QVector<Person> search(const QSqlDatabase &db, const QString &year, const QString &text)
{
    const Condition c = SearchCondition(text);
    return read(Db::exec(db, QStringLiteral("SELECT %1 FROM acc WHERE r_year = ?%2 ORDER BY code").arg(Columns, c.sql),
                         QVariantList{year.toInt()} + c.binds));
}

std::optional<Person> find(const QSqlDatabase &db, const QString &year, qint64 code)
{
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT %1 FROM acc WHERE r_year = ? AND code = ?").arg(Columns),
                           {year.toInt(), code});
    if (!q.next())
        return std::nullopt;
    return fromQuery(q);
}

QVector<Person> all(const QSqlDatabase &db, const QString &year)
{
    return read(
        Db::exec(db, QStringLiteral("SELECT %1 FROM acc WHERE r_year = ? ORDER BY code").arg(Columns), {year.toInt()}));
}

qint64 parseCode(const QString &typed)
{
    const QString c = InputRules::LatinDigits(typed).trimmed();
    if (c.isEmpty())
        throw UserError(QStringLiteral("شماره تفصيل را وارد نماييد."), MessageService::Kind::Warning);
    // Nine digits are the limit: 999999999 passes and still fits 32 bits, while a tenth digit is
    // refused. Leading zeros are lost later, so "007" is person 7.
    if (!IsLatinDigits(c) || c.size() > 9)
        throw UserError(QStringLiteral("شماره تفصيل «%1» عدد نیست.").arg(Isolate(typed.trimmed())),
                        MessageService::Kind::Warning);
    return c.toLongLong();
}

void save(const QSqlDatabase &db, const QString &year, const QString &typedCode, Person p, const Person *shown)
{
    p.code = parseCode(typedCode);
    const QVariantList values = storedValues(p);
    TransactionGuard tx(db);
    // Typing a code other than the shown one does not rename the person: the shown row stays, and
    // the typed code is added or overwritten below.
    if (shown && shown->code == p.code) {
        // The person the window showed: only the fields changed in the
        // window are written, so that what was recorded meanwhile (an
        // invoice's buyer, another workstation) stays; a field changed
        // there too refuses the save.
        const QVariantList before = storedValues(*shown);
        // The raw values as they were read, in the order of DataColumns. By contrast, before holds
        // what a save would have made of them, so letters that only the normalisation changes do
        // not count as an edit.
        const QStringList read{shown->name,       shown->lastName, shown->tel,    shown->mobile, shown->email,
                               shown->postalCode, shown->address,  shown->nacode, shown->sn};
        QSqlRecord asRead;
        QList<Db::ColumnValue> changed;
        for (int i = 0; i < DataColumns.size(); ++i) {
            QSqlField field(DataColumns.at(i), QMetaType(QMetaType::QString));
            field.setValue(read.at(i));
            asRead.append(field);
            if (!Db::sameStored(before.at(i), values.at(i)))
                changed.append({DataColumns.at(i), values.at(i)});
        }
        // With nothing changed the row is not touched at all. A false from saveEdited() leads on
        // to the INSERT, inside the same transaction.
        if (changed.isEmpty() ||
            Db::saveEdited(db, QStringLiteral("acc"), QStringLiteral("r_year = ? AND code = ?"), {year.toInt(), p.code},
                           asRead, changed)) {
            tx.commit();
            return;
        }
        // Deleted meanwhile: added again as typed.
    }
    // One statement, so that two workstations adding the same person at
    // once both succeed.
    Db::exec(db,
             QStringLiteral("INSERT INTO acc (r_year, code, name, lastName, tel, mobile, email, postalCode, address, "
                            "nacode, sn) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (r_year, code) DO UPDATE "
                            "SET name = excluded.name, lastName = excluded.lastName, tel = excluded.tel, "
                            "mobile = excluded.mobile, email = excluded.email, postalCode = excluded.postalCode, "
                            "address = excluded.address, nacode = excluded.nacode, sn = excluded.sn"),
             QVariantList{year.toInt(), p.code} + values);
    tx.commit();
}

QString registerName(const QSqlDatabase &db, const QString &year, qint64 code)
{
    QSqlQuery q =
        Db::exec(db, QStringLiteral("SELECT name FROM accountent WHERE r_year = ? AND code = ? AND tafgroup = '1'"),
                 {year, code});
    return q.next() ? q.value(0).toString() : QString();
}

QString cardName(const QSqlDatabase &db, const QString &year, qint64 code, const QStringList &groups)
{
    // With no groups the list would read IN (), which is not valid standard SQL. Two groups give
    // IN (?, ?), with year, code and then the groups as binds.
    if (groups.isEmpty())
        return {};
    QStringList marks;
    QVariantList binds{year, code};
    for (const QString &g : groups) {
        marks << QStringLiteral("?");
        binds << g;
    }
    QSqlQuery q =
        Db::exec(db,
                 QStringLiteral("SELECT name FROM accountent WHERE r_year = ? AND code = ? AND tafgroup IN (%1)")
                     .arg(marks.join(QStringLiteral(", "))),
                 binds);
    return q.next() ? q.value(0).toString() : QString();
}

} // namespace Persons
