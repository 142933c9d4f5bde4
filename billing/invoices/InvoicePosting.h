#pragma once
// Posting of a sales invoice into the day's voucher, and what its print
// reads. Every print posts again: the invoice's lines (source tag "factor"
// followed by its number) are replaced, in the voucher recorded on it while
// that voucher is temporary, otherwise in the day's temporary voucher of
// its date (made when the date has none). The other costs go into the head,
// the voucher lines are written, and the head and lines take the voucher
// number, all in one transaction: a failure leaves nothing.

#include "Figures.h"
#include "Money.h"
#include "vouchers/VoucherService.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <QVector>

class DataSet;

namespace InvoicePosting {

/// The accounts of the posting, as typed in the settings.
struct Accounts {
    QString receivable;      // hesabdaryafti
    QString serviceDiscount; // takfifDaramad
    QString goodsDiscount;   // takhfifforosh
    QString serviceIncome;   // Daramad
    QString sales;           // forosh
    QString tax;             // taxdaryafti
    QString otherDebit;      // bedehkarSayerHazinehhaFactor
    QString otherCredit;     // bestankarSayerHazinehhaFactor
};
/// The accounts of the settings in effect; a whole number shorter than
/// four digits is padded as the chart stores subsidiary codes ("0101").
Accounts accountsFromSettings();

/// One invoice line as the posting reads it.
struct Line {
    bool service = false; // anbar = "خدمات"
    QString description;  // sharh
    Quantity quantity;
    QString unit;
    Money unitPrice, price, discount, tax, total;
    QVariant itemDetail; // tafsilkala
};

struct Invoice {
    int number = 0;
    QString date;
    QVariant buyer; // tafsil
    QString firstName, lastName;
    QVector<Line> lines;
    // The other costs as typed.
    QString otherDescription;
    QString otherDetail;     // blank or a detail code
    bool otherCosts = false; // the amount field is not empty
    Money otherAmount;
};

/// The voucher lines (a) to (h) in their order, without line numbers.
/// Throws UserError naming an account the lines need that is not set.
QVector<Vouchers::Line> voucherLines(const Invoice &invoice, const Accounts &accounts);

/// What the window holds of the other costs.
struct OtherCosts {
    QString description; // Edit24
    QString detail;      // Edit25
    QString detailName;  // Label40
    QString amount;      // Edit26
};

/// Posts the invoice; returns the voucher number. Throws UserError when the
/// recorded voucher is confirmed or final, the other costs do not read, or
/// an account a line needs is not set (nothing written).
int post(const QSqlDatabase &db, const QString &year, const QString &userCode, int number, const OtherCosts &other);

/// The phone text of the print: the mobile unless it is "0", a blank, and
/// the telephone unless it is "0".
QString phoneText(const QString &mobile, const QString &tel);

/// "factor.rav" when setting.factorForosh is 1, else "factor1.rav".
QString layout();

/// The print's data: the head (p_listfactor), the lines with `m` = price
/// less discount (p_factor), and the values: the other costs' caption,
/// payee and amount, the grand total as shown (PriceKol) and that total in
/// words followed by the rial (PriceKolHoroof; empty when the total is).
void printData(const QSqlDatabase &db, const QString &year, int number, DataSet &head, DataSet &lines);
QVariantMap printValues(const OtherCosts &other, const QString &grandTotal);

} // namespace InvoicePosting
