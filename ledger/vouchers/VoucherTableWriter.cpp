/*
 * Runs the UPDATE, DELETE and upsert statements on voucher rows that already exist, each confined
 * to one year. A writer first announces the change, then sends its SQL through Db with the values
 * bound. The state lives in `flag`, on the head and again on its lines: '1' issued, '2' temporary,
 * '3' confirmed, '4' final. Most of the state changes test it in their WHERE, so a row in another
 * state is passed over and shows up only as a lower count. Final registration runs in order: park
 * head and lines on a spare number, then finalize them from there.
 */
#include "vouchers/VoucherTableWriter.h"

#include "ChangeNotices.h"
#include "db/Database.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <stdexcept>

namespace VoucherTables {

namespace {

// A head nobody else holds for editing.
const QString LockFree = QStringLiteral("(personal IS NULL OR TRIM(personal) = '' OR personal = ?)");

// Gate for the column names that are pasted into SQL, since a column name cannot be a bound value.
// It is called while the statement text is being built, so an unknown name throws before any
// UPDATE is sent. The result is the caller's own string, spelled as it was passed.
const QString &checkedColumn(const QString &column)
{
    if (!isLineColumn(column))
        throw std::invalid_argument("not a column of the voucher lines");
    return column;
}

} // namespace

void announce(const QSqlDatabase &db, const QString &year)
{
    Changes::announce(db, {.what = Changes::What::Voucher, .year = year});
}

// The name is lowered before the lookup, so "T220" and "t220" both pass; new entries must be lower
// case or they are never found. `id`, `r_year`, `sanad_no` and `radif` are absent, which keeps the
// single-column setters from changing what identifies a line.
bool isLineColumn(const QString &column)
{
    static const QSet<QString> columns{
        QStringLiteral("r_date"),      QStringLiteral("tafsily"),     QStringLiteral("moein"),
        QStringLiteral("name"),        QStringLiteral("bedehkar"),    QStringLiteral("bestankar"),
        QStringLiteral("most_no"),     QStringLiteral("flag"),        QStringLiteral("type_sanad"),
        QStringLiteral("sanad_1"),     QStringLiteral("sanad_2"),     QStringLiteral("personal_sabt"),
        QStringLiteral("date_sabt"),   QStringLiteral("sarresid"),    QStringLiteral("kind"),
        QStringLiteral("sanad_eslah"), QStringLiteral("radif_eslah"), QStringLiteral("date_eslah"),
        QStringLiteral("tafsily2"),    QStringLiteral("tafsily3"),    QStringLiteral("qty_bed"),
        QStringLiteral("qty_bes"),     QStringLiteral("engheza"),     QStringLiteral("checked"),
        QStringLiteral("note"),        QStringLiteral("atf1"),        QStringLiteral("t220")};
    return columns.contains(column.toLower());
}

// ---- heads -------------------------------------------------------------------

int holdHead(const QSqlDatabase &db, const QString &year, int number, const QString &flag, const QString &user)
{
    announce(db, year);
    // `user` is bound twice: first as the new holder, last for the placeholder inside LockFree.
    // Test and write are one statement, so no earlier read can go stale. With `personal` = 'A', a
    // call for 'B' gives 0, while a repeated call for 'A' gives 1 again.
    return Db::execCount(db,
                         QStringLiteral("UPDATE list_asnad SET personal = ? WHERE r_year = ? AND sanad_no = ? "
                                        "AND flag = ? AND ") +
                             LockFree,
                         {user, year, number, flag, user});
}

// LockFree in the WHERE leaves another user's lock alone; releasing a head that is already free
// does no harm. Nothing is returned, so the caller cannot tell these cases apart.
void releaseHead(const QSqlDatabase &db, const QString &year, int number, const QString &flag, const QString &user)
{
    announce(db, year);
    Db::exec(
        db,
        QStringLiteral("UPDATE list_asnad SET personal = NULL WHERE r_year = ? AND sanad_no = ? AND flag = ? AND ") +
            LockFree,
        {year, number, flag, user});
}

// Both statements look for `oldNumber`, and neither tests the state. The order of the bound values
// differs between them: the head takes date, description, type, the lines type, date. Passing the
// same number twice changes only the other fields.
void rewriteHead(const QSqlDatabase &db, const QString &year, int oldNumber, int newNumber, const QString &date,
                 int type, const QString &description)
{
    announce(db, year);
    Db::exec(db,
             QStringLiteral("UPDATE list_asnad SET sanad_no = ?, r_date = ?, sharh = ?, type_sanad = ? "
                            "WHERE r_year = ? AND sanad_no = ?"),
             {newNumber, date, description, type, year, oldNumber});
    Db::exec(
        db,
        QStringLiteral("UPDATE mas_doc SET sanad_no = ?, type_sanad = ?, r_date = ? WHERE r_year = ? AND sanad_no = ?"),
        {newNumber, type, date, year, oldNumber});
}

void moveVoucher(const QSqlDatabase &db, const QString &year, int from, int to)
{
    announce(db, year);
    // The earlier number is stored as text. Moving 12 to 40 leaves '12' on head and lines; moving
    // 40 on to 50 replaces it with '40', so only the last step is remembered.
    const QString old = QString::number(from);
    Db::exec(db, QStringLiteral("UPDATE list_asnad SET sanad_no = ?, sanad2 = ? WHERE r_year = ? AND sanad_no = ?"),
             {to, old, year, from});
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET sanad_no = ?, sanad_2 = ? WHERE r_year = ? AND sanad_no = ?"),
             {to, old, year, from});
}

