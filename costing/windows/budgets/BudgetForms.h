#pragma once
// The budget, product, formulation, consumption and sales windows and the
// menu commands that set them up.

/// Registers the windows and commands (main() calls it once).
void RegisterBudgetForms();
