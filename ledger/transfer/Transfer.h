#pragma once
// The transfer from another installation (the source): the voucher,
// stock-document and invoice lines the source marked for transfer (T220 =
// 1), with their heads, and the source's detail accounts, subsidiary
// accounts, persons and items of the year that are missing here. Each
// source document is copied in one local transaction, committed first, and
// then marked transferred (T220 = 2) in one source transaction. The local
// transaction also records each copied line under its key in the source
// (the source database's installation id, table and line key), so that a
// run cut between the two commits finds the copy on the next run and only
// marks the source. A failure stops the run naming the document, with both
// sides as they were before it (or, when only the mark failed, the copy
// kept and recorded).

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
/// and checked first, by the rules of what is typed here: an amount,
/// quantity or date that does not read or does not fit (a quantity of more
/// than four decimals, a negative quantity), a line dated outside the fiscal
/// year, a voucher line without its date, with both or neither of debit and
/// credit, or on an account that exists neither here nor in the source, a
/// voucher whose marked lines do not balance, or a text longer than its
/// column here refuses the whole run (UserError naming the document and
/// line) before anything is written on either side. A document that fails
/// later (the database refuses it, the source cannot be marked) stops the
/// run with a UserError naming it and telling what was done before it. A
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
inline const QString SourceIsThisDatabase =
    QStringLiteral("سيستم مبدا همين بانک اطلاعاتي برنامه است؛ از آن جذب اطلاعات انجام نمي شود");
inline const QString YearMissing = QStringLiteral("سال مالي %1 در اين سيستم تعريف نشده است");
inline const QString DateOutsideYear = QStringLiteral("%1 %2 در رنج سال مالي (%3 تا %4) قرار ندارد");
inline const QString BothSides = QStringLiteral("سطر هم بدهکار و هم بستانکار دارد");
inline const QString NoSide = QStringLiteral("بدهکار و بستانکار سطر هر دو خالي است");
inline const QString Unbalanced = QStringLiteral("سند %1 سيستم مبدا تراز نيست: جمع بدهکار %2 و جمع بستانکار %3");
inline const QString SumTooLarge = QStringLiteral("سند %1 سيستم مبدا: جمع %2 از حدي که برنامه نگه مي دارد بزرگتر است");
inline const QString TooLong = QStringLiteral("%1 %2 حرف دارد و در اين سيستم بيش از %3 حرف جا نمي گيرد");
inline const QString MasterRow = QStringLiteral("جدول %1 سيستم مبدا، %2: %3");
inline const QString ItemRow = QStringLiteral("کالای %1 انبار %2");
inline const QString CodeRow = QStringLiteral("رديف با کد %1");
inline const QString StockHead = QStringLiteral("سند انبار %1 سيستم مبدا (انبار %2، نوع %3): %4");
inline const QString InvoiceHead = QStringLiteral("فاکتور %1 سيستم مبدا: %2");
// Failures after the checks, naming the document, and what was done before it.
inline const QString Voucher = QStringLiteral("سند %1 سيستم مبدا");
inline const QString StockDocument = QStringLiteral("سند انبار %1 سيستم مبدا (انبار %2، نوع %3)");
inline const QString Invoice = QStringLiteral("فاکتور %1 سيستم مبدا");
inline const QString Masters = QStringLiteral("رديفهاي جدول %1 سيستم مبدا");
inline const QString NotWritten = QStringLiteral(
    "جذب اطلاعات از سيستم مبدا در %1 متوقف شد: بانک اطلاعاتي اين سيستم آن را نپذيرفت و از آن چيزي ثبت نشد.");
inline const QString NotMarked = QStringLiteral(
    "جذب اطلاعات از سيستم مبدا در %1 متوقف شد: در اين سيستم به شماره %2 ثبت شد ولي در سيستم مبدا علامت انتقال نخورد. اجراي دوباره آن را دوباره نمي آورد و فقط در سيستم مبدا علامت مي زند.");
inline const QString DoneBefore = QStringLiteral(
    "پيش از آن %1 سند، %2 سند انبار و %3 فاکتور منتقل شد و در سيستم مبدا علامت خورد (فهرست رديفهاي اضافه شده در %4 است).");
inline const QString NothingBefore = QStringLiteral("پيش از آن سندي منتقل نشده بود.");
} // namespace Text

} // namespace Transfer
