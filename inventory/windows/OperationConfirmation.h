#pragma once
// The stock-document window's confirmation button: "تاييد" (hint "1")
// confirms the document shown, "واخواهي" (hint "2") recalls it, through the
// confirmation rules (valuation/StockConfirmation.h), with the main window's
// gauge over the lines while their accounts are fixed.

class TForm_operation;

/// Gives the window's confirmation hook its work.
void WireStockConfirmation(TForm_operation *window);
