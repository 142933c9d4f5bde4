#pragma once
// The settings row (table `setting`, one row) as the logic layer reads it.
// Loaded once at start-up, before any window reads it, and reloaded after
// the settings window saves. Lists held in a setting (account codes,
// detail-group codes) are parsed once into typed lists; settings text is
// never pasted into SQL: callers bind the parsed values.

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class Settings {
public:
    /// Reads the row from the database (the row is created when missing).
    static void load(const QSqlDatabase &db);
    /// The settings of this run.
    static const Settings &current();
    /// Replaces the settings of this run (tests, and the settings window).
    static void setCurrent(const Settings &settings);

    /// A column's value (null when the column is empty or unknown).
    QVariant value(const QString &column) const;
    QString text(const QString &column) const;
    int integer(const QString &column, int fallback = 0) const;
    bool flag(const QString &column) const;
    /// A comma-separated list of codes, split and trimmed; empty items and
    /// items that are not whole numbers are dropped.
    QList<int> intList(const QString &column) const;
    /// The same as texts (for codes stored as text, e.g. detail groups).
    QStringList textList(const QString &column) const;

    void setValue(const QString &column, const QVariant &value);
    bool isLoaded() const { return m_loaded; }

private:
    QHash<QString, QVariant> m_values; // keys lower-case
    bool m_loaded = false;
};
