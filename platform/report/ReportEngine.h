#pragma once
// The report engine: a template, named values and named datasets in; a
// laid-out document (pages) out.
//
// Datasets are table models. The engine finds a column by its field name:
// headerData(section, Qt::Horizontal, Report::FieldNameRole) when the model
// answers that role, otherwise the header's display text. Values are read
// with Qt::EditRole (Qt::DisplayRole when a model gives nothing for it), so a
// model should hand over raw values there: money as the 64-bit integer of
// ten-thousandths of a rial, not as formatted text. Field and dataset names
// are compared without regard to case.

#include "report/ReportDocument.h"
#include "report/ReportTemplate.h"

#include <QAbstractItemModel>
#include <QMap>
#include <QVariantMap>

namespace Report {
/// Header role that gives a column's field name to the engine.
inline constexpr int FieldNameRole = Qt::UserRole + 0x5246;
/// Header role that says whether a column's figures add up (bool): a
/// `{sum:field}` over a column that answers false prints nothing.
inline constexpr int SumsRole = Qt::UserRole + 0x5355;
} // namespace Report

/// Named datasets handed to a report.
using ReportDatasets = QMap<QString, const QAbstractItemModel *>;
using ReportDocument = Report::Document;

class ReportEngine {
public:
    /// Loads the template (a name in the program folder, or a path).
    /// Throws UserError when it is missing or malformed.
    explicit ReportEngine(const QString &templateName);
    explicit ReportEngine(Report::Template tpl);

    void setValues(const QVariantMap &values) { m_values = values; }
    void setValue(const QString &name, const QVariant &value) { m_values.insert(name, value); }
    void setDatasets(const ReportDatasets &datasets) { m_datasets = datasets; }
    void setDataset(const QString &name, const QAbstractItemModel *model) { m_datasets.insert(name, model); }

    const Report::Template &reportTemplate() const { return m_template; }

    /// Lays the report out. Throws UserError when the template asks for a
    /// dataset, field or value that was not handed over.
    ReportDocument run() const;

    /// The usual call: load, fill and lay out in one step.
    static ReportDocument build(const QString &templateName, const QVariantMap &values, const ReportDatasets &datasets);

private:
    Report::Template m_template;
    QVariantMap m_values;
    ReportDatasets m_datasets;
};
