#include "report/ReportDocument.h"

#include "db/DatabaseFiles.h"
#include "ui/MessageService.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

namespace Report {

namespace {

constexpr double kPadX = 1.0;        // mm inside a cell, left and right
constexpr double kTextPadY = 0.5;    // mm above and below wrapped text
constexpr double kBorderWidth = 0.2; // mm
constexpr double kTwipsPerMm = 1440.0 / 25.4;
constexpr double kTextCharMm = 2.0; // plain text: one character per 2 mm

const QChar kLre(0x202A); // left-to-right embedding ...
const QChar kPdf(0x202C); // ... and its end
const QChar kRlm(0x200F); // right-to-left mark

qreal layoutLines(QTextLayout &layout, const Cell &cell, qreal width)
{
    QTextOption option;
    option.setTextDirection(cell.leftToRight ? Qt::LeftToRight : Qt::RightToLeft);
    Qt::Alignment a = Qt::AlignAbsolute;
    switch (cell.align) {
    case Align::Left:
        a |= Qt::AlignLeft;
        break;
    case Align::Center:
        a |= Qt::AlignHCenter;
        break;
    default:
        a |= Qt::AlignRight;
        break;
    }
    option.setAlignment(a);
    option.setWrapMode(cell.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(qMax<qreal>(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

/// A device at 720 dots an inch on which text is measured for the layout.
const QPaintDevice *measuringDevice()
{
    static QImage image = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dpm = qRound(720 / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &image;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    Db::refuseDatabaseFile(path);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw UserError(QStringLiteral("فایل «%1» نوشته نشد: %2")
                            .arg(Isolate(QDir::toNativeSeparators(path)), Isolate(f.errorString())),
                        MessageService::Kind::Error);
}

/// The cells of a band grouped into lines by their top edge, each line from
/// right to left; rules come back as lines of their own.
struct Line {
    double top = 0;
    double height = 0;
    bool rule = false;
    QVector<const Cell *> cells;
};

QVector<Line> linesOf(const PlacedBand &band)
{
    std::map<qint64, Line> byTop;
    QVector<Line> rules;
    for (const Cell &c : band.cells) {
        if (c.kind == Item::Kind::Rule) {
            Line l;
            l.top = c.rect.top();
            l.rule = true;
            l.cells << &c;
            rules << l;
            continue;
        }
        Line &l = byTop[qRound64(c.rect.top() * 100)];
        l.top = c.rect.top();
        l.height = qMax(l.height, c.rect.height());
        l.cells << &c;
    }
    QVector<Line> out = rules;
    for (auto &[k, l] : byTop) {
        std::sort(l.cells.begin(), l.cells.end(),
                  [](const Cell *a, const Cell *b) { return a->rect.right() > b->rect.right(); });
        out << l;
    }
    std::stable_sort(out.begin(), out.end(), [](const Line &a, const Line &b) { return a.top < b.top; });
    return out;
}

QString oneLine(QString s)
{
    s.replace(QChar(QChar::LineSeparator), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

QString mm(double v) { return QString::number(v, 'f', 2) + QLatin1String("mm"); }

QString cssColor(const QColor &c) { return c.name(QColor::HexRgb); }

QString escapeRtf(const QString &text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (QChar ch : text) {
        const ushort u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += QLatin1Char('\\');
            out += ch;
        } else if (u == '\n' || u == QChar::LineSeparator) {
            out += QLatin1String("\\line ");
        } else if (u == '\t') {
            out += QLatin1String("\\tab ");
        } else if (u >= 0x20 && u < 0x80) {
            out += ch;
        } else if (u < 0x20) {
            continue;
        } else {
            out += QStringLiteral("\\u%1?").arg(qint16(u));
        }
    }
    return out;
}

/// Contextual letter forms (initial, medial, final, isolated, and the
/// ligatures made of them) read as the letters they stand for. A ligature of
/// right-to-left letters gives its letters in the order they lie on the
/// page, right to left, like every other glyph of the line; a viewer turns
/// the line back into reading order, "لا" included.
QString logicalLetters(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        switch (ch.decompositionTag()) {
        case QChar::Initial:
        case QChar::Medial:
        case QChar::Final:
        case QChar::Isolated: {
            QString letters = ch.decomposition();
            if (letters.size() > 1 &&
                (letters.front().direction() == QChar::DirAL || letters.front().direction() == QChar::DirR))
                std::reverse(letters.begin(), letters.end());
            out += letters;
            break;
        }
        default:
            out += ch;
            break;
        }
    }
    return out;
}

QString fromHexUtf16(QByteArrayView hex)
{
    QString s;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        s += QChar(char16_t(QByteArray(hex.data() + i, 4).toUShort(nullptr, 16)));
    return s;
}

QByteArray toHexUtf16(const QString &s)
{
    QByteArray out;
    for (QChar ch : s)
        out += QByteArray::number(ch.unicode(), 16).rightJustified(4, '0').toUpper();
    return out;
}

/// A ToUnicode character map of a font in a PDF, rewritten so that every
/// glyph reads as logical letters; nothing when no glyph needs it.
///
/// The PDF writer maps each glyph back to the first character that the
/// font's own table gives for it. A letter shaped in the middle of a word is
/// a glyph that only a presentation form points to, so a viewer would find
/// "ﺷﺮﮐﺖ" in the file but never "شرکت".
std::optional<QByteArray> logicalToUnicode(const QByteArray &cmap)
{
    static const QRegularExpression blockRe(QStringLiteral("(\\d+)\\s+beginbf(char|range)(.*?)endbf\\2"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tokenRe(QStringLiteral("<([0-9A-Fa-f]*)>|\\[|\\]"));
    const QString text = QString::fromLatin1(cmap);

    std::map<uint, QString> glyphs;
    int codeDigits = 4;
    qsizetype blocksFrom = -1;
    qsizetype blocksTo = -1;
    for (auto m = blockRe.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch block = m.next();
        if (blocksFrom < 0)
            blocksFrom = block.capturedStart();
        blocksTo = block.capturedEnd();
        const bool range = block.captured(2) == QLatin1String("range");
        QStringList tokens;
        for (auto t = tokenRe.globalMatch(block.captured(3)); t.hasNext();) {
            const QRegularExpressionMatch tm = t.next();
            tokens << (tm.captured(0).startsWith(QLatin1Char('<')) ? tm.captured(1) : tm.captured(0));
        }
        for (qsizetype i = 0; i < tokens.size();) {
            const QString &src = tokens.at(i);
            codeDigits = int(qMax<qsizetype>(2, src.size()));
            if (!range) {
                if (i + 1 >= tokens.size())
                    return std::nullopt;
                glyphs[src.toUInt(nullptr, 16)] = fromHexUtf16(tokens.at(i + 1).toLatin1());
                i += 2;
                continue;
            }
            if (i + 2 >= tokens.size())
                return std::nullopt;
            const uint lo = src.toUInt(nullptr, 16);
            const uint hi = tokens.at(i + 1).toUInt(nullptr, 16);
            if (hi < lo || hi - lo > 0xFFFF)
                return std::nullopt;
            if (tokens.at(i + 2) == QLatin1String("[")) {
                i += 3;
                for (uint g = lo; i < tokens.size() && tokens.at(i) != QLatin1String("]"); ++g, ++i)
                    glyphs[g] = fromHexUtf16(tokens.at(i).toLatin1());
                ++i; // the closing bracket
            } else {
                QString dst = fromHexUtf16(tokens.at(i + 2).toLatin1());
                for (uint g = lo; g <= hi && !dst.isEmpty(); ++g) {
                    glyphs[g] = dst;
                    dst.back() = QChar(char16_t(dst.back().unicode() + 1));
                }
                i += 3;
            }
        }
    }
    if (blocksFrom < 0)
        return std::nullopt;

    bool changed = false;
    for (auto &[glyph, chars] : glyphs) {
        const QString logical = logicalLetters(chars);
        changed = changed || logical != chars;
        chars = logical;
    }
    if (!changed)
        return std::nullopt;

    QByteArray blocks;
    QByteArray entries;
    int count = 0;
    const auto flush = [&] {
        if (count > 0)
            blocks += QByteArray::number(count) + " beginbfchar\n" + entries + "endbfchar\n";
        entries.clear();
        count = 0;
    };
    for (const auto &[glyph, chars] : glyphs) {
        entries += '<' + QByteArray::number(glyph, 16).rightJustified(codeDigits, '0').toUpper() + "> <" +
            toHexUtf16(chars) + ">\n";
        if (++count == 100) // the most one block may hold
            flush();
    }
    flush();
    return cmap.left(blocksFrom) + blocks + cmap.mid(blocksTo).trimmed().prepend('\n').append('\n');
}

/// The PDF with the character maps of its fonts in logical letters (see
/// logicalToUnicode), its cross-reference table moved to match. A file
/// laid out in a way not expected here comes back as it was.
QByteArray withLogicalText(const QByteArray &pdf)
{
    struct Edit {
        qsizetype from;
        qsizetype to;
        QByteArray with;
    };
    QVector<Edit> edits;
    static const QByteArray kCMapStream("stream\n/CIDInit /ProcSet findresource begin");
    static const QRegularExpression lengthRe(QStringLiteral("^<<\\s*/Length\\s+(\\d+)\\s*>>\\s*$"));
    for (qsizetype at = pdf.indexOf(kCMapStream); at >= 0; at = pdf.indexOf(kCMapStream, at + 1)) {
        const qsizetype dictFrom = pdf.lastIndexOf("<<", at);
        if (dictFrom < 0 || (!edits.isEmpty() && dictFrom < edits.last().to))
            continue;
        const QRegularExpressionMatch m = lengthRe.match(QString::fromLatin1(pdf.mid(dictFrom, at - dictFrom)));
        if (!m.hasMatch())
            continue;
        const qsizetype dataFrom = at + 7; // after "stream\n"
        const qsizetype length = m.captured(1).toLongLong();
        if (dataFrom + length > pdf.size())
            continue;
        const std::optional<QByteArray> cmap = logicalToUnicode(pdf.mid(dataFrom, length));
        if (!cmap)
            continue;
        edits.append(
            {dictFrom, dataFrom + length, "<< /Length " + QByteArray::number(cmap->size()) + " >>\nstream\n" + *cmap});
    }
    if (edits.isEmpty())
        return pdf;

    const auto moved = [&](qsizetype offset) {
        for (const Edit &e : edits)
            if (e.to <= offset)
                offset += e.with.size() - (e.to - e.from);
        return offset;
    };
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0)
        return pdf;
    const qsizetype xref = pdf.mid(startxref + 9).trimmed().split('\n').value(0).trimmed().toLongLong();
    if (xref <= 0 || xref >= startxref || !pdf.mid(xref).startsWith("xref") || xref < edits.last().to)
        return pdf;
    const qsizetype trailer = pdf.indexOf("trailer", xref);
    if (trailer < 0 || trailer > startxref)
        return pdf;

    QByteArray out;
    out.reserve(pdf.size() + 4096);
    qsizetype at = 0;
    for (const Edit &e : edits) {
        out += pdf.mid(at, e.from - at);
        out += e.with;
        at = e.to;
    }
    out += pdf.mid(at, xref - at);

    static const QRegularExpression entryRe(QStringLiteral("^(\\d{10}) (\\d{5}) n\\s*$"));
    const QList<QByteArray> lines = pdf.mid(xref, trailer - xref).split('\n');
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        const QRegularExpressionMatch m = entryRe.match(QString::fromLatin1(line));
        if (m.hasMatch())
            out += QByteArray::number(moved(m.captured(1).toLongLong())).rightJustified(10, '0') + ' ' +
                m.captured(2).toLatin1() + " n \n";
        else
            out += line + '\n';
    }
    out += pdf.mid(trailer, startxref - trailer);
    out += "startxref\n" + QByteArray::number(moved(xref)) + "\n%%EOF\n";
    return out;
}

} // namespace

QFont reportFont(const QString &family, double pointSize, bool bold)
{
    QFont f;
    QStringList families;
    if (!family.isEmpty())
        families << family;
    families << QStringLiteral("Tahoma") << QStringLiteral("DejaVu Sans") << QStringLiteral("Nazli");
    f.setFamilies(families);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

namespace {

/// The widest line of a laid-out text.
qreal widestLine(const QTextLayout &layout)
{
    qreal width = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        width = qMax(width, layout.lineAt(i).naturalTextWidth());
    return width;
}

/// Whether a cell's text is set smaller when it does not fit: an amount, a
/// date, a code or a caption on one line.
bool shrinks(const Cell &cell, qreal room)
{
    return (cell.leftToRight || cell.figure || cell.whole) && !cell.wrap && room > 0 && !cell.text.isEmpty();
}

/// A font that fits `text` into `room`, from `font` whose lines are `width`
/// wide: set smaller in steps, as glyph widths do not scale exactly with the
/// size.
QFont fitted(QFont font, qreal width, const Cell &cell, qreal room, const QPaintDevice *device)
{
    for (int step = 0; step < 8 && width > room; ++step) {
        font.setPointSizeF(font.pointSizeF() * room / width * 0.98);
        QTextLayout layout(cell.text, font, const_cast<QPaintDevice *>(device));
        layoutLines(layout, cell, room);
        width = widestLine(layout);
    }
    return font;
}

/// Lays a cell's text out in `room` with the layout's font; an amount that
/// does not fit is laid out again, smaller. Returns the height.
qreal layoutCell(QTextLayout &layout, const Cell &cell, qreal room, const QPaintDevice *device)
{
    const qreal height = layoutLines(layout, cell, room);
    if (!shrinks(cell, room) || widestLine(layout) <= room)
        return height;
    layout.setFont(fitted(layout.font(), widestLine(layout), cell, room, device));
    return layoutLines(layout, cell, room);
}

/// The glyph of `text` in `font`, or 0 when the font has none.
quint32 glyphOf(const QRawFont &font, const QString &text)
{
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    return glyphs.size() == 1 ? glyphs.first() : 0;
}

/// A zero-width direction mark drawn without ink at `x` on `baseline`.
void drawMark(QPainter &painter, const QPointF &origin, const QRawFont &font, char16_t mark, qreal x, qreal baseline)
{
    const quint32 glyph = glyphOf(font, QString(QChar(mark)));
    if (glyph == 0)
        return; // the font has no glyph for the mark
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes({glyph});
    run.setPositions({QPointF(x, baseline)});
    painter.drawGlyphRun(origin, run);
}

/// The glyph runs of a laid-out text line by line, and in a line from the
/// left. The layout hands them over in an order that changes from one run of
/// the program to the next, and a reader taking the text out of a PDF puts
/// its words together in the order their glyphs were drawn: the same page
/// would read differently each time.
QList<QGlyphRun> runsFromLeft(const QTextLayout &layout)
{
    QList<QGlyphRun> runs;
    for (int i = 0; i < layout.lineCount(); ++i) {
        QList<QGlyphRun> line = layout.lineAt(i).glyphRuns();
        std::stable_sort(line.begin(), line.end(), [](const QGlyphRun &a, const QGlyphRun &b) {
            return a.boundingRect().left() < b.boundingRect().left();
        });
        runs += line;
    }
    return runs;
}

/// Draws a right-to-left cell so that a reader taking the text out of the
/// PDF gets it in its typed order, as it already gets the Persian words.
/// Such a reader sees glyphs, each with the character of its shape, and
/// puts a line back into typed order with a plain rule: right-to-left
/// letters are read from the right, a figure from the left, and the
/// spaces and brackets between them go with the piece they touch. Two
/// things go wrong with that rule, and are mended here:
/// - a bracket in right-to-left text is drawn with the glyph of its mirror,
///   "(" with the glyph of ")", so the text read back has the brackets the
///   wrong way round: "جمع )4 رديف(". Each such bracket is drawn instead
///   with its own glyph turned over, which looks the same on paper and reads
///   back as typed;
/// - the space or bracket that follows a figure is read with the figure
///   ("1 نقل از صفحه" comes back " 1نقل از صفحه", "(800,000)" as
///   ")(800,000"). A right-to-left mark, without ink, at the end of each
///   figure keeps what follows with the words.
void drawRightToLeft(QPainter &painter, const QPointF &origin, QTextLayout &layout, const QString &text)
{
    // the mirrored brackets, by glyph and position
    struct Turned {
        quint32 own;
        QPointF position;
        QRawFont font;
    };
    QList<Turned> turned;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!c.hasMirrored())
            continue;
        const QList<QGlyphRun> runs = layout.glyphRuns(i, 1);
        if (runs.size() != 1 || runs.first().glyphIndexes().size() != 1)
            continue;
        const QGlyphRun &run = runs.first();
        const QRawFont font = run.rawFont();
        const quint32 own = glyphOf(font, QString(c));
        const quint32 mirror = glyphOf(font, QString(c.mirroredChar()));
        if (own == 0 || own == mirror || run.glyphIndexes().first() != mirror)
            continue;
        turned.append({own, run.positions().first(), font});
    }

    for (QGlyphRun run : runsFromLeft(layout)) {
        if (!turned.isEmpty()) {
            QList<quint32> glyphs = run.glyphIndexes();
            QList<QPointF> positions = run.positions();
            for (qsizetype g = glyphs.size() - 1; g >= 0; --g) {
                const bool mirrored = std::any_of(turned.cbegin(), turned.cend(), [&](const Turned &t) {
                    return t.position == positions.at(g) && t.font == run.rawFont();
                });
                if (mirrored) {
                    glyphs.removeAt(g);
                    positions.removeAt(g);
                }
            }
            if (glyphs.isEmpty())
                continue;
            run.setGlyphIndexes(glyphs);
            run.setPositions(positions);
        }
        painter.drawGlyphRun(origin, run);
    }

    for (const Turned &t : turned) {
        const qreal advance = t.font.advancesForGlyphIndexes(QList<quint32>{t.own}).value(0).x();
        const qreal middle = origin.x() + t.position.x() + advance / 2;
        QGlyphRun run;
        run.setRawFont(t.font);
        run.setGlyphIndexes({t.own});
        run.setPositions({t.position});
        painter.save();
        painter.translate(middle, 0);
        painter.scale(-1, 1);
        painter.translate(-middle, 0);
        painter.drawGlyphRun(origin, run);
        painter.restore();
    }

    // a mark at both ends of each piece set left to right: a figure, "1",
    // "12", "2,000,000", "۱۴۰۵/۰۱/۰۱", "12:30", or Latin words, "(Capital)"
    static const QRegularExpression pieceRe(QStringLiteral(
        "\\d+(?:[,.:\\x{066B}\\x{066C}/]\\d+)*|[A-Za-z][A-Za-z\\d]*(?:[ .\\-'&_]+[A-Za-z][A-Za-z\\d]*)*"));
    // A mark stands a hair outside the glyphs it bounds: a reader takes a
    // mark on a glyph's place for a part of it, and one a gap away for a
    // word of its own.
    const auto hair = [](const QRawFont &font) { return font.pixelSize() / 40; };
    const auto markBothEnds = [&](qsizetype from, qsizetype length) {
        const QList<QGlyphRun> runs = layout.glyphRuns(int(from), int(length));
        if (runs.isEmpty() || runs.first().positions().isEmpty())
            return;
        qreal left = std::numeric_limits<qreal>::max();
        qreal right = std::numeric_limits<qreal>::lowest();
        for (const QGlyphRun &run : runs) {
            const QList<QPointF> at = run.positions();
            const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
            for (qsizetype g = 0; g < at.size(); ++g) {
                left = qMin(left, at.at(g).x());
                right = qMax(right, at.at(g).x() + advances.value(g).x());
            }
        }
        // what follows the piece stands at its left, what comes before it at its right
        const QRawFont font = runs.first().rawFont();
        const qreal baseline = runs.first().positions().first().y();
        drawMark(painter, origin, font, 0x200F, left - hair(font), baseline);
        drawMark(painter, origin, font, 0x200F, right + hair(font), baseline);
    };
    QList<bool> inPiece(text.size(), false);
    for (auto m = pieceRe.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch f = m.next();
        markBothEnds(f.capturedStart(), f.capturedLength());
        std::fill_n(inPiece.begin() + f.capturedStart(), f.capturedLength(), true);
    }
    // A reader takes a separator outside a figure (":", ",", "/", "+",
    // "%"...) for a piece of a number, and with it the space that follows
    // it: "جمع کل: 123" would come back "جمع کل :123". A mark between the
    // separator and that space, at the separator's left in right-to-left
    // text, keeps the space with what follows.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const QChar::Direction d = text.at(i).direction();
        if (inPiece.at(i) || !text.at(i + 1).isSpace() || (d != QChar::DirES && d != QChar::DirET && d != QChar::DirCS))
            continue;
        const QList<QGlyphRun> runs = layout.glyphRuns(int(i), 1);
        if (runs.size() != 1 || !runs.first().isRightToLeft() || runs.first().positions().isEmpty())
            continue;
        const QPointF at = runs.first().positions().first();
        drawMark(painter, origin, runs.first().rawFont(), 0x200F, at.x() - hair(runs.first().rawFont()), at.y());
    }
}

/// The text a cell shows on one line: a text wider than its cell is cut
/// inside it, its end replaced by "…", so that nothing of it lies under the
/// cells beside it (a PDF keeps what a clip hides, and its text would run
/// into the next cell's figure). Only names and descriptions are cut:
/// figures, dates, codes and captions are set smaller.
QString cutToRoom(const Cell &cell, const QFont &font, qreal room, const QPaintDevice *device)
{
    if (cell.wrap || cell.leftToRight || cell.figure || cell.whole || room <= 0)
        return cell.text;
    const QFontMetricsF metrics(font, const_cast<QPaintDevice *>(device));
    if (metrics.horizontalAdvance(cell.text) <= room)
        return cell.text;
    return metrics.elidedText(cell.text, Qt::ElideRight, room);
}

} // namespace

QFont cellFont(const Cell &cell, qreal room, const QPaintDevice *device)
{
    QTextLayout layout(cell.text, reportFont(cell.family, cell.size, cell.bold), const_cast<QPaintDevice *>(device));
    layoutCell(layout, cell, room, device);
    return layout.font();
}

double measureTextHeight(const Cell &cell, double widthMm)
{
    const QPaintDevice *dev = measuringDevice();
    const qreal pxPerMm = dev->logicalDpiY() / 25.4;
    QTextLayout layout(cell.text, reportFont(cell.family, cell.size, cell.bold), const_cast<QPaintDevice *>(dev));
    const qreal h = layoutLines(layout, cell, (widthMm - 2 * kPadX) * dev->logicalDpiX() / 25.4);
    return h / pxPerMm + 2 * kTextPadY;
}

void alignFigureUnits(Document &doc)
{
    // the digits after a figure's decimal mark, before a closing bracket
    static const QRegularExpression fractionRe(QStringLiteral("[.\\x{066B}](\\d+)\\)?$"));
    const auto fractionOf = [](const Cell &c) {
        const QRegularExpressionMatch m = fractionRe.match(c.text.trimmed());
        return m.hasMatch() ? int(m.capturedLength(1)) : 0;
    };
    const auto aligned = [](const Cell &c) {
        return c.kind == Item::Kind::Text && c.figure && c.align == Align::Right && !c.text.trimmed().isEmpty();
    };
    std::map<std::pair<qint64, qint64>, int> longest; // by the column's edges
    const auto column = [](const Cell &c) {
        return std::pair(qRound64(c.rect.left() * 100), qRound64(c.rect.right() * 100));
    };
    for (const Page &page : doc.pages)
        for (const PlacedBand &band : page.bands)
            for (const Cell &c : band.cells)
                if (aligned(c))
                    longest[column(c)] = qMax(longest[column(c)], fractionOf(c));
    for (Page &page : doc.pages)
        for (PlacedBand &band : page.bands)
            for (Cell &c : band.cells) {
                if (!aligned(c))
                    continue;
                const int want = longest[column(c)];
                const int has = fractionOf(c);
                if (want > has)
                    c.fractionRoom = (has == 0 ? QStringLiteral(".") : QString()) + QString(want - has, u'0');
            }
}

QPageLayout Document::pageLayout() const
{
    QSizeF portrait = paperSize;
    if (portrait.width() > portrait.height())
        portrait.transpose();
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), orientation, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter, QMarginsF(0, 0, 0, 0));
}

void Document::paintPage(QPainter &painter, int index) const
{
    if (index < 0 || index >= pages.size())
        return;
    QPaintDevice *dev = painter.device();
    const qreal sx = dev->logicalDpiX() / 25.4;
    const qreal sy = dev->logicalDpiY() / 25.4;
    const auto px = [&](const QRectF &r) { return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy); };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QPen pen(Qt::black);
    pen.setWidthF(kBorderWidth * sx);
    pen.setCapStyle(Qt::SquareCap);

