/*
 * Reads and writes the cost centres of a year in j1 and the quantities each sender passes to its
 * absorbers in j4. recheck fills j1 from the detail accounts, update sets a centre's basis and
 * priority, and resync then derives the sender's j4 rows from those priorities, after which
 * setQuantity can fill them in. Changing a priority does not touch j4 by itself, so resync must
 * run for the senders concerned. Work of several statements runs under a TransactionGuard and
 * counts only once commit is reached.
 */
#include "CostCentres.h"

#include "CostTexts.h"
#include "Figures.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"

#include <QSet>
#include <limits>
#include <stdexcept>

namespace CostCentres {

QHash<qint64, QString> namesByCode(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    QHash<qint64, QString> names;
    QSqlQuery q = Db::exec(db, sql, binds);
    // A code that comes twice keeps the name read last, since insert replaces the earlier entry.
    while (q.next())
        names.insert(Db::toInt64(q.value(0)), q.value(1).toString());
    return names;
}

QHash<qint64, QString> centreNames(const QSqlDatabase &db, const QString &year)
{
    return namesByCode(db, QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ?"), {year});
}

QString centreCode(qint64 detailCode) { return PadWithZeros(QString::number(detailCode), 5); }

// The list position is the mode, so 0 gives "meghdar" and 3 gives "m3". Callers put the result
// straight into SQL text, where a column name cannot be bound; the range check means that only
// names from this list get there.
QString quantityColumn(int mode)
{
    static const QStringList columns = {QStringLiteral("meghdar"), QStringLiteral("m1"),  QStringLiteral("m2"),
                                        QStringLiteral("m3"),      QStringLiteral("m4"),  QStringLiteral("m5"),
                                        QStringLiteral("m6"),      QStringLiteral("m7"),  QStringLiteral("m8"),
                                        QStringLiteral("m9"),      QStringLiteral("m10"), QStringLiteral("m11"),
                                        QStringLiteral("m12")};
    if (mode < 0 || mode > 12)
        throw std::out_of_range("allocation quantity mode");
    return columns.at(mode);
}

Recheck recheck(const QSqlDatabase &db, const QString &year, const QString &group)
{
    Recheck result;
    TransactionGuard tx(db);
    QSet<qint64> present;
    {
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT markaz_hazineh FROM j1 WHERE r_year = ?"), {year.toInt()});
        // Codes are compared as numbers, so "00123" in j1 matches the account code 123 whatever
        // its padding.
        while (q.next())
            present.insert(q.value(0).toString().trimmed().toLongLong());
    }
    QList<qint64> centres;
    {
        QSqlQuery q =
            Db::exec(db, QStringLiteral("SELECT code FROM accountent WHERE r_year = ? AND tafgroup = ? ORDER BY code"),
                     {year, group});
        while (q.next())
            centres.append(Db::toInt64(q.value(0)));
    }
    for (qint64 c : centres) {
        const QString shown = QString::number(c);
        // With 1 and 2 in the group and only "00001" in j1, centre 1 gives a message starting with
        // "===", while centre 2 gives a plain one, is inserted as "00002" and makes added 1.
        if (present.contains(c)) {
            result.messages << QStringLiteral("===") + year + QStringLiteral("\n") + shown;
            continue;
        }
        result.messages << year + QStringLiteral("\n") + shown;
        Db::exec(db, QStringLiteral("INSERT INTO j1 (r_year, markaz_hazineh) VALUES (?, ?)"),
                 {year.toInt(), centreCode(c)});
        // Should accountent list the same code twice, the second one is then reported as present
        // and not inserted again.
        present.insert(c);
        ++result.added;
    }
    tx.commit();
    return result;
}

void remove(const QSqlDatabase &db, const QString &year, const QString &centre)
{
    TransactionGuard tx(db);
    Db::exec(db, QStringLiteral("DELETE FROM j1 WHERE r_year = ? AND markaz_hazineh = ?"), {year.toInt(), centre});
    // Deleting "00002" removes the quantities it sends as well as those that "00001" or another
    // centre sends to it, so no j4 row names a centre that has left j1.
    Db::exec(
        db,
        QStringLiteral("DELETE FROM j4 WHERE r_year = ? AND (markaz_hazineh = ? OR markaz_hazineh_jazb_konandeh = ?)"),
        {year.toInt(), centre, centre});
    tx.commit();
}

QVariant priority(const QString &typed)
{
    const std::optional<qint64> n = Figures::optionalWhole(typed, CostText::Priority);
    // The result is a null that still has the type int, so the column is set to NULL and not to 0;
    // a priority of 0 is a real value that resync compares.
    if (!n)
        return QVariant(QMetaType::fromType<int>());
    // Checked before the cast: 3000000000 is a valid qint64 but would come out as a different
    // number in an int.
    if (*n > std::numeric_limits<int>::max())
        throw FieldError(Figures::MessageTooLarge.arg(CostText::Priority), QString());
    return static_cast<int>(*n);
}

// All four fields are written each time, so the caller must pass the unchanged ones as well or
// they are overwritten. The note is cut to 20 characters.
void update(const QSqlDatabase &db, const QString &year, const QString &centre, const CentreEdit &e)
{
    Db::exec(
        db,
        QStringLiteral("UPDATE j1 SET type_tashim = ?, olaviat = ?, type_moein = ?, moein_jazb_or_tashim_sarbar = ? "
                       "WHERE r_year = ? AND markaz_hazineh = ?"),
        {e.typeTashim, e.olaviat, e.typeMoein, e.note.left(20), year.toInt(), centre});
}

QList<Centre> senders(const QSqlDatabase &db, const QString &year)
{
    QList<Centre> out;
    // In SQL a NULL basis is not "<> 0" either, so centres whose basis was never chosen are left
    // out along with those of basis 0.
    QSqlQuery q =
        Db::exec(db,
                 QStringLiteral("SELECT markaz_hazineh, olaviat FROM j1 WHERE r_year = ? AND type_tashim <> 0 "
                                "ORDER BY olaviat, markaz_hazineh"),
                 {year.toInt()});
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toInt()});
    return out;
}

