#pragma once
// The text copy of a deleted voucher, written before the voucher is deleted
// and read back by the restore.
//
// Folder: <program folder>/backup/<fiscal year's description>; file: "0"
// followed by the voucher number and ".txt". Text in UTF-8, lines ended by
// CR LF. Line 1 holds the head's 12 values, every further line one voucher
// line's 35 values, each value followed by ";" (field order below). A value
// is the field's plain text: integers in digits, money without separators,
// booleans "True"/"False", the write time as "yyyy-MM-dd HH:mm:ss", Null as
// nothing. So that any text reads back exactly, a value's "\" is written
// "\\", ";" as "\;", a carriage return as "\r", a line feed as "\n", and an
// empty (not Null) text as "\e".

#include "vouchers/VoucherService.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace Vouchers {

/// Field order of the head line and of a voucher line.
const QStringList &HeadCopyFields();
const QStringList &LineCopyFields();

/// The folder of a year's copies. The year's description is made safe as a
/// folder name (no separators, no "..", no characters file systems refuse);
/// when nothing usable is left the year's code is used.
QString DeletedVoucherFolder(const QString &programFolder, const QString &yearTitle, const QString &yearCode);
/// "0" + number + ".txt" in the folder.
QString DeletedVoucherFile(const QString &folder, int number);

/// The values of a voucher as the copy holds them: the head (12 values) and
/// one list per line (35 values), in copy order; look-up texts included.
struct VoucherCopy {
    QVariantList head;
    QVector<QVariantList> lines;
};
/// Reads a voucher's values from the database (lines by `radif`).
VoucherCopy ReadVoucherForCopy(const QSqlDatabase &db, const QString &year, int number);

/// Encodes one value / one line of values.
QString EncodeCopyValue(const QVariant &value, bool money = false);
QString EncodeCopyLine(const QVariantList &values, const QStringList &fields);
/// Splits a line into its values (Null for an empty value); text after the
/// last ";" is ignored.
QVariantList DecodeCopyLine(const QString &line);

/// Writes the copy (the folders are made when missing; the file is
/// replaced in one piece). Throws UserError when it cannot be written.
void WriteDeletedVoucherCopy(const QString &path, const VoucherCopy &copy);

/// A copy read back: the head and lines ready for VoucherService::appendVoucher.
struct DeletedVoucher {
    Head head;
    QVector<Line> lines;
};
/// Reads a copy and checks it whole before anything is written: every
/// figure, date and number reads exactly, each line belongs to the head's
/// voucher under a line number of its own, and the lines balance. Values
/// missing at the end of a complete row leave their fields empty and
/// surplus ones are ignored. Throws UserError, naming the voucher and the
/// line, when the file cannot be read, stops inside a row (cut short), has
/// no lines, or holds a value that does not read.
DeletedVoucher ReadDeletedVoucherCopy(const QString &path);

} // namespace Vouchers
