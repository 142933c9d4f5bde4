#include "BalanceCorrection.h"

#include "BookAccounts.h"
#include "ChangeNotices.h"
#include "Money.h"
#include "accounts/AccountCodes.h"
#include "accounts/AccountTreeCache.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "inquiry/LedgerSql.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherTableWriter.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>
#include <QVector>

namespace BalanceCorrection {
namespace {

struct Sums {
    qint64 debit = 0, credit = 0;
    void add(qint64 d, qint64 c)
    {
        debit = Db::addSums(debit, d);
        credit = Db::addSums(credit, c);
    }
};

struct Node {
    QString child, parent;
    QVariant name;
    Sums sums;
};

QString grouped(qint64 amount)
{
    const Money m = Money::fromRaw(amount);
    // Whole rials as GroupDigits writes them; a fraction keeps its digits apart.
    return m.hasFraction() ? m.toGroupedString() : GroupDigits(QString::number(m.wholeRials()));
}

} // namespace

QString balanceText(qint64 amount)
{
    if (amount < 0)
        return QLatin1Char('(') + grouped(Db::subtractSums(0, amount)) + QLatin1Char(')');
    return grouped(amount);
}

namespace {

// The run; `doing` names what it is writing, for the message of a failure.
Outcome correct(const QSqlDatabase &db, const QString &year, const Progress &progress,
                const WorkTables::Waiting &waiting, QString &doing)
try {
    Outcome out;
    doing = Text::Reading;
    auto guard = WorkTables::begin(db, WorkTables::correctionKey(year), waiting);

    // Line types: the vouchers whose lines' types differ from their head's
    // are found from the index, and only those lines are written.
    {
        QHash<int, QVariant> heads;
        QSqlQuery h =
            Db::exec(db, QStringLiteral("SELECT sanad_no, type_sanad FROM list_asnad WHERE r_year = ?"), {year});
        while (h.next())
            heads.insert(h.value(0).toInt(), h.value(1));
        BookAccounts::checkRows(h);
        QList<std::pair<int, QVariant>> differing;
        QSqlQuery q =
            Db::exec(db,
                     QStringLiteral("SELECT sanad_no, MIN(type_sanad), MAX(type_sanad), COUNT(type_sanad), COUNT(*) "
                                    "FROM mas_doc WHERE r_year = ? GROUP BY sanad_no"),
                     {year});
        while (q.next()) {
            const QVariant type = heads.value(q.value(0).toInt());
            const bool agree = type.isNull() ? q.value(3).toLongLong() == 0
                                             : q.value(3).toLongLong() == q.value(4).toLongLong() &&
                    q.value(1).toLongLong() == type.toLongLong() && q.value(2).toLongLong() == type.toLongLong();
            if (!agree)
                differing.append({q.value(0).toInt(), type});
        }
        BookAccounts::checkRows(q);
        for (const auto &[sanad, type] : differing) {
            doing = Text::LineTypes.arg(sanad);
            out.linesRetyped += VoucherTables::setLineTypes(db, year, sanad, type);
        }
        doing = Text::Reading;
    }

    // The year's lines by full path: every state for the stored sums, past
    // the issued state for the tree.
    QHash<QString, Sums> stored;       // subsidiary code -> lines of every state
    QHash<QString, Sums> byGeneral;    // two-character general code
    QHash<QString, Sums> bySubsidiary; // subsidiary code
    QMap<QString, Node> paths;         // path node key -> node
    QHash<qint64, QString> detailNames;
    {
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ?"), {year});
        while (q.next())
            detailNames.insert(q.value(0).toLongLong(), q.value(1).toString());
    }
    const QString past = LedgerSql::pastIssued();
    const QString pastDebit = Db::sumMoney(QStringLiteral("CASE WHEN %1 THEN bedehkar END").arg(past));
    const QString pastCredit = Db::sumMoney(QStringLiteral("CASE WHEN %1 THEN bestankar END").arg(past));
    // Adds a path's sums to its node, and the node when it is new.
    auto addPath = [&](const QString &parent, const QString &code, qint64 d, qint64 k) {
        QString child = parent + AccountCodes::detailText(code);
        Node &n = paths[child];
        if (n.child.isEmpty()) {
            n.child = child;
            n.parent = parent;
            const auto name = detailNames.constFind(code.trimmed().toLongLong());
            n.name = name != detailNames.constEnd() ? QVariant(*name) : QVariant(QMetaType::fromType<QString>());
        }
        n.sums.add(d, k);
        return child;
    };
    {
        // Subsidiary accounts and first-level paths, from the covering
        // index of the sums by path.
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT moein, tafsily, %1, %2, %3, %4 FROM mas_doc WHERE r_year = ? "
                                              "GROUP BY moein, tafsily")
                                   .arg(Db::sumMoney(QStringLiteral("bedehkar")),
                                        Db::sumMoney(QStringLiteral("bestankar")), pastDebit, pastCredit),
                               {year});
        while (q.next()) {
            const QString moein = q.value(0).toString().trimmed();
            stored[moein].add(Db::toInt64(q.value(2)), Db::toInt64(q.value(3)));
            const qint64 d = Db::toInt64(q.value(4)), k = Db::toInt64(q.value(5));
            byGeneral[AccountCodes::generalCode2(moein.left(2))].add(d, k);
            bySubsidiary[moein].add(d, k);
            if (AccountCodes::isNonZeroNumber(q.value(1).toString()))
                addPath(moein, q.value(1).toString(), d, k);
        }
        BookAccounts::checkRows(q);
    }
    {
        // Second- and third-level paths: the lines with a second level. No
        // index holds the second level: SQLite reads the table straight
        // through (the unary plus) instead of reaching each of the year's
        // lines from an index by year, one page look-up a line.
        QSqlQuery q = Db::exec(
            db,
            QStringLiteral("SELECT moein, tafsily, tafsily2, tafsily3, %1, %2 FROM mas_doc WHERE %3 = ? "
                           "AND tafsily2 IS NOT NULL AND ltrim(tafsily2, '0') <> '' "
                           "GROUP BY moein, tafsily, tafsily2, tafsily3")
                .arg(pastDebit, pastCredit, Db::isPostgres(db) ? QStringLiteral("r_year") : QStringLiteral("+r_year")),
            {year});
        while (q.next()) {
            const QString moein = q.value(0).toString().trimmed();
            if (!AccountCodes::isNonZeroNumber(q.value(1).toString()) ||
                !AccountCodes::isNonZeroNumber(q.value(2).toString()))
                continue;
            const qint64 d = Db::toInt64(q.value(4)), k = Db::toInt64(q.value(5));
            const QString level1 = moein + AccountCodes::detailText(q.value(1).toString());
            const QString level2 = addPath(level1, q.value(2).toString(), d, k);
            if (AccountCodes::isNonZeroNumber(q.value(3).toString()))
                addPath(level2, q.value(3).toString(), d, k);
        }
        BookAccounts::checkRows(q);
    }

