#pragma once
// The cost-centre windows and the menu commands that open them.

/// Registers the windows and commands (main() calls it once).
void RegisterCostingForms();
