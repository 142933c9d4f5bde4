#pragma once
// The account search by description (blanks ignored on both sides) and the
// procedures of the one-voucher view.

#include <QSqlDatabase>
#include <QString>

class DataSet;
class Money;

namespace AccountSearch {

enum class Kind { Subsidiary, Detail };

/// Subsidiary accounts (columns code, moein) or detail accounts (columns
/// code, name) of the year whose description contains the text once blanks
/// are removed from both, ordered by description. An empty text lists all.
void search(DataSet &into, const QSqlDatabase &db, const QString &year, Kind kind, const QString &text);

/// list_asnad_residegi: the heads of the year under review (states above
/// issued), by date and number.
void list_asnad_residegi(DataSet &into, const QSqlDatabase &db, const QString &year);
/// mas_doc_for_sanad: the lines of one voucher of the year, by line number,
/// with the detail name, subsidiary name and reference label.
void mas_doc_for_sanad(DataSet &into, const QSqlDatabase &db, const QString &year, int sanad);
/// sum_sanad: the voucher's debit ("1") or credit ("2") total.
Money sum_sanad(const QSqlDatabase &db, const QString &year, int sanad, const QString &type);
/// The lines of a voucher as the Excel export of the view lists them.
void voucherExportQuery(DataSet &into, const QSqlDatabase &db, const QString &year, int sanad);

} // namespace AccountSearch
