#pragma once
// Months of the fiscal year as the cost tables address them: by position
// (1 to 12 from the year's first month), which picks the monthly columns
// (m1.., time1.., tolid1.., fi1.., sa1.., ps1..), and by calendar code
// (1 to 12), which picks voucher lines by the month of their date.

#include <QList>
#include <QString>

namespace CostMonths {

struct Month {
    int position = 0;
    int code = 0;
    bool operator==(const Month &) const = default;
};

/// `count` months from position `position` and calendar code `code`:
/// positions position .. position + count - 1, codes code, code + 1, ...
/// with 12 taken off above 12. Months past position 12 are left out.
QList<Month> range(int position, int code, int count);

/// The monthly column of a family ("m", "time", "tolid", "fi", "sa", "ps")
/// for a position 1..12, e.g. ("tolid", 3) -> "tolid3". Empty for any other
/// family or position: column names are never built from typed text.
QString column(const QString &family, int position);

/// The calendar month code of a "yyyy/mm/dd" date (characters six and
/// seven), 0 when they are not a month.
int codeOfDate(const QString &date);

} // namespace CostMonths
