#include "LegalBooks.h"

#include "BooksTexts.h"
#include "BookAccounts.h"
#include "db/Database.h"
#include "inquiry/LedgerSql.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QVector>
#include <climits>

namespace LegalBooks {
namespace {

constexpr int NoValue = INT_MIN;

// A journal row; NoValue and null strings are written as NULL.
struct JournalRow {
    int radif = NoValue, roz = NoValue, mah = NoValue, sanadNo = NoValue, daftarKol = NoValue, page = NoValue;
    QString vazeiat, kol, moein, tafsily, name;
    bool amounts = false;
    qint64 bedehkar = 0, bestankar = 0;
};

struct LedgerRow {
    int roz = NoValue, mah = NoValue, daftarRoznameh = NoValue, page = NoValue;
    QString kol, name, tashkis;
    bool amounts = false, balance = false;
    qint64 bedehkar = 0, bestankar = 0, mandeh = 0;
};

struct Head {
    int sanadNo = 0;
    QString date, flag, sharh;
};

// An account line of one voucher before paging.
struct Line {
    QString moein, tafsily, name;
    qint64 bedehkar = 0, bestankar = 0;
};

QVariant intValue(int v)
{
    return v == NoValue ? QVariant(QMetaType::fromType<int>()) : QVariant(v);
}

QVariant textValue(const QString &s, int width)
{
    return s.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s.left(width));
}

QVariant moneyValue(bool set, qint64 v)
{
    return set ? QVariant(v) : QVariant(QMetaType::fromType<qlonglong>());
}

// Keeps one copy of each repeated text (codes, names) for a book of a
// million rows.
class Texts {
public:
    QString operator()(const QString &s)
    {
        auto it = m_seen.constFind(s);
        if (it != m_seen.constEnd())
            return *it;
        m_seen.insert(s, s);
        return s;
    }

private:
    QHash<QString, QString> m_seen;
};

class Gauge {
public:
    Gauge(const Progress &p, int gauge, int total) : m_p(p), m_gauge(gauge), m_total(total), m_step(qMax(1, total / 200))
    {
        if (m_p)
            m_p(m_gauge, 0, m_total);
    }
    void at(int done)
    {
        if (m_p && (done % m_step == 0 || done == m_total))
            m_p(m_gauge, done, m_total);
    }

private:
    const Progress &m_p;
    int m_gauge, m_total, m_step;
};

QList<Head> readHeads(const QSqlDatabase &db, const Request &r)
{
    QList<Head> heads;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT sanad_no, r_date, flag, sharh FROM list_asnad WHERE r_year = ? AND %1 "
                                          "AND r_date <= ? ORDER BY sanad_no")
                               .arg(LedgerSql::pastIssued()),
                           {r.year, r.toDate});
    while (q.next())
        heads.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    BookAccounts::checkRows(q);
    return heads;
}

