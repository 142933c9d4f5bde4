// Receipts and payments: the checks in their order, the posting tables, the
// repost that replaces exactly a document's own lines, the voucher that
// freezes a document, the save and posting kept or dropped together, and
// two workstations saving at once.

#include "Workstations.h"
#include "BillingTexts.h"
#include "DataSet.h"
#include "Figures.h"
#include "TestDatabase.h"
#include "helpers/NumberToStr.h"
#include "helpers/TextHelpers.h"
#include "treasury/TreasuryTexts.h"
#include "treasury_fixture.h"

#include <QMutex>
#include <algorithm>

namespace {

using namespace Treasury;
using namespace TreasuryText;
using Vouchers::RecordedState;

// Saves receipts and payments through the treasury fixture and compares what reaches the document
// tables, the voucher heads in list_asnad and the lines in mas_doc. A test fills an Entry and
// saves it: Mode::New allocates a serial, Mode::Edit rewrites the stored row, and Mode::None only
// posts the stored row again. A tag made of the kind and the serial, such as Daryaft1 or
// Pardakht1, ties voucher lines to their document. Expected serials, voucher numbers and row
// numbers are exact, so the order of saves inside a test matters and an added save shifts the
// figures after it.
class TreasuryDocuments : public TreasuryTest {};

// The words on the receipt, the payment and the invoice: one form of letters
// in the words, the rial after them as the prints write it, nothing for a
// fraction the words cannot say.
TEST(AmountInWords, SaysTheWholeAmountInOneFormOfLetters)
{
    for (const qint64 rials : {1LL, 1500LL, 2'000'002LL, 999'999'999LL}) {
        const QString words = BillingText::AmountInWords(Money::fromRials(rials));
        EXPECT_EQ(words, AmountToWords(QString::number(rials)) + QStringLiteral(" ریال")) << rials;
        // The currency suffix is cut off before the letter check, so the check covers the number
        // words alone. They must contain neither U+06CC nor U+06A9, the Persian yeh and kaf, which
        // look like their Arabic counterparts but compare as different characters.
        const QString said = words.chopped(BillingText::Rial.size());
        EXPECT_FALSE(said.contains(QChar(0x06CC)) || said.contains(QChar(0x06A9))) << rials;
    }
    // An absent amount gives an empty string with no currency word left hanging. So does 1250.5:
    // dropping the half rial would print words that disagree with the figure beside them.
    EXPECT_EQ(BillingText::AmountInWords(std::nullopt), QString());
    EXPECT_EQ(BillingText::AmountInWords(Money::parse(QStringLiteral("1250.5"))), QString());
    EXPECT_EQ(BillingText::AmountInWords(Money::fromRials(1000), BillingText::RialWithBlank),
              AmountToWords(QStringLiteral("1000")) + BillingText::Rial + u' ');
}

TEST_F(TreasuryDocuments, AReceiptPostsItsFourLinesAfterTheLastLineOfTheDatesVoucherTheCreditLast)
{
    // The date's only temporary voucher is an ordinary one entered by hand.
    head(5, Vouchers::FlagTemporary, QStringLiteral("1403/02/10"));
    Vouchers::Line hand;
    hand.moein = QStringLiteral("1101");
    hand.debit = Money::fromRials(5);
    // The credit starts as a copy of the debit line, so its debit has to be reset to zero;
    // otherwise one line would carry 5 on both sides. The pair takes rows 1 and 2 of voucher 5,
    // and the receipt must append after them.
    Vouchers::Line handCredit = hand;
    handCredit.moein = QStringLiteral("2101");
    handCredit.debit = Money();
    handCredit.credit = Money::fromRials(5);
    Vouchers::VoucherService(db, User).appendLines(Year, 5, {hand, handCredit});

    // All three ways of paying are used at once, so each has to find its own account. The amounts
    // carry thousands separators and the staff code is in Persian digits, which must end up as the
    // number 20.
    Entry e = entry(Kind::Receipt);
    e.cash = QStringLiteral("1,000");
    e.staff = QStringLiteral("۲۰");
    e.bank = QStringLiteral("2,000");
    e.bankName = QStringLiteral("بانک ملت");
    e.bankReference = QStringLiteral("F-9");
    e.cheque = QStringLiteral("3,000");
    e.chequeNumber = QStringLiteral("0077");
    e.dueDate = QStringLiteral("1403/05/01");
    const Saved saved = save(Kind::Receipt, Mode::New, e);
    EXPECT_TRUE(saved.written);
    EXPECT_EQ(saved.serial, 1);
    EXPECT_EQ(saved.voucher, 5);
    EXPECT_EQ(messages().last(), AskNew);
    // A string holds the row, account, five-digit detail code, debit, credit, reference, due date
    // and tag. Cash goes to the receiver's code 00020, the deposit to bank 00061, and the cheque
    // to the payer's 00010. The closing credit is the sum, 1000 + 2000 + 3000 = 6000. The cash and
    // credit lines carry the serial 1 as reference, while the other two carry the bank's or the
    // cheque's number.
    EXPECT_EQ(lines(5),
              (QStringList{
                  QStringLiteral("1 1101 00000 5 0 [null] [null] "),
                  QStringLiteral("2 2101 00000 0 5 [null] [null] "),
                  QStringLiteral("3 1101 00020 1000 0 [1] [null] Daryaft1"),
                  QStringLiteral("4 1102 00061 2000 0 [F-9] [null] Daryaft1"),
                  QStringLiteral("5 1103 00010 3000 0 [0077] [1403/05/01] Daryaft1"),
                  QStringLiteral("6 1104 00010 0 6000 [1] [null] Daryaft1"),
              }));
    // DISTINCT folds the receipt's four lines into one row if they agree on description, flag,
    // type, date and user. The check that no second row follows is therefore what proves the lines
    // are uniform.
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT DISTINCT name, flag, type_sanad, r_date, personal_sabt FROM mas_doc "
                                          "WHERE atf1 = 'Daryaft1'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("دریافت بابت قسط از شرکت الف"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("2"));
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("1403/02/10"));
    EXPECT_EQ(q.value(4).toString(), User);
    EXPECT_FALSE(q.next());

