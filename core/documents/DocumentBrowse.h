#pragma once
// Browsing numbered documents: the first, last, previous and next number of
// one kind of document (invoices, tickets, vouchers, stock documents, ...)
// in a fiscal year, under the filter of its kind. The table and column
// names are constants of the caller's source (SqlName takes nothing else);
// the year and every filter value are bound.
//
//     const DocumentBrowse::Target tickets{"baskool", "Sn", year};
//     const auto shown = DocumentBrowse::step(db, tickets, DocumentBrowse::Move::Next, current);
//
//     // Stock documents of one warehouse and type; Up with no number shown
//     // goes to the last, Down to the first.
//     const DocumentBrowse::Target stock{"list_inout", "sanad_no", year, {{"anbar", warehouse}, {"type", type}}};
//     DocumentBrowse::step(db, stock, move, shown, {.previousFromNothing = Move::Last, .nextFromNothing = Move::First});

#include <QList>
#include <QSqlDatabase>
#include <QVariant>
#include <optional>

namespace DocumentBrowse {

/// A table or column name written in the source: it cannot be built from
/// text at run time.
class SqlName {
public:
    consteval SqlName(const char *name) : m_name(name) {}
    const char *text() const { return m_name; }

private:
    const char *m_name;
};

/// One equality of the filter: `column = ?` with `value` bound.
struct Condition {
    SqlName column;
    QVariant value;
};

/// The documents browsed: `table` numbered by `number` in the fiscal year
/// `year` (the column `yearColumn`), narrowed by `filter`.
struct Target {
    SqlName table;
    SqlName number;
    QVariant year;
    QList<Condition> filter = {};
    SqlName yearColumn = "r_year";
};

enum class Move { First, Last, Previous, Next };

/// Where a move goes when nothing is shown, and when nothing lies beyond
/// the shown number; the kinds of document differ here.
struct Policy {
    Move previousFromNothing = Move::Last;
    Move nextFromNothing = Move::Last;
    /// Previous before the first or next after the last gives the last
    /// number (else nothing).
    bool lastWhenNoneBeyond = false;
};

std::optional<qint64> first(const QSqlDatabase &db, const Target &target);
std::optional<qint64> last(const QSqlDatabase &db, const Target &target);
/// The greatest number below `number`; nothing when there is none.
std::optional<qint64> before(const QSqlDatabase &db, const Target &target, qint64 number);
/// The least number above `number`; nothing when there is none.
std::optional<qint64> after(const QSqlDatabase &db, const Target &target, qint64 number);

/// The number a move from `shown` (nothing: no number shown) reaches under
/// `policy`; nothing when there is no such document.
std::optional<qint64> step(const QSqlDatabase &db, const Target &target, Move move, std::optional<qint64> shown,
                           const Policy &policy = {});

} // namespace DocumentBrowse
