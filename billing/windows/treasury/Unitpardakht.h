#pragma once
// "ثبت پرداخت": payments in cash, cheques payable at once and post-dated
// cheques, each posted into the day's voucher under the tag "Pardakht" and
// its serial.

#include "TreasuryDocumentWindow.h"

class TFormpardakht : public TreasuryDocumentWindow {
    Q_OBJECT
public:
    explicit TFormpardakht(QWidget *parent = nullptr);
};