    // The row keeps the names looked up, the bank's code and the voucher.
    const auto stored = documents(Kind::Receipt).load(1);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->partyName, QStringLiteral("شرکت الف"));
    EXPECT_EQ(stored->staff, 20);
    EXPECT_EQ(stored->staffName, QStringLiteral("صندوقدار"));
    EXPECT_EQ(stored->bankAccount, 61);
    EXPECT_EQ(stored->subsidiary, 1104);
    EXPECT_EQ(stored->cash, Money::fromRials(1000));
    EXPECT_EQ(stored->voucher, 5);
    // The state is asked of the placement, which looks at the voucher the document is in; it is
    // not read from a field of the loaded document. Voucher 5 was created temporary, so the
    // receipt is still open to change.
    EXPECT_EQ(documents(Kind::Receipt).placement(*stored).state, RecordedState::Temporary);
    EXPECT_EQ(BillingText::AmountInWords(stored->cheque), AmountToWords(QStringLiteral("3000")) + BillingText::Rial);
    // The print's row, with the amounts in words.
    DataSet print;
    // In the print row, ssn holds the words for the cash and ssb those for the cheque. The deposit
    // of 2,000 appears in neither, so 1000 and 3000 are expected here.
    documents(Kind::Receipt).openPrint(print, 1);
    ASSERT_EQ(print.rowCount(), 1);
    EXPECT_EQ(print.value(0, QStringLiteral("ssn")).toString(),
              AmountToWords(QStringLiteral("1000")) + QStringLiteral(" ریال"));
    EXPECT_EQ(print.value(0, QStringLiteral("ssb")).toString(),
              AmountToWords(QStringLiteral("3000")) + QStringLiteral(" ریال"));
}

TEST_F(TreasuryDocuments, ChequesAloneAndZeroAmountsInAnEmptyYear)
{
    // A cheque alone: its debit with number and due date, the payer's credit;
    // the year's first voucher is 2, a new head of type 1.
    Entry e = entry(Kind::Receipt);
    e.cheque = QStringLiteral("400");
    e.chequeNumber = QStringLiteral("55");
    e.dueDate = QStringLiteral("1403/04/04");
    EXPECT_EQ(save(Kind::Receipt, Mode::New, e).voucher, 2);
    // With no cash and no deposit, no line is written for them, not even one of zero. The cheque's
    // 400 is both the single debit and the whole credit, and the rows start at 1 because the
    // voucher is new.
    EXPECT_EQ(lines(2),
              (QStringList{QStringLiteral("1 1103 00010 400 0 [55] [1403/04/04] Daryaft1"),
                           QStringLiteral("2 1104 00010 0 400 [1] [null] Daryaft1")}));
    const auto h = Vouchers::VoucherService(db, User).head(Year, 2);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->description, QStringLiteral(" بابت تاریخ 1403/02/10"));
    EXPECT_EQ(h->type, Vouchers::TypeSubLedger);
    EXPECT_EQ(h->flag, Vouchers::FlagTemporary);

    // Amounts that are all 0 write no line, but the day's voucher is found
    // or made and recorded.
    e.cheque = QStringLiteral("0");
    e.date = QStringLiteral("1403/02/11");
    // The next day has no voucher yet, so number 3 is made although nothing will be posted to it.
    // The receipt still takes serial 2 and stores voucher 3, so a document can name a voucher that
    // holds none of its lines.
    const Saved zero = save(Kind::Receipt, Mode::New, e);
    EXPECT_EQ(zero.serial, 2);
    EXPECT_EQ(zero.voucher, 3);
    EXPECT_TRUE(lines(3).isEmpty());
    EXPECT_EQ(documents(Kind::Receipt).load(2)->voucher, 3);

    // The description is cut at 100 characters.
    e.cheque = QStringLiteral("1");
    e.purpose = QString(120, QLatin1Char('x'));
    save(Kind::Receipt, Mode::New, e);
    // The opening words take 12 characters, which leaves room for 88 of the 120 letters x. The
    // party's name, which normally ends the description, falls entirely beyond the cut. The saved
    // entry is the third of this test, hence the tag Daryaft3.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT MAX(name) FROM mas_doc WHERE atf1 = 'Daryaft3'")).toString(),
              (QStringLiteral("دریافت بابت ") + QString(120, QLatin1Char('x'))).left(100));
}

