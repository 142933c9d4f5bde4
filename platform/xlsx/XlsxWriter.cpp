/*
 * Wraps one libxlsxwriter workbook holding a single sheet, which is built in memory and reaches
 * the disk only in close(). The write methods go through sheet(), which refuses a closed workbook,
 * and format(), which turns a style into a library format, and pass the library's result code to
 * check(), which throws. Formats and the sheet belong to the workbook, so their pointers are dead
 * once it is freed. Destroying the object without close() discards the content.
 */
#include "xlsx/XlsxWriter.h"

#include "db/DatabaseFiles.h"

#include <QDir>
#include <xlsxwriter.h>

namespace Xlsx {

namespace {

// Packs the colour as 0xRRGGBB: red 255, green 128, blue 0 gives 0xFF8000. Alpha is dropped.
lxw_color_t toLxw(const QColor &c)
{
    return (lxw_color_t(c.red()) << 16) | (lxw_color_t(c.green()) << 8) | lxw_color_t(c.blue());
}

// Cuts before the conversion, so the limit counts UTF-16 units rather than UTF-8 bytes; Persian
// letters take two bytes each.
QByteArray cellText(const QString &text) { return text.left(Workbook::MaxTextLength).toUtf8(); }

} // namespace

// Identifies a style in the cache of format(). Each property that format() applies must appear
// here, or two different styles would share one format.
QString CellStyle::key() const
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10")
        .arg(int(bold))
        .arg(int(italic))
        .arg(fontSize)
        .arg(fontName)
        .arg(int(hAlign))
        .arg(int(vAlign))
        .arg(fill.isValid() ? fill.name() : QString())
        .arg(fontColor.isValid() ? fontColor.name() : QString())
        .arg(int(border))
        .arg(numberFormat);
}

Workbook::Workbook(const QString &path, const QString &sheetName) : m_path(path)
{
    Db::refuseDatabaseFile(path); // throws UserError before anything is written
    // options.tmpdir is only a pointer to these bytes; as a member they outlive the constructor.
    m_tmpdir = QDir::tempPath().toUtf8();
    lxw_workbook_options options{};
    // Constant-memory mode would require cells to be written in row order; without it callers may
    // write in any order.
    options.constant_memory = LXW_FALSE;
    options.tmpdir = m_tmpdir.data();
    options.use_zip64 = LXW_TRUE;
    m_workbook = workbook_new_opt(path.toUtf8().constData(), &options);
    if (!m_workbook)
        throw XlsxError("cannot create the workbook");
    // Excel allows 31 characters in a sheet name. With a null name the library picks its own
    // default.
    const QByteArray name = sheetName.left(31).toUtf8();
    m_sheet = workbook_add_worksheet(m_workbook, sheetName.isEmpty() ? nullptr : name.constData());
    if (!m_sheet) {
        // The destructor does not run when a constructor throws, so the workbook is freed here.
        lxw_workbook_free(m_workbook);
        m_workbook = nullptr;
        throw XlsxError("cannot add the sheet");
    }
}

Workbook::~Workbook()
{
    if (m_workbook)
        lxw_workbook_free(m_workbook); // abandoned: nothing is written
}

lxw_worksheet *Workbook::sheet() const
{
    if (!m_workbook)
        throw XlsxError("the workbook is already closed");
    // Not null-checked: it is set whenever construction succeeded.
    return m_sheet;
}

void Workbook::check(int error) const
{
    if (error != LXW_NO_ERROR)
        throw XlsxError(lxw_strerror(lxw_error(error)));
}

