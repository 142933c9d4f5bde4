#pragma once
// The voucher commands of the main window without a window of their own:
// find a voucher (N95), confirm every temporary voucher (N132) and the list
// of deleted vouchers with their restore (N146). Their panels, Panel13 and
// Panel14, lie on the main window and are made there on first use.

class QWidget;

/// Registers the three menu commands.
void RegisterVoucherSearchCommands();

/// The commands themselves, on the main window `owner`.
void FindVoucher(QWidget *owner);
void ConfirmAllTemporaryVouchers();
void ShowDeletedVouchers(QWidget *owner);
