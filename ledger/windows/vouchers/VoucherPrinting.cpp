/*
 * Builds the print document of a voucher and sends it within one action, so a failure in either
 * step leaves the result false.
 */
#include "windows/vouchers/VoucherPrinting.h"

#include "Session.h"
#include "ui/MessageService.h"

namespace Vouchers {

bool PrintVoucher(const QSqlDatabase &db, const QString &year, int number, const QString &userCode,
                  const ReportOutput &output, QWidget *parent)
{
    bool sent = false;
    runAction([&] {
        const ReportDocument doc =
            BuildVoucherPrint(db, year, number, userCode, Session().companyName, Session().todayDate);
        sent = SendReport(doc, output, parent);
    });
    return sent;
}

} // namespace Vouchers