    for (const PlacedBand &band : pages.at(index).bands) {
        for (const Cell &cell : band.cells) {
            const QRectF r = px(cell.rect);
            if (cell.kind == Item::Kind::Rule) {
                painter.fillRect(QRectF(r.x(), r.y(), r.width(), qMax<qreal>(1, cell.thickness * sy)), Qt::black);
                continue;
            }
            if (cell.fill.isValid())
                painter.fillRect(r, cell.fill);
            if (cell.kind == Item::Kind::Image) {
                if (!cell.image.isNull()) {
                    QSizeF s = cell.image.size();
                    s.scale(r.size(), Qt::KeepAspectRatio);
                    const QRectF target(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(),
                                        s.height());
                    painter.drawImage(target, cell.image);
                }
            } else if (!cell.text.isEmpty()) {
                const QFont font = reportFont(cell.family, cell.size, cell.bold);
                const qreal kept =
                    cell.fractionRoom.isEmpty() ? 0 : QFontMetricsF(font, dev).horizontalAdvance(cell.fractionRoom);
                const qreal room = r.width() - 2 * kPadX * sx - kept;
                const QString text = cutToRoom(cell, font, room, dev);
                QTextLayout layout(text, font, dev);
                const qreal h = layoutCell(layout, cell, room, dev);
                painter.save();
                painter.setClipRect(r);
                painter.setPen(Qt::black);
                const qreal top = r.y() + qMax<qreal>(kTextPadY * sy, (r.height() - h) / 2);
                // The shaped glyphs, already in visual order, go to the device as
                // they are. QTextLayout::draw hands each run over as text instead,
                // and the preview records that text and sets it again left to
                // right when it shows the page.
                const QPointF origin(r.x() + kPadX * sx, top);
                if (cell.leftToRight) {
                    for (const QGlyphRun &run : runsFromLeft(layout))
                        painter.drawGlyphRun(origin, run);
                } else {
                    drawRightToLeft(painter, origin, layout, text);
                }
                painter.restore();
            }
            if (cell.borders != NoBorder) {
                painter.setPen(pen);
                if (cell.borders & TopBorder)
                    painter.drawLine(r.topLeft(), r.topRight());
                if (cell.borders & BottomBorder)
                    painter.drawLine(r.bottomLeft(), r.bottomRight());
                if (cell.borders & RightBorder)
                    painter.drawLine(r.topRight(), r.bottomRight());
                if (cell.borders & LeftBorder)
                    painter.drawLine(r.topLeft(), r.bottomLeft());
            }
        }
    }
    painter.restore();
}

bool Document::paint(QPagedPaintDevice &device, int from, int to) const
{
    const int first = from > 0 ? from - 1 : 0;
    const int last = to > 0 ? qMin(to, pageCount()) - 1 : pageCount() - 1;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int i = first; i <= last; ++i) {
        if (i != first)
            device.newPage();
        paintPage(painter, i);
    }
    return painter.end();
}

