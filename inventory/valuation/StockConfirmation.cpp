/*
 * Confirms and recalls stock documents. confirm stores the head totals, has post turn the
 * document's lines into voucher lines by the type's template and post them, lets fixAccounts write
 * ledger accounts onto the lines, and sets the head's flag to 2; recall withdraws the posting and
 * sets it to 1. Flag 3 means final and stops both. Each runs in one transaction whose commit comes
 * last, so an exception on the way leaves nothing committed.
 */
#include "valuation/StockConfirmation.h"

#include "Figures.h"
#include "TemplateFormula.h"
#include "accounts/AccountCodes.h"
#include "db/Database.h"
#include "documents/StockDocuments.h"
#include "ui/MessageService.h"
#include "valuation/ValuationTexts.h"
#include "vouchers/DayVoucherPosting.h"
#include "vouchers/VoucherService.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <array>

namespace StockConfirmation {

namespace {

// Begins with a space so that it can follow a table name directly. Its placeholders come after
// those of a SET clause, so keyBinds goes last there.
const QString KeyWhere = QStringLiteral(" WHERE r_year = ? AND anbar = ? AND type = ? AND sanad_no = ?");

// The order must match KeyWhere; the joined queries in post and fixAccounts rely on the same
// order.
QVariantList keyBinds(const DocumentKey &k) { return {k.year, k.warehouse, k.type, k.number}; }

/// The document as its kind keys it.
DocumentKinds::Key kindKey(const DocumentKey &k) { return {k.year, k.number, {k.warehouse, k.type}}; }

/// An integer account column: 0 or null is none.
qint64 account(const QVariant &v) { return v.isNull() ? 0 : Db::toInt64(v); }

// Null and empty both become NoDetail, so callers never get an empty detail from a missing one.
// Longer text is cut to its first five characters.
QString detailOf(const QVariant &v)
{
    if (v.isNull())
        return Vouchers::NoDetail;
    const QString t = AccountCodes::detailText(v.toString());
    return t.isEmpty() ? Vouchers::NoDetail : t.left(5);
}

/// A template line: debit 1, debit 2, credit 1, credit 2.
struct TemplateLine {
    // Zero marks an unused template line; post skips it and does not ask for its formula.
    qint64 account = 0;
    QString formula;
    // "k" stands for the item's detail and "t" for the document line's, in either letter case;
    // other text selects none.
    QString level1, level2;
    bool debit = true;
};

/// The accounts of one level (item, group, warehouse).
struct Accounts {
    // Tells a level that has no row from one whose accounts are all empty.
    bool found = false;
    qint64 credit = 0;     // moeinbes
    qint64 production = 0; // moeinbed7
    qint64 service = 0;    // moeinbed8
    qint64 admin = 0;      // moeinbed9
    qint64 receipt = 0;    // moeinBedVaredeh
};

// Reads five neighbouring columns from `first` on, in the order of AccountColumns; the callers
// start at 0, 1 or 4 depending on what they select before them.
Accounts accountsFrom(const QSqlQuery &q, int first)
{
    Accounts a;
    a.found = true;
    a.credit = account(q.value(first));
    a.production = account(q.value(first + 1));
    a.service = account(q.value(first + 2));
    a.admin = account(q.value(first + 3));
    a.receipt = account(q.value(first + 4));
    return a;
}

// fixAccounts splits this text at comma and space to prefix each column with its table alias, so
// the separator must stay exactly that.
const QString AccountColumns = QStringLiteral("moeinbes, moeinbed7, moeinbed8, moeinbed9, moeinBedVaredeh");

// Turns 0 back into a typed null, the reverse of account(), so that "no account" is not stored as
// account number 0.
QVariant accountValue(qint64 a) { return a ? QVariant::fromValue<qlonglong>(a) : QVariant(QMetaType(QMetaType::Int)); }

} // namespace

// Pads to four digits: 57 becomes "0057", and a longer number stays as it is.
QString ledgerAccount(qint64 account) { return QStringLiteral("%1").arg(account, 4, 10, QLatin1Char('0')); }

// A missing head and a head with a null flag both give no result; confirm then returns 0 and
// recall returns false, with nothing written.
std::optional<std::pair<int, QString>> Confirmation::head(const DocumentKey &key) const
{
    QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT flag, r_date FROM list_inout") + KeyWhere, keyBinds(key));
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return std::make_pair(q.value(0).toInt(), q.value(1).toString());
}

void Confirmation::requireNotFinal(const DocumentKey &key) const
{
    // Read again inside the transaction, the head locked on PostgreSQL: a
    // valuation of another workstation may have made the document final
    // since it was read, and a valuation waits for this transaction.
    const QVariant state = Db::scalar(m_db,
                                      QStringLiteral("SELECT flag FROM list_inout") + KeyWhere +
                                          (Db::isPostgres(m_db) ? QStringLiteral(" FOR UPDATE") : QString()),
                                      keyBinds(key));
    if (state.isValid() && !state.isNull() && state.toInt() == 3)
        throw UserError(ValuationText::DocumentFinal);
}

// Returns the number that post gives, or 0 when there is no head to confirm.
int Confirmation::confirm(const DocumentKey &key, const HeadTotals &totals, const Progress &progress)
{
    const auto h = head(key);
    if (!h)
        return 0;
    if (h->first == 3)
        throw UserError(ValuationText::DocumentFinal);
    QSqlQuery t = Db::exec(m_db, QStringLiteral("SELECT type_price FROM inout_setting WHERE anbar = ? AND code = ?"),
                           {key.warehouse, key.type});
    if (!t.next())
        throw UserError(ValuationText::TypeMissing);
    // Only a type_price of -1 asks for the issue accounts; null does not.
    const bool systemPriced = !t.value(0).isNull() && t.value(0).toInt() == -1;
    t.finish();

    TransactionGuard tx(m_db);
    // Must come before the first write, as the flag read above was taken outside the transaction.
    requireNotFinal(key);
    // A total that was not given is stored as null, which keeps it apart from a total of 0; post
    // makes the same distinction.
    Db::exec(m_db, QStringLiteral("UPDATE list_inout SET sayerHazinehha = ?, takhfif = ?") + KeyWhere,
             QVariantList{totals.otherCosts ? totals.otherCosts->toDb() : QVariant(QMetaType(QMetaType::LongLong)),
                          totals.discount ? totals.discount->toDb() : QVariant(QMetaType(QMetaType::LongLong))} +
                 keyBinds(key));
    const int number = post(key, h->second, totals);
    // Types below 30 get the receipt accounts, and these replace issue accounts when both are
    // asked for.
    fixAccounts(key, systemPriced, key.type < 30, progress);
    Db::exec(m_db, QStringLiteral("UPDATE list_inout SET flag = 2") + KeyWhere, keyBinds(key));
    tx.commit();
    return number;
}

// The accounts fixAccounts wrote on the lines and the totals on the head stay as they are; a later
// confirm writes them anew.
bool Confirmation::recall(const DocumentKey &key)
{
    const auto h = head(key);
    if (!h)
        return false;
    if (h->first == 3)
        throw UserError(ValuationText::DocumentFinal);
    TransactionGuard tx(m_db);
    requireNotFinal(key);
    Vouchers::VoucherService vouchers(m_db, m_user);
    Vouchers::DayVoucherPosting posting(vouchers);
    posting.recall(StockDocuments::StockDocumentKind, kindKey(key), key.year, ValuationText::VoucherClosedForRecall);
    Db::exec(m_db, QStringLiteral("UPDATE list_inout SET flag = 1") + KeyWhere, keyBinds(key));
    tx.commit();
    return true;
}

// Checks the template before reading any line, so a faulty one is refused even for a document
// without lines. It then builds voucher lines per document line, adds those for the totals and
// hands everything over in one posting.
int Confirmation::post(const DocumentKey &key, const QString &date, const HeadTotals &totals)
{
    // The type's template and its checks.
    QSqlQuery t =
        Db::exec(m_db,
                 QStringLiteral("SELECT name, moeinbed1, formolbed1, taf1bed1, taf2bed1, moeinbed2, formolbed2, "
                                "taf1bed2, taf2bed2, moeinbes1, formolbes1, taf1bes1, taf2bes1, moeinbes2, "
                                "formolbes2, taf1bes2, taf2bes2, moeinbed3, moeinbes3, moeinbed4, moeinbes4, "
                                "sharhnote FROM inout_setting WHERE anbar = ? AND code = ?"),
                 {key.warehouse, key.type});
    if (!t.next())
        throw UserError(ValuationText::TypeMissing);
    const QString typeName = t.value(0).toString();
    std::array<TemplateLine, 4> tl;
    for (int i = 0; i < 4; ++i) {
        // Each template line takes four columns after the name, so the third (i = 2) starts at 9,
        // `moeinbes1`. The fixed indexes from 17 on depend on the same SELECT order.
        const int c = 1 + i * 4;
        tl[i].account = account(t.value(c));
        tl[i].formula = t.value(c + 1).toString().trimmed();
        tl[i].level1 = t.value(c + 2).toString().trimmed();
        tl[i].level2 = t.value(c + 3).toString().trimmed();
        tl[i].debit = i < 2;
    }
    const qint64 discountDebit = account(t.value(17)), discountCredit = account(t.value(18));
    const qint64 otherDebit = account(t.value(19)), otherCredit = account(t.value(20));
    const QString noteCaption = t.value(21).toString();
    t.finish();
    // One debit and one credit account are enough, but each account that is set needs a formula.
    if (!tl[0].account && !tl[1].account)
        throw UserError(ValuationText::NoDebitAccount);
    if (!tl[2].account && !tl[3].account)
        throw UserError(ValuationText::NoCreditAccount);
    if ((tl[0].account && tl[0].formula.isEmpty()) || (tl[1].account && tl[1].formula.isEmpty()))
        throw UserError(ValuationText::NoDebitFormula);
    if ((tl[2].account && tl[2].formula.isEmpty()) || (tl[3].account && tl[3].formula.isEmpty()))
        throw UserError(ValuationText::NoCreditFormula);
    for (const TemplateLine &l : tl)
        if (l.account && !TemplateFormula::isValid(l.formula))
            throw UserError(ValuationText::FormulaInvalid(l.formula));

    Vouchers::VoucherService vouchers(m_db, m_user);
    Vouchers::DayVoucherPosting posting(vouchers);
    // Refused before the lines are computed when the document's own lines
    // sit in a confirmed or final voucher (the posting checks it again).
    if (const auto closed = posting.closedVoucher(StockDocuments::StockDocumentKind, kindKey(key), key.year))
        throw UserError(Vouchers::DayVoucherPosting::refusalNaming(ValuationText::VoucherClosedForPosting, *closed));

    // The voucher lines, line by line in the order of the document.
    const QString number = QString::number(key.number);
    auto voucherLine = [&](const QString &moein, const QString &t1, const QString &name, Money amount, bool debit) {
        Vouchers::Line l;
        l.moein = moein;
        l.tafsily = t1;
        l.name = name;
        (debit ? l.debit : l.credit) = amount;
        l.flag = Vouchers::FlagTemporary;
        l.type = Vouchers::TypeSubLedger;
        l.date = date;
        return l;
    };
    QVector<Vouchers::Line> lines;
    QString firstDetail;
    bool first = true;
    QSqlQuery q =
        Db::exec(m_db,
                 QStringLiteral("SELECT i.radif, i.sharh, i.tedad, i.fi, i.takhfif, i.maliat, i.sayerHazineh, "
                                "i.mablagh_kol, i.fig, i.mablaghG, i.tafsil, i.note, k.tafsil FROM inout i "
                                "LEFT JOIN kala k ON k.r_year = i.r_year AND k.anbar = i.anbar AND k.code = i.code "
                                "WHERE i.r_year = ? AND i.anbar = ? AND i.type = ? AND i.sanad_no = ? "
                                "ORDER BY i.radif"),
                 keyBinds(key));
    while (q.next()) {
        const int radif = q.value(0).toInt();
        const Quantity qty = Quantity::fromDb(q.value(2));
        const Money fi = Money::fromDb(q.value(3));
        // These keys are the names a formula can use. The quantity passes its raw integer to
        // Money, which gives the same number only as long as both types share one scale.
        const QHash<QString, Money> values = {{QStringLiteral("tedad"), Money::fromRaw(qty.raw())},
                                              {QStringLiteral("fi"), fi},
                                              {QStringLiteral("takhfif"), Money::fromDb(q.value(4))},
                                              {QStringLiteral("maliat"), Money::fromDb(q.value(5))},
                                              {QStringLiteral("sayerHazineh"), Money::fromDb(q.value(6))},
                                              {QStringLiteral("mablagh_kol"), Money::fromDb(q.value(7))},
                                              {QStringLiteral("fig"), Money::fromDb(q.value(8))},
                                              {QStringLiteral("mablaghG"), Money::fromDb(q.value(9))}};
        const QString lineDetail = detailOf(q.value(10));
        const QString itemDetail = detailOf(q.value(12));
        // The first line's detail is kept for the discount and cost lines, which belong to the
        // document as a whole.
        if (first) {
            firstDetail = lineDetail;
            first = false;
        }
        QString name = typeName + QStringLiteral("  ") + q.value(1).toString() + ValuationText::Quantity +
            qty.toPlainString() + ValuationText::Price + fi.toPlainString();
        const QString note = q.value(11).toString();
        if (!note.trimmed().isEmpty())
            name += QStringLiteral(" ") + noteCaption + QStringLiteral(" ") + note;
        for (const TemplateLine &l : tl) {
            if (!l.account)
                continue;
            Money amount;
            try {
                amount = TemplateFormula::evaluate(l.formula, values);
            } catch (const TemplateFormula::Error &) {
                // Both failures are reported with the formula and the line's `radif`, so the user
                // can find the line; the exception also ends the confirmation before its commit.
                throw UserError(ValuationText::FormulaNotComputable(l.formula, radif));
            } catch (const MoneyOverflow &) {
                throw UserError(ValuationText::FormulaNotComputable(l.formula, radif));
            }
            // A formula that comes to zero adds no voucher line.
            if (amount.isZero())
                continue;
            QString t1 = Vouchers::NoDetail;
            QString t2 = Vouchers::NoDetail;
            auto levelDetail = [&](const QString &s) -> std::optional<QString> {
                if (s.compare(QLatin1String("k"), Qt::CaseInsensitive) == 0)
                    return itemDetail;
                if (s.compare(QLatin1String("t"), Qt::CaseInsensitive) == 0)
                    return lineDetail;
                return std::nullopt;
            };
            // The second level counts only if the first is recognised. "k" with "t" gives the
            // item's detail and then the line's; a blank first level with "t" leaves both at
            // NoDetail.
            if (const auto d1 = levelDetail(l.level1)) {
                t1 = *d1;
                if (const auto d2 = levelDetail(l.level2))
                    t2 = *d2;
            }
            Vouchers::Line v = voucherLine(ledgerAccount(l.account), t1, name, amount, l.debit);
            v.tafsily2 = t2;
            lines.append(v);
        }
    }
    q.finish();
    // Still empty only when the document has no lines.
    if (firstDetail.isEmpty())
        firstDetail = Vouchers::NoDetail;
    // Discount and other costs, once per document, also when the total is 0.
    auto totalLines = [&](qint64 debit, qint64 credit, const std::optional<Money> &total, const QString &text) {
        if (!total)
            return;
        if (debit)
            lines.append(voucherLine(ledgerAccount(debit), firstDetail, text + number, *total, true));
        if (credit)
            lines.append(voucherLine(ledgerAccount(credit), firstDetail, text + number, *total, false));
    };
    totalLines(discountDebit, discountCredit, totals.discount, ValuationText::DiscountLine);
    totalLines(otherDebit, otherCredit, totals.otherCosts, ValuationText::OtherCostsLine);

    Vouchers::DocumentPosting p;
    p.kind = &StockDocuments::StockDocumentKind;
    p.document = kindKey(key);
    p.year = key.year;
    p.date = date;
    p.description = ValuationText::DayVoucherDescription + date;
    p.lines = lines;
    p.refusal = ValuationText::VoucherClosedForPosting;
    return posting.post(p);
}

// Looks for accounts on the item first, then its group, then the warehouse, and stores them in
// `moein` (debit) and `moeinbes` (credit). A side for which nothing is found is set to null,
// replacing what was there.
void Confirmation::fixAccounts(const DocumentKey &key, bool issueAccounts, bool receiptAccounts,
                               const Progress &progress)
{
    if (!issueAccounts && !receiptAccounts)
        return;
    // The centre types of the year's cost centres.
    QHash<QString, int> centreTypes;
    {
        QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT markaz_hazineh, type_moein FROM j1 WHERE r_year = ?"),
                               {key.year.toInt()});
        // A null centre type counts as 0, as does a detail that is not found here later; 0 leads
        // to the production account.
        while (q.next())
            centreTypes.insert(q.value(0).toString().trimmed(), q.value(1).isNull() ? 0 : q.value(1).toInt());
    }
    Accounts store;
    {
        QSqlQuery q =
            Db::exec(m_db, QStringLiteral("SELECT ") + AccountColumns + QStringLiteral(" FROM anbar WHERE code = ?"),
                     {key.warehouse});
        if (q.next())
            store = accountsFrom(q, 0);
    }
    QHash<int, Accounts> groups;
    {
        QSqlQuery q = Db::exec(m_db,
                               QStringLiteral("SELECT code, ") + AccountColumns +
                                   QStringLiteral(" FROM kala_group WHERE r_year = ? AND anbar = ?"),
                               {key.year.toInt(), key.warehouse});
        while (q.next())
            groups.insert(q.value(0).toInt(), accountsFrom(q, 1));
    }
    struct Row {
        int radif;
        qint64 debit, credit;
    };
    QVector<Row> rows;
    QSqlQuery q =
        Db::exec(m_db,
                 QStringLiteral("SELECT i.radif, i.code, i.tafsil, k.code, k.") +
                     AccountColumns.split(QStringLiteral(", ")).join(QStringLiteral(", k.")) +
                     QStringLiteral(" FROM inout i LEFT JOIN kala k ON k.r_year = i.r_year AND k.anbar = i.anbar "
                                    "AND k.code = i.code WHERE i.r_year = ? AND i.anbar = ? AND i.type = ? "
                                    "AND i.sanad_no = ? ORDER BY i.radif"),
                 keyBinds(key));
    while (q.next()) {
        // A null k.code means that the join found no item, so this level is skipped.
        const Accounts item = q.value(3).isNull() ? Accounts{} : accountsFrom(q, 4);
        const QString itemCode = q.value(1).isNull() ? QString() : QString::number(Db::toInt64(q.value(1)));
        // The group is the first two digits of the item code, 12 for 120045; a code of one digit
        // has no group.
        const Accounts group = itemCode.size() >= 2 ? groups.value(itemCode.left(2).toInt()) : Accounts{};
        const std::array<const Accounts *, 3> levels = {&item, &group, &store};
        qint64 debit = 0, credit = 0;
        if (issueAccounts) {
            int centre = 0;
            const QString detail = q.value(2).toString().trimmed();
            if (!detail.isEmpty())
                centre = centreTypes.value(AccountCodes::detailText(detail), 0);
            // The search ends at the first level that gives a debit, but until then a deeper
            // credit replaces an earlier one. If the item has only credit 100 and the group has
            // production 300 and credit 200, the result is 300 and 200; without the group's credit
            // it is 300 and 100. Other centre types, such as 1, give no debit, so all levels are
            // visited.
            for (const Accounts *a : levels) {
                if (debit)
                    break;
                if (!a->found)
                    continue;
                if (centre == 0 || centre == 3)
                    debit = a->production;
                else if (centre == 2)
                    debit = a->service;
                else if (centre == 5)
                    debit = a->admin;
                if (a->credit)
                    credit = a->credit;
            }
        }
        if (receiptAccounts) {
            // Drops what the issue search found. The first level with either account settles both
            // sides: receipt 500 and credit 120 give debit 120 and credit 500, while receipt 500
            // alone gives 500 on both.
            debit = credit = 0;
            for (const Accounts *a : levels) {
                if (!a->found || (!a->receipt && !a->credit))
                    continue;
                credit = a->receipt;
                debit = a->credit ? a->credit : a->receipt;
                break;
            }
        }
        rows.append({q.value(0).toInt(), debit, credit});
    }
    q.finish();
    // Written in chunks of one statement each, not a statement per line.
    constexpr int Chunk = 200;
    // 450 lines go as 200, 200 and 50, which keeps the number of placeholders in a statement
    // bounded.
    for (int start = 0; start < rows.size(); start += Chunk) {
        const int end = std::min<int>(rows.size(), start + Chunk);
        QString debitCases, creditCases, in;
        QVariantList debitBinds, creditBinds, inBinds;
        for (int i = start; i < end; ++i) {
            debitCases += QStringLiteral(" WHEN ? THEN CAST(? AS INTEGER)");
            debitBinds << rows[i].radif << accountValue(rows[i].debit);
            creditCases += QStringLiteral(" WHEN ? THEN CAST(? AS INTEGER)");
            creditBinds << rows[i].radif << accountValue(rows[i].credit);
            in += i == start ? QStringLiteral("?") : QStringLiteral(", ?");
            inBinds << rows[i].radif;
            // Reports a line when it is added to the statement, before the UPDATE of its chunk
            // runs.
            if (progress)
                progress(i + 1, int(rows.size()));
        }
        // The binds follow the text: debit cases, credit cases, key, then the IN list. That list
        // is essential, because a CASE without ELSE gives null and would wipe the accounts of
        // lines outside the chunk.
        Db::exec(m_db,
                 QStringLiteral("UPDATE inout SET moein = CASE radif") + debitCases +
                     QStringLiteral(" END, moeinbes = CASE radif") + creditCases + QStringLiteral(" END") + KeyWhere +
                     QStringLiteral(" AND radif IN (") + in + QStringLiteral(")"),
                 debitBinds + creditBinds + keyBinds(key) + inBinds);
    }
}

} // namespace StockConfirmation
