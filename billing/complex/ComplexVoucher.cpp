/*
 * Turns the complex's units into one voucher whose debits and credits match pair by pair, and
 * keeps the four accounts it posts to. Account texts go through accountValue into the year's row
 * and come back through storedText. issue drives the posting: it stores the accounts, checks the
 * request, resolves each typed account to a chart code, then passes the units and those codes to
 * lines and the result to the voucher service. lines touches no database, so its result depends on
 * its arguments alone.
 */
#include "ComplexVoucher.h"

#include "accounts/AccountCodes.h"
#include "BillingLookups.h"
#include "BillingTexts.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"

namespace ComplexVoucher {

namespace {

// Null stands for no account. Text that does not read as a whole number becomes null, and so does
// a number above the largest int, such as 2147483648, which the cast could not hold.
QVariant accountValue(const QString &typed)
{
    const auto n = BillingLookups::wholeNumber(typed);
    if (!n || *n > 2147483647)
        return QVariant(QMetaType(QMetaType::Int));
    return static_cast<int>(*n);
}

QString storedText(const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toLongLong()); }

bool hasCode(const QVariant &v) { return !v.isNull(); }

// Returns the code found in the chart rather than the typed text, so that the voucher lines carry
// the chart's own spelling. The caption tells the user which of the four fields was refused.
QString subsidiaryCode(const QSqlDatabase &db, const QString &year, const QString &typed, const QString &caption)
{
    const auto s = BillingLookups::subsidiary(db, year, typed);
    if (!s)
        throw UserError(BillingText::NotSubsidiary(caption));
    return s->code;
}

} // namespace

Accounts loadSettings(const QSqlDatabase &db, const QString &year)
{
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT bedehkaran, bedehkariVahedKhali, daramadcharge, daramadEjareh "
                                          "FROM DunkaroSetting WHERE r_year = ?"),
                           {year.toInt()});
    if (!q.next()) {
        // Two workstations may open the year's settings at once.
        Db::exec(db, QStringLiteral("INSERT INTO DunkaroSetting (r_year) VALUES (?) ON CONFLICT (r_year) DO NOTHING"),
                 {year.toInt()});
        return {};
    }
    // The SELECT list has the same order as the members of Accounts. Changing one without the
    // other would swap accounts without any error.
    return {storedText(q.value(0)), storedText(q.value(1)), storedText(q.value(2)), storedText(q.value(3))};
}

void saveSettings(const QSqlDatabase &db, const QString &year, const Accounts &a)
{
    // The values follow the column list of the INSERT, charge income first, not the member order
    // of Accounts. The year comes last and is what the conflict is found by.
    const QVariantList values{accountValue(a.chargeIncome), accountValue(a.debtors), accountValue(a.emptyUnits),
                              accountValue(a.rentIncome), year.toInt()};
    // One statement, so that two workstations posting the year's first
    // charge at once both store it.
    Db::exec(
        db,
        QStringLiteral("INSERT INTO DunkaroSetting (daramadcharge, bedehkaran, bedehkariVahedKhali, daramadEjareh, "
                       "r_year) VALUES (?, ?, ?, ?, ?) ON CONFLICT (r_year) DO UPDATE SET "
                       "daramadcharge = excluded.daramadcharge, bedehkaran = excluded.bedehkaran, "
                       "bedehkariVahedKhali = excluded.bedehkariVahedKhali, daramadEjareh = excluded.daramadEjareh"),
        values);
}

QVector<Unit> units(const QSqlDatabase &db, const QString &year)
{
    QVector<Unit> out;
    if (!Db::tableExists(db, QStringLiteral("Dunkaro")))
        return out;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT tafsilMalek, tafsilMostajer, Ejareh, sharg FROM Dunkaro "
                                          "WHERE r_year = ? ORDER BY tabagheh, vahed"),
                           {year.toInt()});
    while (q.next())
        out.append({q.value(0), q.value(1), Money::fromDb(q.value(2)), Money::fromDb(q.value(3))});
    return out;
}

