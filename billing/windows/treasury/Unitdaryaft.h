#pragma once
// "ثبت دریافت": receipts in cash, deposits and cheques, each posted into the
// day's voucher under the tag "Daryaft" and its serial.

#include "TreasuryDocumentWindow.h"

class TFormdaryaft : public TreasuryDocumentWindow {
    Q_OBJECT
public:
    explicit TFormdaryaft(QWidget *parent = nullptr);
};
