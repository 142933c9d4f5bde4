/*
 * Checks and writes the rows of `inout_setting`, one per warehouse and type code. save() creates
 * or replaces a row, saveTemplate() fills its voucher and price columns, and saveCell() changes a
 * single column from the grid. saveTemplate() and saveCell() never insert, so the row must exist
 * before they can have an effect. These three finish their checks before they open a transaction,
 * so a refused input leaves the row as it was. The values are bound by position, which ties the
 * order of each value list to the column order of its UPDATE.
 */
#include "StockDocumentTypes.h"

#include "FigureFields.h"
#include "InventoryMessages.h"
#include "InventoryTexts.h"
#include "TemplateFormula.h"
#include "db/Database.h"
#include "ui/MessageService.h"

namespace StockDocumentTypes {

namespace {

// Blank text becomes a null of string type; other text is kept as typed, with its outer blanks.
QVariant textOrNull(const QString &text)
{
    return text.trimmed().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// A value other than "k" or "t" is stored as null without a message.
QVariant level(const QString &value)
{
    return value == QLatin1String("k") || value == QLatin1String("t") ? QVariant(value)
                                                                      : QVariant(QMetaType::fromType<QString>());
}

void checkCodeList(const QString &text, const QString &caption)
{
    if (!MasterValues::isCodeList(text))
        throw UserError(InventoryText::CodeListInvalid(caption));
}

} // namespace

QString rangeMessage(int coefficient)
{
    return coefficient == 1 ? InventoryText::TypeReceiptRange : InventoryText::TypeIssueRange;
}

// The coefficient passed is that of the type being edited, and the query takes the rows that
// differ from it: 1 lists the issues, -1 the receipts.
QList<TypeRef> otherDirection(const QSqlDatabase &db, int warehouse, int coefficient)
{
    QList<TypeRef> out;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT code, name FROM inout_setting WHERE anbar = ? AND coefficient <> ? "
                                          "ORDER BY code"),
                           {warehouse, coefficient});
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

QList<TypeRef> all(const QSqlDatabase &db, int warehouse)
{
    QList<TypeRef> out;
    QSqlQuery q =
        Db::exec(db, QStringLiteral("SELECT code, name FROM inout_setting WHERE anbar = ? ORDER BY code"), {warehouse});
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

// The stored column holds both markers and type codes. 0 and -1 lie outside the ranges 11 to 19
// and 31 to 39, so they cannot be mistaken for a type. `otherTypeCode` matters for OtherType
// alone.
QVariant referenceCode(Reference reference, int otherTypeCode)
{
    switch (reference) {
    case Reference::None:
        return QVariant(QMetaType::fromType<int>());
    case Reference::PurchaseRequest:
        return 0;
    case Reference::Advised:
        return -1;
    case Reference::OtherType:
        break;
    }
    return otherTypeCode;
}

Reference referenceOf(const QVariant &code)
{
    // Null must be tested before the conversion: toInt() turns a null into 0, which would read as
    // PurchaseRequest.
    if (!code.isValid() || code.isNull())
        return Reference::None;
    const int c = code.toInt();
    return c == 0 ? Reference::PurchaseRequest : c == -1 ? Reference::Advised : Reference::OtherType;
}

Saved save(const QSqlDatabase &db, const TypeInput &in, bool replaceExisting)
{
    if (in.code.trimmed().isEmpty() || in.name.trimmed().isEmpty())
        throw UserError(InventoryText::TypeIncomplete);
    // The reference box supplies a name, while the row stores a code, so the name is looked up
    // among the types of the other direction. The comparison is exact, and when two types share a
    // name the one with the lower code is taken, because the list is ordered by code.
    int otherType = 0;
    if (in.reference == Reference::OtherType) {
        bool listed = false;
        for (const TypeRef &t : otherDirection(db, in.warehouse, in.coefficient))
            if (t.name == in.referenceType) {
                otherType = t.code;
                listed = true;
                break;
            }
        if (!listed)
            throw UserError(InventoryText::ReferenceNotListed);
    }
    const std::optional<qint64> typedCode = FigureFields::wholeNumber(in.code);
    const bool number = typedCode.has_value();
    const qint64 code = typedCode.value_or(0);
    // Text that did not read leaves `code` at 0, outside both ranges. A receipt typed as 19 passes
    // and 20 is refused; an issue passes from 31 to 39.
    const bool inRange = in.coefficient == 1 ? code >= 11 && code <= 19 : code >= 31 && code <= 39;
    if (!number || !inRange)
        throw UserError(rangeMessage(in.coefficient));
    checkCodeList(in.tafgroup, InventoryText::CounterpartyGroup);
    // A note that begins with a capital T carries a code list after it: "T12,13" passes and
    // "T12,x" is refused. The separate blank test is needed because isCodeList() accepts blank
    // text, which would let a lone "T" through. Other notes are free text and are not checked.
    for (int i = 0; i < 6; ++i) {
        const QString &note = in.notes[static_cast<size_t>(i)];
        if (note.startsWith(QLatin1Char('T')) &&
            (note.mid(1).trimmed().isEmpty() || !MasterValues::isCodeList(note.mid(1))))
            throw UserError(InventoryText::CodeListInvalid(QStringLiteral("فرمول%1").arg(i + 1)));
    }

    // Asked before anything is written, so that Declined returns with the row untouched and the
    // caller can call again with `replaceExisting`.
    const bool exists = Db::scalar(db,
                                   QStringLiteral("SELECT 1 FROM inout_setting WHERE anbar = ? AND code = ? AND "
                                                  "coefficient = ?"),
                                   {in.warehouse, code, in.coefficient})
                            .isValid();
    if (exists && !replaceExisting)
        return Saved::Declined;

    // A new row is inserted with its key, name and coefficient, then the UPDATE below fills the
    // rest, so adding and replacing share one column list. Both statements come before the one
    // commit, so a new row is not committed half filled.
    TransactionGuard tx(db);
    if (!exists)
        Db::exec(db, QStringLiteral("INSERT INTO inout_setting (anbar, code, name, coefficient) VALUES (?, ?, ?, ?)"),
                 {in.warehouse, code, in.name.left(50), in.coefficient});
    // These nine values, then six k texts, six notes, five further columns and the two keys make
    // the 28 placeholders of the UPDATE. A new column has to be put at the same place in both the
    // list and the statement.
    QVariantList values = {in.name.left(50),
                           in.mainKind ? 0 : 1,
                           referenceCode(in.reference, otherType),
                           in.referenceName.left(50),
                           in.takhfif,
                           in.maliat,
                           in.factor,
                           in.sayehazinehha,
                           in.wherenote};
    for (const QString &k : in.k)
        values << k.left(50);
    for (const QString &n : in.notes)
        values << n.left(50);
    values << in.sharhnote.left(50) << in.tafgroup.left(20) << in.tafgroupName.left(50) << static_cast<int>(in.pricing)
           << in.tafsilyInHead << in.warehouse << code;
    Db::exec(db,
             QStringLiteral("UPDATE inout_setting SET name = ?, type = ?, reference_code = ?, reference_name = ?, "
                            "takhfif = ?, maliat = ?, factor = ?, sayehazinehha = ?, wherenote = ?, "
                            "k1 = ?, k2 = ?, k3 = ?, k4 = ?, k5 = ?, k6 = ?, "
                            "note1 = ?, note2 = ?, note3 = ?, note4 = ?, note5 = ?, note6 = ?, "
                            "sharhnote = ?, tafgroup = ?, tafgroup_name = ?, type_price = ?, tafsily = ? "
                            "WHERE anbar = ? AND code = ?"),
             values);
    tx.commit();
    return exists ? Saved::Replaced : Saved::Added;
}

void saveTemplate(const QSqlDatabase &db, const TemplateInput &in)
{
    static const char *lineCaptions[4] = {"بدهکار 1", "بدهکار 2", "بستانکار 1", "بستانکار 2"};
    QVariantList values;
    // Each line adds four values in the order account, formula, first level, second level, which
    // matches the groups moeinbed1, moeinbed2, moeinbes1, moeinbes2 in the UPDATE. The caption
    // names the line in the message when its account or formula is refused.
    for (int i = 0; i < 4; ++i) {
        const TemplateLine &line = in.lines[static_cast<size_t>(i)];
        const QString caption = QString::fromUtf8(lineCaptions[i]);
        values << MasterValues::account(line.account, caption);
        if (!TemplateFormula::isValid(line.formula))
            throw UserError(InventoryText::FormulaInvalid(caption));
        values << textOrNull(line.formula.left(300)) << level(line.level1) << level(line.level2);
    }
    // The column names differ from the field names here: the case's name goes to typesale, its
    // base to typeprice and its type list to tafgroup1 to tafgroup3, which are separate from the
    // row's own `tafgroup`.
    for (int i = 0; i < 3; ++i) {
        const PriceCase &c = in.cases[static_cast<size_t>(i)];
        checkCodeList(c.types, InventoryText::CaseTypes + QStringLiteral(" %1").arg(i + 1));
        // Starts as a null of double type, so a blank percent is stored as null and not as 0.
        QVariant percent(QMetaType::fromType<double>());
        if (!Figures::isBlank(c.percent))
            percent = FigureFields::quantity(c.percent, InventoryText::CasePercent + QStringLiteral(" %1").arg(i + 1),
                                             Figures::Sign::Any, InventoryText::PercentNotNumber)
                          .toDb();
        values << textOrNull(c.name.left(50)) << c.base << textOrNull(c.types.left(50)) << percent;
    }
    // Four lines of four values, three cases of four, these four accounts and the two keys give
    // the 34 placeholders below.
    values << MasterValues::account(in.discountDebit, InventoryText::DiscountAccount)
           << MasterValues::account(in.discountCredit, InventoryText::DiscountAccount)
           << MasterValues::account(in.otherCostsDebit, InventoryText::OtherCostsAccount)
           << MasterValues::account(in.otherCostsCredit, InventoryText::OtherCostsAccount) << in.warehouse << in.code;
    TransactionGuard tx(db);
    Db::exec(db,
             QStringLiteral("UPDATE inout_setting SET "
                            "moeinbed1 = ?, formolbed1 = ?, taf1bed1 = ?, taf2bed1 = ?, "
                            "moeinbed2 = ?, formolbed2 = ?, taf1bed2 = ?, taf2bed2 = ?, "
                            "moeinbes1 = ?, formolbes1 = ?, taf1bes1 = ?, taf2bes1 = ?, "
                            "moeinbes2 = ?, formolbes2 = ?, taf1bes2 = ?, taf2bes2 = ?, "
                            "typesale1 = ?, typeprice1 = ?, tafgroup1 = ?, percent1 = ?, "
                            "typesale2 = ?, typeprice2 = ?, tafgroup2 = ?, percent2 = ?, "
                            "typesale3 = ?, typeprice3 = ?, tafgroup3 = ?, percent3 = ?, "
                            "moeinbed3 = ?, moeinbes3 = ?, moeinbed4 = ?, moeinbes4 = ? "
                            "WHERE anbar = ? AND code = ?"),
             values);
    tx.commit();
}

// Also the list of names that saveCell() accepts as a column, so a name added here becomes
// writable and needs its own check there if it holds more than plain text.
const QStringList &gridColumns()
{
    static const QStringList columns = {QStringLiteral("code"),
                                        QStringLiteral("name"),
                                        QStringLiteral("tafgroup"),
                                        QStringLiteral("tafgroup_name"),
                                        QStringLiteral("reference_code"),
                                        QStringLiteral("reference_name"),
                                        QStringLiteral("k1"),
                                        QStringLiteral("k2"),
                                        QStringLiteral("k3"),
                                        QStringLiteral("k4"),
                                        QStringLiteral("k5"),
                                        QStringLiteral("k6"),
                                        QStringLiteral("inputType"),
                                        QStringLiteral("outputMavad")};
    return columns;
}

void saveCell(const QSqlDatabase &db, int warehouse, int code, const QString &column, const QString &text)
{
    // The column name is put into the SQL text itself, since a placeholder cannot stand for a
    // column. It must therefore be one of the known names before it goes further; another name
    // ends the call with nothing written.
    const int index = gridColumns().indexOf(column);
    if (index < 0)
        return;
    // The direction comes from the stored row, not from the caller, and decides the code range and
    // which types may be referenced. A row that no longer exists ends the call quietly.
    const QVariant coefficientValue = Db::scalar(
        db, QStringLiteral("SELECT coefficient FROM inout_setting WHERE anbar = ? AND code = ?"), {warehouse, code});
    if (!coefficientValue.isValid())
        return;
    const int coefficient = coefficientValue.toInt();
    const QString typed = Figures::normalized(text);
    // The value for the text columns, cut to their length. The numeric columns replace it below
    // with an int or a null.
    QVariant value = text.left(column == QLatin1String("tafgroup") ? 20 : 50);
    // Tells whether the warehouse has a type with this code in the wanted direction: coefficient 1
    // for a receipt, anything else for an issue.
    auto typeOf = [&](qint64 other, bool receipt) {
        return Db::scalar(
                   db,
                   receipt
                       ? QStringLiteral("SELECT 1 FROM inout_setting WHERE anbar = ? AND code = ? AND coefficient = 1")
                       : QStringLiteral(
                             "SELECT 1 FROM inout_setting WHERE anbar = ? AND code = ? AND coefficient <> 1"),
                   {warehouse, other})
            .isValid();
    };
    // Negative numbers must read here because -1 is a valid reference. Text that does not read
    // leaves `number` at 0, itself a valid reference, so the branches below test `isNumber` before
    // they look at the number.
    const std::optional<qint64> typedNumber = Figures::tryWhole(text, QString(), Figures::Sign::Any, nullptr);
    const bool isNumber = typedNumber.has_value();
    const qint64 number = typedNumber.value_or(0);
    if (column == QLatin1String("code")) {
        const bool inRange = coefficient == 1 ? number >= 11 && number <= 19 : number >= 31 && number <= 39;
        if (!isNumber || !inRange)
            throw UserError(rangeMessage(coefficient));
        // Retyping the row's own code is allowed; without the first test the row would be found as
        // its own duplicate.
        if (number != code &&
            Db::scalar(db, QStringLiteral("SELECT 1 FROM inout_setting WHERE anbar = ? AND code = ?"),
                       {warehouse, number})
                .isValid())
            throw UserError(InventoryText::TypeDuplicate.section(QLatin1Char('.'), 0, 0));
        value = static_cast<int>(number);
    } else if (column == QLatin1String("name")) {
        if (text.trimmed().isEmpty())
            throw UserError(InventoryText::TypeIncomplete);
    } else if (column == QLatin1String("tafgroup")) {
        checkCodeList(text, InventoryText::CounterpartyGroup);
    } else if (column == QLatin1String("reference_code")) {
        // The wanted direction is the opposite of the row's: for issue 31 an existing receipt 11
        // is accepted and issue 32 is refused. 0 and -1 skip the lookup, as they name no type.
        if (typed.isEmpty())
            value = QVariant(QMetaType::fromType<int>());
        else if (!isNumber || (number != 0 && number != -1 && !typeOf(number, coefficient != 1)))
            throw UserError(InventoryText::ReferenceNotListed);
        else
            value = static_cast<int>(number);
    } else if (column == QLatin1String("inputType") || column == QLatin1String("outputMavad")) {
        // Here the column decides the direction, whatever the row's own coefficient is, and the
        // range message follows the column too.
        const bool receipt = column == QLatin1String("inputType");
        if (typed.isEmpty())
            value = QVariant(QMetaType::fromType<int>());
        else if (!isNumber || !typeOf(number, receipt))
            throw UserError(rangeMessage(receipt ? 1 : -1));
        else
            value = static_cast<int>(number);
    }
    // The WHERE clause uses the code from before the edit, so a changed code renames the row in
    // place.
    TransactionGuard tx(db);
    Db::exec(db, QStringLiteral("UPDATE inout_setting SET %1 = ? WHERE anbar = ? AND code = ?").arg(column),
             {value, warehouse, code});
    tx.commit();
}

void remove(const QSqlDatabase &db, int warehouse, int code)
{
    Db::exec(db, QStringLiteral("DELETE FROM inout_setting WHERE anbar = ? AND code = ?"), {warehouse, code});
}

} // namespace StockDocumentTypes
