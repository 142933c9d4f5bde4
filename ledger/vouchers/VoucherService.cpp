#include "vouchers/VoucherService.h"

#include "accounts/AccountTreeCache.h"
#include "db/Database.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherTableWriter.h"
#include "vouchers/VoucherTexts.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <tuple>

namespace Vouchers {

namespace {

/// A line's radif: its own when it has one (the running `radif` follows it),
/// else the next one.
int lineRadif(int own, int &radif)
{
    if (own <= 0)
        return ++radif;
    radif = std::max(radif, own);
    return own;
}

QVariant textOrNull(const QVariant &v, int width)
{
    if (v.isNull() || !v.isValid())
        return QVariant(QMetaType(QMetaType::QString));
    const QString t = v.toString().left(width);
    return t.isNull() ? QStringLiteral("") : t; // an empty text stays empty, not Null
}

QVariant nullable(const QVariant &v, QMetaType::Type type)
{
    if (v.isNull() || !v.isValid())
        return QVariant(QMetaType(type));
    return v;
}

QString numberingKey(const QString &year) { return QStringLiteral("list_asnad:") + year; }
QString voucherKey(const QString &year, int number) { return QStringLiteral("mas_doc:%1:%2").arg(year).arg(number); }

void takeLock(const QSqlDatabase &db, const QString &key)
{
    TransactionGuard g(db);
    g.lockNumbering(key);
    g.commit();
}

/// Takes several numbering locks of the current transaction at once
/// (PostgreSQL; SQLite's immediate transaction already holds the database).
void takeLocks(const QSqlDatabase &db, const QStringList &keys)
{
    if (!Db::isPostgres(db) || keys.isEmpty())
        return;
    QStringList calls;
    QVariantList binds;
    for (const QString &k : keys) {
        calls << QStringLiteral("pg_advisory_xact_lock(hashtext(?))");
        binds << k;
    }
    Db::execCached(db, QStringLiteral("SELECT ") + calls.join(QStringLiteral(", ")), binds);
}

Head headFrom(const QSqlQuery &q)
{
    Head h;
    h.year = q.value(0).toString();
    h.number = q.value(1).toInt();
    h.flag = q.value(2).toString().trimmed();
    h.date = q.value(3).toString();
    h.createdBy = q.value(4).toString();
    h.sanad1 = q.value(5);
    h.sanad2 = q.value(6);
    h.lockedBy = q.value(7);
    h.finalDate = q.value(8);
    h.type = q.value(9).toInt();
    h.description = q.value(10).toString();
    h.premission = q.value(11);
    return h;
}

/// The account paths of lines, for the tree cache.
QVector<VoucherService::AccountPath> pathsOf(const QVector<Line> &lines)
{
    QVector<VoucherService::AccountPath> paths;
    paths.reserve(lines.size());
    for (const Line &l : lines)
        if (hasDetail(l.tafsily))
            paths.append({l.moein.trimmed(), l.tafsily, l.tafsily2, l.tafsily3});
    return paths;
}

const QStringList LineColumns =
    QStringLiteral(
        "r_year, sanad_no, radif, r_date, tafsily, moein, name, bedehkar, bestankar, most_no, flag, type_sanad, sanad_1, "
        "sanad_2, personal_sabt, sarresid, kind, sanad_eslah, radif_eslah, date_eslah, tafsily2, tafsily3, qty_bed, "
        "qty_bes, engheza, checked, note, atf1, T220, id, date_sabt")
        .split(QStringLiteral(", "));

// The connection's own copy of the line table (PostgreSQL), where a voucher
// drawn a new number is written before the numbering is locked: the columns
// of mas_doc, emptied at the end of each transaction.
QString stagedLinesTable()
{
    return QStringLiteral(
        "CREATE TEMP TABLE IF NOT EXISTS mas_doc_staged (r_year VARCHAR(4), sanad_no INTEGER, radif INTEGER, "
        "r_date VARCHAR(10), tafsily VARCHAR(5), moein VARCHAR(5), name VARCHAR(100), bedehkar BIGINT, "
        "bestankar BIGINT, most_no VARCHAR(53), flag VARCHAR(1), type_sanad INTEGER, sanad_1 INTEGER, "
        "sanad_2 VARCHAR(6), personal_sabt VARCHAR(20), date_sabt TIMESTAMP, sarresid VARCHAR(10), kind INTEGER, "
        "sanad_eslah INTEGER, radif_eslah INTEGER, date_eslah VARCHAR(10), tafsily2 VARCHAR(10), "
        "tafsily3 VARCHAR(10), qty_bed DOUBLE PRECISION, qty_bes DOUBLE PRECISION, engheza VARCHAR(10), "
        "checked BOOLEAN, note VARCHAR(50), atf1 VARCHAR(50), T220 INTEGER, id BIGINT) ON COMMIT DELETE ROWS");
}

const QString HeadColumns = QStringLiteral(
    "r_year, sanad_no, flag, r_date, personal_sabt, sanad1, sanad2, personal, date_gatei_kardan, type_sanad, "
    "sharh, premission");

} // namespace

int stateGroup(const QString &flag)
{
    if (flag == FlagFinal)
        return 2;
    return flag == FlagTemporary || flag == FlagConfirmed ? 1 : 0;
}

QString stateName(const QString &flag)
{
    const QString f = flag.trimmed();
    if (f == FlagIssued)
        return VoucherText::StateIssued;
    if (f == FlagTemporary)
        return VoucherText::StateTemporary;
    if (f == FlagConfirmed)
        return VoucherText::StateConfirmed;
    if (f == FlagFinal)
        return VoucherText::StateFinal;
    return {};
}

std::optional<QString> detailCode(const QString &typed)
{
    const QString t = InputRules::LatinDigits(typed.trimmed());
    if (t.isEmpty())
        return NoDetail;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok || n > 99999)
        return std::nullopt;
    return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
}

