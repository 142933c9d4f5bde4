#include "LegalBooks.h"

#include "BooksTexts.h"
#include "BookAccounts.h"
#include "db/Database.h"
#include "inquiry/LedgerSql.h"

#include <QHash>
#include <QVarLengthArray>
#include <QSqlQuery>
#include <QVector>
#include <algorithm>
#include <array>
#include <climits>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace LegalBooks {
namespace {

constexpr int NoValue = INT_MIN;

// Every text of the books (codes, names, descriptions, carry texts) kept
// once; a row holds its texts' numbers, so the two books of a million
// vouchers' lines stay small rows of fixed size. Number 0 is no text (NULL).
class Texts {
public:
    static constexpr int Null = 0;
    Texts() { m_texts.append(QString()); }
    int operator()(const QString &s)
    {
        if (s.isNull())
            return Null;
        const auto it = m_ids.constFind(s);
        if (it != m_ids.constEnd())
            return *it;
        const int id = int(m_texts.size());
        m_texts.append(s);
        m_ids.insert(s, id);
        return id;
    }
    /// Keeps a text under a number of its own, without looking for it among
    /// those kept: for texts nearly all different (the vouchers'
    /// descriptions), never looked for by their text.
    int add(const QString &s)
    {
        if (s.isNull())
            return Null;
        m_texts.append(s);
        return int(m_texts.size()) - 1;
    }
    /// The number of a text already kept, or -1.
    int find(const QString &s) const { return s.isNull() ? Null : m_ids.value(s, -1); }
    const QString &operator[](int id) const { return m_texts.at(id); }
    std::size_t size() const { return std::size_t(m_texts.size()); }

private:
    QHash<QString, int> m_ids;
    QVector<QString> m_texts;
};

// A journal row; NoValue and Texts::Null are written as NULL.
struct JournalRow {
    int radif = NoValue, roz = NoValue, mah = NoValue, sanadNo = NoValue, daftarKol = NoValue, page = NoValue;
    int vazeiat = Texts::Null, kol = Texts::Null, moein = Texts::Null, tafsily = Texts::Null, name = Texts::Null;
    bool amounts = false;
    qint64 bedehkar = 0, bestankar = 0;
};

struct LedgerRow {
    int roz = NoValue, mah = NoValue, daftarRoznameh = NoValue, page = NoValue;
    int kol = Texts::Null, name = Texts::Null, tashkis = Texts::Null;
    bool amounts = false, balance = false;
    qint64 bedehkar = 0, bestankar = 0, mandeh = 0;
};

// A voucher of the journal: its date's day and month, its state's text and
// whether it is of the period printed.
struct Head {
    int sanadNo = 0, roz = 0, mah = 0, flag = 0;
    bool inPeriod = false;
};

// The text number of each voucher's description, by voucher number: read
// for every posting of the ledger, so kept in a list by number where the
// numbers are dense, as they are, and in a hash otherwise.
class Descriptions {
public:
    void add(int sanadNo, int text)
    {
        m_hash.insert(sanadNo, text);
        m_low = qMin(m_low, sanadNo);
        m_high = qMax(m_high, sanadNo);
    }
    /// Call once every voucher is added.
    void seal()
    {
        if (m_hash.isEmpty() || m_low < 0 || qint64(m_high) > 4 * qint64(m_hash.size()) + 4096)
            return;
        m_dense.assign(std::size_t(m_high) + 1, Missing);
        for (auto it = m_hash.cbegin(); it != m_hash.cend(); ++it)
            m_dense[std::size_t(it.key())] = it.value();
    }
    int value(int sanadNo, int missing = Texts::Null) const
    {
        if (!m_dense.empty()) {
            const int v =
                sanadNo >= 0 && std::size_t(sanadNo) < m_dense.size() ? m_dense[std::size_t(sanadNo)] : Missing;
            return v == Missing ? missing : v;
        }
        return m_hash.value(sanadNo, missing);
    }

private:
    static constexpr int Missing = -1;
    QHash<int, int> m_hash;
    std::vector<int> m_dense;
    int m_low = INT_MAX, m_high = INT_MIN;
};

// An account line of one voucher before paging (texts by number; kol is
// the first two characters of moein, name never NULL).
struct Line {
    int moein = Texts::Null, tafsily = Texts::Null, name = Texts::Null, kol = Texts::Null;
    qint64 bedehkar = 0, bestankar = 0;
};

class Gauge {
public:
    Gauge(const Progress &p, int gauge, int total)
        : m_p(p),
          m_gauge(gauge),
          m_total(total),
          m_step(qMax(1, total / 200))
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

// The vouchers of the journal, by number; their descriptions go to `sharh`.
QList<Head> readHeads(const QSqlDatabase &db, const Request &r, Texts &texts, Descriptions &sharh)
{
    QList<Head> heads;
    Db::Reader q(db,
                 QStringLiteral("SELECT sanad_no, r_date, flag, sharh FROM list_asnad WHERE r_year = ? AND %1 "
                                "AND r_date <= ? ORDER BY sanad_no")
                     .arg(LedgerSql::headsPastIssued()),
                 {r.year, r.toDate});
    while (q.next()) {
        const QString date = q.toString(1), description = q.toString(3);
        const Head h{q.toInt(0), date.right(2).toInt(), date.mid(5, 2).toInt(), texts(q.toString(2)),
                     date >= r.fromDate};
        heads.append(h);
        sharh.add(h.sanadNo, texts.add(description.isNull() ? QStringLiteral("") : description));
    }
    sharh.seal();
    return heads;
}

// The account lines of the journal's vouchers, voucher by voucher in number
// order as the journal asks for them, read from one pass over the year's
// lines: every line by row number (granularity 0), or per account the debit
// pass then the credit pass, by code (granularities 1 and 2).
class LineReader {
public:
    LineReader(const QSqlDatabase &db, const Request &r, Texts &texts)
        : m_texts(texts),
          m_grouped(r.settings.granularity != Granularity::Lines),
          m_general(r.settings.granularity == Granularity::General),
          m_one(texts(QStringLiteral("1")))
    {
        if (r.settings.granularity == Granularity::Subsidiary) {
            QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, moein FROM moein WHERE r_year = ?"), {r.year});
            while (q.next())
                m_names.insert(q.value(0).toString().trimmed(), q.value(1).toString());
            BookAccounts::checkRows(q);
        } else {
            const auto general = BookAccounts::byCode2(db, r.year);
            for (auto it = general.cbegin(); it != general.cend(); ++it)
                m_names.insert(it.key(), it->name);
        }
        m_q = std::make_unique<Db::Reader>(
            db,
            m_grouped ? QStringLiteral("SELECT sanad_no, moein, bedehkar, bestankar FROM mas_doc WHERE r_year = ? "
                                       "ORDER BY sanad_no, radif")
                      : QStringLiteral("SELECT sanad_no, moein, tafsily, bedehkar, bestankar FROM mas_doc "
                                       "WHERE r_year = ? ORDER BY sanad_no, radif"),
            QVariantList{r.year});
        advance();
    }

