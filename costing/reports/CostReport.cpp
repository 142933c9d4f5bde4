/*
 * Builds tables with one row per account and one amount column per cost centre of a type, and lays
 * such a table out as a workbook. BuildActualCostTable() takes the amounts from vouchers and
 * namayesh_hazineh() from the approved budgets; both collect them by account and centre and hand
 * them to fill(), which makes the rows and columns. The actual-cost statement is returned with its
 * values so that writeStatementFile() can record it. layOut() then groups the rows by the first
 * two characters of the account code, which relies on the code order that fill() gives.
 */
#include "CostReport.h"

#include "CostCentres.h"
#include "CostReportTexts.h"
#include "Money.h"
#include "ReportColumns.h"
#include "ReportRows.h"
#include "db/Database.h"
#include "helpers/ExcelExport.h"
#include "xlsx/XlsxWriter.h"

#include <QDir>
#include <QFile>
#include <QPair>

namespace CostReport {

namespace {

using Xlsx::CellStyle;

struct Centre {
    QString code;
    QString name;
};

// The order of this list becomes the order of the amount columns. Codes stay as stored, because
// they are later compared as text with the centre codes in the amounts.
QList<Centre> centresOfType(const QSqlDatabase &db, const QString &year, int type)
{
    const QHash<qint64, QString> names = CostCentres::centreNames(db, year);
    QList<Centre> centres;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT markaz_hazineh FROM j1 WHERE r_year = ? AND type_moein = ? "
                                          "ORDER BY markaz_hazineh"),
                           {year.toInt(), type});
    while (q.next()) {
        const QString code = q.value(0).toString();
        centres.append({code, names.value(code.trimmed().toLongLong())});
    }
    return centres;
}

// The prefix keeps a centre's field name apart from the fixed fields "code" and "hesab".
QString fieldOf(const QString &centre) { return QStringLiteral("c_") + centre; }

// The table's rows and columns: the type's accounts in code order, then one
// money column per centre; `amounts` fills the cells it names.
void fill(ReportRows &into, const QSqlDatabase &db, const QString &year, int type, const QList<Centre> &centres,
          bool titledWithName, const QHash<QPair<QString, QString>, QVariant> &amounts)
{
    // the account, then one amount column per centre, each summed under
    // its general account
    ReportColumns::Declaration columns{{QStringLiteral("code"), CostReportText::Code, FigureKind::Code},
                                       {QStringLiteral("hesab"), CostReportText::Account}};
    // Centre i lands in column 2 + i, after the two fixed columns; the cells below are filled by
    // the same rule.
    for (const Centre &c : centres)
        columns.append({fieldOf(c.code), titledWithName ? c.code + QLatin1Char(' ') + c.name : c.code,
                        FigureKind::Amount, ReportColumns::Sums});
    into.declare(columns);

    QSqlQuery q =
        Db::exec(db, QStringLiteral("SELECT code, moein FROM moein WHERE r_year = ? AND type_moein = ? ORDER BY code"),
                 {year, type});
    into.beginAppend();
    while (q.next()) {
        const int row = into.appendRow();
        const QString account = q.value(0).toString();
        into.setValue(row, 0, account);
        into.setValue(row, 1, q.value(1).toString());
        for (int i = 0; i < centres.size(); ++i) {
            // Both parts of the key are compared as text, so a code stored with different spacing
            // in two tables would not be found. Without a match the cell stays unset, and the
            // account keeps its row even when it has no amount at all.
            const auto it = amounts.constFind({account, centres.at(i).code});
            if (it != amounts.constEnd())
                into.setValue(row, 2 + i, *it);
        }
    }
    into.endAppend();
}

// The query must deliver account, centre and amount in this order, with one row per pair, since a
// later row replaces an earlier one. A NULL amount stays null and does not become 0.
QHash<QPair<QString, QString>, QVariant> amountsOf(QSqlQuery &q)
{
    QHash<QPair<QString, QString>, QVariant> amounts;
    while (q.next())
        amounts.insert({q.value(0).toString(), q.value(1).toString()},
                       q.value(2).isNull() ? QVariant() : QVariant(Db::toInt64(q.value(2))));
    return amounts;
}

// Both texts are used as subqueries, and each brings two placeholders, the year and the type. The
// callers bind the year as a number for j1 and as text for moein.
const QString CentresOfType =
    QStringLiteral("SELECT j.markaz_hazineh FROM j1 j WHERE j.r_year = ? AND j.type_moein = ?");
