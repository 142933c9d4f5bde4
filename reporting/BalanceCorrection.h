#pragma once
// "اصلاح حسابها": repairs the derived data of a fiscal year in one
// transaction: each voucher line takes its head's type (only lines whose type
// differs are written), every subsidiary and general account gets the stored
// sums of its lines of every state, and the year's account tree cache is
// built again with the keys of AccountTreeCache, each node summing the
// lines past the issued state of its own account or path, with its balance
// on the side of its general account's nature and the texts of both.
//
// The year is summed by two grouped queries over its lines; the run holds the
// year's correction lock, so that two users' corrections take turns. A
// failure leaves lines, sums and cache as they were.

#include "WorkTables.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace BalanceCorrection {

struct Outcome {
    int linesRetyped = 0;
    int nodes = 0;
};

/// done/total over the nodes of the tree.
using Progress = std::function<void(int done, int total)>;

/// Runs the correction for the year, then reloads the shared tree list.
Outcome run(const QSqlDatabase &db, const QString &year, const Progress &progress = {},
            const WorkTables::Waiting &waiting = {});

/// A node's balance text: the amount grouped by thousands, a negative one
/// as its grouped absolute value between parentheses.
QString balanceText(qint64 amount);

namespace Text {
/// A failure of the database: %1 what was being written, %2 the reason.
inline const QString Failed =
    QStringLiteral("اصلاح حسابها انجام نشد و چيزي تغيير نکرد: بانک اطلاعاتي در %1 خطا داد (%2)");
inline const QString Reading = QStringLiteral("خواندن سطرهاي سال");
inline const QString LineTypes = QStringLiteral("نوع سطرهاي سند %1");
inline const QString SubsidiarySums = QStringLiteral("جمع معين %1");
inline const QString GeneralSums = QStringLiteral("جمع حساب کل %1");
inline const QString Tree = QStringLiteral("نوشتن درخت حسابها");
inline const QString Commit = QStringLiteral("ثبت نهايي اصلاح");
} // namespace Text

} // namespace BalanceCorrection
