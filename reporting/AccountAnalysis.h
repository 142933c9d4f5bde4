#pragma once
// Rules of the account analysis: the lines of one subsidiary account
// (optionally one detail account) within two dates, the automatic pairing
// of lines that offset each other under one reference number, and the data
// of its three prints. A line's pair number is mas_doc.kind (null: open).
//
// The subsidiary field is required: without it nothing is cleared or
// listed. Clearing and pairing run in one transaction.

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

class DataSet;

namespace AccountAnalysis {

struct Filter {
    QString moein;    // as typed; compared as a number
    QString tafsily;  // empty: the whole subsidiary account
    QString from, to; // Jalali dates as typed, checked (FieldError naming the field)
};

inline const QString NeedSubsidiary = QStringLiteral("کد حساب معين را وارد نماييد");

/// Clears the pair numbers of the lines in range and opens them into `q`
/// (every column, plus sharhsanad and sharhtafsily) by reference and
/// voucher number. Throws UserError for a missing or non-numeric code.
void list(DataSet &q, const QSqlDatabase &db, const QString &year, const Filter &f);

/// Clears, lists and pairs neighbouring lines with one reference (never
/// "0") whose debit and credit offset; returns the number of pairs. `q`
/// shows the new pair numbers.
int autoPair(DataSet &q, const QSqlDatabase &db, const QString &year, const Filter &f);

enum class Items { Open, Matched, All };

/// The lines of a print into `g` and the hand-over values a, b, e, f.
QVariantMap preparePrint(DataSet &g, const QSqlDatabase &db, const QString &year, const Filter &f, Items items,
                         const QString &title, const QString &today);

/// Stores an edited most_no or sarresid of a listed line: the line read
/// (`id`, then line `radif` of voucher `sanadNo`), refused with UserError
/// when its numbers changed since.
void saveCell(const QSqlDatabase &db, const QString &year, qint64 id, int sanadNo, int radif, const QString &field,
              const QString &typed);

} // namespace AccountAnalysis
