/*
 * Finds account names for typed codes and lists accounts by words, from accountent or moein as the
 * Source says. Both name and search start from the statement that base builds, then append their
 * own condition and its binds, so placeholders and binds must keep the same order. An empty
 * statement from base means that nothing can match, and no look-up is then run on the source.
 */
#include "DetailLookup.h"

#include "AccountCodes.h"
#include "DataSet.h"
#include "db/Database.h"
#include "QueryExec.h"
#include "Settings.h"
#include "ui/InputRules.h"

namespace DetailLookup {

Source Source::detailsOfSetting(const QString &settingColumn)
{
    // The setting is read at this moment; a Source already built does not follow later changes to
    // it.
    return details(AccountCodes::groupCodeList(Settings::current().text(settingColumn)));
}

Source Source::details(const QStringList &groups)
{
    Source s;
    s.groups = groups;
    return s;
}

Source Source::subsidiaries()
{
    Source s;
    // groups stays empty, which does no harm because base tests the kind before it looks at the
    // groups.
    s.kind = Kind::Subsidiary;
    return s;
}

namespace {

// The statement up to its WHERE conditions, with the year and the groups
// bound; empty when the source can match nothing.
QString base(const QString &year, const Source &source, QVariantList &binds)
{
    // Replaces whatever the caller's list held; the year must come first, as it fills the first
    // placeholder.
    binds = {year};
    if (source.kind == Source::Kind::Subsidiary)
        return QStringLiteral("SELECT code, moein AS name FROM moein WHERE r_year = ?");
    if (source.groups.isEmpty())
        return {};
    QVariantList groups;
    for (const QString &g : source.groups)
        groups << g;
    // For groups 1 and 3 the binds become year, 1, 3.
    const SqlInList in = Settings::makeInList(groups);
    binds += in.binds;
    return QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ? AND tafgroup IN (") + in.placeholders +
        QStringLiteral(")");
}

} // namespace

std::optional<QString> name(const QSqlDatabase &db, const QString &year, const Source &source, const QString &code)
{
    const QString typed = InputRules::LatinDigits(code.trimmed());
    if (!AccountCodes::isDigits(typed))
        return std::nullopt;
    QVariantList binds;
    const QString sql = base(year, source, binds);
    if (sql.isEmpty())
        return std::nullopt;
    // A subsidiary code is compared as text, so leading zeros count; a detail code is compared as
    // a number, so "00012" finds 12. Eighteen digits always fit a qint64, whose largest value has
    // nineteen.
    QVariant key;
    if (source.kind == Source::Kind::Subsidiary)
        key = typed;
    else if (typed.size() <= 18)
        key = typed.toLongLong();
    else
        return std::nullopt;
    // A field's look-up: after the server ended the connection it is read
    // again on the new one, never taken for an unknown code.
    QSqlQuery q = Db::readAgainOnLoss(db, sql + QStringLiteral(" AND code = ?"), binds << key);
    if (!q.next())
        return std::nullopt;
    // Column 1 is the name in both statements. An account with an empty name gives an empty
    // string, which differs from nullopt for an unknown code.
    return q.value(1).toString().trimmed();
}

void search(DataSet &into, const QSqlDatabase &db, const QString &year, const Source &source, const QString &words)
{
    QVariantList binds;
    QString sql = base(year, source, binds);
    if (sql.isEmpty()) {
        // Opens a result without rows but with the usual columns, so the data set is still open
        // for its users.
        into.open(db, QStringLiteral("SELECT code, name FROM accountent WHERE 1 = 0"));
        return;
    }
    // A WHERE condition cannot use the alias that base gives to moein, so the real column is
    // named.
    const QString column = source.kind == Source::Kind::Subsidiary ? QStringLiteral("moein") : QStringLiteral("name");
    const WordSearchCondition words_ = BuildWordSearch(words, column);
    // Only a blank joins the two parts, so the word condition has to bring its own leading AND.
    into.open(db, sql + QStringLiteral(" ") + words_.sql + QStringLiteral(" ORDER BY code"), binds + words_.binds);
}

} // namespace DetailLookup
