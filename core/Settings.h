#pragma once
// The settings row (table `setting`, one row) as the logic layer reads it.
// Loaded once at start-up, before any window reads it, and kept up to date
// by the settings window: a value typed there is in effect at once, saved
// or not (current()), while saved() holds the row as it stands in the
// database. Lists held in a setting (account codes, detail-group codes) are
// parsed once into typed lists; settings text is never pasted into SQL:
// callers bind the parsed values (see inList()).

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

/// Placeholders and bound values for "column IN (...)". An empty list gives
/// "NULL", which matches no row.
struct SqlInList {
    QString placeholders;
    QVariantList binds;
    bool isEmpty() const { return binds.isEmpty(); }
};

class Settings {
public:
    /// Reads the row from the database (the row is created when missing);
    /// both the values in effect and the saved values become the row.
    static void load(const QSqlDatabase &db);
    /// Reads the row again (after a save, or another workstation's): it
    /// becomes the saved values, and the value in effect of every column
    /// not typed since it was read (and of the `overwrite` columns).
    static void refresh(const QSqlDatabase &db, const QStringList &overwrite = {});
    /// The settings in effect in this run (typed values included).
    static const Settings &current();
    /// The row as last read from or written to the database.
    static const Settings &saved();
    /// Replaces the settings of this run (tests, and the settings window).
    static void setCurrent(const Settings &settings);
    /// Replaces the saved values (after a successful save).
    static void setSaved(const Settings &settings);
    /// Changes one value in effect (a control of the settings window).
    static void setCurrentValue(const QString &column, const QVariant &value);

    /// A column's value (null when the column is empty or unknown).
    QVariant value(const QString &column) const;
    QString text(const QString &column) const;
    int integer(const QString &column, int fallback = 0) const;
    bool flag(const QString &column) const;
    /// A comma-separated list of codes, split and trimmed; empty items and
    /// items that are not whole numbers are dropped. Parsed once per value.
    QList<int> intList(const QString &column) const;
    /// The same as texts (for codes stored as text, e.g. detail groups).
    QStringList textList(const QString &column) const;
    /// The list as bound values for "x IN (...)": whole numbers, or texts
    /// for text columns (detail-group codes).
    SqlInList intInList(const QString &column) const;
    SqlInList textInList(const QString &column) const;

    void setValue(const QString &column, const QVariant &value);
    bool isLoaded() const { return m_loaded; }

    /// Builds "?, ?, ?" with the values bound (shared by the two lists).
    static SqlInList makeInList(const QVariantList &values);

private:
    QHash<QString, QVariant> m_values; // keys lower-case
    mutable QHash<QString, QList<int>> m_intLists;
    mutable QHash<QString, QStringList> m_textLists;
    bool m_loaded = false;
};
