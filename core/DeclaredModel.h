#pragma once
// What the two row models of the reports (DataSet and ReportRows) do alike
// with a column declaration and with the text a screen reader hears.

#include "FigureKind.h"
#include "ReportColumns.h"

#include <QLocale>
#include <QMetaType>
#include <QVariant>

namespace DeclaredModel {

/// Gives a model the kinds and titles its declaration says: an amount
/// column its money painting, every other column its kind, and the titles
/// the declaration carries.
template <class Model> void applyKinds(Model &model, const ReportColumns::Declaration &columns)
{
    for (const ReportColumns::Column &c : columns) {
        if (c.holds == FigureKind::Amount)
            model.setMoneyFields({c.field});
        else
            model.setFieldKind({c.field}, c.holds);
        if (!c.title.isEmpty())
            model.setTitle(c.field, c.title);
    }
}

/// The text a plain grid paints for a display value: a fraction in the
/// locale's short form, never "1e-04".
inline QString readerText(const QVariant &shown)
{
    if (shown.typeId() == QMetaType::Double || shown.typeId() == QMetaType::Float)
        return QLocale().toString(shown.toDouble(), 'g', 6);
    return shown.toString();
}

} // namespace DeclaredModel