QVector<Vouchers::Line> lines(Mode mode, const QVector<Unit> &units, const LineAccounts &a, const QString &description)
{
    QVector<Vouchers::Line> out;
    int t = 1;
    for (const Unit &u : units) {
        Money amount;
        QString debitAccount = a.debtors;
        QString debtor = Vouchers::NoDetail;
        QString creditAccount;
        if (mode == Mode::Rent) {
            // Rent is charged only for the units the complex owns.
            if (hasCode(u.owner))
                continue;
            amount = u.rent;
            // A unit without a tenant is still debited to the debtors account, but with no detail.
            if (hasCode(u.tenant))
                debtor = AccountCodes::detailText(u.tenant.toLongLong());
            creditAccount = a.rentIncome;
        } else {
            amount = u.charge;
            creditAccount = a.chargeIncome;
            // The tenant owes the charge before the owner does. With neither, the debit moves to
            // the account for empty units and carries no detail.
            if (hasCode(u.tenant))
                debtor = AccountCodes::detailText(u.tenant.toLongLong());
            else if (hasCode(u.owner))
                debtor = AccountCodes::detailText(u.owner.toLongLong());
            else
                debitAccount = a.emptyUnits;
        }
        if (amount <= Money())
            continue;
        Vouchers::Line debit;
        debit.radif = t;
        debit.moein = debitAccount;
        debit.tafsily = debtor;
        debit.name = description;
        debit.debit = amount;
        debit.mostNo = QString(QLatin1String(""));
        // The credit starts as a copy, so it shares the description. Account, detail and both
        // amounts must then be set again, or the line would keep the debtor and stand on both
        // sides.
        Vouchers::Line credit = debit;
        credit.radif = t + 1;
        credit.moein = creditAccount;
        credit.tafsily = Vouchers::NoDetail;
        credit.debit = Money();
        credit.credit = amount;
        out << debit << credit;
        t += 2;
    }
    return out;
}

int issue(const QSqlDatabase &db, const QString &year, const QString &userCode, const QString &yearStart,
          const QString &yearEnd, const Request &r)
{
    // One transaction for the whole posting: the settings, what the checks
    // read, the units and the voucher, under the write lock it takes at once
    // (no statement of it waits on its own for another workstation).
    TransactionGuard tx(db);
    // Written before the checks, so that the commit in the catch below has the typed accounts to
    // keep.
    saveSettings(db, year, r.accounts);
    const Accounts &a = r.accounts;
    LineAccounts codes;
    // 0 stands for a number left blank. It skips the test for a taken number and goes to the
    // service as it is.
    int number = 0;
    Vouchers::VoucherService service(db, userCode);
    try {
        for (const QString *f : {&a.debtors, &a.chargeIncome, &a.emptyUnits, &a.rentIncome, &r.description, &r.date})
            if (f->trimmed().isEmpty())
                throw UserError(BillingText::Incomplete);
        const QString date = r.date.trimmed();
        const QString dateMessage = DateValidationMessage(date);
        if (!dateMessage.isEmpty())
            throw UserError(dateMessage);
        // The dates are compared as texts, which gives the right order only while all three are
        // written year first with the same width. An empty bound is not checked.
        if ((!yearStart.isEmpty() && date < yearStart) || (!yearEnd.isEmpty() && date > yearEnd))
            throw UserError(BillingText::DateOutOfYear);

        codes.debtors = subsidiaryCode(db, year, a.debtors, QStringLiteral("معین بدهکاران"));
        codes.emptyUnits =
            subsidiaryCode(db, year, a.emptyUnits, QStringLiteral("بدهکاری شارژ واحد های فاقد مستاجر و مالک"));
        codes.chargeIncome = subsidiaryCode(db, year, a.chargeIncome, QStringLiteral("درآمد شارژ"));
        codes.rentIncome = subsidiaryCode(db, year, a.rentIncome, QStringLiteral("درآمد اجاره"));

        if (!r.number.trimmed().isEmpty()) {
            const auto n = BillingLookups::wholeNumber(r.number);
            if (!n || *n <= 0 || *n > 2147483647)
                throw UserError(BillingText::VoucherNumberNotNumber);
            number = static_cast<int>(*n);
        }
        if (number > 0 && service.exists(year, number))
            throw UserError(BillingText::VoucherTaken);
    } catch (const UserError &) {
        // The settings are kept whatever the checks say; nothing else was written.
        tx.commit();
        // Only a UserError gets here. Another exception passes by without the commit, and the
        // settings are then not kept either.
        throw;
    }

    Vouchers::Head head;
    head.year = year;
    head.number = number;
    head.flag = Vouchers::FlagIssued;
    head.type = Vouchers::TypeOrdinary;
    head.date = r.date.trimmed();
    head.description = r.description;
    try {
        // A failure anywhere leaves nothing behind.
        const int issued = service.appendVoucher(head, lines(r.mode, units(db, year), codes, r.description));
        tx.commit();
        return issued;
    } catch (const Vouchers::NumberTaken &) {
        // The number can still prove taken when the voucher is written. The user sees the same
        // message as from the earlier test, but this path has no commit, so the settings are
        // dropped too.
        throw UserError(BillingText::VoucherTaken);
    }
}

} // namespace ComplexVoucher
