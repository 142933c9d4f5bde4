#pragma once
// Standard prices (`price_kala`) of a fiscal year, warehouse and
// invoice-style document type: one row per item of the year, up to three
// prices (the type's price cases), computed in bulk from the type's past
// prices (average, highest or last) with a surcharge, or typed.

#include "Figures.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace StandardPrices {

struct PriceType {
    int code = 0;
    QString name;
    QStringList cases; // typesale1 .. 3 as stored (blank: no such case)
};
/// The warehouse's invoice-style types.
QList<PriceType> types(const QSqlDatabase &db, int warehouse);

/// Adds a row for every item of the year and warehouse that lacks one.
int addMissingRows(const QSqlDatabase &db, int year, int warehouse, int type);

enum class Base { Average = 0, Highest = 1, Last = 2 };
struct Row {
    qint64 code = 0;
    QString name;
    qint64 prices[3] = {0, 0, 0}; // raw money
    qint64 bases[3] = {0, 0, 0};  // average, highest, last (raw money), with the opening fallback
};
/// The rows of this year's items with their three bases, from one read of
/// the type's lines and one of the openings.
QList<Row> rows(const QSqlDatabase &db, int year, int warehouse, int type);

/// A base raised by a percent: rounded to the thousand from 1,000 rials up,
/// else to the hundred, halves to the even multiple (raw money).
qint64 surcharged(qint64 base, Quantity percent);

/// "محاسبه گردد.": the price column of case `priceCase` (1 to 3; 0 writes
/// nothing) of every row takes its base raised by the percent, in one
/// transaction. Throws UserError for a percent that is no number.
int compute(const QSqlDatabase &db, int year, int warehouse, int type, int priceCase, Base base,
            const QString &percent);
/// A price typed in the grid.
void setPrice(const QSqlDatabase &db, int year, int warehouse, int type, qint64 code, int priceCase,
              const QString &text);

} // namespace StandardPrices
