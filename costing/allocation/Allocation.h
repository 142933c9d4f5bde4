#pragma once
// Step-down overhead allocation ("تسهيم يک طرفه"): every cost centre with an
// allocation basis passes its own cost, plus what it received from the
// centres of a lower priority, on to the centres that absorb it, in the
// proportion of their allocation quantities (j4). The rows go to j3 (the
// single-sided runs and the budget side of the two-sided run) and j33 (its
// actual side); a row whose receiver is its sender is the centre's own cost.
//
// Each run is one transaction serialised per fiscal year: it deletes the
// year's rows of the tables it writes, appends the new ones, opens the
// allocation table and the cost-price inputs and updates the formulation,
// and commits; a failure leaves the previous result whole. Amounts are
// exact: each share q x T / Q is kept to four decimals (half to even); the
// rows summed into T, the monthly quantity totals of Q and the table cells
// are rounded half away from zero, as the database rounds them.
//
// Own costs: the actual side sums bedehkar - bestankar of the year's voucher
// lines (every state, voucher types other than 98 and 99) of the centre on
// subsidiary accounts of cost type 1 (wages) or 2 (overhead), a line counting
// in the month of its correction date when it carries a correction voucher;
// the budget side sums the approved amounts of bodjeh_tolid on the accounts
// of the centre's own type.

#include "CostMonths.h"
#include "Money.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

class DataSet;

namespace Allocation {

/// One row of j3 or j33, in the order the run wrote it.
struct Row {
    QString receiver; // markaz_hazineh
    QString sender;   // markaz_hazineh_ersal_konandeh
    Money amount;     // mablag
    bool operator==(const Row &) const = default;
};

/// What a run leaves for the windows. A null pointer is not filled. The
/// allocation tables are opened with the columns their window reads by name
/// (the fixed columns of the run, "مبناي تسهيم", one column per sender titled
/// with its code, the total received); the inputs with the fields of the
/// cost-price windows.
struct Views {
    DataSet *table = nullptr;               // qj3: the table of j3
    DataSet *actualTable = nullptr;         // qj3_vagei: the table of j33 (two-sided run)
    DataSet *products = nullptr;            // bank_sanati.time_jazb: products of the period
    DataSet *materials = nullptr;           // bank_sanati.bodjeh_mavad: materials with their "price"
    DataSet *kinds = nullptr;               // bank_sanati.type_kala
    DataSet *comparisonProducts = nullptr;  // the comparison window's time_jazb (two-sided run)
    DataSet *comparisonMaterials = nullptr; // the comparison window's bodjeh_mavad (two-sided run)
};

/// Called with the sender's ordinal (1..total) as each sender is handled,
/// for the shared progress gauge.
using Progress = std::function<void(int done, int total)>;
/// Work the caller adds to the run's transaction after the formulation
/// updates, such as writePeriodPrices for the period window's "price" mode.
using InRun = std::function<void(const QSqlDatabase &db)>;

struct Outcome {
    QStringList senders; // the centres that sent, in the order they sent
    QList<Row> rows;     // j3 as written
    QList<Row> actual;   // j33 as written (two-sided run only)
};

/// Actual allocation of `count` months from `first` (position and calendar
/// code) into j3, with the period's table ("code", "markaz_hazineh",
/// "dastmozd_mostaghim", "sarbar_mostaghim", "مبناي تسهيم", senders,
/// "sarbar_kadamati") and inputs; raw-material lines of the formulation take
/// the budget unit price.
Outcome AllocateOverheadForPeriod(const QSqlDatabase &db, const QString &year, CostMonths::Month first, int count,
                                  const Views &views, const InRun &inRun = {}, const Progress &progress = {});

/// Budget allocation of the year into j3 and actual allocation of the period
/// into j33, sender by sender side by side, with both tables ("کد واحد",
/// "شرح واحد", "دستمزد مستقيم", "سربارمستقيم", "مبناي تسهيم", senders,
/// "جمع کل سربار خدماتي") and the comparison window's inputs. The formulation
/// is not updated.
Outcome AllocateOverheadBudgetAndActual(const QSqlDatabase &db, const QString &year, CostMonths::Month first, int count,
                                        const Views &views, const Progress &progress = {});

/// Actual allocation of one month into j3 (Q and T to two decimals), with
/// the period's table layout and the month's inputs; raw-material lines take
/// the month's price.
Outcome AllocateOverheadForMonth(const QSqlDatabase &db, const QString &year, CostMonths::Month month,
                                 const Views &views, const Progress &progress = {});

/// The two year-budget commands of the main window.
enum class YearCommand {
    AllocationTable, // N24: the table "رديف", "کد واحد", "شرح واحد", "دستمزد مستقيم", "سربارمستقيم", ...,
                     // "کل سربار خدماتي جذب شده"; no inputs, no formulation update
    CostPrice,       // N30: the period's table layout with budget figures, the year's inputs, the
                     // formulation priced at the budget unit prices
};
/// Budget allocation of the whole year into j3.
Outcome AllocateOverheadForYearBudget(const QSqlDatabase &db, const QString &year, YearCommand command,
                                      const Views &views);

/// How an empty first month of a period weighs its price: the allocation
/// inputs count it as 1 (no consumption in it at all), the comparison
/// window only when the material has no consumption rows, the period
/// window's "price" mode as 0.
enum class EmptyFirstMonth { AsOneWhenEmpty, AsOneWithoutRows, AsZero };

/// The consumption-weighted price of every material of the year over a
/// period: the months' prices (fi columns, empty as 0) weighed by the
/// material's consumption of the month in all centres (empty as 0, the first
/// month as `emptyFirst` says); a period whose consumption adds up to 0 gives
/// the price 0. Keyed by material code; exact to four decimals, half to even.
QHash<QString, Money> periodPrices(const QSqlDatabase &db, const QString &year, CostMonths::Month first, int count,
                                   EmptyFirstMonth emptyFirst = EmptyFirstMonth::AsOneWhenEmpty);

/// The period window's "price" mode: writes periodPrices (AsZero) into the
/// `fi` of every raw-material line of the year's formulation (empty for a
/// material without a budget row). Meant to run inside a run's transaction
/// (InRun); joins it.
void writePeriodPrices(const QSqlDatabase &db, const QString &year, CostMonths::Month first, int count);

} // namespace Allocation
