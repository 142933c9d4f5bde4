#include "transfer/Transfer.h"

#include "core/Figures.h"
#include "core/Money.h"
#include "db/Database.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherService.h"
#include "vouchers/VoucherTableWriter.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <limits>

namespace Transfer {

namespace {

using Rows = QVector<QVariantList>;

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
    QStringList names;
    QSet<int> booleans;
    explicit Columns(const QStringList &spec)
    {
        for (const QString &c : spec) {
            if (c.startsWith(QLatin1Char('!'))) {
                booleans.insert(int(names.size()));
                names << c.mid(1);
            } else {
                names << c;
            }
        }
    }
    QString list(const QString &prefix = {}) const
    {
        QStringList out;
        for (const QString &n : names)
            out << prefix + n;
        return out.join(QStringLiteral(", "));
    }
    QString marks() const
    {
        QStringList out;
        for (int i = 0; i < names.size(); ++i)
            out << QStringLiteral("?");
        return out.join(QStringLiteral(", "));
    }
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
    return Db::isPostgres(source) ? QStringLiteral(" FOR UPDATE") : QString();
}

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
    explicit LineCheck(QString where) : m_where(std::move(where)) {}

    [[noreturn]] void refuse(const QString &what) const
    {
        throw UserError(m_where + what, MessageService::Kind::Error);
    }
    /// A stored amount; an empty cell is 0 (Null stays Null for copies).
    Money amount(const QVariant &cell, const QString &field) const
    {
        QString error;
        const auto m = Figures::tryStoredAmount(cell, field, Figures::Sign::Any, &error);
        if (!m)
            refuse(error);
        return *m;
    }
    QVariant amountCell(const QVariant &cell, const QString &field) const
    {
        return cell.isNull() ? cell : amount(cell, field).toDb();
    }
    QVariant quantityCell(const QVariant &cell, const QString &field) const
    {
        if (cell.isNull())
            return cell;
        QString error;
        const auto q = Figures::tryStoredQuantity(cell, field, Figures::Sign::Any, &error);
        if (!q)
            refuse(error);
        return q->toDb();
    }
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
    std::optional<int> optionalInt(const QVariant &cell, const QString &field) const
    {
        if (cell.isNull() || cell.toString().trimmed().isEmpty())
            return std::nullopt;
        QString error;
        const auto n = Figures::tryWhole(cell.toString(), field, Figures::Sign::Any, &error);
        if (!n)
            refuse(error);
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
    const char *column;
    const char *caption;
    bool quantity;
};

QString join(const QStringList &parts) { return parts.join(QStringLiteral(", ")); }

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

    Result result;

private:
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
    void log(const QString &table, const QVariant &key) { result.log << table + QLatin1Char(' ') + key.toString(); }
    /// A source voucher line (radif, r_date, moein, ... atf1) as it is written here.
    Vouchers::Line voucherLine(const QVariantList &r, const QVariant &number) const;
    /// A source stock or invoice line (radif, then the copied columns) as
    /// its values are written here: figures read exactly, dates checked.
    QVariantList stockValues(const QVariantList &r, const QVariant &anbar, const QVariant &type,
                             const QVariant &number) const;
    QVariantList invoiceValues(const QVariantList &r, const QVariant &number) const;
    QVariantList checkedValues(const Columns &columns, const QVariantList &r, const LineCheck &c,
                               std::initializer_list<Figure> figures) const;
    void copyMissing(const QString &table, const Columns &columns, const QList<int> &key, int logKey, bool textYear);

    QSqlDatabase m_local;
    QSqlDatabase m_source;
    QString m_year;
    int m_yearInt;
    QString m_user;
    Progress m_progress;
    QHash<int, int> m_renumbered; // source voucher number -> local number, this run
    QSet<QString> m_accounts;     // subsidiary codes of the year here and in the source
};

const QString VoucherLineColumns = QStringLiteral("radif, r_date, moein, tafsily, tafsily2, tafsily3, name, bedehkar, "
                                                  "bestankar, most_no, type_sanad, sarresid, engheza, note, atf1");