bool hasDetail(const QString &code)
{
    const QString t = code.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok && n != 0;
}

VoucherService::VoucherService(const QSqlDatabase &db, const QString &userCode) : m_db(db), m_user(userCode) {}

// ---- numbers ---------------------------------------------------------------

int VoucherService::nextNumber(const QString &year) const
{
    return Db::scalarCached(
               m_db, QStringLiteral("SELECT COALESCE(MAX(sanad_no), 1) + 1 FROM list_asnad WHERE r_year = ?"), {year})
        .toInt();
}

int VoucherService::largestNumber(const QString &year) const
{
    return Db::scalar(m_db, QStringLiteral("SELECT COALESCE(MAX(sanad_no), 0) FROM list_asnad WHERE r_year = ?"),
                      {year})
        .toInt();
}

void VoucherService::lockNumbering(const QString &year) const { takeLock(m_db, numberingKey(year)); }

void VoucherService::lockVoucher(const QString &year, int number) const { takeLocks(m_db, {voucherKey(year, number)}); }

// ---- heads -----------------------------------------------------------------

QVariantList VoucherService::headValues(const Head &h) const
{
    return {h.year,
            h.number,
            h.flag,
            h.date,
            h.createdBy.isEmpty() ? m_user : h.createdBy,
            nullable(h.sanad1, QMetaType::Int),
            textOrNull(h.sanad2, 6),
            textOrNull(h.lockedBy, 20),
            textOrNull(h.finalDate, 10),
            h.type,
            h.description.left(DescriptionWidth),
            nullable(h.premission, QMetaType::Int)};
}

void VoucherService::insertHead(const Head &h)
{
    VoucherTables::announce(m_db, h.year);
    Db::execCached(m_db,
                   QStringLiteral("INSERT INTO list_asnad (") + HeadColumns +
                       QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   headValues(h));
}

void VoucherService::appendHead(const Head &h)
{
    TransactionGuard tx(m_db);
    tx.lockNumbering(numberingKey(h.year));
    if (exists(h.year, h.number))
        throw NumberTaken(h.number);
    insertHead(h);
    tx.commit();
}

int VoucherService::appendHeadNumbered(Head h)
{
    TransactionGuard tx(m_db);
    tx.lockNumbering(numberingKey(h.year));
    h.number = nextNumber(h.year); // free: drawn under the lock
    insertHead(h);
    tx.commit();
    return h.number;
}

std::optional<Head> VoucherService::head(const QString &year, int number) const
{
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT ") + HeadColumns +
                               QStringLiteral(" FROM list_asnad WHERE r_year = ? AND sanad_no = ?"),
                           {year, number});
    if (!q.next())
        return std::nullopt;
    return headFrom(q);
}

bool VoucherService::exists(const QString &year, int number) const
{
    return Db::scalarCached(m_db, QStringLiteral("SELECT 1 FROM list_asnad WHERE r_year = ? AND sanad_no = ?"),
                            {year, number})
        .isValid();
}

std::optional<QString> VoucherService::flagOf(const QString &year, int number) const
{
    const QVariant v = Db::scalar(m_db, QStringLiteral("SELECT flag FROM list_asnad WHERE r_year = ? AND sanad_no = ?"),
                                  {year, number});
    if (!v.isValid())
        return std::nullopt;
    return v.toString().trimmed();
}

