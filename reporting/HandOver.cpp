/*
 * Stores and loads one user's row of entegal. columnWidth decides both which names may enter the
 * SQL and how long their values may be: write checks each name with it, cuts each value through
 * fit, then inserts and updates in one transaction. read copies the row back with lower-case field
 * names.
 */
#include "HandOver.h"

#include "ReportRows.h"
#include "db/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

namespace HandOver {

int columnWidth(const QString &column)
{
    const QString c = column.toLower();
    if (c == QLatin1String("a"))
        return 100;
    if (c == QLatin1String("b21"))
        return 300;
    if (c.size() == 1 && c.at(0) >= u'b' && c.at(0) <= u'z')
        return 50;
    if (c == QLatin1String("aa") || c == QLatin1String("ab") || c == QLatin1String("ac"))
        return 50;
    // The number must read back as the same text, so b7 passes but b07 does not: it parses to 7,
    // and "7" differs from "07".
    if (c.size() >= 2 && c.size() <= 3 && c.at(0) == u'b') {
        bool ok = false;
        const int n = c.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 20 && c.mid(1) == QString::number(n))
            return 50;
    }
    return 0;
}

QString fit(const QString &column, const QString &value)
{
    const int width = columnWidth(column);
    return width > 0 && value.size() > width ? value.left(width) : value;
}

void write(const QSqlDatabase &db, qint64 userCode, const QVariantMap &values)
{
    if (values.isEmpty())
        return;
    QStringList sets;
    QVariantList binds;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString column = it.key().toLower();
        // Names are joined into the SQL text, where they cannot be bound; throwing here comes
        // before the transaction, so nothing is written.
        if (columnWidth(column) == 0)
            throw std::invalid_argument("not an entegal column");
        sets << column + QStringLiteral(" = ?");
        binds << (it.value().isNull() ? QVariant(QMetaType(QMetaType::QString))
                                      : QVariant(fit(column, it.value().toString())));
    }
    TransactionGuard guard(db);
    const QVariant user = QVariant::fromValue<qlonglong>(userCode);
    // Makes sure the update below finds a row; an existing one is left as it is.
    Db::exec(db, QStringLiteral("INSERT INTO entegal (personel) VALUES (?) ON CONFLICT (personel) DO NOTHING"), {user});
    // Bound last, to match the placeholder in WHERE.
    binds << user;
    Db::exec(db, QStringLiteral("UPDATE entegal SET %1 WHERE personel = ?").arg(sets.join(QStringLiteral(", "))),
             binds);
    guard.commit();
}

void read(const QSqlDatabase &db, qint64 userCode, ReportRows &into)
{
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT * FROM entegal WHERE personel = ?"),
                           {QVariant::fromValue<qlonglong>(userCode)});
    QStringList fields;
    // Taken from the result's columns, so the fields are set even when the user has no row.
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        fields << rec.fieldName(i).toLower();
    into.reset(fields);
    into.appendQuery(q);
}

} // namespace HandOver
