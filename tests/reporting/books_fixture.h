#pragma once
// The small year of the ledger reports with one more general account stored
// with a one-digit code ("6", its subsidiary "0601", debit nature) and a
// final voucher 10 that debits and credits the same subsidiary account;
// every head is described "سند N":
//
//  10  1403/08/01  4  0  1101 D100 | 1101 C40 | 0601 C60

#include "../ledger/inquiry_fixture.h"

namespace BooksYear {

inline void fill(const QSqlDatabase &db)
{
    SmallYear::fill(db);
    const QString y = SmallYear::Year;
    Db::exec(db, QStringLiteral("INSERT INTO kol (r_year, code, kol, mahiat) VALUES (?, '6', ?, 2)"),
             {y, QStringLiteral("ششم")});
    Db::exec(db, QStringLiteral("INSERT INTO moein (r_year, code, moein) VALUES (?, '0601', ?)"),
             {y, QStringLiteral("معين ششم")});
    const QString date = QStringLiteral("1403/08/01");
    const QString none = QStringLiteral("00000");
    SmallYear::addHead(db, y, 10, date, 4, 0);
    SmallYear::addLine(db, y, 10, 1, date, 4, 0, QStringLiteral("1101"), none, 100, 0);
    SmallYear::addLine(db, y, 10, 2, date, 4, 0, QStringLiteral("1101"), none, 0, 40);
    SmallYear::addLine(db, y, 10, 3, date, 4, 0, QStringLiteral("0601"), none, 0, 60);
    // Descriptions "سند 1" ... "سند 10".
    Db::exec(db, QStringLiteral("UPDATE list_asnad SET sharh = ? || CAST(sanad_no AS VARCHAR(10))"),
             {QStringLiteral("سند ")});
}

} // namespace BooksYear
