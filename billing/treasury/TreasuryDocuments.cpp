/*
 * Keeps receipts and payments in their two tables and posts each one to the voucher of its day.
 * The kind given to the constructor picks the table, the extra columns, the settings and the side
 * of the posting. save() is the way in for writing: checked() turns the typed entry into a
 * Document, then the row and the voucher lines from postingLines() are written in one transaction
 * under a numbering lock. Serials drawn outside that lock are only a proposal. The remaining
 * methods read: navigation, look-ups for the form and the data set for printing.
 */
#include "treasury/TreasuryDocuments.h"

#include "BillingTexts.h"
#include "DataSet.h"
#include "Figures.h"
#include "Settings.h"
#include "accounts/AccountCodes.h"
#include "accounts/DetailLookup.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "treasury/TreasuryTexts.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherService.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace Treasury {

namespace {

// Settings tabs of the posting accounts, for the message of an empty one.
const QString TabReceipt = QStringLiteral("دریافت");
const QString TabPayment = QStringLiteral("پرداخت");

// The null carries an integer type, so an empty code or amount is bound as a number and not as an
// untyped value.
QVariant nullInt() { return QVariant(QMetaType(QMetaType::LongLong)); }
QVariant orNull(const std::optional<qint64> &v) { return v ? QVariant::fromValue<qlonglong>(*v) : nullInt(); }
QVariant orNull(const std::optional<Money> &m) { return m ? m->toDb() : nullInt(); }
QVariant orNull(const std::optional<int> &v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int)); }

std::optional<qint64> int64Of(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return Db::toInt64(v);
}
std::optional<Money> moneyOf(const QVariant &v)
{
    // Null stays empty instead of becoming zero, so an amount that was left blank is shown blank
    // again when the document is loaded.
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return Money::fromDb(v);
}
QString textOf(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

/// A subsidiary code kept in an integer column, as the chart writes it.
QString ledgerCode(qint64 code) { return QStringLiteral("%1").arg(code, 4, 10, QLatin1Char('0')); }

/// A typed code or serial; nullopt for blank text or text that is no whole
/// number.
std::optional<qint64> typedWhole(const QString &text)
{
    return Figures::tryWhole(text, QString(), Figures::Sign::NonNegative, nullptr);
}

// Shared by load() and insert(). insert() lists its 19 question marks and values in this same
// order, so a column added here needs a mark and a value there; load() reads by name and does not
// depend on the order.
const QString Columns = QStringLiteral(
    "r_year, sn, r_date, tafsil, sharh, babat, Nprice, Fprice, fishNo, tafsilbank, sharhBank, Cprice, checkno, "
    "sarresid, sanadmali, tafsiltankah, sharhtankah, moein, sharhmoein");

} // namespace

Documents::Documents(const QSqlDatabase &db, Kind kind, const QString &year, const QString &userCode)
    : m_db(db),
      m_kind(kind),
      m_year(year),
      m_user(userCode)
{}

// sanadmali is the column that links a document to its voucher. insert() stores it as null and
// update() leaves it out, so neither of them sets a voucher number.
const DocumentKinds::Kind ReceiptKind{
    .id = DocumentKinds::KindId::Receipt,
    .table = "daryaft",
    .number = "sn",
    .posting = {{.tag = "Daryaft",
                 .tagEnd = DocumentKinds::TagEnd::Number,
                 .intoRecorded = false,
                 .backLinks = {{"daryaft", "sanadmali"}}}},
};
const DocumentKinds::Kind PaymentKind{
    .id = DocumentKinds::KindId::Payment,
    .table = "Pardakht",
    .number = "sn",
    .posting = {{.tag = "Pardakht",
                 .tagEnd = DocumentKinds::TagEnd::Number,
                 .intoRecorded = false,
                 .backLinks = {{"Pardakht", "sanadmali"}}}},
};
namespace {
// The constant exists only for its initialiser, which registers the kind during start-up. It must
// stay below the kind's definition, because objects in one source file are initialised in the
// order they are written.
[[maybe_unused]] const bool receiptDeclared = DocumentKinds::declare(ReceiptKind);
[[maybe_unused]] const bool paymentDeclared = DocumentKinds::declare(PaymentKind);
} // namespace

