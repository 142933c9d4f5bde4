#pragma once
// Stock documents: the heads (`list_inout`) and lines (`inout`) of receipts
// (types 11 to 19) and issues (31 to 39) of a warehouse and fiscal year.
// A document type shapes the document (TypeConfig); numbers run 1, 2, ...
// per year, warehouse and type and are taken inside the writing transaction
// under the numbering's lock; only a state-1 document is stored again or
// deleted. Lines move the item's running totals in `kala` by the type's
// coefficient and kind, issues are refused when they would make the stock
// negative at any point of the year (control_mojodi, checked again inside
// the line's transaction under the item's lock), receipts may consume a
// purchase request, and a product's formula issues its materials.

#include "documents/DocumentKinds.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <array>
#include <optional>

namespace StockDocuments {

/// A document: fiscal year, warehouse, type and number.
struct DocKey {
    QString year;
    int warehouse = 0;
    int type = 0;
    int number = 0;
};

/// What a document type asks of its documents (`inout_setting`).
struct TypeConfig {
    int warehouse = 0;
    int type = 0;
    bool found = false;
    QString name;
    bool invoiceStyle = false; // factor
    QStringList saleTypes;     // the non-blank typesale1 .. 3
    int priceRule = -1;        // type_price
    bool headDetail = true;    // tafsily: counterparty in the head
    QStringList detailGroups;  // tafgroup, checked codes (empty hides both detail fields)
    QString detailCaption;     // tafgroup_name
    QVariant referenceCode;    // null: no reference field
    QString referenceName;
    int kind = 1;                        // 0 main (i1/o1), otherwise other (i2/o2)
    int coefficient = 1;                 // 1 adds, -1 takes, 0 leaves stock alone
    bool notesInHead = true;             // wherenote
    std::array<QString, 6> noteCaptions; // k1 .. k6 (blank hides the note)
    std::array<QString, 6> noteKinds;    // note1 .. note6: "T..." detail, "D" date
    QString lineNoteCaption;             // sharhnote (blank hides)
    bool tax = false, otherCosts = false, discount = false;
    int inputType = 0;         // automatic receipt type
    int outputMavad = 0;       // material issue type
    bool pricesAllowed = true; // the warehouse's anbardar_is_acconting

    bool isIssue() const { return type > 30; }
    bool showsPrices() const { return pricesAllowed && priceRule >= 0; }
    bool showsHeadDetail() const { return headDetail && !detailGroups.isEmpty(); }
    bool showsLineDetail() const { return !headDetail && !detailGroups.isEmpty(); }
    bool showsReference() const { return referenceCode.isValid() && !referenceCode.isNull(); }
    /// The reference kind: "0" purchase requests, a type above 0, below 0 free.
    int referenceValue() const { return referenceCode.toInt(); }
    /// The detail groups of a note of kind "T" (empty for other kinds).
    QStringList noteGroups(int note) const;
};

/// A group list typed as an SQL list ("1,2" or "'1','2'"): the codes, each
/// one letter or digit; anything else in the list is dropped.
QStringList parseGroups(const QString &text);

/// Reads the type (and the warehouse's price switch). Where `type`,
/// `coefficient` or `type_price` is null the previous type's value stays.
TypeConfig loadType(const QSqlDatabase &db, int warehouse, int type, const TypeConfig &previous = {});

/// The place of a sale type among typesale1 .. 3 of the type as stored now
/// (1 to 3); 0 when it is none of them.
int saleTypeIndex(const QSqlDatabase &db, int warehouse, int type, const QString &saleType);
/// The type's reference code as stored now; null when it has none.
QVariant referenceCode(const QSqlDatabase &db, int warehouse, int type);

/// The state label of a head flag.
QString stateText(const QVariant &flag);

// ---- numbering and browsing ----------------------------------------------
/// The largest number of the year, warehouse and type; 0 when none.
int lastNumber(const QSqlDatabase &db, const QString &year, int warehouse, int type);
int lineCount(const QSqlDatabase &db, const DocKey &key);
/// The state of a head; null when there is no head.
QVariant headState(const QSqlDatabase &db, const DocKey &key);

struct NewDocument {
    int number = 1;
    bool reuse = false; // the last document has no lines: edit it
    bool first = false; // the first of the year, warehouse and type
};
/// "جديد": the last plus one, or the last itself while it has no lines.
NewDocument newDocument(const QSqlDatabase &db, const QString &year, int warehouse, int type);

/// The stock document as a kind of document: `list_inout` numbered by
/// `sanad_no` in the year (text), the warehouse (`anbar`) and the type; the
/// number field without a number goes Up to the last and Down to the first.
/// Its voucher lines are tagged "Inout" and the type, carry the number as
/// their reference and the warehouse as their note, and every line of the
/// document records the voucher in `inout.sanad_m`. Key values: warehouse,
/// type.
extern const DocumentKinds::Kind StockDocumentKind;

// ---- the head ---------------------------------------------------------------
struct HeadInput {
    DocKey key;
    bool newMode = true; // "جديد"; false: "ويرايش"
    QString date;
    QString counterparty; // the head detail field
    QString saleType;
    std::array<QString, 6> notes; // notes 1 .. 6 as typed
    QString user;
    QString yearStart, yearEnd;
    bool controlDateOrder = false; // setting.ControlJabejaeiDate
};
struct HeadStored {
    int number = 0;
    bool added = false;
};
/// Stores the head in one transaction under the numbering's lock: a new
/// document takes its number again there (the last empty document is
/// reused instead); an existing one must be in state 1 and takes the new
/// date on its lines too. The date must be a sound date of the fiscal year
/// (and follow the numbers when the setting asks); a shown counterparty
/// must be a detail account of the type's groups; an invoice-style type
/// writes notes 2 to 4 into the counterparty's persons row. Throws UserError.
HeadStored storeHead(const QSqlDatabase &db, const TypeConfig &type, const HeadInput &input);

struct Head {
    bool found = false;
    QString date, counterparty, saleType;
    std::array<QString, 6> notes;
    QVariant flag;
    qint64 otherCosts = 0, discount = 0; // raw money
};
Head readHead(const QSqlDatabase &db, const DocKey &key);

/// Deletes the last document of its type while it is in state 1 and has no
/// lines (the question is the caller's). Returns the new last number (0 when
/// none is left). Throws UserError.
int deleteDocument(const QSqlDatabase &db, const DocKey &key);

/// The name of a detail account of the year within the groups (empty when
/// none, or when the code is no number).
QString detailName(const QSqlDatabase &db, const QString &year, const QString &code, const QStringList &groups);
/// A detail code in its stored form: five digits ("00012"); other text as
/// typed.
QString detailCode(const QString &typed);

/// The sum of the document's line amounts (raw money).
qint64 documentSum(const QSqlDatabase &db, const DocKey &key);

} // namespace StockDocuments