// The account lines of every voucher of the journal, by voucher: every line
// by row number (granularity 0), or per account the debit pass then the
// credit pass, by code (granularities 1 and 2).
QHash<int, QVector<Line>> readLines(const QSqlDatabase &db, const Request &r, const QSet<int> &vouchers, Texts &texts)
{
    QHash<int, QVector<Line>> lines;
    lines.reserve(vouchers.size());
    const Granularity g = r.settings.granularity;
    const auto general = BookAccounts::byCode2(db, r.year);
    if (g == Granularity::Lines) {
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT sanad_no, moein, tafsily, bedehkar, bestankar FROM mas_doc "
                                              "WHERE r_year = ? ORDER BY sanad_no, radif"),
                               {r.year});
        int current = -1;
        QVector<Line> *into = nullptr;
        while (q.next()) {
            const int n = q.value(0).toInt();
            if (n != current) {
                current = n;
                into = vouchers.contains(n) ? &lines[n] : nullptr;
            }
            if (!into)
                continue;
            Line l;
            l.moein = texts(q.value(1).toString());
            l.tafsily = texts(q.value(2).toString());
            l.name = general.value(l.moein.left(2)).name;
            l.bedehkar = Db::toInt64(q.value(3));
            l.bestankar = Db::toInt64(q.value(4));
            into->append(l);
        }
        BookAccounts::checkRows(q);
        return lines;
    }

    QHash<QString, QString> names;
    if (g == Granularity::Subsidiary) {
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, moein FROM moein WHERE r_year = ?"), {r.year});
        while (q.next())
            names.insert(q.value(0).toString().trimmed(), q.value(1).toString());
        BookAccounts::checkRows(q);
    } else {
        for (auto it = general.cbegin(); it != general.cend(); ++it)
            names.insert(it.key(), it->name);
    }
    // Per voucher and account: the debit pass (accounts with a debit line,
    // their debit total), then the credit pass, accounts by code.
    struct Side {
        qint64 debit = 0, credit = 0;
        bool hasDebit = false, hasCredit = false;
    };
    QMap<QString, Side> accounts;
    QVector<Line> *into = nullptr;
    auto closeVoucher = [&] {
        if (into) {
            for (auto it = accounts.cbegin(); it != accounts.cend(); ++it)
                if (it->hasDebit)
                    into->append({it.key(), QStringLiteral("1"), names.value(it.key()), it->debit, 0});
            for (auto it = accounts.cbegin(); it != accounts.cend(); ++it)
                if (it->hasCredit)
                    into->append({it.key(), QStringLiteral("1"), names.value(it.key()), 0, it->credit});
        }
        accounts.clear();
    };
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT sanad_no, moein, bedehkar, bestankar FROM mas_doc WHERE r_year = ? "
                                              "ORDER BY sanad_no, radif"),
                           {r.year});
    int current = -1;
    while (q.next()) {
        const int n = q.value(0).toInt();
        if (n != current) {
            closeVoucher();
            current = n;
            into = vouchers.contains(n) ? &lines[n] : nullptr;
        }
        if (!into)
            continue;
        QString code = q.value(1).toString().trimmed();
        if (g == Granularity::General)
            code.truncate(2);
        Side &side = accounts[texts(code)];
        const qint64 debit = Db::toInt64(q.value(2)), credit = Db::toInt64(q.value(3));
        side.debit = Db::addSums(side.debit, debit);
        side.credit = Db::addSums(side.credit, credit);
        side.hasDebit = side.hasDebit || debit > 0;
        side.hasCredit = side.hasCredit || credit > 0;
    }
    BookAccounts::checkRows(q);
    closeVoucher();
    return lines;
}

struct Books {
    QVector<JournalRow> journal;
    QVector<LedgerRow> ledger;
    int journalPages = 0, ledgerPages = 0;
};

void writeJournal(const Request &r, const QList<Head> &heads, const QHash<int, QVector<Line>> &lines, Books &b,
                  const Progress &progress)
{
    using namespace BooksTexts;
    const int PJ = r.settings.journalPage;
    const bool detailed = r.settings.granularity == Granularity::Lines;
    int S = 0, J = 1;
    qint64 TD = 0, TC = 0;
    auto carry = [&](const QString &name, int page) {
        JournalRow row;
        row.name = name;
        row.amounts = true;
        row.bedehkar = TD;
        row.bestankar = TC;
        row.page = page;
        b.journal.append(row);
    };
    auto pageChange = [&] {
        carry(QString::number(J + 1) + JournalCarryTo, J);
        carry(QString::number(J) + JournalCarryFrom, J + 1);
        S = 1;
        ++J;
    };
    const QString one = QStringLiteral("1");
    Gauge gauge(progress, 1, int(heads.size()));
    int done = 0;
    for (const Head &h : heads) {
        if (S == 0)
            carry(JournalOpening, J);
        const int roz = h.date.right(2).toInt();
        const int mah = h.date.mid(5, 2).toInt();
        for (const Line &l : lines.value(h.sanadNo)) {
            ++S;
            if (S == PJ)
                pageChange();
            JournalRow row;
            row.radif = detailed ? h.sanadNo : S;
            row.roz = roz;
            row.mah = mah;
            row.sanadNo = h.sanadNo;
            row.vazeiat = h.flag;
            row.kol = l.moein.left(2);
            row.moein = l.moein;
            row.tafsily = detailed ? l.tafsily : one;
            row.name = l.name.isNull() ? QStringLiteral("") : l.name;
            row.amounts = true;
            row.bedehkar = l.bedehkar;
            row.bestankar = l.bestankar;
            row.page = J;
            b.journal.append(row);
            TD = Db::addSums(TD, l.bedehkar);
            TC = Db::addSums(TC, l.bestankar);
            if (S == PJ)
                pageChange();
        }
        ++S;
        if (S == PJ)
            pageChange();
        JournalRow description;
        description.radif = S;
        description.name = h.sharh.isNull() ? QStringLiteral("") : h.sharh;
        description.page = J;
        b.journal.append(description);
        gauge.at(++done);
    }
    if (S >= 1 && S <= PJ - 1) {
        for (int radif = S + 1; radif <= PJ - 1; ++radif) {
            JournalRow blank;
            blank.radif = radif;
            blank.page = J;
            b.journal.append(blank);
        }
        carry(JournalCarryTo, J);
    }
    b.journalPages = S >= 1 ? J : 0;
}

