#pragma once
// The database procedures of voucher entry, as functions on the caller's
// connection. Numbers and dates are typed here; the windows pass what the
// user typed after checking it.

#include "core/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

/// new_sanad: the number the next voucher of the year gets, the largest
/// number plus one (2 for a year without vouchers). A proposal: the head
/// append draws again under the numbering lock when it has been taken.
int new_sanad(const QSqlDatabase &db, const QString &year);

/// jabejaei_sanad. `serch` is "1" when `sanadNew` belongs to another
/// voucher of the year than `sanadOld` (pass -1 or nullopt for none);
/// `jabejaei` is 1 when `dateNew` is out of order with the vouchers around
/// `sanadNew`: the nearest voucher below it is dated later, or the nearest
/// above it earlier (`sanadOld` is not counted).
struct JabejaeiResult {
    int jabejaei = 0;
    QString serch = QStringLiteral("0");
    bool taken() const { return serch == QLatin1String("1"); }
};
JabejaeiResult jabejaei_sanad(const QSqlDatabase &db, const QString &year, int sanadNew, std::optional<int> sanadOld,
                              const QString &dateNew);

/// The last row of list_asnad_for_asnad_gatei: the final voucher of the
/// year that comes last in final order, or nullopt when the year has none.
struct FinalVoucher {
    QString year;
    int number = 0; // sanad_no
    QString flag;
    QString date; // r_date
    QString createdBy;
    QVariant sanad1; // its number before final registration
    QVariant sanad2;
    QVariant lockedBy;
    QVariant finalDate;
};
std::optional<FinalVoucher> list_asnad_for_asnad_gatei(const QSqlDatabase &db, const QString &year);

/// sum_sanad_sodoor: a voucher's total debit (`type` "1") or credit ("2");
/// nullopt when it has no lines.
std::optional<Money> sum_sanad_sodoor(const QSqlDatabase &db, const QString &year, int number, const QString &type);

/// sum_mas_doc_for_sanad_sodor: a voucher's debit minus credit; nullopt when
/// it has no lines.
std::optional<Money> sum_mas_doc_for_sanad_sodor(const QSqlDatabase &db, const QString &year, int number);
