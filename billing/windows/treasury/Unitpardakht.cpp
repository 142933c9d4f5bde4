/*
 * Passes the payment kind, name and caption to the shared window, which does the work.
 */
#include "Unitpardakht.h"

#include "treasury/TreasuryTexts.h"

TFormpardakht::TFormpardakht(QWidget *parent)
    : TreasuryDocumentWindow(Treasury::Kind::Payment, QStringLiteral("Formpardakht"), TreasuryText::CaptionPayment,
                             parent)
{}
