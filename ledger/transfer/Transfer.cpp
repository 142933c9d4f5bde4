/*
 * Copies the vouchers, stock documents and invoices marked with T220 = 1 in a source database into
 * the local one, then the master rows missing here. run() first has Run::check() read and convert
 * what is marked, so that bad data stops the run before a write. Each document then takes two
 * transactions: the local one writes the copy and records its source lines in transfer_source, and
 * after its commit the source one sets T220 to 2. A run cut between the two leaves recorded lines,
 * which the next run only marks. Vouchers go before invoices, which need the new voucher numbers.
 */
#include "transfer/Transfer.h"

#include "core/Figures.h"
#include "core/Money.h"
#include "db/Database.h"
#include "db/DatabaseFiles.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherService.h"
#include "vouchers/VoucherTableWriter.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <limits>

namespace Transfer {

namespace {

using Rows = QVector<QVariantList>;

// Holds the whole result in memory, so no cursor stays open on the connection while the caller
// goes on to write through it.
Rows readAll(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    Rows rows;
    QSqlQuery q = Db::exec(db, sql, binds);
    const int n = q.record().count();
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << q.value(i);
        rows << row;
    }
    return rows;
}

// A table's copied columns; the names with a leading '!' are booleans, read
// alike from either engine.
struct Columns {
    // The position of a name here is also the position of its value in a row, and the callers rely
    // on it: they address cells by index. Reordering a column list therefore changes which cell
    // they read.
    QStringList names;
    QSet<int> booleans;
    explicit Columns(const QStringList &spec)
    {
        // The spec {"r_year", "!flag"} gives the names r_year and flag and the boolean position 1.
        // The mark is cut off here, so it never reaches the SQL text.
        for (const QString &c : spec) {
            if (c.startsWith(QLatin1Char('!'))) {
                booleans.insert(int(names.size()));
                names << c.mid(1);
            } else {
                names << c;
            }
        }
    }
    // The names joined for a SELECT or INSERT, each with the prefix in front: with "h." the first
    // two stock head columns read "h.r_year, h.anbar". The prefix is needed where the statement
    // also has a subquery on a table with the same column names.
    QString list(const QString &prefix = {}) const
    {
        QStringList out;
        for (const QString &n : names)
            out << prefix + n;
        return out.join(QStringLiteral(", "));
    }
    // One placeholder per name, so that an INSERT built from list() and marks() has as many values
    // as columns.
    QString marks() const
    {
        QStringList out;
        for (int i = 0; i < names.size(); ++i)
            out << QStringLiteral("?");
        return out.join(QStringLiteral(", "));
    }
    // Expects a row cut to these columns, in their order. Boolean cells are brought to one form
    // through Db::toBool, but a Null stays Null, so an unset flag is not turned into false.
    QVariantList values(const QVariantList &row) const
    {
        QVariantList out = row;
        for (int i : booleans)
            if (i < out.size() && !out[i].isNull())
                out[i] = Db::toBool(out[i]);
        return out;
    }
};

// Reads from the source. The engine's text of a failure goes to the query
// log; the user reads that the source could not be read.
// The lines are held until they are marked sent (SQLite: the source's write
// lock; PostgreSQL: the rows read), so a line changed, or the document sent
// by another workstation, in between is never copied as it was before.
QString forUpdate(const QSqlDatabase &source)
{
    // SQLite's grammar has no FOR UPDATE. On PostgreSQL the clause goes after ORDER BY, and it is
    // not allowed together with DISTINCT, which is why only the statements that read one
    // document's lines carry it and not the one that lists the voucher numbers.
    return Db::isPostgres(source) ? QStringLiteral(" FOR UPDATE") : QString();
}

// Whether two connections that name the same installation reach one
// database, not a copy of it restored elsewhere (which keeps the id). SQLite:
// the same file, by device and inode. PostgreSQL: a lock taken through one
// connection is held against the other (advisory locks belong to a
// database), under a key drawn for this question only.
bool sameDatabase(const QSqlDatabase &local, const QSqlDatabase &source)
{
    // Two different engines cannot be one database, and the questions below each suit one engine
    // only.
    if (Db::isPostgres(local) != Db::isPostgres(source))
        return false;
    if (!Db::isPostgres(local))
        return Db::isFileOf(source.databaseName(), local);
    // The shift drops one of the 64 random bits, so the key is from 0 to 2^63 - 1 and fits
    // PostgreSQL's signed bigint.
    const qint64 key = static_cast<qint64>(QRandomGenerator::global()->generate64() >> 1);
    Db::exec(local, QStringLiteral("SELECT pg_advisory_lock(?)"), {key});
    bool taken = false;
    try {
        // The try form answers at once. The waiting form would block here for ever when both
        // connections reach one database, as the lock it waits for is held by this same thread.
        // The test needs two sessions: a session may take its own advisory lock again, which would
        // read as two databases.
        taken = Db::scalar(source, QStringLiteral("SELECT pg_try_advisory_lock(?)"), {key}).toBool();
        if (taken)
            Db::exec(source, QStringLiteral("SELECT pg_advisory_unlock(?)"), {key});
    } catch (...) {
        // An advisory lock taken this way belongs to the session and not to a transaction, so it
        // would stay held until the connection closes unless it is released on the failing path as
        // well.
        Db::exec(local, QStringLiteral("SELECT pg_advisory_unlock(?)"), {key});
        throw;
    }
    Db::exec(local, QStringLiteral("SELECT pg_advisory_unlock(?)"), {key});
    return !taken;
}

// Used for the reads from the source, so that a failure of its engine reaches the user as one
// plain message. Errors that carry no engine text already have a message of their own and pass
// through unchanged.
Rows readSource(const QSqlDatabase &source, const QString &sql, const QVariantList &binds)
{
    try {
        return readAll(source, sql, binds);
    } catch (const DbError &e) {
        if (!e.isEngineText())
            throw;
        LogEngineText(e.text(), e.statement());
        throw UserError(Text::SourceUnreadable, MessageService::Kind::Error);
    }
}

// The checks of one source line: each value is read exactly or the run is
// refused with a message that names the document and the line.
class LineCheck {
public:
    // `where` is the finished start of the message. The callers fill its last placeholder with an
    // empty text, and refuse() appends the reason in that place.
    explicit LineCheck(QString where) : m_where(std::move(where)) {}

