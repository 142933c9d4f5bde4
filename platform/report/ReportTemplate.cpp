/*
 * Turns the XML of a report template into a Template whose items have fixed widths and left edges,
 * and holds the number formatters that go with it. Template::load finds and reads the file, and
 * parse hands the bytes to a one-use Parser that walks the elements in a single forward pass.
 * Styles are passed down from the root to band to item, while text goes through parseText and
 * parsePlaceholder. Geometry is settled by resolve only after the whole document is read, because
 * it needs the page size. Bad input throws UserError through failAt, so no half-read template is
 * returned.
 */
#include "report/ReportTemplate.h"

#include "ui/MessageService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <limits>

namespace Report {

namespace {

// Being [[noreturn]] lets a caller such as Parser::boolean end on a failure without returning a
// value.
[[noreturn]] void failAt(const QString &templateName, qint64 line, const QString &what)
{
    throw UserError(QStringLiteral("قالب گزارش «%1» درست نیست (سطر %2):\n%3").arg(templateName).arg(line).arg(what),
                    MessageService::Kind::Error);
}

// These characters have a meaning in the placeholder syntax, so a name holding one of them could
// not be told apart from the syntax around it.
bool isSeparator(QChar c)
{
    return c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('|') || c == QLatin1Char('[') ||
        c == QLatin1Char(']') || c == QLatin1Char('=') || c == QLatin1Char('.') || c == QLatin1Char(':');
}

// A name is any non-empty run of characters without whitespace or separators, so letters of any
// script are accepted. Because the dot is a separator, "a.b.c" fails: it is split at the first
// dot, and the rest, "b.c", is no name.
bool isName(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c.isSpace() || isSeparator(c))
            return false;
    return true;
}

// Parses what stands between the braces. The part after "|" is cut off first, then the reserved
// words are tried, then the name forms. For example "rates.price[code=unit]|number:2" gives format
// Number with 2 decimals, lookupKey "code", lookupValue "unit", dataset "rates" and name "price".
Placeholder parsePlaceholder(const QString &body, const QString &templateName, int line)
{
    // The lambda always throws, so the code after a bad() call can rely on the check that came
    // before it.
    const auto bad = [&]() {
        failAt(templateName, line, QStringLiteral("جای‌نگهدار «{%1}» درست نیست.").arg(body));
    };
    Placeholder p;
    QString ref = body.trimmed();

    const int bar = ref.indexOf(QLatin1Char('|'));
    if (bar >= 0) {
        const QString fmt = ref.mid(bar + 1).trimmed();
        ref = ref.left(bar).trimmed();
        p.formatGiven = true;
        if (fmt == QLatin1String("money")) {
            p.format = Format::Money;
        } else if (fmt == QLatin1String("text")) {
            p.format = Format::Text;
        } else if (fmt == QLatin1String("number")) {
            p.format = Format::Number;
        } else if (fmt.startsWith(QLatin1String("number:"))) {
            bool ok = false;
            // The 7 skips the length of "number:". Zero to six decimals are accepted, and plain
            // "number" leaves decimals at its default.
            const int d = fmt.mid(7).toInt(&ok);
            if (!ok || d < 0 || d > 6)
                bad();
            p.format = Format::Number;
            p.decimals = d;
        } else {
            bad();
        }
    }

    // The reserved words are matched exactly, with case, and before ordinary names. A bare "count"
    // is therefore never a value of that name, but "items.count" still reaches a field called
    // count. The format has already been read, so "PageNumber|text" keeps it.
    if (ref == QLatin1String("PageNumber")) {
        p.kind = Placeholder::Kind::PageNumber;
        return p;
    }
    if (ref == QLatin1String("PageCount")) {
        p.kind = Placeholder::Kind::PageCount;
        return p;
    }
    if (ref == QLatin1String("RowNumber")) {
        p.kind = Placeholder::Kind::RowNumber;
        return p;
    }
    if (ref == QLatin1String("count")) {
        p.kind = Placeholder::Kind::Count;
        return p;
    }
    if (ref.startsWith(QLatin1String("sum:"))) {
        p.kind = Placeholder::Kind::Sum;
        p.name = ref.mid(4).trimmed();
        if (!isName(p.name))
            bad();
        return p;
    }

    // name | dataset.field | dataset.field[key=name]
    const int open = ref.indexOf(QLatin1Char('['));
    if (open >= 0) {
        if (!ref.endsWith(QLatin1Char(']')))
            bad();
        // The 2 stands for the two brackets: in "price[code=unit]" the condition becomes
        // "code=unit". The bracket part has to go before the search for the dot, so that only the
        // reference itself is split into dataset and name.
        const QString cond = ref.mid(open + 1, ref.size() - open - 2);
        ref = ref.left(open).trimmed();
        const int eq = cond.indexOf(QLatin1Char('='));
        if (eq < 0)
            bad();
        p.lookupKey = cond.left(eq).trimmed();
        p.lookupValue = cond.mid(eq + 1).trimmed();
        if (!isName(p.lookupKey) || !isName(p.lookupValue))
            bad();
    }
    const int dot = ref.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        p.dataset = ref.left(dot).trimmed();
        p.name = ref.mid(dot + 1).trimmed();
        if (!isName(p.dataset))
            bad();
    } else {
        p.name = ref;
        if (!p.lookupKey.isEmpty())
            bad(); // a look-up needs the dataset it searches
    }
    if (!isName(p.name))
        bad();
    return p;
}

