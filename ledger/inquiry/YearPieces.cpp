/*
 * Cuts a year's voucher lines into ranges of subsidiary codes and writes the statements that read
 * them, either as a list of separate statements or as one joined by UNION ALL. A list of k cuts
 * makes k + 1 pieces, which piece() turns into conditions on moein. The first and last pieces are
 * open at their outer end, so a code outside the chart still falls into exactly one piece.
 */
#include "inquiry/YearPieces.h"

#include "db/Database.h"
#include "db/SideBySide.h"

#include <QByteArray>
#include <QList>

namespace YearPieces {
namespace {

// The year's lines from which they are read in pieces.
constexpr qint64 PiecesFrom = 250000;

} // namespace

QStringList subsidiaryCuts(const QSqlDatabase &db, const QString &year)
{
    const int n = Db::sideBySidePieces();
    if (Db::isPostgres(db) || n < 2 || Db::plannedRowsPerKey(db, QStringLiteral("mas_doc_path_sums")) < PiecesFrom)
        return {};
    return chartCuts(db, year, n);
}

QStringList chartCuts(const QSqlDatabase &db, const QString &year, int n)
{
    QList<QByteArray> codes;
    {
        Db::Reader r(db, QStringLiteral("SELECT code FROM moein WHERE r_year = ? ORDER BY code"), {year});
        while (r.next())
            codes << r.utf8(0).toByteArray();
    }
    // In the order the engine compares the codes of the lines in (the
    // chart's codes are the year's own, each once): each cut after the one
    // before it.
    QStringList cuts;
    QByteArray last;
    for (int i = 1; i < n; ++i) {
        // With 10 codes and n = 4 the cuts are the codes at indexes 2, 5 and 7. With 2 codes the
        // indexes are 0, 1 and 1, and the repeat is dropped, since it would only make a piece that
        // holds nothing.
        const QByteArray code = codes.value(codes.size() * i / n);
        if (!code.isEmpty() && code != last) {
            cuts << QString::fromUtf8(code);
            last = code;
        }
    }
    return cuts;
}

Within piece(const QStringList &cuts, qsizetype i)
{
    Within w;
    if (i > 0) {
        w.sql += QStringLiteral(" AND moein >= ?");
        w.binds << cuts.at(i - 1);
    }
    if (i < cuts.size()) {
        w.sql += QStringLiteral(" AND moein < ?");
        w.binds << cuts.at(i);
    }
    return w;
}

QList<Db::Piece> statements(const QStringList &cuts, const QString &sql, const QVariantList &binds, const QString &tail)
{
    QList<Db::Piece> pieces;
    for (qsizetype i = 0; !cuts.isEmpty() && i <= cuts.size(); ++i) {
        const Within w = piece(cuts, i);
        pieces << Db::Piece{sql + w.sql + tail, binds + w.binds};
    }
    return pieces;
}

QString unionAll(const QStringList &cuts, QVariantList &binds,
                 const std::function<QString(const Within &, QVariantList &)> &piece)
{
    if (cuts.isEmpty())
        return piece({}, binds);
    QString sql;
    for (qsizetype i = 0; i <= cuts.size(); ++i)
        sql += (i > 0 ? QStringLiteral(" UNION ALL (") : QStringLiteral("(")) +
            piece(YearPieces::piece(cuts, i), binds) + QLatin1Char(')');
    return sql;
}

} // namespace YearPieces
