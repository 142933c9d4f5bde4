/*
 * Passes the receipt kind, name and caption to the shared window, which does the work.
 */
#include "Unitdaryaft.h"

#include "treasury/TreasuryTexts.h"

TFormdaryaft::TFormdaryaft(QWidget *parent)
    : TreasuryDocumentWindow(Treasury::Kind::Receipt, QStringLiteral("Formdaryaft"), TreasuryText::CaptionReceipt,
                             parent)
{}
