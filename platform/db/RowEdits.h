#pragma once
// A window's save of a row it read when it showed it. Between that reading
// and the save a run or another workstation may have written the row: the
// save writes only the columns whose values the user changed, so that the
// other columns keep what was written meanwhile, and refuses when a column
// it changes was itself changed meanwhile to something else.

#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace Db {

/// A column of a save and the value to store in it.
struct ColumnValue {
    QString column;
    QVariant value;
};

/// Whether two values of one column are the same stored value: a null and
/// an empty text alike, numbers by value whatever type the driver returned
/// them as, other values by their text.
bool sameStored(const QVariant &a, const QVariant &b);

/// The refusal of a save whose changed column another workstation changed
/// since the window read the row.
QString rowChangedMessage();

/// Inside the caller's transaction: reads the row of `table` that `where`
/// (a fixed text with `?` marks for `key`) names, locked on PostgreSQL
/// (SQLite: the immediate transaction holds the file), and writes each
/// column of `typed` whose value differs from the row as `shown`. A column
/// to write whose stored value is neither the shown nor the typed one
/// refuses the save with `refusal` (UserError), nothing written. Table and
/// column names are fixed texts of the caller. Returns the columns written,
/// or nullopt when the row is gone.
std::optional<QStringList> saveEdited(const QSqlDatabase &db, const QString &table, const QString &where,
                                      const QVariantList &key, const QSqlRecord &shown, const QList<ColumnValue> &typed,
                                      const QString &refusal = rowChangedMessage());

} // namespace Db