std::optional<QString> VoucherService::flagOfOldNumber(const QString &year, int sanad1) const
{
    const QVariant v = Db::scalar(
        m_db, QStringLiteral("SELECT flag FROM list_asnad WHERE r_year = ? AND sanad1 = ? ORDER BY sanad_no LIMIT 1"),
        {year, sanad1});
    if (!v.isValid())
        return std::nullopt;
    return v.toString().trimmed();
}

std::optional<int> VoucherService::temporaryVoucherOfDate(const QString &year, const QString &date) const
{
    const QVariant v = Db::scalar(m_db,
                                  QStringLiteral("SELECT MIN(sanad_no) FROM list_asnad "
                                                 "WHERE r_year = ? AND r_date = ? AND flag = ?"),
                                  {year, date, FlagTemporary});
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toInt();
}

int VoucherService::dayVoucher(const QString &year, const QString &date, const QString &description)
{
    TransactionGuard tx(m_db);
    tx.lockNumbering(numberingKey(year));
    if (const auto found = temporaryVoucherOfDate(year, date)) {
        tx.commit();
        return *found;
    }
    Head h;
    h.year = year;
    h.flag = FlagTemporary;
    h.date = date;
    h.type = TypeSubLedger;
    h.description = description;
    const int number = appendHeadNumbered(h);
    tx.commit();
    return number;
}

// ---- lines -----------------------------------------------------------------

std::pair<int, qint64> VoucherService::largestRadifAndId(const QString &year, int number) const
{
    const QVariantList largest =
        Db::rowCached(m_db,
                      QStringLiteral("SELECT (SELECT COALESCE(MAX(radif), 0) FROM mas_doc WHERE r_year = ? AND "
                                     "sanad_no = ?), (SELECT COALESCE(MAX(id), 0) FROM mas_doc)"),
                      {year, number});
    if (largest.isEmpty())
        return {0, 0};
    return {largest.at(0).toInt(), Db::toInt64(largest.at(1))};
}

QVector<int> VoucherService::insertLines(const Head &h, int number, const QVector<Line> &lines,
                                         std::optional<qint64> largestId)
{
    VoucherTables::announce(m_db, h.year);
    QVector<int> radifs;
    if (lines.isEmpty())
        return radifs;
    int radif = 0;
    qint64 id = largestId.value_or(0);
    if (!largestId) {
        takeLocks(m_db, {voucherKey(h.year, number), QStringLiteral("mas_doc.id")});
        std::tie(radif, id) = largestRadifAndId(h.year, number);
    }

    // SQLite keeps each line's state group in a column of its own, given
    // here (PostgreSQL computes it): a line written without it would be
    // left out of every report.
    const bool withGroup = !Db::isPostgres(m_db);
    QStringList columns = LineColumns;
    if (withGroup)
        columns << QStringLiteral("state_group");
    QStringList values(columns.size());
    values[LineColumns.size() - 1] = QStringLiteral("COALESCE(?, %1)").arg(Db::nowExpr(m_db));
    Db::BulkWriter rows(m_db, QStringLiteral("mas_doc"), columns, values);
    static const qsizetype flagColumn = LineColumns.indexOf(QStringLiteral("flag"));
    for (const Line &l : lines) {
        const int r = lineRadif(l.radif, radif);
        QVariantList row = lineValues(h, number, r, ++id, l);
        if (withGroup)
            row << stateGroup(row.at(flagColumn).toString());
        rows.add(row);
        radifs << r;
    }
    rows.finish();
    return radifs;
}

QVariantList VoucherService::lineValues(const Head &h, int number, int radif, qint64 id, const Line &l) const
{
    return {h.year,
            number,
            radif,
            l.date.isEmpty() ? h.date : l.date,
            l.tafsily,
            l.moein,
            l.name.left(DescriptionWidth),
            l.debit.toDb(),
            l.credit.toDb(),
            textOrNull(l.mostNo, ReferenceWidth),
            l.flag.isEmpty() ? h.flag : l.flag,
            l.type.value_or(h.type),
            nullable(l.sanad_1, QMetaType::Int),
            textOrNull(l.sanad_2, 6),
            l.writtenBy.isEmpty() ? m_user : l.writtenBy,
            textOrNull(l.dueDate, 10),
            nullable(l.kind, QMetaType::Int),
            nullable(l.sanadEslah, QMetaType::Int),
            nullable(l.radifEslah, QMetaType::Int),
            textOrNull(l.dateEslah, 10),
            l.tafsily2,
            l.tafsily3,
            nullable(l.qtyIn, QMetaType::Double),
            nullable(l.qtyOut, QMetaType::Double),
            textOrNull(l.expiry, 10),
            l.checked,
            textOrNull(l.note, NoteWidth),
            textOrNull(l.sourceTag, SourceTagWidth),
            nullable(l.t220, QMetaType::Int),
            QVariant::fromValue<qlonglong>(id),
            nullable(l.writtenAt, QMetaType::QDateTime)};
}

