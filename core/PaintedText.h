#pragma once
// The text a grid paints in a cell, handed to the model that keeps the rows:
// the model answers it as the cell's accessible text, so that what a screen
// reader announces is what is painted. The amount painter
// (windows/helpers/GridHelpers.h) gives it to every model of this kind it
// paints; a model of another kind is given a proxy that answers it.

#include <QModelIndex>
#include <QString>
#include <functional>

class PaintedText {
public:
    using CellText = std::function<QString(const QModelIndex &)>;
    virtual ~PaintedText() = default;
    void setCellText(CellText text) { m_cellText = std::move(text); }

protected:
    /// The painted text of the cell, or none when no painter gave one.
    const CellText &cellText() const { return m_cellText; }

private:
    CellText m_cellText;
};