    // Never returns, which is why the readers below may use their result straight after the test
    // that calls it.
    [[noreturn]] void refuse(const QString &what) const
    {
        throw UserError(m_where + what, MessageService::Kind::Error);
    }
    /// A stored amount; an empty cell is 0 (Null stays Null for copies).
    Money amount(const QVariant &cell, const QString &field, Figures::Sign sign = Figures::Sign::Any) const
    {
        QString error;
        const auto m = Figures::tryStoredAmount(cell, field, sign, &error);
        if (!m)
            refuse(error);
        return *m;
    }
    // Unlike amount(), which gives 0 for an empty cell, this keeps Null as Null, so a copied row
    // does not gain a zero the source did not have.
    QVariant amountCell(const QVariant &cell, const QString &field) const
    {
        return cell.isNull() ? cell : amount(cell, field).toDb();
    }
    QVariant quantityCell(const QVariant &cell, const QString &field, Figures::Sign sign = Figures::Sign::Any) const
    {
        if (cell.isNull())
            return cell;
        QString error;
        const auto q = Figures::tryStoredQuantity(cell, field, sign, &error);
        if (!q)
            refuse(error);
        return q->toDb();
    }
    // For a date that must be there: Null is handed on as an empty text, so that tryDate judges
    // both alike. Dates that may be missing go through optionalDate().
    QString date(const QVariant &cell, const QString &field) const
    {
        QString error;
        const auto d = Figures::tryDate(cell.isNull() ? QString() : cell.toString(), field, &error);
        if (!d)
            refuse(error);
        return *d;
    }
    /// A date that may be empty: kept as it is then.
    QVariant optionalDate(const QVariant &cell, const QString &field) const
    {
        if (cell.isNull() || cell.toString().trimmed().isEmpty())
            return cell;
        return date(cell, field);
    }
    // A blank cell gives no value rather than 0, which lets voucherLine() leave the type open and
    // vouchers() choose the ordinary type for the head.
    std::optional<int> optionalInt(const QVariant &cell, const QString &field) const
    {
        if (cell.isNull() || cell.toString().trimmed().isEmpty())
            return std::nullopt;
        QString error;
        const auto n = Figures::tryWhole(cell.toString(), field, Figures::Sign::Any, &error);
        if (!n)
            refuse(error);
        // tryWhole accepts numbers wider than an int. Without this test 3000000000, which is above
        // 2147483647, would be cut to some other number by the cast below.
        if (*n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
            refuse(Figures::MessageTooLarge.arg(field));
        return int(*n);
    }

private:
    QString m_where;
};

// The figures of a copied row: the column, its caption, and whether it holds
// a quantity (else an amount).
struct Figure {
    // Looked up in Columns::names by exact spelling, upper and lower case included:
    // "sayerhazinehha" and "sayerHazineh" are two different columns of a stock line.
    const char *column;
    const char *caption;
    bool quantity;
};

QString join(const QStringList &parts) { return parts.join(QStringLiteral(", ")); }

// The order is relied on elsewhere: check() and stockDocuments() read anbar, type and sanad_no at
// positions 1, 2 and 3, and position 0 is overwritten with the year being transferred.
const Columns &stockHead()
{
    static const Columns c({QStringLiteral("r_year"),   QStringLiteral("anbar"),    QStringLiteral("type"),
                            QStringLiteral("sanad_no"), QStringLiteral("r_date"),   QStringLiteral("tafsil"),
                            QStringLiteral("k1"),       QStringLiteral("k2"),       QStringLiteral("k3"),
                            QStringLiteral("k4"),       QStringLiteral("k5"),       QStringLiteral("k6"),
                            QStringLiteral("flag"),     QStringLiteral("typesale"), QStringLiteral("sayerHazinehha"),
                            QStringLiteral("takhfif"),  QStringLiteral("note1"),    QStringLiteral("note2"),
                            QStringLiteral("note3"),    QStringLiteral("note4"),    QStringLiteral("note5"),
                            QStringLiteral("note6")});
    return c;
}
// The line columns after the key (r_year, anbar, type, sanad_no, radif).
const Columns &stockLine()
{
    // T220 is left out of the list, so a copied line does not carry the source's mark.
    // checkedValues() needs r_date to be among the names.
    static const Columns c({QStringLiteral("r_date"),
                            QStringLiteral("code"),
                            QStringLiteral("sharh"),
                            QStringLiteral("tedad"),
                            QStringLiteral("tafsil"),
                            QStringLiteral("reference_code"),
                            QStringLiteral("fi"),
                            QStringLiteral("mablagh_kol"),
                            QStringLiteral("takhfif"),
                            QStringLiteral("maliat"),
                            QStringLiteral("note"),
                            QStringLiteral("flag"),
                            QStringLiteral("personal_sabt"),
                            QStringLiteral("price_inout"),
                            QStringLiteral("moein"),
                            QStringLiteral("mandeh"),
                            QStringLiteral("moeinbes"),
                            QStringLiteral("mojodi"),
                            QStringLiteral("priceTadil"),
                            QStringLiteral("sayerhazinehha"),
                            QStringLiteral("sayerHazineh"),
                            QStringLiteral("fig"),
                            QStringLiteral("mablaghG"),
                            QStringLiteral("tafsilkala"),
                            QStringLiteral("k1"),
                            QStringLiteral("k2"),
                            QStringLiteral("k3"),
                            QStringLiteral("k4"),
                            QStringLiteral("k5"),
                            QStringLiteral("k6")});
    return c;
}
// Position 0 is the year, which invoices() sets itself, and position 1 is the invoice number that
// check() and invoices() read.
const Columns &invoiceHead()
{
    static const Columns c({QStringLiteral("r_year"),
                            QStringLiteral("Rno"),
                            QStringLiteral("R_date"),
                            QStringLiteral("tafsil"),
                            QStringLiteral("name"),
                            QStringLiteral("lastname"),
                            QStringLiteral("tel"),
                            QStringLiteral("mobile"),
                            QStringLiteral("typeForosh"),
                            QStringLiteral("sharhtypeForosh"),
                            QStringLiteral("address"),
                            QStringLiteral("flag"),
                            QStringLiteral("note"),
                            QStringLiteral("NaCode"),
                            QStringLiteral("driverName"),
                            QStringLiteral("cartype"),
                            QStringLiteral("carNo"),
                            QStringLiteral("sharhSayerhazinehha"),
                            QStringLiteral("tafsilSayerhazinehha"),
                            QStringLiteral("sharhTafsilSayerhazinehha"),
                            QStringLiteral("PriceSayerhazinehha")});
    return c;
}
// The line columns after the key (r_year, Rno, radif); sanadmali first.
const Columns &invoiceLine()
{
    // The voucher number has to stay at position 0: invoices() looks there for the number to
    // replace when the voucher was renumbered. As with stock lines, T220 is not copied.
    static const Columns c(
        {QStringLiteral("sanadmali"), QStringLiteral("r_date"),     QStringLiteral("code"),   QStringLiteral("sharh"),
         QStringLiteral("tedad"),     QStringLiteral("fi"),         QStringLiteral("price"),  QStringLiteral("takfif"),
         QStringLiteral("Tax"),       QStringLiteral("TotalPrice"), QStringLiteral("tafsil"), QStringLiteral("unit"),
         QStringLiteral("anbar"),     QStringLiteral("tafsilkala"), QStringLiteral("note1"),  QStringLiteral("note2"),
         QStringLiteral("note3"),     QStringLiteral("note4"),      QStringLiteral("note5"),  QStringLiteral("note6"),
         QStringLiteral("snote1"),    QStringLiteral("snote2"),     QStringLiteral("snote3"), QStringLiteral("snote4"),
         QStringLiteral("snote5"),    QStringLiteral("snote6")});
    return c;
}

// One transfer of one year between two open connections. check() must come first: it fills the
// year's bounds, the column widths, the source's id, the account set and the master rows that the
// other methods use. After it vouchers() must precede invoices(), because it fills m_renumbered.
// The conversions in voucherLine(), stockValues() and invoiceValues() serve both check() and the
// writing methods, so what is checked and what is written follow the same rules.
class Run {
public:
    Run(const QSqlDatabase &local, const QSqlDatabase &source, const QString &year, const QString &user,
        const Progress &progress)
        : m_local(local),
          m_source(source),
          m_year(year),
          m_yearInt(year.toInt()),
          m_user(user),
          m_progress(progress)
    {}

    /// Reads and checks every marked line before anything is written.
    void check();
    void vouchers();
    void stockDocuments();
    void invoices();
    void masters();

    // Grows as documents are committed here. It is read after a failure too, since run() writes
    // its log before it passes the exception on.
    Result result;

private:
    // The caller may leave either callback unset. Calling an empty std::function would throw,
    // hence the test.
    void heads(int done, int total) const
    {
        if (m_progress.heads)
            m_progress.heads(done, total);
    }
    void rows(int done, int total) const
    {
        if (m_progress.rows)
            m_progress.rows(done, total);
    }
    // One log line, such as "mas_doc 15". Called only after the local commit, so the log does not
    // name rows that were not kept.
    void log(const QString &table, const QVariant &key) { result.log << table + QLatin1Char(' ') + key.toString(); }
    /// A source voucher line (radif, r_date, moein, ... atf1) as it is written here.
    Vouchers::Line voucherLine(const QVariantList &r, const QVariant &number) const;
    /// A source stock or invoice line (radif, then the copied columns) as
    /// its values are written here: figures read exactly, dates checked.
    QVariantList stockValues(const QVariantList &r, const QVariant &anbar, const QVariant &type,
                             const QVariant &number) const;
    QVariantList invoiceValues(const QVariantList &r, const QVariant &number) const;
    QVariantList checkedValues(const QString &table, const Columns &columns, const QVariantList &r, const LineCheck &c,
                               std::initializer_list<Figure> figures) const;
    void copyMissing(const QString &table, const Columns &columns, const QList<int> &key, int logKey, bool textYear);
    /// A master row of the source as it is written here: codes, figures and
    /// dates read by the rules of what is typed here, or the run refused
    /// naming the table and the row.
    QVariantList masterValues(const QString &table, const Columns &columns, const QVariantList &row) const;
    /// Reads and checks the master rows missing here (m_masterRows).
    void checkMasters();
    /// A date of a line: refused outside the fiscal year.
    void checkInYear(const LineCheck &c, const QVariant &date, const QString &field) const;
    /// A text refused when longer than its column here (PostgreSQL keeps the
    /// declared width; SQLite keeps any text).
    void checkWidth(const LineCheck &c, const QString &table, const QString &column, const QVariant &value) const;
    void checkWidths(const LineCheck &c, const QString &table, const Columns &columns,
                     const QVariantList &values) const;
    void readYearAndWidths();
    /// The local document a source line was copied to by an earlier run.
    std::optional<int> recorded(const QString &table, const QString &key) const;
    void record(const QString &table, const QString &key, int localNumber) const;
    /// Stops the run at a document that failed after the checks: the local
    /// copy not written, or (`keptAs`) written but not marked in the source.
    [[noreturn]] void stopped(const QString &document, const QString &reason, std::optional<int> keptAs = {}) const;
    [[noreturn]] void stopped(const QString &document, const DbError &e, std::optional<int> keptAs = {}) const;

