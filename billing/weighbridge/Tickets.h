#pragma once
// Weighbridge tickets (table `baskool`): the ticket editor behind the ticket
// window, the arithmetic of weights and prices, and the posting of a sale or
// purchase ticket into the day's voucher.
//
// The editor keeps one ticket row of the fiscal year (the one shown) and
// writes each value into it as the window changes it; reading a ticket never
// writes. The head save draws a new ticket's serial and the detail codes of
// new drivers and customers inside its transaction, under the numbering lock
// of the year, and writes the persons, the detail accounts and the ticket
// row together or not at all.

#include "Figures.h"
#include "Money.h"
#include "documents/DocumentKinds.h"
#include "vouchers/DayVoucherPosting.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

class DataSet;

namespace Weighbridge {

enum Operation { Sale = 0, Purchase = 1, Weighing = 2 };

/// The operation's name ("فروش", "خرید", "توزین"; "نامشخص" otherwise).
QString operationName(const QVariant &typeinout);

// ---- reading and arithmetic -----------------------------------------------
// The live figures of the ticket window read its boxes with these: blank
// counts as 0, and a text that is no figure (Figures' reading), does not
// fit or is negative gives nullopt, so that nothing is computed or written
// from it. The posting reads the same boxes strictly and refuses by name.
/// A typed weight or tax percent.
std::optional<Quantity> number(const QString &typed);
/// A typed amount (unit price, received, discount).
std::optional<Money> amount(const QString &typed);
/// A figure the window computed and shows (net weight, amounts, balances):
/// any sign.
std::optional<Quantity> shownNumber(const QString &text);
std::optional<Money> shownAmount(const QString &text);
/// Nearest whole number, a half to the even neighbour.
Quantity roundHalfEven(Quantity value);
/// Net weight as shown: round(full - empty).
Quantity netWeight(Quantity empty, Quantity full);
/// Standard net weight: round(standard - empty); 0 without a standard
/// weight (0 typed or nothing).
Quantity standardNetWeight(Quantity empty, Quantity standard);
/// Amount before tax: round(net x unit price), of the exact net weight
/// (full - empty, not the rounded one shown); MoneyOverflow (a Persian
/// refusal) when it does not fit an amount.
Money priceOf(Quantity net, Money unitPrice);
/// X = P x T / 100, exact, rounded to whole rials half to even.
Money taxOf(Money price, double percent);
/// G = P + X: the amount with tax, rounded apart from the tax so that the
/// voucher balances.
Money totalOf(Money price, double percent);
/// A weight grouped by thousands ("1,234"; decimals only when present).
QString grouped(double value);

/// The lines a posted ticket writes (sale or purchase), in their order, each
/// only when its amount is not zero.
struct Amounts {
    Money price;        // P
    double percent = 0; // T
    Money discount;     // D
    Money received;     // R
};
struct Accounts {
    // Sale: cash, sales discount, receivable, sales, tax received.
    // Purchase: stock, tax paid, payable, cash, purchase discount.
    QString sandogh, takhfifforosh, hesabdaryafti, forosh, taxdaryafti;
    QString mojodimavad, taxpardakhti, hesabPardakht, takfifkharid;
};
QVector<Vouchers::Line> saleLines(const Amounts &a, const Accounts &acc, const QString &party, const QString &product,
                                  const QString &description);
QVector<Vouchers::Line> purchaseLines(const Amounts &a, const Accounts &acc, const QString &party,
                                      const QString &product, const QString &description);
/// The accounts of the settings in effect, each a parsed whole number as the
/// year's chart writes it (empty when the setting holds none).
Accounts settingsAccounts(const QSqlDatabase &db, const QString &year);

// ---- the editor -------------------------------------------------------------

/// The head as typed.
struct Head {
    QString date;
    int type = Sale;
    QString driverCode, driverName, driverLastName, driverTel, plate;
    QString customerCode, customerName, customerLastName, customerTel;
};

struct HeadSaved {
    bool saved = false; // the ticket row was written
    qint64 serial = 0;
    QString date;       // the date the ticket carries
    QString driverCode; // the field's code afterwards
    QString customerCode;
};

/// What a post-and-print run did.
enum class Posted { Nothing, Lines, Removed };

/// The texts of the ticket window that the posting reads.
struct PostFields {
    int type = Sale;
    QString unitPrice, emptyWeight, fullWeight, productCode, percent; // Edit23, Edit10, Edit14, Edit21, Edit26
    QString price, discount, received;                                // Edit24, Edit28, Edit25
    QString productName;                                              // ComboBox1
    QString net;                                                      // Edit11 as shown
    QString driverCode, driverName, driverLastName;
    QString customerCode, customerName, customerLastName;
    QString voucherField; // Edit29
};

class TicketEditor {
public:
    TicketEditor(const QSqlDatabase &db, const QString &year, const QString &userCode);

