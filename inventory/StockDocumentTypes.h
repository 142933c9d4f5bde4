#pragma once
// Stock document types of a warehouse (`inout_setting`): receipts 11 to 19
// (coefficient 1), issues 31 to 39 (coefficient -1), with their voucher
// templates and price cases. Types are loaded by code; the reference to a
// type of the other direction must name one of the listed types.

#include "MasterValues.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

namespace StockDocumentTypes {

enum class Reference { None, PurchaseRequest, Advised, OtherType };
enum class Pricing { Manual = 0, Standard = 1, System = -1 };

struct TypeInput {
    int warehouse = 0;
    int coefficient = 1; // 1 receipt, -1 issue
    QString code;
    QString name;
    bool mainKind = true; // type 0 "اصلي", else 1 "ساير"
    Reference reference = Reference::None;
    QString referenceType; // the name the reference box shows
    QString referenceName; // caption of the reference field
    bool takhfif = false, maliat = false, factor = false, sayehazinehha = false, wherenote = false;
    std::array<QString, 6> k;     // k1 .. k6
    std::array<QString, 6> notes; // note1 .. note6
    QString sharhnote;
    QString tafgroup;
    QString tafgroupName;
    Pricing pricing = Pricing::Manual;
    bool tafsilyInHead = true;
};

struct TemplateLine {
    QString account;
    QString formula;
    QString level1; // "k", "t" or empty
    QString level2;
};

struct PriceCase {
    QString name;
    int base = 0; // 0 average, 1 highest, 2 last
    QString types;
    QString percent;
};

struct TemplateInput {
    int warehouse = 0;
    int code = 0;
    std::array<TemplateLine, 4> lines; // debit 1, debit 2, credit 1, credit 2
    std::array<PriceCase, 3> cases;
    QString discountDebit, discountCredit;     // moeinbed3, moeinbes3
    QString otherCostsDebit, otherCostsCredit; // moeinbed4, moeinbes4
};

struct TypeRef {
    int code = 0;
    QString name;
};

enum class Saved { Added, Replaced, Declined };

/// The range message of a direction.
QString rangeMessage(int coefficient);
/// The types of the warehouse of the other direction, for the reference box.
QList<TypeRef> otherDirection(const QSqlDatabase &db, int warehouse, int coefficient);
/// Every type of the warehouse, by code, for the template tab.
QList<TypeRef> all(const QSqlDatabase &db, int warehouse);
/// "ثبت" of the type tab after the access check: complete, the reference a
/// listed type when it must be one, the code in its direction's range, the
/// code lists sound; an existing code is replaced only with
/// `replaceExisting` (Declined and nothing written otherwise: the window asks
/// TypeDuplicate and saves again); the row is written in one transaction.
/// Throws UserError.
Saved save(const QSqlDatabase &db, const TypeInput &input, bool replaceExisting);
/// "ثبت" of the template tab: accounts whole numbers, formulas in the
/// grammar, type lists and percents sound; the type's template columns are
/// written. Throws UserError.
void saveTemplate(const QSqlDatabase &db, const TemplateInput &input);
void remove(const QSqlDatabase &db, int warehouse, int code);
/// The columns the types grid edits in place.
const QStringList &gridColumns();
/// A cell edited in the types grid, under the same checks as the type tab:
/// the code in its direction's range and free, the name filled, the groups
/// a code list, the reference blank, 0, -1 or a type of the other direction,
/// inputType a receipt type and outputMavad an issue type of the warehouse
/// (or blank), texts cut to their columns. Throws UserError; a refused cell
/// changes nothing.
void saveCell(const QSqlDatabase &db, int warehouse, int code, const QString &column, const QString &text);
/// reference_code as stored for a choice (null for none).
QVariant referenceCode(Reference reference, int otherTypeCode);
/// The reference choice of a stored reference_code.
Reference referenceOf(const QVariant &referenceCode);

} // namespace StockDocumentTypes