Vouchers::Line Run::voucherLine(const QVariantList &r, const QVariant &number) const
{
    const LineCheck c(Text::VoucherLine.arg(number.toString(), r.value(0).toString(), QString()));
    Vouchers::Line l;
    l.date = c.date(r.value(1), QStringLiteral("تاريخ"));
    l.moein = r.value(2).toString().trimmed();
    if (l.moein.isEmpty())
        c.refuse(Figures::MessageBlank.arg(QStringLiteral("معين")));
    if (!m_accounts.contains(l.moein))
        c.refuse(Text::AccountMissing.arg(Isolate(l.moein)));
    auto detail = [](const QVariant &v) {
        return v.isNull() || v.toString().isEmpty() ? Vouchers::NoDetail : v.toString();
    };
    l.tafsily = detail(r.value(3));
    l.tafsily2 = detail(r.value(4));
    l.tafsily3 = detail(r.value(5));
    l.name = r.value(6).toString();
    l.debit = c.amount(r.value(7), QStringLiteral("بدهکار"));
    l.credit = c.amount(r.value(8), QStringLiteral("بستانکار"));
    l.mostNo = r.value(9);
    l.type = c.optionalInt(r.value(10), QStringLiteral("نوع سند"));
    l.dueDate = c.optionalDate(r.value(11), QStringLiteral("سررسيد"));
    l.expiry = c.optionalDate(r.value(12), QStringLiteral("تاريخ انقضا"));
    l.note = r.value(13);
    l.sourceTag = r.value(14);
    l.flag = Vouchers::FlagIssued;
    return l;
}

QVariantList Run::checkedValues(const Columns &columns, const QVariantList &r, const LineCheck &c,
                                std::initializer_list<Figure> figures) const
{
    QVariantList values = columns.values(r.mid(1, columns.names.size()));
    for (const Figure &f : figures) {
        const int i = int(columns.names.indexOf(QLatin1String(f.column)));
        Q_ASSERT(i >= 0);
        const QString caption = QString::fromUtf8(f.caption);
        values[i] = f.quantity ? c.quantityCell(values[i], caption) : c.amountCell(values[i], caption);
    }
    const int date = int(columns.names.indexOf(QStringLiteral("r_date")));
    values[date] = c.optionalDate(values[date], QStringLiteral("تاريخ"));
    return values;
}