    QSqlDatabase database() const { return m_db; }
    QString year() const { return m_year; }

    /// The next serial of the year: the largest plus one, 1 for the first.
    qint64 newSerial() const;
    /// Opens the ticket of the serial; false (no row held) when there is none.
    bool load(qint64 serial);
    /// Forgets the row held.
    void clear();
    bool hasRow() const { return m_serial.has_value(); }
    std::optional<qint64> serial() const { return m_serial; }
    /// A column of the row held (null without one).
    QVariant value(const QString &column) const;
    /// The state of the voucher the row records.
    /// Where the ticket's voucher lines are (DayVoucherPosting::placement).
    Vouchers::Placement voucherPlacement() const;

    /// Saves the head. `newMode`: a new ticket under a serial drawn now and
    /// with `today` as its date. Checks in order: the date (ValidateDate's
    /// message, then "تاريخ در رنج سال مالي قرار ندارد"; a new ticket's
    /// date is today's and is checked too), then `confirmed` (without it
    /// nothing is written and an empty HeadSaved comes back: the window asks
    /// AskCreate and saves again with the answer), typed codes that are no
    /// detail account of their group. A new person whose full name is a
    /// detail account already is reported, its code handed back, and the
    /// ticket is not written. Throws UserError; a refusal writes nothing.
    HeadSaved saveHead(const Head &head, bool newMode, qint64 typedSerial, const QString &today,
                       const QString &yearStart, const QString &yearEnd, bool confirmed);

    // Values written into the row held as the window changes them (nothing
    // without a row).
    void writeWeights(Quantity empty, Quantity full, Quantity standard, Quantity standardNet, const QString &emptyTime,
                      const QString &emptyDate, const QString &fullTime, const QString &fullDate);
    void writeStandard(Quantity standard, Quantity standardNet);
    void writeStandardNet(Quantity standardNet);
    void writePrice(Money unitPrice, Money price, Quantity net);
    void writeTax(Quantity percent, Money total);
    void writeReceived(Money received, Money discount);
    void writeProduct(const QVariant &code, const QString &name);

    /// The post-and-print command after its access check: the sale, purchase
    /// or weighing-only branch in one transaction, then the empty-head check
    /// on the voucher the ticket leaves. Returns what was done; Nothing for
    /// a purchase on a closed voucher. A sale with an empty unit price,
    /// weight, product code or tax percent is refused naming it. Every
    /// figure of a sale or purchase is read first: one that does not read,
    /// does not fit or is negative (a net weight below zero, or net weight
    /// times unit price beyond what an amount holds) is refused by name
    /// (FieldError) and nothing is written. Throws UserError (or a database
    /// error) with everything rolled back.
    Posted post(const PostFields &fields, const QString &date);

private:
    void update(const QString &assignments, QVariantList values);
    /// Saves a person and, for a new one, its detail account; returns the
    /// code, or nullopt when the name exists (its code in `existingCode`).
    std::optional<qint64> savePerson(const QString &typedCode, const QString &groupSetting, const QString &name,
                                     const QString &lastName, const QString &tel, const QVariant &email,
                                     QString *existingCode);

    QSqlDatabase m_db;
    QString m_year;
    QString m_user;
    std::optional<qint64> m_serial;
    QVariantMap m_row;
};

// ---- balances shown beside the ticket -------------------------------------
/// mandehHesab: debit minus credit of the detail account on the follow-up
/// subsidiaries (setting.paygiri), every state; empty for an empty code.
QString balance(const QSqlDatabase &db, const QString &year, const QString &code);
/// tedadbar: the driver's tickets of the year.
int ticketCount(const QSqlDatabase &db, const QString &year, const QString &driverCode);
/// wk: the empty weight of the driver's latest ticket of the year.
std::optional<double> lastEmptyWeight(const QSqlDatabase &db, const QString &year, const QString &driverCode);

// ---- the ticket window's reads ----------------------------------------------
/// The weighbridge ticket as a kind of document: `baskool` numbered by
/// `Sn` in the year (an integer); its voucher lines are tagged "Baskool"
/// with the serial as their reference, and the voucher is recorded in
/// `baskool.sanadmali`.
extern const DocumentKinds::Kind TicketKind;
/// Opens `into` on the names of the year's products (the detail groups of
/// setting.mahsooltafsilygroup), by code.
void openProducts(DataSet &into, const QSqlDatabase &db, const QString &year);
/// The product typed by its code: its name and its price (null when none).
struct Product {
    QString name;
    QVariant price;
};
std::optional<Product> product(const QSqlDatabase &db, const QString &year, qint64 code);
/// Opens `into` on the ticket `serial` for its print.
void openPrint(DataSet &into, const QSqlDatabase &db, const QString &year, qint64 serial);

/// The sale and purchase description of the voucher lines (100 characters).
QString description(const PostFields &f, qint64 serial);

} // namespace Weighbridge
