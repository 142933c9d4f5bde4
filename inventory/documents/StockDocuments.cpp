/*
 * Stores, reads and deletes the heads of stock documents in list_inout and loads the settings of
 * their types from inout_setting. A document is identified by year, warehouse, type and number,
 * and its lines lie in inout under the same four values. storeHead asks newDocument for the number
 * and headState for permission to edit, then writes the head; deleteDocument goes through the same
 * state check. Both work in a transaction under one numbering lock per year, warehouse and type,
 * so the number they decide on cannot shift under them. The head's flag controls changes: 2 and 3
 * block them, and storing sets it to 1.
 */
#include "documents/StockDocuments.h"

#include "Money.h"
#include "accounts/AccountCodes.h"
#include "accounts/DetailLookup.h"
#include "documents/DocumentTexts.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherTexts.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace DocumentText;

namespace StockDocuments {

namespace {

// A column that the record lacks gives an invalid variant, which is also null, so it reads as
// empty text just like a stored null.
QString text(const QSqlRecord &r, const QString &field)
{
    const QVariant v = r.value(field);
    return v.isNull() ? QString() : v.toString();
}

// The document number is left out on purpose of locking: storing and deleting within one series
// have to wait for each other whatever number they concern.
QString numberingKey(const DocKey &k)
{
    return QStringLiteral("list_inout:%1:%2:%3").arg(k.year).arg(k.warehouse).arg(k.type);
}

} // namespace

// The index is zero based, so 0 stands for column note1. A kind of "T1,2" gives the groups 1 and
// 2; a kind without the leading T, in either case, gives none.
QStringList TypeConfig::noteGroups(int note) const
{
    const QString kind = noteKinds.at(static_cast<size_t>(note));
    return kind.startsWith(QLatin1Char('T'), Qt::CaseInsensitive) ? parseGroups(kind.mid(1)) : QStringList();
}

// Keeps single letters or digits, with or without quotes, in order of first appearance. For
// example "1,'2',12,1" gives 1 and 2: 12 is too long and the second 1 is a repeat.
QStringList parseGroups(const QString &text)
{
    QStringList out;
    static const QRegularExpression one(QStringLiteral("^'?([0-9A-Za-z])'?$"));
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto m = one.match(part.trimmed());
        if (m.hasMatch() && !out.contains(m.captured(1)))
            out << m.captured(1);
    }
    return out;
}