// Both ends of the range are included, and heads in it that are not issued stay. With `from` above
// `to` nothing matches.
void deleteIssuedHeads(const QSqlDatabase &db, const QString &year, int from, int to)
{
    announce(db, year);
    Db::exec(
        db,
        QStringLiteral("DELETE FROM list_asnad WHERE r_year = ? AND sanad_no >= ? AND sanad_no <= ? AND flag = '1'"),
        {year, from, to});
}

// ---- states ------------------------------------------------------------------

int makeTemporary(const QSqlDatabase &db, const QString &year, int from, int to)
{
    announce(db, year);
    // Leaving or entering the issued state sends VoucherSums as well as Voucher; the confirming
    // functions send only Voucher.
    Changes::announce(db, {.what = Changes::What::VoucherSums, .year = year});
    // Lines first, while their heads still say which vouchers are issued.
    Db::exec(db,
             QStringLiteral("UPDATE mas_doc SET flag = '2' WHERE r_year = ? AND sanad_no >= ? AND sanad_no <= ? "
                            "AND EXISTS (SELECT 1 FROM list_asnad h WHERE h.r_year = mas_doc.r_year "
                            "AND h.sanad_no = mas_doc.sanad_no AND h.flag = '1')"),
             {year, from, to});
    // Must stay second: once the heads carry '2', the EXISTS test above finds no issued voucher
    // and the lines would keep their old state. If 5 and 7 are issued and 6 is confirmed, the
    // range 5 to 7 returns 2 and leaves voucher 6 as it was.
    return Db::execCount(db,
                         QStringLiteral("UPDATE list_asnad SET flag = '2' WHERE r_year = ? AND sanad_no >= ? "
                                        "AND sanad_no <= ? AND flag = '1'"),
                         {year, from, to});
}

// Here the head goes first, the reverse of makeTemporary, because its row count decides whether
// the lines may follow.
int makeIssued(const QSqlDatabase &db, const QString &year, int number)
{
    announce(db, year);
    Changes::announce(db, {.what = Changes::What::VoucherSums, .year = year});
    const int moved = Db::execCount(db,
                                    QStringLiteral("UPDATE list_asnad SET flag = '1' WHERE r_year = ? AND sanad_no = ? "
                                                   "AND flag IN ('2', '3')"),
                                    {year, number});
    // The line update has no state test of its own. Without this check the lines of a final
    // voucher, whose head was refused above, would fall back to '1'.
    if (moved > 0)
        Db::exec(db, QStringLiteral("UPDATE mas_doc SET flag = '1' WHERE r_year = ? AND sanad_no = ?"), {year, number});
    return moved;
}

