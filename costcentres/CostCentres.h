#pragma once
// Cost centres of a fiscal year (`j1`), their allocation bases
// (`mabnaye_tashim`) and the allocation quantities between them (`j4`).
// A centre is a detail account of the cost-centre group; its code is kept
// in j1 and j4 as five-digit text and matched to accountent.code by value.
// The rows of a sender in j4 are exactly the centres of a later priority,
// each once with its current priority; a deleted centre takes its rows,
// as sender and as absorber, with it.

#include "Money.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace CostCentres {

/// Names by code from a statement that selects a code and a name.
QHash<qint64, QString> namesByCode(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
/// The names of the year's detail accounts of centres (accountent) by code.
QHash<qint64, QString> centreNames(const QSqlDatabase &db, const QString &year);

/// The five-digit text of a centre's detail-account code (123 -> "00123").
QString centreCode(qint64 detailCode);

/// The year's quantities (0) or a month position (1 to 12) as the j4
/// column it edits: "meghdar" or "m1" .. "m12". Anything else throws
/// std::out_of_range.
QString quantityColumn(int mode);

struct Recheck {
    QStringList messages; // one per centre of the group, in its order
    int added = 0;
};
/// "کنترل مجدد مراکز هزينه": every detail account of the group in the year
/// that j1 lacks is added with its other fields empty; each centre gives
/// "===" + year + line break + code when it was there, year + line break +
/// code when it was added. One transaction.
Recheck recheck(const QSqlDatabase &db, const QString &year, const QString &costCentreGroup);

/// Deletes a centre of the year with its j4 rows as sender and as absorber,
/// in one transaction.
void remove(const QSqlDatabase &db, const QString &year, const QString &centre);

struct CentreEdit {
    QVariant typeTashim; // allocation basis; null for none
    QVariant olaviat;
    QVariant typeMoein;
    QString note;
};
/// A typed priority: null when blank, else a whole number of zero or more
/// that fits; otherwise refused naming the field (FieldError).
QVariant priority(const QString &typed);
/// Posts the edited fields of a centre's row (the grid's row left).
void update(const QSqlDatabase &db, const QString &year, const QString &centre, const CentreEdit &edit);

struct Centre {
    QString code;
    int olaviat = 0;
};
/// The senders: centres of the year with an allocation basis other than 0,
/// by priority.
QList<Centre> senders(const QSqlDatabase &db, const QString &year);

/// Brings a sender's j4 rows in line with the year's centres of a greater
/// priority: existing rows take the absorber's priority, missing ones are
/// added with 0 in the mode's column, rows of centres no longer after it are
/// deleted. One transaction. Does nothing for a centre not in j1.
void resync(const QSqlDatabase &db, const QString &year, const QString &sender, int mode);

/// Posts an edited quantity of one row in the mode's column.
void setQuantity(const QSqlDatabase &db, const QString &year, const QString &sender, const QString &absorber, int mode,
                 Money quantity);
/// The same for the typed quantity: one that is blank, does not read, is
/// negative or too large is refused naming the field (FieldError) and
/// nothing is written.
void setQuantity(const QSqlDatabase &db, const QString &year, const QString &sender, const QString &absorber, int mode,
                 const QString &typed);

} // namespace CostCentres
