#pragma once
// Rules of the subsidiary-accounts window: saving an account with its
// options and allowed detail groups, deleting it, and the use count that
// refuses deleting an account that voucher lines carry.

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

/// hazfe_moein: how many voucher lines of the year carry the subsidiary code.
int hazfe_moein(const QSqlDatabase &db, const QString &year, const QString &moein);

class SubsidiaryAccounts {
public:
    SubsidiaryAccounts(const QSqlDatabase &db, const QString &year) : m_db(db), m_year(year) {}

    /// One allowed detail group at a level (1..3).
    struct Level {
        int sath = 1;
        int group = 0;
        bool operator==(const Level &) const = default;
    };

    struct Input {
        QString generalCode; // as shown: two characters
        QString generalName;
        QString ownCode; // one or two digits
        QString name;
        QString atf1;          // "عطف1": mdes2
        QString atf2;          // "عطف2": mdes
        QString quantityLabel; // qty_bed
        bool dueDates = false;
        bool expiry = false;   // engheza
        bool matching = false; // checked
        bool daryaft = false;
        bool pardakht = false;
        QString typeName; // empty: no type
        bool expenseShown = false;
        QString expenseName; // empty: no expense kind
        int nature = 1;
        QList<Level> levels; // every checked box, hidden ones included
    };
    enum class Saved { Declined, Updated, Created };

    /// Saves the account and its detail levels in one transaction. Throws
    /// UserError when a check fails. An existing code is saved over only
    /// with `editExisting`; without it nothing is written and Declined comes
    /// back (the window asks MsgEditExisting and saves again).
    Saved save(const Input &input, bool editExisting) const;

    /// Refuses (UserError) to delete an account that voucher lines of the
    /// year carry; the window checks before it asks MsgDeleteMoeinQuestion.
    void checkRemovable(const QString &code) const;
    /// Deletes the subsidiary account with this code, its cache node and its
    /// detail levels of the year once `confirmed`, checked as above. False
    /// for an empty code or without `confirmed`.
    bool remove(const QString &code, bool confirmed) const;

    /// The allowed groups of an account in the year.
    QList<Level> levels(const QString &code) const;
    bool exists(const QString &code) const;
    /// The stored code of the general account shown as `generalCode` ("01"
    /// may be stored as "1"); null when the year has none.
    QString storedGeneralCode(const QString &generalCode) const;

    /// "سررسيددارد" when lines carry due dates, else a single blank.
    static QString sarresidValue(bool dueDates);

private:
    QSqlDatabase m_db;
    QString m_year;
};
