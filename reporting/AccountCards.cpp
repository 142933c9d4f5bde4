#include "AccountCards.h"

#include "Money.h"
#include "ReportingTexts.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>

namespace AccountCards {
namespace {

// The account a card line belongs to, by card kind.
enum class Kind { Path, Moein, Tafsil };

struct Forward {
    qint64 bed = 0, bes = 0;
    double qtyBed = 0, qtyBes = 0;
};

QString orderBy(Kind kind, const QString &index)
{
    const QString account = kind == Kind::Path    ? QStringLiteral("moein, tafsily, ")
                            : kind == Kind::Moein ? QStringLiteral("moein, ")
                                                  : QStringLiteral("tafsily, ");
    const QString within = index == QLatin1String("M") ? QStringLiteral("most_no, r_date, sanad_no, radif")
                                                       : QStringLiteral("r_date, sanad_no, radif");
    return account + within;
}

// The account condition of a card and its values.
struct Range {
    QString sql;
    QVariantList binds;
};

Range accountRange(Kind kind, const QString &from, const QString &to)
{
    switch (kind) {
    case Kind::Path:
        // The subsidiary range first, so that the index on moein serves it.
        return {QStringLiteral(" AND moein >= ? AND moein <= ? AND moein || tafsily >= ? AND moein || tafsily <= ?"),
                {from.left(4), to.left(4), from, to}};
    case Kind::Moein:
        return {QStringLiteral(" AND moein >= ? AND moein <= ?"), {from, to}};
    case Kind::Tafsil:
        return {QStringLiteral(" AND tafsily >= ? AND tafsily <= ?"), {from, to}};
    }
    return {};
}

QString accountKey(Kind kind, const QString &moein, const QString &tafsily)
{
    switch (kind) {
    case Kind::Path:
        return moein + QLatin1Char('|') + tafsily;
    case Kind::Moein:
        return moein;
    case Kind::Tafsil:
        return tafsily;
    }
    return {};
}

QString wholeText(qint64 raw)
{
    return QString::number(Money::fromRaw(raw).roundedHalfEven().wholeRials());
}

QString numberText(double v)
{
    return QString::number(v, 'g', 15);
}

QString pathText(const QString &moein, const QString &tafsily)
{
    return PadWithZeros(moein.trimmed(), 4) + PadWithZeros(tafsily.trimmed(), 5);
}

// Runs a card: the lines, the amounts brought forward and the running
// balance, into the fields every card shares (plus quantities and r_year
// where the card has them). Returns nothing; the caller adds its display
// columns.
void runCard(ReportRows &into, const QStringList &fields, Kind kind, const QSqlDatabase &db, const QString &year,
             const QString &from, const QString &to, const QString &date1, const QString &date2, const QString &index,
             bool fromZero)
{
    const bool qty = fields.contains(QStringLiteral("qty_bed"));
    into.reset(fields);
    into.setMoneyFields({QStringLiteral("bedehkar"), QStringLiteral("bestankar"), QStringLiteral("mandeh")});
    const Range range = accountRange(kind, from, to);

    QMap<QString, Forward> forward; // ordered by account like the lines
    QHash<QString, std::pair<QString, QString>> forwardCodes;
    if (!fromZero) {
        const QString group = kind == Kind::Path ? QStringLiteral("moein, tafsily")
                              : kind == Kind::Moein ? QStringLiteral("moein")
                                                    : QStringLiteral("tafsily");
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT %1, %2, %3, SUM(qty_bed), SUM(qty_bes) FROM mas_doc "
                                              "WHERE r_year = ? AND flag > '1' AND r_date < ?%4 GROUP BY %1")
                                   .arg(group, Db::sumMoney(QStringLiteral("bedehkar")), Db::sumMoney(QStringLiteral("bestankar")), range.sql),
                               QVariantList{year, date1} + range.binds);
        const int n = kind == Kind::Path ? 2 : 1;
        while (q.next()) {
            const QString moein = kind == Kind::Tafsil ? QString() : q.value(0).toString();
            const QString tafsily = kind == Kind::Path ? q.value(1).toString() : kind == Kind::Tafsil ? q.value(0).toString() : QString();
            Forward f{Db::toInt64(q.value(n)), Db::toInt64(q.value(n + 1)), q.value(n + 2).toDouble(), q.value(n + 3).toDouble()};
            if (f.bed == 0 && f.bes == 0 && f.qtyBed == 0 && f.qtyBes == 0)
                continue;
            const QString key = accountKey(kind, moein, tafsily);
            forward.insert(key, f);
            forwardCodes.insert(key, {moein, tafsily});
        }
    }

    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT r_year, sanad_no, radif, r_date, tafsily, moein, name, bedehkar, bestankar, most_no, "
                                          "qty_bed, qty_bes FROM mas_doc WHERE r_year = ? AND flag > '1' AND r_date >= ? AND r_date <= ?%1 "
                                          "ORDER BY %2")
                               .arg(range.sql, orderBy(kind, index)),
                           QVariantList{year, date1, date2} + range.binds);

    const int cYear = into.fieldIndex(QStringLiteral("r_year"));
    const int cSanad = into.fieldIndex(QStringLiteral("sanad_no"));
    const int cRadif = into.fieldIndex(QStringLiteral("radif"));
    const int cDate = into.fieldIndex(QStringLiteral("r_date"));
    const int cTafsily = into.fieldIndex(QStringLiteral("tafsily"));
    const int cMoein = into.fieldIndex(QStringLiteral("moein"));
    const int cName = into.fieldIndex(QStringLiteral("name"));
    const int cBed = into.fieldIndex(QStringLiteral("bedehkar"));
    const int cBes = into.fieldIndex(QStringLiteral("bestankar"));
    const int cMost = into.fieldIndex(QStringLiteral("most_no"));
    const int cMandeh = into.fieldIndex(QStringLiteral("mandeh"));
    const int cQtyBed = into.fieldIndex(QStringLiteral("qty_bed"));
    const int cQtyBes = into.fieldIndex(QStringLiteral("qty_bes"));
    const int cQtyMand = into.fieldIndex(QStringLiteral("qty_mand"));

    QString current;
    bool started = false;
    qint64 balance = 0;
    double qtyBalance = 0;
    auto emitForward = [&](const QString &k) {
        const Forward f = forward.take(k);
        const auto codes = forwardCodes.value(k);
        const int row = into.appendRow();
        if (cYear >= 0)
            into.setValue(row, cYear, year.toInt());
        into.setValue(row, cDate, date1);
        into.setValue(row, cMoein, codes.first.isEmpty() ? QVariant() : QVariant(codes.first));
        into.setValue(row, cTafsily, codes.second.isEmpty() ? QVariant() : QVariant(codes.second));
        into.setValue(row, cName, broughtForwardText());
        into.setValue(row, cBed, QVariant::fromValue<qlonglong>(f.bed));
        into.setValue(row, cBes, QVariant::fromValue<qlonglong>(f.bes));
        into.setValue(row, cMandeh, QVariant::fromValue<qlonglong>(f.bed - f.bes));
        if (qty) {
            into.setValue(row, cQtyBed, f.qtyBed);
            into.setValue(row, cQtyBes, f.qtyBes);
            into.setValue(row, cQtyMand, f.qtyBed - f.qtyBes);
        }
        return f;
    };
    // Accounts brought forward that have no lines of their own come in
    // their place in the order.
    auto emitForwardBefore = [&](const QString *key) {
        while (!forward.isEmpty() && (!key || forward.firstKey() < *key))
            emitForward(forward.firstKey());
    };
    while (q.next()) {
        const QString moein = q.value(5).toString();
        const QString tafsily = q.value(4).toString();
        const QString key = accountKey(kind, moein, tafsily);
        if (!started || key != current) {
            started = true;
            current = key;
            balance = 0;
            qtyBalance = 0;
            emitForwardBefore(&key);
            if (forward.contains(key)) {
                const Forward f = emitForward(key);
                balance = f.bed - f.bes;
                qtyBalance = f.qtyBed - f.qtyBes;
            }
        }
        const qint64 bed = Db::toInt64(q.value(7));
        const qint64 bes = Db::toInt64(q.value(8));
        balance += bed - bes;
        const int row = into.appendRow();
        if (cYear >= 0)
            into.setValue(row, cYear, q.value(0).toInt());
        into.setValue(row, cSanad, q.value(1));
        into.setValue(row, cRadif, q.value(2));
        into.setValue(row, cDate, q.value(3));
        into.setValue(row, cTafsily, q.value(4));
        into.setValue(row, cMoein, q.value(5));
        into.setValue(row, cName, q.value(6));
        into.setValue(row, cBed, q.value(7));
        into.setValue(row, cBes, q.value(8));
        into.setValue(row, cMost, q.value(9));
        into.setValue(row, cMandeh, QVariant::fromValue<qlonglong>(balance));
        if (qty) {
            const double in = q.value(10).toDouble(), out = q.value(11).toDouble();
            qtyBalance += in - out;
            into.setValue(row, cQtyBed, q.value(10));
            into.setValue(row, cQtyBes, q.value(11));
            into.setValue(row, cQtyMand, qtyBalance);
        }
    }
    emitForwardBefore(nullptr);
}

