/*
 * Registers the costing part by installing its data module.
 */
#include "CostingForms.h"

#include "CostDataModule.h"

void RegisterCostingForms()
{
    CostDataModule::install();
}
