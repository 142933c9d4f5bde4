#include "BalanceCorrection.h"

#include "BookAccounts.h"
#include "Money.h"
#include "accounts/AccountCodes.h"
#include "accounts/AccountTreeCache.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "inquiry/LedgerSql.h"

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

Outcome run(const QSqlDatabase &db, const QString &year, const Progress &progress, const WorkTables::Waiting &waiting)
try {
    Outcome out;
    auto guard = WorkTables::begin(db, WorkTables::correctionKey(year), waiting);

    // Line types: only the lines whose type differs from their head's.
    out.linesRetyped = Db::execCount(
        db, QStringLiteral("UPDATE mas_doc SET type_sanad = (SELECT h.type_sanad FROM list_asnad h "
                           "WHERE h.r_year = mas_doc.r_year AND h.sanad_no = mas_doc.sanad_no) "
                           "WHERE r_year = ? AND NOT EXISTS (SELECT 1 FROM list_asnad h WHERE h.r_year = mas_doc.r_year "
                           "AND h.sanad_no = mas_doc.sanad_no AND (h.type_sanad = mas_doc.type_sanad "
                           "OR (h.type_sanad IS NULL AND mas_doc.type_sanad IS NULL)))"),
        {year});

    // The year's lines by full path: every state for the stored sums, past
    // the issued state for the tree.
    QHash<QString, Sums> stored;             // subsidiary code -> lines of every state
    QHash<QString, Sums> byGeneral;          // two-character general code
    QHash<QString, Sums> bySubsidiary;       // subsidiary code
    QMap<QString, Node> paths;               // path node key -> node
    QHash<qint64, QString> detailNames;
    {
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ?"), {year});
        while (q.next())
            detailNames.insert(q.value(0).toLongLong(), q.value(1).toString());
    }
    {
        const QString past = LedgerSql::pastIssued();
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT moein, tafsily, tafsily2, tafsily3, %1, %2, %3, %4 FROM mas_doc "
                                              "WHERE r_year = ? GROUP BY moein, tafsily, tafsily2, tafsily3")
                                   .arg(Db::sumMoney(QStringLiteral("bedehkar")), Db::sumMoney(QStringLiteral("bestankar")),
                                        Db::sumMoney(QStringLiteral("CASE WHEN %1 THEN bedehkar END").arg(past)),
                                        Db::sumMoney(QStringLiteral("CASE WHEN %1 THEN bestankar END").arg(past))),
                               {year});
        while (q.next()) {
            const QString moein = q.value(0).toString().trimmed();
            stored[moein].add(Db::toInt64(q.value(4)), Db::toInt64(q.value(5)));
            const qint64 d = Db::toInt64(q.value(6)), k = Db::toInt64(q.value(7));
            byGeneral[AccountCodes::generalCode2(moein.left(2))].add(d, k);
            bySubsidiary[moein].add(d, k);
            QString parent = moein;
            for (int level = 1; level <= 3; ++level) {
                const QString code = q.value(level).toString();
                if (!AccountCodes::isNonZeroNumber(code))
                    break;
                const QString child = parent + AccountCodes::detailText(code);
                Node &n = paths[child];
                if (n.child.isEmpty()) {
                    n.child = child;
                    n.parent = parent;
                    const auto name = detailNames.constFind(code.trimmed().toLongLong());
                    n.name = name != detailNames.constEnd() ? QVariant(*name) : QVariant(QMetaType::fromType<QString>());
                }
                n.sums.add(d, k);
                parent = child;
            }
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
        QList<std::pair<QVariant, QVariant>> chart;
        {
            QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, moein FROM moein WHERE r_year = ? ORDER BY code"), {year});
            while (q.next())
                chart.append({q.value(0), q.value(1)});
            BookAccounts::checkRows(q);
        }
        QVector<Node> subsidiaries;
        for (const auto &[storedCode, name] : chart) {
            const QString code = storedCode.toString().trimmed();
            const Sums s = stored.value(code);
            generalStored[AccountCodes::generalCode2(code.left(2))].add(s.debit, s.credit);
            Db::execCached(db, QStringLiteral("UPDATE moein SET bedehkar = ?, bestankar = ? WHERE r_year = ? AND code = ?"),
                           {s.debit, s.credit, year, storedCode});
            subsidiaries.append({code, code.left(2), name, bySubsidiary.value(code)});
        }
        const auto general = BookAccounts::byCode2(db, year);
        QStringList codes = general.keys();
        codes.sort();
        for (const QString &code2 : codes) {
            const BookAccounts::Account &a = general[code2];
            const Sums s = generalStored.value(code2);
            Db::execCached(db, QStringLiteral("UPDATE kol SET bedehkar = ?, bestankar = ? WHERE r_year = ? AND code = ?"),
                           {s.debit, s.credit, year, a.code});
            nodes.append({a.code, QStringLiteral("0"), a.name, byGeneral.value(code2)});
        }
        nodes += subsidiaries;
    }
    for (auto it = paths.cbegin(); it != paths.cend(); ++it)
        nodes.append(*it);

    // The tree, written again with its sums and balances.
    const auto general = BookAccounts::byCode2(db, year);
    Db::exec(db, QStringLiteral("DELETE FROM TreeHesabyear WHERE r_year = ?"), {year.toInt()});
    Db::BulkWriter w(db, QStringLiteral("TreeHesabyear"),
                     {QStringLiteral("r_year"), QStringLiteral("child"), QStringLiteral("parent"), QStringLiteral("name"),
                      QStringLiteral("bed"), QStringLiteral("bes"), QStringLiteral("bed1"), QStringLiteral("bes1"),
                      QStringLiteral("bedm"), QStringLiteral("besm"), QStringLiteral("bed2"), QStringLiteral("bes2")});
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
        w.add({yearNumber, n.child, n.parent, n.name.isNull() ? QVariant(n.name) : QVariant(name.left(100)), D, K, balanceText(D),
               balanceText(K), bedm, besm, bed2, bes2});
        if (progress && ((i + 1) % step == 0 || i + 1 == total))
            progress(i + 1, total);
    }
    w.finish();
    out.nodes = total;
    guard->commit();
    AccountTreeCache::refreshShared();
    return out;
} catch (const DbError &e) {
    Db::rethrowSumOverflow(e);
}

} // namespace BalanceCorrection