const DocumentKinds::Kind &Documents::documentKind() const
{
    // The reference is to a constant of the namespace, so it remains valid after this object is
    // gone; post() relies on that when it takes its address.
    return m_kind == Kind::Receipt ? ReceiptKind : PaymentKind;
}

// A table name cannot be bound as a parameter, so it is joined into the statements as text, taken
// from the kind's constant and not from input.
QString Documents::table() const { return QLatin1String(documentKind().table.text()); }

// ---- serials and navigation ------------------------------------------------

qint64 Documents::nextSerial() const
{
    // The first document of a year gets 1, and after 41 comes 42. Gaps left by removed documents
    // below the highest are not filled. Two workstations can read the same number, which is why
    // save() calls this again under its lock.
    return Db::toInt64(Db::scalar(
        m_db, QStringLiteral("SELECT COALESCE(MAX(sn), 0) + 1 FROM ") + table() + QStringLiteral(" WHERE r_year = ?"),
        {m_year.toInt()}));
}

std::optional<Document> Documents::load(qint64 serial) const
{
    // The tables differ in their last columns: receipts have a note, payments a second bank for
    // the cheque. The same split returns in insert() and update().
    QString columns = Columns + QLatin1String(m_kind == Kind::Receipt ? ", note" : ", tafsilbank1, sharhBank1");
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table() +
                               QStringLiteral(" WHERE r_year = ? AND sn = ?"),
                           {m_year.toInt(), serial});
    if (!q.next())
        return std::nullopt;
    const QSqlRecord r = q.record();
    Document d;
    d.serial = Db::toInt64(r.value(QStringLiteral("sn")));
    d.date = textOf(r.value(QStringLiteral("r_date")));
    d.party = int64Of(r.value(QStringLiteral("tafsil")));
    d.partyName = textOf(r.value(QStringLiteral("sharh")));
    d.purpose = textOf(r.value(QStringLiteral("babat")));
    d.cash = moneyOf(r.value(QStringLiteral("Nprice")));
    d.bank = moneyOf(r.value(QStringLiteral("Fprice")));
    d.bankReference = textOf(r.value(QStringLiteral("fishNo")));
    d.bankAccount = int64Of(r.value(QStringLiteral("tafsilbank")));
    d.bankName = textOf(r.value(QStringLiteral("sharhBank")));
    d.cheque = moneyOf(r.value(QStringLiteral("Cprice")));
    d.chequeNumber = textOf(r.value(QStringLiteral("checkno")));
    d.dueDate = textOf(r.value(QStringLiteral("sarresid")));
    // A null means that the row has no voucher recorded; the number then stays empty instead of
    // turning into voucher 0.
    if (const auto v = int64Of(r.value(QStringLiteral("sanadmali"))))
        d.voucher = int(*v);
    d.staff = int64Of(r.value(QStringLiteral("tafsiltankah")));
    d.staffName = textOf(r.value(QStringLiteral("sharhtankah")));
    d.subsidiary = int64Of(r.value(QStringLiteral("moein")));
    d.subsidiaryName = textOf(r.value(QStringLiteral("sharhmoein")));
    if (m_kind == Kind::Receipt) {
        d.note = textOf(r.value(QStringLiteral("note")));
    } else {
        d.chequeBank = int64Of(r.value(QStringLiteral("tafsilbank1")));
        d.chequeBankName = textOf(r.value(QStringLiteral("sharhBank1")));
    }
    return d;
}

DocumentBrowse::Target Documents::browseTarget() const
{
    return DocumentKinds::browseTarget(documentKind(), m_year.toInt());
}

std::optional<qint64> Documents::first() const { return DocumentBrowse::first(m_db, browseTarget()); }

