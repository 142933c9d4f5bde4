#pragma once
// Report templates: the layout of one printed report, kept in a ".rav" file
// in the program folder. The file is XML of our own; README-format.md beside
// this header describes it for the people who write templates.
//
// Everything is measured in millimetres, font sizes in points. The page is
// right-to-left: an item's x is its distance from the right margin, and items
// without an x follow one another from right to left.

#include <QColor>
#include <QMarginsF>
#include <QPageLayout>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Report {

enum class Align : quint8 { Auto, Right, Left, Center };

enum Border : quint8 {
    NoBorder = 0,
    TopBorder = 1,
    RightBorder = 2,
    BottomBorder = 4,
    LeftBorder = 8,
    AllBorders = 15
};

enum class Format : quint8 { Text, Money, Number };

/// One "{...}" in an item's text.
struct Placeholder {
    enum class Kind : quint8 { Name, Sum, Count, RowNumber, PageNumber, PageCount };
    Kind kind = Kind::Name;
    QString dataset;     // "dataset.field": the dataset named before the dot
    QString name;        // field or value name
    QString lookupKey;   // "[key=name]": field of `dataset` that must equal ...
    QString lookupValue; // ... the value of this name in the current context
    Format format = Format::Text;
    bool formatGiven = false;
    int decimals = -1; // "number:N"

    bool isNumeric() const { return format != Format::Text; }
};

/// An item's text: literals[0] placeholders[0] literals[1] ... literals[n].
struct TextTemplate {
    QStringList literals{QString()};
    QVector<Placeholder> placeholders;

    bool isConstant() const { return placeholders.isEmpty(); }
};

struct Item {
    enum class Kind : quint8 { Text, Rule, Image };
    Kind kind = Kind::Text;
    // as written (-1 = not given)
    double x = -1, y = 0, width = -1, height = -1;
    // resolved by the loader: left edge (mm from the left margin) and width
    double left = 0, resolvedWidth = 0;
    TextTemplate text; // text items
    TextTemplate when; // text items: printed only where this text is not blank (when given)
    bool conditional = false;
    Placeholder source; // image items: where the picture comes from
    QString family;
    double size = 9;
    bool bold = false;
    Align align = Align::Auto;
    quint8 borders = NoBorder;
    QColor fill;
    bool wrap = false;
    double thickness = 0.3; // rules
    int line = 0;           // line in the file, for messages
};

struct Band {
    bool present = false;
    double height = 0; // nominal height, resolved by the loader
    bool grow = false;
    QVector<Item> items;
};

struct Group {
    QString field;
    bool newPage = false;
    bool repeatHeader = false;
    Band header;
    Band footer;
};

struct DataSection {
    QString dataset;
    int rowsPerPage = 0;
    Band columnHeader;
    Band row;
    Band footer;
    QVector<Group> groups;
};

struct Template {
    QString name;  // file name, for messages
    QString title; // document title (PDF properties, preview caption)
    QString family;
    double fontSize = 9;
    QSizeF paperSize{210, 297}; // as printed (landscape already swapped)
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // left, top, right, bottom
    Band reportTitle;
    Band pageHeader;
    QVector<DataSection> data;
    Band summary;
    Band pageFooter;
    QSet<QString> summedFields; // lower-case field names used in {sum:...}

    double bodyWidth() const { return paperSize.width() - margins.left() - margins.right(); }
    double bodyTop() const { return margins.top(); }
    double bodyBottom() const { return paperSize.height() - margins.bottom(); }

    /// Reads a template file: a bare name is looked up in the current
    /// folder, a path is used as given. Throws UserError with a Persian
    /// message when the file is missing or malformed.
    static Template load(const QString &fileName);
    /// Reads template text; `name` is used in messages.
    static Template parse(const QByteArray &xml, const QString &name);
    /// Where load() looks for a template of this name.
    static QString resolvePath(const QString &fileName);
};

/// Parses the text of an item; throws UserError on a malformed placeholder.
TextTemplate parseText(const QString &text, const QString &templateName, int line);

/// An amount in ten-thousandths as stored: rials with digits grouped by ",",
/// and the fraction of a rial after "." where there is one.
QString formatMoney(qint64 raw);
/// Digits of the integer part grouped by ","; `decimals` < 0 keeps the
/// fraction the value has (at most four places), otherwise exactly that many.
QString formatNumber(double value, int decimals);
QString formatInteger(qint64 value);

/// Default line height of a font size, in millimetres.
double lineHeight(double pointSize);

} // namespace Report