/// Reads the XML and keeps what the layout needs.
class Parser {
public:
    // m_t.name is taken from m_name because the parameter has already been moved from at that
    // point.
    Parser(const QByteArray &xml, QString name) : m_reader(xml), m_name(std::move(name)) { m_t.name = m_name; }

    Template run();

private:
    // The settings an element inherits. Each level copies its parent's Style and overrides only
    // the attributes it carries, so a band's bold holds for its items until one of them says
    // bold="false".
    struct Style {
        QString family;
        double size = 9;
        bool bold = false;
        Align align = Align::Auto;
        quint8 borders = NoBorder;
        QColor fill;
        int wrap = -1; // -1: follows the band's grow
        Format format = Format::Text;
        bool formatGiven = false;
        int decimals = -1;
    };

    // Reports the line the reader has reached, which for an element's attributes is the place of
    // its start tag.
    [[noreturn]] void fail(const QString &what) { failAt(m_name, m_reader.lineNumber(), what); }

    void checkAttributes(std::initializer_list<const char *> allowed);
    // Gives an empty string both for a missing and for an empty attribute; has() tells the two
    // apart. The reader holds attributes only while it stands on the start element, so they must
    // be read before moving on to children or text.
    QString attr(const char *name) const
    {
        return m_reader.attributes().value(QLatin1String(name)).toString().trimmed();
    }
    bool has(const char *name) const { return m_reader.attributes().hasAttribute(QLatin1String(name)); }
    double number(const char *name, double fallback, bool allowZero = true);
    int integer(const char *name, int fallback);
    bool boolean(const char *name, bool fallback);
    QString required(const char *name);
    Style style(const Style &inherited);

    void readPage();
    Band readBand(const Style &inherited, bool allowGrow = true);
    Item readItem(const Style &bandStyle, bool grow);
    DataSection readData(const Style &inherited);
    Group readGroup(const Style &inherited);
    void unexpected();

    void resolve(Band &band);
    void collectSums(const Band &band);

    QXmlStreamReader m_reader;
    QString m_name;
    Template m_t;
    Style m_root;
};

// An unknown attribute stops the load instead of being ignored, so a misspelt name shows up at
// once. A new attribute must be added to the list of its element as well as to the code that reads
// it.
void Parser::checkAttributes(std::initializer_list<const char *> allowed)
{
    for (const QXmlStreamAttribute &a : m_reader.attributes()) {
        bool ok = false;
        for (const char *name : allowed)
            ok = ok || a.name() == QLatin1String(name);
        if (!ok)
            fail(QStringLiteral("ویژگی «%1» در عنصر «%2» شناخته نیست.")
                     .arg(a.name().toString(), m_reader.name().toString()));
    }
}