void VoucherService::stageLines(const Head &h, const QVector<Line> &lines)
{
    Db::exec(m_db, stagedLinesTable());
    Db::exec(m_db, QStringLiteral("DELETE FROM mas_doc_staged")); // a second voucher of the transaction
    // The number is drawn later; each line's id is its place in the voucher
    // until the largest id is added to it.
    Db::BulkWriter rows(m_db, QStringLiteral("mas_doc_staged"), LineColumns);
    int radif = 0;
    qint64 place = 0;
    for (const Line &l : lines) {
        const int r = lineRadif(l.radif, radif);
        rows.add(lineValues(h, 0, r, ++place, l));
    }
    rows.finish();
}

namespace {

/// The staged lines' columns as the line table takes them: the voucher's
/// number and each id the largest plus the line's place given by the SQL
/// expressions `number` and `largest`.
QString stagedSelect(const QSqlDatabase &db, const QString &number, const QString &largest)
{
    QStringList select;
    for (const QString &c : LineColumns) {
        if (c == QLatin1String("sanad_no"))
            select << number;
        else if (c == QLatin1String("id"))
            select << largest + QStringLiteral(" + mas_doc_staged.id");
        else if (c == QLatin1String("date_sabt"))
            select << QStringLiteral("COALESCE(mas_doc_staged.date_sabt, %1)").arg(Db::nowExpr(db));
        else
            select << QStringLiteral("mas_doc_staged.") + c;
    }
    return select.join(QStringLiteral(", "));
}

} // namespace

void VoucherService::copyStagedLines(int number, qint64 largestId)
{
    Db::execCached(m_db,
                   QStringLiteral("INSERT INTO mas_doc (") + LineColumns.join(QStringLiteral(", ")) +
                       QStringLiteral(") SELECT ") +
                       stagedSelect(m_db, QStringLiteral("CAST(? AS INTEGER)"), QStringLiteral("CAST(? AS BIGINT)")) +
                       QStringLiteral(" FROM mas_doc_staged"),
                   {number, QVariant::fromValue<qlonglong>(largestId)});
}

int VoucherService::numberStagedVoucher(const Head &h)
{
    VoucherTables::announce(m_db, h.year);
    // The number and the largest id are read by this statement, after the
    // locks were granted to the one before it: the statement's view of the
    // year includes every voucher saved before the locks. The head's values
    // are bound in the order of its columns, the number apart: it is the
    // statement's own.
    QVariantList binds{h.year};
    const QStringList columns = HeadColumns.split(QStringLiteral(", "));
    const QVariantList values = headValues(h);
    QStringList head;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString &c = columns.at(i);
        if (c == QLatin1String("sanad_no")) {
            head << QStringLiteral("n.no");
            continue;
        }
        const bool number =
            c == QLatin1String("sanad1") || c == QLatin1String("type_sanad") || c == QLatin1String("premission");
        head << (number ? QStringLiteral("CAST(? AS INTEGER)") : QStringLiteral("CAST(? AS TEXT)"));
        binds << values.at(i);
    }
    const QString sql =
        QStringLiteral("WITH n AS (SELECT (SELECT COALESCE(MAX(sanad_no), 1) + 1 FROM list_asnad WHERE r_year = ?) AS "
                       "no, (SELECT COALESCE(MAX(id), 0) FROM mas_doc) AS largest), "
                       "h AS (INSERT INTO list_asnad (") +
        HeadColumns + QStringLiteral(") SELECT ") + head.join(QStringLiteral(", ")) +
        QStringLiteral(" FROM n), l AS (INSERT INTO mas_doc (") + LineColumns.join(QStringLiteral(", ")) +
        QStringLiteral(") SELECT ") + stagedSelect(m_db, QStringLiteral("n.no"), QStringLiteral("n.largest")) +
        QStringLiteral(" FROM mas_doc_staged, n) SELECT no FROM n");
    return Db::scalarCached(m_db, sql, binds).toInt();
}

