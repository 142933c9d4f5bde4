#pragma once
// The voucher as a kind of numbered document: the issued vouchers of a year
// (`list_asnad` narrowed by its flag), numbered by `sanad_no`. The voucher
// window's head browses them; a voucher posts into nothing.

#include "documents/DocumentKinds.h"

namespace Vouchers {

extern const DocumentKinds::Kind VoucherKind;

} // namespace Vouchers
