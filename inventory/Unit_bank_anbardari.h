#pragma once
// The inventory data module `bank_anbardari`: warehouses, item groups,
// units and items as look-up sources of the inventory windows. Made at
// start-up right after the cost data module (InstallInventoryDataModule adds
// the hook); its datasets are opened by the windows that use them.

#include "DataSet.h"

#include <QObject>
#include <QSqlDatabase>

class Tbank_anbardari : public QObject {
    Q_OBJECT
public:
    explicit Tbank_anbardari(QObject *parent = nullptr);

    /// Every warehouse, by code.
    void openWarehouses(const QSqlDatabase &db);
    /// The groups of a year and warehouse, by code.
    void openGroups(const QSqlDatabase &db, const QString &year, int warehouse);
    /// Every unit, by code.
    void openUnits(const QSqlDatabase &db);
    /// The items of a group of a year and warehouse, by code.
    void openItems(const QSqlDatabase &db, const QString &year, int warehouse, int group);

    DataSet t_anbar{QStringLiteral("t_anbar")};
    DataSet t_kala_group{QStringLiteral("t_kala_group")};
    DataSet t_vahed{QStringLiteral("t_vahed")};
    DataSet t_kala{QStringLiteral("t_kala")};
};

/// The module of this run (null before start-up makes it).
Tbank_anbardari *bank_anbardari();
/// Adds the start-up hook that makes the module after bank_sanati (once).
void InstallInventoryDataModule();
