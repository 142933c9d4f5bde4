/*
 * Creates the inventory data module through a start-up hook and fills its look-up datasets by
 * query. The hook receives the owner that becomes the module's parent; until it has run,
 * bank_anbardari() returns null. The open methods do not depend on one another, and each reads
 * from the connection its caller passes.
 */
#include "Unit_bank_anbardari.h"

#include "QueryExec.h"
#include "Unit_bank_hesabdari.h"

#include <QPointer>

namespace {
// A QPointer turns null by itself when the owner deletes the module, so bank_anbardari() does not
// hand out a dangling pointer.
QPointer<Tbank_anbardari> g_module;
}

Tbank_anbardari::Tbank_anbardari(QObject *parent) : QObject(parent)
{
    t_kala.setMoneyFields({QStringLiteral("famt"), QStringLiteral("i1amt"), QStringLiteral("i2amt"),
                           QStringLiteral("o1amt"), QStringLiteral("o2amt"), QStringLiteral("eamt"),
                           QStringLiteral("eamtave"), QStringLiteral("fiave")});
}

void Tbank_anbardari::openWarehouses(const QSqlDatabase &db)
{
    OpenQuery(t_anbar, db, QStringLiteral("SELECT * FROM anbar ORDER BY code"));
}

void Tbank_anbardari::openGroups(const QSqlDatabase &db, const QString &year, int warehouse)
{
    OpenQuery(t_kala_group, db, QStringLiteral("SELECT * FROM kala_group WHERE r_year = ? AND anbar = ? ORDER BY code"),
              {year.toInt(), warehouse});
}

void Tbank_anbardari::openUnits(const QSqlDatabase &db)
{
    OpenQuery(t_vahed, db, QStringLiteral("SELECT * FROM vahed ORDER BY code"));
}

void Tbank_anbardari::openItems(const QSqlDatabase &db, const QString &year, int warehouse, int group)
{
    // The first two digits of an item's code are its group: code 12045 is found for group 12.
    // SUBSTR yields text, so the group is bound as text too.
    OpenQuery(t_kala, db,
              QStringLiteral("SELECT * FROM kala WHERE r_year = ? AND anbar = ? AND "
                             "SUBSTR(CAST(code AS VARCHAR(20)), 1, 2) = ? ORDER BY code"),
              {year, warehouse, QString::number(group)});
}

Tbank_anbardari *bank_anbardari() { return g_module.data(); }

void InstallInventoryDataModule()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    addDataModuleHook([](QObject *owner) { g_module = new Tbank_anbardari(owner); });
}
