#pragma once
// Rules of the advanced voucher-line search: the criteria of the search
// window, the statement they make (fixed fragments, every typed value
// bound) and the result it opens for the result grid.
//
// Codes and amounts compare as numbers: a subsidiary code is bound in its
// stored four-character form and a detail code in its five-digit form (a
// typed 12 finds "00012"), voucher numbers and amounts as integers. The
// description matches the line description without spaces, as one escaped
// substring of the typed text with kaf and yeh made one and its spaces
// removed.

#include "ReportColumns.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <array>

class DataSet;

namespace VoucherSearch {

/// The criteria rows, in the order their conditions are added.
enum Row {
    SanadNo,
    Sanad1,
    Date,
    Moein,
    Tafsily1,
    Tafsily2,
    Tafsily3,
    DueDate,
    Expiry,
    Reference,
    Debit,
    Credit,
    Preparer,
    RowCount
};

/// The eleven orders, in the order of their buttons.
enum Order {
    BySanadNo,
    BySanad1,
    ByDebit,
    ByCredit,
    ByReference,
    ByAccount,
    BySaved,
    ByPreparer,
    ByDueDate,
    ByDate,
    ByNote
};

/// The optional columns (the others are always shown).
struct Columns {
    bool moein = true, tafsily1 = true, tafsily2 = false, tafsily3 = false;
    bool debit = true, credit = true, reference = true, dueDate = true, expiry = false;
};

struct Criteria {
    std::array<QString, RowCount> from{}, to{};
    QString description;
    Columns columns;
    Order order = BySanadNo;
};

struct Statement {
    QString sql;
    QVariantList binds;
};

/// The statement of a search in `year`. Throws UserError, naming the row,
/// for a number field that does not hold a number.
Statement build(const QSqlDatabase &db, const QString &year, const Criteria &criteria);

/// Opens the result of a statement made by build() or by the day-count
/// drill-down into `into` and fills the name columns of the subsidiary and
/// detail accounts of `year` (one query per kind, not one per row).
void open(DataSet &into, const QSqlDatabase &db, const QString &year, const Statement &statement);

/// The column aliases of the result grid.
namespace Alias {
inline const QString Sanad1 = QStringLiteral("شماره سند موقت");
inline const QString SanadNo = QStringLiteral("شماره سند");
inline const QString Date = QStringLiteral("تاریخ");
inline const QString Radif = QStringLiteral("ردیف");
inline const QString Moein = QStringLiteral("معین");
inline const QString MoeinName = QStringLiteral("شرح معین");
inline const QString Tafsily1 = QStringLiteral("تفصیل 1");
inline const QString Tafsily1Name = QStringLiteral("شرح تفصیل 1");
inline const QString Tafsily2 = QStringLiteral("تفصیل 2");
inline const QString Tafsily2Name = QStringLiteral("شرح تفصیل 2");
inline const QString Tafsily3 = QStringLiteral("تفصیل 3");
inline const QString Tafsily3Name = QStringLiteral("شرح تفصیل 3");
inline const QString Description = QStringLiteral("شرح سند");
inline const QString Debit = QStringLiteral("بدهکار");
inline const QString Credit = QStringLiteral("بستانکار");
inline const QString Reference = QStringLiteral("مستندات");
inline const QString DueDate = QStringLiteral("سررسید");
inline const QString Expiry = QStringLiteral("انقصاء");
inline const QString Note = QStringLiteral("ملاحضات");
inline const QString Qty = QStringLiteral("مقدار");
/// The line's id: not shown, it names the line that an edit writes.
inline const QString LineId = QStringLiteral("id");
} // namespace Alias

/// The columns a drill-down into voucher lines selects (voucher numbers,
/// date, line, subsidiary, detail 1 and 2 with their names, description,
/// amounts, reference, due date, note, the line's id), ending before " FROM".
QString drillColumns();

/// The result's columns as the grid, the workbook and the print read them:
/// every column a search or a drill-down may select, in their order; the
/// line's id hidden.
ReportColumns::Declaration resultDeclaration();

/// Stores a changed cell of the result grid in the hidden edit mode: the
/// column is named by its alias; the value is checked and written as the
/// review's edit does it, to the line `lineId` only while it is still line
/// `radif` of voucher `sanadNo` and not final.
void saveCell(const QSqlDatabase &db, const QString &year, qint64 lineId, int sanadNo, int radif, const QString &alias,
              const QString &typed);

} // namespace VoucherSearch
