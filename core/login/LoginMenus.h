#pragma once
// The menus and toolbar tabs the login builds: one submenu per warehouse
// with its stock document types, reports, base data and accounting
// commands; one item per day-count report; and the toolbar tabs whose
// buttons exist only for the items the user may use. The commands read the
// warehouse and document type back from the item's name, so the names
// carry single-digit warehouse codes and two-digit type codes only:
// warehouses and types outside that range get no items. The menus and tabs
// themselves are built by windows/login/LoginMenuBar.h.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

struct StockDocumentType {
    int code = 0;
    QString name;
};

struct WarehouseMenuSource {
    int code = 0;
    QString name;
    QList<StockDocumentType> receipts; // codes up to 30
    QList<StockDocumentType> issues;   // codes above 30
};

struct DayCountReportSource {
    int code = 0;
    QString name;
};

/// Everything the generated menus are built from, read once.
struct LoginMenuData {
    QList<WarehouseMenuSource> warehouses;
    QList<DayCountReportSource> dayCountReports;

    static LoginMenuData read(const QSqlDatabase &db);
};

/// Runs the command of a generated item or button: the name of the menu item
/// it stands for ("N218312", "N502003", "N103117") and the caption of the
/// item or button that was used.
using GeneratedItemHandler = std::function<void(const QString &itemName, const QString &caption)>;

/// Whether the command of a generated item can run now (its window exists).
/// Unset: every generated item is offered. An item whose command cannot run
/// is made disabled, like a designed item whose window is not built yet.
std::function<bool(const QString &itemName)> &GeneratedItemAvailable();
