/*
 * Turns typed filter boxes into two warehouse reports, the document lines and the items, and
 * writes the lines to a workbook with subtotals. openLines and openItems follow the same path:
 * addRange collects the boxes into one WHERE text with its bound values, the columns are declared
 * on the ReportRows, and then the query's rows are appended. openLines afterwards fills the group
 * field c1, which its query does not select. writeSubtotalWorkbook relies on the sort order
 * openLines gives, since it closes a group wherever the next row has another key. A number that
 * does not read throws UserError before the rows are touched.
 */
#include "CombinedReports.h"

#include "FigureFields.h"
#include "Money.h"
#include "ReportInput.h"
#include "StockReportTexts.h"
#include "db/Database.h"
#include "helpers/ExcelExport.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"
#include "xlsx/XlsxWriter.h"

#include <QSqlQuery>
#include <tuple>

namespace CombinedReport {

namespace {

// Names the box by its caption in the message, so the user can tell which of the many filters was
// refused. The [[noreturn]] mark lets the readers below dereference their optional right after
// calling it.
[[noreturn]] void notNumber(const QString &caption)
{
    throw UserError(QStringLiteral("«") + caption + QStringLiteral("»") + StockReportText::FilterNotNumber);
}

// Reads codes and document numbers, so a negative figure is refused here, while quantity() and
// amount() below accept either sign.
qint64 wholeNumber(const QString &typed, const QString &caption)
{
    const auto v = Figures::tryWhole(typed, caption, Figures::Sign::NonNegative, nullptr);
    if (!v)
        notNumber(caption);
    return *v;
}

Quantity quantity(const QString &typed, const QString &caption)
{
    const auto v = Figures::tryQuantity(typed, caption, Figures::Sign::Any, nullptr);
    if (!v)
        notNumber(caption);
    return *v;
}

// Returns the raw integer of the amount, not a Money, because addRange binds it directly against
// the stored column.
qint64 amount(const QString &typed, const QString &caption)
{
    const auto m = Figures::tryAmount(typed, caption, Figures::Sign::Any, nullptr);
    if (!m)
        notNumber(caption);
    return m->raw();
}

/// Conditions joined with AND and their bound values.
struct Conditions {
    QString sql;
    QVariantList binds;
    // Text and values are appended together and must stay in step: the placeholders are
    // positional, so the n-th "?" of sql takes the n-th entry of binds. Each fragment starts with
    // AND, so sql must already hold a first condition, which both callers set by hand.
    void add(const QString &fragment, const QVariantList &values)
    {
        sql += QStringLiteral(" AND ") + fragment;
        binds += values;
    }
};

// Decides both how a typed bound is read and how it is compared in SQL. DigitsText is for a number
// kept in a text column, Text for a plain text comparison.
enum class Kind { Whole, Quantity, Amount, Date, DigitsText, Text };

// Adds up to two conditions, both ends included. With "10" and "20" typed for i.code the text
// gains " AND i.code>=? AND i.code<=?". Once a bound is set, rows whose column is null drop out,
// because a comparison with null is not true in SQL. A range typed the wrong way round is passed
// on as it is and matches nothing.
void addRange(Conditions &c, const QString &column, const Range &range, Kind kind, const QString &caption)
{
    for (int side = 0; side < 2; ++side) {
        const QString typed = (side == 0 ? range.from : range.to).trimmed();
        if (typed.isEmpty())
            continue;
        const QString op = side == 0 ? QStringLiteral(">=") : QStringLiteral("<=");
        switch (kind) {
        case Kind::Whole:
            c.add(column + op + QLatin1Char('?'), {QVariant::fromValue<qlonglong>(wholeNumber(typed, caption))});
            break;
        case Kind::Quantity: {
            // A stored quantity counts as the four-place decimal it reads as:
            // a total that summed 0.1 three times to 0.30000000000000004 is
            // 0.3 and falls within "to 0.3". Each bound moves out by half a
            // unit of the fourth place, as far as that reading reaches.
            const double bound = quantity(typed, caption).toDouble();
            // With "0.3" typed, half is 0.00005, so the lower bound becomes 0.29995 and the upper
            // 0.30005. The lower end is included and the upper is not, so two adjoining ranges do
            // not both claim a value on the edge.
            const double half = 0.5 / double(Quantity::Scale);
            if (side == 0)
                c.add(column + QStringLiteral(" >= ?"), {bound - half});
            else
                c.add(column + QStringLiteral(" < ?"), {bound + half});
            break;
        }
        case Kind::Amount:
            c.add(column + op + QLatin1Char('?'), {QVariant::fromValue<qlonglong>(amount(typed, caption))});
            break;
        case Kind::Date:
            c.add(column + op + QLatin1Char('?'), {ReportInput::date(typed, caption)});
            break;
        case Kind::DigitsText: {
            // A code kept as text compared as the number it spells: a longer
            // code is larger, codes of one length compare as text.
            const QString digits = QString::number(wholeNumber(typed, caption));
            // Going through a number first strips leading zeros and foreign digits from the typed
            // text, so its length can be compared. From "12" this accepts "100", which is longer,
            // and "12" to "99", but not "9", which a plain text comparison would let through. The
            // length is bound twice, once for each LENGTH test.
            const QString longer = side == 0 ? QStringLiteral(">") : QStringLiteral("<");
            c.add(QStringLiteral("(LENGTH(%1) %2 ? OR (LENGTH(%1) = ? AND %1 %3 ?))").arg(column, longer, op),
                  {int(digits.size()), int(digits.size()), digits});
            break;
        }
        case Kind::Text:
            c.add(column + op + QLatin1Char('?'), {typed});
            break;
        }
    }
}

// Captions passed to addRange, shown in the error message when the box does not read.
const QString CaptionCode = QStringLiteral("کد کالا");
const QString CaptionDate = QStringLiteral("تاريخ");
const QString CaptionDocument = QStringLiteral("سند انبار");
const QString CaptionDetail = QStringLiteral("تفصيل");
const QString CaptionAccount = QStringLiteral("معين");
const QString CaptionPrice = QStringLiteral("في");
const QString CaptionVoucher = QStringLiteral("سند مالي");
const QString CaptionNote = QStringLiteral("ملاحظات");

} // namespace

// Gives the bare column name. openLines puts "i." before it for ORDER BY and also uses it
// unprefixed to find the field in the loaded rows, so a name here must exist both in inout and
// among the declared fields.
QString keyColumn(Key key)
{
    switch (key) {
    case Key::Code:
        return QStringLiteral("code");
    case Key::Document:
        return QStringLiteral("sanad_no");
    case Key::Date:
        return QStringLiteral("r_date");
    case Key::Detail:
        return QStringLiteral("tafsil");
    case Key::Account:
        return QStringLiteral("moein");
    case Key::Note:
        return QStringLiteral("note");
    case Key::Voucher:
        return QStringLiteral("sanad_m");
    }
    return {};
}

// The position in the list is the rank, so a key ticked twice must keep its first place. After
// ticking Code, Date and Document, unticking Date moves Document from rank 3 to rank 2.
void SortRanks::tick(Key key)
{
    if (!m_order.contains(key))
        m_order.append(key);
}

void SortRanks::untick(Key key) { m_order.removeAll(key); }

// indexOf gives -1 for a key that is not in the list, which the added 1 turns into 0.
int SortRanks::rank(Key key) const { return int(m_order.indexOf(key)) + 1; }

ReportColumns::Declaration lineColumns(bool quantitiesSum)
{
    using ReportColumns::Sums;
    return {{"sharh_type", "نوع عمليات"},
            {"r_date", "تاريخ", FigureKind::Date},
            {"sanad_no", "سند", FigureKind::Number},
            {"code", "کد کالا", FigureKind::Number},
            {"sharh", "شرح"},
            {"tedad", "تعداد", FigureKind::Quantity, quantitiesSum},
            {"fi", "في", FigureKind::Amount},
            {"mablagh_kol", "مبلغ کل", FigureKind::Amount, Sums},
            {"fig", "فی ارزش ریالی", FigureKind::Amount},
            {"tafsil", "تفصيل", FigureKind::Code},
            {"mablaghG", "مبلغ ارزش ریالی", FigureKind::Amount, Sums},
            {"mm", "درآمد حاصله", FigureKind::Amount, Sums}};
}

// The figures here are stored totals per item, so both quantities and amounts can be added down
// the column. The titles of the figure columns are the same texts openItems uses as captions for
// its ranges.
ReportColumns::Declaration itemColumns()
{
    using ReportColumns::Sums;
    return {{"code", "کد کالا", FigureKind::Number},
            {"name", "شرح کالا"},
            {"vahed_name", "واحد شمارش"},
            {"location", "محل استقرار"},
            {"fqty", "تعدادي اول دوره", FigureKind::Quantity, Sums},
            {"famt", "ريالي اول دوره", FigureKind::Amount, Sums},
            {"i1qty", "تعدادي وارده", FigureKind::Quantity, Sums},
            {"i1amt", "ريالي وارده", FigureKind::Amount, Sums},
            {"i2qty", "تعدادي ساير وارده", FigureKind::Quantity, Sums},
            {"i2amt", "ريالي ساير وارده", FigureKind::Amount, Sums},
            {"o1qty", "تعدادي صادره", FigureKind::Quantity, Sums},
            {"o1amt", "ريالي صادره", FigureKind::Amount, Sums},
            {"o2qty", "تعدادي ساير صادره", FigureKind::Quantity, Sums},
            {"o2amt", "ريالي ساير صادره", FigureKind::Amount, Sums},
            {"eqty", "موجودي تعدادي", FigureKind::Quantity, Sums},
            {"eamt", "موجودي ريالي", FigureKind::Amount, Sums}};
}

void openLines(ReportRows &into, const QSqlDatabase &db, const LineRequest &request)
{
    // Checked first because the group field is later taken from keys.first(), which must not be
    // called on an empty list.
    if (request.subtotals && request.keys.isEmpty())
        throw UserError(StockReportText::SubtotalWithoutKey);
    Conditions c;
    c.sql = QStringLiteral("i.r_year = ? AND i.anbar = ?");
    c.binds = {request.year, request.warehouse};
    // A chosen type takes precedence: request.types is then not looked at. The head-note filters
    // and the note range apply in this case only.
    if (request.type) {
        c.add(QStringLiteral("i.type = ?"), {*request.type});
        bool anyNote = false;
        // The head notes are stored in list_inout, not on the lines, so the filter picks document
        // numbers through a subquery. Its own year, warehouse and type are needed because a
        // document number alone does not tell which head is meant.
        QString heads = QStringLiteral("i.sanad_no IN (SELECT sanad_no FROM list_inout WHERE r_year = ? AND anbar = ? "
                                       "AND type = ?");
        QVariantList headBinds{request.year, request.warehouse, *request.type};
        for (int n = 0; n < 6; ++n) {
            const QString text = request.notes[size_t(n)].trimmed();
            if (text.isEmpty())
                continue;
            anyNote = true;
            // The columns are k1 to k6 while the array counts from 0, so notes[2] filters k3. The
            // surrounding percent signs are added after escapeLike, so they stay wildcards while
            // those typed by the user are matched literally.
            heads += QStringLiteral(" AND k%1 LIKE ? ESCAPE '\\'").arg(n + 1);
            headBinds << QStringLiteral("%") + Db::escapeLike(text) + QStringLiteral("%");
        }
        // Added only when a note was typed. Otherwise the subquery would also drop lines that have
        // no matching row in list_inout.
        if (anyNote)
            c.add(heads + QLatin1Char(')'), headBinds);
    } else {
        QString list;
        QVariantList types;
        for (int t : request.types) {
            list += list.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
            types << t;
        }
        // An empty "IN ()" is not standard SQL, so a condition that is never true stands in for it
        // and the report comes out empty.
        if (types.isEmpty())
            c.add(QStringLiteral("1 = 0"), {});
        else
            c.add(QStringLiteral("i.type IN (") + list + QLatin1Char(')'), types);
    }
    addRange(c, QStringLiteral("i.code"), request.code, Kind::Whole, CaptionCode);
    addRange(c, QStringLiteral("i.r_date"), request.date, Kind::Date, CaptionDate);
    addRange(c, QStringLiteral("i.sanad_no"), request.document, Kind::Whole, CaptionDocument);
    addRange(c, QStringLiteral("i.tafsil"), request.detail, Kind::DigitsText, CaptionDetail);
    addRange(c, QStringLiteral("i.moein"), request.account, Kind::Whole, CaptionAccount);
    addRange(c, QStringLiteral("i.fi"), request.price, Kind::Amount, CaptionPrice);
    if (request.type)
        addRange(c, QStringLiteral("i.note"), request.note, Kind::Text, CaptionNote);
    addRange(c, QStringLiteral("i.sanad_m"), request.voucher, Kind::Whole, CaptionVoucher);

    // The chosen keys come first, in rank order, then type, document and line number settle ties.
    // Keys Code and Date give "i.code, i.r_date, i.type, i.sanad_no, i.radif". Equal values of the
    // first key thus end up next to each other, which the subtotals depend on.
    QString order;
    for (Key k : request.keys)
        order += QStringLiteral("i.") + keyColumn(k) + QStringLiteral(", ");
    order += QStringLiteral("i.type, i.sanad_no, i.radif");
    // Both joins are LEFT JOINs, so a line stays in the report when its type or item has no row of
    // its own. The item's current name is preferred, with the text stored on the line as fallback.
    // There is no placeholder ahead of WHERE, so c.binds fits the whole statement.
    const QString sql =
        QStringLiteral(
            "SELECT s.name AS sharh_type, i.r_date, i.sanad_no, i.code, COALESCE(k.name, i.sharh) AS sharh, i.tedad, "
            "i.fi, i.mablagh_kol, i.fig, i.tafsil, i.mablaghG, "
            "COALESCE(i.mablagh_kol, 0) - COALESCE(i.mablaghG, 0) AS mm, i.type, i.radif, i.moein, i.note, i.sanad_m, "
            "i.flag FROM inout i LEFT JOIN inout_setting s ON s.anbar = i.anbar AND s.code = i.type "
            "LEFT JOIN kala k ON k.r_year = i.r_year AND k.anbar = i.anbar AND k.code = i.code WHERE ") +
        c.sql + QStringLiteral(" ORDER BY ") + order;

    // Quantities add up only where every type the lines may have goes one
    // way: receipts (coefficient 1) alone or issues alone.
    QVariantList typeBinds{request.warehouse};
    QString typeList;
    for (int t : request.type ? QList<int>{*request.type} : request.types) {
        typeList += typeList.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        typeBinds << t;
    }
    // The count is 1 when all types found go one way, 2 when coefficient 1 is mixed with another
    // value, and 0 when no type has a setting; only 2 stops the quantities from summing. A null
    // coefficient falls under ELSE and counts as an issue. With no types the query is skipped.
    const bool oneWay = typeList.isEmpty() ||
        Db::scalar(
            db,
            QStringLiteral("SELECT COUNT(DISTINCT CASE WHEN coefficient = 1 THEN 1 ELSE 0 END) FROM inout_setting "
                           "WHERE anbar = ? AND code IN (") +
                typeList + QLatin1Char(')'),
            typeBinds)
                .toInt() <= 1;
    // The second list holds fields that are loaded but are not among the report's columns. moein,
    // note and sanad_m must be there because each can be the first sort key, and the group value
    // is read from the loaded rows.
    into.declare(lineColumns(oneWay),
                 {QStringLiteral("c1"), QStringLiteral("type"), QStringLiteral("radif"), QStringLiteral("moein"),
                  QStringLiteral("note"), QStringLiteral("sanad_m"), QStringLiteral("flag")});
    into.setFieldKind({QStringLiteral("radif")}, FigureKind::Number);
    QSqlQuery q = Db::exec(db, sql, c.binds);
    into.beginAppend();
    into.appendQuery(q);
    FigureFields::showQuantities(into);
    into.endAppend();

    // Without subtotals c1 still gets a value, the document number.
    const int cKey = request.subtotals ? into.fieldIndex(keyColumn(request.keys.first()))
                                       : into.fieldIndex(QStringLiteral("sanad_no"));
    const int cGroup = into.fieldIndex(QStringLiteral("c1"));
    // Lines with a null key share one group value: "0" in the report over several types, an empty
    // text in the report of one type.
    const QString nullKey = request.type ? QString() : QStringLiteral("0");
    for (int r = 0; r < into.rowCount(); ++r) {
        const QVariant v = into.value(r, cKey);
        into.setValue(r, cGroup, v.isNull() ? nullKey : v.toString());
    }
    into.notifyChanged();
}

void openItems(ReportRows &into, const QSqlDatabase &db, const ItemRequest &request)
{
    // The order is joined into the SQL as a column name, which cannot be bound, so just these
    // three words are let through. A different word is a mistake of the calling code, not of the
    // user, hence not a UserError.
    if (request.order != QLatin1String("code") && request.order != QLatin1String("name") &&
        request.order != QLatin1String("location"))
        throw std::invalid_argument("item report order");
    Conditions c;
    c.sql = QStringLiteral("k.anbar = ? AND k.r_year = ?");
    c.binds = {request.warehouse, request.year};
    addRange(c, QStringLiteral("k.code"), request.code, Kind::Whole, CaptionCode);
    // The Range pointers refer to fields of request, so the list must not outlive this call.
    const QList<std::tuple<const char *, const Range *, Kind, const char *>> ranges{
        {"k.fqty", &request.fqty, Kind::Quantity, "تعدادي اول دوره"},
        {"k.famt", &request.famt, Kind::Amount, "ريالي اول دوره"},
        {"k.i1qty", &request.i1qty, Kind::Quantity, "تعدادي وارده"},
        {"k.i1amt", &request.i1amt, Kind::Amount, "ريالي وارده"},
        {"k.i2qty", &request.i2qty, Kind::Quantity, "تعدادي ساير وارده"},
        {"k.i2amt", &request.i2amt, Kind::Amount, "ريالي ساير وارده"},
        {"k.o1qty", &request.o1qty, Kind::Quantity, "تعدادي صادره"},
        {"k.o1amt", &request.o1amt, Kind::Amount, "ريالي صادره"},
        {"k.o2qty", &request.o2qty, Kind::Quantity, "تعدادي ساير صادره"},
        {"k.o2amt", &request.o2amt, Kind::Amount, "ريالي ساير صادره"}};
    for (const auto &[column, range, kind, caption] : ranges)
        addRange(c, QString::fromUtf8(column), *range, kind, QString::fromUtf8(caption));
    // "ab c" finds "a bc", since the spaces go from the column as well as from the typed text. A
    // box holding just spaces adds no condition.
    for (const auto &[column, text] : {std::pair{QStringLiteral("k.name"), request.name},
                                       std::pair{QStringLiteral("k.location"), request.location}}) {
        QString squeezed = text;
        squeezed.remove(QLatin1Char(' '));
        if (squeezed.isEmpty())
            continue;
        c.add(QStringLiteral("REPLACE(%1, ' ', '') LIKE ? ESCAPE '\\'").arg(column),
              {QStringLiteral("%") + Db::escapeLike(squeezed) + QStringLiteral("%")});
    }
    for (int side = 0; side < 2; ++side) {
        const QString typed = (side == 0 ? request.group.from : request.group.to).trimmed();
        if (typed.isEmpty())
            continue;
        // A group is the first two digits of the item code, so group 12 takes in 1201 and 12999.
        // The comparison is between texts, and holding the typed group to 10 through 99 gives it
        // two digits, so that text order and number order agree.
        const qint64 g = wholeNumber(typed, QStringLiteral("گروه"));
        if (g < 10 || g > 99)
            notNumber(QStringLiteral("گروه"));
        c.add(QStringLiteral("SUBSTR(CAST(k.code AS VARCHAR(20)), 1, 2) ") + (side == 0 ? ">=" : "<=") +
                  QStringLiteral(" ?"),
              {QString::number(g)});
    }
    // Sorting by name or location adds the code as second key, which gives items with equal names
    // a fixed order. An item whose unit is not in vahed is kept, with a null unit name.
    const QString sql =
        QStringLiteral(
            "SELECT k.code, k.name, v.name AS vahed_name, k.location, k.fqty, k.famt, k.i1qty, k.i1amt, k.i2qty, "
            "k.i2amt, k.o1qty, k.o1amt, k.o2qty, k.o2amt, k.eqty, k.eamt FROM kala k "
            "LEFT JOIN vahed v ON v.code = k.vahed WHERE ") +
        c.sql + QStringLiteral(" ORDER BY k.") + request.order +
        (request.order == QLatin1String("code") ? QString() : QStringLiteral(", k.code"));
    into.declare(itemColumns());
    QSqlQuery q = Db::exec(db, sql, c.binds);
    into.beginAppend();
    into.appendQuery(q);
    FigureFields::showQuantities(into);
    into.endAppend();
}

void writeSubtotalWorkbook(const QString &path, const ReportRows &rows, const QString &keyField,
                           const Headings &headings)
{
    // Hidden fields are left out and the declared order is kept. Positions in this list are the
    // sheet's columns, which differ from the field indexes in rows; source below maps one to the
    // other.
    QList<std::pair<QString, QString>> columns;
    for (const ReportColumns::Column &c : rows.declared().columns())
        if (c.shown)
            columns.append({c.field, c.title});
    Xlsx::Workbook book(path);
    book.setRightToLeft();
    const int last = int(columns.size()) - 1;
    Xlsx::CellStyle framed;
    framed.border = true;
    Xlsx::CellStyle title = framed;
    title.bold = true;
    title.hAlign = Xlsx::CellStyle::HAlign::Center;
    Xlsx::CellStyle caption;
    caption.fontName = QStringLiteral("B Jadid");
    caption.fontSize = 16;
    caption.bold = true;
    caption.hAlign = Xlsx::CellStyle::HAlign::Center;
    Xlsx::CellStyle sum = framed;
    sum.bold = true;
    // Amounts as stored: the decimals shown only where an amount has them.
    const QString wholeFormat = QStringLiteral("#,##0");
    const QString fractionFormat = QStringLiteral("#,##0.00##");

    book.writeText(0, 0, headings.company);
    book.writeText(0, last, QStringLiteral(" تاريخ :") + headings.today);
    book.writeText(1, 0, headings.companyLastName);
    // The caption fills the cells between the first and the last column, so it needs at least
    // three columns; with fewer it is not written.
    if (last >= 2)
        book.merge(1, 1, 1, last - 1, headings.caption, caption);
    book.writeText(1, last, QStringLiteral(" سال مالي: ") + headings.fiscalYear);
    if (last >= 0)
        book.merge(2, 0, 2, last, QString(), framed);
    for (int c = 0; c <= last; ++c)
        book.writeText(3, c, columns.at(c).second, title);

    // A negative index, as for a keyField that is not among the fields, turns subtotals off below.
    const int keyColumnIndex = rows.fieldIndex(keyField);
    QList<int> source;
    // Subtotals add the columns declared to sum only: no document number,
    // code or unit price.
    QList<bool> summed;
    QList<int> widths;
    for (const auto &c : columns) {
        const int col = rows.fieldIndex(c.first);
        source << col;
        summed << rows.declared().find(c.first)->sums;
        widths << int(c.second.size());
    }
    int sheetRow = 4;
    int groupFirst = sheetRow;
    // Columns of the current group holding a figure with decimals: their sum
    // shows the decimals too.
    QList<bool> groupFraction(last + 1, false);
    // Writes one subtotal row at sheetRow and moves on, so calls must follow the data rows
    // directly. Rows are counted from 0 here but from 1 in a formula: a first group of three lines
    // sits in rows 4 to 6 and gives "=sum(F5:F7)" for column F. Columns that do not sum get a
    // framed blank, to keep the row's border whole. The fraction flags are cleared for the next
    // group.
    auto writeSums = [&](int firstRow, int lastRow) {
        for (int c = 0; c <= last; ++c) {
            Xlsx::CellStyle style = sum;
            if (!summed.at(c)) {
                book.writeBlank(sheetRow, c, style);
                continue;
            }
            const QString col = Xlsx::Workbook::columnName(c);
            style.numberFormat = groupFraction.at(c) ? fractionFormat : wholeFormat;
            book.writeFormula(sheetRow, c,
                              QStringLiteral("=sum(%1%2:%1%3)").arg(col).arg(firstRow + 1).arg(lastRow + 1), style);
        }
        groupFraction.fill(false);
        ++sheetRow;
    };
    for (int r = 0; r < rows.rowCount(); ++r) {
        for (int c = 0; c <= last; ++c) {
            const int col = source.at(c);
            if (col < 0) {
                book.writeBlank(sheetRow, c, framed);
                continue;
            }
            widths[c] = qMax(widths.at(c), WriteWorkbookCell(book, sheetRow, c, rows.index(r, col)));
            // Once a column is flagged, the rest of its group need not be checked.
            if (summed.at(c) && !groupFraction.at(c)) {
                const QVariant v = rows.value(r, col);
                const qint64 raw = rows.isMoneyField(col) ? Money::fromDb(v).raw() : Quantity::fromDb(v).raw();
                groupFraction[c] = raw % Money::Scale != 0;
            }
        }
        // Keeps the row just written, as the subtotal must end there while sheetRow already points
        // to the next free one.
        const int dataRow = sheetRow++;
        if (keyColumnIndex < 0)
            continue; // no subtotals
        // Only neighbouring rows are compared, so rows not sorted by the key would give several
        // subtotals for one value. The last row always ends its group. Keys are compared as text,
        // so null and empty count as equal.
        const bool groupEnds = r + 1 == rows.rowCount() ||
            rows.value(r, keyColumnIndex).toString() != rows.value(r + 1, keyColumnIndex).toString();
        if (groupEnds) {
            writeSums(groupFirst, dataRow);
            // Starts the next group below the subtotal row, so no sum takes in an earlier sum.
            groupFirst = sheetRow;
        }
    }
    // Every name whole on the screen, however long.
    for (int c = 0; c <= last; ++c)
        book.setColumnWidth(c, qMax(8, widths.at(c) + 2));
    book.close();
}

} // namespace CombinedReport