    // Stored sums: subsidiary accounts from their lines, general accounts
    // from their subsidiary accounts; none gives 0.
    QVector<Node> nodes;
    QHash<QString, Sums> generalStored;
    {
        // The chart is read whole before it is written: a connection runs
        // one statement at a time.
        struct Subsidiary {
            QVariant code, name, debit, credit;
        };
        QList<Subsidiary> chart;
        {
            QSqlQuery q = Db::exec(db,
                                   QStringLiteral("SELECT code, moein, bedehkar, bestankar FROM moein WHERE r_year = ? "
                                                  "ORDER BY code"),
                                   {year});
            while (q.next())
                chart.append({q.value(0), q.value(1), q.value(2), q.value(3)});
            BookAccounts::checkRows(q);
        }
        // Only the sums that differ are written (one statement each); a
        // stored value that is not a whole number is written again too.
        const auto holds = [](const QVariant &storedSum, qint64 sum) {
            const int type = storedSum.typeId();
            return !storedSum.isNull() && (type == QMetaType::LongLong || type == QMetaType::Int) &&
                storedSum.toLongLong() == sum;
        };
        QVector<Node> subsidiaries;
        for (const Subsidiary &a : chart) {
            const QString code = a.code.toString().trimmed();
            const Sums s = stored.value(code);
            generalStored[AccountCodes::generalCode2(code.left(2))].add(s.debit, s.credit);
            doing = Text::SubsidiarySums.arg(Isolate(code));
            if (!holds(a.debit, s.debit) || !holds(a.credit, s.credit))
                Db::execCached(
                    db, QStringLiteral("UPDATE moein SET bedehkar = ?, bestankar = ? WHERE r_year = ? AND code = ?"),
                    {s.debit, s.credit, year, a.code});
            subsidiaries.append({code, code.left(2), a.name, bySubsidiary.value(code)});
        }
        const auto general = BookAccounts::byCode2(db, year);
        QStringList codes = general.keys();
        codes.sort();
        for (const QString &code2 : codes) {
            const BookAccounts::Account &a = general[code2];
            const Sums s = generalStored.value(code2);
            doing = Text::GeneralSums.arg(Isolate(a.code));
            Db::execCached(db,
                           QStringLiteral("UPDATE kol SET bedehkar = ?, bestankar = ? WHERE r_year = ? AND code = ?"),
                           {s.debit, s.credit, year, a.code});
            nodes.append({a.code, QStringLiteral("0"), a.name, byGeneral.value(code2)});
        }
        nodes += subsidiaries;
    }
    for (auto it = paths.cbegin(); it != paths.cend(); ++it)
        nodes.append(*it);