// Returns the one shared format of a style, creating it on first use. The workbook owns it, so
// callers must not free it.
lxw_format *Workbook::format(const CellStyle &style)
{
    sheet(); // throws once closed
    const QString key = style.key();
    if (lxw_format *f = m_formats.value(key))
        return f;
    lxw_format *f = workbook_add_format(m_workbook);
    if (style.bold)
        format_set_bold(f);
    if (style.italic)
        format_set_italic(f);
    // Properties left at their defaults are not set, which keeps the library's own values.
    if (style.fontSize > 0)
        format_set_font_size(f, style.fontSize);
    if (!style.fontName.isEmpty())
        format_set_font_name(f, style.fontName.toUtf8().constData());
    switch (style.hAlign) {
    case CellStyle::HAlign::Left:
        format_set_align(f, LXW_ALIGN_LEFT);
        break;
    case CellStyle::HAlign::Center:
        format_set_align(f, LXW_ALIGN_CENTER);
        break;
    case CellStyle::HAlign::Right:
        format_set_align(f, LXW_ALIGN_RIGHT);
        break;
    case CellStyle::HAlign::Default:
        break;
    }
    switch (style.vAlign) {
    case CellStyle::VAlign::Top:
        format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        break;
    case CellStyle::VAlign::Center:
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        break;
    case CellStyle::VAlign::Bottom:
        format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM);
        break;
    case CellStyle::VAlign::Default:
        break;
    }
    if (style.fill.isValid()) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, toLxw(style.fill));
    }
    if (style.fontColor.isValid())
        format_set_font_color(f, toLxw(style.fontColor));
    if (style.border)
        format_set_border(f, LXW_BORDER_THIN);
    if (!style.numberFormat.isEmpty())
        format_set_num_format(f, style.numberFormat.toUtf8().constData());
    m_formats.insert(key, f);
    return f;
}

void Workbook::setRightToLeft() { worksheet_right_to_left(sheet()); }

void Workbook::writeText(int row, int column, const QString &text, const CellStyle &style)
{
    check(
        worksheet_write_string(sheet(), lxw_row_t(row), lxw_col_t(column), cellText(text).constData(), format(style)));
}

void Workbook::writeNumber(int row, int column, double value, const CellStyle &style)
{
    check(worksheet_write_number(sheet(), lxw_row_t(row), lxw_col_t(column), value, format(style)));
}

void Workbook::writeBlank(int row, int column, const CellStyle &style)
{
    check(worksheet_write_blank(sheet(), lxw_row_t(row), lxw_col_t(column), format(style)));
}

void Workbook::writeFormula(int row, int column, const QString &formula, const CellStyle &style)
{
    check(worksheet_write_formula(sheet(), lxw_row_t(row), lxw_col_t(column), formula.toUtf8().constData(),
                                  format(style)));
}

void Workbook::merge(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString &text,
                     const CellStyle &style)
{
    // The library rejects a merge of a single cell.
    if (firstRow == lastRow && firstColumn == lastColumn) {
        writeText(firstRow, firstColumn, text, style);
        return;
    }
    check(worksheet_merge_range(sheet(), lxw_row_t(firstRow), lxw_col_t(firstColumn), lxw_row_t(lastRow),
                                lxw_col_t(lastColumn), cellText(text).constData(), format(style)));
}

void Workbook::setColumnWidth(int column, double characters)
{
    // First and last column are the same, so one column changes; the null format leaves its cells
    // unstyled.
    check(worksheet_set_column(sheet(), lxw_col_t(column), lxw_col_t(column), characters, nullptr));
}

void Workbook::setColumnWidthPixels(int column, int pixels)
{
    check(worksheet_set_column_pixels(sheet(), lxw_col_t(column), lxw_col_t(column), uint32_t(pixels), nullptr));
}

void Workbook::close()
{
    if (!m_workbook)
        return;
    lxw_workbook *workbook = m_workbook;
    m_workbook = nullptr; // workbook_close frees it whatever the outcome
    // The cached formats were owned by the workbook about to be freed.
    m_formats.clear();
    // By now the object already counts as closed, so a second close() after a failure returns
    // quietly and does not retry.
    check(workbook_close(workbook));
}

// Letters act as digits 1 to 26 with no zero, hence the n - 1. Column 27 starts with n = 28: 27 %
// 26 = 1 gives "B", then n = 1 gives "A", so "AB". A negative column gives an empty name.
QString Workbook::columnName(int column)
{
    QString name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

} // namespace Xlsx
