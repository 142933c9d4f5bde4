/*
 * Keeps two copies of the settings row: the values in effect and the values last known to be
 * stored. load() fills both, and setCurrentValue() changes only the first, so a difference between
 * them marks a column as typed but not saved. refresh() relies on that difference to bring in new
 * stored values without losing typed ones. Readers look columns up by lower-case name, and parsed
 * lists are cached until setValue() changes their column.
 */
#include "Settings.h"

#include "db/Database.h"
#include "db/RowEdits.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {
Settings &instance()
{
    static Settings s;
    return s;
}
Settings &savedInstance()
{
    static Settings s;
    return s;
}
} // namespace

// The insert acts only on an empty table; if another workstation adds the same key in between, ON
// CONFLICT turns the duplicate into a no-op instead of an error.
void Settings::load(const QSqlDatabase &db)
{
    // Two workstations may start on an empty table at once.
    Db::exec(db,
             QStringLiteral("INSERT INTO setting (k) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM setting) "
                            "ON CONFLICT (k) DO NOTHING"),
             {QStringLiteral("1")});
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT * FROM setting ORDER BY k"));
    // Filling a fresh object leaves no columns or cached lists behind from an earlier load.
    Settings s;
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            s.m_values.insert(r.fieldName(i).toLower(), r.value(i));
    }
    s.m_loaded = true;
    instance() = s;
    savedInstance() = s;
}

void Settings::refresh(const QSqlDatabase &db, const QStringList &overwrite)
{
    // Asks for the row whose key was last read, or "1" when no key is held yet.
    QSqlQuery q =
        Db::exec(db, QStringLiteral("SELECT * FROM setting WHERE k = ?"),
                 {savedInstance().text(QStringLiteral("k")).isEmpty() ? QStringLiteral("1")
                                                                      : savedInstance().text(QStringLiteral("k"))});
    // When the row is gone, both copies stay as they were.
    if (!q.next())
        return;
    const QSqlRecord r = q.record();
    Settings current = instance();
    Settings saved = savedInstance();
    for (int i = 0; i < r.count(); ++i) {
        const QString column = r.fieldName(i).toLower();
        const QVariant now = r.value(i);
        // Compared with the old saved value, not the new row. With saved 5, typed 7 and a row now
        // holding 6, the 7 stays in effect and 6 becomes the saved value; had 5 still been in
        // effect, it would become 6.
        bool typed = !Db::sameStored(current.value(column), saved.value(column));
        // A column named in overwrite counts as not typed, so the stored value wins.
        for (const QString &o : overwrite)
            typed = typed && o.toLower() != column;
        if (!typed)
            current.setValue(column, now);
        // Must follow the comparison above, or a change made by another workstation would look
        // like typing here.
        saved.setValue(column, now);
    }
    setCurrent(current);
    setSaved(saved);
}

const Settings &Settings::current() { return instance(); }

const Settings &Settings::saved() { return savedInstance(); }

void Settings::setCurrent(const Settings &settings)
{
    instance() = settings;
    // Set even when the given object never came from load(), so values put in directly count as
    // loaded.
    instance().m_loaded = true;
}

void Settings::setSaved(const Settings &settings)
{
    savedInstance() = settings;
    savedInstance().m_loaded = true;
}

void Settings::setCurrentValue(const QString &column, const QVariant &value) { instance().setValue(column, value); }

QVariant Settings::value(const QString &column) const { return m_values.value(column.toLower()); }

QString Settings::text(const QString &column) const
{
    const QVariant v = value(column);
    return v.isNull() ? QString() : v.toString();
}

// The fallback serves empty, null and non-numeric text; a stored 0 is returned as 0.
int Settings::integer(const QString &column, int fallback) const
{
    bool ok = false;
    const int n = text(column).trimmed().toInt(&ok);
    return ok ? n : fallback;
}

bool Settings::flag(const QString &column) const { return Db::toBool(value(column)); }

// "101, x,,205" gives 101 and 205; order and duplicates are kept.
QList<int> Settings::intList(const QString &column) const
{
    const QString key = column.toLower();
    const auto cached = m_intLists.constFind(key);
    if (cached != m_intLists.constEnd())
        return *cached;
    QList<int> out;
    for (const QString &part : text(column).split(QLatin1Char(','))) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (ok)
            out << n;
    }
    m_intLists.insert(key, out);
    return out;
}

// Codes keep their spelling: "01" stays "01" here, while intList() would give 1.
QStringList Settings::textList(const QString &column) const
{
    const QString key = column.toLower();
    const auto cached = m_textLists.constFind(key);
    if (cached != m_textLists.constEnd())
        return *cached;
    QStringList out;
    for (const QString &part : text(column).split(QLatin1Char(','))) {
        const QString t = part.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    m_textLists.insert(key, out);
    return out;
}

SqlInList Settings::makeInList(const QVariantList &values)
{
    SqlInList in;
    in.binds = values;
    if (values.isEmpty()) {
        // "IN ()" is not valid in standard SQL, so an empty list becomes NULL with nothing bound.
        // NOT IN (NULL) is never true either, so a negated condition also finds no rows.
        in.placeholders = QStringLiteral("NULL");
        return in;
    }
    QStringList marks;
    marks.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    in.placeholders = marks.join(QStringLiteral(", "));
    return in;
}

SqlInList Settings::intInList(const QString &column) const
{
    QVariantList values;
    for (int n : intList(column))
        values << n;
    return makeInList(values);
}

SqlInList Settings::textInList(const QString &column) const
{
    QVariantList values;
    for (const QString &t : textList(column))
        values << t;
    return makeInList(values);
}

void Settings::setValue(const QString &column, const QVariant &value)
{
    const QString key = column.toLower();
    m_values.insert(key, value);
    // Both caches are cleared because the same column may have been read as numbers and as texts;
    // a list left there would keep answering with the old value.
    m_intLists.remove(key);
    m_textLists.remove(key);
}