void VoucherService::copyLines(const Head &h, const QVector<Line> &lines)
{
    VoucherTables::announce(m_db, h.year);
    stageLines(h, lines);
    takeLocks(m_db, {voucherKey(h.year, h.number), QStringLiteral("mas_doc.id")});
    const auto [radif, id] = largestRadifAndId(h.year, h.number);
    // The staged lines are numbered from the first row: lines already
    // under the number (none, for a head just written) are numbered after.
    if (radif != 0) {
        insertLines(h, h.number, lines);
        return;
    }
    copyStagedLines(h.number, id);
}

QVector<int> VoucherService::appendLines(const QString &year, int number, const QVector<Line> &lines)
{
    TransactionGuard tx(m_db);
    Head h;
    h.year = year;
    h.number = number;
    const bool needHead = std::any_of(lines.cbegin(), lines.cend(), [](const Line &l) {
        return l.date.isEmpty() || l.flag.isEmpty() || !l.type.has_value();
    });
    if (needHead) {
        const auto found = head(year, number);
        if (!found)
            throw UserError(VoucherText::VoucherNotFound);
        h = *found;
    }
    QVector<int> radifs = insertLines(h, number, lines);
    addPathsToTree(year, pathsOf(lines));
    tx.commit();
    return radifs;
}

int VoucherService::appendLine(const QString &year, int number, const Line &line)
{
    return appendLines(year, number, {line}).value(0);
}

int VoucherService::appendVoucher(Head h, const QVector<Line> &lines)
{
    if (h.number > 0) {
        TransactionGuard tx(m_db);
        appendHead(h);
        // On PostgreSQL a voucher longer than one statement of values (an
        // opening voucher of tens of thousands of lines) goes by COPY into
        // the connection's own copy of the line table and over in one
        // statement, instead of a statement every 25 lines.
        if (Db::isPostgres(m_db) && lines.size() > Db::BulkWriter::batchRows(int(LineColumns.size())))
            copyLines(h, lines);
        else
            insertLines(h, h.number, lines);
        addPathsToTree(h.year, pathsOf(lines));
        tx.commit();
        return h.number;
    }
    // Drawn a new number. On PostgreSQL the lines are written first into the
    // connection's own copy of the line table, before the locks, and the
    // year's numbering is held only to draw the number, write the head and
    // copy the lines over in one statement. On SQLite the write lock covers
    // the whole transaction, and copying the lines over costs the database as
    // much as writing them: they are written directly.
    const bool staged = Db::isPostgres(m_db) && !lines.isEmpty();
    TransactionGuard tx(m_db);
    // On PostgreSQL the account tree's nodes are read before the locks too;
    // only those missing or renamed are written under them.
    QVector<TreeNode> treeNodes;
    if (staged) {
        stageLines(h, lines);
        treeNodes = treeNodesToWrite(h.year, pathsOf(lines));
    }
    takeLocks(m_db, {numberingKey(h.year), QStringLiteral("mas_doc.id")});
    if (staged) {
        // One statement under the locks: the number, the head and the lines.
        h.number = numberStagedVoucher(h);
        writeTreeNodes(h.year, treeNodes);
        tx.commit();
        return h.number;
    }
    // A new number and the line ids under their locks, read at once; the new
    // voucher has no lines yet.
    const QVariantList next =
        Db::rowCached(m_db,
                      QStringLiteral("SELECT (SELECT COALESCE(MAX(sanad_no), 1) + 1 FROM list_asnad WHERE r_year = ?), "
                                     "(SELECT COALESCE(MAX(id), 0) FROM mas_doc)"),
                      {h.year});
    h.number = next.value(0).toInt();
    const qint64 largestId = Db::toInt64(next.value(1));
    insertHead(h);
    insertLines(h, h.number, lines, largestId);
    addPathsToTree(h.year, pathsOf(lines));
    tx.commit();
    return h.number;
}

void VoucherService::setLineAmounts(const QString &year, int number, int radif, Money debit, Money credit)
{
    VoucherTables::announce(m_db, year);
    const int n = Db::execCount(
        m_db,
        QStringLiteral(
            "UPDATE mas_doc SET bedehkar = ?, bestankar = ? WHERE r_year = ? AND sanad_no = ? AND radif = ?"),
        {debit.toDb(), credit.toDb(), year, number, radif});
    if (n != 1)
        throw UserError(VoucherText::LineNotFound);
}