const QString AccountsOfType = QStringLiteral("SELECT m.code FROM moein m WHERE m.r_year = ? AND m.type_moein = ?");

} // namespace

Statement BuildActualCostTable(ReportRows &into, const QSqlDatabase &db, const QString &year, int centreType,
                               int firstCode, int count)
{
    const QList<CostMonths::Month> months = CostMonths::range(1, firstCode, count);
    Statement s;
    QString inMonths;
    // The order is that of the placeholders: voucher year, then year and type for the centres,
    // then year and type for the accounts. The months are appended in the loop because their list
    // comes last in the statement.
    s.binds = {year, year.toInt(), centreType, year, centreType};
    for (const CostMonths::Month &m : months) {
        inMonths += inMonths.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        // Two digits are needed because SUBSTR yields text: month 7 is compared as "07".
        s.binds << QStringLiteral("%1").arg(m.code, 2, 10, QLatin1Char('0'));
    }
    // An empty IN list would break the statement, whereas NULL matches nothing and gives a table
    // without amounts.
    if (inMonths.isEmpty())
        inMonths = QStringLiteral("NULL");
    // A line with a correction voucher counts in the month of its
    // correction date.
    s.sql = QStringLiteral("SELECT d.moein, d.tafsily, ") + Db::sumMoney(QStringLiteral("d.bedehkar - d.bestankar")) +
        QStringLiteral(" FROM mas_doc d WHERE d.r_year = ? AND d.type_sanad < 98 AND d.tafsily IN (") + CentresOfType +
        QStringLiteral(") AND d.moein IN (") + AccountsOfType +
        QStringLiteral(") AND (CASE WHEN d.sanad_eslah IS NULL THEN SUBSTR(d.r_date, 6, 2) "
                       "ELSE SUBSTR(d.date_eslah, 6, 2) END) IN (") +
        inMonths + QStringLiteral(") GROUP BY d.moein, d.tafsily");
    // The centres are read on their own and not taken from the result, so a centre without
    // vouchers still gets a column.
    const QList<Centre> centres = centresOfType(db, year, centreType);
    QSqlQuery q = Db::exec(db, s.sql, s.binds);
    fill(into, db, year, centreType, centres, true, amountsOf(q));
    return s;
}

// Shows the approved amounts as stored, without scaling them to a period. The columns are titled
// with the centre's code alone, unlike those of the actual costs.
void namayesh_hazineh(ReportRows &into, const QSqlDatabase &db, const QString &year, int centreType)
{
    const QList<Centre> centres = centresOfType(db, year, centreType);
    QSqlQuery q =
        Db::exec(db,
                 QStringLiteral("SELECT b.code, b.markaz_hazineh, b.mosavab FROM bodjeh_tolid b "
                                "WHERE b.r_year = ? AND b.markaz_hazineh IN (") +
                     CentresOfType + QStringLiteral(") AND b.code IN (") + AccountsOfType + QStringLiteral(")"),
                 {year.toInt(), year.toInt(), centreType, year, centreType});
    fill(into, db, year, centreType, centres, false, amountsOf(q));
}