std::optional<qint64> Documents::last() const { return DocumentBrowse::last(m_db, browseTarget()); }

std::optional<qint64> Documents::after(qint64 serial) const
{
    return DocumentBrowse::after(m_db, browseTarget(), serial);
}

std::optional<qint64> Documents::before(qint64 serial) const
{
    return DocumentBrowse::before(m_db, browseTarget(), serial);
}

// ---- look-ups --------------------------------------------------------------

QVector<Offered> Documents::offeredAccounts() const
{
    QVector<Offered> out;
    // The flag column that is tested depends on the kind. The year is bound as text for this
    // table, but as a number for the document tables, so each query must keep the form it has.
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT code, moein FROM moein WHERE r_year = ? AND ") +
                               QLatin1String(m_kind == Kind::Receipt ? "daryaft" : "pardakht") +
                               QStringLiteral(" = ? ORDER BY code"),
                           {m_year, true});
    while (q.next())
        out.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    return out;
}

QStringList Documents::allowedGroups(const QString &subsidiary) const
{
    QStringList groups;
    // Without a subsidiary there are no groups, and the database is not asked.
    if (subsidiary.trimmed().isEmpty())
        return groups;
    QSqlQuery q =
        Db::exec(m_db,
                 QStringLiteral("SELECT DISTINCT tafsily FROM tafsily_for_moein WHERE r_year = ? AND moein = ? "
                                "ORDER BY tafsily"),
                 {m_year.toInt(), subsidiary.trimmed()});
    // The trip through an integer gives every group its plain decimal form, without padding or
    // leading zeros.
    while (q.next())
        groups << QString::number(q.value(0).toInt());
    return groups;
}

std::optional<QString> Documents::partyName(const QStringList &groups, const QString &typed) const
{
    return DetailLookup::name(m_db, m_year, DetailLookup::Source::details(groups), typed);
}

std::optional<QString> Documents::staffName(const QString &typed) const
{
    // Staff are looked up in the groups of the setting personal, independent of the chosen
    // subsidiary, unlike the party.
    return DetailLookup::name(m_db, m_year, DetailLookup::Source::detailsOfSetting(QStringLiteral("personal")), typed);
}

Money Documents::previousBalance(const QString &typed) const
{
    // The typed code is read as a number and written out again before detailCode() gets it, so
    // spaces or leading zeros do not change which account is found. Blank or unreadable text gives
    // a zero balance, not an error, as the field may be half typed.
    const auto code = typedWhole(typed);
    if (!code)
        return {};
    const auto detail = Vouchers::detailCode(QString::number(*code));
    if (!detail)
        return {};
    const SqlInList in = Settings::current().textInList(QStringLiteral("paygiri"));
    // With no subsidiaries to follow there is nothing to add up, and the IN list would be empty.
    if (in.isEmpty())
        return {};
    // Debits less credits: 900 against 400 gives 500, and a negative result means that the account
    // is in credit. The binds follow the text: year, subsidiaries, detail code. Lines of every
    // type and date in the year are included.
    const QVariant v = Db::scalar(m_db,
                                  QStringLiteral("SELECT ") + Db::sumMoney(QStringLiteral("bedehkar")) +
                                      QStringLiteral(" - ") + Db::sumMoney(QStringLiteral("bestankar")) +
                                      QStringLiteral(" FROM mas_doc WHERE r_year = ? AND moein IN (") +
                                      in.placeholders + QStringLiteral(") AND tafsily = ?"),
                                  QVariantList{m_year} + in.binds + QVariantList{*detail});
    return Money::fromDb(v.isNull() ? QVariant(0) : v);
}

QVector<Offered> Documents::bankAccounts() const
{
    QVector<Offered> out;
    const SqlInList in = Settings::current().textInList(QStringLiteral("bank"));
    if (in.isEmpty())
        return out;
    // Ordered by code, so the names that bankNames() hands to the form come in the same order.
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ? AND tafgroup IN (") +
                               in.placeholders + QStringLiteral(") ORDER BY code"),
                           QVariantList{m_year} + in.binds);
    while (q.next())
        out.append({QString::number(Db::toInt64(q.value(0))), q.value(1).toString()});
    return out;
}