static bool writePdfTo(const Document &doc, QIODevice *io)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(doc.pageLayout());
        writer.setResolution(600);
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("Lodrin"));
        if (!doc.paint(writer))
            return false;
    }
    bytes = withLogicalText(bytes);
    return io->write(bytes) == bytes.size();
}

void Document::writePdf(const QString &path) const
{
    Db::refuseDatabaseFile(path);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !writePdfTo(*this, &f) || !f.commit())
        throw UserError(QStringLiteral("فایل «%1» نوشته نشد: %2")
                            .arg(Isolate(QDir::toNativeSeparators(path)), Isolate(f.errorString())),
                        MessageService::Kind::Error);
}

QString Document::toHtml() const
{
    const double width = paperSize.width() - margins.left() - margins.right();
    const double right = paperSize.width() - margins.right();
    QString h;
    h += QLatin1String("<!DOCTYPE html>\n<html dir=\"rtl\" lang=\"fa\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
    h += title.toHtmlEscaped();
    h += QLatin1String("</title>\n<style>\n");
    h += QStringLiteral("body { font-family: %1Tahoma, 'DejaVu Sans', sans-serif; font-size: %2pt; }\n")
             .arg(family.isEmpty() ? QString() : QLatin1Char('\'') + family.toHtmlEscaped() + QLatin1String("', "))
             .arg(fontSize);
    h += QStringLiteral(".page { width: %1; margin: 0 auto 8mm auto; }\n").arg(mm(width));
    h += QLatin1String(".break { page-break-after: always; }\n"
                       "table { border-collapse: collapse; table-layout: fixed; margin: 0; }\n"
                       "td { box-sizing: border-box; padding: 0 1mm; overflow: hidden; vertical-align: middle; }\n"
                       "</style>\n</head>\n<body>\n");
    for (int p = 0; p < pages.size(); ++p) {
        h += p + 1 < pages.size() ? QLatin1String("<div class=\"page break\">\n")
                                  : QLatin1String("<div class=\"page\">\n");
        for (const PlacedBand &band : pages.at(p).bands) {
            for (const Line &line : linesOf(band)) {
                if (line.rule) {
                    const Cell &c = *line.cells.first();
                    h += QStringLiteral(
                             "<div style=\"border-top: %1 solid #000; width: %2; margin-right: %3;\"></div>\n")
                             .arg(mm(c.thickness), mm(c.rect.width()), mm(right - c.rect.right()));
                    continue;
                }
                h += QStringLiteral("<table style=\"width: %1;\"><tr style=\"height: %2;\">")
                         .arg(mm(width), mm(line.height));
                double edge = right;
                for (const Cell *c : line.cells) {
                    const double gap = edge - c->rect.right();
                    if (gap > 0.05)
                        h += QStringLiteral("<td style=\"width: %1;\"></td>").arg(mm(gap));
                    edge = c->rect.left();
                    QString style = QStringLiteral("width: %1;").arg(mm(c->rect.width()));
                    style += c->align == Align::Left ? QLatin1String(" text-align: left;")
                        : c->align == Align::Center  ? QLatin1String(" text-align: center;")
                                                     : QLatin1String(" text-align: right;");
                    if (c->bold)
                        style += QLatin1String(" font-weight: bold;");
                    if (!qFuzzyCompare(c->size, fontSize))
                        style += QStringLiteral(" font-size: %1pt;").arg(c->size);
                    if (!c->family.isEmpty() && c->family != family)
                        style += QStringLiteral(" font-family: '%1';").arg(c->family.toHtmlEscaped());
                    if (c->fill.isValid())
                        style += QStringLiteral(" background: %1;").arg(cssColor(c->fill));
                    const QString border = QStringLiteral("%1 solid #000;").arg(mm(kBorderWidth));
                    if (c->borders & TopBorder)
                        style += QLatin1String(" border-top: ") + border;
                    if (c->borders & BottomBorder)
                        style += QLatin1String(" border-bottom: ") + border;
                    if (c->borders & RightBorder)
                        style += QLatin1String(" border-right: ") + border;
                    if (c->borders & LeftBorder)
                        style += QLatin1String(" border-left: ") + border;
                    if (!c->wrap)
                        style += QLatin1String(" white-space: nowrap;");
                    h += QStringLiteral("<td%1 style=\"%2\">")
                             .arg(c->leftToRight ? QStringLiteral(" dir=\"ltr\"") : QString(), style);
                    if (c->kind == Item::Kind::Image) {
                        if (!c->image.isNull()) {
                            QByteArray png;
                            QBuffer buf(&png);
                            buf.open(QIODevice::WriteOnly);
                            c->image.save(&buf, "PNG");
                            h +=
                                QStringLiteral(
                                    "<img alt=\"\" style=\"max-width: 100%; max-height: %1;\" src=\"data:image/png;base64,%2\">")
                                    .arg(mm(c->rect.height()), QString::fromLatin1(png.toBase64()));
                        }
                    } else {
                        QString t = c->text.toHtmlEscaped();
                        t.replace(QChar(QChar::LineSeparator), QLatin1String("<br>"));
                        h += t;
                    }
                    h += QLatin1String("</td>");
                }
                h += QLatin1String("</tr></table>\n");
            }
        }
        h += QLatin1String("</div>\n");
    }
    h += QLatin1String("</body>\n</html>\n");
    return h;
}

QByteArray Document::toRtf() const
{
    const double right = paperSize.width() - margins.right();
    const auto tw = [](double v) { return QString::number(qRound(v * kTwipsPerMm)); };

    // colour table: 1 is black, fills follow
    QVector<QColor> colours{QColor(Qt::black)};
    const auto colourIndex = [&](const QColor &c) {
        for (int i = 0; i < colours.size(); ++i)
            if (colours.at(i).rgb() == c.rgb())
                return i + 1;
        colours << c;
        return int(colours.size());
    };
    for (const Page &page : pages)
        for (const PlacedBand &band : page.bands)
            for (const Cell &c : band.cells)
                if (c.fill.isValid())
                    colourIndex(c.fill);

    QString r;
    r += QLatin1String("{\\rtf1\\ansi\\ansicpg1256\\deff0\\uc1\n{\\fonttbl{\\f0\\fnil\\fcharset178 ");
    r += escapeRtf(family.isEmpty() ? QStringLiteral("Tahoma") : family);
    r += QLatin1String(";}}\n{\\colortbl;");
    for (const QColor &c : colours)
        r += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
    r += QLatin1String("}\n");
    r += QStringLiteral("\\paperw%1\\paperh%2\\margl%3\\margr%4\\margt%5\\margb%6%7\\rtldoc\n")
             .arg(tw(paperSize.width()), tw(paperSize.height()), tw(margins.left()), tw(margins.right()),
                  tw(margins.top()), tw(margins.bottom()),
                  orientation == QPageLayout::Landscape ? QStringLiteral("\\landscape") : QString());

    const QString border = QStringLiteral("\\brdrs\\brdrw%1").arg(qRound(kBorderWidth * kTwipsPerMm));
    for (int p = 0; p < pages.size(); ++p) {
        if (p > 0)
            r += QLatin1String("\\pard\\plain\\fs2\\page\\par\n");
        for (const PlacedBand &band : pages.at(p).bands) {
            for (const Line &line : linesOf(band)) {
                if (line.rule) {
                    r += QStringLiteral("\\pard\\plain\\rtlpar\\brdrb%1\\fs2\\par\n").arg(border);
                    continue;
                }
                r += QStringLiteral("\\trowd\\trgaph57\\trleft0\\rtlrow\\trrh%1\n").arg(tw(line.height));
                QString defs;
                QString cells;
                double edge = right;
                double cum = 0;
                for (const Cell *c : line.cells) {
                    const double gap = edge - c->rect.right();
                    if (gap > 0.05) {
                        cum += gap;
                        defs += QStringLiteral("\\cellx%1\n").arg(tw(cum));
                        cells += QLatin1String("\\pard\\intbl\\rtlpar\\cell\n");
                    }
                    edge = c->rect.left();
                    cum += c->rect.width();
                    if (c->fill.isValid())
                        defs += QStringLiteral("\\clcbpat%1").arg(colourIndex(c->fill));
                    if (c->borders & TopBorder)
                        defs += QLatin1String("\\clbrdrt") + border;
                    if (c->borders & BottomBorder)
                        defs += QLatin1String("\\clbrdrb") + border;
                    if (c->borders & RightBorder)
                        defs += QLatin1String("\\clbrdrr") + border;
                    if (c->borders & LeftBorder)
                        defs += QLatin1String("\\clbrdrl") + border;
                    defs += QStringLiteral("\\clvertalc\\cellx%1\n").arg(tw(cum));
                    const QString q = c->align == Align::Left ? QStringLiteral("\\ql")
                        : c->align == Align::Center           ? QStringLiteral("\\qc")
                                                              : QStringLiteral("\\qr");
                    cells += QStringLiteral("\\pard\\intbl%1%2{%3\\f0\\fs%4%5 %6}\\cell\n")
                                 .arg(c->leftToRight ? QStringLiteral("\\ltrpar") : QStringLiteral("\\rtlpar"), q,
                                      c->leftToRight ? QStringLiteral("\\ltrch") : QStringLiteral("\\rtlch"))
                                 .arg(qRound(c->size * 2))
                                 .arg(c->bold ? QStringLiteral("\\b") : QString(),
                                      c->kind == Item::Kind::Text ? escapeRtf(c->text) : QString());
                }
                r += defs;
                r += cells;
                r += QLatin1String("\\row\n");
            }
        }
    }
    r += QLatin1String("\\pard\\plain\\par\n}\n");
    return r.toLatin1();
}

QString Document::toText() const
{
    const double right = paperSize.width() - margins.right();
    const double width = paperSize.width() - margins.left() - margins.right();
    const auto chars = [](double mmValue) { return qMax(1, int(std::lround(mmValue / kTextCharMm))); };
    QString out;
    for (int p = 0; p < pages.size(); ++p) {
        if (p > 0)
            out += QLatin1Char('\f');
        for (const PlacedBand &band : pages.at(p).bands) {
            for (const Line &line : linesOf(band)) {
                QString text;
                if (line.rule) {
                    const Cell &c = *line.cells.first();
                    text = QString(chars(right - c.rect.right()), QLatin1Char(' ')) +
                        QString(chars(qMin(width, c.rect.width())), QLatin1Char('-'));
                } else {
                    for (const Cell *c : line.cells) {
                        if (c->kind != Item::Kind::Text)
                            continue;
                        const int column = int(std::lround((right - c->rect.right()) / kTextCharMm));
                        if (text.size() < column)
                            text += QString(column - text.size(), QLatin1Char(' '));
                        else if (!text.isEmpty())
                            text += QLatin1Char(' ');
                        QString t = oneLine(c->text);
                        const int room = chars(c->rect.width());
                        const int pad = qMax(0, room - int(t.size()));
                        if (c->leftToRight && t.startsWith(QLatin1Char('-')))
                            t = kLre + t + kPdf;
                        // the line reads right to left: the start of a cell is its right side
                        if (c->align == Align::Left)
                            t = QString(pad, QLatin1Char(' ')) + t;
                        else if (c->align == Align::Center)
                            t = QString(pad / 2, QLatin1Char(' ')) + t + QString(pad - pad / 2, QLatin1Char(' '));
                        else
                            t += QString(pad, QLatin1Char(' '));
                        text += t;
                    }
                }
                while (text.endsWith(QLatin1Char(' ')))
                    text.chop(1);
                out += kRlm + text + QLatin1String("\r\n");
            }
        }
    }
    return out;
}

void Document::writeHtml(const QString &path) const { writeFile(path, toHtml().toUtf8()); }

void Document::writeRtf(const QString &path) const { writeFile(path, toRtf()); }

void Document::writeText(const QString &path) const { writeFile(path, QByteArray("\xEF\xBB\xBF") + toText().toUtf8()); }

} // namespace Report
