#pragma once
// The voucher-writing service: with the named writes of VoucherTableWriter
// (states, renumbering, edit locks, single fields and marks), the one way
// into the voucher tables `list_asnad` (heads) and `mas_doc` (lines). The
// voucher window, the valuation run, the building complex's charges, the
// opening voucher, the restore of a deleted voucher, the import and the
// postings of receipts, payments, invoices, weighbridge tickets and stock
// documents all write vouchers through it, so that numbering, line numbers,
// ids and the account tree cache stay right whoever writes.
//
// Every call runs on the caller's connection. A call that writes opens a
// TransactionGuard; inside a caller's own guard it joins that transaction
// (so a caller that writes a head and its lines gets all or nothing by
// wrapping the calls in one guard). Values are always bound.
//
// Numbers:
//  - a voucher number is "largest of the year plus one" (2 in a year
//    without vouchers), drawn inside the write transaction under the
//    numbering lock of the year; the key (r_year, sanad_no) is the last
//    guard, so nothing is ever stored twice under one number;
//  - a new line takes the voucher's largest line number plus one unless the
//    caller gives one; renumber() then puts debit lines first;
//  - `mas_doc.id` is the largest id plus one, under its own lock.

#include "core/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>
#include <utility>

namespace Vouchers {

/// Voucher states (`flag` of heads and lines).
inline const QString FlagIssued = QStringLiteral("1");
inline const QString FlagTemporary = QStringLiteral("2");
inline const QString FlagConfirmed = QStringLiteral("3");
inline const QString FlagFinal = QStringLiteral("4");
/// The part of a line's state the reports read (column state_group): 0
/// issued or none, 1 temporary or confirmed, 2 final.
int stateGroup(const QString &flag);
/// The state's name as the windows show it ("صدور", "موقت", "تاييد", "قطعي").
QString stateName(const QString &flag);

/// Voucher types that ship with the database.
inline constexpr int TypeOrdinary = 0;
inline constexpr int TypeSubLedger = 1;
inline constexpr int TypeOpening = 98;
inline constexpr int TypeClosing = 99;

/// "00000": no detail account.
inline const QString NoDetail = QStringLiteral("00000");
/// A detail code as stored: the number zero-padded to five digits; empty or
/// zero text gives "00000". Nullopt when the text is not a whole number or
/// does not fit five digits.
std::optional<QString> detailCode(const QString &typed);
/// True for a stored detail code that names an account (not "00000").
bool hasDetail(const QString &code);

/// Width limits of the text columns; longer texts are cut by the service.
inline constexpr int DescriptionWidth = 100; // list_asnad.sharh, mas_doc.name
inline constexpr int ReferenceWidth = 53;    // mas_doc.most_no
inline constexpr int NoteWidth = 50;         // mas_doc.note
inline constexpr int SourceTagWidth = 50;    // mas_doc.atf1
/// The largest amount one line may carry, in whole rials: the voucher's
/// sums must still fit the money type with room to spare.
inline constexpr qint64 MaxLineRials = 99'999'999'999'999LL;

/// A voucher head (`list_asnad`).
struct Head {
    QString year;              // r_year
    int number = 0;            // sanad_no
    QString flag = FlagIssued; // "1".."4"
    QString date;              // r_date, "yyyy/mm/dd"
    QString createdBy;         // personal_sabt; empty: the service's user
    QVariant sanad1;           // number before final registration (int)
    QVariant sanad2;           // an earlier number (text)
    QVariant lockedBy;         // personal: the edit lock
    QVariant finalDate;        // date_gatei_kardan
    int type = TypeOrdinary;   // type_sanad
    QString description;       // sharh
    QVariant premission;
};

/// A voucher line (`mas_doc`). Unset optional values are stored as Null.
struct Line {
    int radif = 0;              // 0: the voucher's largest plus one
    QString date;               // r_date; empty: the head's date
    QString moein;              // subsidiary code
    QString tafsily = NoDetail; // detail codes, five digits
    QString tafsily2 = NoDetail;
    QString tafsily3 = NoDetail;
    QString name;                    // description
    Money debit;                     // bedehkar
    Money credit;                    // bestankar
    QVariant mostNo;                 // reference number (text)
    QVariant note;                   // documents-sheet number / warehouse
    QVariant dueDate;                // sarresid
    QVariant expiry;                 // engheza
    QVariant qtyIn;                  // qty_bed (double)
    QVariant qtyOut;                 // qty_bes (double)
    bool checked = false;            // takes part in a reference match
    QVariant sourceTag;              // atf1: the posting document's tag
    QString flag;                    // empty: the head's state
    std::optional<int> type;         // unset: the head's type
    QVariant sanad_1, sanad_2, kind; // kept as given (restore, import)
    QVariant sanadEslah, radifEslah, dateEslah;
    QVariant t220;
    QString writtenBy;  // personal_sabt; empty: the service's user
    QVariant writtenAt; // date_sabt; null: the server's clock
};

/// A voucher's totals.
struct Totals {
    Money debit;
    Money credit;
    int lines = 0;
    Money difference() const { return debit - credit; }
};

/// Which lines a source-tag deletion removes: always the year and the tag,
/// and the other conditions where given.
struct SourceFilter {
    QString sourceTag;             // atf1
    std::optional<int> number;     // sanad_no
    std::optional<QString> mostNo; // most_no
    std::optional<QString> note;   // note
};

class VoucherService {
public:
    /// `userCode` goes into personal_sabt where a head or line gives none.
    VoucherService(const QSqlDatabase &db, const QString &userCode);