QStringList Documents::bankNames() const
{
    QStringList names;
    // Two accounts with the same name appear twice here; bankCode() resolves either of them to the
    // lower code.
    for (const Offered &b : bankAccounts())
        names << b.name;
    return names;
}

void Documents::openPrint(DataSet &into, qint64 serial) const
{
    // The suffix is chosen now and copied into the lambda, which then no longer needs this object.
    const QString suffix = m_kind == Kind::Receipt ? BillingText::Rial : BillingText::RialWithBlank;
    into.setCalculatedFields(
        {QStringLiteral("ssn"), QStringLiteral("ssf"), QStringLiteral("ssb")}, [suffix](DataSet &s) {
            // Pairs each calculated text field with the amount it spells out. A null amount is
            // handed on as empty, not as zero.
            const QList<QPair<QString, QString>> words = {{QStringLiteral("ssn"), QStringLiteral("Nprice")},
                                                          {QStringLiteral("ssf"), QStringLiteral("Fprice")},
                                                          {QStringLiteral("ssb"), QStringLiteral("Cprice")}};
            for (int row = 0; row < s.rowCount(); ++row)
                for (const auto &[field, amount] : words)
                    s.setValue(row, field, BillingText::AmountInWords(moneyOf(s.value(row, amount)), suffix));
        });
    // The calculated and the money fields are set before open(), so they are known when the row is
    // read.
    into.setMoneyFields({QStringLiteral("Nprice"), QStringLiteral("Fprice"), QStringLiteral("Cprice")});
    into.open(m_db, QStringLiteral("SELECT * FROM ") + table() + QStringLiteral(" WHERE r_year = ? AND sn = ?"),
              {m_year.toInt(), serial});
}

std::optional<qint64> Documents::bankCode(const QString &name) const
{
    const SqlInList in = Settings::current().textInList(QStringLiteral("bank"));
    // An empty name is no choice of bank, so no account is searched for.
    if (in.isEmpty() || name.isEmpty())
        return std::nullopt;
    // MIN returns one row in every case: null when no account has the name, which becomes an empty
    // result, and the lowest code when several do, so 1002 out of 1005 and 1002.
    return int64Of(
        Db::scalar(m_db,
                   QStringLiteral("SELECT MIN(code) FROM accountent WHERE r_year = ? AND name = ? AND tafgroup IN (") +
                       in.placeholders + QStringLiteral(")"),
                   QVariantList{m_year, name} + in.binds));
}

Vouchers::Placement Documents::placement(const Document &d) const
{
    Vouchers::VoucherService vouchers(m_db, m_user);
    // Uses the same kind, year and serial that post() hands over, so the place shown is looked up
    // under the identity the document was posted with.
    return Vouchers::DayVoucherPosting(vouchers).placement(documentKind(), {m_year.toInt(), d.serial}, m_year);
}

// ---- checks ------------------------------------------------------------

