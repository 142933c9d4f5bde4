#pragma once
// The transfer from another installation (the source): the voucher,
// stock-document and invoice lines the source marked for transfer (T220 =
// 1), with their heads, and the source's detail accounts, subsidiary
// accounts, persons and items of the year that are missing here. Each
// source document is copied in one local transaction, committed first, and
// then marked transferred (T220 = 2) in one source transaction; a failure
// stops the run with both sides as they were before that document.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace Transfer {

struct Progress {
    std::function<void(int done, int total)> heads; // sGauge1
    std::function<void(int done, int total)> rows;  // sGauge2
};

struct Result {
    int vouchers = 0;
    int stockDocuments = 0;
    int invoices = 0;
    int masterRows = 0;
    QStringList log; // the lines of "Source.txt"
};

/// Runs the transfer for the year on both sides. Every marked line is read
/// and checked first: an amount, quantity or date that does not read or does
/// not fit, a voucher line without its date or on an account that exists
/// neither here nor in the source refuses the whole run (UserError naming
/// the document and line) before anything is written on either side. A
/// source that cannot be read at all (not a database, damaged, without the
/// system's tables) is refused the same way; the engine's text goes to the
/// query log only. The log is written to
/// `logPath` (when given) at the end, and also when a failure stops the
/// run, holding what was added until then; the failure is then rethrown.
Result run(const QSqlDatabase &local, const QSqlDatabase &source, const QString &year, const QString &userCode,
           const QString &logPath = {}, const Progress &progress = {});

namespace Text {
inline const QString Question = QStringLiteral("در صورت وجود اطلاعات در سیستم مبدا جذب انجام گردد؟");
inline const QString Operation = QStringLiteral("ImportFromDifrentDatabase");
inline const QString OperationCaption = QStringLiteral("جذب اطلاعات از سیستم مبدا");
inline const QString SourceLink = QStringLiteral("Source.udl");
inline const QString LogFile = QStringLiteral("Source.txt");
// Refusals of the checks made before anything is written.
inline const QString Refused = QStringLiteral("جذب اطلاعات از سيستم مبدا انجام نشد و چيزي ثبت نشد:\n%1");
inline const QString SourceUnreadable =
    QStringLiteral("بانک اطلاعاتي سيستم مبدا خوانده نشد: فايل آن خراب است يا بانک اطلاعاتي اين برنامه نيست");
inline const QString SourceTableMissing = QStringLiteral("جدول %1 در بانک اطلاعاتي سيستم مبدا نيست");
inline const QString VoucherLine = QStringLiteral("سند %1 سيستم مبدا، رديف %2: %3");
inline const QString StockLine = QStringLiteral("سند انبار %1 سيستم مبدا (انبار %2، نوع %3)، رديف %4: %5");
inline const QString InvoiceLine = QStringLiteral("فاکتور %1 سيستم مبدا، رديف %2: %3");
inline const QString AccountMissing = QStringLiteral("معين %1 نه در اين سيستم تعريف شده است و نه در سيستم مبدا");
} // namespace Text

} // namespace Transfer
