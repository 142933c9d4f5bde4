/*
 * Builds a user's list of detail accounts with a balance to follow up, and moves the postings of
 * the chosen ones to a replacement account. prepare() sums the voucher lines per detail account,
 * filters them by name, date, side and limit, and stores the result in the sms table under the
 * user's code. rows() reads that stored list back, setChosen() changes its marks, and replace()
 * acts on the marks as stored, not on what a caller holds in memory. So prepare() has to run
 * before the others have rows to work on. Both prepare() and replace() write inside a transaction.
 */
#include "followup/FollowUp.h"

#include "ChangeNotices.h"
#include "accounts/AccountCodes.h"
#include "core/Money.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "inquiry/YearPieces.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherService.h"
#include "vouchers/VoucherTableWriter.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <vector>

namespace FollowUp {

namespace {

[[noreturn]] void refuse(const QString &message) { throw UserError(message, MessageService::Kind::Warning); }

QString digits(const QString &typed) { return InputRules::LatinDigits(typed).trimmed(); }

// "?, ?, ?" for a list of bound values.
QString placeholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// Gives the limit in the raw unit of Money, the one in which prepare() compares the balances. An
// empty field means 0, and thousand separators are removed before parsing.
qint64 moneyLimit(const QString &typed)
{
    const QString text = RemoveThousandSeparators(digits(typed));
    if (text.isEmpty())
        return 0;
    const auto m = Money::parse(text);
    // refuse() always throws, so the value below is read only when parsing succeeded.
    if (!m)
        refuse(QStringLiteral("مبلغ «%1» پذیرفته نیست.").arg(Isolate(typed.trimmed())));
    return m->raw();
}

} // namespace

QStringList parseMoeins(const QString &typed)
{
    QStringList codes;
    // The Arabic comma is accepted as a separator too. Typing "12، 0012, 7" gives "0012" and
    // "0007": codes are padded first and compared afterwards, so two spellings of one code count
    // once.
    const QString text = digits(typed).replace(QChar(0x060C), QLatin1Char(','));
    if (text.isEmpty())
        refuse(Text::NoMoein);
    for (const QString &piece : text.split(QLatin1Char(','))) {
        const QString c = piece.trimmed();
        bool ok = false;
        const int value = c.toInt(&ok);
        // The digit test stands beside toInt(), which by itself would take a signed number such as
        // "+5". An empty piece, as left by a trailing comma, is refused as well, and the message
        // then quotes the whole typed text.
        if (!IsLatinDigits(c) || !ok || value <= 0 || value > 9999)
            refuse(QStringLiteral("«%1» کد معین نیست.").arg(Isolate(c.isEmpty() ? typed.trimmed() : c)));
        const QString code = PadWithZeros(QString::number(value), 4);
        if (!codes.contains(code))
            codes << code;
    }
    return codes;
}

QVector<Row> prepare(const QSqlDatabase &db, const QString &year, const QString &userCode, const Criteria &criteria,
                     const QString &today, const std::function<void(int, int)> &progress)
{
    const QStringList moeins = parseMoeins(criteria.moeins);
    const qint64 limit = moneyLimit(criteria.limit);
    // A blank date falls back to today, and the fallback goes through the same validation as a
    // typed date.
    QString before = digits(criteria.beforeDate);
    if (before.isEmpty())
        before = today;
    if (const QString m = DateValidationMessage(before); !m.isEmpty())
        refuse(m);

    // The detail accounts of the year whose name holds the typed words.
    QHash<QString, QString> names; // five-digit code -> name
    {
        // This map is also the name filter: a code missing from it is dropped when the sums are
        // read. The typed words are escaped, so a percent sign in them is searched for literally,
        // and empty words match every account that has a name.
        QSqlQuery q = Db::exec(
            db, QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ? AND name LIKE ? ESCAPE '\\'"),
            {year, QStringLiteral("%") + Db::escapeLike(NormalizeKafYeh(criteria.nameWords)) + QStringLiteral("%")});
        while (q.next())
            names.insert(AccountCodes::detailText(q.value(0).toLongLong()),
                         q.value(1).isNull() ? QStringLiteral("*") : q.value(1).toString());
    }
    // Phones of the year's persons: mobile followed by telephone.
    QHash<qint64, QString> phones;
    {
        QSqlQuery q =
            Db::exec(db, QStringLiteral("SELECT code, mobile, tel FROM acc WHERE r_year = ?"), {year.toInt()});
        while (q.next())
            phones.insert(q.value(0).toLongLong(), q.value(1).toString() + q.value(2).toString());
    }

    // Every candidate with its sums and last movements above the issued
    // state: grouped by account path in the order of the covering index (no
    // sort of the lines), the paths of one detail account then added up.
    // PostgreSQL reads the subsidiary accounts in pieces of about as many
    // accounts each, joined by UNION ALL, side by side, a piece a process
    // (one process read the paths of 1,400 accounts over a year of 1,000,000
    // lines in 0.4 to 0.7 s, four in 0.3 s).
    const qsizetype pieces = Db::isPostgres(db) ? std::min<qsizetype>(YearPieces::PostgresPieces, moeins.size()) : 1;
    QStringList statements;
    QVariantList binds;
    for (qsizetype i = 0; i < pieces; ++i) {
        // Integer division spreads the accounts without gap or overlap: 10 accounts in 4 pieces
        // give the ranges 0-2, 2-5, 5-7 and 7-10, the end excluded. As there are never more pieces
        // than accounts, no piece gets an empty IN list.
        const qsizetype from = moeins.size() * i / pieces, to = moeins.size() * (i + 1) / pieces;
        // The binds follow the statement text: for each piece the year first, then its account
        // codes. Changing the order in one place without the other would bind values to the wrong
        // question marks.
        binds << year;
        for (qsizetype k = from; k < to; ++k)
            binds << moeins.at(k);
        // The state test sits inside the sums and not in WHERE, so an account with only issued
        // lines still yields a row, with zero sums and no dates. Its zero balance drops it further
        // down.
        statements << QStringLiteral("SELECT tafsily, %1, %2, "
                                     "MAX(CASE WHEN state_group > 0 AND bedehkar > 0 THEN r_date END), "
                                     "MAX(CASE WHEN state_group > 0 AND bestankar > 0 THEN r_date END) "
                                     "FROM mas_doc WHERE r_year = ? AND moein IN (%3) GROUP BY moein, tafsily")
                          .arg(Db::sumMoney(QStringLiteral("CASE WHEN state_group > 0 THEN bedehkar ELSE 0 END")),
                               Db::sumMoney(QStringLiteral("CASE WHEN state_group > 0 THEN bestankar ELSE 0 END")),
                               placeholders(int(to - from)));
    }
    // The paths' rows (tens of thousands) are read value by value, and the
    // candidates kept in the order they come, then put in code order.
    struct Candidate {
        qint64 bed = 0, bes = 0;
        QString datebed, datebes;
    };
    // Holds positions and not pointers, because byCode may move its elements when it grows.
    QHash<QString, qsizetype> place; // code -> index in byCode
    std::vector<std::pair<QString, Candidate>> byCode;
    {
        // Declared before the reader, so it also outlives it; its commit() is reached only after
        // the last row has been read.
        PostgresSettings settings(db, {"jit = off", "work_mem = '64MB'", "max_parallel_workers_per_gather = 4"});
        Db::Reader q(db, statements.join(QStringLiteral(" UNION ALL ")), binds);
        while (q.next()) {
            const QString code = q.toString(0);
            if (!names.contains(code))
                continue;
            // One detail account can come up several times, once for each subsidiary account it is
            // posted under. The first row creates a zeroed candidate and the later ones add to it.
            auto found = place.constFind(code);
            if (found == place.cend()) {
                found = place.insert(code, qsizetype(byCode.size()));
                byCode.emplace_back(code, Candidate{});
            }
            Candidate &c = byCode[std::size_t(*found)].second;
            c.bed = Db::addSums(c.bed, q.toInt64(1));
            c.bes = Db::addSums(c.bes, q.toInt64(2));
            // The later date wins by text comparison; an empty one, from a path without such a
            // movement, sorts below every date and never replaces a real one.
            c.datebed = qMax(c.datebed, q.toString(3));
            c.datebes = qMax(c.datebes, q.toString(4));
        }
        settings.commit();
    }
    // The codes are five-digit text, so text order is also numeric order, the one in which rows()
    // returns the stored list.
    std::sort(byCode.begin(), byCode.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    QVector<Row> listed;
    const int total = int(byCode.size());
    int done = 0;
    for (const auto &[code, c] : byCode) {
        // Reported every 256 candidates and once at the end, before the filters below, so the
        // count covers skipped accounts too. For 600 candidates the calls come at 256, 512 and
        // 600.
        if (progress && (++done % 256 == 0 || done == total))
            progress(done, total);
        // Positive when debits exceed credits, negative the other way round: debits of 300 and
        // credits of 1,000 give -700.
        const qint64 man = Db::subtractSums(c.bed, c.bes);
        // Drops an account debited after the given date. A last debit on that very date passes,
        // and so does an account never debited.
        if (!c.datebed.isEmpty() && c.datebed > before)
            continue;
        if (man == 0)
            continue;
        // With a limit of 500, a balance of -700 fails here but passes the credit test below,
        // where its sign is turned. With a limit of 0 these tests still separate the sides, since
        // a balance of the wrong sign falls below 0.
        if (criteria.side == Side::Debit && man < limit)
            continue;
        if (criteria.side == Side::Credit && -man < limit)
            continue;
        Row r;
        r.tafsily = code.toLongLong();
        r.name = names.value(code);
        r.bed = c.bed;
        r.bes = c.bes;
        r.man = man;
        r.datebed = c.datebed;
        r.datebes = c.datebes;
        r.tel = phones.value(r.tafsily);
        r.entekhab = QStringLiteral("*");
        listed.push_back(r);
    }

    const qint64 user = userCode.toLongLong();
    // Deleting the old list and writing the new one belong together: otherwise a failure in
    // between would leave the user with no list. Rows under other users' codes are not touched.
    TransactionGuard tx(db);
    Db::exec(db, QStringLiteral("DELETE FROM sms WHERE opcode = ?"), {user});
    Db::BulkWriter w(db, QStringLiteral("sms"),
                     {QStringLiteral("opcode"), QStringLiteral("tafsily"), QStringLiteral("name"),
                      QStringLiteral("bed"), QStringLiteral("bes"), QStringLiteral("man"), QStringLiteral("datebed"),
                      QStringLiteral("datebes"), QStringLiteral("smstxt"), QStringLiteral("tel"),
                      QStringLiteral("entekhab")});
    // A missing date is stored as NULL, which rows() turns back into an empty string.
    auto text = [](const QString &s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); };
    // Name and phone are cut to 100 and 50 characters for the table only. The returned rows keep
    // the full text, so they can differ from what rows() reads later.
    for (const Row &r : listed)
        w.add({user, r.tafsily, r.name.left(100), r.bed, r.bes, r.man, text(r.datebed), text(r.datebes), QString(),
               r.tel.left(50), r.entekhab});
    w.finish();
    tx.commit();
    return listed;
}

QVector<Row> rows(const QSqlDatabase &db, const QString &userCode)
{
    QVector<Row> out;
    QSqlQuery q =
        Db::exec(db,
                 QStringLiteral("SELECT tafsily, name, bed, bes, man, datebed, datebes, tel, entekhab FROM sms "
                                "WHERE opcode = ? ORDER BY tafsily"),
                 {userCode.toLongLong()});
    while (q.next()) {
        Row r;
        r.tafsily = q.value(0).toLongLong();
        r.name = q.value(1).toString();
        r.bed = Db::toInt64(q.value(2));
        r.bes = Db::toInt64(q.value(3));
        r.man = Db::toInt64(q.value(4));
        r.datebed = q.value(5).toString();
        r.datebes = q.value(6).toString();
        r.tel = q.value(7).toString();
        r.entekhab = q.value(8).toString();
        out.push_back(r);
    }
    return out;
}

void setChosen(const QSqlDatabase &db, const QString &userCode, qint64 tafsily, bool chosen)
{
    // The unchosen mark is a single space; replace() trims the mark before testing it, so a space
    // and an empty value both mean not chosen.
    Db::exec(db, QStringLiteral("UPDATE sms SET entekhab = ? WHERE opcode = ? AND tafsily = ?"),
             {chosen ? QStringLiteral("*") : QStringLiteral(" "), userCode.toLongLong(), tafsily});
}

qint64 checkReplacementCode(const QSqlDatabase &db, const QString &year, const QString &typed)
{
    const QString c = digits(typed);
    if (c.isEmpty())
        refuse(QStringLiteral("شماره تفصیل جایگزین را وارد نمایید."));
    // The length is limited to five before the conversion, so the number cannot overflow. Leading
    // zeros are accepted: "00012" gives 12, while "00000" is refused as zero.
    if (!IsLatinDigits(c) || c.size() > 5 || c.toLongLong() == 0)
        refuse(QStringLiteral("شماره تفصیل جایگزین «%1» پذیرفته نیست؛ کدی تا پنج رقم وارد نمایید.")
                   .arg(Isolate(typed.trimmed())));
    const qint64 code = c.toLongLong();
    if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM accountent WHERE r_year = ? AND code = ?"), {year, code})
            .toLongLong() == 0)
        refuse(QStringLiteral("حساب تفصیلی «%1» در این سال تعریف نشده است.").arg(Isolate(QString::number(code))));
    return code;
}

