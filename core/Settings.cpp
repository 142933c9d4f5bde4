#include "Settings.h"

#include "db/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {
Settings &instance()
{
    static Settings s;
    return s;
}
} // namespace

void Settings::load(const QSqlDatabase &db)
{
    if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM setting")).toInt() == 0)
        Db::exec(db, QStringLiteral("INSERT INTO setting (k) VALUES (?)"), {QStringLiteral("1")});
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT * FROM setting ORDER BY k"));
    Settings s;
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            s.m_values.insert(r.fieldName(i).toLower(), r.value(i));
    }
    s.m_loaded = true;
    instance() = s;
}

const Settings &Settings::current() { return instance(); }

void Settings::setCurrent(const Settings &settings)
{
    instance() = settings;
    instance().m_loaded = true;
}

QVariant Settings::value(const QString &column) const { return m_values.value(column.toLower()); }

QString Settings::text(const QString &column) const
{
    const QVariant v = value(column);
    return v.isNull() ? QString() : v.toString();
}

int Settings::integer(const QString &column, int fallback) const
{
    bool ok = false;
    const int n = text(column).trimmed().toInt(&ok);
    return ok ? n : fallback;
}

bool Settings::flag(const QString &column) const { return Db::toBool(value(column)); }

QList<int> Settings::intList(const QString &column) const
{
    QList<int> out;
    for (const QString &part : text(column).split(QLatin1Char(','))) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (ok)
            out << n;
    }
    return out;
}

QStringList Settings::textList(const QString &column) const
{
    QStringList out;
    for (const QString &part : text(column).split(QLatin1Char(','))) {
        const QString t = part.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

void Settings::setValue(const QString &column, const QVariant &value) { m_values.insert(column.toLower(), value); }
