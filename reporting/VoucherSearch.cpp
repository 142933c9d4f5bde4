#include "VoucherSearch.h"

#include "accounts/AccountCodes.h"
#include "DataSet.h"
#include "Figures.h"
#include "Money.h"
#include "QueryExec.h"
#include "control/VoucherReview.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace VoucherSearch {

namespace {

enum class Kind { Integer, Code4, Code5, Text, Amount };

struct RowRule {
    const char *column;
    Kind kind;
    const char *caption;
};

// In the order of Row.
const RowRule Rules[RowCount] = {
    {"sanad_no", Kind::Integer, "سند"},
    {"sanad_1", Kind::Integer, "سند موقت"},
    {"r_date", Kind::Text, "تاريخ"},
    {"moein", Kind::Code4, "معين"},
    {"tafsily", Kind::Code5, "تفضيل1"},
    {"tafsily2", Kind::Code5, "تفضيل 2"},
    {"tafsily3", Kind::Code5, "تفضيل3"},
    {"sarresid", Kind::Text, "تاريخ سررسيد"},
    {"engheza", Kind::Text, "تاريخ انقضا"},
    {"most_no", Kind::Text, "مستندات"},
    {"bedehkar", Kind::Amount, "مبلغ بدهکار"},
    {"bestankar", Kind::Amount, "مبلغ بستانکار"},
    {"personal_sabt", Kind::Text, "تنظيم کننده"},
};

[[noreturn]] void refuse(const RowRule &rule, const QString &typed)
{
    throw UserError(QStringLiteral("مقدار «%1» در «%2» عدد نیست.").arg(Isolate(typed), QString::fromUtf8(rule.caption)),
                    MessageService::Kind::Warning);
}

// Adds the condition of one bound of a row; `lower` for the from field.
void addBound(QString &sql, QVariantList &binds, const RowRule &rule, const QString &typed, bool lower)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return;
    const QString column = QString::fromLatin1(rule.column);
    const QString op = lower ? QStringLiteral(">=") : QStringLiteral("<=");
    switch (rule.kind) {
    case Kind::Text:
        sql += QStringLiteral(" AND %1 %2 ?").arg(column, op);
        binds << text;
        return;
    case Kind::Integer: {
        const std::optional<qint64> v =
            Figures::tryWhole(text, QString::fromUtf8(rule.caption), Figures::Sign::NonNegative, nullptr);
        if (!v)
            refuse(rule, typed);
        sql += QStringLiteral(" AND %1 %2 ?").arg(column, op);
        binds << qlonglong(*v);
        return;
    }
    case Kind::Amount: {
        // a bound of a search: corrections may hold negative amounts
        const Money amount = Figures::amount(text, QString::fromUtf8(rule.caption), Figures::Sign::Any);
        sql += QStringLiteral(" AND %1 %2 ?").arg(column, op);
        binds << amount.toDb();
        return;
    }
    case Kind::Code4:
    case Kind::Code5: {
        if (!AccountCodes::isDigits(text))
            refuse(rule, typed);
        // Stored codes have a fixed width with leading zeros, so that their
        // text order is their number order: compare with the typed number
        // written in that width.
        const int width = rule.kind == Kind::Code4 ? 4 : 5;
        QString digits = text;
        while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        if (digits.size() > width) {
            // Beyond every stored code: nothing is at or above it, everything below.
            if (lower)
                sql += QStringLiteral(" AND 1 = 0");
            return;
        }
        sql += QStringLiteral(" AND %1 %2 ?").arg(column, op);
        binds << digits.rightJustified(width, QLatin1Char('0'));
        return;
    }
    }
}

QString quoted(const QString &alias) { return QLatin1Char('"') + alias + QLatin1Char('"'); }