double Parser::number(const char *name, double fallback, bool allowZero)
{
    if (!has(name))
        return fallback;
    bool ok = false;
    const double v = attr(name).toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0 || (!allowZero && v == 0) || v > 10000)
        fail(QStringLiteral("مقدار «%1» برای ویژگی «%2» عدد درستی نیست.").arg(attr(name), QLatin1String(name)));
    return v;
}

int Parser::integer(const char *name, int fallback)
{
    if (!has(name))
        return fallback;
    bool ok = false;
    const int v = attr(name).toInt(&ok);
    if (!ok || v < 0)
        fail(QStringLiteral("مقدار «%1» برای ویژگی «%2» عدد درستی نیست.").arg(attr(name), QLatin1String(name)));
    return v;
}

bool Parser::boolean(const char *name, bool fallback)
{
    if (!has(name))
        return fallback;
    const QString v = attr(name);
    if (v == QLatin1String("true"))
        return true;
    if (v == QLatin1String("false"))
        return false;
    fail(QStringLiteral("مقدار «%1» برای ویژگی «%2» باید true یا false باشد.").arg(v, QLatin1String(name)));
}

QString Parser::required(const char *name)
{
    QString v = attr(name);
    if (v.isEmpty())
        fail(QStringLiteral("عنصر «%1» ویژگی «%2» را لازم دارد.").arg(m_reader.name().toString(), QLatin1String(name)));
    return v;
}

// Must be called while the reader is still on the element's start tag. An attribute the element
// does not carry leaves the inherited value as it is.
Parser::Style Parser::style(const Style &inherited)
{
    Style s = inherited;
    if (has("font"))
        s.family = attr("font");
    s.size = number("size", s.size, false);
    s.bold = boolean("bold", s.bold);
    if (has("align")) {
        const QString a = attr("align");
        if (a == QLatin1String("right"))
            s.align = Align::Right;
        else if (a == QLatin1String("left"))
            s.align = Align::Left;
        else if (a == QLatin1String("center"))
            s.align = Align::Center;
        else
            fail(QStringLiteral("مقدار «%1» برای ویژگی «align» درست نیست (right، left یا center).").arg(a));
    }
    if (has("border")) {
        // Starts from no border, so the attribute replaces the inherited borders and does not add
        // to them. Words are applied in order and "none" clears what came before: "all none top"
        // leaves only the top border.
        quint8 b = NoBorder;
        const QStringList words =
            attr("border").split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
        for (const QString &w : words) {
            if (w == QLatin1String("all"))
                b |= AllBorders;
            else if (w == QLatin1String("none"))
                b = NoBorder;
            else if (w == QLatin1String("top"))
                b |= TopBorder;
            else if (w == QLatin1String("bottom"))
                b |= BottomBorder;
            else if (w == QLatin1String("right"))
                b |= RightBorder;
            else if (w == QLatin1String("left"))
                b |= LeftBorder;
            else
                fail(QStringLiteral("مقدار «%1» برای ویژگی «border» درست نیست.").arg(attr("border")));
        }
        s.borders = b;
    }
    if (has("fill")) {
        const QColor c = QColor::fromString(attr("fill"));
        if (!c.isValid())
            fail(QStringLiteral("رنگ «%1» شناخته نیست.").arg(attr("fill")));
        s.fill = c;
    }
    // Writing the attribute moves wrap off -1, so the item no longer follows the band's grow.
    if (has("wrap"))
        s.wrap = boolean("wrap", false) ? 1 : 0;
    if (has("format")) {
        // The "x" is a dummy name that makes the attribute a full placeholder, so
        // format="number:2" obeys the same rules as "{name|number:2}". Only the format and the
        // decimals are kept.
        const Placeholder p =
            parsePlaceholder(QStringLiteral("x|") + attr("format"), m_name, int(m_reader.lineNumber()));
        s.format = p.format;
        s.decimals = p.decimals;
        s.formatGiven = true;
    }
    return s;
}

void Parser::unexpected() { fail(QStringLiteral("عنصر «%1» اینجا جایی ندارد.").arg(m_reader.name().toString())); }

