#pragma once
// Receipts (`daryaft`) and payments (`Pardakht`) of a fiscal year: their
// serials, look-ups, checks, the row save and the posting into the day's
// voucher.
//
// A document is posted under the source tag "Daryaft" or "Pardakht"
// followed by its serial into the first temporary voucher of its date (a new
// head " بابت تاریخ " + date when the date has none), after its earlier lines
// are deleted by that tag. The row save, the serial drawn for a new document
// and the posting run in one transaction: the serial is the year's largest
// plus one, drawn under the numbering lock of the year and the kind and
// guarded by the key (r_year, sn). A document whose recorded voucher (found
// by its number or its number before final registration) is confirmed or
// final is neither changed nor posted again.

#include "Money.h"
#include "documents/DocumentKinds.h"
#include "vouchers/DayVoucherPosting.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class DataSet;

namespace Treasury {

enum class Kind { Receipt, Payment };

/// The receipt and the payment as kinds of document: `daryaft` and
/// `Pardakht` numbered by `sn` in the year (an integer); their voucher lines
/// are tagged "Daryaft" or "Pardakht" and the serial, go into the day's
/// voucher of the document's date, and the voucher is recorded in
/// `sanadmali`.
extern const DocumentKinds::Kind ReceiptKind;
extern const DocumentKinds::Kind PaymentKind;

/// The window's mode, as the window's head holds it.
using Mode = DocumentKinds::Mode;

/// A receipt or payment as stored. Payments have no `note`; receipts no
/// second bank account.
struct Document {
    qint64 serial = 0;                 // sn
    QString date;                      // r_date
    std::optional<qint64> party;       // tafsil: payer / payee
    QString partyName;                 // sharh
    QString purpose;                   // babat
    std::optional<Money> cash;         // Nprice
    std::optional<Money> bank;         // Fprice: deposit / cheque payable at once
    QString bankReference;             // fishNo
    std::optional<qint64> bankAccount; // tafsilbank
    QString bankName;                  // sharhBank
    std::optional<Money> cheque;       // Cprice: cheque / post-dated cheque
    QString chequeNumber;              // checkno
    QString dueDate;                   // sarresid
    QString note;                      // note (receipts)
    std::optional<qint64> chequeBank;  // tafsilbank1 (payments)
    QString chequeBankName;            // sharhBank1 (payments)
    std::optional<int> voucher;        // sanadmali
    std::optional<qint64> staff;       // tafsiltankah: cash receiver / cash payer
    QString staffName;                 // sharhtankah
    std::optional<qint64> subsidiary;  // moein
    QString subsidiaryName;            // sharhmoein
};

/// What the window holds at a save: the texts of its controls.
struct Entry {
    QString serial, date, party, purpose;
    QString cash, bank, bankReference, bankName;
    QString cheque, chequeNumber, dueDate, note, chequeBankName;
    QString staff;
    QString subsidiary;     // the chosen account's code, empty when none
    QString subsidiaryName; // the box's text
};

/// A subsidiary account offered for the documents of a kind.
struct Offered {
    QString code; // as the chart stores it
    QString name;
};

struct Saved {
    bool written = false; // false: not confirmed (see question)
    QString question;     // not written for want of an answer: the question to ask
    qint64 serial = 0;
    int voucher = 0;
};

class Documents {
public:
    Documents(const QSqlDatabase &db, Kind kind, const QString &year, const QString &userCode);

    Kind kind() const { return m_kind; }
    /// The kind of document: ReceiptKind or PaymentKind.
    const DocumentKinds::Kind &documentKind() const;

    // ---- serials and navigation ---------------------------------------
    /// The year's largest serial plus one (1 in an empty year).
    qint64 nextSerial() const;
    std::optional<Document> load(qint64 serial) const;
    /// The year's documents of the kind as the window's head browses them.
    DocumentBrowse::Target browseTarget() const;
    std::optional<qint64> first() const;
    std::optional<qint64> last() const;
    /// The smallest serial above / the largest below `serial`.
    std::optional<qint64> after(qint64 serial) const;
    std::optional<qint64> before(qint64 serial) const;

    // ---- look-ups -------------------------------------------------------
    /// The subsidiary accounts offered (daryaft=1 / pardakht=1), by code.
    QVector<Offered> offeredAccounts() const;
    /// The detail groups allowed under a subsidiary account.
    QStringList allowedGroups(const QString &subsidiary) const;
    /// The party's name when the typed code is a detail account of the
    /// groups; nothing otherwise.
    std::optional<QString> partyName(const QStringList &groups, const QString &typed) const;
    /// The cash receiver's / payer's name (groups of setting.personal).
    std::optional<QString> staffName(const QString &typed) const;
    /// Debit minus credit of the detail account's lines of the year, every
    /// state, on the subsidiaries of setting.paygiri; 0 for a text that is
    /// not a code.
    Money previousBalance(const QString &typed) const;
    /// The bank accounts (groups of setting.bank), by code.
    QVector<Offered> bankAccounts() const;
    QStringList bankNames() const;
    /// The code of the bank account of that name.
    std::optional<qint64> bankCode(const QString &name) const;
    /// The voucher that holds the document's lines, and its state.
    Vouchers::Placement placement(const Document &document) const;

    // ---- save and post ------------------------------------------------
    /// Checks the entry in order (the first failure throws UserError with
    /// its message; an amount that does not read, does not fit or is
    /// negative, or a due date that is no Jalali date, is refused by name),
    /// then writes the row and posts it in one transaction. Mode New appends
    /// under a new serial, Edit rewrites the document of the entry's serial,
    /// any other mode reposts the stored document of that serial. New and
    /// Edit write only when `confirmed`; without it nothing is written and
    /// `question` names the mode's question, which the window asks before
    /// it saves again with the answer.
    Saved save(Mode mode, const Entry &entry, const QString &yearStart, const QString &yearEnd, bool confirmed);

    /// The stored row of a document for its print, with the amounts in
    /// words `ssn`, `ssf`, `ssb` (cash, bank, cheque).
    void openPrint(DataSet &into, qint64 serial) const;

    /// The voucher lines of a document, in posting order (tests, the
    /// benchmark). Throws UserError when a setting a line needs is empty.
    QVector<Vouchers::Line> postingLines(const Document &document) const;

private:
    QString table() const;
    Document checked(Mode mode, const Entry &entry, const QString &yearStart, const QString &yearEnd) const;
    void insert(const Document &d) const;
    void update(const Document &d) const;
    int post(const Document &d) const;

    QSqlDatabase m_db;
    Kind m_kind;
    QString m_year;
    QString m_user;
};

} // namespace Treasury
