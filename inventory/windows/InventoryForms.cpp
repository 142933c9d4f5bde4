#include "InventoryForms.h"

#include "Unit_bank_anbardari.h"
#include "windows/CostingForms.h"

void RegisterInventoryForms()
{
    RegisterCostingForms();
    InstallInventoryDataModule();
}
