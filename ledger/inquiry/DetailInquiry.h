#pragma once
// The detail-account inquiry: the subsidiary accounts in which a detail
// account has first-level postings past the issued state, with their sums
// and balances by each subsidiary account's own nature.

#include <QSqlDatabase>
#include <QString>
#include <QVector>

namespace DetailInquiry {

struct MoeinRow {
    QString moein;
    QString name;
    int nature = 1; // an empty nature counts as 1
    QString natureCaption;
    qint64 debit = 0; // ten-thousandths
    qint64 credit = 0;
    qint64 balanceDebit = 0;
    qint64 balanceCredit = 0;
};

/// The list for detail account `detailCode` (its number) in the year, by
/// subsidiary code. One grouped query.
QVector<MoeinRow> moeinsOfDetail(const QSqlDatabase &db, const QString &year, qint64 detailCode);

/// The detail groups (code, name) by code.
struct Group {
    QString code;
    QString name;
};
QVector<Group> detailGroups(const QSqlDatabase &db);

/// The name of the account `code` of the group in the year, or a null
/// string when the group has no such account.
QString detailName(const QSqlDatabase &db, const QString &year, const QString &group, qint64 code);

namespace Text {
inline const QString FinderCaption = QStringLiteral("ليست حسابهاي تفصيلي");
inline const QString Caption = QStringLiteral("حساب تفصيلي");
inline const QString OpenOperation = QStringLiteral("DBGrid1KeyPress");
inline const QString OpenCaption = QStringLiteral("مشاهده حساب تفصيلي");
} // namespace Text

} // namespace DetailInquiry
