#pragma once
// The document-tracking list: the cheques and notes posted on a notes
// receivable or notes payable subsidiary account, with the line that
// cleared each (same account and reference number, the same amount on the
// other side; the first by date and voucher number).

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace DocumentTracking {

enum class Kind { Receivable, Payable }; // "Daryaftani", "Pardakhtani"
enum class Cleared { All, Cleared, Open };

/// The seven sort keys, in the order of their boxes.
enum SortKey { ByDetail, ByIssueDate, ByDueDate, ByAmount, ByReference, ByVoucher, ByClearingDate };
inline constexpr int SortKeyCount = 7;

struct Filter {
    QString moein;     // Edit6
    QString issueFrom; // Edit2, Edit3: empty means no bound
    QString issueTo;
    QString dueFrom; // Edit4, Edit5
    QString dueTo;
    Cleared cleared = Cleared::Open;
    QList<int> sortKeys; // SortKey values in their order
};

struct Row {
    QString tafsily; // five digits
    QString mostNo;
    QString date; // r_date
    int sanadNo = 0;
    QString name;
    qint64 price = 0; // ten-thousandths
    QString sarresid;
    QVariant clearingVoucher; // sarresidSanad, null when not cleared
    QString clearingDate;     // datevosol
    QString sharhtafsil;
};

Kind kindOfHint(const QString &hint);

/// The list. Throws UserError for a subsidiary code or a date that is not
/// one (the field's caption in the message).
QVector<Row> list(const QSqlDatabase &db, const QString &year, Kind kind, const Filter &filter);

/// Sort positions: ticking a box gives it the next position, unticking
/// takes it out and moves every later one up. Returns the new order.
QList<int> toggleSortKey(const QList<int> &order, int key, bool ticked);

} // namespace DocumentTracking
