#pragma once
// Rules of the detail groups and detail accounts: the group ranges, saving
// and deleting groups and accounts, the next free code of a group, the
// name searches, and the groups the picker offers.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

class DataSet;

/// list_tafsily_for_tafgroup: the last detail code used in the group in the
/// year; for a group without accounts, the code before its range's first.
qint64 list_tafsily_for_tafgroup(const QSqlDatabase &db, const QString &year, const QString &tafgroup);

struct DetailGroup {
    QString code;
    QString name;
    QString from; // ftafno
    QString to;   // ltafno
};

class DetailGroups {
public:
    explicit DetailGroups(const QSqlDatabase &db) : m_db(db) {}

    enum class Saved { Declined, Updated, Created };
    /// Saves a group. Throws FieldError naming the box that takes the focus
    /// when a check fails. An existing code is saved over only with
    /// `editExisting`; without it nothing is written and Declined comes back
    /// (the window asks MsgEditExisting and saves again).
    Saved save(const DetailGroup &group, bool editExisting) const;
    /// Deletes a group once `confirmed` (the window asks
    /// MsgDeleteGroupQuestion). Refused while detail accounts of any year or
    /// allowed groups of subsidiary accounts use it. False for an empty code
    /// or without `confirmed`.
    bool remove(const QString &code, bool confirmed) const;

    QList<DetailGroup> all() const;
    /// The group, or one with an empty code when there is none.
    DetailGroup find(const QString &code) const;

    /// The groups offered by the picker: the listed codes, the groups of a
    /// subsidiary account's level, or all of them.
    QList<DetailGroup> listed(const QStringList &codes) const;
    QList<DetailGroup> forSubsidiary(const QString &year, const QString &moein, int level) const;

private:
    QSqlDatabase m_db;
};

class DetailAccounts {
public:
    DetailAccounts(const QSqlDatabase &db, const QString &year) : m_db(db), m_year(year) {}

    struct Input {
        QString groupCode; // empty when the group box holds no group name
        QString groupName; // the text of the group box
        QString code;      // digits
        QString name;
    };
    enum class Saved { Declined, Updated, Created };
    /// Saves a detail account. Throws FieldError when a check fails. An
    /// existing code is saved over only with `editExisting`; without it
    /// nothing is written and Declined comes back (the window asks
    /// MsgEditExisting and saves again).
    Saved save(const Input &input, bool editExisting) const;
    /// Deletes a detail account once `confirmed` (the window asks
    /// MsgDeleteDetailQuestion); refused (UserError) while a voucher line of
    /// the year carries it at any detail level. Shows "done" once the row is
    /// gone. False without `confirmed`.
    bool remove(qint64 code, bool confirmed) const;

    /// How many voucher lines of the year carry the code at any level.
    int voucherUses(qint64 code) const;
    /// The code of an account of the group whose name equals the typed name
    /// when blanks are ignored; null when none.
    QVariant sameName(const QString &groupCode, const QString &name) const;

    /// The year's accounts of one group, in code order.
    void openGroup(DataSet &into, const QString &groupCode) const;
    /// Accounts of the group whose names contain the typed text, blanks
    /// ignored, ordered by name (columns code, name).
    void searchByName(DataSet &into, const QString &groupCode, const QString &text) const;

private:
    QSqlDatabase m_db;
    QString m_year;
};