// Starts from defaults and overwrites them with what the settings row holds. Without a row the
// result comes back with found unset, still carrying the values taken over from the previous type.
TypeConfig loadType(const QSqlDatabase &db, int warehouse, int type, const TypeConfig &previous)
{
    TypeConfig c;
    c.warehouse = warehouse;
    c.type = type;
    // These three carry over from the previously loaded type, if there was one, and a null column
    // further down leaves them as they are. The same type can therefore load differently depending
    // on what was loaded before it.
    c.kind = previous.type ? previous.kind : 1;
    c.coefficient = previous.type ? previous.coefficient : 1;
    c.priceRule = previous.type ? previous.priceRule : -1;
    const QVariant accounting =
        Db::scalar(db, QStringLiteral("SELECT anbardar_is_acconting FROM anbar WHERE code = ?"), {warehouse});
    // Only an explicit false forbids prices; a null setting allows them.
    c.pricesAllowed = accounting.isNull() || Db::toBool(accounting);
    QSqlQuery q =
        Db::exec(db, QStringLiteral("SELECT * FROM inout_setting WHERE code = ? AND anbar = ?"), {type, warehouse});
    if (!q.next())
        return c;
    const QSqlRecord r = q.record();
    c.found = true;
    c.name = text(r, QStringLiteral("name"));
    c.invoiceStyle = Db::toBool(r.value(QStringLiteral("factor")));
    // Blank names are skipped, so a position in saleTypes need not match the column number: with
    // typesale1 blank, typesale2 comes first. The text is kept untrimmed because saleTypeIndex
    // compares it exactly with the stored value.
    if (c.invoiceStyle)
        for (const char *f : {"typesale1", "typesale2", "typesale3"})
            if (!text(r, QLatin1String(f)).trimmed().isEmpty())
                c.saleTypes << text(r, QLatin1String(f));
    c.headDetail = Db::toBool(r.value(QStringLiteral("tafsily")));
    c.detailGroups = parseGroups(text(r, QStringLiteral("tafgroup")));
    c.detailCaption = text(r, QStringLiteral("tafgroup_name"));
    c.referenceCode = r.value(QStringLiteral("reference_code"));
    // Null has to survive as "no reference type"; converting it blindly would turn it into 0.
    if (!c.referenceCode.isNull())
        c.referenceCode = c.referenceCode.toInt();
    c.referenceName = text(r, QStringLiteral("reference_name"));
    if (!r.value(QStringLiteral("type")).isNull())
        c.kind = r.value(QStringLiteral("type")).toInt();
    if (!r.value(QStringLiteral("coefficient")).isNull())
        c.coefficient = r.value(QStringLiteral("coefficient")).toInt();
    if (!r.value(QStringLiteral("type_price")).isNull())
        c.priceRule = r.value(QStringLiteral("type_price")).toInt();
    // A null wherenote means the notes belong to the head, unlike the other switches, which are
    // passed to toBool as they are.
    c.notesInHead = r.value(QStringLiteral("wherenote")).isNull() || Db::toBool(r.value(QStringLiteral("wherenote")));
    // The columns count from 1 (k1, note1) and the arrays from 0.
    for (int i = 0; i < 6; ++i) {
        c.noteCaptions[static_cast<size_t>(i)] = text(r, QStringLiteral("k%1").arg(i + 1)).trimmed();
        c.noteKinds[static_cast<size_t>(i)] = text(r, QStringLiteral("note%1").arg(i + 1)).trimmed();
    }
    c.lineNoteCaption = text(r, QStringLiteral("sharhnote")).trimmed();
    c.tax = Db::toBool(r.value(QStringLiteral("maliat")));
    c.otherCosts = Db::toBool(r.value(QStringLiteral("sayehazinehha")));
    c.discount = Db::toBool(r.value(QStringLiteral("takhfif")));
    c.inputType = r.value(QStringLiteral("inputType")).toInt();
    c.outputMavad = r.value(QStringLiteral("outputMavad")).toInt();
    return c;
}

// Returns the number of the typesale column, 1 to 3, not the position in TypeConfig::saleTypes.
// Gives 0 when no name matches or the type has no settings row; of two equal names the first wins.
int saleTypeIndex(const QSqlDatabase &db, int warehouse, int type, const QString &saleType)
{
    const QVariantList names = Db::rowCached(
        db, QStringLiteral("SELECT typesale1, typesale2, typesale3 FROM inout_setting WHERE anbar = ? AND code = ?"),
        {warehouse, type});
    for (int n = 0; n < names.size(); ++n)
        if (!names.at(n).isNull() && names.at(n).toString() == saleType)
            return n + 1;
    return 0;
}

QVariant referenceCode(const QSqlDatabase &db, int warehouse, int type)
{
    return Db::scalarCached(db, QStringLiteral("SELECT reference_code FROM inout_setting WHERE anbar = ? AND code = ?"),
                            {warehouse, type});
}

// Null, invalid and unlisted flags share the unknown label.
QString stateText(const QVariant &flag)
{
    if (flag.isNull() || !flag.isValid())
        return StateUnknown;
    switch (flag.toInt()) {
    case 1:
        return StateIssued;
    case 2:
        return StateConfirmed;
    case 3:
        return StateFinal;
    default:
        return StateUnknown;
    }
}

// MAX over no rows is null, which turns into 0; newDocument relies on that to recognise an empty
// series.
int lastNumber(const QSqlDatabase &db, const QString &year, int warehouse, int type)
{
    return Db::scalarCached(
               db, QStringLiteral("SELECT MAX(sanad_no) FROM list_inout WHERE r_year = ? AND anbar = ? AND type = ?"),
               {year, warehouse, type})
        .toInt();
}

int lineCount(const QSqlDatabase &db, const DocKey &k)
{
    return Db::scalarCached(
               db,
               QStringLiteral(
                   "SELECT COUNT(*) FROM inout WHERE r_year = ? AND anbar = ? AND type = ? AND sanad_no = ?"),
               {k.year, k.warehouse, k.type, k.number})
        .toInt();
}