    /// The lines of voucher `n`; numbers are asked for in increasing order.
    const QVector<Line> &of(int n)
    {
        m_lines.clear();
        while (m_hasRow && m_rowNo < n)
            advance();
        if (!m_grouped) {
            for (; m_hasRow && m_rowNo == n; advance()) {
                Line l = account(m_q->toString(1), m_texts(m_q->toString(2)));
                l.bedehkar = m_q->toInt64(3);
                l.bestankar = m_q->toInt64(4);
                m_lines.append(l);
            }
            return m_lines;
        }
        for (; m_hasRow && m_rowNo == n; advance()) {
            const int g = group(m_q->utf8(1));
            auto side = std::find_if(m_sides.begin(), m_sides.end(), [g](const Side &s) { return s.group == g; });
            if (side == m_sides.end()) {
                m_sides.append(Side{g});
                side = m_sides.end() - 1;
            }
            const qint64 debit = m_q->toInt64(2), credit = m_q->toInt64(3);
            side->debit = Db::addSums(side->debit, debit);
            side->credit = Db::addSums(side->credit, credit);
            side->hasDebit = side->hasDebit || debit > 0;
            side->hasCredit = side->hasCredit || credit > 0;
        }
        // The voucher's accounts by code, the debit pass then the credit pass.
        std::sort(m_sides.begin(), m_sides.end(), [this](const Side &a, const Side &b) {
            return m_groups.at(a.group).code < m_groups.at(b.group).code;
        });
        for (const Side &s : std::as_const(m_sides))
            if (s.hasDebit)
                m_lines.append(sided(s.group, s.debit, 0));
        for (const Side &s : std::as_const(m_sides))
            if (s.hasCredit)
                m_lines.append(sided(s.group, 0, s.credit));
        m_sides.clear();
        return m_lines;
    }

private:
    // The code a voucher's lines are grouped on and its line's texts.
    struct Group {
        QString code;
        Line line;
    };
    struct Side {
        int group = 0;
        qint64 debit = 0, credit = 0;
        bool hasDebit = false, hasCredit = false;
    };

