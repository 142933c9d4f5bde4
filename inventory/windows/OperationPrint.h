#pragma once
// Printing the stock-document window's document: the head, its notes and
// the lines handed over to the report of the document type, shown in
// preview.

class TForm_operation;

/// Prints the document the window shows.
void PrintStockDocument(TForm_operation *window);