    QSqlDatabase database() const { return m_db; }

    // ---- numbers ----------------------------------------------------------
    /// The number the next voucher of the year gets: largest plus one, 2
    /// for a year without vouchers. Only a proposal outside a transaction;
    /// appendHeadNumbered() draws it under the lock.
    int nextNumber(const QString &year) const;
    /// The largest voucher number of the year (0 without vouchers).
    int largestNumber(const QString &year) const;
    /// Takes the numbering lock of the year in the current transaction
    /// (the caller must hold a TransactionGuard).
    void lockNumbering(const QString &year) const;
    /// Takes the lock of one voucher's lines (line numbers, renumbering) in
    /// the current transaction.
    void lockVoucher(const QString &year, int number) const;

    // ---- heads ------------------------------------------------------------
    /// Appends a head with its own number. Throws NumberTaken when the year
    /// already has that number (nothing is written).
    void appendHead(const Head &head);
    /// Appends a head under the next free number of its year, drawn inside
    /// the transaction; returns that number.
    int appendHeadNumbered(Head head);
    /// The head of a voucher, or nullopt.
    std::optional<Head> head(const QString &year, int number) const;
    bool exists(const QString &year, int number) const;
    /// The state of a voucher by its number, or by its number before final
    /// registration (`sanad1`); nullopt when there is none.
    std::optional<QString> flagOf(const QString &year, int number) const;
    std::optional<QString> flagOfOldNumber(const QString &year, int sanad1) const;
    /// The day's voucher of the sub-ledgers: the first temporary voucher of
    /// the date in the year, whatever its type; when the date has none, a new
    /// temporary head of type 1 under the next number. Safe between
    /// workstations (found or made under the numbering lock).
    int dayVoucher(const QString &year, const QString &date, const QString &description = {});
    /// The first temporary voucher of the date, without making one.
    std::optional<int> temporaryVoucherOfDate(const QString &year, const QString &date) const;

    // ---- lines ------------------------------------------------------------
    /// Appends lines to a voucher; returns their line numbers. Lines without
    /// date, state or type take the head's (the head must then exist). The
    /// lines' account paths go into the tree cache in the same transaction.
    QVector<int> appendLines(const QString &year, int number, const QVector<Line> &lines);
    int appendLine(const QString &year, int number, const Line &line);
    /// Appends a head and its lines in one transaction, the tree cache
    /// included; numbered when `head.number` is 0. Returns the number.
    int appendVoucher(Head head, const QVector<Line> &lines);
    /// Changes the amounts of one line (both sides are written).
    void setLineAmounts(const QString &year, int number, int radif, Money debit, Money credit);
    /// Adds to the amounts of one line.
    void addToLineAmounts(const QString &year, int number, int radif, Money debit, Money credit);
    /// The first line of a voucher with this subsidiary and first detail.
    std::optional<int> findLine(const QString &year, int number, const QString &moein, const QString &tafsily) const;
    /// Deletes the lines a posting document wrote; returns how many.
    int deleteLinesBySource(const QString &year, const SourceFilter &filter);
    /// ` WHERE ...` of the lines of the year a source filter finds in
    /// mas_doc, its values appended to `binds`.
    static QString sourceWhere(const QString &year, const SourceFilter &filter, QVariantList &binds);
    /// Deletes a voucher's head and every line (no copy, no log).
    void deleteVoucherRows(const QString &year, int number);

