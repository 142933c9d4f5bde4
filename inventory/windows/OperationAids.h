#pragma once
// The line-entry aids of the stock-document window: the item's name search
// (F3) and the item form (Insert) from the item code, the suggested price
// after the item is looked up, the stock card from the item's name, the
// reference list, the live line amount with "%" entry of discount and tax,
// and the grand total.

class TForm_operation;

/// Connects the aids to a newly made stock-document window.
void InstallLineEntryAids(TForm_operation *window);