QStringList cardFields(bool withYear, bool withQty)
{
    QStringList f;
    if (withYear)
        f << QStringLiteral("r_year");
    f << QStringLiteral("sanad_no") << QStringLiteral("radif") << QStringLiteral("r_date") << QStringLiteral("tafsily")
      << QStringLiteral("moein") << QStringLiteral("name") << QStringLiteral("bedehkar") << QStringLiteral("bestankar")
      << QStringLiteral("most_no") << QStringLiteral("mandeh");
    if (withQty)
        f << QStringLiteral("qty_bed") << QStringLiteral("qty_bes") << QStringLiteral("qty_mand");
    return f;
}

QHash<QString, QString> moeinNames(const QSqlDatabase &db, const QString &year)
{
    QHash<QString, QString> names;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, moein FROM moein WHERE r_year = ?"), {year});
    while (q.next())
        names.insert(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
    return names;
}

QHash<int, QString> detailNames(const QSqlDatabase &db, const QString &year, int from, int to)
{
    QHash<int, QString> names;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ? AND code >= ? AND code <= ?"),
                           {year, from, to});
    while (q.next())
        names.insert(q.value(0).toInt(), q.value(1).toString().trimmed());
    return names;
}

int toInt(const QVariant &v)
{
    return v.isNull() ? 0 : v.toString().trimmed().toInt();
}

} // namespace