void writeLedger(const QSqlDatabase &db, const Request &r, const QHash<int, QString> &sharh, Books &b, const Progress &progress)
{
    using namespace BooksTexts;
    const int PK = r.settings.ledgerPage;
    // Each account's journal rows in journal order.
    QHash<QString, QVector<int>> byAccount;
    for (int i = 0; i < b.journal.size(); ++i)
        if (!b.journal.at(i).kol.isNull())
            byAccount[b.journal.at(i).kol].append(i);
    const auto general = BookAccounts::byCode2(db, r.year);
    QStringList codes;
    for (auto it = general.cbegin(); it != general.cend(); ++it)
        if (byAccount.contains(it.key()))
            codes << it.key();
    codes.sort();

    b.ledger.reserve(b.journal.size() + qsizetype(codes.size()) * 8 * 4);
    int K = 1;
    Gauge accounts(progress, 1, int(codes.size()));
    int done = 0;
    for (const QString &code : codes) {
        const BookAccounts::Account &account = general[code];
        qint64 AD = 0, AC = 0, mandeh = 0;
        QString side = QStringLiteral("");
        auto row = [&](const QString &name = {}) {
            LedgerRow l;
            l.kol = code;
            l.name = name;
            l.page = K;
            return l;
        };
        auto withTotals = [&](LedgerRow l) {
            l.amounts = true;
            l.bedehkar = AD;
            l.bestankar = AC;
            l.balance = true;
            l.tashkis = side;
            l.mandeh = mandeh;
            return l;
        };
        auto header = [&](const LedgerRow &carryFrom) {
            b.ledger.append(row(LedgerTitle + account.code + QStringLiteral("        ") + account.name));
            for (int i = 0; i < 3; ++i)
                b.ledger.append(row());
            b.ledger.append(carryFrom);
        };
        header(row(LedgerFirstCarryFrom));
        int L = 1;
        const QVector<int> &rows = byAccount[code];
        Gauge postings(progress, 2, int(rows.size()));
        int posted = 0;
        for (int j : rows) {
            JournalRow &jr = b.journal[j];
            if (L == PK) {
                b.ledger.append(withTotals(row(QString::number(K + 1) + LedgerCarryTo)));
                ++K;
                header(withTotals(row(QString::number(K - 1) + LedgerCarryFrom)));
                L = 1;
            }
            AD = Db::addSums(AD, jr.bedehkar);
            AC = Db::addSums(AC, jr.bestankar);
            const qint64 B = Db::subtractSums(AD, AC);
            side = B > 0 ? SideDebit : B < 0 ? SideCredit : QStringLiteral("");
            mandeh = B < 0 ? -B : B;
            LedgerRow p = row(sharh.value(jr.sanadNo, QStringLiteral("")));
            p.roz = jr.roz;
            p.mah = jr.mah;
            p.daftarRoznameh = jr.page;
            p.amounts = true;
            p.bedehkar = jr.bedehkar;
            p.bestankar = jr.bestankar;
            p.balance = true;
            p.tashkis = side;
            p.mandeh = mandeh;
            b.ledger.append(p);
            jr.daftarKol = K;
            ++L;
            postings.at(++posted);
        }
        for (; L <= PK - 1; ++L)
            b.ledger.append(row());
        b.ledger.append(withTotals(row(LedgerCarryTo)));
        ++K;
        accounts.at(++done);
    }
    b.ledgerPages = K - 1;
}