    /// Debit lines first: the lines with a debit amount, ordered by
    /// subsidiary and first detail, take 1, 2, ...; the credit lines follow
    /// in the same order. A line with neither amount keeps its number unless
    /// a debit or credit line takes it; it then moves after the last.
    void renumber(const QString &year, int number);

    // ---- sums -------------------------------------------------------------
    Totals totals(const QString &year, int number) const;
    int lineCount(const QString &year, int number) const;
    /// Debit and credit of every line of the year on a subsidiary (and first
    /// detail when given), in the states from `fromFlag` on ("1": all).
    Totals accountSums(const QString &year, const QString &moein, const QString &tafsily = {},
                       const QString &fromFlag = FlagIssued) const;

    // ---- account tree cache ----------------------------------------------
    /// Adds (or renames) the cache nodes of an account path: subsidiary +
    /// detail 1, + detail 2, + detail 3, for each level that names an account.
    void addPathToTree(const QString &year, const QString &moein, const QString &t1, const QString &t2,
                       const QString &t3);
    /// The same for several paths at once.
    struct AccountPath {
        QString moein, t1, t2, t3;
    };
    void addPathsToTree(const QString &year, const QVector<AccountPath> &paths);
    /// Deletes the nodes of a path that no line of the year uses any more.
    void dropUnusedPath(const QString &year, const QString &moein, const QString &t1, const QString &t2,
                        const QString &t3);

    /// Renumbering inside a transaction that already holds the voucher's
    /// lock (appendLines and appendVoucher take it).
    void renumberLocked(const QString &year, int number);

private:
    /// A line's values in the order of the line columns.
    QVariantList lineValues(const Head &head, int number, int radif, qint64 id, const Line &line) const;
    /// Writes lines into the connection's own copy of the line table
    /// (PostgreSQL; number 0, ids their places 1, 2, ...), emptied first.
    void stageLines(const Head &head, const QVector<Line> &lines);
    /// Copies the staged lines into the voucher `number`, each id the largest
    /// plus its place.
    void copyStagedLines(int number, qint64 largestId);
    /// The largest row number of the voucher and the largest line id, read
    /// under the voucher's and the ids' locks (0 where there is none).
    std::pair<int, qint64> largestRadifAndId(const QString &year, int number) const;
    /// The lines of a new voucher of a number already given, staged and
    /// copied over (PostgreSQL); as insertLines where the voucher has lines.
    void copyLines(const Head &head, const QVector<Line> &lines);
    /// Inserts lines; with `largestId` the caller holds the locks and knows
    /// the largest id (a new voucher has no lines to number after).
    QVector<int> insertLines(const Head &head, int number, const QVector<Line> &lines,
                             std::optional<qint64> largestId = std::nullopt);
    void insertHead(const Head &head);
    /// The head's values in the order of the head columns.
    QVariantList headValues(const Head &head) const;
    /// Draws the year's next number and writes the head and the staged
    /// lines under it in one statement (PostgreSQL; the caller holds the
    /// numbering and the ids' locks); returns the number.
    int numberStagedVoucher(const Head &head);
    /// A node of the account tree: child, parent and the detail code.
    struct TreeNode {
        QString child, parent;
        int code = 0;
    };
    /// The nodes of the paths that are missing from the tree or carry
    /// another name than their account's (read only).
    QVector<TreeNode> treeNodesToWrite(const QString &year, const QVector<AccountPath> &paths) const;
    /// Adds or renames the nodes.
    void writeTreeNodes(const QString &year, const QVector<TreeNode> &nodes);

    QSqlDatabase m_db;
    QString m_user;
};

/// The voucher number is already taken in the year.
class NumberTaken : public std::runtime_error {
public:
    explicit NumberTaken(int number) : std::runtime_error("voucher number taken"), m_number(number) {}
    int number() const { return m_number; }

private:
    int m_number;
};

} // namespace Vouchers
