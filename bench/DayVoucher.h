#pragma once
// The day's voucher a busy workstation has built by midday: 5,000 lines of
// stock documents (tagged Inout11), into which a benchmark's posting must
// find its place.

#include "Money.h"
#include "vouchers/VoucherService.h"

#include <QVector>

namespace Bench {

/// Appends a temporary sub-ledger voucher of `year` on `date` with 5,000
/// lines in pairs, debiting `debit` and crediting `credit` 1,000 rials and
/// up; each line carries `note`.
inline void appendDayVoucher(const QSqlDatabase &db, const QString &user, const QString &year, const QString &date,
                             const QString &debit, const QString &credit, const QVariant &note = {})
{
    Vouchers::VoucherService vs(db, user);
    Vouchers::Head h;
    h.year = year;
    h.flag = Vouchers::FlagTemporary;
    h.date = date;
    h.type = Vouchers::TypeSubLedger;
    QVector<Vouchers::Line> day;
    for (int i = 0; i < 5000; ++i) {
        Vouchers::Line l;
        l.moein = i % 2 ? credit : debit;
        (i % 2 ? l.credit : l.debit) = Money::fromRials(1000 + i / 2);
        l.sourceTag = QStringLiteral("Inout11");
        l.mostNo = QString::number(100000 + i / 2);
        l.note = note;
        day.append(l);
    }
    vs.appendVoucher(h, day);
}

} // namespace Bench
