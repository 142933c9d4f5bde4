#pragma once
// Confirmation of a stored stock document and its recall.
//
// Confirmation posts the document's voucher lines into the day's voucher by
// the voucher template of its type, fixes the accounts its lines need for
// the valuation, stores its discount and other-costs totals and sets it to
// state 2, all in one transaction: a posting that stops (a template check,
// a closed voucher, a formula that cannot be computed) leaves the document
// issued and nothing written. Recall takes its lines back from the voucher
// (and the voucher's head with its last line) and returns it to state 1.

#include "Money.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

namespace StockConfirmation {

struct DocumentKey {
    QString year;      // r_year
    int warehouse = 0; // anbar
    int type = 0;      // type code (11..19 receipts, 31..39 issues)
    int number = 0;    // sanad_no
};

/// The head's discount and other-costs totals as the window shows them;
/// nullopt for an empty field.
struct HeadTotals {
    std::optional<Money> discount;   // takhfif
    std::optional<Money> otherCosts; // sayerHazinehha
};

using Progress = std::function<void(int done, int total)>;

/// A subsidiary account kept as an integer, as voucher lines store it:
/// at least four characters ("101" -> "0101").
QString ledgerAccount(qint64 account);

class Confirmation {
public:
    Confirmation(const QSqlDatabase &db, const QString &userCode) : m_db(db), m_user(userCode) {}

    /// Confirms the document; returns the voucher it was posted into, 0 when
    /// the document is missing or has no state. Throws UserError (nothing
    /// written).
    int confirm(const DocumentKey &key, const HeadTotals &totals, const Progress &progress = {});
    /// Recalls the document; false when it is missing or has no state.
    /// Throws UserError (nothing written).
    bool recall(const DocumentKey &key);

private:
    int post(const DocumentKey &key, const QString &date, const HeadTotals &totals);
    void fixAccounts(const DocumentKey &key, bool issueAccounts, bool receiptAccounts, const Progress &progress);
    /// The head's state and date; nullopt when missing or without state.
    std::optional<std::pair<int, QString>> head(const DocumentKey &key) const;
    /// Inside the transaction: UserError when the document is final.
    void requireNotFinal(const DocumentKey &key) const;

    QSqlDatabase m_db;
    QString m_user;
};

} // namespace StockConfirmation
