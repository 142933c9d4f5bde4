#pragma once
// Change notices: a writer announces what it changed on its connection, and
// the notice goes out when the outermost transaction commits (at once when no
// transaction is open); a rollback drops it. The data module's shared lists
// and the open windows that show what changed listen and read again, so that
// no window refreshes another's list by hand. Another workstation's changes
// are seen at the next read, as before.
//
//   // a rule, inside its transaction
//   Changes::announce(db, {Changes::What::DetailGroups});
//   tx.commit();                                   // delivered here
//
//   // a window
//   Changes::listen(this, {Changes::What::DetailGroups}, [this](const Changes::Notice &) { rebuildBoxes(); });

#include "documents/DocumentKinds.h"

#include <QMetaObject>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <initializer_list>

namespace Changes {

/// What a notice is about.
enum class What {
    AccountTree,       ///< the account tree cache TreeHesabyear
    GeneralAccount,    ///< a general account (kol)
    SubsidiaryAccount, ///< a subsidiary account (moein) or its detail levels
    DetailAccount,     ///< a detail account (accountent)
    DetailGroups,      ///< the detail groups (tafgroup)
    VoucherTypes,      ///< the voucher types (type_sanad)
    Settings,          ///< the settings row
    Voucher,           ///< a voucher's head or lines
    VoucherSums,       ///< the sums past the issued state (a voucher registered or sent back, a reviewed amount)
    Document,          ///< a numbered document of a declared kind (`kind`)
    Companies,         ///< the companies
    UserYear,          ///< the year a user last chose (entegal)
};

struct Notice {
    What what = What::Voucher;
    /// The fiscal year the change belongs to; empty when it has none or the
    /// writer does not say.
    QString year = {};
    /// The record's key as the writer knows it (a code, a number); empty
    /// for a whole list.
    QString key = {};
    /// The kind of a Document notice.
    DocumentKinds::KindId kind = DocumentKinds::KindId::Voucher;

    bool operator==(const Notice &other) const = default;
};

/// Announces a change made on `db`: delivered when the outermost transaction
/// open on it commits, dropped when it rolls back, at once outside a
/// transaction. The same notice announced twice in one transaction is
/// delivered once.
void announce(const QSqlDatabase &db, const Notice &notice);

/// Delivers notices to listeners (the thread of the receiver's context).
class Notifier : public QObject {
    Q_OBJECT
public:
    static Notifier &instance();
    /// Sends a notice to the listeners now (what announce() does at commit).
    void deliver(const Changes::Notice &notice);

signals:
    void changed(const Changes::Notice &notice);

private:
    Notifier() = default;
};

/// Calls `react` for every notice about one of `what` until `context` is
/// destroyed. A reaction that throws (a list that cannot be read again now)
/// leaves what it shows as it was; the next read shows the change.
QMetaObject::Connection listen(QObject *context, std::initializer_list<What> what,
                               std::function<void(const Notice &)> react);

} // namespace Changes

Q_DECLARE_METATYPE(Changes::Notice)