void writeStatementFile(const QString &path, const Statement &statement)
{
    // A relative path is taken from the current directory and an absolute one is used as it is. An
    // existing file is replaced; if it cannot be opened, the function returns without a word and
    // the report is not affected.
    QFile file(QDir::current().filePath(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QString text = statement.sql + QLatin1Char('\n');
    if (!statement.binds.isEmpty()) {
        text += QStringLiteral("-- values:\n");
        for (int i = 0; i < statement.binds.size(); ++i) {
            const QVariant &v = statement.binds.at(i);
            // Values are numbered from 1 in placeholder order. The value is inserted last, so a
            // percent sign inside it is not taken for a marker.
            text += QStringLiteral("-- %1: %2\n").arg(i + 1).arg(v.isNull() ? QStringLiteral("NULL") : v.toString());
        }
    }
    file.write(text.toUtf8());
}

// The keys must equal the first two characters of the account codes, as layOut() looks the names
// up by them.
QHash<QString, QString> generalAccountNames(const QSqlDatabase &db, const QString &year)
{
    QHash<QString, QString> names;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, kol FROM kol WHERE r_year = ?"), {year});
    while (q.next())
        names.insert(q.value(0).toString(), q.value(1).toString());
    return names;
}

void writeWorkbook(const QString &path, const ReportRows &table, const Headings &headings,
                   const QHash<QString, QString> &generalNames)
{
    Xlsx::Workbook book(path);
    book.setRightToLeft();
    // The layout is a separate function that neither opens nor closes the book, so it can also
    // write into one that a caller manages.
    layOut(book, table, headings, generalNames);
    book.close();
}

void layOut(Xlsx::Workbook &book, const ReportRows &table, const Headings &headings,
            const QHash<QString, QString> &generalNames)
{
    const int n = table.columnCount();
    const int last = n - 1;

    CellStyle plain;
    CellStyle caption;
    caption.fontName = QStringLiteral("B Jadid");
    caption.fontSize = 16;
    caption.italic = true;
    caption.hAlign = CellStyle::HAlign::Center;
    caption.vAlign = CellStyle::VAlign::Top;
    CellStyle band;
    band.fontSize = 4;
    band.fill = QColor(79, 129, 189);
    CellStyle title;
    title.border = true;
    title.hAlign = CellStyle::HAlign::Center;
    title.vAlign = CellStyle::VAlign::Center;
    CellStyle cell;
    cell.border = true;
    cell.hAlign = CellStyle::HAlign::Right;
    cell.vAlign = CellStyle::VAlign::Center;
    CellStyle subtotal = cell;
    subtotal.bold = true;
    subtotal.fill = QColor(216, 216, 216);
    CellStyle subtotalAmount = subtotal;
    subtotalAmount.numberFormat = QStringLiteral("#,##0");

    book.writeText(0, 0, headings.company, plain);
    book.writeText(1, 0, headings.lastName, plain);
    // The caption spans the columns between the first and the last, so at least three are needed;
    // with two, the merge would run from column 1 back to column 0.
    if (n > 2) {
        book.writeText(0, last, CostReportText::DateHeading + headings.today, plain);
        book.writeText(1, last, CostReportText::YearHeading + headings.fiscalYear, plain);
        book.merge(1, 1, 1, last - 1, headings.caption, caption);
    }
    book.merge(2, 0, 2, last, QString(), band);
    for (int c = 0; c < n; ++c)
        book.writeText(3, c, table.headerData(c, Qt::Horizontal).toString(), title);
    for (int c = 0; c < n; ++c)
        book.setColumnWidth(c, c == 1 ? 40 : 16);

    // Rows count from 0: two heading rows, the band and the titles fill 0 to 3. From here on
    // sheetRow is the next free row and groupFirst the first data row of the current group.
    int sheetRow = 4;
    int groupFirst = sheetRow;
    // Writes at sheetRow and moves it on, so the caller must have advanced past the group's last
    // data row.
    auto writeSubtotal = [&](const QString &general, int firstRow, int lastRow) {
        book.writeText(sheetRow, 0, general, subtotal);
        book.writeText(sheetRow, 1, generalNames.value(general), subtotal);
        for (int c = 2; c < n; ++c) {
            const QString col = Xlsx::Workbook::columnName(c);
            book.writeFormula(sheetRow, c,
                              QStringLiteral("=sum(%1%2:%1%3)").arg(col).arg(firstRow + 1).arg(lastRow + 1),
                              subtotalAmount);
        }
        ++sheetRow;
    };
    const int rows = table.rowCount();
    for (int r = 0; r < rows; ++r) {
        // each figure as every workbook writes it: amounts in rials with
        // their fraction; the account's code stays the text it is
        for (int c = 0; c < n; ++c)
            WriteWorkbookCell(book, sheetRow, c, table.index(r, c));
        const int dataRow = sheetRow++;
        const QString general = table.value(r, 0).toString().left(2);
        // The last row is tested first, so the row after it is never read. With codes 1101, 1102
        // and 2101, subtotals follow 1102 and 2101. Unsorted rows would split a group into several
        // subtotals.
        if (r + 1 == rows || table.value(r + 1, 0).toString().left(2) != general) {
            writeSubtotal(general, groupFirst, dataRow);
            // The next group starts below the subtotal just written, which keeps that row out of
            // the next sum.
            groupFirst = sheetRow;
        }
    }
}

} // namespace CostReport
