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

/// "ثبت": checks (complete, code 1 to 9, accounts whole numbers), asks
/// before replacing an existing warehouse, then adds or replaces it in one
/// transaction. forosh is never written. Throws UserError.
Saved save(const QSqlDatabase &db, const Input &input);
/// Refuses a warehouse in use (UserError), else deletes it.
void remove(const QSqlDatabase &db, int code);
/// Whether groups, items, types or documents use the warehouse.
bool inUse(const QSqlDatabase &db, int code);
/// The warehouse's name, empty when there is none.
QString name(const QSqlDatabase &db, int code);

} // namespace Warehouses
