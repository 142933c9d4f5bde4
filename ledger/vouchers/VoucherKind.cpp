/*
 * Describes issued vouchers as a document kind over list_asnad and registers it during static
 * initialisation, through voucherDeclared's initialiser.
 */
#include "vouchers/VoucherKind.h"

namespace Vouchers {

const DocumentKinds::Kind VoucherKind{
    .id = DocumentKinds::KindId::Voucher,
    .table = "list_asnad",
    .number = "sanad_no",
    .keyColumns = {"flag"},
    .browse = {.lastWhenNoneBeyond = true},
};
namespace {
[[maybe_unused]] const bool voucherDeclared = DocumentKinds::declare(VoucherKind);
} // namespace

} // namespace Vouchers