// Tells a missing head from one without a flag: the first gives an invalid variant, the second 0.
// Callers test isValid before they compare the number.
QVariant headState(const QSqlDatabase &db, const DocKey &k)
{
    const QVariantList row = Db::rowCached(
        db, QStringLiteral("SELECT flag FROM list_inout WHERE r_year = ? AND anbar = ? AND type = ? AND sanad_no = ?"),
        {k.year, k.warehouse, k.type, k.number});
    if (row.isEmpty())
        return {};
    return row.at(0).isNull() ? QVariant(0) : QVariant(row.at(0).toInt());
}

// Proposes a number without reserving it. With 7 as the last number the answer is 8 if document 7
// has lines, or 7 again with reuse set if it has none; an empty series starts at 1.
NewDocument newDocument(const QSqlDatabase &db, const QString &year, int warehouse, int type)
{
    NewDocument d;
    const int last = lastNumber(db, year, warehouse, type);
    if (last == 0) {
        d.number = 1;
        d.first = true;
        return d;
    }
    if (lineCount(db, {year, warehouse, type, last}) > 0) {
        d.number = last + 1;
    } else {
        d.number = last;
        d.reuse = true;
    }
    return d;
}

// Describes the document to the shared DocumentKinds code: numbers run in sanad_no within anbar
// and type, and the year is text, as in the queries here. With nothing shown, stepping back goes
// to the last document and stepping forward to the first.
const DocumentKinds::Kind StockDocumentKind{
    .id = DocumentKinds::KindId::StockDocument,
    .table = "list_inout",
    .number = "sanad_no",
    .textYear = true,
    .keyColumns = {"anbar", "type"},
    .browse = {.previousFromNothing = DocumentBrowse::Move::Last, .nextFromNothing = DocumentBrowse::Move::First},
    .posting = {{.tag = "Inout",
                 .tagEnd = DocumentKinds::TagEnd::KeyValue,
                 .tagKeyColumn = 1,
                 .numberInReference = true,
                 .noteKeyColumn = 0,
                 .backLinks = {{"inout", "sanad_m"}}}},
};
namespace {
// Exists for the call alone, which registers the kind during static initialisation. It must stay
// below StockDocumentKind, since objects of one source file are initialised in the order they are
// written.
[[maybe_unused]] const bool stockDocumentDeclared = DocumentKinds::declare(StockDocumentKind);
} // namespace

QString detailCode(const QString &typed) { return AccountCodes::detailText(typed); }

// An unknown code gives an empty name, which storeHead takes as a refusal.
QString detailName(const QSqlDatabase &db, const QString &year, const QString &code, const QStringList &groups)
{
    return DetailLookup::name(db, year, DetailLookup::Source::details(groups), code).value_or(QString());
}