// Sections may come in any order. Apart from data, each may appear once: a second one fails its
// condition and ends up in unexpected().
Template Parser::run()
{
    if (!m_reader.readNextStartElement()) {
        fail(QStringLiteral("ساختار فایل درست نیست."));
    }
    if (m_reader.name() != QLatin1String("report"))
        fail(QStringLiteral("عنصر اصلی قالب باید «report» باشد."));
    // The root attributes have to be read before the loop, since m_root is the style that every
    // band starts from.
    checkAttributes({"title", "font", "size"});
    m_t.title = attr("title");
    m_root.family = has("font") ? attr("font") : QString();
    m_root.size = number("size", 9, false);
    m_t.family = m_root.family;
    m_t.fontSize = m_root.size;

    bool sawPage = false;
    while (m_reader.readNextStartElement()) {
        const auto n = m_reader.name();
        if (n == QLatin1String("page") && !sawPage) {
            readPage();
            sawPage = true;
        } else if (n == QLatin1String("title") && !m_t.reportTitle.present) {
            m_t.reportTitle = readBand(m_root);
        } else if (n == QLatin1String("pageHeader") && !m_t.pageHeader.present) {
            m_t.pageHeader = readBand(m_root);
        } else if (n == QLatin1String("data")) {
            m_t.data.append(readData(m_root));
        } else if (n == QLatin1String("summary") && !m_t.summary.present) {
            m_t.summary = readBand(m_root);
        } else if (n == QLatin1String("pageFooter") && !m_t.pageFooter.present) {
            // The page footer is read with grow disallowed, so its height is the one fixed while
            // loading.
            m_t.pageFooter = readBand(m_root, false);
        } else {
            unexpected();
        }
    }
    // readNextStartElement returns false both at the closing tag and on broken XML, so the loop
    // ending does not prove that the document was well formed.
    if (m_reader.hasError()) {
        fail(QStringLiteral("ساختار فایل درست نیست (ستون %1).").arg(m_reader.columnNumber()));
    }
    // nothing may follow the root element
    while (!m_reader.atEnd()) {
        m_reader.readNext();
        if (m_reader.hasError() || m_reader.isStartElement())
            fail(QStringLiteral("ساختار فایل درست نیست (ستون %1).").arg(m_reader.columnNumber()));
    }

    // Waits until everything is read, because page may stand after the bands in the XML and the
    // widths depend on its size and margins.
    for (Band *b : {&m_t.reportTitle, &m_t.pageHeader, &m_t.summary, &m_t.pageFooter})
        resolve(*b);
    for (DataSection &d : m_t.data) {
        for (Band *b : {&d.columnHeader, &d.row, &d.footer})
            resolve(*b);
        for (Group &g : d.groups) {
            resolve(g.header);
            resolve(g.footer);
        }
    }
    if (m_t.pageHeader.height + m_t.pageFooter.height >=
        m_t.paperSize.height() - m_t.margins.top() - m_t.margins.bottom())
        failAt(m_name, 1, QStringLiteral("سربرگ و پابرگ صفحه از ارتفاع صفحه بلندترند."));
    return m_t;
}

