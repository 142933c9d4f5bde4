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

QVariant whole(const QString &typed, const QString &caption)
{
    const auto n = Figures::tryWhole(typed, caption, Figures::Sign::NonNegative, nullptr);
    if (!n || *n > 2147483647)
        throw UserError(BillingText::NotANumber(caption));
    return static_cast<int>(*n);
}

QVariant money(const QString &typed, const QString &caption)
{
    return Figures::amount(typed, caption, Figures::Sign::Any).toDb();
}

/// A date of the criteria, read as a Jalali date (refused by name).
QString date(const QString &typed, const QString &caption) { return Figures::date(typed, caption); }

bool filled(const QString &s) { return !s.trimmed().isEmpty(); }

} // namespace

const QStringList &gridColumns()
{
    static const QStringList c = {QStringLiteral("Rno"),
                                  QStringLiteral("kalaCode"),
                                  QStringLiteral("pelak"),
                                  QStringLiteral("name"),
                                  QStringLiteral("moein"),
                                  QStringLiteral("sharhtypeEstehlak"),
                                  QStringLiteral("Nerkh"),
                                  QStringLiteral("DateEijad"),
                                  QStringLiteral("SanadEijad"),
                                  QStringLiteral("DateSanadEijad"),
                                  QStringLiteral("DateBahrehBardari"),
                                  QStringLiteral("SanadBahrehBardari"),
                                  QStringLiteral("DateSanadBahrehBardari"),
                                  QStringLiteral("DateHazf"),
                                  QStringLiteral("SanadHazf"),
                                  QStringLiteral("DateSanadHazf"),
                                  QStringLiteral("Price"),
                                  QStringLiteral("EstehlakAnbashtehAvalDoreh"),
                                  QStringLiteral("DateMohasebehEstehlak"),
                                  QStringLiteral("EstehlahTayeDoreh"),
                                  QStringLiteral("MarkazHazineh"),
                                  QStringLiteral("tahvilGirandeh"),
                                  QStringLiteral("sharhvazeiat"),
                                  QStringLiteral("TafsilAmval")};
    return c;
}

const QStringList &gridCaptions()
{
    static const QStringList c = {QStringLiteral("شماره برگه"),
                                  QStringLiteral("کد کالا"),
                                  QStringLiteral("پلاک"),
                                  QStringLiteral("شرح"),
                                  QStringLiteral("سرفصل"),
                                  QStringLiteral("روش استهلاک"),
                                  QStringLiteral("نرخ"),
                                  QStringLiteral("تاریخ ایجاد"),
                                  QStringLiteral("سند ایجاد"),
                                  QStringLiteral("تاریخ سند ایجاد"),
                                  QStringLiteral("تاریخ بهره برداری"),
                                  QStringLiteral("سند بهره برداری"),
                                  QStringLiteral("تاریخ سند بهره برداری"),
                                  QStringLiteral("تاریخ حذف از حساب"),
                                  QStringLiteral("سند حذف از حسابها"),
                                  QStringLiteral("تاریخ سند حذف"),
                                  QStringLiteral("قیمت تمام شده"),
                                  QStringLiteral("استهلاک اول دوره"),
                                  QStringLiteral("تاریخ محاسبه استهلاک"),
                                  QStringLiteral("استهلاک طی دوره"),
                                  QStringLiteral("مرکز هزینه"),
                                  QStringLiteral("تحویل گیرنده"),
                                  QStringLiteral("وضعیت"),
                                  QStringLiteral("تفصیل کالا")};
    return c;
}

Query build(const QSqlDatabase &db, const QString &year, const Criteria &c, Order order)
{
    QStringList columns;
    for (const QString &col : gridColumns()) {
        if (col == QLatin1String("sharhtypeEstehlak"))
            columns << QStringLiteral("CASE WHEN a.EstehlakType IS NOT NULL AND a.EstehlakType <> 0 THEN ? ELSE ? END "
                                      "AS sharhtypeEstehlak");
        else if (col == QLatin1String("sharhvazeiat"))
            columns << QStringLiteral("COALESCE(v.Name, ?) AS sharhvazeiat");
        else
            columns << QStringLiteral("a.") + col;
    }
    columns << QStringLiteral("a.r_year, a.Unit, a.EstehlakType, a.Vazeiat, a.moeinbed, a.moeinbes");
    Query q;
    q.sql = QStringLiteral("SELECT %1 FROM amval a LEFT JOIN amvalVazeiat v ON v.code = a.Vazeiat WHERE a.r_year = ?")
                .arg(columns.join(QStringLiteral(", ")));
    q.binds = {BillingText::MethodDeclining, BillingText::MethodStraight, QString(QLatin1String("")), year.toInt()};
    auto add = [&q](const QString &condition, const QVariant &value) {
        q.sql += condition;
        q.binds << value;
    };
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
        if (!state.isNull())
            add(QStringLiteral(" AND a.Vazeiat = ?"), state.toInt());
    }
    static const char *const orders[] = {"a.Rno",   "a.kalaCode", "a.pelak",         "a.name",
                                         "a.moein", "a.Vazeiat",  "a.MarkazHazineh", "a.tahvilGirandeh"};
    q.sql += QStringLiteral(" ORDER BY ") + QLatin1String(orders[static_cast<int>(order)]);
    if (order != Order::Number)
        q.sql += QStringLiteral(", a.Rno");
    return q;
}

void open(DataSet &list, const QSqlDatabase &db, const QString &year, const Criteria &criteria, Order order)
{
    const Query q = build(db, year, criteria, order);
    list.setMoneyFields(
        {QStringLiteral("Price"), QStringLiteral("EstehlakAnbashtehAvalDoreh"), QStringLiteral("EstehlahTayeDoreh")});
    list.setFieldKind({QStringLiteral("Rno"), QStringLiteral("SanadEijad"), QStringLiteral("SanadBahrehBardari"),
                       QStringLiteral("SanadHazf"), QStringLiteral("moein"), QStringLiteral("MarkazHazineh"),
                       QStringLiteral("tahvilGirandeh"), QStringLiteral("TafsilAmval")},
                      FigureKind::Number);
    const QStringList &cols = gridColumns();
    for (int i = 0; i < cols.size(); ++i)
        list.setTitle(cols.at(i), gridCaptions().at(i));
    OpenQuery(list, db, q.sql, q.binds);
}

} // namespace AssetList