QString orderClause(Order order)
{
    switch (order) {
    case BySanadNo:
        return QStringLiteral("sanad_no");
    case BySanad1:
        return QStringLiteral("sanad_1");
    case ByDebit:
        return QStringLiteral("bedehkar");
    case ByCredit:
        return QStringLiteral("bestankar");
    case ByReference:
        return QStringLiteral("most_no");
    case ByAccount:
        return QStringLiteral("moein, tafsily, tafsily2, tafsily3");
    case BySaved:
        return QStringLiteral("date_sabt");
    case ByPreparer:
        return QStringLiteral("personal_sabt");
    case ByDueDate:
        return QStringLiteral("sarresid");
    case ByDate:
        return QStringLiteral("r_date");
    case ByNote:
        return QStringLiteral("note");
    }
    return QStringLiteral("sanad_no");
}

// Name columns are selected empty and filled after the lines are read.
QString nameColumn(const QString &alias) { return QStringLiteral(", CAST(NULL AS VARCHAR(100)) AS ") + quoted(alias); }

} // namespace

Statement build(const QSqlDatabase &db, const QString &year, const Criteria &c)
{
    Q_UNUSED(db);
    const Columns &k = c.columns;
    QString sql = QStringLiteral("SELECT sanad_1 AS %1, sanad_no AS %2, r_date AS %3, radif AS %4")
                      .arg(quoted(Alias::Sanad1), quoted(Alias::SanadNo), quoted(Alias::Date), quoted(Alias::Radif));
    if (k.moein)
        sql += QStringLiteral(", moein AS %1").arg(quoted(Alias::Moein)) + nameColumn(Alias::MoeinName);
    if (k.tafsily1)
        sql += QStringLiteral(", tafsily AS %1").arg(quoted(Alias::Tafsily1)) + nameColumn(Alias::Tafsily1Name);
    if (k.tafsily2)
        sql += QStringLiteral(", tafsily2 AS %1").arg(quoted(Alias::Tafsily2)) + nameColumn(Alias::Tafsily2Name);
    if (k.tafsily3)
        sql += QStringLiteral(", tafsily3 AS %1").arg(quoted(Alias::Tafsily3)) + nameColumn(Alias::Tafsily3Name);
    sql += QStringLiteral(", name AS %1").arg(quoted(Alias::Description));
    if (k.debit)
        sql += QStringLiteral(", bedehkar AS %1").arg(quoted(Alias::Debit));
    if (k.credit)
        sql += QStringLiteral(", bestankar AS %1").arg(quoted(Alias::Credit));
    if (k.reference)
        sql += QStringLiteral(", most_no AS %1").arg(quoted(Alias::Reference));
    if (k.dueDate)
        sql += QStringLiteral(", sarresid AS %1").arg(quoted(Alias::DueDate));
    if (k.expiry)
        sql += QStringLiteral(", engheza AS %1").arg(quoted(Alias::Expiry));
    sql += QStringLiteral(", note AS %1, qty_bed AS %2, id AS %3 FROM mas_doc WHERE r_year = ?")
               .arg(quoted(Alias::Note), quoted(Alias::Qty), quoted(Alias::LineId));
    QVariantList binds{year};
    for (int r = 0; r < RowCount; ++r) {
        addBound(sql, binds, Rules[r], c.from[r], true);
        addBound(sql, binds, Rules[r], c.to[r], false);
    }
    const QString words = RemoveSpaces(NormalizeKafYeh(c.description));
    if (!words.isEmpty()) {
        sql += QStringLiteral(" AND REPLACE(name, ' ', '') LIKE ? ESCAPE '\\'");
        binds << QLatin1Char('%') + Db::escapeLike(words) + QLatin1Char('%');
    }
    sql += QStringLiteral(" ORDER BY ") + orderClause(c.order) + QStringLiteral(", sanad_no, radif");
    return {sql, binds};
}

