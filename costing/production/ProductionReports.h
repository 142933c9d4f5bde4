#pragma once
// The production and consumption reports of the current fiscal year over
// the production sheets and their material lines: the sheets, the material
// lines, and the materials consumed and products produced in a period. Each
// report is one statement: its names come from one join with the detail
// accounts (the current year's account, else that of the latest year that
// has the code). Typed filters are checked here and always bound.

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace ProductionReports {

/// What a name column shows for a code without a detail account.
extern const QString NoName;         // "***خطا***"
extern const QString NoNameProducts; // " *** خطا *** " (products in a period)

/// The captions of the filter fields, naming a field whose value is refused.
inline const QString CaptionFrom = QStringLiteral("از تاریخ");
inline const QString CaptionTo = QStringLiteral("لغایت");
inline const QString CaptionProduct = QStringLiteral("محصول");
inline const QString CaptionParty = QStringLiteral("تفصیل");
inline const QString CaptionMaterial = QStringLiteral("ماده اولیه");

/// The typed filters; an empty field sets no condition.
struct Filter {
    QString from;
    QString to;
    QString product;
    QString party;
    QString material;
};

/// A statement with its bound values.
struct Query {
    QString sql;
    QVariantList binds;
};

/// The conditions of a filter as " AND ..." fragments over the columns
/// r_date, code, tafsil and codemadeh of `alias` (may be empty), with the
/// values bound. Only the fields named in `use` count ("pm" product and
/// material, "p" product only, "" neither; dates and party always). A filled
/// date must be a sound date and a filled code digits only, else UserError.
struct Conditions {
    QString sql;
    QVariantList binds;
};
enum class Codes { ProductPartyMaterial, ProductParty, Party };
Conditions conditions(const Filter &filter, Codes codes, const QString &alias = {});

/// " LEFT JOIN ..." giving `alias`.name for `codeColumn`: the account of the
/// year (bound once, as text), else of the latest year that has the code.
QString nameJoin(const QString &alias, const QString &codeColumn);

enum class SheetOrder { Product, Party, Date, Number };
/// The sheets: r_date, code, sharh, tafsil, moshtari, qty, Rno, note.
Query sheets(int year, const Filter &filter, SheetOrder order);
Query sheetsTotal(int year, const Filter &filter);
/// One sheet's lines for the second grid: codemadeh, sharh, qty.
Query sheetLines(int year, qint64 number);

enum class LineOrder { Product, Party, Date, Number, Material };
/// The material lines: code, mahsool, codemadeh, madeh, tafsil, moshtari,
/// qty, r_date, Rno.
Query lines(int year, const Filter &filter, LineOrder order);
Query linesTotal(int year, const Filter &filter);

/// Materials consumed in a period: codemadeh, madeh, qty.
Query materialsInPeriod(int year, const Filter &filter);
/// Products produced in a period (filtered by dates and party only): code,
/// madeh, qty.
Query productsInPeriod(int year, const Filter &filter);

/// The printed period: " از تاریخ " + from, then " لغایت " + to, each only
/// when filled.
QString periodText(const Filter &filter);
/// The printed filters: " برای تفصیل " + party name, " در محصول " +
/// product name, " برای ماده " + material name, each only when its code is
/// filled; `codes` limits them as for conditions().
QString filterText(const Filter &filter, Codes codes, const QString &partyName, const QString &productName,
                   const QString &materialName);

/// The total a total query gives (0 when empty).
double total(const QSqlDatabase &db, const Query &query);

} // namespace ProductionReports