QString broughtForwardText()
{
    return QStringLiteral("مانده از قبل");
}

SideText sideText(qint64 raw)
{
    const qint64 whole = Money::fromRaw(raw).roundedHalfEven().wholeRials();
    if (whole > 0)
        return {ReportingTexts::Debit, GroupDigits(QString::number(whole))};
    if (whole < 0)
        return {ReportingTexts::Credit, GroupDigits(QString::number(-whole))};
    return {QString(), QStringLiteral("0")};
}

QVariant startParameter(const QString &date1, const QString &yearStart)
{
    return date1.trimmed() == yearStart.trimmed() ? QVariant(yearStart) : QVariant(QMetaType(QMetaType::QString));
}

void print_hesab(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &hesab1,
                 const QString &hesab2, const QString &date1, const QString &date2, const QString &index)
{
    QStringList fields = cardFields(false, false);
    fields << QStringLiteral("hesab") << QStringLiteral("bed") << QStringLiteral("bes");
    // The balance of an account path is its balance since the start of the
    // year: what lies before the first date is brought forward.
    runCard(into, fields, Kind::Path, db, year, hesab1, hesab2, date1, date2, index, false);
    into.setMoneyFields({QStringLiteral("bed"), QStringLiteral("bes")});
    const int cHesab = into.fieldIndex(QStringLiteral("hesab")), cBed = into.fieldIndex(QStringLiteral("bed")),
              cBes = into.fieldIndex(QStringLiteral("bes")), cMandeh = into.fieldIndex(QStringLiteral("mandeh")),
              cMoein = into.fieldIndex(QStringLiteral("moein")), cTafsily = into.fieldIndex(QStringLiteral("tafsily"));
    for (int i = 0; i < into.rowCount(); ++i) {
        const QString path = pathText(into.value(i, cMoein).toString(), into.value(i, cTafsily).toString());
        into.setValue(i, cHesab, QString::number(path.toLongLong()));
        const QVariant m = into.value(i, cMandeh);
        if (m.isNull())
            continue;
        const qint64 v = Db::toInt64(m);
        if (v > 0)
            into.setValue(i, cBed, QVariant::fromValue<qlonglong>(v));
        else
            into.setValue(i, cBes, QVariant::fromValue<qlonglong>(-v));
    }
    into.notifyChanged();
}