void VoucherService::addToLineAmounts(const QString &year, int number, int radif, Money debit, Money credit)
{
    TransactionGuard tx(m_db);
    QSqlQuery q = Db::exec(
        m_db, QStringLiteral("SELECT bedehkar, bestankar FROM mas_doc WHERE r_year = ? AND sanad_no = ? AND radif = ?"),
        {year, number, radif});
    if (!q.next())
        throw UserError(VoucherText::LineNotFound);
    const Money d = Money::fromDb(q.value(0)) + debit;
    const Money c = Money::fromDb(q.value(1)) + credit;
    q.finish();
    setLineAmounts(year, number, radif, d, c);
    tx.commit();
}

std::optional<int> VoucherService::findLine(const QString &year, int number, const QString &moein,
                                            const QString &tafsily) const
{
    const QVariant v = Db::scalar(m_db,
                                  QStringLiteral("SELECT MIN(radif) FROM mas_doc WHERE r_year = ? AND sanad_no = ? "
                                                 "AND moein = ? AND tafsily = ?"),
                                  {year, number, moein, tafsily});
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toInt();
}

QString VoucherService::sourceWhere(const QString &year, const SourceFilter &f, QVariantList &binds)
{
    // "atf1 <> ''" is the condition of the index by tag (untagged lines are
    // not in it); a posting's lines always carry their document's tag.
    QString sql = QStringLiteral(" WHERE r_year = ? AND atf1 = ? AND atf1 <> ''");
    binds << year << f.sourceTag;
    if (f.number) {
        sql += QStringLiteral(" AND sanad_no = ?");
        binds << *f.number;
    }
    if (f.mostNo) {
        sql += QStringLiteral(" AND most_no = ?");
        binds << *f.mostNo;
    }
    if (f.note) {
        sql += QStringLiteral(" AND note = ?");
        binds << *f.note;
    }
    return sql;
}

int VoucherService::deleteLinesBySource(const QString &year, const SourceFilter &f)
{
    VoucherTables::announce(m_db, year);
    QVariantList binds;
    const QString sql = QStringLiteral("DELETE FROM mas_doc") + sourceWhere(year, f, binds);
    TransactionGuard tx(m_db);
    const int n = Db::execCached(m_db, sql, binds); // one of eight texts
    tx.commit();
    return n;
}

void VoucherService::deleteVoucherRows(const QString &year, int number)
{
    TransactionGuard tx(m_db);
    VoucherTables::announce(m_db, year);
    Db::exec(m_db, QStringLiteral("DELETE FROM mas_doc WHERE r_year = ? AND sanad_no = ?"), {year, number});
    Db::exec(m_db, QStringLiteral("DELETE FROM list_asnad WHERE r_year = ? AND sanad_no = ?"), {year, number});
    tx.commit();
}

void VoucherService::renumber(const QString &year, int number)
{
    TransactionGuard tx(m_db);
    takeLocks(m_db, {voucherKey(year, number)});
    renumberLocked(year, number);
    tx.commit();
}

void VoucherService::renumberLocked(const QString &year, int number)
{
    VoucherTables::announce(m_db, year);
    TransactionGuard tx(m_db);
    struct Row {
        int radif;
        bool debit;
        bool credit;
    };
    QVector<Row> rows;
    {
        QSqlQuery q = Db::exec(m_db,
                               QStringLiteral("SELECT radif, bedehkar, bestankar FROM mas_doc "
                                              "WHERE r_year = ? AND sanad_no = ? ORDER BY moein, tafsily, radif"),
                               {year, number});
        while (q.next()) {
            const bool d = Db::toInt64(q.value(1)) > 0;
            rows.append({q.value(0).toInt(), d, !d && Db::toInt64(q.value(2)) > 0});
        }
    }
    QVector<QPair<int, int>> changes; // old -> new
    int counter = 0;
    for (const bool debitPass : {true, false})
        for (const Row &r : rows)
            if (debitPass ? r.debit : r.credit) {
                ++counter;
                if (r.radif != counter)
                    changes.append({r.radif, counter});
            }
    const int numbered = counter;
    for (const Row &r : rows) {
        if (r.debit || r.credit)
            continue;
        // A line without amounts keeps its number unless it is needed.
        if (r.radif > numbered)
            counter = std::max(counter, r.radif);
    }
    for (const Row &r : rows)
        if (!r.debit && !r.credit && r.radif <= numbered)
            changes.append({r.radif, ++counter});
    if (changes.isEmpty()) {
        tx.commit();
        return;
    }
    // Every line that moves first takes the negative of its new number (the
    // key stays unique at every row), then all turn positive together.
    constexpr int Chunk = 400;
    for (int start = 0; start < changes.size(); start += Chunk) {
        const int end = std::min<int>(changes.size(), start + Chunk);
        QString cases;
        QString in;
        QVariantList binds;
        for (int i = start; i < end; ++i) {
            cases += QStringLiteral(" WHEN ? THEN CAST(? AS INTEGER)");
            binds << changes[i].first << -changes[i].second;
        }
        binds << year << number;
        for (int i = start; i < end; ++i) {
            in += i == start ? QStringLiteral("?") : QStringLiteral(", ?");
            binds << changes[i].first;
        }
        Db::exec(m_db,
                 QStringLiteral("UPDATE mas_doc SET radif = CASE radif") + cases +
                     QStringLiteral(" END WHERE r_year = ? AND sanad_no = ? AND radif IN (") + in + QStringLiteral(")"),
                 binds);
    }
    Db::exec(m_db, QStringLiteral("UPDATE mas_doc SET radif = -radif WHERE r_year = ? AND sanad_no = ? AND radif < 0"),
             {year, number});
    tx.commit();
}

