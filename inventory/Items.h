#pragma once
// Items (`kala`) per fiscal year and warehouse. An item's code is its
// group's two digits followed by its serial (five digits when numbered
// automatically), at most 14 digits. Saving keeps the end balance and, while
// no issue of the warehouse and year is valued, resets the running average
// from the opening; once one is, the opening is frozen.

#include "MasterValues.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

namespace Items {

struct Input {
    QString year; // fiscal year code
    int warehouse = 0;
    QVariant group;        // the code of the group the group box names; null when it names none
    QString groupCodeEdit; // the read-only group code field
    QString serial;        // blank: offer automatic numbering
    QString name;
    QString location;
    QString openingQuantity;
    QString openingAmount;
    QString minimum;
    QString maximum;
    QString reorderLevel;
    QVariant unit; // the unit chosen from the list; null when none
    MasterValues::AccountTexts accounts;
    QString detailAccount; // tafsil
    /// The stored opening (fqty, famt) as the window showed it; given, an
    /// opening typed as shown is left as stored, and one changed here that
    /// another workstation changed too since is refused.
    std::optional<std::pair<QVariant, QVariant>> shownOpening;
};

struct Saved {
    qint64 code = 0;
    QString serial;
    bool added = false;
    bool openingFrozen = false; // the typed opening differed and was kept as stored
};

/// The numeric largest serial of a group plus one, padded to five digits
/// ("7" beside "00003" gives "00008").
QString nextSerial(const QSqlDatabase &db, const QString &year, int warehouse, int group);
/// The largest item code of a group; null when it has none.
QVariant lastCode(const QSqlDatabase &db, const QString &year, int warehouse, int group);
/// Another item of the warehouse and year whose name, spaces removed,
/// equals the typed name after NormalizeKafYeh with spaces removed; its
/// code, or null.
QVariant sameNameItem(const QSqlDatabase &db, const QString &year, int warehouse, qint64 code, const QString &name);
/// Whether an issue line of the warehouse and year has been valued: the
/// openings are then frozen.
bool openingsFrozen(const QSqlDatabase &db, const QString &year, int warehouse);
/// Whether a group has items.
bool groupHasItems(const QSqlDatabase &db, const QString &year, int warehouse, int group);

/// The first checks of save(): the group of the input (UserError). The
/// window runs them before it asks ItemAutoNumber for a blank serial.
void checkGroup(const QSqlDatabase &db, const Input &input);
/// "ثبت" after the access check: the checks in order (each a UserError with
/// its message), automatic numbering when the serial is blank and
/// `autoNumber` (the user's answer to ItemAutoNumber), then the item, its
/// average state and its end balance in one transaction. A changed opening
/// waits for a valuation run of the warehouse under way; once an issue is
/// valued it is kept as stored and the freeze message is shown after the
/// rest is saved.
Saved save(const QSqlDatabase &db, const Input &input, bool autoNumber);
/// The question asked before an item is deleted.
QString deleteQuestion(qint64 code, const QString &name);
void remove(const QSqlDatabase &db, const QString &year, int warehouse, qint64 code);

} // namespace Items
