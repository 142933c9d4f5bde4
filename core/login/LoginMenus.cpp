#include "login/LoginMenus.h"

#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "login/LoginTexts.h"

std::function<bool(const QString &itemName)> &GeneratedItemAvailable()
{
    static std::function<bool(const QString &)> available;
    return available;
}

LoginMenuData LoginMenuData::read(const QSqlDatabase &db)
{
    // Each statement is read to its end before the next one runs (a
    // connection carries one open result at a time).
    LoginMenuData data;
    {
        QSqlQuery warehouses = Db::exec(db, QStringLiteral("SELECT code, name FROM anbar ORDER BY code"));
        while (warehouses.next()) {
            WarehouseMenuSource w;
            w.code = warehouses.value(0).toInt();
            w.name = warehouses.value(1).toString();
            if (w.code >= 1 && w.code <= 9) // the item names carry one digit of warehouse code
                data.warehouses << w;
        }
    }
    for (WarehouseMenuSource &w : data.warehouses) {
        QSqlQuery types = Db::exec(
            db, QStringLiteral("SELECT code, name FROM inout_setting WHERE anbar = ? ORDER BY code"), {w.code});
        while (types.next()) {
            const StockDocumentType t{types.value(0).toInt(), types.value(1).toString()};
            if (t.code < 10 || t.code > 99)
                continue; // and two digits of document type
            (t.code <= 30 ? w.receipts : w.issues) << t;
        }
    }
    QSqlQuery reports = Db::exec(db, QStringLiteral("SELECT code, name FROM calenderreport ORDER BY code"));
    while (reports.next())
        data.dayCountReports << DayCountReportSource{reports.value(0).toInt(), reports.value(1).toString()};
    return data;
}