TEST_F(TreasuryDocuments, APaymentCreditsWhatWentOutAndDebitsThePayeeLast)
{
    // A post-dated cheque alone: its credit on the bank account it is drawn
    // on, with the number as typed and the due date; the payee's debit last.
    Entry e = entry(Kind::Payment);
    e.cheque = QStringLiteral("5,000");
    e.chequeBankName = QStringLiteral("بانک ملی");
    e.chequeNumber = QStringLiteral("000123");
    e.dueDate = QStringLiteral("1403/06/01");
    const Saved first = save(Kind::Payment, Mode::New, e);
    EXPECT_EQ(first.voucher, 2);
    // The sides are the reverse of a receipt's: the bank account 00060 is credited and the payee
    // 00010 debited. The cheque number keeps its leading zeros because it is handled as text; read
    // as a number, 000123 would become 123.
    EXPECT_EQ(lines(2),
              (QStringList{QStringLiteral("1 2102 00060 0 5000 [000123] [1403/06/01] Pardakht1"),
                           QStringLiteral("2 2101 00010 5000 0 [1] [null] Pardakht1")}));
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT MAX(name) FROM mas_doc WHERE atf1 = 'Pardakht1'")).toString(),
              QStringLiteral("پرداخت بابت قسط به شرکت الف"));

    // Cash and a cheque payable at once without a number.
    Entry f = entry(Kind::Payment);
    f.cash = QStringLiteral("700");
    f.bank = QStringLiteral("300");
    f.bankName = QStringLiteral("بانک ملت");
    save(Kind::Payment, Mode::New, f);
    // The first payment's two rows are skipped. Payment 2 credits 700 to the cash payer and 300 to
    // bank 00061, then debits the payee with 700 + 300 = 1000. The cheque without a number leaves
    // an empty reference, shown as [], which differs from the [null] of a missing due date.
    EXPECT_EQ(lines(2).mid(2),
              (QStringList{QStringLiteral("3 1101 00020 0 700 [2] [null] Pardakht2"),
                           QStringLiteral("4 1102 00061 0 300 [] [null] Pardakht2"),
                           QStringLiteral("5 2101 00010 1000 0 [2] [null] Pardakht2")}));
    const auto stored = documents(Kind::Payment).load(1);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->chequeBank, 60);
    EXPECT_EQ(stored->chequeBankName, QStringLiteral("بانک ملی"));
    // The two bank fields are independent. Payment 1 has only a post-dated cheque, so its bank is
    // recorded as chequeBank and the account for a cheque payable at once stays unset.
    EXPECT_FALSE(stored->bankAccount);
    DataSet print;
    documents(Kind::Payment).openPrint(print, 1);
    // No cash was paid, so its words are empty, where a zero amount might have been spelled out.
    // The payment's cheque words end with a blank after the currency word, unlike the receipt's.
    EXPECT_EQ(print.value(0, QStringLiteral("ssn")).toString(), QString());
    EXPECT_EQ(print.value(0, QStringLiteral("ssb")).toString(),
              AmountToWords(QStringLiteral("5000")) + QStringLiteral(" ریال "));
}