void print_moein(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &moein1,
                 const QString &moein2, const QString &date1, const QString &date2, const QString &index,
                 const QVariant &start)
{
    QStringList fields = cardFields(true, true);
    fields << QStringLiteral("man") << QStringLiteral("hesab") << QStringLiteral("tashkis") << QStringLiteral("mand")
           << QStringLiteral("bed") << QStringLiteral("bes") << QStringLiteral("qty") << QStringLiteral("qty_n");
    runCard(into, fields, Kind::Moein, db, year, moein1, moein2, date1, date2, index, !start.isNull());
    const int cBedehkar = into.fieldIndex(QStringLiteral("bedehkar")), cBestankar = into.fieldIndex(QStringLiteral("bestankar")),
              cMandeh = into.fieldIndex(QStringLiteral("mandeh")), cMoein = into.fieldIndex(QStringLiteral("moein")),
              cTafsily = into.fieldIndex(QStringLiteral("tafsily")), cMan = into.fieldIndex(QStringLiteral("man")),
              cHesab = into.fieldIndex(QStringLiteral("hesab")), cTashkis = into.fieldIndex(QStringLiteral("tashkis")),
              cMand = into.fieldIndex(QStringLiteral("mand")), cBed = into.fieldIndex(QStringLiteral("bed")),
              cBes = into.fieldIndex(QStringLiteral("bes")), cQty = into.fieldIndex(QStringLiteral("qty")),
              cQtyN = into.fieldIndex(QStringLiteral("qty_n")), cQtyBed = into.fieldIndex(QStringLiteral("qty_bed")),
              cQtyBes = into.fieldIndex(QStringLiteral("qty_bes"));
    for (int i = 0; i < into.rowCount(); ++i) {
        const qint64 bed = Db::toInt64(into.value(i, cBedehkar)), bes = Db::toInt64(into.value(i, cBestankar));
        into.setValue(i, cMan, wholeText(bed - bes));
        into.setValue(i, cHesab, pathText(into.value(i, cMoein).toString(), into.value(i, cTafsily).toString()));
        const SideText side = sideText(Db::toInt64(into.value(i, cMandeh)));
        into.setValue(i, cTashkis, side.tashkis);
        into.setValue(i, cMand, side.mand);
        into.setValue(i, cBed, GroupDigits(wholeText(bed)));
        into.setValue(i, cBes, GroupDigits(wholeText(bes)));
        const double qtyN = into.value(i, cQtyBed).toDouble() - into.value(i, cQtyBes).toDouble();
        into.setValue(i, cQtyN, qtyN);
        into.setValue(i, cQty, qtyN >= 0 ? numberText(qtyN) : QStringLiteral("(%1)").arg(numberText(-qtyN)));
    }
    into.notifyChanged();
}

