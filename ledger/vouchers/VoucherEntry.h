#pragma once
// The rules of the voucher window: navigation over the issued vouchers, the
// head's checks, numbering and edit lock, the line checks and the line
// write with reference matching, renumbering and the account tree cache,
// and the deletion of a line or a whole voucher. No widget here: the window
// binds its controls to these calls and tests call them directly.
//
// A failed check throws UserError with the message the window shows; nothing
// has been written then. Writes go through VoucherService, each action in
// one transaction that re-reads the voucher's state first.

#include "vouchers/VoucherProcedures.h"
#include "vouchers/VoucherService.h"

#include <QSqlDatabase>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class DataSet;

namespace Vouchers {

/// Who works on which fiscal year.
struct EntryContext {
    QSqlDatabase db;
    QString year;      // CurrentFiscalYear
    QString userCode;  // CurrentUserCode
    QString yearStart; // start_date of the fiscal year
    QString yearEnd;   // end_date
    /// The session's values on a connection.
    static EntryContext fromSession(const QSqlDatabase &db);
};

/// The message of a voucher held by another user; `deleting` picks the
/// wording of the deletion.
QString LockMessage(const QString &holder, bool deleting);
/// The message of a date before the last final voucher.
QString FinalVoucherMessage(const FinalVoucher &last);
/// A message for an amount that does not fit.
extern const QString AmountTooLarge;
/// A message for a detail code that is not an account of its level.
extern const QString DetailUndefined;

/// True while a manager's control holds the voucher lock (`setting.sanad`),
/// read fresh from the database.
bool ManagerIsControlling(const QSqlDatabase &db);

/// Side of a line or of an account's nature.
enum class Side { None, Debit, Credit };
/// "بدهکار" / "بستانکار" as the side choice shows them.
QString sideCaption(Side side);
Side sideFromCaption(const QString &caption);

/// A subsidiary account with the options that drive line entry.
struct Subsidiary {
    QString code;
    QString name;
    QString mdes;     // reference label: the reference field is shown
    QString mdes2;    // documents-sheet label
    QString qtyLabel; // qty_bed: the quantity field is shown
    QString sarresid; // not blank: the due-date field is shown
    bool engheza = false;
    bool checked = false; // reference matching
    int mahiat = 0;
    QVector<QString> groups[3]; // detail groups of levels 1..3

    bool referenceShown() const { return !mdes.isEmpty(); }
    bool sheetShown() const { return !mdes2.isEmpty(); }
    bool quantityShown() const { return !qtyLabel.isEmpty(); }
    bool dueShown() const { return !sarresid.trimmed().isEmpty(); }
    bool expiryShown() const { return engheza; }
    /// Level 1..3 has detail groups (a level without groups hides the next).
    bool levelShown(int level) const;
    /// Debit for natures 2 and 4 (and any other than 1, 3, 5), else credit.
    Side natureSide() const;
};

/// An open item that a line can settle.
struct OpenItem {
    int number = 0; // its voucher
    int radif = 0;
    QString mostNo;
    Money debit;
    Money credit;
    QString date;
    QString dueDate;
    QString expiry;
    bool checked = false;
};

/// What the line area holds when the line is saved.
struct LineInput {
    int number = 0;               // Edit1 (0: empty)
    QString voucherDate;          // Edit2
    QString moein;                // Edit4
    QString detail1;              // Edit3
    QString detail2;              // Edit15
    QString detail3;              // Edit16
    QString description;          // Edit5
    QString amount;               // Edit6 as typed, separators included
    Side side = Side::None;       // ComboBox1
    QString documentsSheet;       // Edit10
    QString reference;            // Edit8
    QString dueDate;              // Edit11
    QString quantity;             // Edit17
    QString expiry;               // Edit18
    std::optional<int> editRadif; // the line chosen for editing
    /// The open item chosen in the matching list (its voucher and line).
    std::optional<QPair<int, int>> candidate;
};

/// A whole voucher handed over at once (saveVoucher).
struct VoucherInput {
    int number = 0; // 0 (or a number taken meanwhile): the next number
    QString date;
    int type = TypeOrdinary;
    QString description;
    QVector<LineInput> lines; // their number and date are the voucher's
};

class VoucherEntry {
public:
    explicit VoucherEntry(EntryContext ctx);

