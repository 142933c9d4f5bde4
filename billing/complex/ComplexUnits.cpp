#include "ComplexUnits.h"

#include "BillingLookups.h"
#include "BillingTexts.h"
#include "DataSet.h"
#include "Figures.h"
#include "QueryExec.h"
#include "db/Database.h"
#include "db/RowEdits.h"
#include "ui/MessageService.h"

namespace ComplexUnits {

namespace {

// A person's code and the name stored beside it; a blank code stores no
// code and an empty name.
struct Person {
    QVariant code;
    QString name;
};

Person person(const QSqlDatabase &db, const QString &year, const QString &typed, const QString &refusal)
{
    if (typed.trimmed().isEmpty())
        return {QVariant(QMetaType(QMetaType::Int)), QString()};
    const auto name = BillingLookups::detailName(db, year, QStringLiteral("hagighi"), typed);
    const auto code = Figures::tryWhole(typed, QString(), Figures::Sign::NonNegative, nullptr);
    if (!name || !code || *code > 2147483647)
        throw UserError(refusal);
    return {QVariant(static_cast<int>(*code)), *name};
}

// The rent and the charge: blank stores nothing; a figure that does not
// read, does not fit or is negative is refused by name.
QVariant amountValue(const QString &typed, const QString &caption)
{
    const auto m = Figures::optionalAmount(typed, caption);
    return m ? m->toDb() : QVariant(QMetaType(QMetaType::LongLong));
}

// A lease date: blank stores an empty text, otherwise a Jalali date read
// in any digits (refused by name).
QVariant dateValue(const QString &typed, const QString &caption) { return Figures::optionalDate(typed, caption); }

} // namespace

void open(DataSet &units, const QSqlDatabase &db, const QString &year)
{
    if (!Db::tableExists(db, QStringLiteral("Dunkaro"))) {
        units.open(db, QStringLiteral("SELECT 0 AS r_year, 0 AS tabagheh, '' AS vahed WHERE 1 = 0"));
        return;
    }
    OpenQuery(units, db, QStringLiteral("SELECT * FROM Dunkaro WHERE r_year = ? ORDER BY tabagheh, vahed"),
              {year.toInt()});
}

QString personName(const QSqlDatabase &db, const QString &year, const QString &typed)
{
    return BillingLookups::detailName(db, year, QStringLiteral("hagighi"), typed).value_or(QString());
}

Saved save(const QSqlDatabase &db, const QString &year, const Input &in, bool editExisting, const QSqlRecord *shown)
{
    const QString unit = in.unit.trimmed();
    if (in.floor.trimmed().isEmpty() || unit.isEmpty())
        throw UserError(BillingText::Incomplete);
    const auto floor = Figures::tryWhole(in.floor, QString(), Figures::Sign::NonNegative, nullptr);
    if (!floor || *floor > 2147483647)
        throw UserError(BillingText::FloorNotNumber);
    const QVariant start = dateValue(in.start, QStringLiteral("تاریخ شروع"));
    const QVariant end = dateValue(in.end, QStringLiteral("تاریخ پایان"));
    const Person owner = person(db, year, in.owner, BillingText::OwnerNotPerson);
    const Person tenant = person(db, year, in.tenant, BillingText::TenantNotPerson);
    const QVariant rent = amountValue(in.rent, QStringLiteral("مبلغ اجاره بها"));
    const QVariant charge = amountValue(in.charge, QStringLiteral("شارژ"));

    const QVariantList key{year.toInt(), static_cast<int>(*floor), unit};
    const QVariantList values{owner.code, owner.name, tenant.code, tenant.name, start, end, rent, charge};
    static const QStringList columns{QStringLiteral("tafsilMalek"),    QStringLiteral("sharhMalek"),
                                     QStringLiteral("tafsilMostajer"), QStringLiteral("sharhMostajer"),
                                     QStringLiteral("Datestart"),      QStringLiteral("DateEnd"),
                                     QStringLiteral("Ejareh"),         QStringLiteral("sharg")};
    TransactionGuard tx(db);
    // Another workstation may add the same unit in between: it is then
    // saved over only as an existing unit is.
    if (Db::execCount(
            db,
            QStringLiteral("INSERT INTO Dunkaro (r_year, tabagheh, vahed, tafsilMalek, sharhMalek, "
                           "tafsilMostajer, sharhMostajer, Datestart, DateEnd, Ejareh, sharg) VALUES "
                           "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (r_year, tabagheh, vahed) DO NOTHING"),
            key + values) == 1) {
        tx.commit();
        return Saved::Added;
    }
    if (!editExisting)
        return Saved::Declined;
    // The unit the window showed: only the fields changed in the window are
    // written, so that what another workstation saved meanwhile in the
    // others stays; a field changed there too refuses the save. A unit the
    // window did not show (typed over another's) is written whole.
    const bool shownUnit = shown && shown->value(QStringLiteral("tabagheh")).toInt() == *floor &&
        shown->value(QStringLiteral("vahed")).toString().trimmed() == unit &&
        shown->value(QStringLiteral("r_year")).toInt() == year.toInt();
    const QString where = QStringLiteral("r_year = ? AND tabagheh = ? AND vahed = ?");
    if (shownUnit) {
        QList<Db::ColumnValue> typed;
        for (int i = 0; i < columns.size(); ++i)
            typed.append({columns.at(i), values.at(i)});
        if (!Db::saveEdited(db, QStringLiteral("Dunkaro"), where, key, *shown, typed))
            throw UserError(Db::rowChangedMessage());
    } else {
        QStringList sets;
        for (const QString &c : columns)
            sets << c + QStringLiteral(" = ?");
        Db::exec(db, QStringLiteral("UPDATE Dunkaro SET %1 WHERE %2").arg(sets.join(QStringLiteral(", ")), where),
                 values + key);
    }
    tx.commit();
    return Saved::Updated;
}

void remove(const QSqlDatabase &db, const QString &year, int floor, const QString &unit)
{
    Db::exec(db, QStringLiteral("DELETE FROM Dunkaro WHERE r_year = ? AND tabagheh = ? AND vahed = ?"),
             {year.toInt(), floor, unit});
}

} // namespace ComplexUnits