    // The group of a stored subsidiary code, found by the code's bytes: a
    // few thousand codes among a million lines.
    int group(QByteArrayView stored)
    {
        const auto it = m_groupOf.constFind(QByteArray::fromRawData(stored.data(), stored.size()));
        if (it != m_groupOf.cend())
            return *it;
        QString code = QString::fromUtf8(stored).trimmed();
        if (m_general)
            code.truncate(2);
        int g = m_groupByCode.value(code, -1);
        if (g < 0) {
            g = int(m_groups.size());
            m_groups.append(Group{code, account(code, m_one)});
            m_groupByCode.insert(code, g);
        }
        m_groupOf.insert(stored.toByteArray(), g);
        return g;
    }

    void advance()
    {
        m_hasRow = m_q->next();
        if (m_hasRow)
            m_rowNo = m_q->toInt(0);
    }

    // A line of the code with its texts: the code, its general code and its
    // name (looked up once per code).
    Line account(const QString &code, int tafsily)
    {
        auto it = m_accounts.constFind(code);
        if (it == m_accounts.cend()) {
            const QString name = m_names.value(m_grouped ? code : code.left(2));
            it = m_accounts.insert(code,
                                   Line{m_texts(code), Texts::Null, m_texts(name.isNull() ? QStringLiteral("") : name),
                                        m_texts(code.left(2)), 0, 0});
        }
        Line l = *it;
        l.tafsily = tafsily;
        return l;
    }

    Line sided(int group, qint64 debit, qint64 credit)
    {
        Line l = m_groups.at(group).line;
        l.bedehkar = debit;
        l.bestankar = credit;
        return l;
    }