void Parser::readPage()
{
    checkAttributes({"size", "orientation", "width", "height", "margins"});
    static const QHash<QString, QSizeF> sizes = {
        {QStringLiteral("A3"), {297, 420}},         {QStringLiteral("A4"), {210, 297}},
        {QStringLiteral("A5"), {148, 210}},         {QStringLiteral("B5"), {176, 250}},
        {QStringLiteral("Letter"), {215.9, 279.4}}, {QStringLiteral("Legal"), {215.9, 355.6}},
    };
    // Sizes are in millimetres, and A4 upright is the starting point when neither a size nor
    // dimensions are given.
    QSizeF paper(210, 297);
    if (has("size")) {
        const auto it = sizes.constFind(attr("size"));
        if (it == sizes.constEnd())
            fail(QStringLiteral("اندازه کاغذ «%1» شناخته نیست (A3، A4، A5، B5، Letter یا Legal).").arg(attr("size")));
        paper = *it;
    }
    // A single dimension changes only its own side of the named size: size="A4" with height="100"
    // gives 210 by 100 before the orientation is applied.
    if (has("width") || has("height")) {
        paper.setWidth(number("width", paper.width(), false));
        paper.setHeight(number("height", paper.height(), false));
    }
    bool landscape = false;
    if (has("orientation")) {
        const QString o = attr("orientation");
        if (o == QLatin1String("landscape"))
            landscape = true;
        else if (o != QLatin1String("portrait"))
            fail(QStringLiteral("مقدار «%1» برای ویژگی «orientation» درست نیست (portrait یا landscape).").arg(o));
    }
    // The orientation has the last word on which side is longer. A4 with landscape is turned from
    // 210 by 297 to 297 by 210, and a width of 300 with a height of 200 becomes 200 by 300 when no
    // landscape is asked for.
    if (landscape != (paper.width() > paper.height()))
        paper.transpose();
    m_t.orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    m_t.paperSize = paper;

    if (has("margins")) {
        // one value for all sides, or top right bottom left
        const QStringList parts =
            attr("margins").split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
        QVector<double> v;
        for (const QString &p : parts) {
            bool ok = false;
            const double d = p.toDouble(&ok);
            if (!ok || d < 0 || !std::isfinite(d))
                fail(QStringLiteral("مقدار «%1» برای ویژگی «margins» درست نیست.").arg(attr("margins")));
            v << d;
        }
        if (v.size() == 1)
            m_t.margins = QMarginsF(v[0], v[0], v[0], v[0]);
        else if (v.size() == 4)
            m_t.margins = QMarginsF(v[3], v[0], v[1], v[2]);
        else
            fail(QStringLiteral(
                "ویژگی «margins» یک عدد یا چهار عدد (بالا راست پایین چپ) می‌گیرد."));
    }
    // More than 10 mm must remain between the margins in each direction: on paper 210 wide, 99 and
    // 100 pass, but 100 and 100 fail. The default margins are checked as well, so a very small
    // paper may need its own margins.
    if (m_t.margins.left() + m_t.margins.right() >= paper.width() - 10 ||
        m_t.margins.top() + m_t.margins.bottom() >= paper.height() - 10)
        fail(QStringLiteral("حاشیه‌ها از اندازه کاغذ بزرگ‌ترند."));
    // Moves past the closing tag of page, so the loop in run() continues with the next sibling.
    m_reader.skipCurrentElement();
}

Band Parser::readBand(const Style &inherited, bool allowGrow)
{
    // Where grow is not allowed the attribute counts as unknown and fails, so band.grow is then
    // certain to be false.
    if (allowGrow)
        checkAttributes({"height", "grow", "font", "size", "bold", "align", "border", "fill", "wrap", "format"});
    else
        checkAttributes({"height", "font", "size", "bold", "align", "border", "fill", "wrap", "format"});
    Band band;
    band.present = true;
    // A height of -1 means "not given" and is replaced in resolve by the natural height of the
    // items.
    band.height = number("height", -1, false);
    band.grow = boolean("grow", false);
    // The band's style must be complete before the first child is read, because reading on drops
    // the band's attributes.
    const Style s = style(inherited);
    while (m_reader.readNextStartElement())
        band.items.append(readItem(s, band.grow));
    return band;
}

