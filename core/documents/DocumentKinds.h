#pragma once
// A kind of numbered document, declared once in the engine that owns it:
// its table, its number and year columns, the columns that narrow it (a
// stock document's warehouse and type), how its window browses it and, for
// a kind that posts into the day's voucher, the tag its voucher lines carry,
// where its number and key stand on those lines and the columns that record
// the voucher on the document. The window kit's document head, the browse
// helper and the day's-voucher posting read the declaration; nothing else
// spells these names again.
//
//     // billing/invoices/Invoices.cpp
//     const DocumentKinds::Kind InvoiceKind{
//         .id = DocumentKinds::KindId::Invoice,
//         .table = "listfactor",
//         .number = "Rno",
//         .browse = {.previousFromNothing = DocumentBrowse::Move::First},
//         .posting = {{.tag = "factor", .tagEnd = DocumentKinds::TagEnd::Number,
//                      .backLinks = {{"listfactor", "sanadmali"}, {"factor", "sanadmali"}}}},
//     };
//     const bool declared = DocumentKinds::declare(InvoiceKind);
//
// The id is an enumerator, so two kinds cannot share one; a tag shared by
// two kinds (or one that begins another's) is refused when the second is
// declared, and the feature test looks over every kind the program links.

#include "documents/DocumentBrowse.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace DocumentKinds {

/// Every kind of numbered document of the program.
enum class KindId { Voucher, Invoice, Receipt, Payment, Ticket, StockDocument, ProductionSheet, AssetCard };

/// The mode of a document window: the engines take it as the windows set it.
enum class Mode { None, New, Edit, Search };

/// What follows the tag in a voucher line's `atf1`.
enum class TagEnd {
    Nothing,  ///< the tag alone
    Number,   ///< the document's number
    KeyValue, ///< the value of the key column `tagKeyColumn`
};

/// A column of the document (or of its lines, keyed the same) that records
/// the voucher its lines went into.
struct BackLink {
    DocumentBrowse::SqlName table;
    DocumentBrowse::SqlName column;
};

/// How a kind's voucher lines carry it.
struct VoucherLink {
    const char *tag = nullptr;
    TagEnd tagEnd = TagEnd::Nothing;
    int tagKeyColumn = 0;
    /// The number stands in `most_no`.
    bool numberInReference = false;
    /// The value of this key column stands in `note` (-1: nothing).
    int noteKeyColumn = -1;
    /// A posting goes back into the voucher that holds the document's lines
    /// (or the recorded one, see DayVoucherPosting) while it is temporary,
    /// else into the day's voucher of the document's date.
    bool intoRecorded = true;
    /// The user may link the document to a voucher by hand (the recorded
    /// number is typed): its next posting moves the lines there while that
    /// voucher is temporary.
    bool userLink = false;
    QList<BackLink> backLinks = {};
};

struct Kind {
    KindId id;
    DocumentBrowse::SqlName table;
    DocumentBrowse::SqlName number;
    DocumentBrowse::SqlName yearColumn = "r_year";
    /// The year column holds text ("1403"), not a number.
    bool textYear = false;
    /// The columns that narrow the kind besides the year (their values
    /// are given with each key, in this order).
    QList<DocumentBrowse::SqlName> keyColumns = {};
    DocumentBrowse::Policy browse = {};
    std::optional<VoucherLink> posting = {};
};

/// One document of a kind: the year and key values as the table stores
/// them (bound as given), and its number.
struct Key {
    QVariant year;
    qint64 number = 0;
    QVariantList values = {};
};

/// The documents a window browses: the kind's table in `year`, narrowed by
/// the key columns' `values`.
DocumentBrowse::Target browseTarget(const Kind &kind, const QVariant &year, const QVariantList &values = {});

/// The `atf1` of the document's voucher lines; empty for a kind that does
/// not post.
QString voucherTag(const Kind &kind, const Key &key);

/// Declares a kind to the program's list. Throws std::logic_error when a
/// kind of that id was declared otherwise, or when its tag is another's or
/// begins another's. Returns true, for a static initialiser.
bool declare(const Kind &kind);
/// Every kind declared so far.
QList<const Kind *> declared();
/// The declared kind of an id, or nothing.
const Kind *kind(KindId id);

/// The document a voucher line of `year` was posted from, found by its tag,
/// reference and note; nothing for a line written by hand or an unknown tag.
struct Source {
    const Kind *kind = nullptr;
    Key key;
};
std::optional<Source> sourceOfLine(const QVariant &year, const QString &atf1, const QString &mostNo,
                                   const QString &note);
/// The year as the kind's table stores it.
QVariant yearValue(const Kind &kind, const QString &year);

/// Whether two tags could name each other's lines: equal, or one the
/// beginning of the other where a number or value follows.
bool tagsClash(const Kind &a, const Kind &b);

} // namespace DocumentKinds
