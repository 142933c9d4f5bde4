#pragma once
// The lines of a stock document: saving with its checks, the negative-stock
// control, the reference checks against purchase requests and other
// documents, the material issue of a product's formula and the automatic
// receipt, all in one transaction with the item's running totals; deletion
// with its reversal and renumbering; edits of a stored line; transfer marks.

#include "Figures.h"
#include "documents/StockDocuments.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <array>

class DataSet;

namespace StockLines {

using StockDocuments::DocKey;
using StockDocuments::TypeConfig;

/// control_mojodi: replays the item's movements of the year in the
/// warehouse by date (r_date, type, number, line) from its opening, with
/// the operation applied: `operation` 1 adds an issue of `quantity` as line
/// `radif` of the document, 3 takes line `radif` (a receipt) away. Returns
/// the result's `error`: above 0 when the stock would be negative at some
/// point. With `writeList` the user's rows of `mojodi_error` are replaced by
/// the movements with the stock after each.
int control_mojodi(const QSqlDatabase &db, const QString &year, int warehouse, int number, int radif,
                   const QString &date, int type, qint64 code, Quantity quantity, int reference, int operation,
                   qint64 user, bool writeList = true);

/// The line amount: fi × tedad − takhfif + maliat + sayerHazineh, to four
/// decimals (raw money).
qint64 lineAmount(qint64 fi, Quantity quantity, qint64 discount, qint64 tax, qint64 otherCosts);

struct LineInput {
    DocKey key;
    QString date; // the document's date
    QString itemCode;
    QString quantity;
    QString price, discount, tax, otherCosts; // as typed; separators allowed
    QString lineDetail;                       // the line detail field
    QString counterparty;                     // the head's counterparty (head detail types)
    QString reference;
    QString note;
    std::array<QString, 6> notes;
    QString user;
};

enum class Outcome { Saved, NegativeStock, Declined };
struct Saved {
    Outcome outcome = Outcome::Saved;
    int radif = 0;
    int materialIssue = 0;    // number of the material issue made, 0 none
    int automaticReceipt = 0; // number of the automatic receipt made, 0 none
    QString question;         // Declined for want of an answer: the question to ask
};

/// "ثبت" of the line panel. The checks in order (UserError), then one
/// transaction under the item's lock: the negative-stock control again
/// (a negative result fills the list after the rollback and answers
/// NegativeStock), the request check, the automatic documents, the line and
/// the running totals. A reference to a document that lacks the item is
/// taken only with `referenceConfirmed`; without it nothing is written and
/// Declined comes back with the question, which the window asks before it
/// saves again with the answer.
Saved saveLine(const QSqlDatabase &db, const TypeConfig &type, const LineInput &input, bool referenceConfirmed);

enum class Deleted { Deleted, NegativeStock };
/// Deletes line `radif` of a state-1 document (the question is the
/// caller's): receipts are checked for negative stock, then in one
/// transaction the request quantity, the running totals by the stored
/// amount, the item's end balance and the renumbering. Throws UserError.
Deleted deleteLine(const QSqlDatabase &db, const TypeConfig &type, const DocKey &key, int radif, const QString &user);
/// Whether deleting a line of the shown document would leave a middle
/// document without lines.
bool deleteLeavesEmptyMiddle(const QSqlDatabase &db, const DocKey &key);

/// The columns a lines grid may change in state 1.
const QStringList &editableColumns();
/// A cell of a stored line changed (the grid): only in state 1 and only
/// the editable columns; the amount is recomputed and the running totals
/// move by the difference. Throws UserError.
void editLine(const QSqlDatabase &db, const TypeConfig &type, const DocKey &key, int radif, const QString &column,
              const QString &text);

enum class Mark { Select, Deselect, SelectAll, DeselectAll };
/// The transfer marks: select gives 1 to an empty mark, deselect empties a
/// 1; 2 stays. `radif` names the current line for the single commands.
void setMark(const QSqlDatabase &db, const DocKey &key, Mark mark, int radif);

/// The grid's calculated values of all the document's lines at once:
/// per line number, sharh_kala, tafsilkala, sharh_tafsil, mablaghkol,
/// mablagh and vahed.
QHash<int, QVariantMap> calculated(const QSqlDatabase &db, const DocKey &key);

// ---- what the document window reads ---------------------------------------

/// Opens the document's lines for the grid, by line number; without a
/// document (`none`) the grid's columns with no rows.
void openLines(DataSet &into, const QSqlDatabase &db, const DocKey &key, bool none);

/// The item beside a typed code: name, stock on hand (eqty, null when null)
/// and the name of its unit ("تعريف نشده" when it has none).
struct ShownItem {
    bool found = false;
    QString name;
    QVariant stock;
    QString unit;
};
ShownItem shownItem(const QSqlDatabase &db, const QString &year, int warehouse, qint64 code);

/// Opens the user's negative-stock list (what control_mojodi wrote) by date,
/// type, number and line, each row under the name of its type in the
/// warehouse.
void openNegativeStock(DataSet &into, const QSqlDatabase &db, int warehouse, qint64 user);

struct PrintInput {
    QString warehouseName, typeCaption, number, date;
    bool counterpartyShown = false;
    QString counterparty;
    std::array<bool, 6> noteShown{};
    std::array<QString, 6> noteCaptions, notes;
    QString lineNoteCaption;
    QString sum; // the sum as shown
    QString saleType;
};
/// The hand-over fields of a print (entegal columns).
QVariantMap printHandOver(const PrintInput &input);
/// The template of a type: "inoutFactor.rav" for invoice style, else "inout.rav".
QString printTemplate(const TypeConfig &type);

} // namespace StockLines