Document Documents::checked(Mode mode, const Entry &e, const QString &yearStart, const QString &yearEnd) const
{
    using namespace TreasuryText;
    // The digits are made Latin first because the year limits below are compared as text, and
    // other digits would sort differently.
    const QString date = InputRules::LatinDigits(e.date.trimmed());
    if (e.serial.trimmed().isEmpty() || date.isEmpty() || e.party.trimmed().isEmpty())
        throw UserError(Incomplete);
    // The staff member is looked up again: a label left from an earlier
    // code is not a name.
    const std::optional<QString> staff = e.staff.trimmed().isEmpty() ? std::nullopt : staffName(e.staff);
    // The cash line is posted to the staff member's detail account, so cash needs a staff code
    // that was found. A payment needs one whatever its amounts are.
    if (!e.cash.trimmed().isEmpty() && !staff)
        throw UserError(Incomplete);
    if (m_kind == Kind::Payment && !staff)
        throw UserError(Incomplete);
    if (const QString m = DateValidationMessage(date); !m.isEmpty())
        throw UserError(m);
    // Comparing text works because the dates run from year to day in a fixed width. The date has
    // passed its validation by now, and the limits must have the same form.
    if (date < yearStart || date > yearEnd)
        throw UserError(DateOutOfYear);
    // No account chosen: the party's groups and its line have no account.
    const QString subsidiary = e.subsidiary.trimmed();
    const auto subsidiaryCode = typedWhole(subsidiary);
    if (!subsidiaryCode)
        throw UserError(Incomplete);
    // The party is searched only in the groups allowed for the chosen subsidiary, so a code that
    // exists elsewhere in the chart is still refused.
    const std::optional<QString> party = partyName(allowedGroups(subsidiary), e.party);
    if (!party)
        throw UserError(WrongParty);
    // This looks only at whether something was typed; the amounts themselves are read further
    // down.
    if (e.cash.trimmed().isEmpty() && e.bank.trimmed().isEmpty() && e.cheque.trimmed().isEmpty())
        throw UserError(Incomplete);
    // The bank is resolved even when no bank amount was typed, and is then stored with the
    // document. Failing to find it is an error only when there is an amount to post on it.
    const std::optional<qint64> bankAccount = bankCode(e.bankName);
    if (!e.bank.trimmed().isEmpty() && !bankAccount)
        throw UserError(WrongBank);
    // Stays empty for receipts, where the cheque is posted to the payer and not to one of the own
    // banks.
    std::optional<qint64> chequeBank;
    if (m_kind == Kind::Payment) {
        chequeBank = bankCode(e.chequeBankName);
        if (!e.cheque.trimmed().isEmpty() && !chequeBank)
            throw UserError(WrongBank);
    }
    // The amounts and the due date are read exactly or refused by name: a
    // figure that does not read, does not fit or is negative is never
    // stored or posted as another one. Blank is "none".
    const bool receipt = m_kind == Kind::Receipt;
    const std::optional<Money> cash = Figures::optionalAmount(e.cash, CashCaption);
    const std::optional<Money> bank = Figures::optionalAmount(e.bank, receipt ? DepositCaption : ChequeNowCaption);
    const std::optional<Money> cheque = Figures::optionalAmount(e.cheque, receipt ? ChequeCaption : ChequeLaterCaption);
    const QString dueDate = Figures::optionalDate(e.dueDate, DueDateCaption);

    Document d;
    // In any other mode the checks above still run, but the result is an empty document; save()
    // then works on the stored one.
    if (mode == Mode::New || mode == Mode::Edit) {
        // In a new document this is just the number that the form showed; save() replaces it with
        // one drawn under the lock.
        d.serial = typedWhole(e.serial).value_or(0);
        d.date = date;
        d.party = typedWhole(e.party);
        d.partyName = *party;
        d.purpose = e.purpose;
        d.cash = cash;
        d.bank = bank;
        d.bankReference = e.bankReference;
        d.bankAccount = bankAccount;
        d.bankName = e.bankName;
        d.cheque = cheque;
        d.chequeNumber = e.chequeNumber;
        d.dueDate = dueDate;
        d.note = e.note;
        d.chequeBank = chequeBank;
        d.chequeBankName = m_kind == Kind::Payment ? e.chequeBankName : QString();
        // The code is kept only when its name was found, so the row never has a staff code without
        // a name.
        d.staff = staff ? typedWhole(e.staff) : std::nullopt;
        d.staffName = staff.value_or(QString());
        d.subsidiary = subsidiaryCode;
        d.subsidiaryName = e.subsidiaryName;
    }
    return d;
}

// ---- posting -----------------------------------------------------------

