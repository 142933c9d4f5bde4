#pragma once
// The complex's periodic voucher: the year's four accounts (`DunkaroSetting`)
// and one issued voucher of the ordinary type charging every unit either
// its rent or its monthly charge, two lines per charged unit.

#include "Money.h"
#include "vouchers/VoucherService.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

namespace ComplexVoucher {

enum class Mode { Rent, Charge };

/// The four accounts as typed (or as stored).
struct Accounts {
    QString debtors;      // bedehkaran (Edit3)
    QString emptyUnits;   // bedehkariVahedKhali (Edit6)
    QString chargeIncome; // daramadcharge (Edit4)
    QString rentIncome;   // daramadEjareh (Edit7)
};

/// One unit as the voucher reads it.
struct Unit {
    QVariant owner;  // tafsilMalek, null for none
    QVariant tenant; // tafsilMostajer
    Money rent;      // Ejareh, null as 0
    Money charge;    // sharg
};

/// The year's settings row, appended (year alone) when missing.
Accounts loadSettings(const QSqlDatabase &db, const QString &year);
/// Writes the four accounts into the year's row; text that is not a whole
/// number is stored as empty.
void saveSettings(const QSqlDatabase &db, const QString &year, const Accounts &accounts);
/// The year's units in the order of the register; none when the table is
/// missing.
QVector<Unit> units(const QSqlDatabase &db, const QString &year);

/// The subsidiary codes the lines carry (as the chart stores them).
struct LineAccounts {
    QString debtors, emptyUnits, chargeIncome, rentIncome;
};
/// The lines of the voucher: for each charged unit a debit line (t) and a
/// credit line (t + 1), t = 1, 3, 5 ...; a unit whose amount is not above 0
/// writes none.
QVector<Vouchers::Line> lines(Mode mode, const QVector<Unit> &units, const LineAccounts &accounts,
                              const QString &description);

struct Request {
    Mode mode = Mode::Rent;
    Accounts accounts;
    QString number; // blank: the year's largest plus one (2 for none)
    QString description;
    QString date;
};
/// "صدور سند", in one transaction: the settings are written first, then the
/// checks (fields filled, the date sound and inside the fiscal year, the
/// accounts subsidiary accounts of the year, a typed number free; a refusal
/// keeps the settings and writes nothing else), then the units are read and
/// the head and the lines written; any failure there rolls back the whole.
/// Returns the voucher's number. Throws UserError.
int issue(const QSqlDatabase &db, const QString &year, const QString &userCode, const QString &yearStart,
          const QString &yearEnd, const Request &request);

} // namespace ComplexVoucher