void print_tafsil(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &tafsil1,
                  const QString &tafsil2, const QString &date1, const QString &date2, const QString &index,
                  const QVariant &start)
{
    QStringList fields = cardFields(true, false);
    fields << QStringLiteral("mand") << QStringLiteral("tashkis") << QStringLiteral("hes") << QStringLiteral("taf")
           << QStringLiteral("bed") << QStringLiteral("bes");
    runCard(into, fields, Kind::Tafsil, db, year, tafsil1, tafsil2, date1, date2, index, !start.isNull());
    const int cBedehkar = into.fieldIndex(QStringLiteral("bedehkar")), cBestankar = into.fieldIndex(QStringLiteral("bestankar")),
              cMandeh = into.fieldIndex(QStringLiteral("mandeh")), cMoein = into.fieldIndex(QStringLiteral("moein")),
              cTafsily = into.fieldIndex(QStringLiteral("tafsily")), cTashkis = into.fieldIndex(QStringLiteral("tashkis")),
              cMand = into.fieldIndex(QStringLiteral("mand")), cHes = into.fieldIndex(QStringLiteral("hes")),
              cTaf = into.fieldIndex(QStringLiteral("taf")), cBed = into.fieldIndex(QStringLiteral("bed")),
              cBes = into.fieldIndex(QStringLiteral("bes"));
    for (int i = 0; i < into.rowCount(); ++i) {
        const SideText side = sideText(Db::toInt64(into.value(i, cMandeh)));
        into.setValue(i, cTashkis, side.tashkis);
        into.setValue(i, cMand, side.mand);
        const QString tafsily = into.value(i, cTafsily).toString();
        into.setValue(i, cHes, QVariant::fromValue<qlonglong>(pathText(into.value(i, cMoein).toString(), tafsily).toLongLong()));
        into.setValue(i, cTaf, toInt(into.value(i, cTafsily)));
        const QVariant bed = into.value(i, cBedehkar), bes = into.value(i, cBestankar);
        if (!bed.isNull())
            into.setValue(i, cBed, GroupDigits(wholeText(Db::toInt64(bed))));
        if (!bes.isNull())
            into.setValue(i, cBes, GroupDigits(wholeText(Db::toInt64(bes))));
    }
    into.notifyChanged();
}

void moein_tafsily_(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &moein1,
                    const QString &moein2, const QString &date1, const QString &date2)
{
    into.reset({QStringLiteral("moein"), QStringLiteral("tafsily"), QStringLiteral("hesab"), QStringLiteral("sharh_tafsily")});
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT DISTINCT moein, tafsily FROM mas_doc WHERE r_year = ? AND flag > '1' AND moein >= ? "
                                          "AND moein <= ? AND r_date >= ? AND r_date <= ? ORDER BY moein, tafsily"),
                           {year, moein1, moein2, date1, date2});
    into.appendQuery(q);
    const QHash<int, QString> names = detailNames(db, year, 0, 99999);
    for (int i = 0; i < into.rowCount(); ++i) {
        const QString moein = into.value(i, 0).toString(), tafsily = into.value(i, 1).toString();
        into.setValue(i, 2, pathText(moein, tafsily));
        into.setValue(i, 3, names.value(toInt(tafsily)));
    }
    into.notifyChanged();
}

void tafsily_moein_(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &tafsil1,
                    const QString &tafsil2, const QString &date1, const QString &date2)
{
    into.reset({QStringLiteral("moein"), QStringLiteral("tafsily"), QStringLiteral("sharh_tafsily"), QStringLiteral("sharh_moein"),
                QStringLiteral("hes"), QStringLiteral("taf")});
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT DISTINCT moein, tafsily FROM mas_doc WHERE r_year = ? AND flag > '1' AND tafsily >= ? "
                                          "AND tafsily <= ? AND r_date >= ? AND r_date <= ? ORDER BY tafsily, moein"),
                           {year, tafsil1, tafsil2, date1, date2});
    into.appendQuery(q);
    const QHash<int, QString> details = detailNames(db, year, tafsil1.toInt(), tafsil2.toInt());
    const QHash<QString, QString> moeins = moeinNames(db, year);
    for (int i = 0; i < into.rowCount(); ++i) {
        const QString moein = into.value(i, 0).toString(), tafsily = into.value(i, 1).toString();
        into.setValue(i, 2, details.value(toInt(tafsily)));
        into.setValue(i, 3, moeins.value(moein.trimmed()));
        into.setValue(i, 4, QVariant::fromValue<qlonglong>(pathText(moein, tafsily).toLongLong()));
        into.setValue(i, 5, toInt(tafsily));
    }
    into.notifyChanged();
}

