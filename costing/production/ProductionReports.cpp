/*
 * Builds the SQL of the production reports over mahsoolatTolidi (sheets) and mavadMasrafi (their
 * material lines). Each filtered report gets its WHERE text and binds from conditions, and those
 * that show account names add nameJoin. The results are Query values, SQL plus binds, which the
 * caller runs; total runs one that yields a single figure. Placeholders are positional, so a
 * change to the order of the SQL pieces needs the same change in the binds.
 */
#include "production/ProductionReports.h"

#include "Figures.h"
#include "ReportInput.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"

namespace ProductionReports {

const QString NoName = QStringLiteral("***خطا***");
const QString NoNameProducts = QStringLiteral(" *** خطا *** ");

namespace {

// Blank codes do not get this far: conditions tests each field with filled first, since a blank
// field means no restriction.
qint64 codeOf(const QString &typed, const QString &caption)
{
    return ReportInput::code(typed, 9, caption).toLongLong();
}

bool filled(const QString &text) { return !text.trimmed().isEmpty(); }

} // namespace

// Adds text and bind together for each filled field, which keeps the two in step. With alias "s"
// and only a start date and a party filled, the text is " AND s.r_date >= ? AND s.tafsil = ?" with
// two binds. Every piece starts with AND, so the caller must already have a WHERE condition in
// front. Codes tells which columns the table has: a product or material that does not apply is
// ignored, not refused.
Conditions conditions(const Filter &f, Codes codes, const QString &alias)
{
    const QString p = alias.isEmpty() ? QString() : alias + QStringLiteral(".");
    Conditions c;
    if (filled(f.from)) {
        c.sql += QStringLiteral(" AND %1r_date >= ?").arg(p);
        c.binds << ReportInput::date(f.from, CaptionFrom);
    }
    if (filled(f.to)) {
        c.sql += QStringLiteral(" AND %1r_date <= ?").arg(p);
        c.binds << ReportInput::date(f.to, CaptionTo);
    }
    if (codes != Codes::Party && filled(f.product)) {
        c.sql += QStringLiteral(" AND %1code = ?").arg(p);
        c.binds << codeOf(f.product, CaptionProduct);
    }
    if (filled(f.party)) {
        c.sql += QStringLiteral(" AND %1tafsil = ?").arg(p);
        c.binds << codeOf(f.party, CaptionParty);
    }
    if (codes == Codes::ProductPartyMaterial && filled(f.material)) {
        c.sql += QStringLiteral(" AND %1codemadeh = ?").arg(p);
        c.binds << codeOf(f.material, CaptionMaterial);
    }
    return c;
}

// Holds one placeholder, for the year as text. For 1403, the rows 1402 "B" and 1403 "A" become
// "1402B" and "9999A"; MAX takes the second and the cut from character 5 leaves "A". This relies
// on years of four characters. Grouping by code keeps the join from multiplying report rows. The
// name is NULL only when the code has no account at all, and that is when the callers' fallback
// text appears.
QString nameJoin(const QString &alias, const QString &codeColumn)
{
    // One row per code: the name of the year's account, else of the latest
    // year's (the year is put first as "9999", then cut off).
    return QStringLiteral(" LEFT JOIN (SELECT code, SUBSTR(MAX(CASE WHEN r_year = ? THEN '9999' ELSE r_year END || "
                          "COALESCE(name, '')), 5) AS name FROM accountent GROUP BY code) %1 ON %1.code = %2")
        .arg(alias, codeColumn);
}

Query sheets(int year, const Filter &filter, SheetOrder order)
{
    const Conditions c = conditions(filter, Codes::ProductParty, QStringLiteral("s"));
    // Indexed by the numeric value of SheetOrder, so the entries must stay in the order of that
    // enum. The sheet number settles ties.
    static const QString orders[] = {QStringLiteral(" ORDER BY s.code, s.Rno"),
                                     QStringLiteral(" ORDER BY s.tafsil, s.Rno"),
                                     QStringLiteral(" ORDER BY s.r_date, s.Rno"), QStringLiteral(" ORDER BY s.Rno")};
    Query q;
    const QString y = QString::number(year);
    q.sql = QStringLiteral(
                "SELECT s.r_date, s.code, COALESCE(np.name, ?) AS sharh, s.tafsil, COALESCE(nt.name, ?) AS moshtari, "
                "s.qty, s.Rno, s.note FROM mahsoolatTolidi s") +
        nameJoin(QStringLiteral("np"), QStringLiteral("s.code")) +
        nameJoin(QStringLiteral("nt"), QStringLiteral("s.tafsil")) + QStringLiteral(" WHERE s.r_year = ?") + c.sql +
        orders[static_cast<int>(order)];
    // Two fallback names for the SELECT, two years for the name joins, then the sheet year and the
    // filter. The account year is bound as text, the sheet year as a number.
    q.binds = QVariantList{NoName, NoName, y, y, year} + c.binds;
    return q;
}

// Uses the same conditions as sheets, so the sum covers the rows listed there; no rows give 0, not
// NULL.
Query sheetsTotal(int year, const Filter &filter)
{
    const Conditions c = conditions(filter, Codes::ProductParty);
    return {QStringLiteral("SELECT COALESCE(SUM(qty), 0) FROM mahsoolatTolidi WHERE r_year = ?") + c.sql,
            QVariantList{year} + c.binds};
}

Query sheetLines(int year, qint64 number)
{
    return {
        QStringLiteral("SELECT codemadeh, sharh, qty FROM mavadMasrafi WHERE r_year = ? AND Rno = ? ORDER BY radif"),
        {year, number}};
}

Query lines(int year, const Filter &filter, LineOrder order)
{
    const Conditions c = conditions(filter, Codes::ProductPartyMaterial, QStringLiteral("m"));
    // Same rule as in sheets: the position in the array is the value of LineOrder.
    static const QString orders[] = {
        QStringLiteral(" ORDER BY m.code, m.Rno, m.radif"), QStringLiteral(" ORDER BY m.tafsil, m.Rno, m.radif"),
        QStringLiteral(" ORDER BY m.r_date, m.Rno, m.radif"), QStringLiteral(" ORDER BY m.Rno, m.radif"),
        QStringLiteral(" ORDER BY m.codemadeh, m.Rno, m.radif")};
    Query q;
    const QString y = QString::number(year);
    q.sql =
        QStringLiteral("SELECT m.code, COALESCE(np.name, ?) AS mahsool, m.codemadeh, COALESCE(nd.name, ?) AS madeh, "
                       "m.tafsil, COALESCE(nt.name, ?) AS moshtari, m.qty, m.r_date, m.Rno FROM mavadMasrafi m") +
        nameJoin(QStringLiteral("np"), QStringLiteral("m.code")) +
        nameJoin(QStringLiteral("nd"), QStringLiteral("m.codemadeh")) +
        nameJoin(QStringLiteral("nt"), QStringLiteral("m.tafsil")) + QStringLiteral(" WHERE m.r_year = ?") + c.sql +
        orders[static_cast<int>(order)];
    // Three names are looked up here, for product, material and party, hence three fallbacks and
    // three account years before the year of the lines.
    q.binds = QVariantList{NoName, NoName, NoName, y, y, y, year} + c.binds;
    return q;
}

Query linesTotal(int year, const Filter &filter)
{
    const Conditions c = conditions(filter, Codes::ProductPartyMaterial);
    return {QStringLiteral("SELECT COALESCE(SUM(qty), 0) FROM mavadMasrafi WHERE r_year = ?") + c.sql,
            QVariantList{year} + c.binds};
}

// Sums per material first and joins the names afterwards, so each name is looked up once per
// group. The account year therefore comes last in the binds, after the filter, unlike in sheets
// and lines.
Query materialsInPeriod(int year, const Filter &filter)
{
    const Conditions c = conditions(filter, Codes::ProductPartyMaterial);
    Query q;
    const QString y = QString::number(year);
    q.sql = QStringLiteral("SELECT g.codemadeh, COALESCE(nd.name, ?) AS madeh, g.qty FROM "
                           "(SELECT codemadeh, COALESCE(SUM(qty), 0) AS qty FROM mavadMasrafi WHERE r_year = ?") +
        c.sql + QStringLiteral(" GROUP BY codemadeh) g") +
        nameJoin(QStringLiteral("nd"), QStringLiteral("g.codemadeh")) + QStringLiteral(" ORDER BY g.codemadeh");
    q.binds = QVariantList{NoName, year} + c.binds + QVariantList{y};
    return q;
}

// Takes only the dates and the party from the filter; a product typed there does not narrow the
// list. The product's name comes out as madeh, the same column name as in materialsInPeriod.
Query productsInPeriod(int year, const Filter &filter)
{
    const Conditions c = conditions(filter, Codes::Party);
    Query q;
    const QString y = QString::number(year);
    q.sql = QStringLiteral("SELECT g.code, COALESCE(np.name, ?) AS madeh, g.qty FROM "
                           "(SELECT code, COALESCE(SUM(qty), 0) AS qty FROM mahsoolatTolidi WHERE r_year = ?") +
        c.sql + QStringLiteral(" GROUP BY code) g") + nameJoin(QStringLiteral("np"), QStringLiteral("g.code")) +
        QStringLiteral(" ORDER BY g.code");
    q.binds = QVariantList{NoNameProducts, year} + c.binds + QVariantList{y};
    return q;
}

// Each part brings its own leading space, so the text can be appended to a title; with neither
// date filled it is empty.
QString periodText(const Filter &f)
{
    QString text;
    if (filled(f.from))
        text += QStringLiteral(" از تاریخ ") + f.from.trimmed();
    if (filled(f.to))
        text += QStringLiteral(" لغایت ") + f.to.trimmed();
    return text;
}

// Tests the fields with the same rules as conditions, so the text mentions a product or material
// only when the query was really narrowed by it. Whether a part appears depends on the typed code,
// while the text shows the name passed in.
QString filterText(const Filter &f, Codes codes, const QString &partyName, const QString &productName,
                   const QString &materialName)
{
    QString text;
    if (filled(f.party))
        text += QStringLiteral(" برای تفصیل ") + partyName;
    if (codes != Codes::Party && filled(f.product))
        text += QStringLiteral(" در محصول ") + productName;
    if (codes == Codes::ProductPartyMaterial && filled(f.material))
        text += QStringLiteral(" برای ماده ") + materialName;
    return text;
}

double total(const QSqlDatabase &db, const Query &query)
{
    // to four places, as quantities are kept: a sum that reaches zero is zero
    return Quantity::fromDb(Db::scalar(db, query.sql, query.binds)).toDouble();
}

} // namespace ProductionReports