void writeRows(const QSqlDatabase &db, const Books &b, const QList<int> &pages)
{
    for (const char *table : {"roznameh", "daftar_kol", "pageOfdaftar"})
        Db::exec(db, (Db::isPostgres(db) ? QStringLiteral("TRUNCATE TABLE %1") : QStringLiteral("DELETE FROM %1")).arg(QLatin1String(table)));
    {
        Db::BulkWriter w(db, QStringLiteral("roznameh"),
                         {QStringLiteral("seq"), QStringLiteral("radif"), QStringLiteral("roz"), QStringLiteral("mah"),
                          QStringLiteral("sanad_no"), QStringLiteral("vazeiat"), QStringLiteral("kol"), QStringLiteral("moein"),
                          QStringLiteral("tafsily"), QStringLiteral("name"), QStringLiteral("bedehkar"),
                          QStringLiteral("bestankar"), QStringLiteral("daftar_kol"), QStringLiteral("page")});
        int seq = 0;
        for (const JournalRow &r : b.journal)
            w.add({++seq, intValue(r.radif), intValue(r.roz), intValue(r.mah), intValue(r.sanadNo), textValue(r.vazeiat, 1),
                   textValue(r.kol, 7), textValue(r.moein, 7), textValue(r.tafsily, 7), textValue(r.name, 100),
                   moneyValue(r.amounts, r.bedehkar), moneyValue(r.amounts, r.bestankar), intValue(r.daftarKol), intValue(r.page)});
        w.finish();
    }
    {
        Db::BulkWriter w(db, QStringLiteral("daftar_kol"),
                         {QStringLiteral("seq"), QStringLiteral("kol"), QStringLiteral("roz"), QStringLiteral("mah"),
                          QStringLiteral("daftar_roznameh"), QStringLiteral("name"), QStringLiteral("bedehkar"),
                          QStringLiteral("bestankar"), QStringLiteral("tashkis"), QStringLiteral("mandeh"), QStringLiteral("page")});
        int seq = 0;
        for (const LedgerRow &r : b.ledger)
            w.add({++seq, textValue(r.kol, 7), intValue(r.roz), intValue(r.mah), intValue(r.daftarRoznameh), textValue(r.name, 100),
                   moneyValue(r.amounts, r.bedehkar), moneyValue(r.amounts, r.bestankar),
                   r.balance ? textValue(r.tashkis, 2) : QVariant(QMetaType::fromType<QString>()), moneyValue(r.balance, r.mandeh),
                   intValue(r.page)});
        w.finish();
    }
    Db::BulkWriter w(db, QStringLiteral("pageOfdaftar"), {QStringLiteral("page")});
    for (int page : pages)
        w.add({page});
    w.finish();
}

// The rows of the pages to print, as stored, and the pages.
void readPrint(const QSqlDatabase &db, const QString &table, Print &out)
{
    const QStringList journal{QStringLiteral("radif"), QStringLiteral("roz"), QStringLiteral("mah"), QStringLiteral("sanad_no"),
                              QStringLiteral("vazeiat"), QStringLiteral("kol"), QStringLiteral("moein"), QStringLiteral("tafsily"),
                              QStringLiteral("name"), QStringLiteral("bedehkar"), QStringLiteral("bestankar"),
                              QStringLiteral("daftar_kol"), QStringLiteral("page")};
    const QStringList ledger{QStringLiteral("kol"), QStringLiteral("roz"), QStringLiteral("mah"), QStringLiteral("daftar_roznameh"),
                             QStringLiteral("name"), QStringLiteral("bedehkar"), QStringLiteral("bestankar"),
                             QStringLiteral("tashkis"), QStringLiteral("mandeh"), QStringLiteral("page")};
    const QStringList &fields = table == QLatin1String("roznameh") ? journal : ledger;
    out.rows.setObjectName(table == QLatin1String("roznameh") ? QStringLiteral("p_roznameh") : QStringLiteral("p_daftar_kol"));
    out.rows.reset(fields + QStringList{QStringLiteral("pagenew")});
    out.rows.setMoneyFields({QStringLiteral("bedehkar"), QStringLiteral("bestankar"), QStringLiteral("mandeh")});
    {
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT %1, page AS pagenew FROM %2 WHERE page IN (SELECT page FROM pageOfdaftar) "
                                                  "ORDER BY seq")
                                       .arg(fields.join(QStringLiteral(", ")), table));
        out.rows.appendQuery(q);
    }
    out.pages.reset({QStringLiteral("page")});
    QSqlQuery p = Db::exec(db, QStringLiteral("SELECT page FROM pageOfdaftar ORDER BY page"));
    out.pages.appendQuery(p);
}

} // namespace