void q_moein(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &moein1,
             const QString &moein2, const QString &date2)
{
    into.reset({QStringLiteral("code"), QStringLiteral("moein"), QStringLiteral("mand"), QStringLiteral("man"),
                QStringLiteral("tashkis")});
    into.setMoneyFields({QStringLiteral("mand")});
    QHash<QString, qint64> balances;
    {
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT moein, %1 FROM mas_doc WHERE r_year = ? AND flag > '1' AND r_date <= ? "
                                              "AND moein >= ? AND moein <= ? GROUP BY moein")
                                   .arg(Db::sumMoney(QStringLiteral("COALESCE(bedehkar,0) - COALESCE(bestankar,0)"))),
                               {year, date2, moein1, moein2});
        while (q.next())
            balances.insert(q.value(0).toString().trimmed(), Db::toInt64(q.value(1)));
    }
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, moein FROM moein WHERE r_year = ? AND code >= ? AND code <= ? ORDER BY code"),
                           {year, moein1, moein2});
    into.appendQuery(q);
    for (int i = 0; i < into.rowCount(); ++i) {
        const QString code = into.value(i, 0).toString().trimmed();
        const auto it = balances.constFind(code);
        const qint64 mand = it == balances.cend() ? 0 : *it;
        if (it != balances.cend())
            into.setValue(i, 2, QVariant::fromValue<qlonglong>(mand));
        const SideText side = sideText(mand);
        into.setValue(i, 3, QString(side.mand).remove(QLatin1Char(',')));
        into.setValue(i, 4, side.tashkis);
    }
    into.notifyChanged();
}

void q_tafsily(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &tafsil1,
               const QString &tafsil2, const QString &date1, const QString &date2)
{
    into.reset({QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("mand"), QStringLiteral("hesab"), QStringLiteral("man"),
                QStringLiteral("tashkis")});
    into.setMoneyFields({QStringLiteral("mand")});
    QHash<int, qint64> movement;
    {
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT tafsily, %1 FROM mas_doc WHERE r_year = ? AND tafsily >= ? AND tafsily <= ? "
                                              "AND r_date >= ? AND r_date <= ? GROUP BY tafsily")
                                   .arg(Db::sumMoney(QStringLiteral("COALESCE(bedehkar,0) - COALESCE(bestankar,0)"))),
                               {year, tafsil1, tafsil2, date1, date2});
        while (q.next())
            movement.insert(toInt(q.value(0)), Db::toInt64(q.value(1)));
    }
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ? AND code >= ? AND code <= ? ORDER BY code"),
                           {year, tafsil1.toInt(), tafsil2.toInt()});
    into.appendQuery(q);
    for (int i = 0; i < into.rowCount(); ++i) {
        const int code = into.value(i, 0).toInt();
        const auto it = movement.constFind(code);
        const qint64 mand = it == movement.cend() ? 0 : *it;
        if (it != movement.cend())
            into.setValue(i, 2, QVariant::fromValue<qlonglong>(mand));
        into.setValue(i, 3, code);
        const SideText side = sideText(mand);
        into.setValue(i, 4, QString(side.mand).remove(QLatin1Char(',')));
        into.setValue(i, 5, side.tashkis);
    }
    into.notifyChanged();
}

void tafsi(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &hesab1,
           const QString &hesab2, const QString &date1, const QString &date2)
{
    into.reset({QStringLiteral("moein"), QStringLiteral("tafsily"), QStringLiteral("code"), QStringLiteral("tafsil"),
                QStringLiteral("bedehkar"), QStringLiteral("bestankar")});
    into.setMoneyFields({QStringLiteral("bedehkar"), QStringLiteral("bestankar")});
    const Range range = accountRange(Kind::Path, hesab1, hesab2);
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT DISTINCT moein, tafsily FROM mas_doc WHERE r_year = ? AND r_date >= ? AND r_date <= ?%1 "
                                          "ORDER BY moein, tafsily")
                               .arg(range.sql),
                           QVariantList{year, date1, date2} + range.binds);
    into.appendQuery(q);
    const QHash<QString, QString> moeins = moeinNames(db, year);
    const QHash<int, QString> details = detailNames(db, year, 0, 99999);
    for (int i = 0; i < into.rowCount(); ++i) {
        const QString moein = into.value(i, 0).toString(), tafsily = into.value(i, 1).toString();
        into.setValue(i, 2, moein + tafsily);
        const QString m = moein.trimmed().isEmpty() ? QString() : moeins.value(moein.trimmed());
        const QString t = tafsily.trimmed().isEmpty() ? QString() : details.value(toInt(tafsily));
        into.setValue(i, 3, m + QLatin1Char(' ') + t);
    }
    into.notifyChanged();
}

} // namespace AccountCards