TEST_F(TreasuryDocuments, ChecksRunInTheirOrderAndLookTheNamesUpAgain)
{
    // Starts from a receipt that would be accepted, with a cheque of 100 as its single amount, and
    // lets the caller spoil it. A refusal can then be put down to that change. No receiver is
    // needed here, since a receipt asks for one when it has cash.
    auto receipt = [this](auto change) {
        Entry e = entry(Kind::Receipt);
        e.cheque = QStringLiteral("100");
        change(e);
        return e;
    };
    // The payment counterpart also names the bank the cheque is drawn on, since a post-dated
    // cheque is refused without one. Unlike a receipt, a payment needs a valid staff code even
    // when it contains no cash.
    auto payment = [this](auto change) {
        Entry e = entry(Kind::Payment);
        e.cheque = QStringLiteral("100");
        e.chequeBankName = QStringLiteral("بانک ملی");
        change(e);
        return e;
    };
    // Cases with two mistakes pin the order of the checks, because the message tells which one ran
    // first. A date outside the year wins over a wrong payer, a wrong payer wins over a missing
    // amount, and a payment's missing staff code wins over its date. Reordering the checks changes
    // what the user is told.
    struct Case {
        const char *what;
        Kind kind;
        Entry entry;
        QString message;
    } cases[] = {
        {"no serial", Kind::Receipt, receipt([](Entry &e) { e.serial.clear(); }), Incomplete},
        {"no date", Kind::Receipt, receipt([](Entry &e) { e.date.clear(); }), Incomplete},
        {"no payer", Kind::Receipt, receipt([](Entry &e) { e.party = QStringLiteral(" "); }), Incomplete},
        {"cash without receiver", Kind::Receipt, receipt([](Entry &e) { e.cash = QStringLiteral("5"); }), Incomplete},
        // A receiver code outside the staff group: whatever its label shows.
        {"cash receiver not staff", Kind::Receipt,
         receipt([](Entry &e) { e.cash = QStringLiteral("5"), e.staff = QStringLiteral("10"); }), Incomplete},
        {"bad date", Kind::Receipt, receipt([](Entry &e) { e.date = QStringLiteral("1403/13/01"); }), DateMessageMonth},
        {"date before the year, payer wrong too", Kind::Receipt,
         receipt([](Entry &e) { e.date = QStringLiteral("1402/12/01"), e.party = QStringLiteral("20"); }),
         DateOutOfYear},
        {"no account chosen", Kind::Receipt, receipt([](Entry &e) { e.subsidiary.clear(); }), Incomplete},
        // A payer outside the account's groups keeps no earlier name.
        {"payer not of the account's groups", Kind::Receipt, receipt([](Entry &e) { e.party = QStringLiteral("20"); }),
         WrongParty},
        {"payer typed as words", Kind::Receipt, receipt([](Entry &e) { e.party = QStringLiteral("شرکت"); }),
         WrongParty},
        {"payer wrong, no amount", Kind::Receipt,
         receipt([](Entry &e) { e.party = QStringLiteral("99"), e.cheque.clear(); }), WrongParty},
        {"no amount", Kind::Receipt, receipt([](Entry &e) { e.cheque.clear(); }), Incomplete},
        {"deposit into no bank", Kind::Receipt,
         receipt([](Entry &e) { e.bank = QStringLiteral("1"), e.bankName = QStringLiteral("بانک سپه"); }), WrongBank},
        {"deposit into a party", Kind::Receipt,
         receipt([](Entry &e) { e.bank = QStringLiteral("1"), e.bankName = QStringLiteral("شرکت الف"); }), WrongBank},
        {"payment without cash payer, date bad", Kind::Payment,
         payment([](Entry &e) { e.staff.clear(), e.date = QStringLiteral("1402/01/01"); }), Incomplete},
        {"payment, payer not staff", Kind::Payment, payment([](Entry &e) { e.staff = QStringLiteral("11"); }),
         Incomplete},
        {"post-dated cheque on no bank", Kind::Payment, payment([](Entry &e) { e.chequeBankName.clear(); }), WrongBank},
        {"cheque at once on no bank", Kind::Payment, payment([](Entry &e) { e.bank = QStringLiteral("9"); }),
         WrongBank},
    };
    for (const Case &c : cases) {
        messages().clear();
        EXPECT_EQ(refusal([&] { save(c.kind, Mode::New, c.entry); }), c.message) << c.what;
        EXPECT_TRUE(messages().shown.isEmpty()) << c.what; // refused before the question
    }
    // An empty account setting that a line needs.
    Settings s = Settings::current();
    // The account for a receipt's bank deposit is emptied. A deposit must then be refused by
    // naming the setting, while the cheque-only receipt saved below still gets as far as the
    // question, because it needs no deposit account.
    s.setValue(QStringLiteral("bankDaryaft"), QString());
    Settings::setCurrent(s);
    Entry deposit = receipt([](Entry &e) { e.bank = QStringLiteral("1"), e.bankName = QStringLiteral("بانک ملی"); });
    EXPECT_EQ(refusal([&] { save(Kind::Receipt, Mode::New, deposit); }),
              SettingMissing(QStringLiteral("دریافت"), QStringLiteral("بانک")));
    // A No writes nothing either.
    answer({false});
    EXPECT_FALSE(save(Kind::Receipt, Mode::New, receipt([](Entry &) {})).written);
    // The four tables are counted once, after all the refusals and the declined save. A stray row
    // left by any case above, even a bare voucher head with no lines, would show up here.
    for (const char *table : {"daryaft", "Pardakht", "list_asnad", "mas_doc"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)), 0) << table;
}

