#pragma once
// A small writer of .xlsx workbooks over libxlsxwriter: one sheet, text and
// number cells, merged ranges, fonts, alignment, fills and column widths.
// Rows and columns count from 0. The file is written by close().

#include <QColor>
#include <QHash>
#include <QString>
#include <stdexcept>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace Xlsx {

/// Writing the workbook failed; `what()` holds libxlsxwriter's reason.
class XlsxError : public std::runtime_error {
public:
    explicit XlsxError(const std::string &reason) : std::runtime_error(reason) {}
};

struct CellStyle {
    enum class HAlign { Default, Left, Center, Right };
    enum class VAlign { Default, Top, Center, Bottom };

    bool bold = false;
    bool italic = false;
    double fontSize = 0; // points; 0 keeps the default
    QString fontName;    // empty keeps the default
    HAlign hAlign = HAlign::Default;
    VAlign vAlign = VAlign::Default;
    QColor fill;          // invalid: no fill
    QColor fontColor;     // invalid: automatic
    bool border = false;  // thin border all round
    QString numberFormat; // e.g. "#,##0"; empty: general

    QString key() const;
};

class Workbook {
public:
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;
    static constexpr int MaxTextLength = 32767;

    /// Prepares a workbook that close() writes to `path`, with one sheet.
    explicit Workbook(const QString &path, const QString &sheetName = {});
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    QString path() const { return m_path; }

    /// Shows the sheet right to left (column A on the right).
    void setRightToLeft();

    // Each throws XlsxError when the cell is outside the sheet. Texts longer
    // than a cell holds are cut to MaxTextLength characters.
    void writeText(int row, int column, const QString &text, const CellStyle &style = {});
    void writeNumber(int row, int column, double value, const CellStyle &style = {});
    void writeBlank(int row, int column, const CellStyle &style);
    /// A worksheet formula ("=sum(C5:C9)"); the spreadsheet program computes
    /// it when the workbook is opened.
    void writeFormula(int row, int column, const QString &formula, const CellStyle &style = {});
    /// Merges a range and writes the text into it; a one-cell range is
    /// written as a plain cell.
    void merge(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString &text,
               const CellStyle &style = {});
    /// Width in characters of the default font, or in pixels.
    void setColumnWidth(int column, double characters);
    void setColumnWidthPixels(int column, int pixels);

    /// Writes the file. Throws XlsxError when it cannot be written.
    void close();

    /// The spreadsheet's name of a column: 0 -> "A", 25 -> "Z", 26 -> "AA".
    static QString columnName(int column);

private:
    lxw_format *format(const CellStyle &style);
    void check(int error) const;
    lxw_worksheet *sheet() const;

    QString m_path;
    QByteArray m_tmpdir;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    QHash<QString, lxw_format *> m_formats;
};

} // namespace Xlsx
