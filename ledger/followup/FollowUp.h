#pragma once
// The follow-up list: the detail accounts (persons) that carry a balance in
// given subsidiary accounts, kept per user in `sms` with their phones, and
// the replacement of chosen rows' detail code by another in the ledger and
// the sub-ledgers of the year. Everything typed is checked here and bound.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace FollowUp {

/// The balance side asked for (ComboBox2): debit, credit, or either.
enum class Side { Debit, Credit, Any };

struct Criteria {
    QString moeins; // sEdit1: subsidiary codes separated by commas
    QString limit;  // sEdit2: rials; empty means 0
    Side side = Side::Debit;
    QString beforeDate; // sEdit3: empty means today
    QString nameWords;  // Edit1: part of the detail account's name
};

/// One row of the list (`sms`). Amounts in ten-thousandths.
struct Row {
    qint64 tafsily = 0;
    QString name;
    qint64 bed = 0;
    qint64 bes = 0;
    qint64 man = 0;
    QString datebed;
    QString datebes;
    QString tel;
    QString entekhab; // "*" chosen, blank not
};

/// The subsidiary codes of sEdit1 as stored (four characters). Throws
/// UserError: "معين را وارد نماييد" when nothing is given, another message
/// naming the item that is not a code.
QStringList parseMoeins(const QString &typed);

/// Prepares the list: the candidates, their sums above the issued state,
/// last movements, names and phones by grouped queries, and replaces the
/// user's `sms` rows in one transaction. `progress(done, total)` is called
/// as candidates are weighed. Returns the rows written.
QVector<Row> prepare(const QSqlDatabase &db, const QString &year, const QString &userCode, const Criteria &criteria,
                     const QString &today, const std::function<void(int, int)> &progress = {});

/// The user's `sms` rows by detail code.
QVector<Row> rows(const QSqlDatabase &db, const QString &userCode);
/// Marks a row chosen ("*") or not (blank).
void setChosen(const QSqlDatabase &db, const QString &userCode, qint64 tafsily, bool chosen);

/// The outcome of a replacement: the codes whose lines and documents moved,
/// and among them those whose old detail account was kept because something
/// of the year still uses it.
struct Replaced {
    QList<qint64> moved;
    QList<qint64> kept;
};

/// Checks the replacement code (empty, not a number, no detail account of
/// the year: UserError) without writing; returns it as a number.
qint64 checkReplacementCode(const QSqlDatabase &db, const QString &year, const QString &typed);

/// Moves every chosen row's detail code to `typed` in the year's voucher
/// lines (first level), stock lines, receipts and payments, all rows in one
/// transaction; rows already on that code are left alone. The old detail
/// account is deleted only when nothing of the year uses it any more.
Replaced replace(const QSqlDatabase &db, const QString &year, const QString &userCode, const QString &typed);

namespace Text {
inline const QString Caption = QStringLiteral("ليست پيگيري");
inline const QString NoMoein = QStringLiteral("معين را وارد نماييد");
inline const QString ReplaceOperation = QStringLiteral("Button2");
inline const QString ReplaceCaption = QStringLiteral("جایگزینی");
} // namespace Text

} // namespace FollowUp
