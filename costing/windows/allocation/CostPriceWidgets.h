#pragma once
// What the product cost price and the budget-against-actual windows share:
// the choice at their top (a product by code or name with its unit, and one
// of the centres that make it in the year's time_jazb, by code or name), the
// hidden labels of their period, their tables, how their lines name a kind
// and a unit, and their prints with the hand-over row.

#include "ReportRows.h"
#include "allocation/CostPrice.h"
#include "windows/report/RunReport.h"

#include <QString>
#include <QVariant>

class DataSet;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QTableWidget;
class QWidget;

namespace CostPriceWidgets {

/// The window's members that hold the choice's controls.
struct ChoiceRow {
    QComboBox *&code;       // ComboBox1
    QComboBox *&name;       // ComboBox2
    QComboBox *&centre;     // ComboBox3
    QComboBox *&centreName; // ComboBox4
    QLabel *&unit;          // sharh_vahed
};

/// The choice's controls on `window` (the product code editable) into the
/// row's members, laid out.
QHBoxLayout *makeChoice(QWidget *window, const ChoiceRow &row);
/// Choosing a name in `names` chooses the code at the same place.
void followNames(QComboBox *names, QComboBox *codes);
/// The products of `products` into the code and name lists, each code once.
void fillProducts(const DataSet &products, QComboBox *codes, QComboBox *names);
/// The product's unit and name beside its code.
void showProduct(const DataSet &products, const QString &product, const ChoiceRow &row);
/// The centres that make the product in the year, by code, with their names.
void fillCentres(const QString &product, const ChoiceRow &row);

/// The period kept in the hidden labels month, Label28 and tedad; the
/// position and the count are at least `leastPosition` and 1.
struct PeriodLabels {
    QLabel *position = nullptr;
    QLabel *code = nullptr;
    QLabel *count = nullptr;
    CostPrice::Period read(int leastPosition) const;
    void show(const CostPrice::Period &p) const;
};

/// A table of the windows: titled columns, no row header.
QTableWidget *table(QWidget *parent, const QString &name, const QStringList &titles);

/// A formulation line's kind: semi-finished or raw material.
QString kindName(const QString &kind);
/// The name of a unit of measure; empty for none.
QString unitName(const QVariant &code);

/// A print line with its first columns: kind, code, name, unit and rate.
template <class Line> int appendPrintLine(ReportRows &lines, const Line &l)
{
    const int row = lines.appendRow();
    lines.setValue(row, QStringLiteral("type_kala"), kindName(l.kind));
    lines.setValue(row, QStringLiteral("code"), l.code);
    lines.setValue(row, QStringLiteral("name"), l.name);
    lines.setValue(row, QStringLiteral("sharh_vahed"), unitName(l.unit));
    lines.setValue(row, QStringLiteral("fi"), l.fi.toDb());
    return row;
}

/// Writes `values` into the user's hand-over row, then prints the template
/// with `lines` and the hand-over row (p_entegal).
bool printWithHandOver(const QVariantMap &values, const QString &templateName, ReportRows &lines,
                       const ReportOutput &output, QWidget *parent);

} // namespace CostPriceWidgets
