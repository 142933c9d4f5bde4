/*
 * Looks up, saves and deletes the subsidiary accounts of one year. A save turns the typed codes
 * into Latin digits, resolves the type and expense names to codes, checks the rest, and only then
 * opens a transaction that replaces the detail levels, writes the moein row and updates the tree
 * cache. A removal first counts the voucher lines that carry the code, then deletes the cache
 * node, the row and the levels together. The year is bound as text for moein, kol and mas_doc, but
 * as a number for tafsily_for_moein and the cache.
 */
#include "SubsidiaryAccounts.h"

#include "ChangeNotices.h"
#include "AccountCodes.h"
#include "AccountTexts.h"
#include "AccountTreeCache.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"

#include <QSqlQuery>

using namespace AccountTexts;

// The code is trimmed before it is compared, so blanks around it cannot make a used account look
// unused to checkRemovable.
int hazfe_moein(const QSqlDatabase &db, const QString &year, const QString &moein)
{
    return Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE r_year = ? AND moein = ?"),
                      {year, moein.trimmed()})
        .toInt();
}

// The "no" value is one blank, not an empty string; code that reads sarresid back has to expect
// that blank.
QString SubsidiaryAccounts::sarresidValue(bool dueDates) { return dueDates ? SarresidDarad : QStringLiteral(" "); }

bool SubsidiaryAccounts::exists(const QString &code) const
{
    return Db::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM moein WHERE r_year = ? AND code = ?"), {m_year, code})
               .toInt() > 0;
}

// Tries each written form of the code in the order generalCodeForms gives them and returns the
// first one found in kol. The result is the stored spelling, which can differ from the one passed
// in.
QString SubsidiaryAccounts::storedGeneralCode(const QString &generalCode) const
{
    for (const QString &form : AccountCodes::generalCodeForms(generalCode)) {
        const QVariant found =
            Db::scalar(m_db, QStringLiteral("SELECT code FROM kol WHERE r_year = ? AND code = ?"), {m_year, form});
        if (found.isValid())
            return found.toString();
    }
    return {};
}

// The year goes in as a number here, unlike in exists(). Sorting by level and then group gives the
// same list on each read, whatever order the rows were inserted in.
QList<SubsidiaryAccounts::Level> SubsidiaryAccounts::levels(const QString &code) const
{
    QList<Level> out;
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT sath, tafsily FROM tafsily_for_moein WHERE moein = ? AND r_year = ? "
                                          "ORDER BY sath, tafsily"),
                           {code, m_year.toInt()});
    while (q.next())
        out.append(Level{q.value(0).toInt(), q.value(1).toInt()});
    return out;
}

namespace {
// Only the name can be bound; a table name has to be placed in the SQL text. When several rows
// share a name, the ordering puts the lowest code first. An invalid result means the name is
// unknown, and save turns that into an error.
QVariant codeByName(const QSqlDatabase &db, const QString &table, const QString &name)
{
    // table comes from a fixed list of the callers below
    return Db::scalar(db, QStringLiteral("SELECT code FROM %1 WHERE name = ? ORDER BY code").arg(table), {name});
}
} // namespace