QVector<Vouchers::Line> Documents::postingLines(const Document &d) const
{
    // A receipt with 100 cash, 200 by bank and a cheque of 300 gives three debits and one credit
    // of 600. A payment with the same amounts gives three credits and one debit of 600. The lines
    // therefore balance by construction, as long as each amount is also added to total.
    const bool receipt = m_kind == Kind::Receipt;
    const Settings &s = Settings::current();
    const QString tab = receipt ? TabReceipt : TabPayment;
    const QString serial = QString::number(d.serial);
    const QString name = (receipt ? QStringLiteral("دریافت بابت ") : QStringLiteral("پرداخت بابت ")) + d.purpose +
        (receipt ? QStringLiteral(" از ") : QStringLiteral(" به ")) + d.partyName;
    // Called only for an amount that is not zero, so a missing setting stops just the documents
    // that need it. The refusal names the settings tab and the caption; a code such as 45 becomes
    // "0045".
    auto account = [&](const char *column, const char16_t *caption) {
        const int code = s.integer(QLatin1String(column));
        if (code <= 0)
            throw UserError(TreasuryText::SettingMissing(tab, QString::fromUtf16(caption)));
        return ledgerCode(code);
    };
    // A missing code, or one that has no detail form, is posted without a detail account instead
    // of stopping the posting.
    auto detail = [](const std::optional<qint64> &code) {
        return code ? Vouchers::detailCode(QString::number(*code)).value_or(Vouchers::NoDetail) : Vouchers::NoDetail;
    };
    auto line = [&](const QString &moein, const std::optional<qint64> &t, Money amount, bool debit,
                    const QString &reference, const QVariant &due = {}) {
        Vouchers::Line l;
        l.date = d.date;
        l.moein = moein;
        l.tafsily = detail(t);
        // The description holds typed text of any length, so it is cut to the width that a voucher
        // line can take.
        l.name = name.left(Vouchers::DescriptionWidth);
        (debit ? l.debit : l.credit) = amount;
        l.mostNo = reference;
        // Null unless the caller passes a date; only the cheque line does.
        l.dueDate = due;
        l.flag = Vouchers::FlagTemporary;
        l.type = Vouchers::TypeSubLedger;
        l.writtenBy = m_user;
        return l;
    };
    // A blank amount and a typed zero are the same from here on: neither gets a line.
    const Money cash = d.cash.value_or(Money());
    const Money bank = d.bank.value_or(Money());
    const Money cheque = d.cheque.value_or(Money());
    QVector<Vouchers::Line> lines;
    Money total;
    // Receipts debit what came in and credit the payer; payments credit
    // what went out and debit the payee last.
    const bool in = receipt;
    // Cash lies with the staff member, so the line goes to that detail account and carries the
    // document's serial as its reference.
    if (!cash.isZero()) {
        lines << line(account(receipt ? "sandoghDaryaft" : "sandoghPardakht", u"تنخواه گردان"), d.staff, cash, in,
                      serial);
        total += cash;
    }
    if (!bank.isZero()) {
        // The reference is the bank's own number for the transfer, not the serial, so the line can
        // be matched with it.
        lines << line(account(receipt ? "bankDaryaft" : "bankPardakht", u"بانک"), d.bankAccount, bank, in,
                      d.bankReference);
        total += bank;
    }
    if (!cheque.isZero()) {
        // A receipt's cheque is held against the payer, a payment's against the bank account it is
        // drawn on. The cheque number is the reference and the due date goes along; an empty date
        // is passed as null, not as empty text.
        lines << line(
            account(receipt ? "asnadDaryaft" : "asnadPardakht", receipt ? u"اسناد دریافتنی" : u"اسناد پرداختنی"),
            receipt ? d.party : d.chequeBank, cheque, in, d.chequeNumber,
            d.dueDate.isEmpty() ? QVariant() : QVariant(d.dueDate));
        total += cheque;
    }
    // The counter line carries the sum of the lines above on the opposite side. With no amounts
    // there is nothing to balance and the list stays empty.
    if (!total.isZero()) {
        // checked() makes sure of the subsidiary for typed entries, but a stored document that is
        // posted again comes from load() and may have none.
        if (!d.subsidiary)
            throw UserError(TreasuryText::Incomplete);
        lines << line(ledgerCode(*d.subsidiary), d.party, total, !in, serial);
    }
    return lines;
}