    Texts &m_texts;
    const bool m_grouped, m_general;
    const int m_one;
    QHash<QString, QString> m_names; // names by the code the lines are grouped on
    QHash<QString, Line> m_accounts;
    QHash<QByteArray, int> m_groupOf; // by the stored code's bytes
    QHash<QString, int> m_groupByCode;
    QVector<Group> m_groups;
    QVarLengthArray<Side, 16> m_sides; // the voucher's accounts
    QVector<Line> m_lines;
    std::unique_ptr<Db::Reader> m_q;
    bool m_hasRow = false;
    int m_rowNo = 0;
};

struct Books {
    QVector<JournalRow> journal;
    int journalPages = 0, ledgerPages = 0;
};

// `printPages` receives the pages holding a line of a voucher of the
// period, in order.
void writeJournal(const Request &r, const QList<Head> &heads, LineReader &lines, const Descriptions &sharh,
                  Texts &texts, Books &b, QList<int> &printPages, const Progress &progress)
{
    using namespace BooksTexts;
    const int PJ = r.settings.journalPage;
    const bool detailed = r.settings.granularity == Granularity::Lines;
    int S = 0, J = 1;
    qint64 TD = 0, TC = 0;
    auto carry = [&](const QString &name, int page) {
        JournalRow row;
        row.name = texts(name);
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
    const int one = texts(QStringLiteral("1"));
    Gauge gauge(progress, 1, int(heads.size()));
    int done = 0;
    for (const Head &h : heads) {
        if (S == 0)
            carry(JournalOpening, J);
        for (const Line &l : lines.of(h.sanadNo)) {
            ++S;
            if (S == PJ)
                pageChange();
            JournalRow row;
            row.radif = detailed ? h.sanadNo : S;
            row.roz = h.roz;
            row.mah = h.mah;
            row.sanadNo = h.sanadNo;
            row.vazeiat = h.flag;
            row.kol = l.kol;
            row.moein = l.moein;
            row.tafsily = detailed ? l.tafsily : one;
            row.name = l.name;
            row.amounts = true;
            row.bedehkar = l.bedehkar;
            row.bestankar = l.bestankar;
            row.page = J;
            b.journal.append(row);
            if (h.inPeriod && (printPages.isEmpty() || printPages.constLast() != J))
                printPages.append(J);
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
        description.name = sharh.value(h.sanadNo);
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

// What the ledger is posted from, read and sorted before the books' lock
// is taken: the general accounts with postings, by code, and each one's
// journal rows in journal order.
struct LedgerPlan {
    QHash<QString, BookAccounts::Account> general;
    QStringList codes;
    // The journal rows of the account whose code has text number k are
    // rows[start[k]] up to rows[start[k + 1]].
    std::vector<int> start, rows;
};

LedgerPlan planLedger(const QSqlDatabase &db, const Request &r, const Texts &texts, const Books &b)
{
    LedgerPlan plan;
    // Grouped by counting: one pass to count each account's rows, one to
    // place them (a list per account grows and copies a million numbers).
    plan.start.assign(texts.size() + 1, 0);
    for (const JournalRow &row : b.journal)
        if (row.kol != Texts::Null)
            ++plan.start[std::size_t(row.kol) + 1];
    for (std::size_t k = 1; k < plan.start.size(); ++k)
        plan.start[k] += plan.start[k - 1];
    plan.rows.resize(std::size_t(plan.start.back()));
    std::vector<int> next(plan.start.begin(), plan.start.end() - 1);
    for (int i = 0; i < int(b.journal.size()); ++i)
        if (const int kol = b.journal.at(i).kol; kol != Texts::Null)
            plan.rows[std::size_t(next[std::size_t(kol)]++)] = i;
    plan.general = BookAccounts::byCode2(db, r.year);
    for (auto it = plan.general.cbegin(); it != plan.general.cend(); ++it) {
        const int kol = texts.find(it.key());
        if (kol > 0 && plan.start[std::size_t(kol) + 1] > plan.start[std::size_t(kol)])
            plan.codes << it.key();
    }
    plan.codes.sort();
    return plan;
}

// Posts the ledger from the journal, giving each row to `put` as it is
// made (the rows are written as they come, not kept), and sets each
// journal row's ledger page.
template <typename Put>
void writeLedger(const Request &r, const LedgerPlan &plan, const Descriptions &sharh, Texts &texts, Books &b,
                 const Progress &progress, Put put)
{
    using namespace BooksTexts;
    const int PK = r.settings.ledgerPage;
    const int debit = texts(SideDebit), credit = texts(SideCredit), even = texts(QStringLiteral(""));
    int K = 1;
    Gauge accounts(progress, 1, int(plan.codes.size()));
    int done = 0;
    for (const QString &code : plan.codes) {
        const BookAccounts::Account &account = plan.general[code];
        const int kol = texts.find(code);
        qint64 AD = 0, AC = 0, mandeh = 0;
        int side = even;
        auto row = [&](int name = Texts::Null) {
            LedgerRow l;
            l.kol = kol;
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
            put(row(texts(LedgerTitle + account.code + QStringLiteral("        ") + account.name)));
            for (int i = 0; i < 3; ++i)
                put(row());
            put(carryFrom);
        };
        header(row(texts(LedgerFirstCarryFrom)));
        int L = 1;
        const int *first = plan.rows.data() + plan.start[std::size_t(kol)];
        const int *last = plan.rows.data() + plan.start[std::size_t(kol) + 1];
        Gauge postings(progress, 2, int(last - first));
        int posted = 0;
        for (const int *j = first; j != last; ++j) {
            JournalRow &jr = b.journal[*j];
            if (L == PK) {
                put(withTotals(row(texts(QString::number(K + 1) + LedgerCarryTo))));
                ++K;
                header(withTotals(row(texts(QString::number(K - 1) + LedgerCarryFrom))));
                L = 1;
            }
            AD = Db::addSums(AD, jr.bedehkar);
            AC = Db::addSums(AC, jr.bestankar);
            const qint64 B = Db::subtractSums(AD, AC);
            side = B > 0 ? debit : B < 0 ? credit : even;
            mandeh = B < 0 ? -B : B;
            LedgerRow p = row(sharh.value(jr.sanadNo, even));
            p.roz = jr.roz;
            p.mah = jr.mah;
            p.daftarRoznameh = jr.page;
            p.amounts = true;
            p.bedehkar = jr.bedehkar;
            p.bestankar = jr.bestankar;
            p.balance = true;
            p.tashkis = side;
            p.mandeh = mandeh;
            put(p);
            jr.daftarKol = K;
            ++L;
            postings.at(++posted);
        }
        for (; L <= PK - 1; ++L)
            put(row());
        put(withTotals(row(texts(LedgerCarryTo))));
        ++K;
        accounts.at(++done);
    }
    b.ledgerPages = K - 1;
}

// The texts as the work tables store them: cut to their column's width and
// encoded once for all the rows that carry them (a few hundred texts for
// millions of rows).
class StoredTexts {
public:
    explicit StoredTexts(const Texts &texts) : m_texts(texts) {}
    /// The bytes written for text `id` in a column `width` characters wide;
    /// they stay in place while texts are added.
    const QByteArray &bytes(int id, int width)
    {
        // Found again by the column's width and the number: a few columns,
        // millions of rows.
        Column *column = nullptr;
        for (Column &c : m_columns)
            if (c.width == width)
                column = &c;
        if (!column)
            column = &m_columns.emplace_back(Column{width, {}});
        if (std::size_t(id) < column->found.size() && column->found[std::size_t(id)])
            return *column->found[std::size_t(id)];
        const QByteArray &b = make(id, width);
        if (std::size_t(id) >= column->found.size())
            column->found.resize(m_texts.size(), nullptr);
        column->found[std::size_t(id)] = &b;
        return b;
    }
    Db::Cell cell(int id, int width) { return id == Texts::Null ? Db::Cell() : Db::Cell::utf8(bytes(id, width)); }
    /// The value a read of the column gives back: a null text for no text.
    QVariant value(int id, int width)
    {
        if (id == Texts::Null)
            return QVariant(QMetaType::fromType<QString>());
        const QByteArray &b = bytes(id, width);
        auto it = m_values.find((qint64(id) << 8) | width);
        if (it == m_values.end())
            it = m_values.emplace((qint64(id) << 8) | width, QVariant(QString::fromUtf8(b))).first;
        return it->second;
    }

private:
    struct Column {
        int width;
        std::vector<const QByteArray *> found; // by text number
    };

    const QByteArray &make(int id, int width)
    {
        const QString &t = m_texts[id];
        if (t.size() > width) {
            auto it = m_cut.find((qint64(id) << 8) | width);
            if (it == m_cut.end())
                it = m_cut.emplace((qint64(id) << 8) | width, t.left(width).toUtf8()).first;
            return it->second;
        }
        if (std::size_t(id) >= m_whole.size())
            m_whole.resize(m_texts.size());
        QByteArray &whole = m_whole[std::size_t(id)];
        if (whole.isNull())
            whole = t.isEmpty() ? QByteArray("") : t.toUtf8();
        return whole;
    }

    const Texts &m_texts;
    std::vector<Column> m_columns;
    std::deque<QByteArray> m_whole; // grows at its end: a row's cells point into it
    std::unordered_map<qint64, QByteArray> m_cut;
    std::unordered_map<qint64, QVariant> m_values;
};

// The fields of a book's print (`table` roznameh or daftar_kol), set on
// `out`; returns the stored ones, pagenew following them.
QStringList startPrint(const QString &table, Print &out)
{
    const QStringList journal{QStringLiteral("radif"),    QStringLiteral("roz"),       QStringLiteral("mah"),
                              QStringLiteral("sanad_no"), QStringLiteral("vazeiat"),   QStringLiteral("kol"),
                              QStringLiteral("moein"),    QStringLiteral("tafsily"),   QStringLiteral("name"),
                              QStringLiteral("bedehkar"), QStringLiteral("bestankar"), QStringLiteral("daftar_kol"),
                              QStringLiteral("page")};
    const QStringList ledger{QStringLiteral("kol"),       QStringLiteral("roz"),
                             QStringLiteral("mah"),       QStringLiteral("daftar_roznameh"),
                             QStringLiteral("name"),      QStringLiteral("bedehkar"),
                             QStringLiteral("bestankar"), QStringLiteral("tashkis"),
                             QStringLiteral("mandeh"),    QStringLiteral("page")};
    const QStringList &fields = table == QLatin1String("roznameh") ? journal : ledger;
    out.rows.setObjectName(table == QLatin1String("roznameh") ? QStringLiteral("p_roznameh")
                                                              : QStringLiteral("p_daftar_kol"));
    out.rows.reset(fields + QStringList{QStringLiteral("pagenew")});
    out.rows.setMoneyFields({QStringLiteral("bedehkar"), QStringLiteral("bestankar"), QStringLiteral("mandeh")});
    return fields;
}

void readPages(const QSqlDatabase &db, Print &out)
{
    out.pages.reset({QStringLiteral("page")});
    QSqlQuery p = Db::exec(db, QStringLiteral("SELECT page FROM pageOfdaftar ORDER BY page"));
    out.pages.appendQuery(p);
}

// The rows of the pages to print, as stored, and the pages.
void readPrint(const QSqlDatabase &db, const QString &table, Print &out)
{
    const QStringList fields = startPrint(table, out);
    {
        // Texts are the codes, the state, the names and the side; the rest
        // are numbers.
        static const QStringList texts{QStringLiteral("vazeiat"), QStringLiteral("kol"),  QStringLiteral("moein"),
                                       QStringLiteral("tafsily"), QStringLiteral("name"), QStringLiteral("tashkis")};
        QVector<int> places;
        QVector<bool> isText;
        for (const QString &f : fields) {
            places << int(places.size());
            isText << texts.contains(f);
        }
        places << int(places.size()); // pagenew
        isText << false;
        Db::Reader q(db,
                     QStringLiteral("SELECT %1, page AS pagenew FROM %2 WHERE page IN (SELECT page FROM pageOfdaftar) "
                                    "ORDER BY seq")
                         .arg(fields.join(QStringLiteral(", ")), table));
        out.rows.appendReader(q, places, isText);
    }
    readPages(db, out);
}

// The journal's print, taken from the rows as they are written, with the
// values a read of them gives back (readPrint's): a read of the whole
// journal for the pages of one month cost as much as writing it.
class JournalPrint {
public:
    JournalPrint(Print *out, const Books &b, StoredTexts &stored, const QList<int> &pages)
        : m_out(out),
          m_stored(stored)
    {
        if (!m_out)
            return;
        startPrint(QStringLiteral("roznameh"), *m_out);
        m_printed.resize(std::size_t(qMax(b.journalPages, pages.isEmpty() ? 0 : pages.constLast())) + 1);
        for (int page : pages)
            m_printed[std::size_t(page)] = true;
        m_out->rows.beginAppend();
    }
    /// Takes the row when its page is printed.
    void add(const JournalRow &r)
    {
        if (!m_out || r.page == NoValue || r.page < 0 || std::size_t(r.page) >= m_printed.size() ||
            !m_printed[std::size_t(r.page)])
            return;
        const auto integer = [](int v) {
            return v == NoValue ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(qlonglong(v));
        };
        const auto money = [](bool set, qint64 v) {
            return set ? QVariant(qlonglong(v)) : QVariant(QMetaType::fromType<qlonglong>());
        };
        const int row = m_out->rows.appendRow();
        const QVariant values[] = {integer(r.radif),
                                   integer(r.roz),
                                   integer(r.mah),
                                   integer(r.sanadNo),
                                   m_stored.value(r.vazeiat, 1),
                                   m_stored.value(r.kol, 7),
                                   m_stored.value(r.moein, 7),
                                   m_stored.value(r.tafsily, 7),
                                   m_stored.value(r.name, 100),
                                   money(r.amounts, r.bedehkar),
                                   money(r.amounts, r.bestankar),
                                   integer(r.daftarKol),
                                   integer(r.page),
                                   integer(r.page)};
        for (int c = 0; c < int(std::size(values)); ++c)
            m_out->rows.setValue(row, c, values[c]);
    }
    /// After the pages to print are written.
    void finish(const QSqlDatabase &db)
    {
        if (!m_out)
            return;
        m_out->rows.endAppend();
        readPages(db, *m_out);
    }

private:
    Print *m_out;
    StoredTexts &m_stored;
    std::vector<bool> m_printed;
};

// The ledger's rows, posted on a thread of their own while this one writes
// the rows posted before: posting a million rows (their sums and texts)
// costs about half as much as writing them. The rows come as their cells,
// made by the poster (the texts' bytes stay in place until the books are
// written); the gauges' steps come with the rows they follow and are shown
// by this thread, which owns the windows.
class LedgerFeed {
public:
    using Row = std::array<Db::Cell, 11>;
    struct Step {
        int gauge, done, total;
    };
    struct Chunk {
        std::vector<Row> rows;
        std::vector<Step> steps;
    };

    /// Starts posting; `post` receives where to put each row and the gauge
    /// to record the steps in.
    template <typename Post> explicit LedgerFeed(Post post)
    {
        m_thread = std::thread([this, post] {
            try {
                Chunk chunk;
                chunk.rows.reserve(ChunkRows);
                const Progress record = [&chunk](int gauge, int done, int total) {
                    chunk.steps.push_back(Step{gauge, done, total});
                };
                post(record, [&](const Row &row) {
                    chunk.rows.push_back(row);
                    if (chunk.rows.size() == ChunkRows) {
                        hand(std::move(chunk));
                        chunk = Chunk();
                        chunk.rows.reserve(ChunkRows);
                    }
                });
                hand(std::move(chunk));
            } catch (...) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_error = std::current_exception();
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
            m_changed.notify_all();
        });
    }
    // Left before the end (the writing failed): the poster stops at its next
    // chunk.
    ~LedgerFeed()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_abandoned = true;
            m_changed.notify_all();
        }
        m_thread.join();
    }
    LedgerFeed(const LedgerFeed &) = delete;
    LedgerFeed &operator=(const LedgerFeed &) = delete;

    /// The next chunk of rows; false when every row has been taken. Throws
    /// what the posting threw, once the rows posted before it are taken.
    bool next(Chunk &out)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_ready.empty() || m_finished; });
        if (m_ready.empty()) {
            if (m_error)
                std::rethrow_exception(m_error);
            return false;
        }
        out = std::move(m_ready.front());
        m_ready.pop_front();
        m_changed.notify_all();
        return true;
    }

private:
    static constexpr std::size_t ChunkRows = 4096, ChunksAhead = 4;
    struct Abandoned {};

