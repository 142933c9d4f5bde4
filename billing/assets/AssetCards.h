#pragma once
// Fixed-asset cards (`amval`): one per asset and fiscal year, numbered from
// 1 within each year. The card window reads and writes the current year's
// cards only; the depreciation run rewrites the year's depreciation.

#include "Money.h"
#include "documents/DocumentKinds.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <optional>

namespace AssetCards {

/// The card's fields as typed; the unit and the state by name, the method
/// by its position (0 straight line, 1 declining balance).
struct Input {
    QString number;   // Rno
    QString itemCode; // kalaCode
    QString tag;      // pelak
    QString name;
    QString unitName;                                       // Unit, by name
    QString account;                                        // moein
    int method = 0;                                         // EstehlakType
    QString rate;                                           // Nerkh
    QString acquired, acquiredVoucher, acquiredVoucherDate; // DateEijad, SanadEijad, DateSanadEijad
    QString inUse, inUseVoucher, inUseVoucherDate;          // DateBahrehBardari ...
    QString removed, removedVoucher, removedVoucherDate;    // DateHazf ...
    QString price;                                          // Price
    QString opening;                                        // EstehlakAnbashtehAvalDoreh
    QString computedOn;                                     // DateMohasebehEstehlak
    QString yearDepreciation;                               // EstehlahTayeDoreh
    QString costCentre;                                     // MarkazHazineh
    QString custodian;                                      // tahvilGirandeh
    QString stateName;                                      // Vazeiat, by name
    QString assetDetail;                                    // TafsilAmval
    QString debitAccount;                                   // moeinbed
    QString creditAccount;                                  // moeinbes
    /// The number came from "جدید" and no card is loaded: it is taken
    /// again when saved.
    bool fresh = false;
    /// The card as read when it was shown. Given, a save of that card
    /// writes only the fields changed since, so that what the depreciation
    /// run or another workstation wrote meanwhile stays; a changed field
    /// that was itself changed meanwhile refuses the save.
    std::optional<QSqlRecord> shown;
};

/// The asset card as a kind of document: `amval` numbered by `Rno` in the
/// year (an integer); without a shown number Previous goes to the first card
/// and Next to the last. It posts no voucher of its own.
extern const DocumentKinds::Kind AssetCardKind;

/// The largest card number of the year plus one (1 for none).
int nextNumber(const QSqlDatabase &db, const QString &year);

/// A card of the year, or nullopt.
std::optional<QSqlRecord> card(const QSqlDatabase &db, const QString &year, int number);
std::optional<QSqlRecord> first(const QSqlDatabase &db, const QString &year);
std::optional<QSqlRecord> last(const QSqlDatabase &db, const QString &year);
/// The card before / after a number (the first / last card without one).
std::optional<QSqlRecord> previous(const QSqlDatabase &db, const QString &year, std::optional<int> number);
std::optional<QSqlRecord> next(const QSqlDatabase &db, const QString &year, std::optional<int> number);

/// The units' and the states' names, in code order (the two boxes).
QStringList unitNames(const QSqlDatabase &db);
QStringList stateNames(const QSqlDatabase &db);
/// The name of a unit or a state by code; empty when there is none.
QString unitName(const QSqlDatabase &db, const QVariant &code);
QString stateName(const QSqlDatabase &db, const QVariant &code);

/// The two values shown and not stored: the accumulated depreciation at the
/// end of the year and the book value at the end; text that is not a number
/// counts as 0.
struct EndValues {
    Money accumulated;
    Money bookValue;
};
EndValues endValues(const QString &price, const QString &opening, const QString &yearDepreciation);

/// "ثبت": the checks in their order (each a UserError with its message;
/// amounts and the rate are exact figures, not negative, and dates Jalali
/// dates kept in Latin digits, each refused by name otherwise),
/// then the card updated (only its changed fields when it was shown) or
/// appended; a fresh card takes the year's next number inside the
/// transaction. Returns the number saved.
int save(const QSqlDatabase &db, const QString &year, const Input &input);

} // namespace AssetCards