    const EntryContext &context() const { return m_ctx; }
    VoucherService &service() { return m_service; }

    // ---- navigation over issued vouchers -----------------------------------
    std::optional<int> firstIssued() const;
    std::optional<int> lastIssued() const;
    /// The issued voucher below / above a number; the last one when none.
    std::optional<int> issuedBelow(int number) const;
    std::optional<int> issuedAbove(int number) const;
    /// The head of an issued voucher.
    std::optional<Head> issuedHead(int number) const;

    // ---- head -------------------------------------------------------------
    /// The manager's lock refuses new and edited vouchers.
    void checkManagerLock() const;
    /// The voucher is held by another user (edit: step one of the save).
    void checkNotHeldByOther(int number, bool deleting = false) const;
    /// The date: well formed, inside the fiscal year, not before the last
    /// final voucher.
    void checkHeadDate(const QString &date) const;
    /// Takes the edit lock for this user, atomically: refused with the lock
    /// message while another user holds it, with the manager's message while
    /// the manager controls.
    void takeEditLock(int number);
    /// Frees the lock when it is free or this user's.
    void releaseEditLock(int number);
    /// "سند تکراري مي باشد" when the number belongs to another voucher.
    void checkNumberFree(int number, std::optional<int> currentNumber) const;
    /// Appends a new issued head, locked by its creator. A number taken
    /// meanwhile is replaced by a fresh one; returns the number used.
    int appendHead(int proposedNumber, const QString &date, int type, const QString &description);
    /// Changes the head (number, date, type, description) and moves its lines
    /// along, in one transaction; the user must hold the lock.
    void changeHead(int oldNumber, int newNumber, const QString &date, int type, const QString &description);
    /// The code of the first type with this description (0 when none).
    int typeCode(const QString &description) const;
    /// The type a new voucher starts with after a voucher of type
    /// `previous`: the same type, but never the opening or the closing one
    /// (an ordinary voucher then).
    static int typeForNewVoucher(int previous);

    // ---- lines ------------------------------------------------------------
    std::optional<Subsidiary> subsidiary(const QString &code) const;
    /// Several subsidiary accounts at once, by code.
    QHash<QString, Subsidiary> subsidiaries(const QStringList &codes) const;
    struct DetailAccount {
        QString name;
        QString group;
    };
    /// Detail accounts of the year by code.
    QHash<int, DetailAccount> detailAccounts(const QList<int> &codes) const;
    /// The detail account's name when it is an account of that level of the
    /// subsidiary.
    std::optional<QString> detailName(const Subsidiary &sub, int level, const QString &code) const;
    /// Open items of a subsidiary and first detail on the nature side that
    /// are not yet matched; with `editedReference`, also the lines carrying
    /// that reference. Ordered by reference.
    QVector<OpenItem> openItems(const Subsidiary &sub, const QString &detail1,
                                const std::optional<QString> &editedReference) const;
    /// The same into a data set (fields sanad_no, radif, most_no, bedehkar,
    /// bestankar, r_date, sarresid, engheza, checked) for the matching list.
    void openItems(DataSet &into, const Subsidiary &sub, const QString &detail1,
                   const std::optional<QString> &editedReference) const;
    /// Detail accounts of one level of a subsidiary (code, name, tafgroup).
    void openLevelAccounts(DataSet &into, const Subsidiary &sub, int level) const;
    /// Debit minus credit of the year's lines (every state) narrowed by each
    /// non-empty field.
    Money runningBalance(const QString &moein, const QString &d1, const QString &d2, const QString &d3) const;