// Reads one text, line or image and leaves the reader on its closing tag. Attributes come first
// and the text last, since readElementText moves the reader off the start tag.
Item Parser::readItem(const Style &bandStyle, bool grow)
{
    Item item;
    // Taken now so that later errors in the text name the line of the item, even when its text
    // runs over several lines.
    item.line = int(m_reader.lineNumber());
    const auto n = m_reader.name();
    if (n == QLatin1String("text")) {
        checkAttributes({"x", "y", "width", "height", "field", "font", "size", "bold", "align", "border", "fill",
                         "wrap", "format", "when"});
        item.kind = Item::Kind::Text;
        if (has("when")) {
            item.conditional = true;
            item.when = parseText(attr("when"), m_name, item.line);
        }
    } else if (n == QLatin1String("line")) {
        checkAttributes({"x", "y", "width", "thickness"});
        item.kind = Item::Kind::Rule;
    } else if (n == QLatin1String("image")) {
        checkAttributes({"x", "y", "width", "height", "field", "border"});
        item.kind = Item::Kind::Image;
    } else {
        unexpected();
    }
    // Here -1 means that resolve places the item next to the one before it. A given x is measured
    // from the right edge of the body.
    item.x = number("x", -1);
    item.y = number("y", 0);
    item.width = number("width", -1, false);
    item.height = item.kind == Item::Kind::Rule ? -1 : number("height", -1, false);
    item.thickness = item.kind == Item::Kind::Rule ? number("thickness", 0.3, false) : 0.3;

    const Style s = style(bandStyle);
    item.family = s.family;
    item.size = s.size;
    item.bold = s.bold;
    item.align = s.align;
    item.borders = s.borders;
    item.fill = s.fill;
    // An explicit wrap wins. Without one, the item wraps exactly when its band grows.
    item.wrap = s.wrap < 0 ? grow : s.wrap == 1;

    if (item.kind == Item::Kind::Image) {
        const QString field = required("field");
        item.source = parsePlaceholder(field, m_name, item.line);
        // Counters, page numbers and sums have no picture behind them, so only a named value or
        // field is accepted.
        if (item.source.kind != Placeholder::Kind::Name)
            fail(QStringLiteral("تصویر باید از یک فیلد یا مقدار خوانده شود."));
        m_reader.skipCurrentElement();
        return item;
    }
    if (item.kind == Item::Kind::Rule) {
        m_reader.skipCurrentElement();
        return item;
    }

    QString text;
    if (has("field")) {
        // field="amount" is a short form of the text "{amount}" and goes through the same parser,
        // so it may carry its own format, as in "amount|money".
        text = QLatin1Char('{') + attr("field") + QLatin1Char('}');
        const QString rest = m_reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).trimmed();
        if (m_reader.hasError())
            fail(QStringLiteral("ساختار فایل درست نیست (ستون %1).").arg(m_reader.columnNumber()));
        if (!rest.isEmpty())
            fail(QStringLiteral("عنصر «text» با ویژگی «field» متن نمی‌گیرد."));
    } else {
        text = m_reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).trimmed();
        // A child element also sets hasError, so this more exact message has to be tried first.
        if (m_reader.error() == QXmlStreamReader::UnexpectedElementError)
            fail(QStringLiteral("عنصر «text» فقط متن می‌گیرد."));
        if (m_reader.hasError())
            fail(QStringLiteral("ساختار فایل درست نیست (ستون %1).").arg(m_reader.columnNumber()));
    }
    item.text = parseText(text, m_name, item.line);
    // The item's format only fills gaps. With format="money", "{a} / {b|text}" prints a as money
    // and b as text.
    if (s.formatGiven) {
        for (Placeholder &p : item.text.placeholders) {
            if (!p.formatGiven) {
                p.format = s.format;
                p.decimals = s.decimals;
            }
        }
    }
    for (const Placeholder &p : std::as_const(item.text.placeholders))
        if (p.kind == Placeholder::Kind::Sum)
            m_t.summedFields.insert(p.name.toLower());
    return item;
}

// Groups must stand before row and are kept in document order; a group after it is refused. A
// missing rowsPerPage is stored as 0. The row band is required, while the header, the groups and
// the footer are optional.
DataSection Parser::readData(const Style &inherited)
{
    checkAttributes({"dataset", "rowsPerPage"});
    DataSection d;
    d.dataset = required("dataset");
    d.rowsPerPage = integer("rowsPerPage", 0);
    while (m_reader.readNextStartElement()) {
        const auto n = m_reader.name();
        if (n == QLatin1String("columnHeader") && !d.columnHeader.present)
            d.columnHeader = readBand(inherited);
        else if (n == QLatin1String("group") && !d.row.present)
            d.groups.append(readGroup(inherited));
        else if (n == QLatin1String("row") && !d.row.present)
            d.row = readBand(inherited);
        else if (n == QLatin1String("footer") && !d.footer.present)
            d.footer = readBand(inherited);
        else
            unexpected();
    }
    if (!d.row.present)
        failAt(m_name, m_reader.lineNumber(), QStringLiteral("بخش داده «%1» عنصر «row» ندارد.").arg(d.dataset));
    return d;
}