TEST_F(TreasuryDocuments, EveryAmountAndTheDueDateAreReadExactlyOrRefusedByNameWithNothingWritten)
{
    using namespace Figures;
    const QString nines = QStringLiteral("۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹");
    // Staff code and both banks are filled in beforehand, so a case with cash, a deposit or a
    // cheque does not stop at a missing name. What remains to be refused is the figure or the due
    // date under test.
    auto with = [this](Kind kind, auto change) {
        Entry e = entry(kind);
        e.staff = QStringLiteral("20");
        e.bankName = QStringLiteral("بانک ملی");
        e.chequeBankName = QStringLiteral("بانک ملت");
        change(e);
        return e;
    };
    // The due dates tried below have month 13 and day 40, both impossible. The message expected is
    // the one about the month, so the month is judged before the day; the caption tells the user
    // which date field is meant.
    const QString impossible = MessageDate.arg(DueDateCaption, DateMessageMonth);
    struct Case {
        const char *what;
        Kind kind;
        Entry entry;
        QString message;
    } cases[] = {
        {"cash beyond an amount", Kind::Receipt, with(Kind::Receipt, [&](Entry &e) { e.cash = nines; }),
         MessageTooLarge.arg(CashCaption)},
        {"cheque of 1e18 rials", Kind::Receipt,
         with(Kind::Receipt, [](Entry &e) { e.cheque = QStringLiteral("1,000,000,000,000,000"); }),
         MessageTooLarge.arg(ChequeCaption)},
        {"negative cash", Kind::Receipt, with(Kind::Receipt, [](Entry &e) { e.cash = QStringLiteral("-۵۰۰"); }),
         MessageNegative.arg(CashCaption)},
        {"a negative cheque that would cancel the credit", Kind::Receipt,
         with(Kind::Receipt,
              [](Entry &e) {
                  // The amounts add up to 1000 + 2000 - 3000 = 0. A check of the total alone would
                  // see nothing to post on the credit side, so each amount has to be tested for
                  // its sign separately.
                  e.cash = QStringLiteral("1,000"), e.bank = QStringLiteral("2,000"),
                  e.cheque = QStringLiteral("-3,000");
              }),
         MessageNegative.arg(ChequeCaption)},
        {"deposit with a minus sign", Kind::Receipt,
         with(Kind::Receipt, [](Entry &e) { e.bank = QStringLiteral("−1"); }), MessageNegative.arg(DepositCaption)},
        {"deposit in letters", Kind::Receipt, with(Kind::Receipt, [](Entry &e) { e.bank = QStringLiteral("12x"); }),
         MessageUnreadable.arg(DepositCaption, Isolate(QStringLiteral("12x")))},
        {"five decimals", Kind::Receipt, with(Kind::Receipt, [](Entry &e) { e.cash = QStringLiteral("1.00001"); }),
         MessageDecimals.arg(CashCaption).arg(4)},
        {"impossible due date", Kind::Receipt,
         with(Kind::Receipt,
              [](Entry &e) { e.cheque = QStringLiteral("100"), e.dueDate = QStringLiteral("۱۴۰۵/۱۳/۴۰"); }),
         impossible},
        {"payment: cheque at once beyond an amount", Kind::Payment,
         with(Kind::Payment, [&](Entry &e) { e.bank = nines; }), MessageTooLarge.arg(ChequeNowCaption)},
        {"payment: negative post-dated cheque", Kind::Payment,
         with(Kind::Payment, [](Entry &e) { e.cash = QStringLiteral("10"), e.cheque = QStringLiteral("-۱۰"); }),
         MessageNegative.arg(ChequeLaterCaption)},
        {"payment: impossible due date", Kind::Payment,
         with(Kind::Payment,
              [](Entry &e) { e.cheque = QStringLiteral("100"), e.dueDate = QStringLiteral("1405/13/40"); }),
         impossible},
    };
    for (const Case &c : cases) {
        messages().clear();
        EXPECT_EQ(refusal([&] { save(c.kind, Mode::New, c.entry); }), c.message) << c.what;
        EXPECT_TRUE(messages().shown.isEmpty()) << c.what; // refused before the question
    }
    // An edit is read the same way and leaves the stored document as it was.
    ASSERT_TRUE(
        save(Kind::Receipt, Mode::New, with(Kind::Receipt, [](Entry &e) { e.cash = QStringLiteral("5"); })).written);
    const QStringList posted = lines(1);
    Entry edit = with(Kind::Receipt, [](Entry &e) { e.cash = QStringLiteral("-5"); });
    EXPECT_EQ(refusal([&] { save(Kind::Receipt, Mode::Edit, edit); }), MessageNegative.arg(CashCaption));
    EXPECT_EQ(documents(Kind::Receipt).load(1)->cash, Money::fromRials(5));
    EXPECT_EQ(lines(1), posted);
    // Only that one receipt and its voucher were ever written.
    const QList<QPair<const char *, int>> rows = {{"daryaft", 1}, {"Pardakht", 0}, {"list_asnad", 1}, {"mas_doc", 2}};
    for (const auto &[table, n] : rows)
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)), n) << table;

    // Persian digits and marks read exactly; the due date is stored in
    // Latin digits and reaches the cheque's line.
    Entry good = with(Kind::Receipt, [](Entry &e) {
        e.serial = QStringLiteral("2");
        e.cash = QStringLiteral("۱۲٬۳۴۵");
        e.cheque = QStringLiteral("۲٬۵۰۰٫۵");
        e.chequeNumber = QStringLiteral("77");
        e.dueDate = QStringLiteral("۱۴۰۳/۰۵/۰۱");
    });
    const Saved saved = save(Kind::Receipt, Mode::New, good);
    const auto stored = documents(Kind::Receipt).load(saved.serial);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->cash, Money::fromRials(12345));
    // Raw amounts count ten-thousandths of a rial, so 2,500.5 is 2500.5 × 10000 = 25005000.
    // Comparing raw values shows that the half rial was kept without rounding.
    EXPECT_EQ(stored->cheque, Money::fromRaw(25005000));
    EXPECT_EQ(stored->dueDate, QStringLiteral("1403/05/01"));
    // The receipt also has a cash debit of 12,345, but the due date belongs to the cheque's line
    // alone. Asking for date and amount together must therefore find exactly one row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE sarresid = '1403/05/01' AND bedehkar = ?"),
                    {Money::fromRaw(25005000).toDb()}),
              1);
}

