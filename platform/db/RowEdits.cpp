/*
 * Saves a window's edits by comparing three values of each column: the one shown, the one typed
 * and the one stored now. saveEdited() reads the stored row first, decides column by column, and
 * only then sends a single UPDATE, so a refusal comes before any write. The comparisons all go
 * through sameStored(), which looks past differences of type between drivers.
 */
#include "RowEdits.h"

#include "db/Database.h"
#include "ui/MessageService.h"

#include <QSqlQuery>

namespace Db {

namespace {

bool blank(const QVariant &v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Expects a value that isNumber() has accepted; any type but the two floating ones counts as
// whole.
bool isWhole(const QVariant &v) { return v.typeId() != QMetaType::Float && v.typeId() != QMetaType::Double; }

} // namespace

bool sameStored(const QVariant &a, const QVariant &b)
{
    // Zero is not blank, so a null and a 0 differ.
    if (blank(a) || blank(b))
        return blank(a) && blank(b);
    const bool na = isNumber(a), nb = isNumber(b);
    if (na && nb) {
        // Whole numbers are compared as 64-bit integers, since a double cannot tell apart
        // neighbours above 2^53, as large money amounts may be.
        if (isWhole(a) && isWhole(b))
            return a.toLongLong() == b.toLongLong();
        return a.toDouble() == b.toDouble();
    }
    if (na || nb) {
        // A number the driver returned as text (a PostgreSQL numeric).
        bool ok = false;
        // "12.50" equals 12.5 here; text that is no number never equals one.
        const double text = (na ? b : a).toString().toDouble(&ok);
        return ok && text == (na ? a : b).toDouble();
    }
    return a.toString() == b.toString();
}

QString rowChangedMessage()
{
    return QStringLiteral("این اطلاعات پس از نمایش در این پنجره، در ایستگاه دیگری تغییر کرده است؛ "
                          "آن را دوباره نمایش دهید و تغییر خود را دوباره وارد کنید.");
}

std::optional<QStringList> saveEdited(const QSqlDatabase &db, const QString &table, const QString &where,
                                      const QVariantList &key, const QSqlRecord &shown, const QList<ColumnValue> &typed,
                                      const QString &refusal)
{
    QStringList names;
    // The names keep the order of `typed`, so stored.at(i) below belongs to typed.at(i).
    for (const ColumnValue &c : typed)
        names << c.column;
    QVariantList stored;
    {
        QSqlQuery q = exec(db,
                           QStringLiteral("SELECT %1 FROM %2 WHERE %3%4")
                               .arg(names.join(QStringLiteral(", ")), table, where,
                                    isPostgres(db) ? QStringLiteral(" FOR UPDATE") : QString()),
                           key);
        if (!q.next())
            return std::nullopt;
        for (int i = 0; i < names.size(); ++i)
            stored << q.value(i);
    }
    QStringList written;
    QStringList sets;
    QVariantList binds;
    for (int i = 0; i < typed.size(); ++i) {
        const ColumnValue &c = typed.at(i);
        const int at = shown.indexOf(c.column);
        const bool known = at >= 0;
        if (known && sameStored(shown.value(at), c.value))
            continue; // not changed in the window: what is stored stays
        // Shown 5 and typed 7: a stored 5 is overwritten, a stored 7 is already what the user
        // wants, a stored 6 is refused. A column missing from `shown` has nothing to compare with
        // and is written unchecked.
        if (known && !sameStored(stored.at(i), shown.value(at)) && !sameStored(stored.at(i), c.value))
            throw UserError(refusal);
        written << c.column;
        sets << c.column + QStringLiteral(" = ?");
        binds << c.value;
    }
    if (!sets.isEmpty())
        exec(db, QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), where),
             binds + key);
    // An empty list means the row is there but nothing needed writing, unlike nullopt.
    return written;
}

} // namespace Db