// '3' is accepted as well as '2', so confirming twice still returns 1. A 0 means that there is no
// such head or that it is issued or final. The lines are left to confirmLines.
int confirmHead(const QSqlDatabase &db, const QString &year, int number)
{
    announce(db, year);
    return Db::execCount(db,
                         QStringLiteral("UPDATE list_asnad SET flag = '3' WHERE r_year = ? AND sanad_no = ? "
                                        "AND flag IN ('2', '3')"),
                         {year, number});
}

// Looks only at the lines' own states, not at the head, so the caller must settle first that the
// voucher may be confirmed.
void confirmLines(const QSqlDatabase &db, const QString &year, int number)
{
    announce(db, year);
    Db::exec(db,
             QStringLiteral("UPDATE mas_doc SET flag = '3' WHERE r_year = ? AND sanad_no = ? AND flag IN ('2', '3')"),
             {year, number});
}

// Changes heads only. Their lines stay '2' until confirmLines or alignLineStates brings them
// along.
int confirmTemporaryHeads(const QSqlDatabase &db, const QString &year)
{
    announce(db, year);
    return Db::execCount(db, QStringLiteral("UPDATE list_asnad SET flag = '3' WHERE r_year = ? AND flag = '2'"),
                         {year});
}

// COALESCE makes a null state equal to an empty one and lets a null be compared at all: head '3'
// over a null line gives '3' <> '' and the line is written, whereas a plain <> with null would
// skip it. The SQLite branch depends on the automatic index name of `mas_doc`; if the table's name
// or the order of its unique constraints changes, INDEXED BY makes the statement fail rather than
// run slowly.
void alignLineStates(const QSqlDatabase &db, const QString &year)
{
    announce(db, year);
    // Only lines that have a head and differ from it. On PostgreSQL the
    // year's lines are read in the order of the table, each matched with its
    // head in memory and changed where it was read.
    if (Db::isPostgres(db))
        Db::exec(db,
                 QStringLiteral("UPDATE mas_doc d SET flag = h.flag FROM list_asnad h WHERE h.r_year = ? AND "
                                "d.r_year = h.r_year AND d.sanad_no = h.sanad_no AND "
                                "COALESCE(h.flag, '') <> COALESCE(d.flag, '')"),
                 {year});
    else
        // The heads come first (CROSS JOIN keeps SQLite to that order) and
        // each one's lines are reached by the table's key, named here:
        // without statistics SQLite takes the widest index, which holds every
        // column read, and walks the whole year in it for each head. An
        // upsert of the lines' own keys (each finds its line, so none is
        // inserted) changes them in that order, the order of the table; no
        // index holds a line's state.
        Db::exec(db,
                 QStringLiteral("INSERT INTO mas_doc (r_year, sanad_no, radif, flag) SELECT d.r_year, d.sanad_no, "
                                "d.radif, h.flag FROM list_asnad h CROSS JOIN mas_doc d INDEXED BY "
                                "sqlite_autoindex_mas_doc_1 ON d.r_year = h.r_year AND "
                                "d.sanad_no = h.sanad_no WHERE h.r_year = ? AND COALESCE(h.flag, '') <> "
                                "COALESCE(d.flag, '') "
                                "ON CONFLICT (r_year, sanad_no, radif) DO UPDATE SET flag = excluded.flag"),
                 {year});
}

// ---- final registration ------------------------------------------------------

int parkConfirmedHead(const QSqlDatabase &db, const QString &year, int number, int parked, bool keepOld)
{
    announce(db, year);
    const QString old = QString::number(number);
    // Both conditionals must choose alike, as the longer text has four placeholders and the
    // shorter three. The state stays '3' while parked, which is what finalizeHead looks for.
    return Db::execCount(
        db,
        keepOld ? QStringLiteral("UPDATE list_asnad SET sanad_no = ?, sanad2 = ? WHERE r_year = ? AND sanad_no = ? "
                                 "AND flag = '3'")
                : QStringLiteral("UPDATE list_asnad SET sanad_no = ? WHERE r_year = ? AND sanad_no = ? AND flag = '3'"),
        keepOld ? QVariantList{parked, old, year, number} : QVariantList{parked, year, number});
}

