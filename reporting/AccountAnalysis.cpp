#include "AccountAnalysis.h"

#include "Figures.h"
#include "DataSet.h"
#include "Money.h"
#include "accounts/AccountCodes.h"
#include "db/Database.h"
#include "control/ControlTexts.h"
#include "inquiry/AccountInquiry.h"
#include "vouchers/VoucherTableWriter.h"
#include "ui/MessageService.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <vector>

namespace AccountAnalysis {

namespace {

const QString BadCode = QStringLiteral("کد حساب «%1» عدد نیست.");

// The stored form of a typed code: the number in `width` digits.
QString stored(const QString &typed, int width)
{
    QString digits = typed.trimmed();
    if (!AccountCodes::isDigits(digits))
        throw UserError(BadCode.arg(Isolate(typed.trimmed())), MessageService::Kind::Warning);
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return digits.rightJustified(width, QLatin1Char('0'));
}

// The account and dates of a filter as stored (detail empty: the whole
// subsidiary account), checked.
struct Range {
    QString moein, tafsily, from, to;
};

Range storedRange(const Filter &f)
{
    if (f.moein.trimmed().isEmpty())
        throw UserError(NeedSubsidiary, MessageService::Kind::Warning);
    Range r;
    r.moein = stored(f.moein, 4);
    if (!f.tafsily.trimmed().isEmpty())
        r.tafsily = stored(f.tafsily, 5);
    r.from = Figures::date(f.from, QStringLiteral("از تاريخ"));
    r.to = Figures::date(f.to, QStringLiteral("لغايت"));
    return r;
}

// " AND moein = ? [AND tafsily = ?] AND r_date >= ? AND r_date <= ?" with
// `extra` between the account and the dates.
QString condition(const Filter &f, QVariantList &binds, const QString &extra = {})
{
    const Range r = storedRange(f);
    QString sql = QStringLiteral(" AND d.moein = ?");
    binds << r.moein;
    if (!r.tafsily.isEmpty()) {
        sql += QStringLiteral(" AND d.tafsily = ?");
        binds << r.tafsily;
    }
    sql += extra + QStringLiteral(" AND d.r_date >= ? AND d.r_date <= ?");
    binds << r.from << r.to;
    return sql;
}

void clear(const QSqlDatabase &db, const QString &year, const Filter &f)
{
    const Range r = storedRange(f);
    VoucherTables::clearPairNumbers(db, year, r.moein, r.tafsily, r.from, r.to);
}

ReportColumns::Declaration columns()
{
    using ReportColumns::Hidden;
    using ReportColumns::Sums;
    return {{"sanad_no", "شماره سند", FigureKind::Number},
            {"sharhsanad", "شرح کلی سند"},
            {"name", "شرح ردیف سند"},
            {"tafsily", "کد تفصیل", FigureKind::Code},
            {"sharhtafsily", "شرح تفصیل"},
            {"bedehkar", "مبلغ بدهکار", FigureKind::Amount, Sums},
            {"bestankar", "مبلغ بستانکار", FigureKind::Amount, Sums},
            {"most_no", "عطف", FigureKind::Code},
            {"kind", "کد ", FigureKind::Number},
            {"sarresid", "تاريخ سررسيد", FigureKind::Date},
            {"r_date", "تاريخ سند", FigureKind::Date},
            {"radif", "رديف", FigureKind::Number, false, Hidden}};
}

// The lines with the columns the list, its prints and its edits use (an
// account may have tens of thousands of lines: no column is read for nothing).
void openLines(DataSet &q, const QSqlDatabase &db, const QString &year, const Filter &f, const QString &extra)
{
    QVariantList binds{year};
    const QString where = condition(f, binds, extra);
    q.declare(columns());
    // Read through the engine's own rows: the driver's values of a busy
    // account's tens of thousands of lines cost as much as the reading.
    const auto text = [](const char *name) { return DataSet::Column{QLatin1String(name), true}; };
    const auto integer = [](const char *name) { return DataSet::Column{QLatin1String(name), false}; };
    q.openRead(
        db,
        QStringLiteral("SELECT d.sanad_no, d.radif, d.r_date, d.tafsily, d.name, d.bedehkar, d.bestankar, d.most_no, "
                       "d.kind, d.sarresid, h.sharh AS sharhsanad, CAST(NULL AS VARCHAR(100)) AS sharhtafsily, d.id "
                       "FROM mas_doc d "
                       "LEFT JOIN list_asnad h ON h.r_year = ? AND h.sanad_no = d.sanad_no WHERE d.r_year = ?") +
            where + QStringLiteral(" ORDER BY d.most_no, d.sanad_no, d.radif"),
        QVariantList{year} + binds,
        {integer("sanad_no"), integer("radif"), text("r_date"), text("tafsily"), text("name"), integer("bedehkar"),
         integer("bestankar"), text("most_no"), integer("kind"), text("sarresid"), text("sharhsanad"),
         text("sharhtafsily"), integer("id")});
    const int cDetail = q.fieldIndex(QStringLiteral("tafsily")),
              cDetailName = q.fieldIndex(QStringLiteral("sharhtafsily")),
              cVoucherText = q.fieldIndex(QStringLiteral("sharhsanad"));
    // Detail names of the codes the lines name, read in groups (an account's
    // lines name a few dozen of the year's thousands of detail accounts).
    const auto number = [](const QString &code) {
        return AccountCodes::isDigits(code) && code.size() <= 18 ? code.toLongLong() : -1;
    };
    QSet<QString> seen;
    QVariantList codes;
    for (int row = 0; row < q.rowCount(); ++row) {
        const QString code = q.value(row, cDetail).toString();
        if (seen.contains(code))
            continue;
        seen.insert(code);
        // A code beyond the column's range names no detail account.
        const qlonglong n = number(code);
        if (n >= 0 && n <= std::numeric_limits<qint32>::max())
            codes << n;
    }
    QHash<qlonglong, QString> names;
    constexpr int Group = 500;
    for (qsizetype at = 0; at < codes.size(); at += Group) {
        const QVariantList group = codes.mid(at, Group);
        QSqlQuery n = Db::exec(db,
                               QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ? AND code IN (%1)")
                                   .arg(Db::placeholders(group.size())),
                               QVariantList{year} + group);
        while (n.next())
            names.insert(n.value(0).toLongLong(), n.value(1).toString());
    }
    q.fillColumn(cDetailName, [&](int row) {
        const qlonglong n = number(q.value(row, cDetail).toString());
        return QVariant(n >= 0 ? names.value(n) : QString());
    });
    q.fillColumn(cVoucherText, [&](int row) {
        const QVariant text = q.value(row, cVoucherText);
        return text.isNull() ? QVariant(QString()) : text;
    });
}

// Opens the lines in range with their pair numbers cleared. The lines are
// read first and the pair numbers cleared only when one of them carries
// one (then they are read again): listing an account of tens of thousands
// of lines without pairs reads them once.
void openCleared(DataSet &q, const QSqlDatabase &db, const QString &year, const Filter &f)
{
    openLines(q, db, year, f, {});
    const int cPair = q.fieldIndex(QStringLiteral("kind"));
    for (int i = 0; i < q.rowCount(); ++i)
        if (!q.value(i, cPair).isNull()) {
            clear(db, year, f);
            openLines(q, db, year, f, {});
            return;
        }
}

} // namespace

void list(DataSet &q, const QSqlDatabase &db, const QString &year, const Filter &f)
{
    // An account's lines come from an index the server's cache rarely holds
    // whole: read by one process they came several times faster than by
    // parallel workers on the same pages.
    PostgresSettings reading(db, {"max_parallel_workers_per_gather = 0"});
    TransactionGuard tx(db);
    openCleared(q, db, year, f);
    tx.commit();
    reading.commit();
}

int autoPair(DataSet &q, const QSqlDatabase &db, const QString &year, const Filter &f)
{
    TransactionGuard tx(db);
    // The lines as they stand; the walk gives each its new pair number (or
    // none), and only lines whose number changes are written: the same as
    // clearing them all and writing the pairs, without rewriting a line twice.
    openLines(q, db, year, f, {});
    const int cRef = q.fieldIndex(QStringLiteral("most_no")), cBed = q.fieldIndex(QStringLiteral("bedehkar")),
              cBes = q.fieldIndex(QStringLiteral("bestankar")), cNo = q.fieldIndex(QStringLiteral("sanad_no")),
              cRadif = q.fieldIndex(QStringLiteral("radif")), cPair = q.fieldIndex(QStringLiteral("kind"));
    const int n = q.rowCount();
    std::vector<int> pairOf(size_t(std::max(n, 0)), 0);
    int pair = 1;
    for (int i = 0; i + 1 < n;) {
        const int next = i + 1;
        const QString ref = q.value(i, cRef).toString();
        if (q.value(next, cRef).toString() != ref || ref == QLatin1String("0")) {
            i = next;
            continue;
        }
        const qint64 bed = Db::toInt64(q.value(i, cBed)), bes = Db::toInt64(q.value(i, cBes));
        const qint64 nextBed = Db::toInt64(q.value(next, cBed)), nextBes = Db::toInt64(q.value(next, cBes));
        if ((bed != 0 && bed == nextBes) || (bes != 0 && bes == nextBed)) {
            pairOf[size_t(i)] = pairOf[size_t(next)] = pair;
            ++pair;
        }
        // A pair that does not offset stays open; either way its second
        // line is not tried against the one after.
        i = next + 1;
    }
    // A line keeps its stored value only when it is the new one exactly (a
    // stored 0 is not "no pair": it becomes null like any other).
    QVariantList changes;
    const QVariant none(QMetaType::fromType<int>());
    for (int row = 0; row < n; ++row) {
        const QVariant old = q.value(row, cPair);
        const int now = pairOf[size_t(row)];
        const bool same = now ? !old.isNull() && old.toInt() == now : old.isNull();
        if (!same)
            changes << (now ? QVariant(now) : none) << q.value(row, cNo).toInt() << q.value(row, cRadif).toInt();
    }
    q.fillColumn(cPair, [&](int row) { return pairOf[size_t(row)] ? QVariant(pairOf[size_t(row)]) : none; });
    VoucherTables::writePairNumbers(db, year, changes);
    tx.commit();
    return pair - 1;
}

QVariantMap preparePrint(DataSet &g, const QSqlDatabase &db, const QString &year, const Filter &f, Items items,
                         const QString &title, const QString &today)
{
    const QString extra = items == Items::Open ? QStringLiteral(" AND d.kind IS NULL")
        : items == Items::Matched              ? QStringLiteral(" AND d.kind IS NOT NULL")
                                               : QString();
    openLines(g, db, year, f, extra);

    const QString detail = f.tafsily.trimmed();
    QString name;
    if (detail == QLatin1String("00000")) {
        const QVariant v = Db::scalar(db, QStringLiteral("SELECT moein FROM moein WHERE r_year = ? AND code = ?"),
                                      {year, stored(f.moein, 4)});
        name = v.isValid() && !v.isNull() ? v.toString() : QStringLiteral("معين نامشخص");
    } else if (!detail.isEmpty()) {
        const QVariant v = Db::scalar(db, QStringLiteral("SELECT name FROM accountent WHERE r_year = ? AND code = ?"),
                                      {year, stored(detail, 5).toLongLong()});
        name = v.isValid() && !v.isNull() ? v.toString() : QStringLiteral("تفصيل نا مشخص");
    } else if (items != Items::Open) {
        name = QStringLiteral("تفصيل نا مشخص");
    }

    QVariantList binds{year};
    const QString where = condition(f, binds, QStringLiteral(" AND d.kind IS NULL"));
    // summed as a whole number on both engines: PostgreSQL's sum of bigints
    // is a numeric, which the driver hands over as a double (a balance near
    // 10^14 rials would lose its last places)
    QVariant sum;
    try {
        sum = Db::scalar(db,
                         QStringLiteral("SELECT CAST(SUM(d.bedehkar) - SUM(d.bestankar) AS BIGINT) FROM mas_doc d "
                                        "WHERE d.r_year = ?") +
                             where,
                         binds);
    } catch (const DbError &e) {
        Db::rethrowSumOverflow(e);
    }
    QString balance;
    if (sum.isValid() && !sum.isNull()) {
        const Money m = Money::fromRaw(Db::toInt64(sum));
        balance = m.raw() >= 0 ? m.toGroupedString()
                               : QStringLiteral("(") + Money::fromRaw(-m.raw()).toGroupedString() + QStringLiteral(")");
    }
    return {{QStringLiteral("a"), title},
            {QStringLiteral("b"),
             QStringLiteral("حساب شماره") + f.tafsily + QStringLiteral("-") + f.moein + QStringLiteral("  ") + name},
            {QStringLiteral("e"), QStringLiteral(" تاريخ :") + today},
            {QStringLiteral("f"), balance}};
}

void saveCell(const QSqlDatabase &db, const QString &year, qint64 id, int sanadNo, int radif, const QString &field,
              const QString &typed)
{
    if (field.compare(QLatin1String("most_no"), Qt::CaseInsensitive) == 0) {
        const QString text = typed.trimmed().left(53);
        if (VoucherTables::setReadLineColumn(db, year, id, sanadNo, radif, QStringLiteral("most_no"),
                                             text.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                                            : QVariant(text)) != 1)
            throw UserError(ControlText::LineChangedMeanwhile);
        return;
    }
    if (field.compare(QLatin1String("sarresid"), Qt::CaseInsensitive) != 0)
        throw std::invalid_argument("not an editable cell of the analysis");
    AccountInquiry::saveLineCell(db, year, id, sanadNo, radif, QStringLiteral("sarresid"), typed);
}

} // namespace AccountAnalysis