// Compares the centres that should absorb from this sender with the rows that exist. Say the
// sender has priority 1, "00002" has 2 and "00003" has 3, and j4 holds rows for "00002" and
// "00004": "00002" gets its priority renewed, "00003" is inserted with 0, and "00004" is deleted.
void resync(const QSqlDatabase &db, const QString &year, const QString &sender, int mode)
{
    const QString column = quantityColumn(mode);
    const int y = year.toInt();
    TransactionGuard tx(db);
    const QVariantList row = Db::rowCached(
        db, QStringLiteral("SELECT olaviat FROM j1 WHERE r_year = ? AND markaz_hazineh = ?"), {y, sender});
    // Leaves without a commit; nothing has been written at this point.
    if (row.isEmpty())
        return;
    const QVariant &priority = row.at(0);
    QList<Centre> receivers;
    // A sender without a priority has no centre after it: the list stays empty and all its
    // existing rows are deleted below.
    if (!priority.isNull()) {
        // The comparison is strict, so centres of equal priority do not send to each other, nor a
        // centre to itself. Centres with a NULL priority are not selected.
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT markaz_hazineh, olaviat FROM j1 WHERE r_year = ? AND olaviat > ? "
                                              "ORDER BY olaviat, markaz_hazineh"),
                               {y, priority.toInt()});
        while (q.next())
            receivers.append({q.value(0).toString(), q.value(1).toInt()});
    }
    QSet<QString> existing;
    {
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT markaz_hazineh_jazb_konandeh FROM j4 WHERE r_year = ? AND "
                                              "markaz_hazineh = ?"),
                               {y, sender});
        while (q.next())
            existing.insert(q.value(0).toString());
    }
    QSet<QString> kept;
    for (const Centre &r : receivers) {
        kept.insert(r.code);
        // The update sets only the priority, so quantities already entered in any column survive a
        // resync.
        if (existing.contains(r.code))
            Db::exec(db,
                     QStringLiteral("UPDATE j4 SET olaviat = ? WHERE r_year = ? AND markaz_hazineh = ? AND "
                                    "markaz_hazineh_jazb_konandeh = ?"),
                     {r.olaviat, y, sender, r.code});
        else
            Db::exec(
                db,
                QStringLiteral("INSERT INTO j4 (r_year, markaz_hazineh, markaz_hazineh_jazb_konandeh, %1, olaviat) "
                               "VALUES (?, ?, ?, 0, ?)")
                    .arg(column),
                {y, sender, r.code, r.olaviat});
    }
    // What existed but was not kept belongs to centres that are no longer after the sender; their
    // quantities go with the rows.
    for (const QString &absorber : existing)
        if (!kept.contains(absorber))
            Db::exec(db,
                     QStringLiteral("DELETE FROM j4 WHERE r_year = ? AND markaz_hazineh = ? AND "
                                    "markaz_hazineh_jazb_konandeh = ?"),
                     {y, sender, absorber});
    tx.commit();
}

void setQuantity(const QSqlDatabase &db, const QString &year, const QString &sender, const QString &absorber, int mode,
                 Money quantity)
{
    // Only updates: for a pair without a row in j4 nothing is written, so resync has to have made
    // the row first.
    Db::exec(db,
             QStringLiteral("UPDATE j4 SET %1 = ? WHERE r_year = ? AND markaz_hazineh = ? AND "
                            "markaz_hazineh_jazb_konandeh = ?")
                 .arg(quantityColumn(mode)),
             {quantity.toDb(), year.toInt(), sender, absorber});
}

void setQuantity(const QSqlDatabase &db, const QString &year, const QString &sender, const QString &absorber, int mode,
                 const QString &typed)
{
    // The typed text is converted before the other overload is called, so a refusal comes before
    // any statement runs.
    setQuantity(db, year, sender, absorber, mode, Figures::amount(typed, CostText::Quantity));
}

} // namespace CostCentres