// Takes all lines of the number, whatever their state. `keepOld` also decides how they can be
// finished: it fills `sanad_2`, and finalizeLines passes over lines with a value there, so those
// need finalizeLine one by one.
void parkLines(const QSqlDatabase &db, const QString &year, int number, int parked, bool keepOld)
{
    announce(db, year);
    if (keepOld)
        Db::exec(db, QStringLiteral("UPDATE mas_doc SET sanad_no = ?, sanad_2 = ? WHERE r_year = ? AND sanad_no = ?"),
                 {parked, QString::number(number), year, number});
    else
        Db::exec(db, QStringLiteral("UPDATE mas_doc SET sanad_no = ? WHERE r_year = ? AND sanad_no = ?"),
                 {parked, year, number});
}

// For parked 1, target 7 and sanad1 12, a line with a blank `sanad_2` ends up under 7 with
// `sanad_1` = 12 and state '4'. A line carrying '9' in `sanad_2` stays under 1 for finalizeLine.
void finalizeLines(const QSqlDatabase &db, const QString &year, int parked, int target, int sanad1)
{
    announce(db, year);
    Db::exec(db,
             QStringLiteral("UPDATE mas_doc SET flag = '4', sanad_1 = ?, sanad_no = ? WHERE r_year = ? "
                            "AND sanad_no = ? AND (sanad_2 IS NULL OR TRIM(sanad_2) = '')"),
             {sanad1, target, year, parked});
}

// Finds the line by its parked number and `radif`, without testing `sanad_2` or the state. `radif`
// is kept, so it must still be free under `target`.
void finalizeLine(const QSqlDatabase &db, const QString &year, int parked, int radif, int target, int sanad1)
{
    announce(db, year);
    Db::exec(db,
             QStringLiteral("UPDATE mas_doc SET flag = '4', sanad_1 = ?, sanad_no = ? WHERE r_year = ? "
                            "AND sanad_no = ? AND radif = ?"),
             {sanad1, target, year, parked, radif});
}

// Works only on a head still in state '3' under the parked number. A second call finds neither and
// returns 0, so the final date is not overwritten.
int finalizeHead(const QSqlDatabase &db, const QString &year, int parked, int target, int sanad1, const QString &date)
{
    announce(db, year);
    return Db::execCount(db,
                         QStringLiteral("UPDATE list_asnad SET sanad1 = ?, sanad_no = ?, flag = '4', "
                                        "date_gatei_kardan = ? WHERE r_year = ? AND sanad_no = ? "
                                        "AND flag = '3'"),
                         {sanad1, target, date, year, parked});
}

// ---- lines -------------------------------------------------------------------

void setLineColumn(const QSqlDatabase &db, const QString &year, int number, int radif, const QString &column,
                   const QVariant &value)
{
    announce(db, year);
    // Only the checked column name enters the text; the value and the keys are bound. There is no
    // state test and no count, so a line that is gone goes unnoticed; the two functions below
    // report it.
    Db::exec(db,
             QStringLiteral("UPDATE mas_doc SET %1 = ? WHERE r_year = ? AND sanad_no = ? AND radif = ?")
                 .arg(checkedColumn(column)),
             {value, year, number, radif});
}

int setReadLineColumn(const QSqlDatabase &db, const QString &year, qint64 id, int number, int radif,
                      const QString &column, const QVariant &value)
{
    announce(db, year);
    return Db::execCount(
        db,
        QStringLiteral("UPDATE mas_doc SET %1 = ? WHERE id = ? AND r_year = ? AND sanad_no = ? AND radif = ?")
            .arg(checkedColumn(column)),
        {value, QVariant::fromValue<qlonglong>(id), year, number, radif});
}