// Checks the date, settles the number under the lock, checks state and neighbours, then inserts or
// updates. Callers should go on with the returned number, since in new mode it can differ from the
// one they passed. The second returned value tells whether a head was inserted.
HeadStored storeHead(const QSqlDatabase &db, const TypeConfig &type, const HeadInput &in)
{
    const QString dateMessage = DateValidationMessage(in.date);
    if (!dateMessage.isEmpty())
        throw UserError(dateMessage);
    // Dates are compared as text, which matches calendar order only for a fixed-width form with
    // the year first. An empty year limit is not checked.
    if ((!in.yearStart.isEmpty() && in.date < in.yearStart) || (!in.yearEnd.isEmpty() && in.date > in.yearEnd))
        throw UserError(VoucherText::DateOutsideYear);

    TransactionGuard tx(db);
    // Has to precede newDocument below: a number read before the lock could be taken by another
    // store in the meantime.
    tx.lockNumbering(numberingKey(in.key));
    DocKey key = in.key;
    bool adding = in.newMode;
    if (adding) {
        // Another user may have taken the number since "جديد".
        const NewDocument again = newDocument(db, key.year, key.warehouse, key.type);
        key.number = again.number;
        // An empty last document is taken over by updating its head, so the state check below
        // applies to it even though the user asked for a new one.
        adding = !again.reuse;
    }
    if (!adding) {
        const QVariant state = headState(db, key);
        if (state.isValid() && state.toInt() == 2)
            throw UserError(EditConfirmed);
        if (state.isValid() && state.toInt() == 3)
            throw UserError(EditFinal);
    }
    // The neighbours are the nearest existing numbers, not number minus and plus one: with 3, 5
    // and 8 stored, document 5 must lie between the dates of 3 and 8. Equal dates are accepted.
    if (in.controlDateOrder) {
        const QString lower =
            Db::scalar(db,
                       QStringLiteral("SELECT r_date FROM list_inout WHERE r_year = ? AND anbar = ? AND type = ? AND "
                                      "sanad_no = (SELECT MAX(sanad_no) FROM list_inout WHERE r_year = ? AND "
                                      "anbar = ? AND type = ? AND sanad_no < ?)"),
                       {key.year, key.warehouse, key.type, key.year, key.warehouse, key.type, key.number})
                .toString();
        const QString upper =
            Db::scalar(db,
                       QStringLiteral("SELECT r_date FROM list_inout WHERE r_year = ? AND anbar = ? AND type = ? AND "
                                      "sanad_no = (SELECT MIN(sanad_no) FROM list_inout WHERE r_year = ? AND "
                                      "anbar = ? AND type = ? AND sanad_no > ?)"),
                       {key.year, key.warehouse, key.type, key.year, key.warehouse, key.type, key.number})
                .toString();
        // At the ends of the series the year's limits replace the missing neighbour. An empty
        // lower limit needs no test below, because no text sorts before an empty one, while an
        // empty upper limit would refuse every date.
        const QString from = lower.isEmpty() ? in.yearStart : lower;
        const QString to = upper.isEmpty() ? in.yearEnd : upper;
        if (in.date < from || (!to.isEmpty() && in.date > to))
            throw UserError(DateOrder);
    }
    QString counterparty = in.counterparty.trimmed();
    // Where the type shows a detail in the head, the code must have a name within the type's
    // groups and is stored in the form detailCode gives it. Otherwise the trimmed text is kept
    // unchecked.
    if (type.showsHeadDetail()) {
        if (detailName(db, key.year, counterparty, type.detailGroups).isEmpty())
            throw UserError(CounterpartyWrong);
        counterparty = detailCode(counterparty);
    }
    // On invoice-style documents the second to fourth notes hold the party's details and are also
    // copied to acc, replacing what that code had there. A counterparty that is not a number is
    // skipped, since the code is bound as an integer.
    if (type.invoiceStyle && !counterparty.isEmpty()) {
        bool ok = false;
        const qint64 person = counterparty.toLongLong(&ok);
        if (ok)
            Db::exec(db,
                     QStringLiteral("INSERT INTO acc (r_year, code, nacode, address, tel) VALUES (?, ?, ?, ?, ?) "
                                    "ON CONFLICT (r_year, code) DO UPDATE SET nacode = excluded.nacode, "
                                    "address = excluded.address, tel = excluded.tel"),
                     {key.year.toInt(), person, in.notes[1].left(50), in.notes[2].left(200), in.notes[3].left(50)});
    }
    // When the type keeps its notes elsewhere, a new head gets empty texts, while the update below
    // leaves the stored columns alone.
    QVariantList notes;
    for (const QString &n : in.notes)
        notes << (type.notesInHead ? QVariant(NormalizeKafYeh(n).left(200)) : QVariant(QString()));
    if (adding) {
        Db::exec(db,
                 QStringLiteral(
                     "INSERT INTO list_inout (r_year, anbar, type, sanad_no, r_date, tafsil, k1, k2, k3, k4, k5, k6, "
                     "flag, personal_sabt, typesale) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?)"),
                 QVariantList{key.year, key.warehouse, key.type, key.number, in.date, counterparty} + notes +
                     QVariantList{in.user, in.saleType.left(50)});
    } else {
        // Storing again puts the flag back to 1 and keeps personal_sabt, so the user recorded at
        // the insert remains.
        QString sql = QStringLiteral("UPDATE list_inout SET r_date = ?, tafsil = ?, flag = 1, typesale = ?");
        QVariantList binds = {in.date, counterparty, in.saleType.left(50)};
        if (type.notesInHead) {
            sql += QStringLiteral(", k1 = ?, k2 = ?, k3 = ?, k4 = ?, k5 = ?, k6 = ?");
            binds += notes;
        }
        // The binds are positional: date, party and sale type, then the optional notes, then the
        // key. SQL parts and values have to be extended in the same order.
        sql += QStringLiteral(" WHERE r_year = ? AND anbar = ? AND type = ? AND sanad_no = ?");
        binds << key.year << key.warehouse << key.type << key.number;
        Db::exec(db, sql, binds);
        // Lines carry their own copy of the date, which StandardPrices::rows sorts by to find an
        // item's last price, so it must follow the head.
        Db::exec(
            db,
            QStringLiteral("UPDATE inout SET r_date = ? WHERE r_year = ? AND anbar = ? AND type = ? AND sanad_no = ?"),
            {in.date, key.year, key.warehouse, key.type, key.number});
    }
    tx.commit();
    return {key.number, adding};
}

