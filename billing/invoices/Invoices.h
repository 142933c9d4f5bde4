#pragma once
// Sales invoices: heads (`listfactor`) numbered from 1 within the fiscal
// year, and their lines (`factor`) numbered 1 to n without gaps. The rules
// of the invoice window: numbering and navigation, the buyer's look-up and
// creation, the head's checks and save, the line arithmetic, the line save,
// edit, marks and deletion with renumbering, and the totals.
//
// Numbers are drawn inside the write transaction under the numbering lock
// of the year (heads) or of the invoice (lines); the keys (r_year, Rno) and
// (r_year, Rno, radif) are the last guard. Every value is bound.

#include "Figures.h"
#include "Money.h"
#include "ReportColumns.h"
#include "documents/DocumentKinds.h"
#include "invoices/InvoiceNotes.h"
#include "vouchers/DayVoucherPosting.h"

#include <QSqlDatabase>

class DataSet;
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <array>
#include <optional>

namespace Invoices {

// ---- the head ------------------------------------------------------------

struct Head {
    int number = 0;
    QString date;
    QVariant buyer; // tafsil (qint64), null when none
    QString firstName, lastName, tel, mobile;
    QVariant saleType;    // typeForosh code
    QString saleTypeName; // sharhtypeForosh
    QString address;
    int flag = 0;
    QString note;
    QString naCode;
    QString driver, carType, carNo;
    std::optional<int> voucher; // sanadmali
    QString otherDescription;   // sharhSayerhazinehha
    QVariant otherDetail;       // tafsilSayerhazinehha
    QString otherDetailName;    // sharhTafsilSayerhazinehha
    QVariant otherAmount;       // PriceSayerhazinehha (Money raw), null when none
};

std::optional<Head> head(const QSqlDatabase &db, const QString &year, int number);
/// The number "ایجاد" shows: the year's largest plus one (1 for none).
int nextNumber(const QSqlDatabase &db, const QString &year);

/// The sales invoice as a kind of document: `listfactor` numbered by `Rno`
/// in the year (an integer); without a shown number Previous acts as First
/// and Next as Last; its voucher lines are tagged "factor" and its number,
/// and the voucher is recorded in `listfactor.sanadmali` and on its lines.
extern const DocumentKinds::Kind InvoiceKind;

/// Navigation over the year's invoices.
enum class Move { First, Last, Previous, Next };
/// The invoice to show; `from` is the shown number (none: Previous acts as
/// First, Next as Last). Nullopt when there is none.
std::optional<int> navigate(const QSqlDatabase &db, const QString &year, Move move, std::optional<int> from);

/// The code of the warehouse named `name` in the line panel's box; 0 when
/// there is none by that name (services).
QVariant warehouseCode(const QSqlDatabase &db, const QString &name);
/// An item of a warehouse typed by its code: its name, its detail account
/// (null when it has none) and its unit's name.
struct Item {
    QString name;
    QVariant detail;
    QString unit;
};
std::optional<Item> item(const QSqlDatabase &db, const QString &year, const QVariant &warehouse, qint64 code);
/// Opens `into` on the items of the warehouse whose name holds `words`
/// (code and name, titled "کد" and "شرح").
void findItems(DataSet &into, const QSqlDatabase &db, const QString &year, const QVariant &warehouse,
               const QString &words);

/// The lines grid's columns, in their order: the keys, the date and the
/// accounts the line is posted to hidden; the notes' titles and whether
/// they show come from the company's note settings.
ReportColumns::Declaration lineColumns();
/// Opens `into` on the lines of invoice `number` in their order, declared
/// by lineColumns(); on no lines at all when there is no invoice.
void openLines(DataSet &into, const QSqlDatabase &db, const QString &year, std::optional<int> number);

/// Where invoice `number`'s voucher lines are (or its next print posts, for
/// a voucher linked by hand), as its voucher field and label show it.
Vouchers::Placement voucherPlacement(const QSqlDatabase &db, const QString &year, int number);

struct SaleType {
    int code = 0;
    QString name;
};
QVector<SaleType> saleTypes(const QSqlDatabase &db);
/// "خدمات" followed by the names of the warehouses that sell.
QStringList lineSources(const QSqlDatabase &db);

/// The buyer as the head's look-up finds it.
struct Buyer {
    bool personFound = false; // a persons-register row of the year
    QString firstName, lastName, naCode, tel, mobile, address;
    std::optional<QString> detailName; // without a person: the detail account's name
};
/// Nullopt when the text is not a whole number.
std::optional<Buyer> lookUpBuyer(const QSqlDatabase &db, const QString &year, const QString &code);

/// What the window holds when the head is saved.
struct HeadInput {
    bool isNew = true;    // "جدید" (else "ویرایش")
    QString number;       // Edit1
    QString date;         // Edit2
    QString buyer;        // Edit3
    QString firstName;    // Edit18
    QString lastName;     // Edit19
    QString naCode;       // Edit14
    QString tel;          // Edit15
    QString mobile;       // Edit17
    QString address;      // Edit16
    QString saleTypeText; // ComboBox1
    QString driver;       // Edit21
    QString carType;      // Edit22
    QString carNo;        // Edit23
    QString note;         // Edit4
};

struct HeadSaved {
    bool saved = false; // a head was appended or updated
    QString buyer;      // the buyer code the field shows afterwards
    int number = 0;     // the invoice's number afterwards
    QString question;   // not saved for want of an answer: the question to ask
};

struct YearRange {
    QString start, end;
};

/// Saves the head after its checks, in their order; a failed check throws
/// UserError (nothing of the head written). An empty buyer creates the
/// buyer's detail account in the persons group first (kept whatever
/// follows); a full name that is already an account ends the save with
/// its code (shown) instead. Past the checks the head is written only when
/// `confirmed`; without it nothing more is written and `question` names what
/// the window asks (AskCreate or AskEdit) before it saves again with the
/// answer and the buyer code returned. A new head takes its number again
/// inside the transaction; an edited head rewrites the date and buyer of its
/// lines; both bring the persons register up to date, all in one
/// transaction.
HeadSaved saveHead(const QSqlDatabase &db, const QString &year, const YearRange &range, const HeadInput &input,
                   bool confirmed);

/// The manual link of an invoice to a voucher: digits only, not a confirmed
/// or final voucher, not an invoice whose lines sit in one (UserError
/// otherwise); once `confirmed` (the window asks AskLinkVoucher) the head and
/// the lines take the number, and the next print moves the invoice's lines
/// there. Without `confirmed` it only checks and returns false.
bool linkVoucher(const QSqlDatabase &db, const QString &year, int number, const QString &typed, bool confirmed);

// ---- lines ---------------------------------------------------------------

/// The read-only amounts of the line panel: the amount (quantity times
/// unit price, rounded to the rial, halves to even), the amount less the
/// discount and that plus the tax; each empty unless what it needs reads.
struct PanelAmounts {
    std::optional<Money> amount, net, total;
};
PanelAmounts panelAmounts(const QString &quantity, const QString &unitPrice, const QString &discount,
                          const QString &tax);

/// `base` times the typed percent divided by 100, rounded to the rial
/// (halves to even); nullopt when the percent does not read.
std::optional<Money> percentOf(Money base, const QString &percent);

/// quantity x unit price rounded to the rial, halves to even.
Money lineAmount(Quantity quantity, Money unitPrice);

struct LineInput {
    bool service = true; // "خدمات" chosen in ComboBox2
    QString source;      // ComboBox2's text: "خدمات" or the warehouse name
    QString code;        // Edit5 (goods)
    QString description; // Edit6
    QString quantity, unitPrice, discount, tax;
    QString unit;       // Label25
    QString itemDetail; // Edit5's hint: the item's detail account
    std::array<QString, InvoiceNotes::Count> notes;
    std::array<QString, InvoiceNotes::Count> noteNames;
};

/// Appends a line after its checks (UserError in their order); returns
/// its line number, drawn in the transaction. A service line's code is its
/// line number. Discount and tax are whole rials.
int saveLine(const QSqlDatabase &db, const QString &year, int number, const LineInput &input);

/// The columns the lines grid edits in place.
inline const QStringList EditableColumns = {QStringLiteral("code"),  QStringLiteral("sharh"), QStringLiteral("unit"),
                                            QStringLiteral("tedad"), QStringLiteral("fi"),    QStringLiteral("takfif"),
                                            QStringLiteral("Tax"),   QStringLiteral("note1"), QStringLiteral("note2"),
                                            QStringLiteral("note3"), QStringLiteral("note4"), QStringLiteral("note5"),
                                            QStringLiteral("note6")};
/// Writes one typed cell of a line (a column of EditableColumns), then
/// recomputes `price` and `TotalPrice` from the stored values. A value
/// that does not read refuses the edit with the line save's message.
void editLine(const QSqlDatabase &db, const QString &year, int number, int radif, const QString &column,
              const QString &typed);

/// Export marks: 1 chosen; 2 (transferred) is never changed.
void setMark(const QSqlDatabase &db, const QString &year, int number, int radif, bool mark);
void setMarkAll(const QSqlDatabase &db, const QString &year, int number, bool mark);

/// Deletes a line and renumbers the rest 1, 2, ... in one transaction.
/// Refused with fewer than two lines; written once `confirmed` (the window
/// asks AskDeleteLine). Without `confirmed` it only checks and returns false.
bool deleteLine(const QSqlDatabase &db, const QString &year, int number, int radif, bool confirmed);

struct Totals {
    Money amount, discount, tax, total;
};
Totals totals(const QSqlDatabase &db, const QString &year, int number);

/// The grand total: the lines' total plus the typed other costs (blank or
/// unreadable as 0).
Money grandTotal(Money linesTotal, const QString &otherAmount);

/// The name of a detail account of the year in any group, or of the
/// listed groups when given.
std::optional<QString> detailName(const QSqlDatabase &db, const QString &year, const QString &code,
                                  const QStringList &groups = {});

} // namespace Invoices
