#pragma once
// Posting of sub-ledger documents (stock documents, receipts, payments,
// invoices, weighbridge tickets) into the day's voucher, and their recall.
//
// Every call runs inside the caller's transaction (it opens a nested
// TransactionGuard), so a document's own writes and its voucher lines are
// kept or dropped together. A document's lines are found by its source
// filter: the year and `atf1` always, with `most_no`, `note` or `sanad_no`
// as each kind of document tags them.
//
// Posting:
//  1. a recorded voucher that is confirmed or final (found by its number or
//     by its number before final registration) refuses the posting
//     before anything is written;
//  2. the document's earlier lines are deleted from every voucher of the
//     year;
//  3. the lines go into the recorded voucher while it exists, else into the
//     first temporary voucher of the document's date, else into a new
//     temporary head of type 1 with the caller's description, numbered as
//     the year's largest plus one (found or made under the year's numbering
//     lock);
//  4. each line takes the voucher's largest line number plus one.
// Recall: the same refusal, the lines deleted, then the recorded voucher's
// head when no line is left in it.

#include "documents/DocumentKinds.h"
#include "vouchers/VoucherService.h"

#include <QString>
#include <QVector>
#include <optional>

namespace Vouchers {

struct DayPosting {
    QString year;
    QString date;                // the document's date
    std::optional<int> recorded; // the voucher recorded on the document
    SourceFilter filter;         // the document's earlier lines
    QString description;         // of a new head
    QVector<Line> lines;         // without radif: numbered by the voucher
    QString refusal;             // shown when the recorded voucher is closed
};

/// A document posted by its declared kind (see DocumentKinds). The posting
/// reads the voucher recorded on the document from the kind's first
/// back-link, tags every line with the kind's tag, number and key, finds the
/// document's earlier lines by them, and records the voucher it posted into
/// in every back-link column of the document.
struct DocumentPosting {
    const DocumentKinds::Kind *kind = nullptr;
    DocumentKinds::Key document;
    QString year;            // of the vouchers
    QString date;            // the document's date
    std::optional<int> into; // a voucher typed on the document, taken while none is recorded
    QString description;     // of a new head
    QVector<Line> lines;     // without radif, tag, reference or note
    QString refusal;         // shown when a voucher the document touches is closed
};

/// The recorded voucher of a document as its window labels it: none, or no
/// head found by the number or by the number before final registration
/// (`sanad1`), is Issued; a confirmed or final head among those found wins.
enum class RecordedState { Issued, Temporary, Confirmed, Final };

class DayVoucherPosting {
public:
    explicit DayVoucherPosting(VoucherService &vouchers) : m_vouchers(vouchers) {}

    /// Whether the recorded voucher refuses a new posting or a recall
    /// (confirmed or final).
    bool closed(const QString &year, std::optional<int> recorded) const;
    RecordedState recordedState(const QString &year, std::optional<int> recorded) const;

    /// Posts the document; returns the voucher number. Throws UserError with
    /// `refusal` when the recorded voucher is closed (nothing written).
    int post(const DayPosting &posting);

    /// Takes the document's lines back. Throws UserError with `refusal` when
    /// the recorded voucher is closed. Returns true when the recorded
    /// voucher's head went with its last line.
    bool recall(const QString &year, std::optional<int> recorded, const SourceFilter &filter, const QString &refusal);

    /// Posts a document of a declared kind (see DocumentPosting); returns
    /// the voucher number. Refuses a kind declared without a tag or a
    /// back-link, and throws UserError with `refusal` when the recorded
    /// voucher, the typed one or any voucher holding the document's lines is
    /// confirmed or final (nothing written).
    int post(const DocumentPosting &posting);
    /// Takes a document's lines back under the same refusals; returns true
    /// when the recorded voucher's head went with its last line. The
    /// back-links are left to the caller.
    bool recall(const DocumentKinds::Kind &kind, const DocumentKinds::Key &document, const QString &year,
                const QString &refusal);
    /// The voucher recorded on a document (its kind's first back-link).
    std::optional<int> recorded(const DocumentKinds::Kind &kind, const DocumentKinds::Key &document) const;
    /// The filter that finds a document's lines: its tag, reference and note,
    /// narrowed to the recorded voucher while that one is open.
    SourceFilter filterOf(const DocumentKinds::Kind &kind, const DocumentKinds::Key &document, const QString &year,
                          std::optional<int> recorded) const;

private:
    /// How many of the lines a filter finds sit in a confirmed or final
    /// voucher.
    int closedLines(const QString &year, const SourceFilter &filter) const;

    VoucherService &m_vouchers;
};

} // namespace Vouchers
