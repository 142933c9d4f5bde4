#pragma once
// Purchase requests (`list_order`, `t_order`) per fiscal year and
// warehouse: numbered from 2, issued ("1") then approved ("2"); receipt
// lines consume the approved quantities (StockLines). Each warehouse's
// request settings (`t_order_setting`) are read for that warehouse.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace PurchaseRequests {

struct Key {
    int year = 0;
    int warehouse = 0;
    int number = 0;
};

struct Setting {
    QStringList groups;           // requester detail groups, checked
    QString caption;              // sharh
    bool referenceNeeded = false; // atf
};
/// The warehouse's settings; a warehouse without its row is refused with a
/// message (UserError).
Setting setting(const QSqlDatabase &db, int warehouse);

/// The state label of a head flag ("" for an unknown one).
QString stateText(const QVariant &flag);
/// The head's flag; null when there is no head.
QVariant headState(const QSqlDatabase &db, const Key &key);
int lineCount(const QSqlDatabase &db, const Key &key);

enum class Browse { Previous, Next, First, Last };
std::optional<int> browse(const QSqlDatabase &db, int year, int warehouse, Browse direction, int shown);
bool exists(const QSqlDatabase &db, const Key &key);

struct NewRequest {
    int number = 2;
    bool reuse = false;
};
/// Insert: the largest number (1 when none); reused while it has no lines
/// and is not 1, else plus one.
NewRequest newRequest(const QSqlDatabase &db, int year, int warehouse);

struct HeadInput {
    Key key;
    bool newMode = true;
    QString date;
    QString yearStart, yearEnd;
};
/// Checks and stores the head (the edit question is the caller's): the
/// request issued, the date sound and between its neighbours. Throws UserError.
void saveHead(const QSqlDatabase &db, const HeadInput &input);
/// The checks of saveHead without writing (the window asks its question after them).
void checkHead(const QSqlDatabase &db, const HeadInput &input);

struct LineInput {
    Key key;
    QString itemCode, itemName; // the typed code and the looked-up name
    QString requester, requesterName;
    QString quantity;
    QString reference, note;
    QString user;
};
/// "ثبت": complete, not twice the same item; the next line number. Throws UserError.
int saveLine(const QSqlDatabase &db, const Setting &setting, const LineInput &input);
/// "حذف رديف": a request keeps at least one line. Throws UserError.
void deleteLine(const QSqlDatabase &db, const Key &key, int radif);

/// Approval after its question: issued and with lines; the head and each
/// line (approved = requested rounded half to even, approver, date) in one
/// transaction. Throws UserError.
void approve(const QSqlDatabase &db, const Key &key, const QString &user, const QString &today);
/// The approval's refusal before its question (empty when it may go on).
QString approveRefusal(const QSqlDatabase &db, const Key &key);
/// Recall after its question: approved, nothing received yet; one transaction.
void recall(const QSqlDatabase &db, const Key &key);
QString recallRefusal(const QSqlDatabase &db, const Key &key);
/// An approved quantity corrected in the grid (approved requests only).
void setApproved(const QSqlDatabase &db, const Key &key, int radif, const QString &quantity);

/// Item name and stock on hand of the year and warehouse; nothing when missing.
std::optional<std::pair<QString, QVariant>> item(const QSqlDatabase &db, int year, int warehouse, const QString &code);
/// A requester's name within the groups (empty when none).
QString requesterName(const QSqlDatabase &db, int year, const QStringList &groups, const QString &code);

} // namespace PurchaseRequests