int Documents::post(const Document &d) const
{
    Vouchers::VoucherService vouchers(m_db, m_user);
    Vouchers::DayVoucherPosting posting(vouchers);
    // The lines go into the day's voucher of the document's current date,
    // not back into the recorded one; that one is only asked whether it
    // still takes changes (the kind says so).
    Vouchers::DocumentPosting p;
    p.kind = &documentKind();
    p.document = {m_year.toInt(), d.serial};
    p.year = m_year;
    p.date = d.date;
    p.description = QStringLiteral(" بابت تاریخ ") + d.date;
    // The lines are built before the posting starts, so a missing setting is refused before the
    // voucher is touched.
    p.lines = postingLines(d);
    // The text given to the user when the voucher takes no more changes.
    p.refusal = TreasuryText::VoucherClosed;
    return posting.post(p);
}

void Documents::insert(const Document &d) const
{
    QString columns = Columns;
    QString marks = QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?");
    // One value for each name in Columns, in the same order. The fifteenth, sanadmali, is null
    // because a new document has no voucher yet.
    QVariantList binds{m_year.toInt(),        d.serial,       d.date,
                       orNull(d.party),       d.partyName,    d.purpose,
                       orNull(d.cash),        orNull(d.bank), d.bankReference,
                       orNull(d.bankAccount), d.bankName,     orNull(d.cheque),
                       d.chequeNumber,        d.dueDate,      orNull(std::optional<int>()),
                       orNull(d.staff),       d.staffName,    orNull(d.subsidiary),
                       d.subsidiaryName};
    // Names, marks and values grow together here; adding to just one of them makes the statement
    // fail.
    if (m_kind == Kind::Receipt) {
        columns += QStringLiteral(", note");
        marks += QStringLiteral(", ?");
        binds << d.note;
    } else {
        columns += QStringLiteral(", tafsilbank1, sharhBank1");
        marks += QStringLiteral(", ?, ?");
        binds << orNull(d.chequeBank) << d.chequeBankName;
    }
    Db::exec(m_db,
             QStringLiteral("INSERT INTO ") + table() + QStringLiteral(" (") + columns + QStringLiteral(") VALUES (") +
                 marks + QStringLiteral(")"),
             binds);
}

void Documents::update(const Document &d) const
{
    // The year and the serial identify the row and do not change. sanadmali is left out too, so an
    // edit does not overwrite the link to the voucher.
    QString sets = QStringLiteral(
        "r_date = ?, tafsil = ?, sharh = ?, babat = ?, Nprice = ?, Fprice = ?, fishNo = ?, tafsilbank = ?, "
        "sharhBank = ?, Cprice = ?, checkno = ?, sarresid = ?, tafsiltankah = ?, sharhtankah = ?, moein = ?, "
        "sharhmoein = ?");
    QVariantList binds{d.date,          orNull(d.party),  d.partyName,          d.purpose,
                       orNull(d.cash),  orNull(d.bank),   d.bankReference,      orNull(d.bankAccount),
                       d.bankName,      orNull(d.cheque), d.chequeNumber,       d.dueDate,
                       orNull(d.staff), d.staffName,      orNull(d.subsidiary), d.subsidiaryName};
    if (m_kind == Kind::Receipt) {
        sets += QStringLiteral(", note = ?");
        binds << d.note;
    } else {
        sets += QStringLiteral(", tafsilbank1 = ?, sharhBank1 = ?");
        binds << orNull(d.chequeBank) << d.chequeBankName;
    }
    // The year and the serial are appended last, after the extra columns of the kind, because the
    // WHERE clause stands at the end of the text.
    Db::exec(m_db,
             QStringLiteral("UPDATE ") + table() + QStringLiteral(" SET ") + sets +
                 QStringLiteral(" WHERE r_year = ? AND sn = ?"),
             binds << m_year.toInt() << d.serial);
}

