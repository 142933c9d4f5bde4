#pragma once
// Voucher commands of the main window that have no window of their own:
// finding a voucher by its number or its number before final
// registration, confirming every temporary voucher of the year at once,
// and the list and restore of deleted vouchers.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

namespace Vouchers {

/// A found voucher.
struct FoundVoucher {
    int number = 0;  // sanad_no
    QVariant sanad1; // its number before final registration (int)
    QString date;
    QString flag;
    QString stateName() const;
    /// The final number (empty when the voucher was never finalized).
    QVariant finalNumber() const;
    /// The number before final registration (or its only number).
    int temporaryNumber() const;
};

/// The vouchers of the year whose number, or number before final
/// registration, is the typed text read as a whole number. Throws a
/// UserError ("شماره سند را صحيح وارد نماييد") when it is none; database
/// errors pass as they are.
QVector<FoundVoucher> findVouchers(const QSqlDatabase &db, const QString &year, const QString &typed);

/// Confirms every temporary voucher of the year and gives each line whose
/// head exists the state of its head, in one transaction. Returns the
/// number of heads confirmed.
int confirmAllTemporary(const QSqlDatabase &db, const QString &year);

/// A row of the deleted-voucher list.
struct DeletedRow {
    QString deletedBy; // personal
    QDateTime deletedAt;
    int year = 0;
    int number = 0;
    QString date;
};
QVector<DeletedRow> deletedVouchers(const QSqlDatabase &db, const QString &year);

/// Restores a deleted voucher from its text copy in `folder`, through the
/// voucher service, and drops its row from the list, in one transaction;
/// the copy stays. The edit lock of the copy's head is not restored.
/// Refuses (UserError, nothing written) when the copy is missing
/// ("سند قابل بازیابی نمی باشد"), when its year or number is not the row's,
/// when a line is dated outside the fiscal year, or when the number is in
/// use again.
void restoreDeletedVoucher(const QSqlDatabase &db, const QString &userCode, const DeletedRow &row,
                           const QString &folder);

namespace SearchText {
inline const QString FindTitle = QStringLiteral("حسابداري تندرل سيستم");
inline const QString FindPrompt = QStringLiteral("شماره سند را وارد کنيد");
inline const QString BadNumber = QStringLiteral("شماره سند را صحيح وارد نماييد");
QString notFound(const QString &typed);
inline const QString AskConfirmAll = QStringLiteral("تایید کلیه اسناد انجام شود");
inline const QString NoCopy = QStringLiteral("سند قابل بازیابی نمی باشد");
inline const QString AskRestore = QStringLiteral("بازگشت سند مورد تایید است");
/// The copy belongs to another year or number than the listed row.
inline const QString CopyMismatch = QStringLiteral("نسخه پشتيبان با سند حذف شده مطابقت ندارد");
/// A line of the copy dated outside the fiscal year.
inline const QString CopyOutsideYear =
    QStringLiteral("سند %1 بازيابي نشد: سطر %2 نسخه پشتيبان: تاريخ %3 در رنج سال مالي (%4 تا %5) قرار ندارد");
/// The number has been used again since the deletion.
inline const QString NumberInUse = QStringLiteral("شماره اين سند دوباره استفاده شده است");
} // namespace SearchText

} // namespace Vouchers
