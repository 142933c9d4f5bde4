#include "vouchers/OpeningVoucher.h"

#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "inquiry/YearPieces.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherMerge.h"
#include "vouchers/VoucherService.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <optional>
#include <vector>

namespace Vouchers {

QVector<OpeningRow> openingRows(const QSqlDatabase &db, const QString &year)
{
    // A general code is stored with one or two characters ("1" or "01");
    // a subsidiary code starts with its two-character form. The year is
    // summed per account path first and the paths of general accounts not
    // carried over are left out afterwards (the condition on every line had
    // PostgreSQL sort the year's lines and SQLite test each line's code).
    // PostgreSQL sums the year in pieces by subsidiary account joined by
    // UNION ALL, side by side, a piece a process: the year's sum is
    // otherwise read by one process (0.9 s against 0.5 s for a year of
    // 1,000,000 lines).
    const QString pathSums = QStringLiteral("SELECT moein, tafsily, ") + Db::sumMoney(QStringLiteral("bedehkar")) +
        QStringLiteral(" - ") + Db::sumMoney(QStringLiteral("bestankar")) +
        QStringLiteral(" AS bal FROM mas_doc WHERE r_year = ?%1 GROUP BY moein, tafsily");
    const QStringList cuts =
        Db::isPostgres(db) ? YearPieces::chartCuts(db, year, YearPieces::PostgresPieces) : QStringList();
    QVariantList binds;
    const QString pieces = YearPieces::unionAll(cuts, binds, [&](const YearPieces::Within &w, QVariantList &values) {
        values << year << w.binds;
        return pathSums.arg(w.sql);
    });
    // The statement keeps the paths of general accounts carried over and
    // no more: the names are put to the kept paths and the paths put in
    // order here. Joined and sorted by PostgreSQL, each process that reads a
    // piece reads the names again and sorts its rows, which are merged in
    // order afterwards: a quarter of the reading.
    const QString sql =
        QStringLiteral("SELECT g.moein, g.tafsily, g.bal FROM (%1) g "
                       "WHERE SUBSTR(g.moein, 1, 2) IN (SELECT CASE WHEN LENGTH(code) = 1 THEN '0' || code ELSE code "
                       "END FROM kol WHERE r_year = ? AND TYPE_KOL = 2)")
            .arg(pieces);
    // PostgreSQL sums the year's paths (tens of thousands) in memory instead
    // of in batches on disk: the working memory is raised for this reading.
    PostgresSettings settings(db, {"work_mem = '64MB'", "max_parallel_workers_per_gather = 4"});
    struct Path {
        QString moein, tafsily;
        bool noDetail = false; // a line without a detail account (NULL)
        qint64 balance = 0;
    };
    std::vector<Path> paths;
    {
        // Tens of thousands of paths: read through the engine's own rows,
        // not a value object per cell.
        Db::Reader q(db, sql, binds + QVariantList{year});
        while (q.next())
            paths.push_back({q.toString(0), q.toString(1), q.isNull(1), q.toInt64(2)});
    }
    QHash<QString, QString> moeinNames;
    {
        Db::Reader q(db, QStringLiteral("SELECT code, moein FROM moein WHERE r_year = ?"), {year});
        while (q.next())
            moeinNames.insert(q.toString(0), q.toString(1));
    }
    QHash<int, QString> detailNames;
    {
        Db::Reader q(db, QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ? AND name IS NOT NULL"),
                     {year});
        while (q.next())
            detailNames.insert(q.toInt(0), q.toString(1));
    }
    // By subsidiary, then detail account. Codes are digits, whose order is
    // that of their characters on either engine; a path without a detail
    // account comes first on SQLite and last on PostgreSQL, as each
    // engine's ORDER BY puts its empty values.
    const bool emptyLast = Db::isPostgres(db);
    std::sort(paths.begin(), paths.end(), [&](const Path &x, const Path &y) {
        if (const int c = QString::compare(x.moein, y.moein); c != 0)
            return c < 0;
        if (x.noDetail != y.noDetail)
            return emptyLast ? y.noDetail : x.noDetail;
        return QString::compare(x.tafsily, y.tafsily) < 0;
    });
    QVector<OpeningRow> rows;
    rows.reserve(qsizetype(paths.size()));
    const QString noName;
    int position = 0;
    for (Path &p : paths) {
        ++position;
        if (p.balance == 0)
            continue;
        OpeningRow r;
        r.position = position;
        const auto moeinName = moeinNames.constFind(p.moein);
        const QString &subsidiary = moeinName == moeinNames.constEnd() ? noName : *moeinName;
        bool number = false;
        const int detail = p.tafsily.trimmed().toInt(&number);
        if (const auto name = detailNames.constFind(detail); number && name != detailNames.constEnd())
            r.name = subsidiary + QLatin1Char(' ') + *name;
        else
            r.name = subsidiary;
        r.moein = std::move(p.moein);
        r.tafsily = std::move(p.tafsily);
        if (p.balance > 0)
            r.debit = Money::fromRaw(p.balance);
        else
            r.credit = Money::fromRaw(-p.balance);
        rows.push_back(std::move(r));
    }
    settings.commit();
    return rows;
}

std::optional<NextYear> nextFiscalYear(const QSqlDatabase &db, const QString &year)
{
    bool ok = false;
    const int code = year.toInt(&ok);
    if (!ok)
        return std::nullopt;
    const QVariantList row = Db::rowCached(
        db,
        QStringLiteral("SELECT n.r_year, n.start_date, n.end_date FROM r_year c JOIN r_year n ON n.CoId = c.CoId AND "
                       "n.start_date > c.start_date WHERE c.r_year = ? ORDER BY n.start_date LIMIT 1"),
        {code});
    if (row.isEmpty())
        return std::nullopt;
    return NextYear{row[0].toString(), row[1].toString(), row[2].toString()};
}

QString createOpeningVoucher(const QSqlDatabase &db, const QString &year, const QString &userCode,
                             const QVector<OpeningRow> &rows, const OpeningInput &in)
{
    const auto next = nextFiscalYear(db, year);
    if (!next)
        throw UserError(OpeningText::NoNextYear);
    const QString numberText = in.number.trimmed();
    bool ok = false;
    const int number = numberText.toInt(&ok);
    if (!ok || number <= 0 || !IsLatinDigits(numberText))
        throw UserError(MergeText::Incomplete);
    const QString date = in.date.trimmed();
    if (const QString m = DateValidationMessage(date); !m.isEmpty())
        throw UserError(m);
    if (date < next->start || date > next->end)
        throw UserError(MergeText::OutOfYear);

    // The balances were listed a while ago; another workstation may have
    // posted to the year since. They are read again under the year's
    // numbering lock (SQLite: the write lock) and the voucher is made only
    // from what the user saw.
    TransactionGuard tx(db);
    tx.lockNumbering(QStringLiteral("list_asnad:") + year);
    const QVector<OpeningRow> now = openingRows(db, year);
    const auto same = [](const OpeningRow &a, const OpeningRow &b) {
        return a.position == b.position && a.moein == b.moein && a.tafsily == b.tafsily && a.debit == b.debit &&
            a.credit == b.credit;
    };
    if (!std::equal(now.cbegin(), now.cend(), rows.cbegin(), rows.cend(), same))
        throw UserError(OpeningText::BalancesChanged);

    Head head;
    head.year = next->code;
    head.number = number;
    head.flag = FlagIssued;
    head.date = date;
    head.createdBy = userCode;
    head.type = TypeOpening;
    QVector<Line> lines;
    lines.reserve(rows.size());
    for (const OpeningRow &r : rows) {
        Line l;
        l.radif = r.position;
        l.date = date;
        l.moein = r.moein;
        l.tafsily = r.tafsily;
        l.name = in.description;
        l.debit = r.debit;
        l.credit = r.credit;
        l.mostNo = QStringLiteral("0");
        l.flag = FlagIssued;
        l.type = TypeOpening;
        l.writtenBy = userCode;
        lines << l;
    }
    VoucherService service(db, userCode);
    try {
        service.appendVoucher(head, lines);
    } catch (const NumberTaken &) {
        throw UserError(MergeText::Duplicate);
    }
    tx.commit();
    return next->code;
}

} // namespace Vouchers