int setReviewedLineColumn(const QSqlDatabase &db, const QString &year, qint64 id, int number, int radif,
                          const QString &column, const QVariant &value)
{
    announce(db, year);
    // Sent whichever column is written, a note as much as an amount.
    Changes::announce(db, {.what = Changes::What::VoucherSums, .year = year});
    return Db::execCount(db,
                         QStringLiteral("UPDATE mas_doc SET %1 = ? WHERE id = ? AND r_year = ? AND sanad_no = ? AND "
                                        "radif = ? AND flag IN ('2', '3')")
                             .arg(checkedColumn(column)),
                         {value, QVariant::fromValue<qlonglong>(id), year, number, radif});
}

// The statement grows in pieces, and each piece must append its values in the order of its
// placeholders. `r_date` is not among the columns, so the line keeps its date.
void rewriteLine(const QSqlDatabase &db, const QString &year, int number, int radif, const LineEdit &l)
{
    announce(db, year);
    QString sql =
        QStringLiteral(
            "UPDATE mas_doc SET tafsily = ?, moein = ?, sarresid = ?, engheza = ?, name = ?, type_sanad = ?, most_no = ?, "
            "bedehkar = ?, bestankar = ?, personal_sabt = ?, date_sabt = %1, tafsily2 = ?, tafsily3 = ?, checked = ?")
            .arg(Db::nowExpr(db));
    // Thirteen values for the thirteen placeholders above. `date_sabt` has none, because its value
    // is an SQL expression put into the text. A new column must be added at the same position in
    // both lists.
    QVariantList binds{l.tafsily,
                       l.moein,
                       l.dueDate,
                       l.expiry,
                       l.name,
                       l.type,
                       l.reference.isEmpty() ? QStringLiteral("0") : l.reference,
                       l.debit.toDb(),
                       l.credit.toDb(),
                       l.writtenBy,
                       l.tafsily2,
                       l.tafsily3,
                       l.checked};
    // isValid, not isNull: a default QVariant leaves both quantities alone, while a typed null is
    // valid and empties both. A quantity of 5 on the credit side stores `qty_bes` = 5 and clears
    // `qty_bed`.
    if (l.quantity.isValid()) {
        // The quantity belongs to the line's side only.
        sql += l.quantityIsCredit ? QStringLiteral(", qty_bes = ?, qty_bed = NULL")
                                  : QStringLiteral(", qty_bed = ?, qty_bes = NULL");
        binds << l.quantity;
    }
    // Same rule as for the quantity: a valid null clears the note, an invalid value leaves it.
    if (l.sheet.isValid()) {
        sql += QStringLiteral(", note = ?");
        binds << l.sheet;
    }
    sql += QStringLiteral(" WHERE r_year = ? AND sanad_no = ? AND radif = ?");
    // The keys are bound last because the WHERE follows the optional columns; bound earlier, they
    // would slide into those placeholders.
    binds << year << number << radif;
    Db::exec(db, sql, binds);
}

void setLineChecked(const QSqlDatabase &db, const QString &year, int number, int radif, bool checked)
{
    announce(db, year);
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET checked = ? WHERE r_year = ? AND sanad_no = ? AND radif = ?"),
             {checked, year, number, radif});
}

void setReferenceChecked(const QSqlDatabase &db, const QString &year, const QString &moein, const QString &tafsily,
                         const QString &reference, bool checked)
{
    announce(db, year);
    // COALESCE lets an empty `reference` also find lines whose `most_no` is null, which a plain
    // comparison would miss.
    Db::exec(db,
             QStringLiteral("UPDATE mas_doc SET checked = ? WHERE r_year = ? AND moein = ? AND tafsily = ? "
                            "AND COALESCE(most_no, '') = ?"),
             {checked, year, moein, tafsily, reference});
}

// The other lines keep their `radif`, so a gap can remain. The head is not touched.
void deleteLine(const QSqlDatabase &db, const QString &year, int number, int radif)
{
    announce(db, year);
    Db::exec(db, QStringLiteral("DELETE FROM mas_doc WHERE r_year = ? AND sanad_no = ? AND radif = ?"),
             {year, number, radif});
}

