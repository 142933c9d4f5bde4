#pragma once
// Printing an issued voucher through the report layer: the hand-over row of
// the user (`entegal`: a number, b date, z the user's detail-account name,
// c pages at 24 lines a page, f lines) and the template
// "print_sanad_sodor.rav" over the head (`p_list_asnad_sodoor1`), the lines
// (`p_mas_doc_sodor1`) and the hand-over row (`p_entegal`).

#include "report/ReportEngine.h"

#include <QSqlDatabase>
#include <QString>

namespace Vouchers {

inline const QString VoucherPrintTemplate = QStringLiteral("print_sanad_sodor.rav");
inline constexpr int LinesPerPrintedPage = 24;

/// Pages the print takes: 24 lines a page, rounded up (0 for no lines).
int PrintedPages(int lines);

struct PrintHandOver {
    QString a; // voucher number
    QString b; // voucher date
    QString z; // name of the detail account whose code is the user's code
    QString c; // printed pages
    QString f; // lines
};
/// Writes the five values into the user's hand-over row and returns them.
PrintHandOver WritePrintHandOver(const QSqlDatabase &db, const QString &year, int number, const QString &userCode);

/// Lays out the print of a voucher (the hand-over row is written first).
/// Throws UserError when the voucher is missing or the template is.
ReportDocument BuildVoucherPrint(const QSqlDatabase &db, const QString &year, int number, const QString &userCode,
                                 const QString &companyName, const QString &today);

} // namespace Vouchers
