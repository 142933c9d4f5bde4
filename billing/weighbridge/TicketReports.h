#pragma once
// The two reports over the weighbridge tickets: the ticket list with its
// filters and its print heading, and the per-party summary, one row per
// party with one column per product of a measure (net weight, amount),
// grouped in one query and pivoted here.

#include "FigureKind.h"
#include "ReportColumns.h"
#include "Money.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

#include <QAbstractTableModel>

class DataSet;

namespace Weighbridge {

/// The list's filters as typed; empty fields are left out.
struct ListFilter {
    int operation = 3;              // 0 sale, 1 purchase, 2 weighing, 3 all
    QString driver, party, product; // detail codes
    QString from, to;               // r_date range
    QString plate;
    std::optional<qint64> operatorCode; // the user who weighed
    QString receivedFrom, receivedTo;
    bool thisYearOnly = false;
};

/// The columns of the ticket list, declared once for the grid, the
/// workbook and the print.
ReportColumns::Declaration listColumns();

/// Opens the tickets that pass the filter into `into`, in key order, with
/// the computed columns sss (operation), driver, coustomer and username
/// (the users' names read once).
void openList(DataSet &into, const QSqlDatabase &db, const QString &year, const ListFilter &filter);

/// The print's heading (entegal.b21).
struct ListHeading {
    int operation = 3;
    std::optional<QString> driverName, partyName, productName; // given when their field is filled
    QString from, to;
    QString operatorName; // blank: no operator
};
QString listHeading(const ListHeading &h);

/// The users as the operator box lists them: code and name.
struct User {
    qint64 code = 0;
    QString name;
};
QVector<User> operators(const QSqlDatabase &db);

struct SummaryFilter {
    QString from, to;  // r_date range, each when filled
    int operation = 0; // typeinout
    bool quantity = true;
    bool amount = false;
    bool thisYearOnly = false;
};

/// One product column pair of the summary.
struct SummaryProduct {
    qint64 code = 0;
    QString title; // the product's name, or its code when it has none
};

/// The summary: rows of parties (code, name), one column per product and
/// chosen measure (quantity before amount), then the two totals.
struct Summary {
    QVector<SummaryProduct> products;
    /// the columns, the party's "tafsil" and "name" first
    ReportColumns::Declaration columns;
    QStringList titles() const;
    struct Row {
        QVariant party;
        QString name;
        QVector<QVariant> values; // one per column after the name; null when none
    };
    QVector<Row> rows;
};
Summary summary(const QSqlDatabase &db, const QString &year, const SummaryFilter &filter);
/// The summary as a grid model, its column titles set here: the party's
/// code and name, then the figures as summed (weights of four decimals,
/// amounts in rials with their fraction, kept as their plain text); an empty
/// cell where a party has no ticket of the product.
class SummaryModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setSummary(Summary summary);
    const Summary &summary() const { return m_summary; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Summary m_summary;
    ReportColumns::Declared m_declared;
};

} // namespace Weighbridge
