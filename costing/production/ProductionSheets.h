#pragma once
// Production statistics sheets: a head per sheet (`mahsoolatTolidi`, what
// was produced, for which party, on which date) and the raw materials it
// consumed (`mavadMasrafi`). Sheets are numbered from 1 in each fiscal year
// and lines from 1 in each sheet; both numbers are taken inside the write
// transaction under the numbering lock, with the table's key as last guard.
// The lines repeat the sheet's product, party and date; an edit of the head
// rewrites them in the same transaction. Nothing here posts to the ledger.

#include "Figures.h"
#include "documents/DocumentKinds.h"

#include <QChar>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <optional>

namespace ProductionSheets {

// Captions of the quantities, as the refusals name them.
extern const QString CaptionProduced;
extern const QString CaptionConsumed;
// Messages of the checks.
extern const QString MessageProduct;      // head: product name label empty
extern const QString MessageParty;        // head: party name label empty
extern const QString MessageQuantity;     // head: produced quantity unreadable
extern const QString MessageNotPositive;  // head and line: quantity 0 or less
extern const QString MessageMaterial;     // line: material name label empty
extern const QString MessageLineQuantity; // line: consumed quantity unreadable
extern const QString MessageNoSheet;      // edit or line on a number without a head
// Questions.
extern const QString AskCreate;
extern const QString AskEdit;
extern const QString AskDeleteLine;

/// Width of the material name kept on a line.
inline constexpr int SharhWidth = 10;

struct Head {
    qint64 number = 0;
    qint64 product = 0;
    QString productName; // the product's name as shown when saved
    qint64 party = 0;
    QString date;
    Quantity qty;
    QString note;
};

/// A typed quantity read exactly (any digit form, thousands and decimal
/// marks, at most four decimals); nothing when it does not read as one.
std::optional<Quantity> readQuantity(const QString &typed);
/// A typed sheet number or code: digits only (any digit form), at most
/// nine; nothing otherwise.
std::optional<qint64> readCode(const QString &typed);

/// The head check: the first failure's message (the date's own message
/// first), empty when the head may be saved. A quantity that reads as a
/// number but does not fit (too large, more than four decimals) gets the
/// refusal naming its field.
QString headProblem(const QString &date, const QString &productName, const QString &partyName, const QString &qtyText);
/// The line check: the first failure's message, empty when sound.
QString lineProblem(const QString &materialName, const QString &qtyText);

/// "=" gives a rate per thousand units produced, "%" per hundred: the
/// figure times the produced quantity over 1000 or 100, to four decimals.
/// Any other key leaves the figure.
Quantity applyRate(Quantity figure, Quantity produced, QChar key);

/// The production sheet as a kind of document: `mahsoolatTolidi` numbered
/// by `Rno` in the year (an integer). It posts no voucher.
extern const DocumentKinds::Kind SheetKind;

enum class Browse { First, Last, Next, Previous };
/// The sheet number a browsing key shows: First the smallest of the year,
/// Last the largest, Next the smallest above `current`, Previous the largest
/// below it (without a current number both give the largest). Nothing when
/// there is none.
std::optional<qint64> browse(const QSqlDatabase &db, int year, Browse key, std::optional<qint64> current = {});

/// The number a new sheet is offered: the year's largest plus one (1 in a
/// year without sheets). It is taken again when the head is saved.
qint64 offeredNumber(const QSqlDatabase &db, int year);

std::optional<Head> head(const QSqlDatabase &db, int year, qint64 number);

/// The sheet's lines for its grid: codemadeh, sharh, qty, radif by line.
QString linesSql();
QVariantList linesBinds(int year, qint64 number);

/// Total consumed on the sheet (0 without lines).
Quantity total(const QSqlDatabase &db, int year, qint64 number);

/// Stores a new head under the year's largest number plus one, taken in the
/// write transaction; returns that number (written into `head.number`).
qint64 create(const QSqlDatabase &db, int year, Head &head);

/// Updates a head and rewrites the product, party and date of all its
/// lines, in one transaction. A number without a head is refused with
/// MessageNoSheet and nothing is written.
void update(const QSqlDatabase &db, int year, const Head &head);

/// Appends a material line under the sheet's largest line number plus one,
/// with the sheet's product, party and date as stored and the name cut to
/// SharhWidth characters; returns the line number. Refused with
/// MessageNoSheet when the sheet has no head.
int addLine(const QSqlDatabase &db, int year, qint64 number, qint64 material, const QString &materialName,
            Quantity qty);

void removeLine(const QSqlDatabase &db, int year, qint64 number, int radif);

} // namespace ProductionSheets
