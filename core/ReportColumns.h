#pragma once
// A report's columns, each declared once: its field, its title as the user
// reads it, what it holds (FigureKind.h: an amount, a quantity, a code kept
// as typed, a date, a number, a text), whether its figures add up and
// whether it is shown. The model of the rows (DataSet, ReportRows) takes the
// declaration and answers it under the header roles below, and everything
// that reads the rows reads it there: the grid (titles, the columns shown in
// their order, the columns the amount painter draws), the workbook (what
// each cell holds), the print (a sum only over a column that sums; a date,
// a code or a figure never cut) and the accessible text (the painted text).
//
// A report's declaration, one line a column:
//
//     const ReportColumns::Declaration Columns = {
//         {"code", ColCode, FigureKind::Code},
//         {"name", ColName},
//         {"bedehkar", ColDebitRials, FigureKind::Amount, ReportColumns::Sums},
//     };
//     rows.declare(Columns);

#include "FigureKind.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace ReportColumns {

inline constexpr bool Sums = true;
inline constexpr bool Hidden = false;

struct Column {
    QString field;
    QString title;
    FigureKind holds = FigureKind::Text;
    bool sums = false; ///< a total of the column means something
    bool shown = true; ///< the grid shows it (the workbook writes what the grid shows)
};
using Declaration = QList<Column>;

/// Header role: whether the column's figures add up (bool). A column that
/// answers false is never summed, in a grid, a workbook or a print; one
/// that answers nothing was not declared.
inline constexpr int SumsRole = Qt::UserRole + 0x5355;
/// Header role: the column's place among the shown columns (int), -1 when
/// the grid hides it; nothing when the model has no declaration.
inline constexpr int ShownPlaceRole = Qt::UserRole + 0x5350;

/// The declaration as a model keeps it, by field name (compared without
/// regard to case).
class Declared {
public:
    void declare(const Declaration &columns)
    {
        m_columns = columns;
        m_byField.clear();
        int place = 0;
        for (int i = 0; i < columns.size(); ++i)
            m_byField.insert(columns.at(i).field.toLower(), {i, columns.at(i).shown ? place++ : -1});
    }
    bool isEmpty() const { return m_columns.isEmpty(); }
    const Declaration &columns() const { return m_columns; }
    /// The field's column, or none.
    const Column *find(const QString &field) const
    {
        const auto it = m_byField.constFind(field.toLower());
        return it == m_byField.constEnd() ? nullptr : &m_columns.at(it->index);
    }
    /// What the model answers under SumsRole and ShownPlaceRole.
    QVariant header(const QString &field, int role) const
    {
        if (m_columns.isEmpty())
            return {};
        const auto it = m_byField.constFind(field.toLower());
        if (role == ShownPlaceRole)
            return it == m_byField.constEnd() ? -1 : it->place;
        if (role == SumsRole && it != m_byField.constEnd())
            return m_columns.at(it->index).sums;
        return {};
    }

private:
    struct Place {
        int index = 0;
        int place = -1;
    };
    Declaration m_columns;
    QHash<QString, Place> m_byField;
};

} // namespace ReportColumns