    void hand(Chunk &&chunk)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_ready.size() < ChunksAhead || m_abandoned; });
        if (m_abandoned)
            throw Abandoned();
        m_ready.push_back(std::move(chunk));
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Chunk> m_ready;
    std::exception_ptr m_error;
    bool m_finished = false, m_abandoned = false;
    std::thread m_thread;
};

// Empties the work tables and writes both books, the ledger as it is
// posted (before the journal, whose rows it gives their ledger page), and
// the pages to print; returns the ledger's rows.
int writeRows(const QSqlDatabase &db, const Request &r, const LedgerPlan &plan, const Descriptions &sharh, Texts &texts,
              Books &b, StoredTexts &stored, const QList<int> &pages, const Progress &progress, Print *journal)
{
    using Db::Cell;
    const auto text = [&](int id, int width) { return stored.cell(id, width); };
    const auto integer = [](int v) { return v == NoValue ? Cell() : Cell(v); };
    const auto money = [](bool set, qint64 v) { return set ? Cell(v) : Cell(); };
    // The ledger is posted from here on, while the old rows are emptied and
    // the rows posted are written.
    std::optional<LedgerFeed> feed;
    feed.emplace([&](const Progress &record, const auto &put) {
        writeLedger(r, plan, sharh, texts, b, progress ? record : Progress(), [&](const LedgerRow &l) {
            put(LedgerFeed::Row{Cell(), text(l.kol, 7), integer(l.roz), integer(l.mah), integer(l.daftarRoznameh),
                                text(l.name, 100), money(l.amounts, l.bedehkar), money(l.amounts, l.bestankar),
                                l.balance ? text(l.tashkis, 2) : Cell(), money(l.balance, l.mandeh), integer(l.page)});
        });
    });
    for (const char *table : {"roznameh", "daftar_kol", "pageOfdaftar"})
        Db::exec(db,
                 (Db::isPostgres(db) ? QStringLiteral("TRUNCATE TABLE %1") : QStringLiteral("DELETE FROM %1"))
                     .arg(QLatin1String(table)));
    int ledgerRows = 0;
    {
        Db::BulkWriter w(db, QStringLiteral("daftar_kol"),
                         {QStringLiteral("seq"), QStringLiteral("kol"), QStringLiteral("roz"), QStringLiteral("mah"),
                          QStringLiteral("daftar_roznameh"), QStringLiteral("name"), QStringLiteral("bedehkar"),
                          QStringLiteral("bestankar"), QStringLiteral("tashkis"), QStringLiteral("mandeh"),
                          QStringLiteral("page")});
        w.keepCopyOpen();
        w.cellsStayInPlace();
        int seq = 0;
        LedgerFeed::Chunk chunk;
        while (feed->next(chunk)) {
            for (LedgerFeed::Row &row : chunk.rows) {
                row[0] = Cell(++seq);
                w.addCells(row.data(), qsizetype(row.size()));
            }
            for (const LedgerFeed::Step &s : chunk.steps)
                progress(s.gauge, s.done, s.total);
        }
        feed.reset(); // the poster is done: the journal's rows have their ledger pages
        w.finish();
        ledgerRows = seq;
    }
    JournalPrint print(journal, b, stored, pages);
    {
        Db::BulkWriter w(db, QStringLiteral("roznameh"),
                         {QStringLiteral("seq"), QStringLiteral("radif"), QStringLiteral("roz"), QStringLiteral("mah"),
                          QStringLiteral("sanad_no"), QStringLiteral("vazeiat"), QStringLiteral("kol"),
                          QStringLiteral("moein"), QStringLiteral("tafsily"), QStringLiteral("name"),
                          QStringLiteral("bedehkar"), QStringLiteral("bestankar"), QStringLiteral("daftar_kol"),
                          QStringLiteral("page")});
        w.keepCopyOpen();
        w.cellsStayInPlace();
        int seq = 0;
        for (const JournalRow &r : b.journal) {
            w.addCells({++seq, integer(r.radif), integer(r.roz), integer(r.mah), integer(r.sanadNo), text(r.vazeiat, 1),
                        text(r.kol, 7), text(r.moein, 7), text(r.tafsily, 7), text(r.name, 100),
                        money(r.amounts, r.bedehkar), money(r.amounts, r.bestankar), integer(r.daftarKol),
                        integer(r.page)});
            // Made while the server stores the rows sent before.
            print.add(r);
        }
        w.finish();
    }
    Db::BulkWriter w(db, QStringLiteral("pageOfdaftar"), {QStringLiteral("page")});
    for (int page : pages)
        w.addCells({page});
    w.finish();
    print.finish(db);
    return ledgerRows;
}

} // namespace

