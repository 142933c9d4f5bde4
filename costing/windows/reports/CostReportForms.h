#pragma once
// The period window, the cost report, the budget comparison, and the main
// window's cost commands that reach them or the windows of the budgets:
// the year-budget items, the periodic items, the monthly items with their
// month panel.

/// Registers the windows, the menu commands, the period window's modes and
/// the month panel's handler (main() calls it once).
void RegisterCostReportForms();