int swapLineSides(const QSqlDatabase &db, const QString &year, int number, int radif)
{
    announce(db, year);
    // SQL reads both right-hand sides from the row as it was, so no temporary value is needed: 500
    // and 0 become 0 and 500. The quantity columns are not swapped.
    return Db::execCount(db,
                         QStringLiteral("UPDATE mas_doc SET bedehkar = bestankar, bestankar = bedehkar "
                                        "WHERE r_year = ? AND sanad_no = ? AND radif = ?"),
                         {year, number, radif});
}

int setLineCorrection(const QSqlDatabase &db, const QString &year, int number, int radif, const QVariant &sanadEslah,
                      const QVariant &radifEslah, const QVariant &dateEslah)
{
    announce(db, year);
    return Db::execCount(db,
                         QStringLiteral("UPDATE mas_doc SET sanad_eslah = ?, radif_eslah = ?, date_eslah = ? "
                                        "WHERE r_year = ? AND sanad_no = ? AND radif = ?"),
                         {sanadEslah, radifEslah, dateEslah, year, number, radif});
}

void setLineNumber(const QSqlDatabase &db, const QString &year, int number, int radif, int newRadif)
{
    announce(db, year);
    Db::execCached(db, QStringLiteral("UPDATE mas_doc SET radif = ? WHERE r_year = ? AND sanad_no = ? AND radif = ?"),
                   {newRadif, year, number, radif});
}

void moveIssuedLines(const QSqlDatabase &db, const QString &year, int from, int to, int radifOffset,
                     const QString &date, const QString &user)
{
    announce(db, year);
    const QString move = QStringLiteral("UPDATE mas_doc SET sanad_2 = ?, sanad_no = ?, radif = radif + ?, r_date = ?, "
                                        "personal_sabt = ?, date_sabt = ") +
        Db::nowExpr(db) + QStringLiteral(" WHERE r_year = ? AND sanad_no = ? AND flag = '1'");
    Db::execCached(db, move, {QString::number(from), to, radifOffset, date, user, year, from});
}

// Applies in every state, final lines included, and under any `moein`. Only `tafsily` is replaced;
// `tafsily2` and `tafsily3` keep their values.
void replaceDetail(const QSqlDatabase &db, const QString &year, const QString &from, const QString &to)
{
    announce(db, year);
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET tafsily = ? WHERE r_year = ? AND tafsily = ?"), {to, year, from});
}

int setLineTypes(const QSqlDatabase &db, const QString &year, int number, const QVariant &type)
{
    announce(db, year);
    // Null needs its own statement, since `<> NULL` is never true in SQL and would match no line
    // that has a type.
    if (type.isNull())
        return Db::execCached(db,
                              QStringLiteral("UPDATE mas_doc SET type_sanad = NULL WHERE r_year = ? "
                                             "AND sanad_no = ? AND type_sanad IS NOT NULL"),
                              {year, number});
    // Lines that already have the type are left out, so the count is of real changes: with types
    // null, 2 and 3, setting 2 returns 2. The null test is needed because `<>` alone would skip
    // lines without a type.
    return Db::execCached(db,
                          QStringLiteral("UPDATE mas_doc SET type_sanad = ? WHERE r_year = ? "
                                         "AND sanad_no = ? AND (type_sanad IS NULL OR type_sanad <> ?)"),
                          {type.toLongLong(), year, number, type.toLongLong()});
}

// ---- marks -------------------------------------------------------------------

int setTransferMark(const QSqlDatabase &db, const QString &year, qint64 lineId, bool selected)
{
    announce(db, year);
    // The old mark is part of the condition, so a line marked 2 is changed by neither form and
    // gives 0, as does selecting a line twice.
    const QString sql = selected ? QStringLiteral("UPDATE mas_doc SET T220 = 1 WHERE T220 IS NULL")
                                 : QStringLiteral("UPDATE mas_doc SET T220 = NULL WHERE T220 = 1");
    // The state is compared as text: '2', '3' and '4' pass, '1' and null do not.
    return Db::execCount(db, sql + QStringLiteral(" AND flag > '1' AND r_year = ? AND id = ?"),
                         {year, QVariant::fromValue<qlonglong>(lineId)});
}

