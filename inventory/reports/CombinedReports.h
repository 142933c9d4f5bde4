#pragma once
// The combined warehouse reports: the lines of the ticked document types,
// the lines of one type with its head notes as filters, and the items with
// their stored totals. Every filter is typed and bound; sort keys come from
// a fixed list; subtotals group by the first key.

#include "ReportRows.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <optional>

namespace CombinedReport {

/// The sort keys, each a fixed column of inout.
enum class Key { Code, Document, Date, Detail, Account, Note, Voucher };
QString keyColumn(Key key);

/// Ranks of the ticked sort keys: ticking gives the next rank, unticking
/// takes a key out and moves the higher ranks down by one.
class SortRanks {
public:
    void tick(Key key);
    void untick(Key key);
    /// 1-based rank, 0 when not ticked.
    int rank(Key key) const;
    int count() const { return int(m_order.size()); }
    QList<Key> ordered() const { return m_order; }

private:
    QList<Key> m_order;
};

/// A range as typed in its two boxes; an empty box adds no condition.
struct Range {
    QString from, to;
};

struct LineRequest {
    QString year;
    int warehouse = 0;
    /// Document-lines report: the ticked types (none: nothing matches).
    QList<int> types;
    /// One-type report: the chosen type, and the head-note filters k1..k6
    /// (empty: no condition).
    std::optional<int> type;
    std::array<QString, 6> notes;
    Range code, date, document, detail, account, price, voucher;
    Range note; // one-type report only
    QList<Key> keys;
    bool subtotals = false;
};

/// The lines (lineColumns(), quantities summing where every type of the
/// lines goes one way) with sharh_type (the type's name), c1 (the group key: the
/// document number, or with subtotals the first key's value as text, "0"
/// or empty when null) and mm (mablagh_kol - mablaghG, nulls as 0), sorted
/// by the keys. Refuses (UserError) a box that does not read as its kind
/// and subtotals with no key.
void openLines(ReportRows &into, const QSqlDatabase &db, const LineRequest &request);

struct ItemRequest {
    QString year;
    int warehouse = 0;
    Range code, fqty, famt, i1qty, i1amt, i2qty, i2amt, o1qty, o1amt, o2qty, o2amt, group;
    QString name, location;                 // matched with spaces removed from both sides
    QString order = QStringLiteral("code"); // "code", "name" or "location"
};
/// The items with their stored totals and the unit's name (vahed_name).
void openItems(ReportRows &into, const QSqlDatabase &db, const ItemRequest &request);

/// The columns of the line reports, declared once for the grid, the
/// workbook and the print. Unit prices never sum; quantities sum only
/// where the lines go one way (receipts alone or issues alone).
ReportColumns::Declaration lineColumns(bool quantitiesSum = true);
/// The columns of the item report.
ReportColumns::Declaration itemColumns();

struct Headings {
    QString company, companyLastName, caption, fiscalYear, today;
};
/// The workbook of a line report: headings in rows 1-3, the declared
/// columns' titles in row 4, the lines from row 5, amounts as stored; with
/// a `keyField` (subtotals), after each run of lines with one value of it a
/// row of "=sum(" formulas under the columns declared to sum. Throws
/// Xlsx::XlsxError when the file cannot be written.
void writeSubtotalWorkbook(const QString &path, const ReportRows &rows, const QString &keyField,
                           const Headings &headings);

} // namespace CombinedReport