// Both bands are optional, but each may appear only once. They inherit from the style passed in,
// as the group element has no style attributes of its own.
Group Parser::readGroup(const Style &inherited)
{
    checkAttributes({"field", "newPage", "repeatHeader"});
    Group g;
    g.field = required("field");
    g.newPage = boolean("newPage", false);
    g.repeatHeader = boolean("repeatHeader", false);
    while (m_reader.readNextStartElement()) {
        const auto n = m_reader.name();
        if (n == QLatin1String("header") && !g.header.present)
            g.header = readBand(inherited);
        else if (n == QLatin1String("footer") && !g.footer.present)
            g.footer = readBand(inherited);
        else
            unexpected();
    }
    return g;
}

// Places items from right to left, turning distances from the right edge into left offsets. In a
// body 190 wide, items of width 30, 50 and none get left 160, 110 and 0, the last one taking the
// remaining 110.
void Parser::resolve(Band &band)
{
    const double width = m_t.bodyWidth();
    double cursor = 0; // distance from the right margin
    double lineTop = 0;
    double natural = 0;
    for (Item &item : band.items) {
        // qFuzzyCompare is unreliable near zero, hence the 1 added to both sides. Only the
        // previous line's y is compared, so items of one line must be listed together: going back
        // to an earlier y starts at the right again.
        if (item.kind != Item::Kind::Rule && !qFuzzyCompare(item.y + 1, lineTop + 1)) {
            cursor = 0; // another line of the band starts at the right margin again
            lineTop = item.y;
        }
        // Rules neither use nor move the cursor, so a rule between two texts does not shift the
        // second. Without a width it runs to the left edge of the body.
        if (item.kind == Item::Kind::Rule) {
            const double x = item.x >= 0 ? item.x : 0;
            item.resolvedWidth = item.width > 0 ? item.width : qMax(0.0, width - x);
            item.left = width - x - item.resolvedWidth;
            natural = qMax(natural, item.y + item.thickness);
            continue;
        }
        const double x = item.x >= 0 ? item.x : cursor;
        item.resolvedWidth = item.width > 0 ? item.width : qMax(0.0, width - x);
        item.left = width - x - item.resolvedWidth;
        // An item with its own x moves the cursor too, so the next one without x follows it.
        cursor = x + item.resolvedWidth;
        // The natural height is the lowest bottom edge. An item without a height counts as one
        // line: at y 6 with 9 points it reaches about 12.03.
        natural = qMax(natural, item.y + (item.height > 0 ? item.height : lineHeight(item.size)));
    }
    // A given height is kept even when the items reach below it. An empty band gets one line of
    // the report's base font.
    if (band.height < 0)
        band.height = band.items.isEmpty() ? lineHeight(m_t.fontSize) : natural;
}

} // namespace

// Splits text into literals and placeholders that alternate, always with one literal more than
// placeholders: "a{x}{y}" gives "a", "" and "" around x and y. TextTemplate must start out with
// one literal, since last() is written before anything is appended.
TextTemplate parseText(const QString &text, const QString &templateName, int line)
{
    TextTemplate t;
    QString literal;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Doubled braces have to be tested before single ones. "{{{a}}}" then reads as a brace,
        // the placeholder a and a brace.
        if ((c == QLatin1Char('{') || c == QLatin1Char('}')) && i + 1 < text.size() && text.at(i + 1) == c) {
            literal += c; // "{{" and "}}" stand for a brace
            ++i;
        } else if (c == QLatin1Char('{')) {
            // The first closing brace ends the placeholder, so its body cannot contain one.
            const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
            if (close < 0)
                failAt(templateName, line, QStringLiteral("در متن «%1» آکولاد «{» بسته نشده است.").arg(text));
            t.literals.last() = literal;
            literal.clear();
            t.placeholders.append(parsePlaceholder(text.mid(i + 1, close - i - 1), templateName, line));
            t.literals.append(QString());
            i = close;
        } else if (c == QLatin1Char('}')) {
            failAt(
                templateName, line,
                QStringLiteral(
                    "در متن «%1» آکولاد «}» بی‌جفت است؛ برای نوشتن آن «}}» بنویسید.")
                    .arg(text));
        } else {
            // Qt's text layout breaks a line at LineSeparator but not at a plain newline.
            literal += c == QLatin1Char('\n') ? QChar(QChar::LineSeparator) : c;
        }
    }
    t.literals.last() = literal;
    return t;
}

