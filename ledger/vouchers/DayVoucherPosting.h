#pragma once
// Posting of sub-ledger documents (stock documents, receipts, payments,
// invoices, weighbridge tickets) into the day's voucher, and their recall.
//
// Every call runs inside the caller's transaction (it opens a nested
// TransactionGuard), so a document's own writes and its voucher lines are
// kept or dropped together.
//
// A document's lines are found by what they are: its kind's tag, with its
// number and key where the kind puts them (`most_no`, `note`), in every
// voucher of the year. The voucher number a document records (its
// back-link) is written by the posting and cleared by the recall, but it is
// never trusted to find or judge the lines: final registration renumbers
// vouchers, the voucher window changes a number, and the number of a
// deleted voucher is taken again by the next one typed.
//
// Posting, under the year's numbering lock:
//  1. a document whose own lines sit in a confirmed or final voucher is
//     refused, naming that voucher by its current number, before anything
//     is written;
//  2. the target is an open (temporary) voucher: for a kind that goes back
//     into its voucher, the recorded one while it is temporary and holds
//     the document's lines, holds none of them at all, or was linked to the
//     document by the user; else the temporary voucher that holds them; for
//     every kind, else the first temporary voucher of the document's date,
//     else a new temporary head of type 1 numbered as the year's largest
//     plus one. An issued voucher (one being typed) never takes lines;
//  3. the document's earlier lines are deleted wherever they are, and the
//     new ones appended, each numbered after the voucher's largest line;
//  4. the voucher is recorded in every back-link of the document.
// Recall: the same refusal, the lines deleted, the heads they left empty
// deleted, and the back-links cleared.

#include "documents/DocumentKinds.h"
#include "vouchers/VoucherService.h"

#include <QString>
#include <QVector>
#include <optional>

namespace Vouchers {

/// A document posted by its declared kind (see DocumentKinds). The posting
/// tags every line with the kind's tag, number and key and finds the
/// document's earlier lines by them.
struct DocumentPosting {
    const DocumentKinds::Kind *kind = nullptr;
    DocumentKinds::Key document;
    QString year;            // of the vouchers
    QString date;            // the document's date
    std::optional<int> into; // a voucher named on the document, taken while it is temporary
    QString description;     // of a new head
    QVector<Line> lines;     // without radif, tag, reference or note
    QString refusal;         // shown when the document's lines sit in a closed voucher
};

/// Where a document's lines are, as its window labels it: Issued when it
/// has none (or they sit in an issued voucher), else the state of the
/// voucher that holds them.
enum class RecordedState { Issued, Temporary, Confirmed, Final };

/// The voucher a document's lines sit in (or its next posting goes to, for
/// a temporary voucher recorded on it) and that voucher's state.
struct Placement {
    std::optional<int> voucher;
    RecordedState state = RecordedState::Issued;
};

class DayVoucherPosting {
public:
    explicit DayVoucherPosting(VoucherService &vouchers) : m_vouchers(vouchers) {}

    /// Posts a document of a declared kind; returns the voucher number.
    /// Refuses a kind declared without a tag or a back-link, and throws
    /// UserError with `refusal` and the closed voucher's number when the
    /// document's lines sit in a confirmed or final voucher (nothing
    /// written).
    int post(const DocumentPosting &posting);
    /// Takes a document's lines back under the same refusal, deletes the
    /// heads they leave empty and clears the document's back-links. Returns
    /// true when a head went with its last line.
    bool recall(const DocumentKinds::Kind &kind, const DocumentKinds::Key &document, const QString &year,
                const QString &refusal);

    /// Where the document's lines are (see Placement).
    Placement placement(const DocumentKinds::Kind &kind, const DocumentKinds::Key &document, const QString &year) const;
    /// The confirmed or final voucher that holds any of the document's
    /// lines, by its current number.
    std::optional<int> closedVoucher(const DocumentKinds::Kind &kind, const DocumentKinds::Key &document,
                                     const QString &year) const;
    /// The voucher recorded on a document (its kind's first back-link).
    std::optional<int> recorded(const DocumentKinds::Kind &kind, const DocumentKinds::Key &document) const;
    /// The filter that finds a document's lines: its tag, reference and
    /// note, over the whole year.
    static SourceFilter filterOf(const DocumentKinds::Kind &kind, const DocumentKinds::Key &document);

    /// A refusal with the closed voucher it names.
    static QString refusalNaming(const QString &refusal, int voucher);

    /// After vouchers from `from` to `to` took new numbers (final
    /// registration, the voucher window, a merge), every document whose
    /// lines sit in them records the number its lines now carry, so that
    /// the number shown in its lists and prints stays true. In the caller's
    /// transaction.
    static void recordVouchersOfLines(const QSqlDatabase &db, const QString &year, int from, int to);

private:
    /// The vouchers that hold lines a filter finds, in number order, with
    /// the state the lines carry.
    struct Held {
        int voucher = 0;
        int flag = 0;
    };
    QVector<Held> held(const QString &year, const SourceFilter &filter) const;
    /// The same, refused with `refusal` naming the voucher when any of them
    /// is confirmed or final.
    QVector<Held> heldOpen(const QString &year, const SourceFilter &filter, const QString &refusal) const;
    int headFlag(const QString &year, int number) const;

    VoucherService &m_vouchers;
};

} // namespace Vouchers
