/*
 * Holds three process-wide registries, for commands by item name, commands by generated family and
 * one month handler, and runs what is registered in them. Subsystems fill them through the
 * register functions, and the menu then asks whether an item is offered and later runs it. A
 * generated item takes a longer path: its name is parsed into family, warehouse, type and
 * argument, and the family is the key to its command. Registration has to come before the
 * availability question, because a missing entry counts as not offered.
 */
#include "windows/menu/MenuCommands.h"

#include "windows/menu/MenuIds.h"

#include "Unit_bank_hesabdari.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"

#include <QHash>

namespace {

struct Entry {
    MenuCommandFn run;
    // Empty means no test was given, and isAvailable then counts the entry as available.
    MenuAvailableFn available;
};

QHash<QString, Entry> &commands()
{
    // Created on first call, so registration works even from another file's static initialiser,
    // whatever the initialisation order.
    static QHash<QString, Entry> c;
    return c;
}

QHash<QString, GeneratedCommandFn> &families()
{
    static QHash<QString, GeneratedCommandFn> f;
    return f;
}

MonthDispatchFn &monthDispatch()
{
    static MonthDispatchFn d;
    return d;
}

} // namespace

namespace MenuCommands {

void registerCommand(const QString &name, MenuCommandFn run, MenuAvailableFn available)
{
    // Keys are upper-cased here and in each lookup, so "n62" and "N62" are one entry; a second
    // registration replaces the first.
    commands().insert(name.toUpper(), {std::move(run), std::move(available)});
}

void registerDefault(const QString &name, MenuCommandFn run, MenuAvailableFn available)
{
    // A subsystem's own command wins in either order: registered earlier it is kept, registered
    // later it replaces the default.
    if (!has(name))
        registerCommand(name, std::move(run), std::move(available));
}

void unregisterCommand(const QString &name) { commands().remove(name.toUpper()); }

bool has(const QString &name) { return commands().contains(name.toUpper()); }

bool isAvailable(const QString &name)
{
    const auto it = commands().constFind(name.toUpper());
    if (it == commands().constEnd())
        return false;
    return !it->available || it->available();
}

bool run(const QString &name, const MenuCommandContext &context)
{
    const auto it = commands().constFind(name.toUpper());
    if (it == commands().constEnd() || !it->run)
        return false;
    const MenuCommandFn fn = it->run; // the command may re-register itself
    fn(context);
    return true;
}

void registerFamily(const QString &family, const GeneratedCommandFn &run) { families().insert(family.toUpper(), run); }

void unregisterFamily(const QString &family) { families().remove(family.toUpper()); }

bool hasFamily(const QString &family) { return families().contains(family.toUpper()); }

void setMonthDispatch(MonthDispatchFn dispatch) { monthDispatch() = std::move(dispatch); }

bool dispatchMonth(const MonthChoice &choice)
{
    // Copied so that a handler calling setMonthDispatch does not destroy the function while it
    // runs.
    const MonthDispatchFn fn = monthDispatch();
    if (!fn)
        return false;
    fn(choice);
    return true;
}

} // namespace MenuCommands

std::optional<GeneratedCommand> ParseGeneratedName(const QString &name)
{
    if (!name.startsWith(QLatin1Char('N')) || !IsLatinDigits(name.mid(1)))
        return std::nullopt;
    GeneratedCommand c;
    c.name = name;
    const qsizetype n = name.size();
    namespace F = MenuFamily;
    // Must precede the length tests: "N103112" has seven characters and would otherwise end in the
    // nullopt of the n == 7 branch. Here it gives argument "2".
    if (name.startsWith(QLatin1String(F::DayCountReport)) && n > 6) {
        c.family = QLatin1String(F::DayCountReport);
        c.argument = name.mid(6);
        return c;
    }
    if (n == 7 &&
        (name.startsWith(QLatin1String(F::ReceiptDocument)) || name.startsWith(QLatin1String(F::IssueDocument)))) {
        // "N218305" gives family "N218", warehouse "3" and type "05".
        c.family = name.left(4);
        c.type = name.right(2);
        c.warehouse = name.mid(n - 3, 1);
        c.argument = c.warehouse;
        return c;
    }
    if (n == 7) {
        for (const char *f : {F::PeriodicPerDetail, F::Periodic, F::CardSummary, F::CardSummaryValues})
            if (name.startsWith(QLatin1String(f))) {
                c.family = QLatin1String(f);
                // The number conversion drops leading zeros: "N501003" gives warehouse "3", the
                // same form the one-digit families yield.
                c.warehouse = QString::number(name.right(3).toInt());
                c.argument = c.warehouse;
                return c;
            }
        return std::nullopt;
    }
    if (n == 5) {
        for (const char *f : {F::SalePrices, F::ProductFormula, F::ThreeColumnControl})
            if (name.startsWith(QLatin1String(f))) {
                c.family = QLatin1String(f);
                c.argument = name.mid(4);
                c.warehouse = c.argument;
                return c;
            }
        return std::nullopt;
    }
    if (n == 4) {
        for (const char *f : {F::PurchaseRequest, F::ItemList, F::CombinedInOut, F::CombinedItems, F::CombinedOneKind,
                              F::ItemGroups, F::Items, F::InOutSettings, F::Valuation, F::ValuationUndo})
            if (name.startsWith(QLatin1String(f))) {
                c.family = QLatin1String(f);
                c.warehouse = name.right(1);
                // "N503" gives argument "03" but warehouse "3"; the other families here use the
                // single digit for both.
                c.argument = c.family == QLatin1String(F::ItemList) ? name.right(2) : c.warehouse;
                return c;
            }
    }
    return std::nullopt;
}

bool GeneratedCommandAvailable(const QString &itemName)
{
    const auto parsed = ParseGeneratedName(itemName);
    return parsed && MenuCommands::hasFamily(parsed->family);
}

bool RunGeneratedCommand(QWidget *owner, const QString &itemName, const QString &caption)
{
    auto parsed = ParseGeneratedName(itemName);
    if (!parsed)
        return false;
    // Looked up before anything runs, so an item without a registered family never reaches the
    // delete below.
    const auto it = families().constFind(parsed->family);
    if (it == families().constEnd())
        return false;
    parsed->caption = caption;
    parsed->owner = owner;
    const GeneratedCommandFn fn = *it;
    return runAction([&] {
        // The valuation window starts from an empty check list for its
        // warehouse.
        if (parsed->family == QLatin1String(MenuFamily::Valuation) && bank() && bank()->isConnected())
            bank()->execCommand(QStringLiteral("DELETE FROM error WHERE anbar = ?"), {parsed->warehouse.toInt()});
        fn(*parsed);
    });
}
