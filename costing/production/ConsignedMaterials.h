#pragma once
// Raw materials customers deliver on consignment (`MavadAvaliehAmani`, one
// row per party, material and weighbridge ticket in a fiscal year), the
// control of a party's balance of one material across every fiscal year
// (work rows `TcontrolMavadAmani` per user) and the checklist of delivered
// against consumed per material within the fiscal year.

#include "Figures.h"
#include "production/ProductionReports.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace ConsignedMaterials {

// Messages of the delivery checks and the edit question.
extern const QString MessageParty;
extern const QString MessageMaterial;
extern const QString MessageIncomplete;
extern const QString MessageQuantity;
extern const QString AskEdit;

struct Delivery {
    QString date;
    qint64 party = 0;
    qint64 material = 0;
    QString ticket;
    Quantity qty;
    QString note;
};

/// The delivery checks: the date's message, else the first of party name,
/// material name and "both quantity and ticket filled"; then, independently,
/// the quantity's own message when it does not read as a number (the
/// refusal naming the field when it is negative, too large or has more than
/// four decimals). Empty when
/// the delivery may be saved.
QStringList deliveryProblems(const QString &date, const QString &partyName, const QString &materialName,
                             const QString &ticket, const QString &qtyText);

/// A party's deliveries of a material in the year, for the list: r_date,
/// baskool, meghdar, oft, note.
ProductionReports::Query deliveriesQuery(int year, qint64 party, qint64 material);
/// Their total, nothing when there are none.
std::optional<Quantity> deliveredTotal(const QSqlDatabase &db, int year, qint64 party, qint64 material);
/// Whether the ticket is already listed for the party and material.
bool ticketListed(const QSqlDatabase &db, int year, qint64 party, qint64 material, const QString &ticket);

enum class Saved { Added, Edited };
/// Edits the listed row of the ticket (date, quantity, note; loss 0) or
/// appends a new one; one transaction.
Saved save(const QSqlDatabase &db, int year, const Delivery &delivery);
/// Deletes the listed row of the ticket.
void remove(const QSqlDatabase &db, int year, qint64 party, qint64 material, const QString &ticket);

/// One row of the control, as written for the user.
struct ControlRow {
    QString date;
    QString note;
    std::optional<double> in;
    std::optional<double> out;
    double balance = 0;
    QString note1;
    bool operator==(const ControlRow &) const = default;
};
/// Rewrites the user's control rows for a party and material, in one
/// transaction: the deliveries and the consumption of every fiscal year by
/// date, a delivery before a consumption of the same date, each with the
/// running balance. Returns the rows in that order.
QList<ControlRow> prepareControl(const QSqlDatabase &db, qint64 userCode, qint64 party, qint64 material);
/// The user's control rows for the grid: r_date, note, Inqty, Outqty,
/// mojodi, note1.
ProductionReports::Query controlQuery(qint64 userCode);

/// The checklist of the year: one row per material consumed under the
/// filter (dates, product, party): codemadeh, sharh, delivered (dates and
/// party), consumed, remaining. Names are the year's accounts, empty when
/// none. Filter checks as ProductionReports::conditions.
ProductionReports::Query checklist(int year, const ProductionReports::Filter &filter);

} // namespace ConsignedMaterials
