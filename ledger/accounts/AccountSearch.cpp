/*
 * Runs the read-only queries behind the account search and the single-voucher view and leaves the
 * rows in a DataSet owned by the caller. Titles, money fields, field kinds and calculated fields
 * are declared on the dataset before OpenQuery fills it. The year, voucher number and search
 * pattern are bound as parameters, while the table and column names put into the SQL text come
 * from fixed choices in the code.
 */
#include "AccountSearch.h"

#include "AccountCodes.h"
#include "AccountTexts.h"
#include "DataSet.h"
#include "Money.h"
#include "QueryExec.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"

#include <QHash>
#include <QSqlQuery>

using namespace AccountTexts;

namespace AccountSearch {

void search(DataSet &into, const QSqlDatabase &db, const QString &year, Kind kind, const QString &text)
{
    // The typed text is escaped before the outer percent signs are added, so those alone act as
    // wildcards and a typed % or _ matches itself. "a b" becomes "%ab%", compared with the
    // description stripped of spaces in the SQL. The ESCAPE character there has to agree with
    // escapeLike.
    const QString pattern = QStringLiteral("%") + Db::escapeLike(RemoveSpaces(text)) + QStringLiteral("%");
    const bool detail = kind == Kind::Detail;
    const QString table = detail ? QStringLiteral("accountent") : QStringLiteral("moein");
    // The description column differs by table, so a caller reads "name" for details and "moein"
    // for subsidiaries; the title is set under the same field name.
    const QString column = detail ? QStringLiteral("name") : QStringLiteral("moein");
    into.setTitle(QStringLiteral("code"), detail ? ColSearchDetailCode : ColSearchMoeinCode);
    into.setTitle(column, detail ? ColSearchDetailName : ColSearchMoeinName);
    OpenQuery(into, db,
              QStringLiteral("SELECT code, %2 FROM %1 WHERE r_year = ? AND replace(%2, ' ', '') LIKE ? ESCAPE '\\' "
                             "ORDER BY %2")
                  .arg(table, column),
              {year, pattern});
}

void list_asnad_residegi(DataSet &into, const QSqlDatabase &db, const QString &year)
{
    // State '1' itself is left out by the strict comparison; '2' passes.
    OpenQuery(into, db,
              QStringLiteral("SELECT r_year, sanad_no, flag, r_date, personal_sabt, sanad1, sanad2, personal, "
                             "date_gatei_kardan FROM list_asnad WHERE r_year = ? AND flag > '1' "
                             "ORDER BY r_date, sanad_no"),
              {year});
}

// The callback is registered before the query runs and holds its own copies of db and year, so it
// does not depend on the caller's references staying alive.
void mas_doc_for_sanad(DataSet &into, const QSqlDatabase &db, const QString &year, int sanad)
{
    // Look-ups by the stored types: detail names by the number of the
    // five-digit text, subsidiary names and labels by the code text.
    into.setCalculatedFields(
        {QStringLiteral("tafsily_name"), QStringLiteral("moein_name"), QStringLiteral("mdes")},
        [db, year](DataSet &ds) {
            // An empty voucher skips both look-up queries.
            if (ds.rowCount() == 0)
                return;
            // Each table is read once into a hash instead of being queried per voucher line.
            // Numeric keys let the stored text "00012" find detail code 12.
            QHash<qint64, QString> details;
            QSqlQuery all = Db::exec(db, QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ?"), {year});
            while (all.next())
                details.insert(Db::toInt64(all.value(0)), all.value(1).toString());
            // Subsidiary codes stay text because their leading zeros count; both the key and the
            // looked-up value are trimmed so that padding cannot hide a match.
            QHash<QString, QPair<QString, QString>> subsidiaries;
            QSqlQuery m = Db::exec(db, QStringLiteral("SELECT code, moein, mdes FROM moein WHERE r_year = ?"), {year});
            while (m.next())
                subsidiaries.insert(m.value(0).toString().trimmed(), {m.value(1).toString(), m.value(2).toString()});
            for (int row = 0; row < ds.rowCount(); ++row) {
                const QString t = ds.value(row, QStringLiteral("tafsily")).toString().trimmed();
                // A blank, non-numeric or longer text leaves tafsily_name unset. A valid number
                // without an account sets it to an empty name.
                if (AccountCodes::isDigits(t) && t.size() <= 9)
                    ds.setValue(row, QStringLiteral("tafsily_name"), details.value(t.toLongLong()));
                // An unknown code yields a pair of empty strings, so both fields are still
                // written.
                const auto s = subsidiaries.value(ds.value(row, QStringLiteral("moein")).toString().trimmed());
                ds.setValue(row, QStringLiteral("moein_name"), s.first);
                ds.setValue(row, QStringLiteral("mdes"), s.second);
            }
        });
    into.setMoneyFields({QStringLiteral("bedehkar"), QStringLiteral("bestankar")});
    OpenQuery(
        into, db,
        QStringLiteral("SELECT r_year, sanad_no, radif, r_date, tafsily, moein, name, bedehkar, bestankar, most_no, "
                       "flag, sanad_1, sanad_2, personal_sabt, date_sabt FROM mas_doc "
                       "WHERE r_year = ? AND sanad_no = ? ORDER BY radif"),
        {year, sanad});
}

Money sum_sanad(const QSqlDatabase &db, const QString &year, int sanad, const QString &type)
{
    // Just "2" selects credit; any other value, not only "1", gives the debit total.
    const QString column = type == QStringLiteral("2") ? QStringLiteral("bestankar") : QStringLiteral("bedehkar");
    return Money::fromDb(Db::scalar(
        db, QStringLiteral("SELECT %1 FROM mas_doc WHERE r_year = ? AND sanad_no = ?").arg(Db::sumMoney(column)),
        {year, sanad}));
}

// The account column joins two codes: moein "0101" and tafsily "00012" give "010100012". COALESCE
// is needed because joining with NULL would make the whole account NULL.
void voucherExportQuery(DataSet &into, const QSqlDatabase &db, const QString &year, int sanad)
{
    // Under the titles the voucher window shows; the account is the code of
    // its subsidiary and detail (leading zeros kept), the numbers are
    // numbers, the amounts in rials.
    const QList<std::pair<const char *, QString>> titles{
        {"sanad_no", XlsVoucherNo}, {"r_date", XlsDate},       {"radif", ColRadif},         {"hesab", XlsAccount},
        {"name", ColSharh},         {"bedehkar", ColBedehkar}, {"bestankar", ColBestankar}, {"most_no", XlsDocuments}};
    for (const auto &[field, title] : titles)
        into.setTitle(QLatin1String(field), title);
    into.setMoneyFields({QStringLiteral("bedehkar"), QStringLiteral("bestankar")});
    into.setFieldKind({QStringLiteral("sanad_no"), QStringLiteral("radif")}, FigureKind::Number);
    // The joined account is all digits but has to be marked as text, since a number would lose its
    // leading zeros.
    into.setFieldKind({QStringLiteral("hesab"), QStringLiteral("most_no")}, FigureKind::Text);
    OpenQuery(into, db,
              QStringLiteral("SELECT sanad_no, r_date, radif, COALESCE(moein, '') || COALESCE(tafsily, '') AS hesab, "
                             "name, bedehkar, bestankar, most_no FROM mas_doc WHERE r_year = ? AND sanad_no = ? "
                             "ORDER BY radif"),
              {year, sanad});
}

} // namespace AccountSearch
