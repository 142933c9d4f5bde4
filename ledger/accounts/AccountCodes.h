#pragma once
// Account codes in the forms the tables store them, so that every
// comparison is made between values of one type:
//   kol.code              text, one or two digits as typed ("1" or "11")
//   moein.code            text, two-character general code + two own digits
//   mas_doc.moein         text, the subsidiary code
//   mas_doc.tafsily{,2,3} text, the detail code with five digits
//   accountent.code       integer
//   tafgroup.code         text, one digit
//   tafsily_for_moein     moein text, tafsily (group) integer, r_year integer

#include "ui/FieldError.h"

#include <QString>
#include <QStringList>

namespace AccountCodes {

/// Only the digits 0-9, at least one: a code as it is stored. A typed code
/// is read with InputRules::LatinDigits first, so that Persian and
/// Arabic-Indic digits name the same code.
bool isDigits(const QString &text);
/// Digits whose value is not zero.
bool isNonZeroNumber(const QString &text);

/// The two-character form of a general code ("1" -> "01").
QString generalCode2(const QString &code);
/// The forms under which a general account may be stored: "01" and "1" for
/// "1" or "01", "11" alone for "11".
QStringList generalCodeForms(const QString &code);
/// The subsidiary code: the two-character general code followed by the own
/// digits written with two characters.
QString subsidiaryCode(const QString &generalCode, const QString &ownCode);

/// A detail code as voucher lines store it: five digits, leading zeros.
QString detailText(const QString &code);
QString detailText(qint64 code);

/// A comma-separated list of detail-group codes; items that are not a single
/// digit are dropped.
QStringList groupCodeList(const QString &text);

} // namespace AccountCodes
