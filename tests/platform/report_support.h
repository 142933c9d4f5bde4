#pragma once
// Helpers for the report tests: table models with field names, and
// templates written into a temporary folder.

#include "report/ReportEngine.h"

#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <memory>

namespace ReportTest {

/// A model whose columns carry field names the way the engine reads them.
inline std::unique_ptr<QStandardItemModel> table(const QStringList &fields, const QList<QVariantList> &rows)
{
    auto m = std::make_unique<QStandardItemModel>(int(rows.size()), int(fields.size()));
    for (int c = 0; c < fields.size(); ++c) {
        m->setHeaderData(c, Qt::Horizontal, fields.at(c), Report::FieldNameRole);
        m->setHeaderData(c, Qt::Horizontal, QStringLiteral("عنوان %1").arg(c), Qt::DisplayRole);
    }
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < fields.size(); ++c)
            m->setData(m->index(r, c), rows.at(r).value(c), Qt::EditRole);
    return m;
}

/// Writes a template file and returns its path.
inline QString writeTemplate(const QTemporaryDir &dir, const QString &name, const QString &xml)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(xml.toUtf8());
    return path;
}

/// The text of every cell of a page, band by band, right to left.
inline QStringList pageTexts(const ReportDocument &doc, int page)
{
    QStringList out;
    for (const Report::PlacedBand &b : doc.pages.at(page).bands)
        for (const Report::Cell &c : b.cells)
            if (c.kind == Report::Item::Kind::Text)
                out << c.text;
    return out;
}

} // namespace ReportTest
