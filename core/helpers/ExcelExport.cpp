/*
 * Writes grids and data sets to Excel workbooks, keeping figures as numbers wherever they can be
 * read as such. The exports first check that the table fits a sheet, then hand runExport a
 * function that fills the book; runExport opens and closes the file, reports errors and launches
 * the result. WriteWorkbookCell decides how each value is stored and returns the length of its
 * text, from which the exports set the column widths. Paths that are not given come from
 * ExcelExportPath.
 */
#include "helpers/ExcelExport.h"

#include "DataSet.h"
#include "FigureKind.h"
#include "Figures.h"
#include "Money.h"
#include "Session.h"
#include "launch/Launch.h"
#include "ui/MessageService.h"
#include "xlsx/XlsxWriter.h"

#include <QAbstractProxyModel>
#include <QCursor>
#include <QGuiApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cmath>

namespace {

using Xlsx::CellStyle;

const QString FiscalYearHeading = QStringLiteral(" سال مالي: ");
const QString ExcelSaved = QStringLiteral("فايل اکسل در اين مسير ذخيره شد:\n%1");
const QString ExcelFailed = QStringLiteral("ساختن فايل اکسل ممکن نشد:\n%1\n%2");
const QString TooManyRows = QStringLiteral("تعداد سطرها بيش از گنجايش يک برگه اکسل است");
const QString NoVisibleColumn = QStringLiteral("جدول ستوني براي ارسال به اکسل ندارد");

const QColor BandColour(79, 129, 189);
const QColor TitleFill(220, 230, 241);

// The wait cursor while a workbook is written, where there is a screen.
class WaitCursor {
public:
    // A program without a GUI application object has no cursor to change. The answer is kept so
    // that the destructor undoes exactly what was done here.
    WaitCursor() : m_shown(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool m_shown;
};

CellStyle headingStyle()
{
    CellStyle s;
    s.bold = true;
    return s;
}

CellStyle columnTitleStyle()
{
    CellStyle s;
    s.bold = true;
    s.hAlign = CellStyle::HAlign::Center;
    s.vAlign = CellStyle::VAlign::Center;
    s.fill = TitleFill;
    s.border = true;
    return s;
}

CellStyle valueStyle()
{
    CellStyle s;
    s.hAlign = CellStyle::HAlign::Right;
    s.vAlign = CellStyle::VAlign::Center;
    s.border = true;
    return s;
}

// The cell where a grid's value is kept: under every proxy. A proxy may
// show or edit a figure in its own form (a review grid edits amounts as
// rials text); the stored value is read where it is kept.
QModelIndex storedCell(const QModelIndex &index)
{
    QModelIndex cell = index;
    // An invalid index has no model, which also ends the loop; the caller must therefore check the
    // result before reading from it.
    while (auto *proxy = qobject_cast<const QAbstractProxyModel *>(cell.model()))
        cell = proxy->mapToSource(cell);
    return cell;
}

// What the column holds: as the model that keeps it says, else as the
// grid's own model says.
FigureKind kindOf(const QModelIndex &index, const QModelIndex &stored)
{
    // The storing model is asked first; the grid's model counts only when that one gives no kind
    // or Unknown.
    for (const QModelIndex &cell : {stored, index}) {
        if (!cell.isValid())
            continue;
        const QVariant k = cell.model()->headerData(cell.column(), Qt::Horizontal, FigureKindRole);
        if (k.isValid() && k.toInt() != int(FigureKind::Unknown))
            return FigureKind(k.toInt());
    }
    return FigureKind::Unknown;
}

bool isNumber(const QVariant &v)
{
    // Judges the type of the value, not its content: the text "125" is no number here and has to
    // be parsed by the caller.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A fixed-point figure of ten-thousandths as the nearest double, the whole
// part exact (a double holds whole numbers up to 2^53 exactly; the stored
// ten-thousandths of 10^14 rials do not fit that).
double unitsOf(qint64 raw, qint64 scale)
{
    // At a scale of 10000, raw 12502500 gives 1250 and a remainder of 2500, so 1250.25. For a
    // negative figure both parts are negative, so the sum keeps its sign.
    const qint64 whole = raw / scale;
    return double(whole) + double(raw % scale) / double(scale);
}

// A figure and the text it shows, for the column's width.
int writeFigure(Xlsx::Workbook &book, int row, int column, qint64 raw, const QString &shown, bool amount)
{
    CellStyle style = valueStyle();
    const bool fraction = raw % Money::Scale != 0;
    // Whole figures show no decimal point. Otherwise an amount has at least two places and a
    // quantity at least one: 2.5 appears as 2.50 or as 2.5, and both show up to four.
    style.numberFormat = !fraction ? QStringLiteral("#,##0")
        : amount                   ? QStringLiteral("#,##0.00##")
                                   : QStringLiteral("#,##0.0###");
    book.writeNumber(row, column, unitsOf(raw, Money::Scale), style);
    return int(shown.size());
}

} // namespace

int WriteWorkbookCell(Xlsx::Workbook &book, int row, int column, const QModelIndex &index)
{
    CellStyle style = valueStyle();
    const QModelIndex stored = storedCell(index);
    // The edit value is taken from under the proxies, falling back to the grid's own cell when the
    // mapping leads nowhere.
    const QVariant raw = (stored.isValid() ? stored : index).data(Qt::EditRole);
    const FigureKind kind = kindOf(index, stored);
    const bool blank = raw.isNull() || (raw.typeId() == QMetaType::QString && raw.toString().trimmed().isEmpty());
    // An empty figure, code or date becomes an empty bordered cell rather than a zero. Text and
    // Unknown go on, because the grid may display something for a null value.
    if (blank && kind != FigureKind::Text && kind != FigureKind::Unknown) {
        book.writeBlank(row, column, style);
        return 0;
    }
    switch (kind) {
    case FigureKind::Amount: {
        const Money amount = Money::fromDb(raw);
        return writeFigure(book, row, column, amount.raw(), amount.toGroupedString(), true);
    }
    case FigureKind::RialsText: {
        // a balance below zero may be shown in brackets: "(1,250.25)"
        QString text = raw.toString().trimmed();
        // "(1,250.25)" is read without its brackets as 1250.25 and then negated, so the sheet gets
        // -1250.25 as a number.
        const bool bracketed = text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'));
        if (bracketed)
            text = text.mid(1, text.size() - 2);
        if (const auto amount = Figures::tryAmount(text, QString(), Figures::Sign::Any, nullptr)) {
            const Money figure = bracketed ? -*amount : *amount;
            return writeFigure(book, row, column, figure.raw(), figure.toGroupedString(), true);
        }
        // Text that does not read as an amount is not lost: it leaves the switch and is written as
        // the grid shows it.
        break;
    }
    case FigureKind::Quantity: {
        // A typed number is converted directly; only text goes through the parser, which may find
        // no quantity in it.
        const auto q = isNumber(raw) ? std::optional<Quantity>(Quantity::fromDb(raw))
                                     : Figures::tryQuantity(raw.toString(), QString(), Figures::Sign::Any, nullptr);
        if (q)
            return writeFigure(book, row, column, q->raw(), q->toGroupedString(), false);
        break;
    }
    case FigureKind::Number: {
        // `ok` stays false for a floating value, which sends it past the whole-number branch to
        // the double below.
        bool ok = false;
        qlonglong n = 0;
        if (!isNumber(raw))
            n = raw.toString().trimmed().toLongLong(&ok);
        else if (raw.typeId() != QMetaType::Double && raw.typeId() != QMetaType::Float)
            n = raw.toLongLong(&ok); // a floating value is never taken for the whole number it rounds to
        // Below 2^53 a double holds every whole number exactly, so the conversion changes nothing.
        if (ok && qAbs(n) < (qlonglong(1) << 53)) {
            book.writeNumber(row, column, double(n), style);
            return int(QString::number(n).size());
        }
        // a number with the places it is stored with (a time of six places)
        const double d = isNumber(raw) ? raw.toDouble(&ok) : Figures::normalized(raw.toString()).toDouble(&ok);
        // Text such as "nan" or "inf" converts successfully but is no figure a cell can hold, so
        // it is left to the text branch.
        if (ok && std::isfinite(d)) {
            book.writeNumber(row, column, d, style);
            return int(index.data(Qt::DisplayRole).toString().size());
        }
        break;
    }
    // These are written as text even when they consist of digits, so a code such as 0012 keeps its
    // leading zeros.
    case FigureKind::Text:
    case FigureKind::Code:
    case FigureKind::Date:
        break;
    case FigureKind::Unknown:
        // Without a declared kind only a value of a numeric type becomes a number; digits held as
        // text stay text.
        if (!raw.isNull() && isNumber(raw)) {
            book.writeNumber(row, column, raw.toDouble(), style);
            return int(raw.toString().size());
        }
        break;
    }
    // Taken from the grid's own index, not the stored cell, so the sheet shows the text in the
    // form the proxies give it.
    const QString text = index.data(Qt::DisplayRole).toString();
    book.writeText(row, column, text, style);
    return int(text.size());
}

QString WorkbookFiscalYear()
{
    const SessionContext &s = Session();
    const QString title = s.fiscalYearTitle.trimmed();
    // A session whose year has no title, or only blanks, is named by its code.
    return title.isEmpty() ? s.fiscalYear : title;
}

namespace {

QString targetPath(const QString &filePath, const QString &title)
{
    return filePath.isEmpty() ? ExcelExportPath(title) : filePath;
}

// Runs one export; every failure is shown, none escapes.
template <typename Write> QString runExport(const QString &path, Write write)
{
    // The book and the wait cursor live inside the try block, so both are gone before a handler
    // shows its message. The close belongs here too, so that an XlsxError it raises is reported
    // like one from writing.
    try {
        WaitCursor wait;
        Xlsx::Workbook book(path);
        book.setRightToLeft();
        write(book);
        book.close();
    } catch (const Xlsx::XlsxError &e) {
        ShowError(ExcelFailed.arg(Isolate(QDir::toNativeSeparators(path)), Isolate(QString::fromUtf8(e.what()))));
        return {};
    } catch (const UserError &e) {
        MessageService::instance().show(e.kind(), e.message(), QString());
        return {};
    }
    // The file is complete by now. When it cannot be opened for the user, the message tells where
    // it lies, and the path is returned in either case.
    if (!LaunchFile(path))
        ShowMessage(ExcelSaved.arg(Isolate(QDir::toNativeSeparators(path))));
    return path;
}

} // namespace

QString ExcelExportPath(const QString &title)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The temporary folder stands in when the documents folder is unknown, cannot be created or is
    // not writable.
    if (folder.isEmpty() || !QDir().mkpath(folder) || !QFileInfo(folder).isWritable())
        folder = QDir::tempPath();
    // The title as a file name: letters, digits, spaces, "-" and "_" only.
    QString base;
    for (const QChar c : title.trimmed())
        if (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_')
            base += c;
    // Runs of blanks become one, and the length is limited before the time is added, so the time
    // is never cut off. A title of punctuation alone leaves nothing and becomes "Excel".
    base = base.simplified().left(60);
    if (base.isEmpty())
        base = QStringLiteral("Excel");
    base += QDateTime::currentDateTime().toString(QStringLiteral("-yyyyMMdd-HHmmss"));
    const QDir dir(folder);
    QString path = dir.filePath(base + QStringLiteral(".xlsx"));
    // A second export of the same title within one second gets "-2" before the extension, the next
    // one "-3".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(base + QStringLiteral("-%1.xlsx").arg(n));
    return path;
}

QString ExportRowsToExcel(const QAbstractItemModel *model, const QList<int> &columns, const QList<int> &rows,
                          const QString &firstHeading, const QString &secondHeading, const QString &title,
                          const QString &rightHeading, const QString &filePath)
{
    // a grid with nothing bound yet has no column to write either
    if (!model || columns.isEmpty()) {
        ShowMessage(NoVisibleColumn);
        return {};
    }
    // Four rows come before the data: two of headings, the coloured band and the column titles.
    // The data therefore starts at row 4, counted from 0.
    if (rows.size() + 4 > Xlsx::Workbook::MaxRows || columns.size() > Xlsx::Workbook::MaxColumns) {
        ShowMessage(TooManyRows);
        return {};
    }

    return runExport(targetPath(filePath, title), [&](Xlsx::Workbook &book) {
        const int n = int(columns.size());
        const int last = n - 1;
        book.writeText(0, 0, firstHeading, headingStyle());
        book.writeText(1, 0, secondHeading, headingStyle());
        // The title spans the columns between the first and the last, so it needs at least three.
        // A narrower table goes out without title, right heading and fiscal year.
        if (n > 2) {
            book.writeText(0, last, rightHeading, headingStyle());
            book.writeText(1, last, FiscalYearHeading + WorkbookFiscalYear(), headingStyle());
            CellStyle titleStyle;
            titleStyle.fontName = QStringLiteral("B Jadid");
            titleStyle.fontSize = 16;
            titleStyle.italic = true;
            titleStyle.hAlign = CellStyle::HAlign::Center;
            titleStyle.vAlign = CellStyle::VAlign::Top;
            book.merge(1, 1, 1, last - 1, title, titleStyle);
        }
        CellStyle band;
        band.fontSize = 4;
        band.fill = BandColour;
        book.merge(2, 0, 2, last, QString(), band);

        // Widths are counted in characters, starting from the caption and raised by each longer
        // cell.
        QList<int> widths(n, 0);
        for (int k = 0; k < n; ++k) {
            const QString caption = model->headerData(columns[k], Qt::Horizontal, Qt::DisplayRole).toString();
            book.writeText(3, k, caption, columnTitleStyle());
            widths[k] = int(caption.size());
        }
        int row = 4;
        // Rows are written in the order the caller lists them, which need not be the model's
        // order.
        for (int r : rows) {
            for (int k = 0; k < n; ++k)
                widths[k] = qMax(widths[k], WriteWorkbookCell(book, row, k, model->index(r, columns[k])));
            ++row;
        }
        // Two characters of room are added and the result kept from 8 to 60: a longest text of 3
        // gives 8, 20 gives 22 and 100 gives 60.
        for (int k = 0; k < n; ++k)
            book.setColumnWidth(k, qBound(8, widths[k] + 2, 60));
    });
}

QString ExportQueryToExcel(DataSet *dataset, QWidget *owner, const QString &filePath)
{
    Q_UNUSED(owner);
    // Without a data set the export ends silently with an empty path; a data set without rows
    // still gives a sheet of titles.
    if (!dataset)
        return {};
    // Only the title row comes before the data here, hence one extra row.
    if (dataset->rowCount() + 1 > Xlsx::Workbook::MaxRows || dataset->columnCount() > Xlsx::Workbook::MaxColumns) {
        ShowMessage(TooManyRows);
        return {};
    }
    return runExport(targetPath(filePath, dataset->name()), [&](Xlsx::Workbook &book) {
        const QStringList fields = dataset->fieldNames();
        QList<int> widths(fields.size(), 0);
        for (int c = 0; c < fields.size(); ++c) {
            // the title the data set gives the field, as a grid shows it
            const QString caption = dataset->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            book.writeText(0, c, caption, columnTitleStyle());
            widths[c] = int(caption.size());
        }
        // Data set row r goes to sheet row r + 1, below the titles.
        for (int r = 0; r < dataset->rowCount(); ++r)
            for (int c = 0; c < fields.size(); ++c)
                widths[c] = qMax(widths[c], WriteWorkbookCell(book, r + 1, c, dataset->index(r, c)));
        for (int c = 0; c < fields.size(); ++c)
            book.setColumnWidth(c, qBound(8, widths[c] + 2, 60));
    });
}

QString ExportWorkbook(const QString &path, const std::function<void(Xlsx::Workbook &)> &write)
{
    // The path is used as given, with no default for an empty one, and the caller's function
    // writes all the content. Opening, closing and error messages are the same as for the other
    // exports.
    return runExport(path, [&](Xlsx::Workbook &book) { write(book); });
}