namespace {

// Whether anything of the year still names the detail account.
bool stillUsed(const QSqlDatabase &db, const QString &year, qint64 code)
{
    // Some tables hold the code as text and others as a number. For 42 the text columns are
    // searched for "00042", in inout and list_inout also for "42", and the numeric ones for 42.
    // The year is likewise bound as text or as a number.
    const QString five = AccountCodes::detailText(code);
    const QString plain = QString::number(code);
    const int y = year.toInt();
    struct Use {
        const char *sql;
        QVariantList binds;
    };
    // The search is wider than the updates written in replace(): tafsilbank, listfactor and
    // factor, for example, are looked at here but have no update there. An account named in one of
    // them is therefore kept.
    const Use uses[] = {
        {"SELECT 1 FROM mas_doc WHERE r_year = ? AND (tafsily = ? OR tafsily2 = ? OR tafsily3 = ?)",
         {year, five, five, five}},
        {"SELECT 1 FROM inout WHERE r_year = ? AND tafsil IN (?, ?)", {year, five, plain}},
        {"SELECT 1 FROM list_inout WHERE r_year = ? AND tafsil IN (?, ?)", {year, five, plain}},
        {"SELECT 1 FROM daryaft WHERE r_year = ? AND (tafsil = ? OR tafsilbank = ? OR tafsiltankah = ?)",
         {y, code, code, code}},
        {"SELECT 1 FROM Pardakht WHERE r_year = ? AND (tafsil = ? OR tafsilbank = ? OR tafsilbank1 = ? OR tafsiltankah = ?)",
         {y, code, code, code, code}},
        {"SELECT 1 FROM listfactor WHERE r_year = ? AND (tafsil = ? OR tafsilSayerhazinehha = ?)", {y, code, code}},
        {"SELECT 1 FROM factor WHERE r_year = ? AND (tafsil = ? OR tafsilkala = ?)", {y, code, code}},
    };
    for (const Use &u : uses) {
        // One row is enough as an answer, and the first table that has one ends the search.
        QSqlQuery q = Db::exec(db, QString::fromLatin1(u.sql) + QStringLiteral(" LIMIT 1"), u.binds);
        if (q.next())
            return true;
    }
    return false;
}

} // namespace