// ---- sums ------------------------------------------------------------------

namespace {
/// The SELECT of debit and credit sums and the line count of mas_doc rows.
QString sumsSelect()
{
    return QStringLiteral("SELECT %1, %2, COUNT(*) FROM mas_doc WHERE r_year = ?")
        .arg(Db::sumMoney(QStringLiteral("bedehkar")), Db::sumMoney(QStringLiteral("bestankar")));
}

/// Totals from the row of sumsSelect(); zero for no row.
Totals totalsOf(const QVariantList &row)
{
    Totals t;
    if (!row.isEmpty()) {
        t.debit = Money::fromDb(row.at(0));
        t.credit = Money::fromDb(row.at(1));
        t.lines = row.at(2).toInt();
    }
    return t;
}
} // namespace

Totals VoucherService::totals(const QString &year, int number) const
try {
    return totalsOf(Db::rowCached(m_db, sumsSelect() + QStringLiteral(" AND sanad_no = ?"), {year, number}));
} catch (const DbError &e) {
    Db::rethrowSumOverflow(e);
}

int VoucherService::lineCount(const QString &year, int number) const
{
    return Db::scalarCached(m_db, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE r_year = ? AND sanad_no = ?"),
                            {year, number})
        .toInt();
}

Totals VoucherService::accountSums(const QString &year, const QString &moein, const QString &tafsily,
                                   const QString &fromFlag) const
try {
    QString sql = sumsSelect() + QStringLiteral(" AND moein = ?");
    QVariantList binds{year, moein};
    if (!tafsily.isEmpty()) {
        sql += QStringLiteral(" AND tafsily = ?");
        binds << tafsily;
    }
    sql += QStringLiteral(" AND flag >= ?");
    binds << fromFlag;
    QSqlQuery q = Db::exec(m_db, sql, binds);
    return totalsOf(q.next() ? QVariantList{q.value(0), q.value(1), q.value(2)} : QVariantList());
} catch (const DbError &e) {
    Db::rethrowSumOverflow(e);
}

// ---- account tree cache ----------------------------------------------------
// The nodes are the ones AccountTreeCache keeps (child = path, parent = the
// path one level shorter); single paths go through it, several paths of one
// voucher in one statement.

void VoucherService::addPathToTree(const QString &year, const QString &moein, const QString &t1, const QString &t2,
                                   const QString &t3)
{
    TransactionGuard tx(m_db);
    AccountTreeCache::touchPath(m_db, year, moein, t1, t2, t3);
    tx.commit();
}

void VoucherService::addPathsToTree(const QString &year, const QVector<AccountPath> &paths)
{
    writeTreeNodes(year, treeNodesToWrite(year, paths));
}