    /// Checks and writes a line (new or edited), marks the settled item,
    /// renumbers, and keeps the account tree cache. Throws UserError with
    /// the first failed check (the amount check's message is shown first
    /// when it fails as well).
    void saveLine(const LineInput &in);
    /// Checks a whole voucher as the window checks its head and each line,
    /// then writes the head (unlocked) and its lines, numbered debit first,
    /// in one transaction. Returns the voucher's number.
    int saveVoucher(const VoucherInput &voucher);
    /// Deletes a line (releasing its matching partner) and renumbers.
    void deleteLine(int number, int radif);
    /// Exchanges a line's debit and credit.
    void swapSides(int number, int radif);
    /// The correcting-voucher link of a line.
    void setCorrection(int number, int radif, const QString &sanadEslah, const QString &radifEslah,
                       const QString &dateEslah);
    /// Edits in the lines grid: the subsidiary, first detail, description or
    /// documents-sheet number of one line (codes are checked).
    void setLineField(int number, int radif, const QString &field, const QString &value);

    // ---- the whole voucher ------------------------------------------------
    /// Writes the text copy into `copyFolder`, logs the deletion and deletes
    /// the voucher, refusing a voucher held by another user or no longer
    /// issued. Returns the copy's path.
    QString deleteVoucher(int number, const QString &copyFolder);

    /// Opens the lines of a voucher with their looked-up names into a data
    /// set, ordered by `orderBy` (a column of mas_doc; "radif" otherwise).
    static void openLines(DataSet &into, const QSqlDatabase &db, const QString &year, int number,
                          const QString &orderBy = QStringLiteral("radif"));
    /// The columns the lines can be ordered by.
    static bool isSortableColumn(const QString &column);

    // ---- look-ups of the voucher window -------------------------------------
    /// The head of an issued voucher with its type's description
    /// (sharh_type_sanad); no row when the number is no issued voucher.
    static void openIssuedHead(DataSet &into, const QSqlDatabase &db, const QString &year, int number);
    /// The voucher types by code.
    static void openTypes(DataSet &into, const QSqlDatabase &db);
    /// The general and the subsidiary accounts of the year (code, name),
    /// each by code: what the subsidiary picker's tree shows.
    struct AccountOutline {
        QVector<QPair<QString, QString>> generals;
        QVector<QPair<QString, QString>> subsidiaries;
    };
    static AccountOutline accountOutline(const QSqlDatabase &db, const QString &year);
    /// The subsidiaries (moein, name) whose lines of the year carry each
    /// detail code given for levels 1..3 (a blank or a text that is no code
    /// sets no condition), by code; false, and nothing opened, when no level
    /// has a code.
    static bool openSubsidiariesOfDetails(DataSet &into, const QSqlDatabase &db, const QString &year,
                                          const QStringList &details);

private:
    /// Re-reads an issued head inside a transaction; refuses one that is
    /// gone, no longer issued or held by another user.
    Head lockedHeadForWrite(int number, bool deleting) const;

    /// A line that passed its checks, ready to be written.
    struct CheckedLine {
        Subsidiary sub;
        QString details[3];
        Money amount;
        Side side = Side::None;
        QString reference, dueDate, expiry, description;
        QVariant quantity, sheet;
        bool matching = false;
        std::optional<QPair<int, int>> candidate;
    };
    CheckedLine checkLine(const LineInput &in, const QHash<QString, Subsidiary> &subs,
                          const QHash<int, DetailAccount> &accounts) const;
    static QList<int> detailCodesOf(const LineInput &in);
    void verifyCandidate(const CheckedLine &c, const std::optional<QString> &editedReference) const;
    Line lineFrom(const CheckedLine &c, const Head &head) const;
    void markSettled(const CheckedLine &c);

    EntryContext m_ctx;
    VoucherService m_service;
};

} // namespace Vouchers
