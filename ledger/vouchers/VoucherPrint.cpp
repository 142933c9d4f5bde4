/*
 * Prepares the print of a voucher by gathering its head, lines, totals and the user's hand-over
 * row and passing them to ReportEngine. The hand-over row is stored in entegal and then read back
 * as a report table, so it must be written before that table is opened. Its transaction commits on
 * its own, so the row stays even if building the report fails later.
 */
#include "vouchers/VoucherPrint.h"

#include "DataSet.h"
#include "Session.h"
#include "db/Database.h"
#include "helpers/NumberToStr.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherEntry.h"
#include "vouchers/VoucherTexts.h"

#include <QSqlQuery>

namespace Vouchers {

// Adding 23 before the integer division rounds up: 24 lines give 47 / 24 = 1 page, 25 lines give
// 48 / 24 = 2.
int PrintedPages(int lines) { return lines <= 0 ? 0 : (lines + LinesPerPrintedPage - 1) / LinesPerPrintedPage; }

PrintHandOver WritePrintHandOver(const QSqlDatabase &db, const QString &year, int number, const QString &userCode)
{
    PrintHandOver h;
    h.a = QString::number(number);
    h.b = Db::scalar(db, QStringLiteral("SELECT r_date FROM list_asnad WHERE r_year = ? AND sanad_no = ?"),
                     {year, number})
              .toString();
    bool numeric = false;
    const qint64 user = userCode.trimmed().toLongLong(&numeric);
    // The name is looked up by the numeric user code within the year and cut to 50 characters; for
    // any other code it stays empty.
    if (numeric)
        h.z = Db::scalar(db, QStringLiteral("SELECT name FROM accountent WHERE r_year = ? AND code = ?"), {year, user})
                  .toString()
                  .left(50);
    const int lines = VoucherService(db, userCode).lineCount(year, number);
    h.c = QString::number(PrintedPages(lines));
    h.f = QString::number(lines);
    if (!numeric)
        return h; // no row can be kept for a user code that is not a number
    // There is one row per user, keyed by personel, so a new print overwrites the values of that
    // user's previous one.
    TransactionGuard tx(db);
    Db::exec(db,
             QStringLiteral("INSERT INTO entegal (personel, a, b, z, c, f) VALUES (?, ?, ?, ?, ?, ?) "
                            "ON CONFLICT (personel) DO UPDATE SET a = excluded.a, b = excluded.b, z = excluded.z, "
                            "c = excluded.c, f = excluded.f"),
             {user, h.a, h.b, h.z, h.c, h.f});
    tx.commit();
    return h;
}

ReportDocument BuildVoucherPrint(const QSqlDatabase &db, const QString &year, int number, const QString &userCode,
                                 const QString &companyName, const QString &today)
{
    DataSet head(QStringLiteral("p_list_asnad_sodoor1"));
    head.open(db,
              QStringLiteral("SELECT l.r_year, l.sanad_no, l.flag, l.r_date, l.personal_sabt, l.sanad1, l.sanad2, "
                             "l.personal, l.date_gatei_kardan, l.type_sanad, l.sharh, t.sharh AS sharh_type_sanad "
                             "FROM list_asnad l LEFT JOIN type_sanad t ON t.code = l.type_sanad "
                             "WHERE l.r_year = ? AND l.sanad_no = ?"),
              {year, number});
    // Checked before the hand-over is written, so a missing voucher leaves the user's earlier row
    // as it was.
    if (head.isEmpty())
        throw UserError(VoucherText::VoucherNotFound);
    WritePrintHandOver(db, year, number, userCode);
    DataSet lines(QStringLiteral("p_mas_doc_sodor1"));
    VoucherEntry::openLines(lines, db, year, number);
    DataSet entegal(QStringLiteral("p_entegal"));
    entegal.open(db, QStringLiteral("SELECT * FROM entegal WHERE personel = ?"), {userCode.trimmed().toLongLong()});

    const Totals totals = VoucherService(db, userCode).totals(year, number);
    // The words come from the debit total alone, rounded to whole rials with halves going to the
    // even neighbour: 1000.50 reads as 1000 and 1001.50 as 1002. TotalDebit and TotalCredit below
    // are passed without this rounding.
    const QString words = AmountToWords(QString::number(totals.debit.roundedHalfEven().wholeRials()));
    const QVariantMap values{{QStringLiteral("CompanyName"), companyName},
                             {QStringLiteral("Today"), today},
                             {QStringLiteral("StateName"), stateName(head.value(0, QStringLiteral("flag")).toString())},
                             {QStringLiteral("AmountInWords"), words},
                             {QStringLiteral("TotalDebit"), totals.debit.toDb()},
                             {QStringLiteral("TotalCredit"), totals.credit.toDb()},
                             {QStringLiteral("LineCount"), totals.lines}};
    // The tables are handed over under their data set names, as pointers to locals that are valid
    // just until this function returns.
    return ReportEngine::build(VoucherPrintTemplate, values,
                               {{head.name(), &head}, {lines.name(), &lines}, {entegal.name(), &entegal}});
}

} // namespace Vouchers
