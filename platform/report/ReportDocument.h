#pragma once
// A laid-out report: its pages, each a list of bands with their cells placed
// in millimetres, every placeholder already replaced by its text. The
// document no longer needs the datasets it was made from; it paints itself
// on a printer, a preview or a PDF writer, and writes HTML, RTF and plain
// text, all right-to-left.

#include "report/ReportTemplate.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;
class QPagedPaintDevice;

namespace Report {

struct Cell {
    Item::Kind kind = Item::Kind::Text;
    QRectF rect; // mm from the paper's top-left corner
    QString text;
    QImage image;
    QString family;
    double size = 9;
    bool bold = false;
    Align align = Align::Right; // never Auto here
    bool leftToRight = false;   // numbers
    bool figure = false;        // one figure: never broken or cut, set smaller to fit
    bool whole = false;         // a text without a name or description in it (a date, a
                                // code, a caption): never cut, set smaller to fit
    QString fractionRoom;       // a figure's: room kept free at its right, as wide as this
                                // text, so that its units stand under those of the column's
                                // figures with a longer fraction (".00" beside "1.25")
    bool wrap = false;
    quint8 borders = NoBorder;
    QColor fill;
    double thickness = 0.3;
};

struct PlacedBand {
    double top = 0;
    double height = 0;
    QVector<Cell> cells;
};

struct Page {
    QVector<PlacedBand> bands;
};

class Document {
public:
    QString title;
    QString family; // the report's font
    double fontSize = 9;
    QSizeF paperSize{210, 297};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};
    QVector<Page> pages;

    int pageCount() const { return int(pages.size()); }
    /// Paper and orientation with zero margins (the cells carry the margins).
    QPageLayout pageLayout() const;

    /// Paints one page; the painter's device decides the resolution.
    void paintPage(QPainter &painter, int index) const;
    /// Paints the pages `from`..`to` (1-based, 0 = all) on a paged device.
    /// False when painting could not start on the device.
    bool paint(QPagedPaintDevice &device, int from = 0, int to = 0) const;
    QString toHtml() const;
    QByteArray toRtf() const;
    QString toText() const;

    /// Write the file in one piece (nothing half-written is left behind).
    /// Throw UserError with a Persian message when writing fails.
    void writePdf(const QString &path) const;
    void writeHtml(const QString &path) const;
    void writeRtf(const QString &path) const;
    void writeText(const QString &path) const;
};

/// Keeps room at the right of every right-aligned figure for the longest
/// fraction of its column (the figures of cells with the same left and right
/// edges, on every page), so that figures stand on their units.
void alignFigureUnits(Document &doc);

/// The height in millimetres that a cell's text needs in a cell `widthMm` wide.
double measureTextHeight(const Cell &cell, double widthMm);

/// The font a cell or a report is drawn with: the named family first, then
/// fonts that carry Persian letters.
QFont reportFont(const QString &family, double pointSize, bool bold);

/// The font a cell's text is drawn with on `device` in `room` device units
/// of width: its own, or for an amount wider than its column (a total of
/// more digits than the column was drawn for) one set smaller to fit, as
/// the cell's edge would otherwise cut off its leading digits.
QFont cellFont(const Cell &cell, qreal room, const QPaintDevice *device);

} // namespace Report