    QString m_installation; // the source's id, under which its lines are recorded here
    // Set once by readYearAndWidths(). While it is false recorded() answers without a query, which
    // saves one lookup for each line of a first transfer.
    bool m_earlierRecords = false;
    // The first and last day of the year, trimmed, as texts. checkInYear() compares them as texts
    // and counts both days as inside.
    QString m_yearStart, m_yearEnd;
    QHash<QString, QHash<QString, int>> m_widths; // table -> column (lower case) -> characters
    // Counts a document once its lines are marked in the source, so it can differ from the counts
    // in `result`, which rise at the local commit. A document that only needed marking is counted
    // here and not there.
    int m_done[3] = {0, 0, 0};                    // vouchers, stock documents, invoices finished on both sides

    QSqlDatabase m_local;
    QSqlDatabase m_source;
    QString m_year;
    // The same year as a number. Some tables are asked with the text (mas_doc, list_inout, inout,
    // accountent, moein, kala) and others with the number (listfactor, factor, acc, r_year), so
    // the two are not interchangeable in the binds.
    int m_yearInt;
    QString m_user;
    Progress m_progress;
    QHash<int, int> m_renumbered;      // source voucher number -> local number, this run
    QSet<QString> m_accounts;          // subsidiary codes of the year here and in the source
    QHash<QString, Rows> m_masterRows; // table -> the checked rows missing here, as written
};

// voucherLine() reads these by position, 0 for radif to 14 for atf1, and vouchers() takes id at 15
// for the record key. A new column may only go at the end, and check() adds sanad_no after them
// and reads it with last().
const QString VoucherLineColumns = QStringLiteral("radif, r_date, moein, tafsily, tafsily2, tafsily3, name, bedehkar, "
                                                  "bestankar, most_no, type_sanad, sarresid, engheza, note, atf1, id");

// Converts one row in the order of VoucherLineColumns, or refuses the run with the voucher and
// line named. check() calls it for the refusals and the sums, vouchers() calls it again on the
// rows read under the lock, so a line edited between the two reads is still held to the same
// rules. The radif is left for the caller to set.
Vouchers::Line Run::voucherLine(const QVariantList &r, const QVariant &number) const
{
    const LineCheck c(Text::VoucherLine.arg(number.toString(), r.value(0).toString(), QString()));
    Vouchers::Line l;
    l.date = c.date(r.value(1), QStringLiteral("تاريخ"));
    checkInYear(c, l.date, QStringLiteral("تاريخ"));
    l.moein = r.value(2).toString().trimmed();
    if (l.moein.isEmpty())
        c.refuse(Figures::MessageBlank.arg(QStringLiteral("معين")));
    // The set holds the codes of both databases. An account known only to the source is accepted,
    // because masters() copies the missing accounts at the end of the run.
    if (!m_accounts.contains(l.moein))
        c.refuse(Text::AccountMissing.arg(Isolate(l.moein)));
    // Null and the empty text both mean that the line has no detail account, and both become the
    // one value NoDetail.
    auto detail = [](const QVariant &v) {
        return v.isNull() || v.toString().isEmpty() ? Vouchers::NoDetail : v.toString();
    };
    l.tafsily = detail(r.value(3));
    l.tafsily2 = detail(r.value(4));
    l.tafsily3 = detail(r.value(5));
    l.name = r.value(6).toString();
    l.debit = c.amount(r.value(7), QStringLiteral("بدهکار"), Figures::Sign::NonNegative);
    l.credit = c.amount(r.value(8), QStringLiteral("بستانکار"), Figures::Sign::NonNegative);
    // A line typed here takes one side.
    if (!l.debit.isZero() && !l.credit.isZero())
        c.refuse(Text::BothSides);
    // Together with the test above, exactly one side is left non-zero: 500 and 0 passes, while 500
    // and 500 or 0 and 0 is refused.
    if (l.debit.isZero() && l.credit.isZero())
        c.refuse(Text::NoSide);
    l.mostNo = r.value(9);
    l.type = c.optionalInt(r.value(10), QStringLiteral("نوع سند"));
    l.dueDate = c.optionalDate(r.value(11), QStringLiteral("سررسيد"));
    l.expiry = c.optionalDate(r.value(12), QStringLiteral("تاريخ انقضا"));
    l.note = r.value(13);
    l.sourceTag = r.value(14);
    // The line starts as issued whatever its state in the source, whose flag column is not even
    // read. The head in vouchers() is given the same state.
    l.flag = Vouchers::FlagIssued;
    const QString table = QStringLiteral("mas_doc");
    checkWidth(c, table, QStringLiteral("name"), l.name);
    checkWidth(c, table, QStringLiteral("most_no"), l.mostNo);
    checkWidth(c, table, QStringLiteral("note"), l.note);
    checkWidth(c, table, QStringLiteral("atf1"), l.sourceTag);
    return l;
}

// Shared by stock and invoice lines: it cuts the row to the copied columns, replaces each listed
// figure by its exactly read value, then checks the date and the text widths. The result is in the
// order of `columns`, ready to be bound. Columns not listed in `figures` pass with their value
// unchanged, apart from r_date.
QVariantList Run::checkedValues(const QString &table, const Columns &columns, const QVariantList &r, const LineCheck &c,
                                std::initializer_list<Figure> figures) const
{
    // Skips the radif in front and whatever check() selected behind. A stock row there has 1 + 30
    // + 3 = 34 cells, of which the 30 from position 1 are kept.
    QVariantList values = columns.values(r.mid(1, columns.names.size()));
    for (const Figure &f : figures) {
        const int i = int(columns.names.indexOf(QLatin1String(f.column)));
        Q_ASSERT(i >= 0);
        const QString caption = QString::fromUtf8(f.caption);
        // The quantity of a line is never negative, as typed here.
        const Figures::Sign sign = qstrcmp(f.column, "tedad") == 0 ? Figures::Sign::NonNegative : Figures::Sign::Any;
        values[i] = f.quantity ? c.quantityCell(values[i], caption, sign) : c.amountCell(values[i], caption);
    }
    const int date = int(columns.names.indexOf(QStringLiteral("r_date")));
    values[date] = c.optionalDate(values[date], QStringLiteral("تاريخ"));
    checkInYear(c, values[date], QStringLiteral("تاريخ"));
    checkWidths(c, table, columns, values);
    return values;
}

// Compares as text, which gives the order of time for dates written year first with padded months
// and days. In a year from 1402/01/01 to 1402/12/29 the date 1402/05/31 passes and 1403/01/01 is
// refused. An empty date passes, as optionalDate() lets it through.
void Run::checkInYear(const LineCheck &c, const QVariant &date, const QString &field) const
{
    const QString d = date.isNull() ? QString() : date.toString().trimmed();
    if (!d.isEmpty() && (d < m_yearStart || d > m_yearEnd))
        c.refuse(Text::DateOutsideYear.arg(field, Isolate(d), Isolate(m_yearStart), Isolate(m_yearEnd)));
}

// The caption a message uses for a column. The keys must be in lower case because the lookup
// lowers the name first; a column not listed is shown by its own name, after the word for column.
QString textCaption(const QString &column)
{
    static const QHash<QString, QString> captions{
        {QStringLiteral("name"), QStringLiteral("شرح")},
        {QStringLiteral("sharh"), QStringLiteral("شرح")},
        {QStringLiteral("note"), QStringLiteral("يادداشت")},
        {QStringLiteral("most_no"), QStringLiteral("شماره ارجاع")},
        {QStringLiteral("atf1"), QStringLiteral("لینک")},
        {QStringLiteral("address"), QStringLiteral("آدرس")},
        {QStringLiteral("lastname"), QStringLiteral("نام خانوادگي")},
    };
    const auto it = captions.constFind(column.toLower());
    return it != captions.constEnd() ? *it : QStringLiteral("ستون ") + Isolate(column);
}

// Passes without a test when the value is Null, or when no width is known for the table or the
// column; on SQLite that is every column, as m_widths stays empty. A text as long as the width
// fits, so with a width of 50 only 51 characters or more are refused. Refusing here keeps
// PostgreSQL from failing the INSERT halfway through the run.
void Run::checkWidth(const LineCheck &c, const QString &table, const QString &column, const QVariant &value) const
{
    if (value.isNull())
        return;
    const auto widths = m_widths.constFind(table);
    if (widths == m_widths.constEnd())
        return;
    const auto width = widths->constFind(column.toLower());
    if (width == widths->constEnd())
        return;
    // Counts UTF-16 units, which for Persian and Latin letters is the same as the characters
    // PostgreSQL counts.
    const qsizetype length = value.toString().size();
    if (length > *width)
        c.refuse(Text::TooLong.arg(textCaption(column)).arg(length).arg(*width));
}

// Only cells that hold text are measured. Numbers, booleans and Null have no declared character
// width to exceed.
void Run::checkWidths(const LineCheck &c, const QString &table, const Columns &columns,
                      const QVariantList &values) const
{
    for (int i = 0; i < columns.names.size() && i < values.size(); ++i)
        if (values[i].typeId() == QMetaType::QString)
            checkWidth(c, table, columns.names[i], values[i]);
}

// The row must start with the source's radif, used in messages, followed by the stockLine()
// columns. The key comes in apart, because check() has it at the end of the row while
// stockDocuments() has it from the head.
QVariantList Run::stockValues(const QVariantList &r, const QVariant &anbar, const QVariant &type,
                              const QVariant &number) const
{
    const LineCheck c(
        Text::StockLine.arg(number.toString(), anbar.toString(), type.toString(), r.value(0).toString(), QString()));
    // The last value of each entry chooses the reader: true for a quantity, false for an amount.
    // An amount column given true would be read by the rules of quantities.
    return checkedValues(QStringLiteral("inout"), stockLine(), r, c,
                         {{"tedad", "تعداد", true},
                          {"fi", "فی", false},
                          {"mablagh_kol", "مبلغ کل", false},
                          {"takhfif", "تخفيف", false},
                          {"maliat", "ماليات", false},
                          {"price_inout", "مبلغ ورود و خروج", false},
                          {"mandeh", "مانده", true},
                          {"mojodi", "موجودي", true},
                          {"priceTadil", "مبلغ تعديل", false},
                          {"sayerhazinehha", "ساير هزينه ها", false},
                          {"sayerHazineh", "ساير هزينه هاي سطر", false},
                          {"fig", "فی ارزيابي", false},
                          {"mablaghG", "مبلغ ارزيابي", false}});
}

// As stockValues(), with the invoice's own columns. The voucher number at position 0 is returned
// as the source has it; invoices() changes it afterwards.
QVariantList Run::invoiceValues(const QVariantList &r, const QVariant &number) const
{
    const LineCheck c(Text::InvoiceLine.arg(number.toString(), r.value(0).toString(), QString()));
    return checkedValues(QStringLiteral("factor"), invoiceLine(), r, c,
                         {{"tedad", "تعداد", true},
                          {"fi", "فی", false},
                          {"price", "مبلغ", false},
                          {"takfif", "تخفيف", false},
                          {"Tax", "ماليات", false},
                          {"TotalPrice", "مبلغ کل", false}});
}

// Writes nothing. It goes through the marked vouchers, heads, stock lines and invoice lines with
// the conversions the writing methods use, and throws away the results; only the account set, the
// year data and the master rows are kept. Any UserError, from whichever step, leaves wrapped in
// the one message that says the run was refused.
void Run::check()
{
    try {
        try {
            // Asked up front so that the user reads which table is missing, where a later SELECT
            // would only report that the source could not be read. The installation table is not
            // in the list, since a source without it is still accepted.
            for (const char *table :
                 {"mas_doc", "list_inout", "inout", "listfactor", "factor", "accountent", "moein", "acc", "kala"})
                if (!Db::tableExists(m_source, QLatin1String(table)))
                    throw UserError(Text::SourceTableMissing.arg(Isolate(QLatin1String(table))),
                                    MessageService::Kind::Error);
        } catch (const DbError &e) {
            if (!e.isEngineText())
                throw;
            LogEngineText(e.text(), e.statement());
            throw UserError(Text::SourceUnreadable, MessageService::Kind::Error);
        }
        readYearAndWidths();
        for (const QVariantList &r :
             readAll(m_local, QStringLiteral("SELECT code FROM moein WHERE r_year = ?"), {m_year}))
            m_accounts.insert(r.value(0).toString().trimmed());
        for (const QVariantList &r :
             readSource(m_source, QStringLiteral("SELECT code FROM moein WHERE r_year = ?"), {m_year}))
            m_accounts.insert(r.value(0).toString().trimmed());

        // Each voucher's marked lines balance, as a voucher typed here.
        struct Sums {
            QVariant number;
            Money debit, credit;
        } sums;
        // An invalid number means that no voucher has been started, as on the first row and for a
        // source with no marked lines, and there is nothing to compare then.
        const auto balanced = [](const Sums &v) {
            if (v.number.isValid() && v.debit != v.credit)
                throw UserError(
                    Text::Unbalanced.arg(v.number.toString(), v.debit.toGroupedString(), v.credit.toGroupedString()),
                    MessageService::Kind::Error);
        };
        for (const QVariantList &r :
             readSource(m_source,
                        QStringLiteral("SELECT %1, sanad_no FROM mas_doc WHERE r_year = ? AND T220 = 1 "
                                       "ORDER BY sanad_no, radif")
                            .arg(VoucherLineColumns),
                        {m_year})) {
            const QVariant number = r.last();
            // The rows come sorted by sanad_no, so a change of number ends a voucher. For lines
            // numbered 5, 5, 7 the sums of 5 are compared when the first line of 7 arrives, and
            // then start again from zero. Without the sorting a voucher's lines could be split
            // into several groups that do not balance.
            if (!sums.number.isValid() || number.toLongLong() != sums.number.toLongLong()) {
                balanced(sums);
                sums = {number, {}, {}};
            }
            const Vouchers::Line l = voucherLine(r, number);
            const bool debit = !l.debit.isZero();
            // Each line's amount was read without trouble, but their sum may still exceed what
            // Money holds. The side that overflowed is named in the message.
            try {
                if (debit)
                    sums.debit += l.debit;
                else
                    sums.credit += l.credit;
            } catch (const MoneyOverflow &) {
                throw UserError(Text::SumTooLarge.arg(number.toString(),
                                                      debit ? QStringLiteral("بدهکار") : QStringLiteral("بستانکار")),
                                MessageService::Kind::Error);
            }
        }
        // The loop compares a voucher only when the next one begins, so the last one is compared
        // here.
        balanced(sums);

        // The heads' texts fit here.
        const Columns &stockHeads = stockHead();
        for (const QVariantList &h : readSource(
                 m_source,
                 QStringLiteral("SELECT %1 FROM list_inout h WHERE h.r_year = ? AND EXISTS (SELECT 1 FROM inout l "
                                "WHERE l.r_year = h.r_year AND l.anbar = h.anbar AND l.type = h.type "
                                "AND l.sanad_no = h.sanad_no AND l.T220 = 1)")
                     .arg(stockHeads.list(QStringLiteral("h."))),
                 {m_year}))
            checkWidths(LineCheck(Text::StockHead.arg(h.value(3).toString(), h.value(1).toString(),
                                                      h.value(2).toString(), QString())),
                        QStringLiteral("list_inout"), stockHeads, stockHeads.values(h));
        const Columns &invoiceHeads = invoiceHead();
        for (const QVariantList &h : readSource(
                 m_source,
                 QStringLiteral("SELECT %1 FROM listfactor h WHERE h.r_year = ? AND EXISTS (SELECT 1 FROM factor l "
                                "WHERE l.r_year = h.r_year AND l.Rno = h.Rno AND l.T220 = 1)")
                     .arg(invoiceHeads.list(QStringLiteral("h."))),
                 {m_yearInt}))
            checkWidths(LineCheck(Text::InvoiceHead.arg(h.value(1).toString(), QString())),
                        QStringLiteral("listfactor"), invoiceHeads, invoiceHeads.values(h));

        // A line counts only if its head exists, as in stockDocuments(), which starts from the
        // heads. Marked lines without a head are neither checked nor copied.
        const Columns &stock = stockLine();
        for (const QVariantList &r : readSource(
                 m_source,
                 QStringLiteral("SELECT l.radif, %1, l.anbar, l.type, l.sanad_no FROM inout l WHERE l.r_year = ? "
                                "AND l.T220 = 1 AND EXISTS (SELECT 1 FROM list_inout h WHERE h.r_year = l.r_year "
                                "AND h.anbar = l.anbar AND h.type = l.type AND h.sanad_no = l.sanad_no) "
                                "ORDER BY l.anbar, l.type, l.sanad_no, l.radif")
                     .arg(stock.list(QStringLiteral("l."))),
                 {m_year})) {
            // The three key cells follow the copied columns, so they are found from the end of the
            // row: positions 31, 32 and 33 of 34. This holds when columns are added to
            // stockLine().
            const qsizetype n = r.size();
            stockValues(r, r.at(n - 3), r.at(n - 2), r.at(n - 1));
        }

        const Columns &invoice = invoiceLine();
        for (const QVariantList &r :
             readSource(m_source,
                        QStringLiteral("SELECT l.radif, %1, l.Rno FROM factor l WHERE l.r_year = ? AND l.T220 = 1 "
                                       "AND EXISTS (SELECT 1 FROM listfactor h WHERE h.r_year = l.r_year "
                                       "AND h.Rno = l.Rno) ORDER BY l.Rno, l.radif")
                            .arg(invoice.list(QStringLiteral("l."))),
                        {m_yearInt}))
            invoiceValues(r, r.last());
        checkMasters();
    } catch (const UserError &e) {
        throw UserError(Text::Refused.arg(e.message()), MessageService::Kind::Error);
    }
}

// Prepares what the checks and records depend on: the bounds of the year, the source's id, whether
// an earlier run recorded anything under that id, and the text widths. It must run before the
// first line is checked. It refuses a year that is not set up here and a source that is this very
// database.
void Run::readYearAndWidths()
{
    const Rows year =
        readAll(m_local, QStringLiteral("SELECT start_date, end_date FROM r_year WHERE r_year = ?"), {m_yearInt});
    if (year.isEmpty())
        throw UserError(Text::YearMissing.arg(Isolate(m_year)), MessageService::Kind::Error);
    m_yearStart = year.first().value(0).toString().trimmed();
    m_yearEnd = year.first().value(1).toString().trimmed();

    // The source's id; a source whose program predates it is named by where
    // its connection points (server, port and database, or the file).
    if (Db::tableExists(m_source, QStringLiteral("installation")))
        m_installation =
            readSource(m_source, QStringLiteral("SELECT MIN(id) FROM installation"), {}).value(0).value(0).toString();
    // An equal id alone is no reason to refuse, because a restored copy keeps it. sameDatabase()
    // comes last, so its question is put only when the ids match.
    if (!m_installation.isEmpty() && Db::tableExists(m_local, QStringLiteral("installation")) &&
        Db::scalar(m_local, QStringLiteral("SELECT MIN(id) FROM installation")).toString() == m_installation &&
        sameDatabase(m_local, m_source))
        throw UserError(Text::SourceIsThisDatabase, MessageService::Kind::Error);
    // The driver, server, port and database are joined and hashed, giving "link:" and 40
    // hexadecimal digits whatever their length. For a file the canonical path is used, so that two
    // paths leading to it through links give one id. The records of earlier runs are found under
    // this id only while the source is reached in the same way.
    if (m_installation.isEmpty()) {
        const QString database =
            Db::isPostgres(m_source) ? m_source.databaseName() : QFileInfo(m_source.databaseName()).canonicalFilePath();
        const QString where =
            QStringList{m_source.driverName(), m_source.hostName(), QString::number(m_source.port()), database}.join(
                QLatin1Char('|'));
        m_installation = QStringLiteral("link:") +
            QString::fromLatin1(QCryptographicHash::hash(where.toUtf8(), QCryptographicHash::Sha1).toHex());
    }
    m_earlierRecords =
        Db::scalar(m_local, QStringLiteral("SELECT 1 FROM transfer_source WHERE installation = ? LIMIT 1"),
                   {m_installation})
            .isValid();

    // With no widths loaded checkWidth() lets each text pass, which suits SQLite, as it does not
    // enforce a declared length.
    if (!Db::isPostgres(m_local))
        return;
    // Column names are stored in lower case and checkWidth() lowers the name it looks up, so that
    // "lastName" in a column list finds the lastname of PostgreSQL's catalogue.
    for (const QVariantList &r :
         readAll(m_local,
                 QStringLiteral(
                     "SELECT table_name, column_name, character_maximum_length FROM information_schema.columns "
                     "WHERE table_schema = current_schema() AND character_maximum_length IS NOT NULL AND "
                     "table_name IN ('mas_doc', 'list_inout', 'inout', 'listfactor', 'factor', 'accountent', 'moein', "
                     "'acc', 'kala')"),
                 {}))
        m_widths[r.value(0).toString()].insert(r.value(1).toString().toLower(), r.value(2).toInt());
}

// Gives the local number stored with the line, or nothing if the line is still to be copied. The
// key has to be built exactly as it was when record() stored it, otherwise a line already copied
// would be copied again.
std::optional<int> Run::recorded(const QString &table, const QString &key) const
{
    // Only a line recorded by an earlier run can be met again: this run
    // marks what it records.
    if (!m_earlierRecords)
        return std::nullopt;
    const QVariant n = Db::scalar(m_local,
                                  QStringLiteral("SELECT local_number FROM transfer_source WHERE installation = ? "
                                                 "AND source_table = ? AND source_key = ?"),
                                  {m_installation, table, key});
    if (!n.isValid() || n.isNull())
        return std::nullopt;
    return n.toInt();
}

// Must be called inside the local transaction that writes the copy. The copy and its record then
// stand or fall together, and a line is not found recorded without its copy or copied without its
// record.
void Run::record(const QString &table, const QString &key, int localNumber) const
{
    Db::execCached(m_local,
                   QStringLiteral("INSERT INTO transfer_source (installation, source_table, source_key, r_year, "
                                  "local_number) VALUES (?, ?, ?, ?, ?)"),
                   {m_installation, table, key, m_year, localNumber});
}

// Builds the message in three parts: what happened to this document, the reason if there is one,
// and how many documents were finished before it. With `keptAs` it says that the copy exists under
// that local number but the source is not marked. If the third voucher fails, the counts given are
// 2, 0 and 0.
void Run::stopped(const QString &document, const QString &reason, std::optional<int> keptAs) const
{
    QString message = keptAs ? Text::NotMarked.arg(document).arg(*keptAs) : Text::NotWritten.arg(document);
    if (!reason.isEmpty())
        message += QLatin1Char('\n') + reason;
    message += QLatin1Char('\n');
    if (m_done[0] + m_done[1] + m_done[2] == 0)
        message += Text::NothingBefore;
    else
        message += Text::DoneBefore.arg(m_done[0]).arg(m_done[1]).arg(m_done[2]).arg(Isolate(Text::LogFile));
    throw UserError(message, MessageService::Kind::Error);
}

// The engine's own text goes to the log, and the user reads the reason DbErrorReason() derives
// from the error.
void Run::stopped(const QString &document, const DbError &e, std::optional<int> keptAs) const
{
    if (e.isEngineText())
        LogEngineText(e.text(), e.statement());
    const QString reason = DbErrorReason(e);
    stopped(document, reason, keptAs);
}

// Copies one voucher at a time, each under a transaction in the source that holds its lines from
// the read to the mark. The local commit comes first on purpose: if the run ends between the two
// commits, the lines are still marked 1 but recorded here. In the other order they would be marked
// as sent without a copy existing.
void Run::vouchers()
{
    const Rows numbers =
        readSource(m_source,
                   QStringLiteral("SELECT DISTINCT sanad_no FROM mas_doc WHERE r_year = ? AND T220 = 1 "
                                  "ORDER BY sanad_no"),
                   {m_year});
    Vouchers::VoucherService service(m_local, m_user);
    int done = 0;
    for (const QVariantList &n : numbers) {
        heads(++done, int(numbers.size()));
        const int s = n.value(0).toInt();
        // Opened before the lines are read, so the rows stay held until they are marked. It is
        // committed only at the end of the marking below.
        TransactionGuard sourceTx(m_source);
        const Rows lines =
            readSource(m_source,
                       QStringLiteral("SELECT %1 FROM mas_doc WHERE r_year = ? AND T220 = 1 AND sanad_no = ? "
                                      "ORDER BY radif")
                               .arg(VoucherLineColumns) +
                           forUpdate(m_source),
                       {m_year, s});
        // The list of numbers was read without a lock, so the voucher may have been sent by
        // another workstation since then. There is nothing left to copy or mark in that case.
        if (lines.isEmpty())
            continue;
        const QString document = Text::Voucher.arg(s);
        // Lines an earlier run copied and recorded, cut before it marked
        // them in the source, are only marked now.
        int number = 0;
        QVector<QVariantList> fresh;
        QStringList keys;
        for (const QVariantList &r : lines) {
            const QString key =
                QStringLiteral("%1/%2/%3/%4").arg(m_year).arg(s).arg(r.value(0).toString(), r.value(15).toString());
            if (const auto earlier = recorded(QStringLiteral("mas_doc"), key)) {
                number = *earlier;
            } else {
                fresh << r;
                keys << key;
            }
        }
        // When every line was recorded by an earlier run this is skipped, `number` keeps the
        // recorded local number, and the marking below is all that remains.
        if (!fresh.isEmpty()) {
            QVector<Vouchers::Line> copied;
            int position = 0;
            for (const QVariantList &r : fresh) {
                Vouchers::Line l = voucherLine(r, s);
                // Numbered afresh from 1, so gaps left by unmarked lines in the source do not show
                // here. The source's radif stays in `lines`, where the marking needs it.
                l.radif = ++position;
                copied << l;
            }
            Vouchers::Head head;
            head.year = m_year;
            head.flag = Vouchers::FlagIssued;
            // The head is built from the first line in radif order: its date, and its type or the
            // ordinary type if it has none.
            head.date = copied.first().date;
            head.type = copied.first().type.value_or(Vouchers::TypeOrdinary);
            head.createdBy = m_user;
            try {
                TransactionGuard localTx(m_local);
                // Taken before exists() is asked. Without the lock another workstation could use
                // number s after the answer and before the voucher is written.
                service.lockNumbering(m_year);
                if (service.exists(m_year, s)) {
                    // The number is taken here, so appendVoucher() is given 0 and returns the one
                    // it used, while the description keeps the source's number. If 15 is taken and
                    // 212 comes back, 212 goes into the records, the log and m_renumbered. The
                    // voucher is not joined to the one that already has the number.
                    head.number = 0;
                    head.description =
                        QStringLiteral(" بابت سند") + QString::number(s) + QStringLiteral("  سیستم مبدا ");
                } else {
                    head.number = s;
                }
                number = service.appendVoucher(head, copied);
                // Recorded before the commit, in the transaction of the copy, as record()
                // requires.
                for (const QString &key : keys)
                    record(QStringLiteral("mas_doc"), key, number);
                localTx.commit();
            } catch (const DbError &e) {
                stopped(document, e);
            } catch (const UserError &e) {
                stopped(document, e.message());
            }
            // One log entry per copied line, all with the same voucher number.
            for (int i = 0; i < fresh.size(); ++i)
                log(QStringLiteral("mas_doc"), number);
            ++result.vouchers;
        }
        // The local copy is committed and recorded; a failure from here on
        // leaves these lines marked 1 in the source, and the next run only
        // marks them.
        try {
            int line = 0;
            // Runs over all the lines that were read and not only the fresh ones, so lines copied
            // by an earlier run get their mark now. They are addressed by the source's voucher
            // number and radif.
            for (const QVariantList &r : lines) {
                rows(++line, int(lines.size()));
                VoucherTables::markTransferred(m_source, m_year, s, r.value(0).toInt());
            }
            sourceTx.commit();
        } catch (const DbError &e) {
            stopped(document, e, number);
        }
        // This also covers a voucher that was only marked in this run, since `number` then comes
        // from its record. Its invoices, if they are copied now, still get the right voucher
        // number.
        if (number != s)
            m_renumbered.insert(s, number);
        ++m_done[0];
    }
}

// Follows the same two steps as vouchers(), with one difference: a stock document keeps its
// number. If this year, anbar, type and number exist here already, the head here is left as it is
// and the lines are added to that document.
void Run::stockDocuments()
{
    const Columns &h = stockHead();
    const Columns &l = stockLine();
    const Rows docs =
        readSource(m_source,
                   QStringLiteral("SELECT %1 FROM list_inout h WHERE h.r_year = ? AND EXISTS (SELECT 1 FROM inout l "
                                  "WHERE l.r_year = h.r_year AND l.anbar = h.anbar AND l.type = h.type "
                                  "AND l.sanad_no = h.sanad_no AND l.T220 = 1) ORDER BY h.anbar, h.type, h.sanad_no")
                       .arg(h.list(QStringLiteral("h."))),
                   {m_year});
    int done = 0;
    for (const QVariantList &doc : docs) {
        heads(++done, int(docs.size()));
        const QVariant anbar = doc.value(1), type = doc.value(2), number = doc.value(3);
        TransactionGuard sourceTx(m_source);
        const Rows lines =
            readSource(m_source,
                       QStringLiteral("SELECT radif, %1 FROM inout WHERE r_year = ? AND anbar = ? AND type = ? "
                                      "AND sanad_no = ? AND T220 = 1 ORDER BY radif")
                               .arg(l.list()) +
                           forUpdate(m_source),
                       {m_year, anbar, type, number});
        // The head was listed before the lock was taken; its lines may have been marked by another
        // workstation in the meantime.
        if (lines.isEmpty())
            continue;
        const QString document = Text::StockDocument.arg(number.toString(), anbar.toString(), type.toString());
        QVector<QVariantList> fresh;
        QStringList keys;
        for (const QVariantList &r : lines) {
            // Year, anbar, type, number and radif of the source line, joined by "/". The recorded
            // number itself is not needed here, only whether there is one, because the local
            // number equals the source's.
            const QString key =
                QStringList{m_year, anbar.toString(), type.toString(), number.toString(), r.value(0).toString()}.join(
                    QLatin1Char('/'));
            if (!recorded(QStringLiteral("inout"), key)) {
                fresh << r;
                keys << key;
            }
        }
        if (!fresh.isEmpty())
            try {
                TransactionGuard localTx(m_local);
                // Held before the test for the head and the reading of the last radif, so that two
                // workstations do not both insert the head or give out the same radif.
                localTx.lockNumbering(QStringLiteral("list_inout"));
                const QVariantList key{m_year, anbar, type, number};
                const bool exists =
                    Db::scalar(m_local,
                               QStringLiteral("SELECT COUNT(*) FROM list_inout WHERE r_year = ? AND anbar = ? "
                                              "AND type = ? AND sanad_no = ?"),
                               key)
                        .toInt() > 0;
                QStringList added;
                if (!exists) {
                    QVariantList values = h.values(doc);
                    // The year column is set to the year of the run in the form this table is
                    // asked with.
                    values[0] = m_year;
                    Db::execCached(m_local,
                                   QStringLiteral("INSERT INTO list_inout (%1) VALUES (%2)").arg(h.list(), h.marks()),
                                   values);
                    // Collected apart and moved to the log only after the commit. If the
                    // transaction fails, the log does not mention these rows.
                    added << QStringLiteral("list_inout ") + number.toString();
                }
                // Lines joining a document go after its last line.
                int radif = Db::scalar(m_local,
                                       QStringLiteral(
                                           "SELECT COALESCE(MAX(radif), 0) FROM inout WHERE r_year = ? AND anbar = ? "
                                           "AND type = ? AND sanad_no = ?"),
                                       key)
                                .toInt();
                // The placeholders are the four key values, the radif and then the stockLine()
                // columns, the order in which the loop below puts its list together.
                const QString insert =
                    QStringLiteral(
                        "INSERT INTO inout (r_year, anbar, type, sanad_no, radif, %1) VALUES (?, ?, ?, ?, ?, %2)")
                        .arg(l.list(), l.marks());
                for (const QVariantList &r : fresh) {
                    // If the last line here is 4, two new lines become 5 and 6; in a new document
                    // they become 1 and 2. stockValues() may still refuse a line changed since
                    // check(), and the whole document is then given up.
                    Db::execCached(m_local, insert, key + QVariantList{++radif} + stockValues(r, anbar, type, number));
                    added << QStringLiteral("inout ") + number.toString();
                }
                for (const QString &k : keys)
                    record(QStringLiteral("inout"), k, number.toInt());
                localTx.commit();
                result.log << added;
                ++result.stockDocuments;
            } catch (const DbError &e) {
                stopped(document, e);
            } catch (const UserError &e) {
                stopped(document, e.message());
            }
        try {
            int line = 0;
            for (const QVariantList &r : lines) {
                rows(++line, int(lines.size()));
                // The source row is found by its own radif, not by the one it received here.
                // Marked with 2, it no longer matches the T220 = 1 condition of later runs.
                Db::execCached(m_source,
                               QStringLiteral("UPDATE inout SET T220 = 2 WHERE r_year = ? AND anbar = ? AND type = ? "
                                              "AND sanad_no = ? AND radif = ?"),
                               {m_year, anbar, type, number, r.value(0)});
            }
            sourceTx.commit();
        } catch (const DbError &e) {
            // The copy is already committed at this point, so the message gives its number as kept
            // and not as unwritten.
            stopped(document, e, number.toInt());
        }
        ++m_done[1];
    }
}

// Works as stockDocuments() does, keyed by year and Rno: an invoice found here is extended and its
// number kept. It relies on vouchers() having run, because the voucher number in each line may
// have changed. The year is bound as a number for both invoice tables.
void Run::invoices()
{
    const Columns &h = invoiceHead();
    const Columns &l = invoiceLine();
    const Rows docs =
        readSource(m_source,
                   QStringLiteral("SELECT %1 FROM listfactor h WHERE h.r_year = ? AND EXISTS (SELECT 1 FROM factor l "
                                  "WHERE l.r_year = h.r_year AND l.Rno = h.Rno AND l.T220 = 1) ORDER BY h.Rno")
                       .arg(h.list(QStringLiteral("h."))),
                   {m_yearInt});
    int done = 0;
    for (const QVariantList &doc : docs) {
        heads(++done, int(docs.size()));
        const QVariant number = doc.value(1);
        TransactionGuard sourceTx(m_source);
        const Rows lines =
            readSource(m_source,
                       QStringLiteral("SELECT radif, %1 FROM factor WHERE r_year = ? AND Rno = ? AND T220 = 1 "
                                      "ORDER BY radif")
                               .arg(l.list()) +
                           forUpdate(m_source),
                       {m_yearInt, number});
        // The invoice may have been sent by another workstation after the heads were listed.
        if (lines.isEmpty())
            continue;
        const QString document = Text::Invoice.arg(number.toString());
        QVector<QVariantList> fresh;
        QStringList keys;
        for (const QVariantList &r : lines) {
            // Year, invoice number and the source's radif. Vouchers and stock lines have keys of
            // their own shape, and the table name stored beside the key keeps the kinds apart.
            const QString key = QStringList{m_year, number.toString(), r.value(0).toString()}.join(QLatin1Char('/'));
            if (!recorded(QStringLiteral("factor"), key)) {
                fresh << r;
                keys << key;
            }
        }
        if (!fresh.isEmpty())
            try {
                TransactionGuard localTx(m_local);
                // Covers both the test for the head and the MAX(radif) below, which must not
                // change until the lines are written.
                localTx.lockNumbering(QStringLiteral("listfactor"));
                const QVariantList key{m_yearInt, number};
                QStringList added;
                if (Db::scalar(m_local, QStringLiteral("SELECT COUNT(*) FROM listfactor WHERE r_year = ? AND Rno = ?"),
                               key)
                        .toInt() == 0) {
                    QVariantList values = h.values(doc);
                    values[0] = m_yearInt;
                    Db::execCached(m_local,
                                   QStringLiteral("INSERT INTO listfactor (%1) VALUES (%2)").arg(h.list(), h.marks()),
                                   values);
                    added << QStringLiteral("listfactor ") + number.toString();
                }
                // COALESCE turns the Null that MAX gives for an invoice without lines into 0, so
                // the first new line gets radif 1.
                int radif =
                    Db::scalar(
                        m_local,
                        QStringLiteral("SELECT COALESCE(MAX(radif), 0) FROM factor WHERE r_year = ? AND Rno = ?"), key)
                        .toInt();
                const QString insert =
                    QStringLiteral("INSERT INTO factor (r_year, Rno, radif, %1) VALUES (?, ?, ?, %2)")
                        .arg(l.list(), l.marks());
                for (const QVariantList &r : fresh) {
                    QVariantList values = invoiceValues(r, number);
                    // A voucher renumbered in this run is named by its local number.
                    if (!values[0].isNull() && m_renumbered.contains(values[0].toInt()))
                        values[0] = m_renumbered.value(values[0].toInt());
                    // The values follow the placeholders: year, Rno, the next radif, then the
                    // invoiceLine() columns. With m_renumbered holding 15 -> 212, a line that
                    // named voucher 15 in the source names 212 here.
                    Db::execCached(m_local, insert, key + QVariantList{++radif} + values);
                    added << QStringLiteral("factor ") + number.toString();
                }
                for (const QString &k : keys)
                    record(QStringLiteral("factor"), k, number.toInt());
                localTx.commit();
                result.log << added;
                ++result.invoices;
            } catch (const DbError &e) {
                stopped(document, e);
            } catch (const UserError &e) {
                stopped(document, e.message());
            }
        try {
            int line = 0;
            for (const QVariantList &r : lines) {
                rows(++line, int(lines.size()));
                // Done for the lines recorded earlier as well. The statement uses the source's
                // radif, which can differ from the one given to the copy.
                Db::execCached(m_source,
                               QStringLiteral("UPDATE factor SET T220 = 2 WHERE r_year = ? AND Rno = ? AND radif = ?"),
                               {m_yearInt, number, r.value(0)});
            }
            sourceTx.commit();
        } catch (const DbError &e) {
            stopped(document, e, number.toInt());
        }
        ++m_done[2];
    }
}

// The master tables copied when missing here: their columns, the key
// columns and the column the log names a row by.
struct MasterTable {
    const char *table;
    // A reference to one of the static lists in masterTables(), which last until the program ends.
    // A temporary must not be put here.
    const Columns &columns;
    // Positions in `columns`, not names. checkMasters() also sorts the source rows by the last of
    // them.
    QList<int> key;
    int logKey;
    // Whether the table is asked for its year as text or as a number; acc is the one table here
    // that takes the number.
    bool textYear;
};

// A row's key as text, blanks trimmed.
QString masterKey(const QVariantList &row, const QList<int> &key)
{
    // Item code 12 in anbar 3 gives "12|3". The separator keeps codes 1 and 23 apart from 12 and
    // 3, which would both read "123" without it.
    QStringList parts;
    for (int k : key)
        parts << row.value(k).toString().trimmed();
    return parts.join(QLatin1Char('|'));
}

const QList<MasterTable> &masterTables()
{
    // The column lists are static because `tables` keeps references to them, and they are built
    // before it. Each starts with r_year, the cell copyMissing() overwrites.
    static const Columns accountent({QStringLiteral("r_year"), QStringLiteral("code"), QStringLiteral("name"),
                                     QStringLiteral("tafgroup"), QStringLiteral("acc_group"), QStringLiteral("!falg")});
    static const Columns moein({QStringLiteral("r_year"), QStringLiteral("code"), QStringLiteral("moein"),
                                QStringLiteral("bedehkar"), QStringLiteral("bestankar"), QStringLiteral("!flag"),
                                QStringLiteral("mdes"), QStringLiteral("sarresid"), QStringLiteral("type_moein"),
                                QStringLiteral("type_hazineh"), QStringLiteral("mahiat"), QStringLiteral("qty_bed"),
                                QStringLiteral("qty_bes"), QStringLiteral("!engheza"), QStringLiteral("!checked"),
                                QStringLiteral("mdes2"), QStringLiteral("!daryaft"), QStringLiteral("!pardakht")});
    static const Columns acc({QStringLiteral("r_year"), QStringLiteral("code"), QStringLiteral("name"),
                              QStringLiteral("lastName"), QStringLiteral("tel"), QStringLiteral("mobile"),
                              QStringLiteral("email"), QStringLiteral("postalCode"), QStringLiteral("address"),
                              QStringLiteral("nacode"), QStringLiteral("sn")});
    static const Columns kala({QStringLiteral("r_year"),    QStringLiteral("anbar"),
                               QStringLiteral("code"),      QStringLiteral("name"),
                               QStringLiteral("fqty"),      QStringLiteral("famt"),
                               QStringLiteral("i1qty"),     QStringLiteral("i1amt"),
                               QStringLiteral("i2qty"),     QStringLiteral("i2amt"),
                               QStringLiteral("o1qty"),     QStringLiteral("o1amt"),
                               QStringLiteral("o2qty"),     QStringLiteral("o2amt"),
                               QStringLiteral("eqty"),      QStringLiteral("eamt"),
                               QStringLiteral("rmax"),      QStringLiteral("rmin"),
                               QStringLiteral("\"limit\""), QStringLiteral("vahed"),
                               QStringLiteral("location"),  QStringLiteral("moeinbes"),
                               QStringLiteral("moeinbed7"), QStringLiteral("moeinbed8"),
                               QStringLiteral("moeinbed9"), QStringLiteral("moeinBedVaredeh"),
                               QStringLiteral("fqtymand"),  QStringLiteral("tafsil"),
                               QStringLiteral("eamtAve"),   QStringLiteral("fiAve"),
                               QStringLiteral("eqtyAve")});
    // The items are keyed by code and anbar, at positions 2 and 1, since one code may occur in
    // several anbars. The other three are keyed by the code alone, at position 1.
    static const QList<MasterTable> tables = {{"accountent", accountent, {1}, 1, true},
                                              {"moein", moein, {1}, 1, true},
                                              {"acc", acc, {1}, 1, false},
                                              {"kala", kala, {2, 1}, 2, true}};
    return tables;
}

// Converts a full source row in column order, and the result is stored as it will be inserted.
// Items and subsidiary accounts have figures of their own to check; in the remaining two tables
// only the code is read as a number. The code of a subsidiary account is left as text.
QVariantList Run::masterValues(const QString &table, const Columns &columns, const QVariantList &row) const
{
    QVariantList values = columns.values(row);
    // Gives -1 for a column the table does not have. The helpers below test for it and leave the
    // row alone.
    auto at = [&](const char *name) { return int(columns.names.indexOf(QLatin1String(name))); };
    const int code = at("code");
    const QString rowName = table == QLatin1String("kala")
        ? Text::ItemRow.arg(Isolate(values.value(code).toString()), Isolate(values.value(at("anbar")).toString()))
        : Text::CodeRow.arg(Isolate(values.value(code).toString()));
    const LineCheck c(Text::MasterRow.arg(Isolate(table), rowName, QString()));
    // Codes and numbers of their columns here: whole, not negative, in range.
    auto whole = [&](const char *name, const QString &caption, qint64 largest) {
        // A blank cell is kept as it is. Otherwise the cell becomes a real number, so a code
        // stored as the text "007" is written as 7.
        const int i = at(name);
        if (i < 0 || values[i].isNull() || values[i].toString().trimmed().isEmpty())
            return;
        QString error;
        const auto n = Figures::tryWhole(values[i].toString(), caption, Figures::Sign::NonNegative, &error);
        if (!n)
            c.refuse(error);
        if (*n > largest)
            c.refuse(Figures::MessageTooLarge.arg(caption));
        values[i] = QVariant::fromValue<qlonglong>(*n);
    };
    auto quantity = [&](const char *name, const QString &caption, Figures::Sign sign) {
        if (const int i = at(name); i >= 0)
            values[i] = c.quantityCell(values[i], caption, sign);
    };
    auto amount = [&](const char *name, const QString &caption, Figures::Sign sign) {
        // Null is tested here because amount() would turn it into 0.
        if (const int i = at(name); i >= 0 && !values[i].isNull())
            values[i] = c.amount(values[i], caption, sign).toDb();
    };
    const qint64 largestInt = std::numeric_limits<int>::max();
    const auto any = Figures::Sign::Any;
    const auto nonNegative = Figures::Sign::NonNegative;
    if (table == QLatin1String("kala")) {
        whole("anbar", QStringLiteral("انبار"), largestInt);
        // Item codes may have up to 14 digits, more than an int holds, so they get a limit of
        // their own.
        whole("code", QStringLiteral("کد کالا"), 99999999999999LL);
        whole("tafsil", QStringLiteral("تفصيلي"), largestInt);
        // As typed in the item window: the openings and the stock limits
        // are never negative.
        quantity("fqty", QStringLiteral("تعداد اول دوره"), nonNegative);
        amount("famt", QStringLiteral("مبلغ اول دوره"), nonNegative);
        quantity("rmin", QStringLiteral("حداقل موجودي"), nonNegative);
        quantity("rmax", QStringLiteral("حداکثر موجودي"), nonNegative);
        // The quotes belong to the name: LIMIT is an SQL keyword, so the column list holds it
        // quoted, and the search has to use the same spelling.
        quantity("\"limit\"", QStringLiteral("حد سفارش"), nonNegative);
        // Movements, closing figures and averages may be negative, so only their form and range
        // are checked.
        for (const char *name : {"i1qty", "i2qty", "o1qty", "o2qty", "eqty", "fqtymand", "eqtyAve"})
            quantity(name, textCaption(QLatin1String(name)), any);
        for (const char *name : {"i1amt", "i2amt", "o1amt", "o2amt", "eamt", "eamtAve", "fiAve"})
            amount(name, textCaption(QLatin1String(name)), any);
    } else if (table == QLatin1String("moein")) {
        amount("bedehkar", QStringLiteral("بدهکار"), any);
        amount("bestankar", QStringLiteral("بستانکار"), any);
        quantity("qty_bed", QStringLiteral("مقدار بدهکار"), any);
        quantity("qty_bes", QStringLiteral("مقدار بستانکار"), any);
        const int due = at("sarresid");
        values[due] = c.optionalDate(values[due], QStringLiteral("سررسيد"));
    } else {
        whole("code", QStringLiteral("کد"), largestInt);
    }
    checkWidths(c, table, columns, values);
    return values;
}

// Finds the source rows whose key does not occur here and keeps them, converted, for
// copyMissing(). Rows that exist here are not compared or updated, and a bad value in such a row
// does not stop the run.
void Run::checkMasters()
{
    for (const MasterTable &t : masterTables()) {
        const QString table = QLatin1String(t.table);
        const QVariant year = t.textYear ? QVariant(m_year) : QVariant(m_yearInt);
        QStringList keyColumns;
        for (int k : t.key)
            keyColumns << t.columns.names[k];
        // The local query selects the key columns only, so their positions are 0, 1 and so on. For
        // the items the source key is read at {2, 1} and the local one at {0, 1}, and both give
        // code, then anbar.
        QList<int> inOrder;
        for (int i = 0; i < t.key.size(); ++i)
            inOrder << i;
        QSet<QString> here;
        for (const QVariantList &r : readAll(
                 m_local, QStringLiteral("SELECT %1 FROM %2 WHERE r_year = ?").arg(join(keyColumns), table), {year}))
            here.insert(masterKey(r, inOrder));
        // Only the rows missing here are copied, and checked.
        Rows missing;
        for (const QVariantList &row : readSource(m_source,
                                                  QStringLiteral("SELECT %1 FROM %2 WHERE r_year = ? ORDER BY %3")
                                                      .arg(t.columns.list(), table, t.columns.names[t.key.last()]),
                                                  {year}))
            if (!here.contains(masterKey(row, t.key)))
                missing.append(masterValues(table, t.columns, row));
        m_masterRows.insert(table, missing);
    }
}

// Writes one table's rows from m_masterRows in one local transaction. The keys here are read once
// more, because rows may have been added by other workstations since check(), and those are
// skipped.
void Run::copyMissing(const QString &table, const Columns &columns, const QList<int> &key, int logKey, bool textYear)
{
    const QVariant year = textYear ? QVariant(m_year) : QVariant(m_yearInt);
    // Taken from the converted row, so a code is compared in the form in which it will be stored:
    // a source text "007" meets an existing 7.
    auto keyOf = [&](const QVariantList &row) {
        QStringList parts;
        for (int k : key)
            parts << row.value(k).toString();
        return parts.join(QLatin1Char('|'));
    };
    QSet<QString> here;
    {
        QStringList keyColumns;
        for (int k : key)
            keyColumns << columns.names[k];
        const Rows local =
            readAll(m_local, QStringLiteral("SELECT %1 FROM %2 WHERE r_year = ?").arg(join(keyColumns), table), {year});
        for (const QVariantList &r : local) {
            QStringList parts;
            for (const QVariant &v : r)
                parts << v.toString();
            here.insert(parts.join(QLatin1Char('|')));
        }
    }
    // The rows checked before anything was written, as they are written.
    const Rows source = m_masterRows.value(table);
    TransactionGuard tx(m_local);
    Db::BulkWriter writer(m_local, table, columns.names);
    QStringList added;
    int done = 0;
    for (const QVariantList &row : source) {
        rows(++done, int(source.size()));
        const QString k = keyOf(row);
        if (here.contains(k))
            continue;
        // Added at once, so that a second source row with the same key after conversion is skipped
        // and not inserted twice.
        here.insert(k);
        QVariantList values = row;
        values[0] = year;
        writer.add(values);
        added << table + QLatin1Char(' ') + row.value(logKey).toString();
    }
    // Comes before the commit, so that everything the writer sends is part of this transaction.
    writer.finish();
    tx.commit();
    // Counted and logged after the commit, as for the documents, so a table that failed adds
    // nothing.
    result.masterRows += int(added.size());
    result.log << added;
}

// Each table has its own transaction: if the third fails, the rows of the first two stay, and so
// do the documents copied before them. A later run skips what is already here by its key.
void Run::masters()
{
    int done = 0;
    for (const MasterTable &t : masterTables()) {
        // The 4 is the number of entries in masterTables() and must change with it.
        heads(++done, 4);
        const QString table = QLatin1String(t.table);
        try {
            copyMissing(table, t.columns, t.key, t.logKey, t.textYear);
        } catch (const DbError &e) {
            stopped(Text::Masters.arg(Isolate(table)), e);
        }
    }
}

// Replaces the file's former content. With no path, or a file that cannot be opened, it returns
// quietly, and the transfer's outcome does not depend on it.
void writeLog(const QString &path, const QStringList &lines)
{
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QTextStream out(&f);
    for (const QString &l : lines)
        out << l << '\n';
}

} // namespace

// Runs the whole transfer and returns its counts and log. A failure leaves as an exception, and
// the documents committed until then stay; calling it again goes on with what is still marked 1 in
// the source.
Result run(const QSqlDatabase &local, const QSqlDatabase &source, const QString &year, const QString &userCode,
           const QString &logPath, const Progress &progress)
{
    Run r(local, source, year, userCode, progress);
    // Refused before anything is written: the log of an earlier run stays.
    r.check();
    // The order is fixed by the data: invoices need the voucher numbers of this run. The accounts
    // that vouchers may refer to can arrive last, because check() already found them in the
    // source.
    try {
        r.vouchers();
        r.stockDocuments();
        r.invoices();
        r.masters();
    } catch (...) {
        // The log is written on failure too, since the documents committed before it are kept and
        // the message points the user to the log for them.
        writeLog(logPath, r.result.log);
        throw;
    }
    writeLog(logPath, r.result.log);
    return r.result;
}

} // namespace Transfer
