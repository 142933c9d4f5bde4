/*
 * Turns the typed criteria into one parameterised SELECT over a year's asset cards and opens it
 * into a DataSet. columns() is the shared base: build() derives the select list from it and open()
 * declares it on the data set, so grid and statement keep the same order. build() adds a condition
 * with its bind for the filled criteria, then the sort order. A criterion that cannot be read
 * throws while the statement is being built, before the data set is touched.
 */
#include "AssetList.h"

#include "BillingTexts.h"
#include "DataSet.h"
#include "Figures.h"
#include "QueryExec.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"

namespace AssetList {

namespace {

// Called only for filled criteria, so blank text needs no case of its own.
QVariant whole(const QString &typed, const QString &caption)
{
    const auto n = Figures::tryWhole(typed, caption, Figures::Sign::NonNegative, nullptr);
    if (!n || *n > 2147483647)
        throw UserError(BillingText::NotANumber(caption));
    return static_cast<int>(*n);
}

// Any sign is accepted here, as the book value bounds may lie below zero.
QVariant money(const QString &typed, const QString &caption)
{
    return Figures::amount(typed, caption, Figures::Sign::Any).toDb();
}

/// A date of the criteria, read as a Jalali date (refused by name).
QString date(const QString &typed, const QString &caption) { return Figures::date(typed, caption); }

bool filled(const QString &s) { return !s.trimmed().isEmpty(); }

} // namespace

// `field` must name a real column of `amval`, since build() prefixes it with `a.`; the two
// exceptions, sharhtypeEstehlak and sharhvazeiat, are computed there. Moving either past the other
// would also change the order of the leading binds in build().
const ReportColumns::Declaration &columns()
{
    constexpr bool adds = ReportColumns::Sums;
    static const ReportColumns::Declaration c = {
        {"Rno", "شماره برگه", FigureKind::Number},
        {"kalaCode", "کد کالا", FigureKind::Code},
        {"pelak", "پلاک", FigureKind::Code},
        {"name", "شرح"},
        {"moein", "سرفصل", FigureKind::Number},
        {"sharhtypeEstehlak", "روش استهلاک"},
        {"Nerkh", "نرخ", FigureKind::Number},
        {"DateEijad", "تاریخ ایجاد", FigureKind::Date},
        {"SanadEijad", "سند ایجاد", FigureKind::Number},
        {"DateSanadEijad", "تاریخ سند ایجاد", FigureKind::Date},
        {"DateBahrehBardari", "تاریخ بهره برداری", FigureKind::Date},
        {"SanadBahrehBardari", "سند بهره برداری", FigureKind::Number},
        {"DateSanadBahrehBardari", "تاریخ سند بهره برداری", FigureKind::Date},
        {"DateHazf", "تاریخ حذف از حساب", FigureKind::Date},
        {"SanadHazf", "سند حذف از حسابها", FigureKind::Number},
        {"DateSanadHazf", "تاریخ سند حذف", FigureKind::Date},
        {"Price", "قیمت تمام شده", FigureKind::Amount, adds},
        {"EstehlakAnbashtehAvalDoreh", "استهلاک اول دوره", FigureKind::Amount, adds},
        {"DateMohasebehEstehlak", "تاریخ محاسبه استهلاک", FigureKind::Date},
        {"EstehlahTayeDoreh", "استهلاک طی دوره", FigureKind::Amount, adds},
        {"MarkazHazineh", "مرکز هزینه", FigureKind::Number},
        {"tahvilGirandeh", "تحویل گیرنده", FigureKind::Number},
        {"sharhvazeiat", "وضعیت"},
        {"TafsilAmval", "تفصیل کالا", FigureKind::Number}};
    return c;
}

Query build(const QSqlDatabase &db, const QString &year, const Criteria &c, Order order)
{
    QStringList select;
    for (const ReportColumns::Column &column : columns()) {
        const QString &col = column.field;
        // A NULL method takes the ELSE branch, the same as 0, in line with Depreciation, which
        // also reads NULL as 0.
        if (col == QLatin1String("sharhtypeEstehlak"))
            select << QStringLiteral("CASE WHEN a.EstehlakType IS NOT NULL AND a.EstehlakType <> 0 THEN ? ELSE ? END "
                                     "AS sharhtypeEstehlak");
        else if (col == QLatin1String("sharhvazeiat"))
            select << QStringLiteral("COALESCE(v.Name, ?) AS sharhvazeiat");
        else
            select << QStringLiteral("a.") + col;
    }
    // the rest of the card, for the window's own use
    select << QStringLiteral("a.r_year, a.Unit, a.EstehlakType, a.Vazeiat, a.moeinbed, a.moeinbes");
    Query q;
    // The LEFT JOIN keeps cards whose state is NULL or has no row in amvalVazeiat; an inner join
    // would drop them from the list.
    q.sql = QStringLiteral("SELECT %1 FROM amval a LEFT JOIN amvalVazeiat v ON v.code = a.Vazeiat WHERE a.r_year = ?")
                .arg(select.join(QStringLiteral(", ")));
    // Placeholders are filled by position, so these four follow the text: THEN, ELSE, the COALESCE
    // fallback, then the year. The criteria's binds come after them.
    q.binds = {BillingText::MethodDeclining, BillingText::MethodStraight, QString(QLatin1String("")), year.toInt()};
    auto add = [&q](const QString &condition, const QVariant &value) {
        q.sql += condition;
        q.binds << value;
    };
    // The book value is not a column of its own here, so it is worked out per row: price 1000,
    // opening 300 and year 100 give 600, which a range of 500 to 700 finds.
    const QString book = QStringLiteral("(a.Price - a.EstehlakAnbashtehAvalDoreh - a.EstehlahTayeDoreh)");
    if (filled(c.fromNumber))
        add(QStringLiteral(" AND a.Rno >= ?"), whole(c.fromNumber, QStringLiteral("شماره برگه از")));
    if (filled(c.toNumber))
        add(QStringLiteral(" AND a.Rno <= ?"), whole(c.toNumber, QStringLiteral("شماره برگه تا")));
    if (filled(c.itemCode))
        add(QStringLiteral(" AND a.kalaCode = ?"), c.itemCode.trimmed());
    if (filled(c.fromTag))
        add(QStringLiteral(" AND a.pelak >= ?"), c.fromTag);
    if (filled(c.toTag))
        add(QStringLiteral(" AND a.pelak <= ?"), c.toTag);
    // The outer % marks are added after escaping, so they remain wildcards and match the text
    // anywhere in the name. ESCAPE names the backslash as the escape character.
    if (filled(c.name))
        add(QStringLiteral(" AND a.name LIKE ? ESCAPE '\\'"),
            QStringLiteral("%") + Db::escapeLike(c.name) + QStringLiteral("%"));
    if (filled(c.account))
        add(QStringLiteral(" AND a.moein = ?"), whole(c.account, QStringLiteral("سر فصل دارایی")));
    if (c.method == 0 || c.method == 1)
        add(QStringLiteral(" AND a.EstehlakType = ?"), c.method);
    if (filled(c.fromAcquired))
        add(QStringLiteral(" AND a.DateEijad >= ?"), date(c.fromAcquired, QStringLiteral("تاریخ ایجاد از")));
    if (filled(c.toAcquired))
        add(QStringLiteral(" AND a.DateEijad <= ?"), date(c.toAcquired, QStringLiteral("تاریخ ایجاد تا")));
    if (filled(c.fromInUse))
        add(QStringLiteral(" AND a.DateBahrehBardari >= ?"), date(c.fromInUse, QStringLiteral("تاریخ بهره برداری از")));
    if (filled(c.toInUse))
        add(QStringLiteral(" AND a.DateBahrehBardari <= ?"), date(c.toInUse, QStringLiteral("تاریخ بهره برداری تا")));
    if (filled(c.fromCost))
        add(QStringLiteral(" AND a.Price >= ?"), money(c.fromCost, QStringLiteral("قیمت تمام شده از")));
    if (filled(c.toCost))
        add(QStringLiteral(" AND a.Price <= ?"), money(c.toCost, QStringLiteral("قیمت تمام شده تا")));
    if (filled(c.fromBook))
        add(QStringLiteral(" AND ") + book + QStringLiteral(" >= ?"),
            money(c.fromBook, QStringLiteral("ارزش دفتری از")));
    if (filled(c.toBook))
        add(QStringLiteral(" AND ") + book + QStringLiteral(" <= ?"), money(c.toBook, QStringLiteral("ارزش دفتری تا")));
    if (filled(c.costCentre))
        add(QStringLiteral(" AND a.MarkazHazineh = ?"), whole(c.costCentre, QStringLiteral("مرکز هزینه")));
    if (filled(c.custodian))
        add(QStringLiteral(" AND a.tahvilGirandeh = ?"), whole(c.custodian, QStringLiteral("تحویل گیرنده")));
    if (filled(c.stateName)) {
        const QVariant state =
            Db::scalar(db, QStringLiteral("SELECT code FROM amvalVazeiat WHERE Name = ?"), {c.stateName});
        // A name that matches no state adds no condition, so the list is not narrowed by it.
        if (!state.isNull())
            add(QStringLiteral(" AND a.Vazeiat = ?"), state.toInt());
    }
    // Indexed by the value of Order, so the entries must stay in the enum's order: Order::Tag is 2
    // and picks a.pelak.
    static const char *const orders[] = {"a.Rno",   "a.kalaCode", "a.pelak",         "a.name",
                                         "a.moein", "a.Vazeiat",  "a.MarkazHazineh", "a.tahvilGirandeh"};
    q.sql += QStringLiteral(" ORDER BY ") + QLatin1String(orders[static_cast<int>(order)]);
    // Equal keys fall back on the card number, which gives a repeatable order; ordering by number
    // needs no second key.
    if (order != Order::Number)
        q.sql += QStringLiteral(", a.Rno");
    return q;
}

void open(DataSet &list, const QSqlDatabase &db, const QString &year, const Criteria &criteria, Order order)
{
    const Query q = build(db, year, criteria, order);
    list.declare(columns());
    OpenQuery(list, db, q.sql, q.binds);
}

} // namespace AssetList