QVector<VoucherService::TreeNode> VoucherService::treeNodesToWrite(const QString &year,
                                                                   const QVector<AccountPath> &paths) const
{
    // Every node once.
    QVector<TreeNode> nodes;
    QSet<QString> seen;
    for (const AccountPath &p : paths) {
        QString parent = p.moein;
        for (const QString &t : {p.t1, p.t2, p.t3}) {
            if (!hasDetail(t))
                break;
            const QString child = parent + t;
            if (!seen.contains(child)) {
                seen.insert(child);
                nodes.append({child, parent, t.toInt()});
            }
            parent = child;
        }
    }
    // A node that already carries its account's name is left as it is: most
    // paths of a voucher are in the tree already. On PostgreSQL they are
    // found by reading, since an upsert that changes nothing still locks each
    // row it meets there (a write per node, under the year's numbering). On
    // SQLite such an upsert writes nothing, and the reading would cost more.
    if (nodes.isEmpty() || !Db::isPostgres(m_db))
        return nodes;
    QHash<QString, QString> inTree; // child -> its name (a null text for none)
    QHash<int, QString> names;      // detail code -> the account's name
    constexpr qsizetype PerStatement = 500;
    for (qsizetype i = 0; i < nodes.size(); i += PerStatement) {
        const qsizetype n = std::min(PerStatement, nodes.size() - i);
        QVariantList children{year.toInt()}, codes{year};
        for (qsizetype k = i; k < i + n; ++k) {
            children << nodes.at(k).child;
            codes << nodes.at(k).code;
        }
        const QString list = Db::placeholders(n);
        // Each read in one exchange with the server (no statement prepared
        // and released around it).
        {
            Db::Reader t(
                m_db,
                QStringLiteral("SELECT child, name FROM TreeHesabyear WHERE r_year = ? AND child IN (%1)").arg(list),
                children);
            while (t.next())
                inTree.insert(t.toString(0), t.toString(1));
        }
        Db::Reader a(m_db,
                     QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ? AND code IN (%1)").arg(list),
                     codes);
        while (a.next())
            names.insert(a.toInt(0), a.toString(1));
    }
    // The same test as the conflict clause of writeTreeNodes: a name that
    // differs, or one side without a name.
    auto sameName = [](const QString &stored, const QString &account) {
        if (stored.isNull() || account.isNull())
            return stored.isNull() && account.isNull();
        return stored == account;
    };
    QVector<TreeNode> out;
    for (const TreeNode &node : nodes) {
        const auto stored = inTree.constFind(node.child);
        if (stored == inTree.cend() || !sameName(*stored, names.value(node.code, QString())))
            out.append(node);
    }
    return out;
}

void VoucherService::writeTreeNodes(const QString &year, const QVector<TreeNode> &nodes)
{
    if (nodes.isEmpty())
        return;
    AccountTreeCache::announce(m_db, year);
    // The writer joins the caller's transaction, or runs in its own. A node
    // added or renamed meanwhile by another user is settled by the conflict
    // clause.
    const QString name = QStringLiteral("(SELECT name FROM accountent WHERE r_year = ? AND code = %1)");
    const QString settled = QStringLiteral("ON CONFLICT (r_year, child) DO UPDATE SET name = excluded.name "
                                           "WHERE TreeHesabyear.name <> excluded.name "
                                           "OR (TreeHesabyear.name IS NULL) <> (excluded.name IS NULL)");
    const int yearNumber = year.toInt();
    // On PostgreSQL the nodes of a long posting (the opening voucher of a
    // year: one for each path) go by COPY into the connection's own table
    // and over in one statement, instead of a statement every 25 nodes.
    if (Db::isPostgres(m_db) && nodes.size() > Db::BulkWriter::batchRows(5)) {
        TransactionGuard tx(m_db);
        Db::exec(m_db,
                 QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS tree_staged (child VARCHAR(50), parent "
                                "VARCHAR(50), code INTEGER) ON COMMIT DELETE ROWS"));
        Db::exec(m_db, QStringLiteral("DELETE FROM tree_staged"));
        {
            Db::BulkWriter staged(m_db, QStringLiteral("tree_staged"),
                                  {QStringLiteral("child"), QStringLiteral("parent"), QStringLiteral("code")});
            for (const TreeNode &node : nodes)
                staged.add({node.child, node.parent, node.code});
            staged.finish();
        }
        Db::exec(m_db,
                 QStringLiteral("INSERT INTO TreeHesabyear (r_year, child, parent, name) SELECT CAST(? AS INTEGER), "
                                "s.child, s.parent, %1 FROM tree_staged s ")
                         .arg(name.arg(QStringLiteral("s.code"))) +
                     settled,
                 {yearNumber, year});
        tx.commit();
        return;
    }
    Db::BulkWriter rows(
        m_db, QStringLiteral("TreeHesabyear"),
        {QStringLiteral("r_year"), QStringLiteral("child"), QStringLiteral("parent"), QStringLiteral("name")},
        {QString(), QString(), QString(), name.arg(QLatin1Char('?'))}, settled);
    for (const TreeNode &node : nodes)
        rows.add({yearNumber, node.child, node.parent, year, node.code});
    rows.finish();
}

void VoucherService::dropUnusedPath(const QString &year, const QString &moein, const QString &t1, const QString &t2,
                                    const QString &t3)
{
    TransactionGuard tx(m_db);
    AccountTreeCache::prunePath(m_db, year, moein, t1, t2, t3);
    tx.commit();
}

} // namespace Vouchers
