#include "vouchers/OpeningVoucher.h"

#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "inquiry/YearPieces.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherMerge.h"
#include "vouchers/VoucherService.h"

#include <QSqlQuery>
#include <algorithm>
#include <optional>

namespace Vouchers {

QVector<OpeningRow> openingRows(const QSqlDatabase &db, const QString &year)
{
    // A general code is stored with one or two characters ("1" or "01");
    // a subsidiary code starts with its two-character form. The year is
    // summed per account path first and the paths of general accounts not
    // carried over are left out afterwards (the condition on every line had
    // PostgreSQL sort the year's lines and SQLite test each line's code).
    // PostgreSQL sums the year in pieces by subsidiary account joined by
    // UNION ALL, side by side, a piece a process: the year's sum below the
    // joins is otherwise read by one process (0.9 s against 0.5 s for a
    // year of 1,000,000 lines).
    const QString paths = QStringLiteral("SELECT moein, tafsily, ") + Db::sumMoney(QStringLiteral("bedehkar")) +
        QStringLiteral(" - ") + Db::sumMoney(QStringLiteral("bestankar")) +
        QStringLiteral(" AS bal FROM mas_doc WHERE r_year = ?%1 GROUP BY moein, tafsily");
    const QStringList cuts =
        Db::isPostgres(db) ? YearPieces::chartCuts(db, year, YearPieces::PostgresPieces) : QStringList();
    QVariantList binds;
    const QString pieces = YearPieces::unionAll(cuts, binds, [&](const YearPieces::Within &w, QVariantList &values) {
        values << year << w.binds;
        return paths.arg(w.sql);
    });
    const QString sql =
        QStringLiteral("SELECT g.moein, g.tafsily, g.bal, m.moein, a.name FROM (%1) g "
                       "LEFT JOIN moein m ON m.r_year = ? AND m.code = g.moein "
                       "LEFT JOIN accountent a ON a.r_year = ? AND a.code = CAST(g.tafsily AS INTEGER) "
                       "WHERE SUBSTR(g.moein, 1, 2) IN (SELECT CASE WHEN LENGTH(code) = 1 THEN '0' || code ELSE code "
                       "END FROM kol WHERE r_year = ? AND TYPE_KOL = 2) "
                       "ORDER BY g.moein, g.tafsily")
            .arg(pieces);
    // PostgreSQL sums the year's paths (tens of thousands) in memory instead
    // of in batches on disk: the working memory is raised for this reading.
    // It also takes the general accounts' filter to keep a few hundred paths
    // and looks up each kept path's names one by one; tens of thousands are
    // kept, and two hash joins cost a quarter of those look-ups.
    PostgresSettings settings(db,
                              {"work_mem = '64MB'", "enable_nestloop = off", "max_parallel_workers_per_gather = 4"});
    QVector<OpeningRow> rows;
    {
        // Tens of thousands of paths: read through the engine's own rows,
        // not a value object per cell.
        Db::Reader q(db, sql, binds + QVariantList{year, year, year});
        int position = 0;
        while (q.next()) {
            ++position;
            const qint64 balance = q.toInt64(2);
            if (balance == 0)
                continue;
            OpeningRow r;
            r.position = position;
            r.moein = q.toString(0);
            r.tafsily = q.toString(1);
            r.name = q.toString(3);
            if (!q.isNull(4))
                r.name += QLatin1Char(' ') + q.toString(4);
            if (balance > 0)
                r.debit = Money::fromRaw(balance);
            else
                r.credit = Money::fromRaw(-balance);
            rows << r;
        }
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
