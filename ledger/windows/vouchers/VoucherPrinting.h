#pragma once
// Sending the print of an issued voucher (vouchers/VoucherPrint.h) to the
// preview, the printer or a file.

#include "vouchers/VoucherPrint.h"
#include "windows/report/RunReport.h"

namespace Vouchers {

/// Prints the voucher to the preview (which offers printing and PDF, HTML,
/// RTF and text files), the printer or a file. Messages go through the
/// message service; false when it did not get there.
bool PrintVoucher(const QSqlDatabase &db, const QString &year, int number, const QString &userCode,
                  const ReportOutput &output = ReportOutput::preview(), QWidget *parent = nullptr);

} // namespace Vouchers