    // The tree, written again with its sums and balances.
    doing = Text::Tree;
    const auto general = BookAccounts::byCode2(db, year);
    Db::exec(db, QStringLiteral("DELETE FROM TreeHesabyear WHERE r_year = ?"), {year.toInt()});
    AccountTreeCache::announce(db, year);
    Changes::announce(db, {.what = Changes::What::GeneralAccount, .year = year});
    Changes::announce(db, {.what = Changes::What::SubsidiaryAccount, .year = year});
    Db::BulkWriter w(db, QStringLiteral("TreeHesabyear"),
                     {QStringLiteral("r_year"), QStringLiteral("child"), QStringLiteral("parent"),
                      QStringLiteral("name"), QStringLiteral("bed"), QStringLiteral("bes"), QStringLiteral("bed1"),
                      QStringLiteral("bes1"), QStringLiteral("bedm"), QStringLiteral("besm"), QStringLiteral("bed2"),
                      QStringLiteral("bes2")});
    const int yearNumber = year.toInt();
    const int total = int(nodes.size());
    const int step = qMax(1, total / 200);
    const QString zero = QStringLiteral("0");
    for (int i = 0; i < total; ++i) {
        const Node &n = nodes.at(i);
        const QString name = n.name.toString();
        const int mahiat = general.value(AccountCodes::generalCode2(n.child.left(2))).mahiat.toInt();
        const qint64 D = n.sums.debit, K = n.sums.credit;
        qint64 bedm = 0, besm = 0;
        QString bed2 = zero, bes2 = zero;
        if (mahiat == 3 || mahiat == 5) {
            besm = Db::subtractSums(K, D);
            bes2 = balanceText(besm);
        } else {
            bedm = Db::subtractSums(D, K);
            bed2 = balanceText(bedm);
        }
        w.add({yearNumber, n.child, n.parent, n.name.isNull() ? QVariant(n.name) : QVariant(name.left(100)), D, K,
               balanceText(D), balanceText(K), bedm, besm, bed2, bes2});
        if (progress && ((i + 1) % step == 0 || i + 1 == total))
            progress(i + 1, total);
    }
    w.finish();
    out.nodes = total;
    doing = Text::Commit;
    guard->commit();
    return out;
} catch (const DbError &e) {
    Db::rethrowSumOverflow(e);
}

} // namespace

Outcome run(const QSqlDatabase &db, const QString &year, const Progress &progress, const WorkTables::Waiting &waiting)
{
    QString doing;
    Outcome out;
    try {
        out = correct(db, year, progress, waiting, doing);
    } catch (const DbConnectionLost &) {
        throw;
    } catch (const DbError &e) {
        // The engine's text goes to the log; the user reads what failed.
        if (e.isEngineText())
            LogEngineText(e.text(), e.statement());
        const QString reason = DbErrorReason(e);
        throw UserError(Text::Failed.arg(doing, reason), MessageService::Kind::Error);
    }
    return out;
}

} // namespace BalanceCorrection