// Sets 1 whatever mark the line had, including a 2, unlike setTransferMark.
void markIssuedForTransfer(const QSqlDatabase &db, const QString &year, int number)
{
    announce(db, year);
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET T220 = 1 WHERE r_year = ? AND sanad_no = ? AND flag = '1'"),
             {year, number});
}

void markTransferred(const QSqlDatabase &db, const QString &year, int number, int radif)
{
    announce(db, year);
    Db::execCached(db, QStringLiteral("UPDATE mas_doc SET T220 = 2 WHERE r_year = ? AND sanad_no = ? AND radif = ?"),
                   {year, number, radif});
}

void clearPairNumbers(const QSqlDatabase &db, const QString &year, const QString &moein, const QString &tafsily,
                      const QString &from, const QString &to)
{
    announce(db, year);
    // Only lines still carrying a pair number are written: an account of
    // tens of thousands of lines is listed without rewriting each of them.
    QString sql = QStringLiteral("UPDATE mas_doc SET kind = NULL WHERE r_year = ? AND moein = ?");
    QVariantList binds{year, moein};
    // The text and the list of values grow together; the dates must be bound after the optional
    // `tafsily`, as their placeholders come after it.
    if (!tafsily.isEmpty()) {
        sql += QStringLiteral(" AND tafsily = ?");
        binds << tafsily;
    }
    // Both dates are included in the range.
    sql += QStringLiteral(" AND r_date >= ? AND r_date <= ? AND kind IS NOT NULL");
    binds << from << to;
    Db::exec(db, sql, binds);
}

// A line should occur only once in `changes`. On SQLite the last entry for it would win; on
// PostgreSQL, when one statement holds two rows for a line, which of them applies is not defined.
void writePairNumbers(const QSqlDatabase &db, const QString &year, const QVariantList &changes)
{
    announce(db, year);
    // SQLite takes one short statement a line best; PostgreSQL a round trip
    // a line (15 s for 25,000 pairs), so there many lines a statement.
    const int lines = int(changes.size() / 3);
    if (!Db::isPostgres(db)) {
        const QString one =
            QStringLiteral("UPDATE mas_doc SET kind = ? WHERE r_year = ? AND sanad_no = ? AND radif = ?");
        // The values are rearranged here: the pair number goes first, then the year, then voucher
        // and line.
        for (int i = 0; i < lines; ++i)
            Db::execCached(db, one, {changes.at(i * 3), year, changes.at(i * 3 + 1), changes.at(i * 3 + 2)});
        return;
    }
    constexpr int PerStatement = 500;
    // PostgreSQL would take bare placeholders in a VALUES list as text, which neither compares
    // with nor assigns to integer columns. The casts also give a null pair number its type.
    const QString row = QStringLiteral("(CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS INTEGER))");
    // 1,200 lines go out as batches of 500, 500 and 200, starting at 0, 500 and 1,000.
    for (int start = 0; start < lines; start += PerStatement) {
        const int n = std::min(PerStatement, lines - start);
        const QString sql =
            QStringLiteral("UPDATE mas_doc SET kind = v.column1 FROM (VALUES %1) AS v "
                           "WHERE mas_doc.r_year = ? AND mas_doc.sanad_no = v.column2 AND mas_doc.radif = v.column3")
                .arg(QStringList(n, row).join(QStringLiteral(", ")));
        // Cuts the batch's groups out of the flat list, already in the order of column1 to
        // column3: the second batch starts at value 1,500. A full batch binds 1,500 values and the
        // year, far below PostgreSQL's limit of 65,535 parameters for a statement.
        QVariantList binds = changes.mid(qsizetype(start) * 3, qsizetype(n) * 3);
        // The year's placeholder stands after the VALUES list, so it is bound last.
        binds << year;
        // Full batches share one prepared statement; the last one is run once.
        if (n == PerStatement)
            Db::execCached(db, sql, binds);
        else
            Db::exec(db, sql, binds);
    }
}

} // namespace VoucherTables
