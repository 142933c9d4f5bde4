#pragma once
// The six note columns of invoice lines, configured per fiscal year in
// `factorsetting`: a label (empty: the column is not used) and a kind read
// by its first letter: "N" a number, "D" a Jalali date, "T" followed by a
// comma list of detail-group codes (a detail account of those groups), any
// other text free text.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <optional>

namespace InvoiceNotes {

inline constexpr int Count = 6;

enum class Kind { Text, Number, Date, Detail };

struct Column {
    QString label; // noteN
    QString kind;  // typeN, as stored

    /// The label, trimmed, is not empty.
    bool used() const { return !label.trimmed().isEmpty(); }
    Kind kindOf() const;
    /// The detail groups of a "T" kind ("T1,2,5" -> {"1","2","5"}), as the
    /// group codes are stored; empty for every other kind.
    QStringList groups() const;
};

using Columns = std::array<Column, Count>;

/// The groups of a kind beginning with "T": nullopt unless the rest is a
/// comma list of whole numbers (blanks around the items allowed).
std::optional<QStringList> detailGroups(const QString &kind);

/// The year's row (every column empty when there is none).
Columns load(const QSqlDatabase &db, const QString &year);
/// The settings window's activation: appends the year's row when missing.
Columns loadOrAppend(const QSqlDatabase &db, const QString &year);
/// Writes the year's row. A kind beginning with "T" that is not "T" and a
/// comma list of group codes refuses the save (UserError naming the note);
/// nothing is written then.
void save(const QSqlDatabase &db, const QString &year, const Columns &columns);

} // namespace InvoiceNotes
