/*
 * Builds one query over the voucher heads and loads it into the caller's data set. Line totals are
 * summed per voucher in a subquery before the join, so each head meets at most one totals row and
 * its columns need no grouping. The filter and the type narrow the heads, and the state name is
 * filled in afterwards from the flag.
 */
#include "vouchers/VoucherNumberingList.h"

#include "DataSet.h"
#include "QueryExec.h"
#include "db/Database.h"
#include "vouchers/VoucherService.h"

namespace VoucherNumbering {

bool isSortColumn(const QString &column)
{
    const QString c = column.toLower();
    return c == QLatin1String("sanad_no") || c == QLatin1String("sanad1") || c == QLatin1String("r_date") ||
        c == QLatin1String("sharh");
}

void load(DataSet &into, const QSqlDatabase &db, const QString &year, Filter filter, std::optional<int> type,
          const QString &orderBy)
{
    QString sql =
        QStringLiteral(
            "SELECT l.r_year, l.sanad_no, l.flag, l.r_date, l.personal_sabt, l.sanad1, l.sanad2, l.personal, "
            "l.date_gatei_kardan, l.type_sanad, l.premission, l.sharh, COALESCE(s.bed, 0) AS bedehkar, "
            "COALESCE(s.bes, 0) AS bestankar, t.sharh AS sharh_type_sanad, CAST(NULL AS VARCHAR(5)) AS vaziat, "
            "COALESCE(s.bed, 0) - COALESCE(s.bes, 0) AS mandeh "
            "FROM list_asnad l "
            "LEFT JOIN (SELECT sanad_no, %1 AS bed, %2 AS bes FROM mas_doc WHERE r_year = ? GROUP BY sanad_no) s "
            "ON s.sanad_no = l.sanad_no "
            "LEFT JOIN type_sanad t ON t.code = l.type_sanad "
            "WHERE l.r_year = ?")
            .arg(Db::sumMoney(QStringLiteral("bedehkar")), Db::sumMoney(QStringLiteral("bestankar")));
    // The binds follow the order of the question marks: the subquery's year, the outer year, then
    // the type if one is given.
    QVariantList binds{year, year};
    switch (filter) {
    case Filter::All:
        break;
    case Filter::Issued:
        sql += QStringLiteral(" AND l.flag = '1'");
        break;
    case Filter::Temporary:
        sql += QStringLiteral(" AND l.flag = '2'");
        break;
    case Filter::Confirmed:
        sql += QStringLiteral(" AND l.flag = '3'");
        break;
    case Filter::Final:
        sql += QStringLiteral(" AND l.flag = '4'");
        break;
    case Filter::Unbalanced:
        // Uses the raw sums, not the COALESCE ones: a voucher without lines has NULL here, the
        // comparison is not true, and the voucher is left out.
        sql += QStringLiteral(" AND s.bed - s.bes <> 0");
        break;
    }
    if (type) {
        sql += QStringLiteral(" AND l.type_sanad = ?");
        binds << *type;
    }
    // A column name cannot be bound as a parameter, so just the names known to isSortColumn reach
    // the SQL text; others fall back to sanad_no. The voucher number then settles ties, such as
    // equal dates.
    const QString order = isSortColumn(orderBy) ? orderBy.toLower() : QStringLiteral("sanad_no");
    sql += QStringLiteral(" ORDER BY l.") + order + QStringLiteral(", l.sanad_no");
    into.setMoneyFields({QStringLiteral("bedehkar"), QStringLiteral("bestankar"), QStringLiteral("mandeh")});
    into.setCalculatedFields({QStringLiteral("vaziat")}, [](DataSet &ds) {
        for (int row = 0; row < ds.rowCount(); ++row)
            ds.setValue(row, QStringLiteral("vaziat"),
                        Vouchers::stateName(ds.value(row, QStringLiteral("flag")).toString()));
    });
    OpenQuery(into, db, sql, binds);
}

} // namespace VoucherNumbering
