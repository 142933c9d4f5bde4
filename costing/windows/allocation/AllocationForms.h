#pragma once
// Registers the cost-price windows and the year-budget allocation commands
// of the main window (N24 the allocation table, N30 the cost prices).

void RegisterAllocationForms();