void open(DataSet &into, const QSqlDatabase &db, const QString &year, const Statement &statement)
{
    into.setMoneyFields({Alias::Debit, Alias::Credit});
    OpenQuery(into, db, statement.sql, statement.binds);
    const std::pair<QString, QString> names[] = {{Alias::Tafsily1, Alias::Tafsily1Name},
                                                 {Alias::Tafsily2, Alias::Tafsily2Name},
                                                 {Alias::Tafsily3, Alias::Tafsily3Name}};
    if (into.fieldIndex(Alias::MoeinName) >= 0) {
        QHash<QString, QString> moeins;
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, moein FROM moein WHERE r_year = ?"), {year});
        while (q.next())
            moeins.insert(q.value(0).toString(), q.value(1).toString());
        for (int i = 0; i < into.rowCount(); ++i)
            into.setValue(i, Alias::MoeinName, moeins.value(into.value(i, Alias::Moein).toString()));
    }
    QSet<qlonglong> codes;
    for (const auto &[code, name] : names) {
        if (into.fieldIndex(name) < 0)
            continue;
        for (int i = 0; i < into.rowCount(); ++i) {
            const QString text = into.value(i, code).toString();
            if (AccountCodes::isDigits(text) && text.size() <= 18)
                codes.insert(text.toLongLong());
        }
    }
    if (codes.isEmpty())
        return;
    QHash<qlonglong, QString> details;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ?"), {year});
    while (q.next())
        if (codes.contains(q.value(0).toLongLong()))
            details.insert(q.value(0).toLongLong(), q.value(1).toString());
    for (const auto &[code, name] : names) {
        if (into.fieldIndex(name) < 0)
            continue;
        for (int i = 0; i < into.rowCount(); ++i) {
            const QString text = into.value(i, code).toString();
            if (AccountCodes::isDigits(text) && text.size() <= 18)
                into.setValue(i, name, details.value(text.toLongLong()));
        }
    }
}

QString drillColumns()
{
    return QStringLiteral("SELECT sanad_1 AS %1, sanad_no AS %2, r_date AS %3, radif AS %4")
               .arg(quoted(Alias::Sanad1), quoted(Alias::SanadNo), quoted(Alias::Date), quoted(Alias::Radif)) +
        QStringLiteral(", moein AS %1").arg(quoted(Alias::Moein)) + nameColumn(Alias::MoeinName) +
        QStringLiteral(", tafsily AS %1").arg(quoted(Alias::Tafsily1)) + nameColumn(Alias::Tafsily1Name) +
        QStringLiteral(", tafsily2 AS %1").arg(quoted(Alias::Tafsily2)) + nameColumn(Alias::Tafsily2Name) +
        QStringLiteral(
            ", name AS %1, bedehkar AS %2, bestankar AS %3, most_no AS %4, sarresid AS %5, note AS %6, id AS %7")
            .arg(quoted(Alias::Description), quoted(Alias::Debit), quoted(Alias::Credit), quoted(Alias::Reference),
                 quoted(Alias::DueDate), quoted(Alias::Note), quoted(Alias::LineId));
}

void saveCell(const QSqlDatabase &db, const QString &year, qint64 lineId, int sanadNo, int radif, const QString &alias,
              const QString &typed)
{
    static const QHash<QString, QString> fields{
        {Alias::Moein, QStringLiteral("moein")},       {Alias::Tafsily1, QStringLiteral("tafsily")},
        {Alias::Tafsily2, QStringLiteral("tafsily2")}, {Alias::Tafsily3, QStringLiteral("tafsily3")},
        {Alias::Description, QStringLiteral("name")},  {Alias::Debit, QStringLiteral("bedehkar")},
        {Alias::Credit, QStringLiteral("bestankar")},  {Alias::DueDate, QStringLiteral("sarresid")},
        {Alias::Note, QStringLiteral("note")},         {Alias::Qty, QStringLiteral("qty_bed")}};
    QString value = typed.trimmed();
    const QString field = fields.value(alias);
    if (field == QLatin1String("sarresid") && !value.isEmpty())
        value = Figures::date(value, QStringLiteral("تاريخ سررسيد"));
    if ((field == QLatin1String("bedehkar") || field == QLatin1String("bestankar")) && !value.isEmpty())
        value = Figures::amount(value,
                                field == QLatin1String("bedehkar") ? QStringLiteral("مبلغ بدهکار")
                                                                   : QStringLiteral("مبلغ بستانکار"),
                                Figures::Sign::Any)
                    .toPlainString();
    // A column outside the list is refused by the review's rule.
    VoucherReview(db, year).writeLineField({sanadNo, radif, lineId}, field.isEmpty() ? alias : field, value);
}

} // namespace VoucherSearch