Settings readSettings(const QSqlDatabase &db)
{
    Settings s;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT pagedaftarroznameh, pagedaftarkol, typedaftarnevisi FROM setting ORDER BY k"));
    if (!q.next())
        return s;
    auto size = [&](int column) {
        const int v = q.value(column).isNull() ? 0 : q.value(column).toInt();
        return v > 0 ? v : 26;
    };
    s.journalPage = size(0);
    s.ledgerPage = size(1);
    const int g = q.value(2).isNull() ? 0 : q.value(2).toInt();
    s.granularity = g == 1 ? Granularity::Subsidiary : g == 2 ? Granularity::General : Granularity::Lines;
    return s;
}

Outcome calculateRozname(const QSqlDatabase &db, const Request &r, const Progress &progress, const WorkTables::Waiting &waiting,
                         Print *journal, const std::function<void()> &inside)
try {
    // The year is read holding no lock.
    const QList<Head> heads = readHeads(db, r);
    QSet<int> vouchers;
    QHash<int, QString> sharh;
    QSet<int> inPeriod;
    for (const Head &h : heads) {
        vouchers.insert(h.sanadNo);
        sharh.insert(h.sanadNo, h.sharh.isNull() ? QStringLiteral("") : h.sharh);
        if (h.date >= r.fromDate)
            inPeriod.insert(h.sanadNo);
    }
    Texts texts;
    Books b;
    b.journal.reserve(qsizetype(heads.size()) * 12 + 64);
    {
        const QHash<int, QVector<Line>> lines = readLines(db, r, vouchers, texts);
        writeJournal(r, heads, lines, b, progress);
    }
    writeLedger(db, r, sharh, b, progress);

    // The journal pages holding a line of a voucher of the period.
    QSet<int> pageSet;
    for (const JournalRow &row : b.journal)
        if (row.sanadNo != NoValue && inPeriod.contains(row.sanadNo))
            pageSet.insert(row.page);
    Outcome out;
    out.printPages = pageSet.values();
    std::sort(out.printPages.begin(), out.printPages.end());
    out.journalRows = int(b.journal.size());
    out.ledgerRows = int(b.ledger.size());
    out.journalPages = b.journalPages;
    out.ledgerPages = b.ledgerPages;

    auto guard = WorkTables::begin(db, WorkTables::booksKey(), waiting);
    writeRows(db, b, out.printPages);
    if (journal)
        readPrint(db, QStringLiteral("roznameh"), *journal);
    if (inside)
        inside();
    guard->commit();
    return out;
} catch (const DbError &e) {
    Db::rethrowSumOverflow(e);
}

void printKol(const QSqlDatabase &db, Print &ledger, const WorkTables::Waiting &waiting)
{
    auto guard = WorkTables::begin(db, WorkTables::booksKey(), waiting);
    Db::exec(db, QStringLiteral("DELETE FROM pageOfdaftar"));
    Db::exec(db, QStringLiteral("INSERT INTO pageOfdaftar (page) SELECT DISTINCT page FROM daftar_kol WHERE page IS NOT NULL"));
    readPrint(db, QStringLiteral("daftar_kol"), ledger);
    guard->commit();
}

QVariantMap handOver(const QString &today, const QString &fromDate, const QString &toDate, const QString &companyName,
                     const QString &companyLastName)
{
    return {{QStringLiteral("a"), today},         {QStringLiteral("b"), fromDate}, {QStringLiteral("c"), toDate},
            {QStringLiteral("o"), companyName},   {QStringLiteral("r"), companyLastName},
            {QStringLiteral("p"), QString()},     {QStringLiteral("q"), QString()},
            {QStringLiteral("s"), QString()}};
}

QString journalTemplate()
{
    return QStringLiteral("daftar_roznameh.rav");
}

QString ledgerTemplate()
{
    return QStringLiteral("daftar_kol.rav");
}

} // namespace LegalBooks