TEST_F(TreasuryDocuments, ARepostReplacesOnlyItsOwnLinesAndFollowsTheDate)
{
    Entry r1 = entry(Kind::Receipt);
    r1.cheque = QStringLiteral("100");
    Entry p1 = entry(Kind::Payment);
    p1.cheque = QStringLiteral("200");
    p1.chequeBankName = QStringLiteral("بانک ملی");
    Entry r2 = r1;
    r2.cheque = QStringLiteral("50");
    save(Kind::Receipt, Mode::New, r1);
    save(Kind::Payment, Mode::New, p1);
    save(Kind::Receipt, Mode::New, r2);
    // Receipt 1 and payment 1 share a serial, not a tag.
    r1.cheque = QStringLiteral("300");
    EXPECT_EQ(save(Kind::Receipt, Mode::Edit, r1).voucher, 2);
    EXPECT_EQ(messages().last(), AskEdit);
    // Before the edit, rows 1 and 2 were Daryaft1, 3 and 4 Pardakht1, and 5 and 6 Daryaft2. The
    // edit removes rows 1 and 2 and appends the new pair after the highest row, as 7 and 8. The
    // remaining rows keep their numbers, so a gap at the start is normal.
    EXPECT_EQ(lines(2),
              (QStringList{QStringLiteral("3 2102 00060 0 200 [] [null] Pardakht1"),
                           QStringLiteral("4 2101 00010 200 0 [1] [null] Pardakht1"),
                           QStringLiteral("5 1103 00010 50 0 [] [null] Daryaft2"),
                           QStringLiteral("6 1104 00010 0 50 [2] [null] Daryaft2"),
                           QStringLiteral("7 1103 00010 300 0 [] [null] Daryaft1"),
                           QStringLiteral("8 1104 00010 0 300 [1] [null] Daryaft1")}));
    // A repost of the payment on display writes no row and asks nothing;
    // it posts the stored payment, not what the fields hold.
    messages().clear();
    Entry shown = p1;
    shown.cheque = QStringLiteral("999");
    EXPECT_EQ(save(Kind::Payment, Mode::None, shown).voucher, 2);
    EXPECT_TRUE(messages().shown.isEmpty());
    // The two rows skipped are Daryaft2's 5 and 6. The payment's rows 3 and 4 have gone and come
    // back as 9 and 10, still with 200: the 999 typed in the entry is ignored because Mode::None
    // reads the stored row.
    EXPECT_EQ(lines(2).mid(2),
              (QStringList{QStringLiteral("7 1103 00010 300 0 [] [null] Daryaft1"),
                           QStringLiteral("8 1104 00010 0 300 [1] [null] Daryaft1"),
                           QStringLiteral("9 2102 00060 0 200 [] [null] Pardakht1"),
                           QStringLiteral("10 2101 00010 200 0 [1] [null] Pardakht1")}));
    // A new date moves the receipt's lines to that date's voucher; the old
    // voucher keeps its head.
    r2.serial = QStringLiteral("2");
    r2.date = QStringLiteral("1403/02/11");
    EXPECT_EQ(save(Kind::Receipt, Mode::Edit, r2).voucher, 3);
    EXPECT_EQ(lines(3).size(), 2);
    // Voucher 2 had six rows, and the two of Daryaft2 left with the new date. The four remaining
    // are the pairs of Daryaft1 and Pardakht1, untouched by the move.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE sanad_no = 2")), 4);
    // A No to the edit changes nothing; a serial never saved is refused.
    answer({false});
    r2.cheque = QStringLiteral("1");
    EXPECT_FALSE(save(Kind::Receipt, Mode::Edit, r2).written);
    // The declined edit had a cheque of 1; the stored 50 shows that the row is not written ahead
    // of the answer.
    EXPECT_EQ(documents(Kind::Receipt).load(2)->cheque, Money::fromRials(50));
    r2.serial = QStringLiteral("7");
    EXPECT_EQ(refusal([&] { save(Kind::Receipt, Mode::Edit, r2); }), NotSavedYet);
}