Settings readSettings(const QSqlDatabase &db)
{
    Settings s;
    QSqlQuery q = Db::exec(
        db, QStringLiteral("SELECT pagedaftarroznameh, pagedaftarkol, typedaftarnevisi FROM setting ORDER BY k"));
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

Outcome calculateRozname(const QSqlDatabase &db, const Request &r, const Progress &progress,
                         const WorkTables::Waiting &waiting, Print *journal, const std::function<void()> &inside)
try {
    // The year is read holding no lock.
    Texts texts;
    Descriptions sharh;
    const QList<Head> heads = readHeads(db, r, texts, sharh);
    Books b;
    b.journal.reserve(qsizetype(heads.size()) * 12 + 64);
    Outcome out;
    {
        LineReader lines(db, r, texts);
        writeJournal(r, heads, lines, sharh, texts, b, out.printPages, progress);
    }
    const LedgerPlan plan = planLedger(db, r, texts, b);

    out.journalRows = int(b.journal.size());
    out.journalPages = b.journalPages;

    auto guard = WorkTables::begin(db, WorkTables::booksKey(), waiting);
    StoredTexts stored(texts);
    out.ledgerRows = writeRows(db, r, plan, sharh, texts, b, stored, out.printPages, progress, journal);
    out.ledgerPages = b.ledgerPages;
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
    Db::exec(
        db,
        QStringLiteral("INSERT INTO pageOfdaftar (page) SELECT DISTINCT page FROM daftar_kol WHERE page IS NOT NULL"));
    readPrint(db, QStringLiteral("daftar_kol"), ledger);
    guard->commit();
}

QVariantMap handOver(const QString &today, const QString &fromDate, const QString &toDate, const QString &companyName,
                     const QString &companyLastName)
{
    return {{QStringLiteral("a"), today},           {QStringLiteral("b"), fromDate},
            {QStringLiteral("c"), toDate},          {QStringLiteral("o"), companyName},
            {QStringLiteral("r"), companyLastName}, {QStringLiteral("p"), QString()},
            {QStringLiteral("q"), QString()},       {QStringLiteral("s"), QString()}};
}

QString journalTemplate() { return QStringLiteral("daftar_roznameh.rav"); }

QString ledgerTemplate() { return QStringLiteral("daftar_kol.rav"); }

} // namespace LegalBooks