// A relative name is resolved against the current working directory of the process, so the result
// depends on what that is at the time of the call.
QString Template::resolvePath(const QString &fileName)
{
    const QFileInfo fi(fileName);
    if (fi.isAbsolute())
        return fi.filePath();
    return QDir::current().filePath(fileName);
}

Template Template::load(const QString &fileName)
{
    const QString path = resolvePath(fileName);
    // Messages name the template without its folders; only the "not found" message adds the full
    // path.
    const QString shown = QFileInfo(fileName).fileName();
    QFile f(path);
    if (!f.exists())
        throw UserError(QStringLiteral("قالب گزارش «%1» در پوشه برنامه پیدا نشد.\n%2")
                            .arg(shown, Isolate(QDir::toNativeSeparators(path))),
                        MessageService::Kind::Error);
    if (!f.open(QIODevice::ReadOnly))
        throw UserError(QStringLiteral("قالب گزارش «%1» خوانده نشد: %2").arg(shown, Isolate(f.errorString())),
                        MessageService::Kind::Error);
    return parse(f.readAll(), shown);
}

Template Template::parse(const QByteArray &xml, const QString &name) { return Parser(xml, name).run(); }

namespace {

/// The digits of `value` grouped by ",".
QString groupedDigits(quint64 value)
{
    QString digits = QString::number(value);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits;
}

} // namespace

QString formatInteger(qint64 value)
{
    // in unsigned arithmetic so that the extremes stay exact
    const bool neg = value < 0;
    // Negating the smallest qint64 would overflow as a signed value, while the unsigned
    // subtraction gives its exact magnitude.
    const QString digits = groupedDigits(neg ? quint64(0) - quint64(value) : quint64(value));
    return neg ? QLatin1Char('-') + digits : digits;
}

// The input is in ten-thousandths of a rial: 12345678 gives "1,234.5678", 15000 gives "1.5" and
// -5000 gives "-0.5".
QString formatMoney(qint64 raw)
{
    // rials grouped, and the fraction of a rial where there is one, as
    // stored; in unsigned arithmetic so that the extremes stay exact
    const bool neg = raw < 0;
    const quint64 abs = neg ? quint64(0) - quint64(raw) : quint64(raw);
    QString digits = groupedDigits(abs / 10000);
    if (const quint64 rest = abs % 10000; rest != 0) {
        // Padding to four digits keeps the place value: a rest of 50 is "0050", trimmed to "005",
        // and not "5". The rest is not zero here, so the trimming loop stops at a digit.
        QString fraction = QStringLiteral("%1").arg(rest, 4, 10, QLatin1Char('0'));
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        digits += QLatin1Char('.') + fraction;
    }
    return neg ? QLatin1Char('-') + digits : digits;
}

// Negative decimals mean up to four with trailing zeros dropped, so 1234.5 gives "1,234.5";
// otherwise the count is kept, and with 2 it gives "1,234.50". Infinity and NaN give an empty
// string.
QString formatNumber(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString();
    QString s = QString::number(value, 'f', decimals < 0 ? 4 : decimals);
    // The check for a dot protects whole numbers, whose own zeros must not be trimmed.
    if (decimals < 0 && s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    // The sign is taken off so that grouping counts digits only; otherwise -123456 would become
    // "-,123,456" or similar.
    const bool neg = s.startsWith(QLatin1Char('-'));
    if (neg)
        s.remove(0, 1);
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    for (qsizetype i = (dot < 0 ? s.size() : dot) - 3; i > 0; i -= 3)
        s.insert(i, QLatin1Char(','));
    // The sign returns only if a non-zero digit survived the rounding, so -0.00001 prints as "0"
    // and not "-0".
    if (neg && s.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        s.prepend(QLatin1Char('-'));
    return s;
}

double lineHeight(double pointSize) { return pointSize * 25.4 / 72.0 * 1.9; }

} // namespace Report
