#pragma once
// What the voucher window's line area asks of the voucher it fills: the
// rules, the voucher's number and date, and its lines with the one chosen in
// their grid. The window answers; the line area knows no more of it.

#include "DataSet.h"
#include "vouchers/VoucherEntry.h"

class VoucherLineHost {
public:
    /// The rules on the window's connection and year.
    virtual Vouchers::VoucherEntry entry() const = 0;
    /// The number typed in the head (0 when none) and the voucher's date.
    virtual int voucherNumber() const = 0;
    virtual QString voucherDate() const = 0;
    /// The voucher's lines as shown, and the row chosen in their grid (-1
    /// when none).
    virtual const DataSet &lines() const = 0;
    virtual int currentLineRow() const = 0;

protected:
    VoucherLineHost() = default;
    VoucherLineHost(const VoucherLineHost &) = default;
    VoucherLineHost &operator=(const VoucherLineHost &) = default;
    ~VoucherLineHost() = default;
};