namespace {

/// A second workstation stored the serial first (the key refused it).
bool serialTaken(const DbError &e)
{
    // The error is recognised by its text: the first wording is SQLite's, the second PostgreSQL's.
    // 23505 is the SQLSTATE of a unique violation and does not depend on the language of the
    // server's messages.
    const QString t = e.text();
    return t.contains(QLatin1String("UNIQUE constraint"), Qt::CaseInsensitive) ||
        t.contains(QLatin1String("duplicate key"), Qt::CaseInsensitive) || t.contains(QLatin1String("23505"));
}

} // namespace

Saved Documents::save(Mode mode, const Entry &entry, const QString &yearStart, const QString &yearEnd, bool confirmed)
{
    // All checks come before the first question and the first write, so the user is not asked to
    // confirm an entry that would be refused.
    Document d = checked(mode, entry, yearStart, yearEnd);
    // Receipts and payments, and also different years, have separate keys such as "daryaft:1402",
    // so they do not wait for each other. Every path that saves must build the key in the same
    // way.
    const QString lockKey = table().toLower() + QLatin1Char(':') + m_year;
    Saved saved;
    if (mode == Mode::New) {
        if (!confirmed) {
            // Nothing has been written yet. The caller shows the question and calls again with
            // confirmed set, which runs the checks once more.
            saved.question = TreasuryText::AskNew;
            return saved;
        }
        // The serial is drawn again inside the transaction, under the lock
        // every saving workstation takes; the key is the last guard, and a
        // serial taken meanwhile by a writer outside that lock is drawn anew.
        for (int attempt = 0;; ++attempt) {
            try {
                // Each attempt needs its own transaction, because PostgreSQL accepts no further
                // statements in one that has failed. The guard has left its scope before the catch
                // block runs.
                TransactionGuard tx(m_db);
                // The lock comes before the serial is read; the other way round, two workstations
                // could draw the same number.
                tx.lockNumbering(lockKey);
                d.serial = nextSerial();
                insert(d);
                // Row and voucher lines share the transaction, so a refused posting also takes
                // back the inserted row and its serial.
                saved.voucher = post(d);
                tx.commit();
                break;
            } catch (const DbError &e) {
                // The attempts run from 0 to 2, so the third failure is passed on. An error other
                // than a taken serial is passed on at once, since a new number would not help.
                if (attempt >= 2 || !serialTaken(e))
                    throw;
            }
        }
        saved.written = true;
        saved.serial = d.serial;
        return saved;
    }
    const auto serial = typedWhole(entry.serial);
    // A serial that does not read is treated like one that is not stored: there is no document to
    // change or to post again.
    const std::optional<Document> stored = serial ? load(*serial) : std::nullopt;
    if (!stored)
        throw UserError(TreasuryText::NotSavedYet);
    if (mode == Mode::Edit) {
        if (!confirmed) {
            saved.question = TreasuryText::AskEdit;
            return saved;
        }
        // The key comes from the stored row, and the recorded voucher is carried over because the
        // typed entry has none.
        d.serial = stored->serial;
        d.voucher = stored->voucher;
    } else {
        // Posting again uses the row as it is stored. What the form shows has been checked but is
        // not saved, and no question is asked.
        d = *stored;
    }
    // The posting refuses a closed voucher; the row's update goes with it.
    TransactionGuard tx(m_db);
    // Changes take the same lock as new documents, so the saves of one table and year run one
    // after another.
    tx.lockNumbering(lockKey);
    if (mode == Mode::Edit)
        update(d);
    // Runs after the update, so the voucher lines and the row both come from the same values of d.
    saved.voucher = post(d);
    tx.commit();
    // Set only after the commit; if anything above throws, the caller gets the error and no result
    // that says written.
    saved.written = true;
    saved.serial = d.serial;
    return saved;
}

} // namespace Treasury
