/*
 * Pulls single parts out of the zip archive into memory and walks their XML element by element.
 * readXlsx builds the list of shared strings first, because text cells in the sheet hold only an
 * index into it. It then files each value under the reference and type remembered from the cell
 * element before it. The styles are kept as raw text for searching.
 */
#pragma once
// Reads back what a test wrote into an .xlsx: the first sheet's cells
// (shared strings resolved), merged ranges and right-to-left flag. Unzips
// with the unzip program; `available` is false when it is missing.

#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QXmlStreamReader>

struct XlsxReadback {
    bool available = false;
    bool rightToLeft = false;
    QHash<QString, QString> cells; // "A1" -> text or number as written
    QHash<QString, QString> types; // "A1" -> "s" (text) or "n" (number)
    QStringList merges;            // "B2:Z2"
    QString styles;                // xl/styles.xml as text

    QString text(const QString &cell) const { return cells.value(cell); }
    bool isNumber(const QString &cell) const { return types.value(cell) == QLatin1String("n"); }
};

// With -p unzip writes the part alone to standard output. A part that is not in the archive gives
// empty bytes, which the XML loops below end on as an error, leaving no entries.
inline QByteArray xlsxPart(const QString &path, const QString &part)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, part});
    unzip.waitForFinished(30000);
    return unzip.readAllStandardOutput();
}

inline XlsxReadback readXlsx(const QString &path)
{
    XlsxReadback out;
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        return out;
    out.available = true;

    QStringList shared;
    QXmlStreamReader strings(xlsxPart(path, QStringLiteral("xl/sharedStrings.xml")));
    QString current;
    while (!strings.atEnd()) {
        strings.readNext();
        // One si may hold several t runs, which together make one string. It is appended at its
        // end tag even when empty, so list positions stay equal to the indexes the cells use.
        if (strings.isStartElement() && strings.name() == QLatin1String("si"))
            current.clear();
        else if (strings.isStartElement() && strings.name() == QLatin1String("t"))
            current += strings.readElementText();
        else if (strings.isEndElement() && strings.name() == QLatin1String("si"))
            shared.append(current);
    }

    QXmlStreamReader sheet(xlsxPart(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    QString type;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement())
            continue;
        const auto attrs = sheet.attributes();
        if (sheet.name() == QLatin1String("sheetView")) {
            out.rightToLeft = attrs.value(QLatin1String("rightToLeft")) == QLatin1String("1");
        } else if (sheet.name() == QLatin1String("c")) {
            ref = attrs.value(QLatin1String("r")).toString();
            type = attrs.value(QLatin1String("t")).toString();
        } else if (sheet.name() == QLatin1String("v")) {
            const QString v = sheet.readElementText();
            // Type s with value 0 means the first shared string; an index past the list reads as
            // empty text. A cell of another type, or with none, is filed as a number.
            if (type == QLatin1String("s")) {
                out.cells.insert(ref, shared.value(v.toInt()));
                out.types.insert(ref, QStringLiteral("s"));
            } else {
                out.cells.insert(ref, v);
                out.types.insert(ref, QStringLiteral("n"));
            }
        } else if (sheet.name() == QLatin1String("mergeCell")) {
            out.merges.append(attrs.value(QLatin1String("ref")).toString());
        }
    }
    out.styles = QString::fromUtf8(xlsxPart(path, QStringLiteral("xl/styles.xml")));
    return out;
}