TEST_F(TreasuryDocuments, AConfirmedOrFinalVoucherHoldingItsLinesFreezesTheDocumentWhateverItsNumber)
{
    Entry r = entry(Kind::Receipt);
    r.cheque = QStringLiteral("100");
    save(Kind::Receipt, Mode::New, r);
    Documents receipts = documents(Kind::Receipt);
    const QStringList posted = lines(2);
    r.cheque = QStringLiteral("700");

    Db::exec(db, QStringLiteral("UPDATE list_asnad SET flag = '3' WHERE sanad_no = 2"));
    EXPECT_EQ(receipts.placement(*receipts.load(1)).state, RecordedState::Confirmed);
    // Both ways of reposting are tried. Mode::None changes no document row, yet it would still
    // delete and rewrite lines in a confirmed voucher, so it has to be refused just as an edit is.
    EXPECT_EQ(refusal([&] { save(Kind::Receipt, Mode::Edit, r); }),
              Vouchers::DayVoucherPosting::refusalNaming(VoucherClosed, 2));
    EXPECT_EQ(refusal([&] { save(Kind::Receipt, Mode::None, r); }),
              Vouchers::DayVoucherPosting::refusalNaming(VoucherClosed, 2));

    // Final registration renumbered it to 6 (its former number kept in
    // sanad1) and a temporary voucher took the number 2 meanwhile.
    Db::exec(db, QStringLiteral("UPDATE list_asnad SET sanad_no = 6, sanad1 = 2, flag = '4' WHERE sanad_no = 2"));
    // The lines are moved along with their head, but the receipt's own row is not touched and
    // still names voucher 2. That number now belongs to the new temporary voucher, so going by it
    // alone would find an open voucher and let the edit through.
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET sanad_no = 6, flag = '4' WHERE sanad_no = 2"));
    head(2, Vouchers::FlagTemporary, QStringLiteral("1403/03/01"));
    EXPECT_EQ(receipts.placement(*receipts.load(1)).state, RecordedState::Final);
    EXPECT_EQ(receipts.placement(*receipts.load(1)).voucher, 6);
    EXPECT_EQ(refusal([&] { save(Kind::Receipt, Mode::Edit, r); }),
              Vouchers::DayVoucherPosting::refusalNaming(VoucherClosed, 6));
    // The refused edits asked for 700, so a cheque of 100 and unchanged lines in voucher 6 show
    // that nothing was applied. Voucher 2 must stay empty too, since lines there would mean the
    // receipt had been posted a second time.
    EXPECT_EQ(receipts.load(1)->cheque, Money::fromRials(100));
    EXPECT_EQ(lines(6), posted);
    EXPECT_TRUE(lines(2).isEmpty());

    // Not posted yet: issued.
    Document fresh;
    EXPECT_EQ(receipts.placement(fresh).state, RecordedState::Issued);
}

TEST_F(TreasuryDocuments, ADatabaseFailureLeavesTheRowAndTheVoucherAsTheyWere)
{
    Entry r = entry(Kind::Receipt);
    r.cheque = QStringLiteral("100");
    // Renaming mas_doc makes any statement on the voucher lines fail while the document and head
    // tables still work. Whatever a save wrote to those before the failure must then be undone.
    // The table has to be renamed back before lines() or a count on it can be used.
    auto breakLines = [this](bool broken) {
        Db::exec(db,
                 broken ? QStringLiteral("ALTER TABLE mas_doc RENAME TO mas_doc_away")
                        : QStringLiteral("ALTER TABLE mas_doc_away RENAME TO mas_doc"));
    };
    breakLines(true);
    EXPECT_THROW(save(Kind::Receipt, Mode::New, r), DbError);
    breakLines(false);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM daryaft")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad")), 0);

    // The failed attempt used up no number: the first receipt that succeeds still gets serial 1.
    EXPECT_EQ(save(Kind::Receipt, Mode::New, r).serial, 1);
    r.cheque = QStringLiteral("900");
    r.date = QStringLiteral("1403/02/20");
    breakLines(true);
    EXPECT_THROW(save(Kind::Receipt, Mode::Edit, r), DbError);
    breakLines(false);
    const auto stored = documents(Kind::Receipt).load(1);
    EXPECT_EQ(stored->cheque, Money::fromRials(100));
    EXPECT_EQ(stored->date, QStringLiteral("1403/02/10"));
    // The failed edit carried a new date, 1403/02/20, which has no voucher. A second head here
    // would mean that the day's voucher was made outside the transaction of the save. The old
    // lines must also still be there, although a repost begins by replacing them.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad")), 1);
    EXPECT_EQ(lines(2).size(), 2);
}