QVariantList Run::stockValues(const QVariantList &r, const QVariant &anbar, const QVariant &type,
                              const QVariant &number) const
{
    const LineCheck c(
        Text::StockLine.arg(number.toString(), anbar.toString(), type.toString(), r.value(0).toString(), QString()));
    return checkedValues(stockLine(), r, c,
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

QVariantList Run::invoiceValues(const QVariantList &r, const QVariant &number) const
{
    const LineCheck c(Text::InvoiceLine.arg(number.toString(), r.value(0).toString(), QString()));
    return checkedValues(invoiceLine(), r, c,
                         {{"tedad", "تعداد", true},
                          {"fi", "فی", false},
                          {"price", "مبلغ", false},
                          {"takfif", "تخفيف", false},
                          {"Tax", "ماليات", false},
                          {"TotalPrice", "مبلغ کل", false}});
}

void Run::check()
{
    try {
        try {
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
        for (const QVariantList &r :
             readAll(m_local, QStringLiteral("SELECT code FROM moein WHERE r_year = ?"), {m_year}))
            m_accounts.insert(r.value(0).toString().trimmed());
        for (const QVariantList &r :
             readSource(m_source, QStringLiteral("SELECT code FROM moein WHERE r_year = ?"), {m_year}))
            m_accounts.insert(r.value(0).toString().trimmed());

        for (const QVariantList &r :
             readSource(m_source,
                        QStringLiteral("SELECT %1, sanad_no FROM mas_doc WHERE r_year = ? AND T220 = 1 "
                                       "ORDER BY sanad_no, radif")
                            .arg(VoucherLineColumns),
                        {m_year}))
            voucherLine(r, r.last());

        const Columns &stock = stockLine();
        for (const QVariantList &r : readSource(
                 m_source,
                 QStringLiteral("SELECT l.radif, %1, l.anbar, l.type, l.sanad_no FROM inout l WHERE l.r_year = ? "
                                "AND l.T220 = 1 AND EXISTS (SELECT 1 FROM list_inout h WHERE h.r_year = l.r_year "
                                "AND h.anbar = l.anbar AND h.type = l.type AND h.sanad_no = l.sanad_no) "
                                "ORDER BY l.anbar, l.type, l.sanad_no, l.radif")
                     .arg(stock.list(QStringLiteral("l."))),
                 {m_year})) {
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
    } catch (const UserError &e) {
        throw UserError(Text::Refused.arg(e.message()), MessageService::Kind::Error);
    }
}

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
        TransactionGuard sourceTx(m_source);
        const Rows lines =
            readSource(m_source,
                       QStringLiteral("SELECT %1 FROM mas_doc WHERE r_year = ? AND T220 = 1 AND sanad_no = ? "
                                      "ORDER BY radif")
                               .arg(VoucherLineColumns) +
                           forUpdate(m_source),
                       {m_year, s});
        if (lines.isEmpty())
            continue;
        QVector<Vouchers::Line> copied;
        int position = 0;
        for (const QVariantList &r : lines) {
            Vouchers::Line l = voucherLine(r, s);
            l.radif = ++position;
            copied << l;
        }
        Vouchers::Head head;
        head.year = m_year;
        head.flag = Vouchers::FlagIssued;
        head.date = copied.first().date;
        head.type = copied.first().type.value_or(Vouchers::TypeOrdinary);
        head.createdBy = m_user;
        int number = 0;
        {
            TransactionGuard localTx(m_local);
            service.lockNumbering(m_year);
            if (service.exists(m_year, s)) {
                head.number = 0;
                head.description = QStringLiteral(" بابت سند") + QString::number(s) + QStringLiteral("  سیستم مبدا ");
            } else {
                head.number = s;
            }
            number = service.appendVoucher(head, copied);
            localTx.commit();
        }
        // The local copy is committed; a failure from here on leaves these
        // lines marked 1 in the source, to come again on the next run.
        int line = 0;
        for (const QVariantList &r : lines) {
            rows(++line, int(lines.size()));
            VoucherTables::markTransferred(m_source, m_year, s, r.value(0).toInt());
        }
        sourceTx.commit();
        if (number != s)
            m_renumbered.insert(s, number);
        for (int i = 0; i < lines.size(); ++i)
            log(QStringLiteral("mas_doc"), number);
        ++result.vouchers;
    }
}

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
        if (lines.isEmpty())
            continue;
        {
            TransactionGuard localTx(m_local);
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
                values[0] = m_year;
                Db::execCached(m_local,
                               QStringLiteral("INSERT INTO list_inout (%1) VALUES (%2)").arg(h.list(), h.marks()),
                               values);
                added << QStringLiteral("list_inout ") + number.toString();
            }
            // Lines joining a document go after its last line.
            int radif =
                Db::scalar(m_local,
                           QStringLiteral("SELECT COALESCE(MAX(radif), 0) FROM inout WHERE r_year = ? AND anbar = ? "
                                          "AND type = ? AND sanad_no = ?"),
                           key)
                    .toInt();
            const QString insert =
                QStringLiteral(
                    "INSERT INTO inout (r_year, anbar, type, sanad_no, radif, %1) VALUES (?, ?, ?, ?, ?, %2)")
                    .arg(l.list(), l.marks());
            for (const QVariantList &r : lines) {
                Db::execCached(m_local, insert, key + QVariantList{++radif} + stockValues(r, anbar, type, number));
                added << QStringLiteral("inout ") + number.toString();
            }
            localTx.commit();
            result.log << added;
        }
        int line = 0;
        for (const QVariantList &r : lines) {
            rows(++line, int(lines.size()));
            Db::execCached(m_source,
                           QStringLiteral("UPDATE inout SET T220 = 2 WHERE r_year = ? AND anbar = ? AND type = ? "
                                          "AND sanad_no = ? AND radif = ?"),
                           {m_year, anbar, type, number, r.value(0)});
        }
        sourceTx.commit();
        ++result.stockDocuments;
    }
}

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
        if (lines.isEmpty())
            continue;
        {
            TransactionGuard localTx(m_local);
            localTx.lockNumbering(QStringLiteral("listfactor"));
            const QVariantList key{m_yearInt, number};
            QStringList added;
            if (Db::scalar(m_local, QStringLiteral("SELECT COUNT(*) FROM listfactor WHERE r_year = ? AND Rno = ?"), key)
                    .toInt() == 0) {
                QVariantList values = h.values(doc);
                values[0] = m_yearInt;
                Db::execCached(m_local,
                               QStringLiteral("INSERT INTO listfactor (%1) VALUES (%2)").arg(h.list(), h.marks()),
                               values);
                added << QStringLiteral("listfactor ") + number.toString();
            }
            int radif =
                Db::scalar(m_local,
                           QStringLiteral("SELECT COALESCE(MAX(radif), 0) FROM factor WHERE r_year = ? AND Rno = ?"),
                           key)
                    .toInt();
            const QString insert = QStringLiteral("INSERT INTO factor (r_year, Rno, radif, %1) VALUES (?, ?, ?, %2)")
                                       .arg(l.list(), l.marks());
            for (const QVariantList &r : lines) {
                QVariantList values = invoiceValues(r, number);
                // A voucher renumbered in this run is named by its local number.
                if (!values[0].isNull() && m_renumbered.contains(values[0].toInt()))
                    values[0] = m_renumbered.value(values[0].toInt());
                Db::execCached(m_local, insert, key + QVariantList{++radif} + values);
                added << QStringLiteral("factor ") + number.toString();
            }
            localTx.commit();
            result.log << added;
        }
        int line = 0;
        for (const QVariantList &r : lines) {
            rows(++line, int(lines.size()));
            Db::execCached(m_source,
                           QStringLiteral("UPDATE factor SET T220 = 2 WHERE r_year = ? AND Rno = ? AND radif = ?"),
                           {m_yearInt, number, r.value(0)});
        }
        sourceTx.commit();
        ++result.invoices;
    }
}

