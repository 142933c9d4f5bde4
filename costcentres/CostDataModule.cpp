/*
 * Gives the shared datasets of bank_sanati their look-up names and fills them with the cost-centre
 * statements. install puts setUp behind a hook, so the calculated fields are in place once the
 * module is made; the open functions then run a query into j1, j4, mabnaye_tashim or vahed. The
 * look-ups take the year from the rows themselves, so a statement opened into j1 or j4 must select
 * r_year. openCentres and openSenders both fill j1, and whichever ran last decides what it holds.
 */
#include "CostDataModule.h"

#include "CostCentres.h"
#include "QueryExec.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"

#include <QHash>

namespace CostDataModule {

namespace {

// Empty when the code is missing or blank, and also when the map has no such code. Codes are
// looked up by number, so the text "00123" finds the name of 123.
QString nameOf(const QHash<qint64, QString> &names, const QVariant &code)
{
    if (!code.isValid() || code.isNull() || code.toString().trimmed().isEmpty())
        return {};
    return names.value(code.toString().trimmed().toLongLong());
}

// The year of the rows (every row of one opening has the same year).
QString yearOf(const DataSet &ds)
{
    return ds.rowCount() > 0 ? ds.value(0, QStringLiteral("r_year")).toString() : QString();
}

QHash<qint64, QString> centreNames(const DataSet &ds) { return CostCentres::centreNames(ds.database(), yearOf(ds)); }

} // namespace

void setUp(Tbank_sanati &module)
{
    module.j1.setCalculatedFields(
        {QStringLiteral("makaz_tashim"), QStringLiteral("sharh_markaz_hazineh"), QStringLiteral("sharh_type_moein")},
        [](DataSet &ds) {
            // Without rows there is no year to read and nothing to fill, so the three look-up
            // queries are spared.
            if (ds.rowCount() == 0)
                return;
            const QSqlDatabase db = ds.database();
            // Each map is read once for the whole dataset and then used for every row, instead of
            // one query per row and field.
            const auto bases =
                CostCentres::namesByCode(db, QStringLiteral("SELECT code, name FROM mabnaye_tashim"), {});
            const auto types = CostCentres::namesByCode(db, QStringLiteral("SELECT code, name FROM type_moein"), {});
            const auto centres = centreNames(ds);
            for (int row = 0; row < ds.rowCount(); ++row) {
                ds.setValue(row, QStringLiteral("makaz_tashim"),
                            nameOf(bases, ds.value(row, QStringLiteral("type_tashim"))));
                ds.setValue(row, QStringLiteral("sharh_markaz_hazineh"),
                            nameOf(centres, ds.value(row, QStringLiteral("markaz_hazineh"))));
                ds.setValue(row, QStringLiteral("sharh_type_moein"),
                            nameOf(types, ds.value(row, QStringLiteral("type_moein"))));
            }
        });
    // The name shown is that of the absorbing centre, taken from markaz_hazineh_jazb_konandeh. The
    // field is called the same as in j1, where it names the row's own centre.
    module.j4.setCalculatedFields({QStringLiteral("sharh_markaz_hazineh")}, [](DataSet &ds) {
        if (ds.rowCount() == 0)
            return;
        const auto centres = centreNames(ds);
        for (int row = 0; row < ds.rowCount(); ++row)
            ds.setValue(row, QStringLiteral("sharh_markaz_hazineh"),
                        nameOf(centres, ds.value(row, QStringLiteral("markaz_hazineh_jazb_konandeh"))));
    });
    // Covers month quantities too, as openSenderRows gives whichever column it reads the name
    // meghdar.
    module.j4.setMoneyFields({QStringLiteral("meghdar")});
}

// The flag belongs to the caller, so each library can add its own set-up once. The hook keeps only
// the function pointer and asks for bank_sanati when it runs, doing nothing if there is none.
void addSetUp(bool &installed, void (*setUp)(Tbank_sanati &))
{
    if (installed)
        return;
    installed = true;
    addDataModuleHook([setUp](QObject *) {
        if (Tbank_sanati *m = bank_sanati())
            setUp(*m);
    });
}

void install()
{
    // Static, so the flag outlives the call and a second install adds no second hook.
    static bool installed = false;
    addSetUp(installed, setUp);
}

void openCentres(Tbank_sanati &module, const QSqlDatabase &db, const QString &year)
{
    OpenQuery(module.j1, db, QStringLiteral("SELECT * FROM j1 WHERE r_year = ? ORDER BY olaviat, markaz_hazineh"),
              {year.toInt()});
}

void openSenders(Tbank_sanati &module, const QSqlDatabase &db, const QString &year)
{
    OpenQuery(module.j1, db,
              QStringLiteral("SELECT * FROM j1 WHERE r_year = ? AND type_tashim <> 0 ORDER BY olaviat, markaz_hazineh"),
              {year.toInt()});
}

void openSenderRows(Tbank_sanati &module, const QSqlDatabase &db, const QString &year, const QString &sender, int mode)
{
    // With mode 3 the statement reads "m3 AS meghdar", so a grid can use one field name for the
    // year and for every month. A mode outside 0 to 12 throws in quantityColumn before the query
    // is opened.
    OpenQuery(
        module.j4, db,
        QStringLiteral("SELECT r_year, markaz_hazineh, markaz_hazineh_jazb_konandeh, %1 AS meghdar, olaviat "
                       "FROM j4 WHERE r_year = ? AND markaz_hazineh = ? ORDER BY olaviat, markaz_hazineh_jazb_konandeh")
            .arg(CostCentres::quantityColumn(mode)),
        {year.toInt(), sender});
}

void openBases(Tbank_sanati &module, const QSqlDatabase &db)
{
    OpenQuery(module.mabnaye_tashim, db, QStringLiteral("SELECT * FROM mabnaye_tashim ORDER BY code"));
}

void openUnits(Tbank_sanati &module, const QSqlDatabase &db)
{
    OpenQuery(module.vahed, db, QStringLiteral("SELECT * FROM vahed ORDER BY code"));
}

} // namespace CostDataModule
