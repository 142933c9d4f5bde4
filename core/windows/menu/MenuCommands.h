#pragma once
// The commands of the main menu that the core cannot run itself. The core
// does not include later subsystems, so a window that takes parameters from
// its menu item (the review in "R" or "N" mode, a trial balance of one kind,
// a liquidity list of one kind, the receipt form with its bank accounts ...)
// is opened by a command that its subsystem registers here under the item's
// name (MenuId::VoucherReview, "N62") from its registration function.
// Windows opened without parameters need no command: the menu finds them in
// FormRegistry.
// At menu build time an item whose command (or window) nobody offers is
// disabled.
//
// Commands of the items the login generates per warehouse and per day-count
// report are registered per family (MenuFamily::ReceiptDocument, "N218");
// the name of the item is read back into the warehouse, type or report code
// the same way for every family.

#include "windows/menu/MenuIds.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

struct MenuCommandContext {
    QString name;             // menu item name ("N62")
    QString caption;          // the caption of the item or button used
    QWidget *owner = nullptr; // the main window
};

using MenuCommandFn = std::function<void(const MenuCommandContext &)>;
using MenuAvailableFn = std::function<bool()>;

namespace MenuCommands {
/// Registers (or replaces) the command of a menu item. `available`, when
/// given, tells at menu build time whether the command can run (for
/// example whether its window exists).
void registerCommand(const QString &name, MenuCommandFn run, MenuAvailableFn available = {});
/// Registers a command unless one is registered already.
void registerDefault(const QString &name, MenuCommandFn run, MenuAvailableFn available = {});
void unregisterCommand(const QString &name);
bool has(const QString &name);
/// Registered and, when it has a test, able to run now.
bool isAvailable(const QString &name);
/// Runs the command; false when none is registered.
bool run(const QString &name, const MenuCommandContext &context);
} // namespace MenuCommands

/// A generated item read back from its name.
struct GeneratedCommand {
    QString family;    // "N218", "N217", "N36", "N50", "N501" ... "N10311"
    QString name;      // the item's name
    QString caption;   // caption of the item or button used
    QString argument;  // what the family's window takes from the name (see ParseGeneratedName)
    QString warehouse; // the warehouse code, for warehouse families
    QString type;      // the two-digit document type (N218, N217)
    QWidget *owner = nullptr;
};
using GeneratedCommandFn = std::function<void(const GeneratedCommand &)>;

/// Reads a generated item's name:
///  N218wt, N217wt: type t = last two characters, warehouse = the one before;
///  N36w, N51w, N52w, N53w, N521w, N34w, N35w, N37w, N80w, N82w: the last
///  character; N50w: the last two characters (a zero and w);
///  N501www .. N504www: the last three characters read as a number;
///  N350w, N371w: everything after the first four characters;
///  N10311c: everything after the first six characters (the report code).
/// Returns nothing for a name outside these families.
std::optional<GeneratedCommand> ParseGeneratedName(const QString &name);

namespace MenuCommands {
void registerFamily(const QString &family, const GeneratedCommandFn &run);
void unregisterFamily(const QString &family);
bool hasFamily(const QString &family);
} // namespace MenuCommands

/// Whether a generated item's family has a command (else the item stays
/// disabled).
bool GeneratedCommandAvailable(const QString &itemName);
/// Runs a generated item or toolbar button: `itemName` is the name of the
/// menu item it stands for. The valuation family first empties the
/// warehouse's rows of the check list `error`. Returns false when no
/// command was run.
bool RunGeneratedCommand(QWidget *owner, const QString &itemName, const QString &caption);

/// The month a monthly cost command asked for in the main window's month
/// panel: the mode word the command left in Label20 and the month chosen
/// (its name, position in the year and calendar code).
struct MonthChoice {
    QString mode;
    QString name;
    int position = 0;
    int code = 0;
};
using MonthDispatchFn = std::function<void(const MonthChoice &)>;

namespace MenuCommands {
/// The cost commands' handler of the month panel (set by the cost library).
void setMonthDispatch(MonthDispatchFn dispatch);
/// Runs the handler; false when none is set.
bool dispatchMonth(const MonthChoice &choice);
} // namespace MenuCommands