void Run::copyMissing(const QString &table, const Columns &columns, const QList<int> &key, int logKey, bool textYear)
{
    const QVariant year = textYear ? QVariant(m_year) : QVariant(m_yearInt);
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
    const Rows source = readSource(m_source,
                                   QStringLiteral("SELECT %1 FROM %2 WHERE r_year = ? ORDER BY %3")
                                       .arg(columns.list(), table, columns.names[key.last()]),
                                   {year});
    TransactionGuard tx(m_local);
    Db::BulkWriter writer(m_local, table, columns.names);
    QStringList added;
    int done = 0;
    for (const QVariantList &row : source) {
        rows(++done, int(source.size()));
        const QString k = keyOf(row);
        if (here.contains(k))
            continue;
        here.insert(k);
        QVariantList values = columns.values(row);
        values[0] = year;
        writer.add(values);
        added << table + QLatin1Char(' ') + row.value(logKey).toString();
    }
    writer.finish();
    tx.commit();
    result.masterRows += int(added.size());
    result.log << added;
}

void Run::masters()
{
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
    heads(1, 4);
    copyMissing(QStringLiteral("accountent"), accountent, {1}, 1, true);
    heads(2, 4);
    copyMissing(QStringLiteral("moein"), moein, {1}, 1, true);
    heads(3, 4);
    copyMissing(QStringLiteral("acc"), acc, {1}, 1, false);
    heads(4, 4);
    copyMissing(QStringLiteral("kala"), kala, {2, 1}, 2, true);
}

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

Result run(const QSqlDatabase &local, const QSqlDatabase &source, const QString &year, const QString &userCode,
           const QString &logPath, const Progress &progress)
{
    Run r(local, source, year, userCode, progress);
    // Refused before anything is written: the log of an earlier run stays.
    r.check();
    try {
        r.vouchers();
        r.stockDocuments();
        r.invoices();
        r.masters();
    } catch (...) {
        writeLog(logPath, r.result.log);
        throw;
    }
    writeLog(logPath, r.result.log);
    return r.result;
}

} // namespace Transfer