Replaced replace(const QSqlDatabase &db, const QString &year, const QString &userCode, const QString &typed)
{
    // The replacement must exist in the year before anything is written; a refusal here leaves all
    // data as it was.
    const qint64 target = checkReplacementCode(db, year, typed);
    const QString n = AccountCodes::detailText(target);
    const int y = year.toInt();

    Replaced out;
    Vouchers::VoucherService vouchers(db, userCode);
    // One transaction spans all chosen accounts, and its commit is reached only after the last of
    // them has been moved.
    TransactionGuard tx(db);
    for (const Row &row : rows(db, userCode)) {
        // The target itself may be in the list and chosen. Without this test it would be moved
        // onto itself and, if nothing used it, deleted at the end of the loop.
        if (row.entekhab.trimmed().isEmpty() || row.tafsily == target)
            continue;
        const QString t = AccountCodes::detailText(row.tafsily);
        // The account paths the moved lines leave and join.
        QVector<Vouchers::VoucherService::AccountPath> paths;
        {
            // Must be read before replaceDetail(), since the lines are found by the old code t.
            // Each path is stored with the new code n in its place; the other three parts stay the
            // same.
            QSqlQuery q = Db::exec(db,
                                   QStringLiteral("SELECT DISTINCT moein, tafsily2, tafsily3 FROM mas_doc "
                                                  "WHERE r_year = ? AND tafsily = ?"),
                                   {year, t});
            while (q.next())
                paths.push_back({q.value(0).toString(), n, q.value(1).toString(), q.value(2).toString()});
        }
        VoucherTables::replaceDetail(db, year, t, n);
        // Both spellings of the old code are caught, "00042" and "42", and the new one is written
        // in the five-digit form.
        Db::exec(db, QStringLiteral("UPDATE inout SET tafsil = ? WHERE r_year = ? AND tafsil IN (?, ?)"),
                 {n, year, t, QString::number(row.tafsily)});
        // Here code and year are numbers, so the numeric target is bound and not its padded text.
        Db::exec(db, QStringLiteral("UPDATE daryaft SET tafsil = ? WHERE r_year = ? AND tafsil = ?"),
                 {target, y, row.tafsily});
        Db::exec(db, QStringLiteral("UPDATE Pardakht SET tafsil = ? WHERE r_year = ? AND tafsil = ?"),
                 {target, y, row.tafsily});
        if (!paths.isEmpty()) {
            // The new paths are added first; then each old path is rebuilt from the new one by
            // putting t back. Lines of 0103 moved from 00042 to 00007 add 0103/00007 and offer
            // 0103/00042 for removal.
            vouchers.addPathsToTree(year, paths);
            for (const auto &p : paths)
                vouchers.dropUnusedPath(year, p.moein, t, p.t2, p.t3);
        }
        out.moved << row.tafsily;
        // Asked only after the updates, or the moved postings themselves would count as use. Every
        // moved account goes into moved, and those that must stay go into kept as well.
        if (stillUsed(db, year, row.tafsily))
            out.kept << row.tafsily;
        else {
            Changes::announce(db, {.what = Changes::What::DetailAccount, .year = year});
            // Reached only when stillUsed() found no reference to the account in the year; its
            // rows in other years stay.
            Db::exec(db, QStringLiteral("DELETE FROM accountent WHERE r_year = ? AND code = ?"), {year, row.tafsily});
        }
    }
    tx.commit();
    return out;
}

} // namespace FollowUp