TEST_F(TreasuryDocuments, SerialsLookUpsAndNavigationStayInTheYear)
{
    Documents receipts = documents(Kind::Receipt);
    EXPECT_EQ(receipts.nextSerial(), 1);
    // Another year's receipt of the same serial is neither shown nor counted.
    Db::exec(db, QStringLiteral("INSERT INTO daryaft (r_year, sn, r_date) VALUES (1402, 4, '1402/05/05')"));
    EXPECT_FALSE(receipts.load(4));
    EXPECT_FALSE(receipts.last());
    Entry r = entry(Kind::Receipt);
    r.cheque = QStringLiteral("10");
    // The same unchanged entry is saved three times and gets serials 1, 2 and 3, so the number is
    // allocated at saving and not taken from the entry. Receipt 4 of the year 1402 plays no part:
    // the next serial is 4, where counting it would give 5.
    for (int i = 0; i < 3; ++i)
        save(Kind::Receipt, Mode::New, r);
    EXPECT_EQ(receipts.first(), 1);
    EXPECT_EQ(receipts.last(), 3);
    EXPECT_EQ(receipts.after(1), 2);
    // There is no wrapping round at the ends: before the first serial comes nothing, not the last
    // one.
    EXPECT_EQ(receipts.before(1), std::nullopt);
    EXPECT_EQ(receipts.nextSerial(), 4);
    EXPECT_EQ(documents(Kind::Payment).nextSerial(), 1);

    // The accounts offered, the payer's groups and the bank accounts.
    const QVector<Offered> offered = receipts.offeredAccounts();
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered.at(0).code, QStringLiteral("1104"));
    EXPECT_EQ(offered.at(1).code, QStringLiteral("1105"));
    EXPECT_EQ(documents(Kind::Payment).offeredAccounts().size(), 1);
    EXPECT_EQ(receipts.allowedGroups(QStringLiteral("1104")), QStringList{QStringLiteral("2")});
    EXPECT_TRUE(receipts.allowedGroups(QStringLiteral("1105")).isEmpty());
    EXPECT_EQ(receipts.bankNames(), (QStringList{QStringLiteral("بانک ملی"), QStringLiteral("بانک ملت")}));
    EXPECT_EQ(receipts.bankCode(QStringLiteral("بانک ملت")), 61);

    // The previous balance: every state, the follow-up subsidiaries, the
    // detail code padded as the lines keep it.
    EXPECT_EQ(receipts.previousBalance(QStringLiteral("10")), Money::fromRials(-30));
    Vouchers::Line issued;
    issued.moein = QStringLiteral("2101");
    issued.tafsily = QStringLiteral("00010");
    issued.debit = Money::fromRials(500);
    Vouchers::Line elsewhere = issued;
    elsewhere.moein = QStringLiteral("1103");
    Vouchers::Head h;
    h.year = Year;
    h.date = QStringLiteral("1403/01/05");
    Vouchers::VoucherService(db, User).appendVoucher(h, {issued, elsewhere});
    // Two debits of 500 were added for the same party. The one on 2101 counts, -30 + 500 = 470,
    // and the one on 1103 does not; with both the balance would be 970.
    EXPECT_EQ(receipts.previousBalance(QStringLiteral("10")), Money::fromRials(470));
    // A code that is not a number gives a zero balance and no error.
    EXPECT_EQ(receipts.previousBalance(QStringLiteral("x")), Money());
}

// Two workstations saving receipts and payments of one date at once: no
// serial twice, and each document's lines under its own tag in the one
// day's voucher.
TEST_F(TreasuryDocuments, TwoWorkstationsSavingAtOnceNeverShareASerial)
{
    constexpr int PerWorkstation = 8;
    // The settings' parsed lists are read by both workstations.
    documents(Kind::Receipt).bankNames();
    // These calls are made for their side effect, on the main thread before the workers start. The
    // lists are then already parsed, and the two workstations read them without both trying to
    // fill them.
    documents(Kind::Receipt).previousBalance(QStringLiteral("10"));
    documents(Kind::Receipt).staffName(QStringLiteral("20"));
    QMutex failuresLock;
    QStringList failures;
    // Each worker gets its own connection, because Qt allows a database connection to be used only
    // in the thread that created it. For the same reason the workers build their Documents on that
    // connection and do not go through the fixture's helpers, which use the shared one.
    OnWorkstationsAtOnce(connectionName, QStringLiteral("_ws"), 2, [&](QSqlDatabase &own, int t) {
        try {
            for (int i = 0; i < PerWorkstation; ++i) {
                const Kind kind = i % 2 ? Kind::Payment : Kind::Receipt;
                Entry e = entry(kind);
                // The workstations use different amounts, 100 and 101, so that lines posted under
                // the other one's document can be told apart by the final join.
                e.cheque = QString::number(100 + t);
                e.chequeBankName = QStringLiteral("بانک ملی");
                Documents(own, kind, Year, User).save(Mode::New, e, YearStart, YearEnd, true);
            }
        } catch (const std::exception &e) {
            // An exception must not leave the worker's function, so its text is collected under
            // the lock and checked after both have finished. A failure also ends that
            // workstation's loop, so the counts below would fall short as well.
            QMutexLocker l(&failuresLock);
            failures << QString::fromUtf8(e.what());
        }
    });
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    for (const char *table : {"daryaft", "Pardakht"}) {
        // Each workstation alternates the kinds and saves four of each, so a table receives 2 × 4
        // = 8 rows. Eight distinct serials with a maximum of 8 mean that the numbers run from 1 to
        // 8 without a repeat or a gap.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT sn) FROM ") + QLatin1String(table)), PerWorkstation);
        EXPECT_EQ(count(QStringLiteral("SELECT MAX(sn) FROM ") + QLatin1String(table)), PerWorkstation);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad")), 1);
    // Every tag holds its own two lines, balanced, and matches its row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc")), 4 * PerWorkstation);
    // Sixteen documents with a debit and a credit each make 32 lines in 16 groups. If two
    // documents shared a tag, their group would hold four lines and drop out of the count, even
    // though its sums balanced.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT atf1 FROM mas_doc GROUP BY atf1 HAVING COUNT(*) = 2 "
                                   "AND SUM(bedehkar) = SUM(bestankar)) t")),
              2 * PerWorkstation);
    // The join rebuilds the tag from the serial and compares the line's debit with the cheque
    // amount of the row. A credit line does not match, so a receipt contributes one row, eight in
    // all.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM daryaft d JOIN mas_doc m ON m.atf1 = 'Daryaft' || "
                                   "CAST(d.sn AS VARCHAR(20)) AND m.bedehkar = d.Cprice")),
              PerWorkstation);
}

} // namespace
