#pragma once
// Rules of the general-accounts window: saving and deleting a general
// account of a fiscal year together with its node of the account tree
// cache. Checks that fail throw UserError with the window's message;
// questions go through the message service.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class DataSet;

/// moein_for_kol: the subsidiary accounts of a general account in a year,
/// every moein column, in code order. The general code is taken in its
/// two-character form, as subsidiary codes begin with it.
void moein_for_kol(DataSet &into, const QSqlDatabase &db, const QString &year, const QString &kol);
/// The number of rows moein_for_kol would return.
int moein_for_kol_count(const QSqlDatabase &db, const QString &year, const QString &kol);

/// Caption of a nature 1..5 in lists; empty outside.
QString NatureDescription(const QVariant &mahiat);
/// The nature to show for a stored value: 1 when empty or outside 1..5.
int NatureToShow(const QVariant &mahiat);

class GeneralAccounts {
public:
    GeneralAccounts(const QSqlDatabase &db, const QString &year) : m_db(db), m_year(year) {}

    struct Input {
        QString code;     // one or two digits
        QString name;     // as typed
        QString typeName; // text of the type box
        int nature = 1;   // 1..5
    };
    enum class Saved { Declined, Updated, Created };

    /// Saves the account. Throws UserError when a check fails. An existing
    /// code is saved over only with `editExisting`; without it nothing is
    /// written and Declined comes back (the window asks MsgEditExisting and
    /// saves again).
    Saved save(const Input &input, bool editExisting) const;

    /// The question a window asks before remove().
    static QString deleteQuestion(const QString &code, const QString &name);
    /// Deletes the account with this stored code once `confirmed`; throws
    /// UserError when it still has subsidiary accounts. Returns false for an
    /// empty code or without `confirmed`.
    bool remove(const QString &code, bool confirmed) const;

    /// The code of type_kol with this name, or null.
    QVariant typeCode(const QString &typeName) const;
    bool exists(const QString &code) const;

private:
    QSqlDatabase m_db;
    QString m_year;
};
