#pragma once
// Warehouses (`anbar`). Codes are one digit, 1 to 9: the per-warehouse menu
// items carry the code as their last character. A warehouse that groups,
// items, document types or documents still use is not deleted.

#include "MasterValues.h"

#include <QSqlDatabase>
#include <QString>

namespace Warehouses {

struct Input {
    QString code;
    QString name;
    bool accountantIsStorekeeper = true; // anbardar_is_acconting
    int priceType = 1;                   // 1 AVE, 2 FIFO, 3 LIFO
    MasterValues::AccountTexts accounts;
};

enum class Saved { Added, Replaced, Declined };

/// "ثبت": checks (complete, code 1 to 9, accounts whole numbers), then adds
/// or replaces the warehouse in one transaction; an existing one is replaced
/// only with `replaceExisting` (Declined and nothing written otherwise: the
/// window asks WarehouseDuplicate and saves again). forosh is never
/// written. Throws UserError.
Saved save(const QSqlDatabase &db, const Input &input, bool replaceExisting);
/// Refuses a warehouse in use (UserError), else deletes it.
void remove(const QSqlDatabase &db, int code);
/// Whether groups, items, types or documents use the warehouse.
bool inUse(const QSqlDatabase &db, int code);
/// The warehouse's name, empty when there is none.
QString name(const QSqlDatabase &db, int code);

} // namespace Warehouses
