/*
 * Finds where a detail account was posted and supplies the group list and name lookup for choosing
 * one. moeinsOfDetail lets the database add up the lines by subsidiary account, then works out
 * nature and balance in memory; the other two functions are plain reads.
 */
#include "inquiry/DetailInquiry.h"

#include "Unit_bank_hesabdari.h"
#include "accounts/AccountCodes.h"
#include "db/Database.h"
#include "inquiry/LedgerSql.h"

#include <QSqlQuery>

namespace DetailInquiry {

QVector<MoeinRow> moeinsOfDetail(const QSqlDatabase &db, const QString &year, qint64 detailCode)
{
    // Sums are grouped before the join, so the join only adds a name and nature to finished
    // totals. It is a left join, so postings under a code absent from moein still appear, with an
    // empty name.
    const QString sql = QStringLiteral("SELECT g.moein, m.moein, m.mahiat, g.bed, g.bes FROM (SELECT moein, ") +
        Db::sumMoney(QStringLiteral("bedehkar")) + QStringLiteral(" AS bed, ") +
        Db::sumMoney(QStringLiteral("bestankar")) + QStringLiteral(" AS bes FROM mas_doc") +
        LedgerSql::byDetailAccount(db) +
        QStringLiteral(" WHERE r_year = ? AND tafsily = ? AND state_group > 0 "
                       "GROUP BY moein) g LEFT JOIN moein m ON m.r_year = ? AND m.code = g.moein ORDER BY g.moein");
    QVector<MoeinRow> rows;
    // The year is bound twice, first for the voucher lines and last for the join.
    QSqlQuery q = Db::exec(db, sql, {year, AccountCodes::detailText(detailCode), year});
    while (q.next()) {
        MoeinRow r;
        r.moein = q.value(0).toString();
        r.name = q.value(1).toString();
        const QVariant nature = q.value(2);
        r.nature = nature.isNull() || nature.toString().trimmed().isEmpty() ? 1 : nature.toInt();
        r.natureCaption = Tbank::natureCaption(r.nature);
        r.debit = Db::toInt64(q.value(3));
        r.credit = Db::toInt64(q.value(4));
        const Tbank::KolBalance b = Tbank::balanceByNature(r.debit, r.credit, r.nature);
        r.balanceDebit = b.manBed;
        r.balanceCredit = b.manBes;
        rows << r;
    }
    return rows;
}

QVector<Group> detailGroups(const QSqlDatabase &db)
{
    QVector<Group> groups;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, name FROM tafgroup ORDER BY code"));
    while (q.next())
        groups.append({q.value(0).toString(), q.value(1).toString()});
    return groups;
}

QString detailName(const QSqlDatabase &db, const QString &year, const QString &group, qint64 code)
{
    const QVariant v =
        Db::scalar(db, QStringLiteral("SELECT name FROM accountent WHERE r_year = ? AND code = ? AND tafgroup = ?"),
                   {year, code, group});
    // Tells two cases apart for the caller: no such account gives a null string, an account with a
    // null name gives an empty one that is not null.
    return v.isValid() ? (v.isNull() ? QStringLiteral("") : v.toString()) : QString();
}

} // namespace DetailInquiry
