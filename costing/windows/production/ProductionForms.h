#pragma once
// Offers the production-sheet, consigned-material and production-report
// windows to the main menu.

void RegisterProductionForms();
