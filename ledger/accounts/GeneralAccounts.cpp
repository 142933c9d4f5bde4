/*
 * Saves and deletes general accounts in kol and reads their subsidiaries from moein, tied to them
 * only by the first two characters of the code. save and remove write the kol row and its tree
 * node, child code under parent "0", in a single transaction that also carries the announcement.
 * Their checks run before that transaction opens, so a refused or declined call writes nothing.
 */
#include "GeneralAccounts.h"

#include "ChangeNotices.h"
#include "AccountCodes.h"
#include "AccountTexts.h"
#include "AccountTreeCache.h"
#include "DataSet.h"
#include "QueryExec.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"

using namespace AccountTexts;

void moein_for_kol(DataSet &into, const QSqlDatabase &db, const QString &year, const QString &kol)
{
    OpenQuery(into, db, QStringLiteral("SELECT * FROM moein WHERE r_year = ? AND substr(code, 1, 2) = ? ORDER BY code"),
              {year, AccountCodes::generalCode2(kol)});
}

int moein_for_kol_count(const QSqlDatabase &db, const QString &year, const QString &kol)
{
    // Must keep the same condition as moein_for_kol: remove relies on this count to refuse
    // deleting an account that still has subsidiaries.
    return Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM moein WHERE r_year = ? AND substr(code, 1, 2) = ?"),
                      {year, AccountCodes::generalCode2(kol)})
        .toInt();
}

QString NatureDescription(const QVariant &mahiat)
{
    if (mahiat.isNull())
        return {};
    // Text that is not a number converts to 0 and so ends in the default branch.
    switch (mahiat.toInt()) {
    case 1:
        return Nature1;
    case 2:
        return Nature2;
    case 3:
        return Nature3;
    case 4:
        return Nature4;
    case 5:
        return Nature5;
    default:
        return {};
    }
}

int NatureToShow(const QVariant &mahiat)
{
    bool ok = false;
    const int n = mahiat.toInt(&ok);
    // A stored "3" gives 3; a 7, a null or text that is not a number gives 1. save falls back to
    // the same 1.
    return (!mahiat.isNull() && ok && n >= 1 && n <= 5) ? n : 1;
}

QVariant GeneralAccounts::typeCode(const QString &typeName) const
{
    // Should several types share the name, the ordering makes the lowest code come first.
    return Db::scalar(m_db, QStringLiteral("SELECT code FROM type_kol WHERE name = ? ORDER BY code"), {typeName});
}

bool GeneralAccounts::exists(const QString &code) const
{
    return Db::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM kol WHERE r_year = ? AND code = ?"), {m_year, code})
               .toInt() > 0;
}

GeneralAccounts::Saved GeneralAccounts::save(const Input &input, bool editExisting) const
{
    // The digits are not padded: a one-digit code is stored with one digit, and the tree node uses
    // the same text as its child key.
    const QString code = InputRules::LatinDigits(input.code.trimmed());
    // A type name that is not found raises no error; TYPE_KOL is then written as null.
    const QVariant type = typeCode(input.typeName);
    if (code.isEmpty() || input.name.trimmed().isEmpty())
        throw UserError(MsgFillIn);
    if (!AccountCodes::isDigits(code) || code.size() > 2)
        throw UserError(QStringLiteral("کد حساب کل بايد يک يا دو رقم باشد"));
    const bool existing = exists(code);
    if (existing && !editExisting)
        return Saved::Declined;
    const int nature = (input.nature >= 1 && input.nature <= 5) ? input.nature : 1;
    // Cut to 50 characters, which is below the 100 the tree allows, so the account and its node
    // hold the same name.
    const QString name = NormalizeKafYeh(input.name).left(50);
    const int year = m_year.toInt();

    // The account row and its cache node change together or not at all.
    TransactionGuard tx(m_db);
    Changes::announce(m_db, {.what = Changes::What::GeneralAccount, .year = m_year});
    if (existing) {
        Db::exec(m_db, QStringLiteral("UPDATE kol SET kol = ?, TYPE_KOL = ?, mahiat = ? WHERE r_year = ? AND code = ?"),
                 {name, type, nature, m_year, code});
        // Only renames: if the node is missing, editing the account does not create it.
        AccountTreeCache::renameNode(m_db, year, code, QStringLiteral("0"), name);
    } else {
        Db::exec(m_db,
                 QStringLiteral("INSERT INTO kol (r_year, code, kol, bedehkar, bestankar, flag, TYPE_KOL, mahiat) "
                                "VALUES (?, ?, ?, 0, 0, TRUE, ?, ?)"),
                 {m_year, code, name, type, nature});
        // putNode rather than a plain insert, so a node already present under this key is renamed
        // instead of being added twice.
        AccountTreeCache::putNode(m_db, year, code, QStringLiteral("0"), name);
    }
    tx.commit();
    return existing ? Saved::Updated : Saved::Created;
}

QString GeneralAccounts::deleteQuestion(const QString &code, const QString &name)
{
    return MsgDeleteKolQuestion + QLatin1Char('\n') + code + QStringLiteral("  ") + name;
}

bool GeneralAccounts::remove(const QString &code, bool confirmed) const
{
    if (code.isEmpty() || !confirmed)
        return false;
    // Subsidiaries point to the account only through their code's first characters, so deleting it
    // now would leave them without a general account.
    if (moein_for_kol_count(m_db, m_year, code) > 0)
        throw UserError(MsgKolHasMoein + QLatin1Char('\n') + MsgKolHasMoein2);
    TransactionGuard tx(m_db);
    Changes::announce(m_db, {.what = Changes::What::GeneralAccount, .year = m_year});
    Db::exec(m_db, QStringLiteral("DELETE FROM kol WHERE r_year = ? AND code = ?"), {m_year, code});
    // The result is ignored on purpose of the delete alone: an account without a node is removed
    // just the same.
    AccountTreeCache::removeNode(m_db, m_year.toInt(), code, QStringLiteral("0"));
    tx.commit();
    return true;
}