SubsidiaryAccounts::Saved SubsidiaryAccounts::save(const Input &typed, bool editExisting) const
{
    // Codes typed in any digits are kept in Latin digits.
    Input in = typed;
    in.generalCode = InputRules::LatinDigits(typed.generalCode);
    in.ownCode = InputRules::LatinDigits(typed.ownCode);
    const QString typeName = in.typeName.trimmed();
    // Stays invalid when no type is chosen, which is how the insert below knows to store its
    // default instead.
    QVariant type;
    if (!typeName.isEmpty()) {
        type = codeByName(m_db, QStringLiteral("type_moein"), in.typeName);
        if (!type.isValid())
            throw UserError(MsgWrongTypeMoein);
    }
    QVariant expense;
    // A name left in a hidden expense field is ignored, so it can neither fail the lookup nor be
    // stored.
    if (in.expenseShown && !in.expenseName.trimmed().isEmpty()) {
        expense = codeByName(m_db, QStringLiteral("type_hazineh"), in.expenseName);
        if (!expense.isValid())
            throw UserError(MsgWrongExpenseKind);
    }
    if (in.generalCode.trimmed().isEmpty() || in.generalName.trimmed().isEmpty() || in.ownCode.trimmed().isEmpty() ||
        in.name.trimmed().isEmpty())
        throw UserError(MsgFillIn);
    // Each part may have one or two digits: "7" and "07" pass, "123" and "1a" do not. The parts
    // are padded and joined only after this check.
    if (!AccountCodes::isDigits(in.generalCode.trimmed()) || in.generalCode.trimmed().size() > 2 ||
        !AccountCodes::isDigits(in.ownCode.trimmed()) || in.ownCode.trimmed().size() > 2)
        throw UserError(QStringLiteral("کد حساب معين بايد عدد دو رقمي باشد"));
    const QString general = AccountCodes::generalCode2(in.generalCode);
    const QString code = AccountCodes::subsidiaryCode(in.generalCode, in.ownCode);
    // Decided before the transaction opens, so declining writes nothing. The same answer later
    // chooses between UPDATE and INSERT.
    const bool existing = exists(code);
    if (existing && !editExisting)
        return Saved::Declined;
    // The null string from storedGeneralCode means that no form of the code is in kol; without
    // this check a subsidiary account could be saved with no general account above it.
    if (storedGeneralCode(general).isNull())
        throw UserError(MsgKolMissing);

    // Letters are normalized and blanks trimmed before the cut, so the 50 characters kept are
    // those of the final spelling. The row and the cache node both get this same name.
    const QString name = NormalizeKafYeh(in.name).trimmed().left(50);
    // A nature outside 1 to 5 is stored as 1: both 0 and 7 become 1, while 5 stays 5.
    const int nature = (in.nature >= 1 && in.nature <= 5) ? in.nature : 1;
    const int year = m_year.toInt();

    // Account row, detail levels and cache node change together or not at all.
    TransactionGuard tx(m_db);
    Changes::announce(m_db, {.what = Changes::What::SubsidiaryAccount, .year = m_year});
    // The old levels go first and the chosen ones are written anew, so a group that is no longer
    // checked disappears without a comparison of old and new.
    Db::exec(m_db, QStringLiteral("DELETE FROM tafsily_for_moein WHERE moein = ? AND r_year = ?"), {code, year});
    QList<Level> written;
    for (const Level &l : in.levels) {
        // Skips levels outside 1 to 3 and repeated pairs. From (1,4), (1,4), (4,2), (2,4) only
        // (1,4) and (2,4) are written; the same group may stand at two levels, because the
        // comparison covers both fields.
        if (l.sath < 1 || l.sath > 3 || written.contains(l))
            continue;
        written.append(l);
        Db::exec(m_db,
                 QStringLiteral("INSERT INTO tafsily_for_moein (moein, sath, tafsily, r_year) VALUES (?, ?, ?, ?)"),
                 {code, l.sath, l.group, year});
    }
    // Bound by position in both statements below, so the order must stay that of their columns
    // from sarresid to pardakht. Note that atf2 comes first, for mdes, and atf1 second, for mdes2.
    const QVariantList options{sarresidValue(in.dueDates),
                               in.atf2.trimmed().left(50),
                               in.atf1.trimmed().left(50),
                               in.quantityLabel.trimmed().left(50),
                               nature,
                               in.expiry,
                               in.matching,
                               in.daryaft,
                               in.pardakht};
    if (existing) {
        Db::exec(
            m_db,
            QStringLiteral("UPDATE moein SET moein = ?, type_moein = ?, type_hazineh = ?, sarresid = ?, mdes = ?, "
                           "mdes2 = ?, qty_bed = ?, mahiat = ?, engheza = ?, checked = ?, daryaft = ?, pardakht = ? "
                           "WHERE r_year = ? AND code = ?"),
            QVariantList{name, type, expense} + options + QVariantList{m_year, code});
        AccountTreeCache::renameNode(m_db, year, code, general, name);
    } else {
        // A new account without a type is stored with type 0 and expense
        // kind 3, the values that mean "none chosen".
        Db::exec(m_db,
                 QStringLiteral("INSERT INTO moein (r_year, code, moein, bedehkar, bestankar, flag, damaneh1_start, "
                                "damaneh1_end, damaneh2_start, damaneh2_end, type_moein, type_hazineh, sarresid, mdes, "
                                "mdes2, qty_bed, mahiat, engheza, checked, daryaft, pardakht) "
                                "VALUES (?, ?, ?, 0, 0, TRUE, '', '', '', '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 QVariantList{m_year, code, name, type.isValid() ? type : QVariant(0),
                              expense.isValid() ? expense : QVariant(3)} +
                     options);
        AccountTreeCache::putNode(m_db, year, code, general, name);
    }
    tx.commit();
    return existing ? Saved::Updated : Saved::Created;
}

void SubsidiaryAccounts::checkRemovable(const QString &code) const
{
    if (hazfe_moein(m_db, m_year, code) != 0)
        throw UserError(MsgMoeinHasVouchers);
}

bool SubsidiaryAccounts::remove(const QString &code, bool confirmed) const
{
    if (code.trimmed().isEmpty())
        return false;
    // Runs before `confirmed` is looked at, so an account in use throws even on an unconfirmed
    // call.
    checkRemovable(code);
    if (!confirmed)
        return false;
    const int year = m_year.toInt();
    TransactionGuard tx(m_db);
    Changes::announce(m_db, {.what = Changes::What::SubsidiaryAccount, .year = m_year});
    // The first two characters of a subsidiary code are its general code: "0512" lies under "05".
    AccountTreeCache::removeNode(m_db, year, code, code.left(2));
    Db::exec(m_db, QStringLiteral("DELETE FROM moein WHERE r_year = ? AND code = ?"), {m_year, code});
    Db::exec(m_db, QStringLiteral("DELETE FROM tafsily_for_moein WHERE moein = ? AND r_year = ?"), {code, year});
    tx.commit();
    return true;
}