// A missing head comes back with found unset and the other fields at their defaults.
Head readHead(const QSqlDatabase &db, const DocKey &k)
{
    Head h;
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral("SELECT r_date, tafsil, typesale, k1, k2, k3, k4, k5, k6, flag, sayerHazinehha, takhfif "
                       "FROM list_inout WHERE r_year = ? AND anbar = ? AND type = ? AND sanad_no = ?"),
        {k.year, k.warehouse, k.type, k.number});
    if (!q.next())
        return h;
    h.found = true;
    // Positions follow the SELECT list: 3 to 8 are the notes, 9 the flag, 10 and 11 the money
    // columns. Adding a column in the middle shifts them.
    auto s = [&](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };
    h.date = s(0);
    h.counterparty = s(1);
    h.saleType = s(2);
    for (int i = 0; i < 6; ++i)
        h.notes[static_cast<size_t>(i)] = s(3 + i);
    // A null flag stays null here, whereas headState reports it as 0.
    h.flag = q.value(9).isNull() ? QVariant() : QVariant(q.value(9).toInt());
    h.otherCosts = Money::fromDb(q.value(10)).raw();
    h.discount = Money::fromDb(q.value(11)).raw();
    return h;
}

// Refuses confirmed and final documents, then anything but the last number, then a document that
// still has lines. Returns the last number left, so deleting 7 after 6 gives 6, and 0 means the
// series is empty.
int deleteDocument(const QSqlDatabase &db, const DocKey &key)
{
    TransactionGuard tx(db);
    tx.lockNumbering(numberingKey(key));
    const QVariant state = headState(db, key);
    if (state.isValid() && state.toInt() == 2)
        throw UserError(EditConfirmed);
    if (state.isValid() && state.toInt() == 3)
        throw UserError(EditFinal);
    // Taking away only the last number leaves no gap in the series; the number is handed out again
    // by newDocument.
    if (key.number != lastNumber(db, key.year, key.warehouse, key.type))
        throw UserError(DeleteMiddle);
    if (lineCount(db, key) > 0)
        throw UserError(DeleteWithLines);
    Db::exec(db, QStringLiteral("DELETE FROM list_inout WHERE r_year = ? AND anbar = ? AND type = ? AND sanad_no = ?"),
             {key.year, key.warehouse, key.type, key.number});
    const int last = lastNumber(db, key.year, key.warehouse, key.type);
    tx.commit();
    return last;
}

// Adds up mablagh_kol over the document's lines on each call, so the total is in raw money and
// reflects the stored lines; the head's own other costs and discount are not included.
qint64 documentSum(const QSqlDatabase &db, const DocKey &k)
{
    return Db::toInt64(
        Db::scalarCached(db,
                         QStringLiteral("SELECT ") + Db::sumMoney(QStringLiteral("mablagh_kol")) +
                             QStringLiteral(" FROM inout WHERE r_year = ? AND anbar = ? AND type = ? AND sanad_no = ?"),
                         {k.year, k.warehouse, k.type, k.number}));
}

} // namespace StockDocuments
