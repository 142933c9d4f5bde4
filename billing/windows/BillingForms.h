#pragma once
// The billing windows (the complex's register and periodic voucher, the
// asset card and the asset list) and the depreciation run of the menu.

/// Registers the windows and commands (main() calls it once).
void RegisterBillingForms();
