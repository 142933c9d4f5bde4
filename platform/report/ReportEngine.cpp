/*
 * Lays a template and its datasets out as pages of placed bands. A Layouter copies the values and
 * binds the models under lower-case names, then walks each data section row by row, opening and
 * closing groups as their keys change. Every band goes through build, which turns items into cells
 * with final text, and most go through place, which moves to a new page when the band doesn't fit.
 * Running sums and the next and last row are shared state that page headers and footers read, so
 * they are updated only after a row is placed. Page counts and figure alignment come last, once
 * all pages exist.
 */
#include "report/ReportEngine.h"

#include "ui/MessageService.h"

#include <QHash>
#include <QSet>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <cmath>

namespace Report {
namespace {

// A private-use character, so it isn't a letter: hasLetters doesn't take a page count for a name
// from the data.
const QChar kPageCountMark(0xE000); // stands for the page count until it is known
// The Unicode marks that open a left-to-right embedding and close it again; itemText puts them
// round negative numbers.
const QChar kLre(0x202A);
const QChar kPdf(0x202C);

// The common form of group and lookup keys. The number 12 and the text " 12 " give the same key,
// and a null reads the same as an empty text.
QString keyText(const QVariant &v) { return v.isNull() ? QString() : v.toString().trimmed(); }

bool isIntegerType(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

/// Reads a whole number: integer types, doubles without a fraction and
/// texts of digits.
bool toInteger(const QVariant &v, qint64 &out)
{
    if (isIntegerType(v)) {
        out = v.toLongLong();
        return true;
    }
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float) {
        const double d = v.toDouble();
        // Below 9.0e15 a double still holds every whole number exactly (the limit is 2^53, about
        // 9.007e15), so 1250.0 becomes 1250 without loss, while 12.5 or a larger value is refused
        // and stays a double.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15) {
            out = qint64(d);
            return true;
        }
        return false;
    }
    bool ok = false;
    out = v.toString().trimmed().toLongLong(&ok);
    return ok;
}

/// A column sum: exact in 64 bits while every value is a whole number.
struct Acc {
    qint64 i = 0;
    double d = 0;
    bool integral = true;
    bool overflow = false;

    void add(const QVariant &v)
    {
        // Nulls, and further down texts that aren't numbers, leave the sum as it is; Bound::add
        // still counts their row.
        if (!v.isValid() || v.isNull())
            return;
        qint64 n = 0;
        if (toInteger(v, n)) {
            // After an overflow i holds a wrapped value and must not be read. The flag stays set,
            // and value() turns to the double sum.
            if (__builtin_add_overflow(i, n, &i))
                overflow = true;
            d += double(n);
            return;
        }
        bool ok = false;
        const double x = v.toDouble(&ok);
        if (ok && std::isfinite(x)) {
            integral = false;
            d += x;
        }
    }

    QVariant value() const
    {
        if (integral && !overflow)
            return QVariant::fromValue<qlonglong>(i);
        return d;
    }
};

struct Sums {
    QHash<QString, Acc> acc;
    qint64 count = 0;
};

// A dataset as the layout sees it: the model, with its row count and field names read once at the
// start. The model is not owned and must keep its rows and columns during the run.
struct Bound {
    QString name;
    const QAbstractItemModel *model = nullptr;
    int rows = 0;
    QHash<QString, int> columns;         // lower-case field name -> section
    QVector<QPair<QString, int>> summed; // summed fields this dataset has
    QSet<QString> unsummed;              // lower-case fields whose figures do not add up
    // Lookup indexes by lower-case key field, each built on its first use. They are mutable
    // because find fills them through const references.
    mutable QHash<QString, QHash<QString, int>> indexes;

    int column(const QString &field) const { return columns.value(field.toLower(), -1); }

    QVariant value(int row, int column) const
    {
        // A row of -1 stands for "no row" throughout the layout (an empty dataset, a lookup
        // without a match) and gives an invalid value, which prints as nothing.
        if (row < 0 || row >= rows || column < 0)
            return {};
        const QModelIndex ix = model->index(row, column);
        // The edit role comes first because sums and formats need the raw value; the display text
        // serves only when a model has none.
        QVariant v = model->data(ix, Qt::EditRole);
        if (!v.isValid())
            v = model->data(ix, Qt::DisplayRole);
        return v;
    }

    /// The first row whose `keyField` reads as `key`; -1 when none.
    int find(const QString &keyField, const QString &key) const
    {
        // The first lookup on a field reads all rows once; later ones are single hash lookups. The
        // caller checks that the field exists, since an unknown one would index every row under
        // the empty key.
        auto it = indexes.find(keyField.toLower());
        if (it == indexes.end()) {
            QHash<QString, int> index;
            const int col = column(keyField);
            for (int r = 0; r < rows; ++r) {
                const QString k = keyText(value(r, col));
                // With duplicate keys the earliest row wins.
                if (!index.contains(k))
                    index.insert(k, r);
            }
            it = indexes.insert(keyField.toLower(), index);
        }
        return it->value(key, -1);
    }

    void add(Sums &sums, int row) const
    {
        for (const auto &[field, col] : summed)
            sums.acc[field].add(value(row, col));
        ++sums.count;
    }
};

// What a placeholder is resolved against: a dataset row and the sums that hold at that place in
// the report. The dataset is null until the first section starts, so the report title can use only
// report values and datasets named explicitly.
struct Ctx {
    const Bound *ds = nullptr;
    int row = -1;
    const Sums *sums = nullptr;
    qint64 rowNumber = 0;
};

QString formatValue(const QVariant &v, const Placeholder &p)
{
    if (!v.isValid() || v.isNull())
        return {};
    qint64 n = 0;
    bool ok = false;
    switch (p.format) {
    case Format::Money: {
        if (toInteger(v, n))
            return formatMoney(n);
        const double d = v.toDouble(&ok);
        // Money is printed in whole units, halves rounded away from zero: 1250.5 gives 1251 and
        // -1250.5 gives -1251. The bound keeps llround within 64 bits; beyond it, or for a text
        // that isn't a number, the value is shown as it stands.
        return ok && std::isfinite(d) && std::fabs(d) < 9.0e18 ? formatMoney(std::llround(d)) : v.toString();
    }
    case Format::Number: {
        // Whole numbers without decimals skip the double, which would lose digits above 2^53.
        if (p.decimals <= 0 && toInteger(v, n))
            return formatInteger(n);
        const double d = v.toDouble(&ok);
        return ok ? formatNumber(d, p.decimals) : v.toString();
    }
    case Format::Text:
        break;
    }
    return v.toString();
}

bool hasLetters(const QString &s)
{
    for (QChar c : s)
        if (c.isLetter())
            return true;
    return false;
}

/// A text that is one figure: digits with their grouping and decimal marks,
/// a sign, or brackets round it ("-1,250", "(800,000)", "0.0001").
bool isFigure(const QString &text)
{
    // \d matches only ASCII digits here, so the Persian and Arabic-Indic digits and their decimal
    // and thousands marks are listed by code point. A date with slashes doesn't match, so it isn't
    // treated as a figure.
    static const QRegularExpression figureRe(
        QStringLiteral("^\\s*[-+]?\\(?-?[\\d\\x{06F0}-\\x{06F9}\\x{0660}-\\x{0669}]+"
                       "(?:[,.\\x{066B}\\x{066C}][\\d\\x{06F0}-\\x{06F9}\\x{0660}-\\x{0669}]+)*\\)?\\s*$"));
    return figureRe.match(text).hasMatch();
}

/// An item whose text is only numbers is set left to right.
bool numericOnly(const Item &item)
{
    // A fixed text without placeholders doesn't count, even if it is all digits. Signs such as "%"
    // or "/" between numeric placeholders are accepted, but one letter in a literal makes the item
    // ordinary text.
    if (item.text.placeholders.isEmpty())
        return false;
    for (const Placeholder &p : item.text.placeholders)
        if (!p.isNumeric())
            return false;
    for (const QString &l : item.text.literals)
        if (hasLetters(l))
            return false;
    return true;
}

class Layouter {
public:
    Layouter(const Template &t, const QVariantMap &values, const ReportDatasets &datasets);
    Document run();

private:
    // An open group. `totals` covers all its rows and is ready before the header is placed;
    // `running` covers only the rows placed so far and feeds the sums and numbers on the rows.
    struct Active {
        const Group *group = nullptr;
        int start = 0;
        int end = 0;
        Sums totals;
        Sums running;
        bool headerShown = false;
    };

    // Never returns, so callers such as nameValue need no value after it. A line of 0 leaves the
    // line number out of the message.
    [[noreturn]] void fail(const QString &what, int line = 0) const;
    const Bound &dataset(const QString &name, int line) const;
    QVariant nameValue(const QString &name, const Ctx &ctx, int line) const;
    QVariant reference(const Placeholder &p, const Ctx &ctx, int line) const;
    QString placeholderText(const Placeholder &p, const Ctx &ctx, int line);
    /// The item's text; `named` is set when a placeholder gives letters (a
    /// name or a description from the data).
    QString itemText(const Item &item, const Ctx &ctx, bool rightToLeft, bool *named = nullptr);
    PlacedBand build(const Band &band, const Ctx &ctx, double top);

    // The lowest point a body band may reach: the page footer's height is kept free, as finishPage
    // puts the footer there without asking for room.
    double limit() const { return m_t.bodyBottom() - (m_t.pageFooter.present ? m_t.pageFooter.height : 0); }
    // False while the page holds only headers. A band taller than a page is therefore placed
    // anyway instead of starting new pages for ever. The small tolerance keeps rounding errors
    // from pushing out a band that fits exactly.
    bool noRoom(double height) const { return m_body && m_y + height > limit() + 1e-6; }
    void startPage();
    void finishPage();
    void newPage()
    {
        finishPage();
        startPage();
    }
    void place(const Band &band, const Ctx &ctx, bool body, double keepWith = 0);

    // Report sums run on through all sections; section sums start again with each one. Both
    // contexts use the bound dataset, which stays set after its section so that the summary can
    // still name its fields.
    Ctx reportCtx(int row) const { return Ctx{m_bound, row, &m_reportRunning, 0}; }
    Ctx sectionCtx(int row) const { return Ctx{m_bound, row, &m_sectionRunning, 0}; }

    void runSection(const DataSection &d);
    void openGroup(const DataSection &d, int level, int row, const QVector<QVector<QString>> &keys);
    void closeGroups(int level);

    const Template &m_t;
    QHash<QString, QVariant> m_values;
    // Filled in the constructor and not changed afterwards: m_bound, the contexts and the
    // comparison in reference rely on the addresses of its entries.
    QHash<QString, Bound> m_sets;

    Document m_doc;
    Page m_page;
    double m_y = 0;
    int m_pageNo = 0;
    bool m_body = false; // the page holds more than its headers
    int m_rowsOnPage = 0;
    bool m_usesPageCount = false;

    Sums m_reportRunning;
    const DataSection *m_section = nullptr;
    const Bound *m_bound = nullptr;
    Sums m_sectionRunning;
    QVector<Active> m_active;
    int m_nextRow = -1; // the row about to be placed
    int m_lastRow = -1; // the last row placed
};

Layouter::Layouter(const Template &t, const QVariantMap &values, const ReportDatasets &datasets) : m_t(t)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_values.insert(it.key().toLower(), it.value());
    for (auto it = datasets.cbegin(); it != datasets.cend(); ++it) {
        // A null model is left out, so naming it in the template gives the same error as a dataset
        // that was not supplied.
        if (!it.value())
            continue;
        Bound b;
        b.name = it.key();
        b.model = it.value();
        b.rows = b.model->rowCount();
        for (int s = 0; s < b.model->columnCount(); ++s) {
            QString field = b.model->headerData(s, Qt::Horizontal, FieldNameRole).toString();
            if (field.isEmpty())
                field = b.model->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString();
            // When two columns have the same name, ignoring case, the first one is used.
            if (!field.isEmpty() && !b.columns.contains(field.toLower()))
                b.columns.insert(field.toLower(), s);
            const QVariant sums = b.model->headerData(s, Qt::Horizontal, SumsRole);
            if (!field.isEmpty() && sums.isValid() && !sums.toBool())
                b.unsummed.insert(field.toLower());
        }
        // Summed fields are matched exactly as written against lower-case column names, so they
        // must be lower case themselves; placeholderText looks the sums up in that form too.
        for (const QString &f : m_t.summedFields)
            if (b.columns.contains(f))
                b.summed.append({f, b.columns.value(f)});
        m_sets.insert(it.key().toLower(), b);
    }
}

void Layouter::fail(const QString &what, int line) const
{
    const QString where = line > 0 ? QStringLiteral("قالب گزارش «%1»، سطر %2").arg(m_t.name).arg(line)
                                   : QStringLiteral("قالب گزارش «%1»").arg(m_t.name);
    throw UserError(QStringLiteral("%1:\n%2").arg(where, what), MessageService::Kind::Error);
}

const Bound &Layouter::dataset(const QString &name, int line) const
{
    const auto it = m_sets.constFind(name.toLower());
    if (it == m_sets.constEnd())
        fail(QStringLiteral("داده «%1» به گزارش داده نشده است.").arg(name), line);
    return *it;
}

QVariant Layouter::nameValue(const QString &name, const Ctx &ctx, int line) const
{
    if (ctx.ds) {
        // A field of the current dataset hides a report value of the same name, even when there is
        // no row and the field gives nothing.
        const int col = ctx.ds->column(name);
        if (col >= 0)
            return ctx.ds->value(ctx.row, col);
    }
    const auto it = m_values.constFind(name.toLower());
    if (it != m_values.constEnd())
        return *it;
    fail(
        QStringLiteral(
            "«{%1}» نه فیلدی از داده‌هاست و نه مقداری که به گزارش داده شده است.")
            .arg(name),
        line);
}

QVariant Layouter::reference(const Placeholder &p, const Ctx &ctx, int line) const
{
    if (p.dataset.isEmpty())
        return nameValue(p.name, ctx, line);
    const Bound &b = dataset(p.dataset, line);
    const int col = b.column(p.name);
    if (col < 0)
        fail(QStringLiteral("داده «%1» فیلد «%2» ندارد.").arg(b.name, p.name), line);
    int row = -1;
    // Three ways to choose the row: a lookup finds it by key, the dataset being laid out gives its
    // current row, and any other dataset gives its first, which suits one-row sets. A lookup
    // without a match leaves -1 and prints nothing.
    if (!p.lookupKey.isEmpty()) {
        if (b.column(p.lookupKey) < 0)
            fail(QStringLiteral("داده «%1» فیلد «%2» ندارد.").arg(b.name, p.lookupKey), line);
        row = b.find(p.lookupKey, keyText(nameValue(p.lookupValue, ctx, line)));
    } else if (&b == ctx.ds) {
        row = ctx.row;
    } else {
        row = b.rows > 0 ? 0 : -1;
    }
    return b.value(row, col);
}

QString Layouter::placeholderText(const Placeholder &p, const Ctx &ctx, int line)
{
    switch (p.kind) {
    case Placeholder::Kind::PageNumber:
        return QString::number(m_pageNo);
    case Placeholder::Kind::PageCount:
        m_usesPageCount = true;
        return QString(kPageCountMark);
    case Placeholder::Kind::RowNumber:
        return formatValue(QVariant::fromValue<qlonglong>(ctx.rowNumber), p);
    case Placeholder::Kind::Count:
        return formatValue(QVariant::fromValue<qlonglong>(ctx.sums ? ctx.sums->count : 0), p);
    case Placeholder::Kind::Sum: {
        // a column declared not to add up (unit prices) has no total
        if (ctx.ds && ctx.ds->unsummed.contains(p.name.toLower()))
            return {};
        const Acc acc = ctx.sums ? ctx.sums->acc.value(p.name.toLower()) : Acc();
        // An integer total too large for 64 bits is shown as "###", since the double would print
        // digits that aren't exact. A sum with fractions goes on as a double.
        if (acc.integral && acc.overflow)
            return QStringLiteral("###");
        return formatValue(acc.value(), p);
    }
    case Placeholder::Kind::Name:
        break;
    }
    return formatValue(reference(p, ctx, line), p);
}

QString Layouter::itemText(const Item &item, const Ctx &ctx, bool rightToLeft, bool *named)
{
    const TextTemplate &t = item.text;
    // Literals and placeholders alternate, starting and ending with a literal, so there must be
    // one literal more than there are placeholders; either end may be empty.
    QString s = t.literals.first();
    for (qsizetype i = 0; i < t.placeholders.size(); ++i) {
        QString v = placeholderText(t.placeholders.at(i), ctx, item.line);
        if (named && !*named && hasLetters(v))
            *named = true;
        // a minus sign stays before its number inside right-to-left text
        if (rightToLeft && t.placeholders.at(i).isNumeric() && v.startsWith(QLatin1Char('-')))
            v = kLre + v + kPdf;
        s += v;
        s += t.literals.at(i + 1);
    }
    return s;
}

// Makes a band's cells at `top`, in millimetres from the paper's corner. It doesn't touch the page
// or the position, so place can build a band, drop it and build it again elsewhere.
PlacedBand Layouter::build(const Band &band, const Ctx &ctx, double top)
{
    PlacedBand pb;
    pb.top = top;
    double height = band.height;
    pb.cells.reserve(band.items.size());
    // Kept in step with the cells, not with band.items, because skipped conditional items leave no
    // cell behind.
    QVector<double> tops; // the items' y, cell by cell
    for (const Item &item : band.items) {
        if (item.conditional) {
            Item test;
            test.text = item.when;
            test.line = item.line;
            if (itemText(test, ctx, true).trimmed().isEmpty())
                continue; // a column that has nothing to show this time is not drawn at all
        }
        tops.append(item.y);
        Cell c;
        c.kind = item.kind;
        c.family = item.family;
        c.size = item.size;
        c.bold = item.bold;
        c.borders = item.borders;
        c.fill = item.fill;
        c.thickness = item.thickness;
        c.rect = QRectF(m_t.margins.left() + item.left, top + item.y, item.resolvedWidth,
                        item.kind == Item::Kind::Rule ? item.thickness : item.height);
        if (item.kind == Item::Kind::Text) {
            const bool numeric = numericOnly(item);
            bool named = false;
            // Minus signs are wrapped only in right-to-left items; a purely numeric one is drawn
            // left to right and needs no marks.
            c.text = itemText(item, ctx, !numeric, &named);
            // A figure (a number, or a text that is one figure, such as an
            // amount handed over as "(800,000)") stands whole on one line,
            // aligned on its units: every figure of a column ends at the
            // cell's right edge. Only a centred one (a row number) stays
            // centred.
            const bool figure = numeric || isFigure(c.text);
            // a figure handed over as text keeps the right-to-left drawing
            // that reads its brackets back as typed
            c.leftToRight = numeric;
            c.figure = figure;
            // Only a name or a description is cut to its cell; a date, a
            // code, a title of the template or a figure with its caption is
            // set smaller instead.
            c.whole = !named;
            c.align = item.align != Align::Auto ? item.align : Align::Right;
            if (figure && c.align == Align::Left)
                c.align = Align::Right;
            c.wrap = item.wrap && !figure;
            // Only a wrapped text without a fixed height stretches the band. With a band height of
            // 6, such an item at y 1 whose text needs 12 mm makes it 13.
            if (band.grow && c.wrap && item.height < 0 && !c.text.isEmpty())
                height = qMax(height, item.y + measureTextHeight(c, c.rect.width()));
        } else if (item.kind == Item::Kind::Image) {
            // An image, a pixmap or encoded bytes are accepted. Anything else, or bytes that can't
            // be decoded, leaves the image null, but the cell keeps its borders and fill.
            const QVariant v = reference(item.source, ctx, item.line);
            if (v.canConvert<QImage>() && v.metaType().id() == QMetaType::QImage)
                c.image = v.value<QImage>();
            else if (v.metaType().id() == QMetaType::QPixmap)
                c.image = v.value<QPixmap>().toImage();
            else if (v.metaType().id() == QMetaType::QByteArray)
                c.image = QImage::fromData(v.toByteArray());
        }
        pb.cells.append(c);
    }
    for (int i = 0; i < pb.cells.size(); ++i) {
        Cell &c = pb.cells[i];
        // A negative height means "down to the band's bottom", known only now that all texts are
        // measured: in a band grown to 14 mm, a cell at y 2 becomes 12 high.
        if (c.rect.height() < 0)
            c.rect.setHeight(qMax(0.0, height - tops.at(i)));
    }
    pb.height = height;
    return pb;
}

// Puts a band at the current position, on a new page if it doesn't fit together with `keepWith`
// millimetres for what must follow it. `body` marks content that allows later page breaks; headers
// pass false.
void Layouter::place(const Band &band, const Ctx &ctx, bool body, double keepWith)
{
    if (!band.present)
        return;
    PlacedBand pb = build(band, ctx, m_y);
    if (noRoom(pb.height + keepWith)) {
        newPage();
        // Built again because cell positions are absolute and the page number may have changed.
        pb = build(band, ctx, m_y);
    }
    m_y += pb.height;
    m_page.bands.append(std::move(pb));
    if (body)
        m_body = true;
}

void Layouter::startPage()
{
    m_page = Page();
    ++m_pageNo;
    m_y = m_t.bodyTop();
    // Cleared before the headers are placed: while it is false, place can't ask for a new page, so
    // startPage never calls itself through newPage.
    m_body = false;
    m_rowsOnPage = 0;
    if (m_pageNo == 1)
        place(m_t.reportTitle, reportCtx(m_nextRow), false);
    place(m_t.pageHeader, reportCtx(m_nextRow), false);
    if (m_section) {
        place(m_section->columnHeader, sectionCtx(m_nextRow), false);
        for (const Active &a : std::as_const(m_active))
            if (a.headerShown && a.group->repeatHeader)
                place(a.group->header, Ctx{m_bound, a.start, &a.totals, 0}, false);
    }
}

void Layouter::finishPage()
{
    // The footer shows the last row placed and the sums up to it, not the row that caused the
    // break.
    if (m_t.pageFooter.present)
        m_page.bands.append(build(m_t.pageFooter, reportCtx(m_lastRow), m_t.bodyBottom() - m_t.pageFooter.height));
    m_doc.pages.append(std::move(m_page));
    m_page = Page();
}

void Layouter::openGroup(const DataSection &d, int level, int row, const QVector<QVector<QString>> &keys)
{
    const Bound &b = *m_bound;
    Active a;
    a.group = &d.groups.at(level);
    a.start = row;
    a.end = row + 1;
    // A group is a run of neighbouring rows with equal keys on this level and all outer ones. The
    // data must come sorted: a key that returns after another one opens a second group.
    const auto sameGroup = [&](int r) {
        for (int k = 0; k <= level; ++k)
            if (keys.at(k).at(r) != keys.at(k).at(row))
                return false;
        return true;
    };
    while (a.end < b.rows && sameGroup(a.end))
        ++a.end;
    // Summed ahead of the rows, so that the header can already show the group's total.
    for (int r = a.start; r < a.end; ++r)
        b.add(a.totals, r);

    // Added before any page break, with headerShown still false, so the new page repeats the outer
    // groups' headers but not this one.
    m_active.resize(level);
    m_active.append(a);
    if (a.group->newPage && m_body)
        newPage();
    Active &active = m_active.last();
    // Room for one row is kept below the header so that it doesn't end a page alone. With the
    // limit at 277, a header and a row of 8 each fit at 260 (276) but move to a new page at 262
    // (278).
    place(a.group->header, Ctx{&b, row, &active.totals, 0}, true, d.row.height);
    active.headerShown = true;
}

void Layouter::closeGroups(int level)
{
    // Innermost first. A group is removed only after its footer is placed, so if the footer moves
    // to a new page, the group's repeated header stands above it.
    while (m_active.size() > level) {
        const Active &a = m_active.last();
        place(a.group->footer, Ctx{m_bound, m_lastRow, &a.totals, 0}, true);
        m_active.removeLast();
    }
}

void Layouter::runSection(const DataSection &d)
{
    const Bound &b = dataset(d.dataset, 0);
    // Set before the column header is placed, as startPage draws that header from m_section on
    // every new page of the section.
    m_section = &d;
    m_bound = &b;
    m_sectionRunning = Sums();
    m_active.clear();
    m_lastRow = -1;
    m_nextRow = b.rows > 0 ? 0 : -1;

    const int groupCount = int(d.groups.size());
    QVector<QVector<QString>> keys(groupCount);
    for (int k = 0; k < groupCount; ++k) {
        const int col = b.column(d.groups.at(k).field);
        if (col < 0)
            fail(QStringLiteral(
                     "داده «%1» فیلد «%2» را که گروه‌بندی بر آن است ندارد.")
                     .arg(b.name, d.groups.at(k).field));
        keys[k].resize(b.rows);
        for (int r = 0; r < b.rows; ++r)
            keys[k][r] = keyText(b.value(r, col));
    }

    // the column header goes with the first row
    if (d.columnHeader.present) {
        double keep = d.row.height;
        for (const Group &g : d.groups)
            keep += g.header.present ? g.header.height : 0;
        const PlacedBand pb = build(d.columnHeader, sectionCtx(m_nextRow), m_y);
        if (noRoom(pb.height + keep)) {
            newPage(); // the new page shows the column header
        } else {
            m_y += pb.height;
            // m_body is left as it was: a column header alone doesn't count as content and can't
            // cause a page break.
            m_page.bands.append(pb);
        }
    }

    for (int r = 0; r < b.rows; ++r) {
        m_nextRow = r;
        // The outermost level whose key changed; that group and those inside it are closed and
        // reopened. With two groups, a change in the first gives 0 and reopens both, a change in
        // the second gives 1, and no change gives 2, which touches none. The first row opens all.
        int level = r == 0 ? 0 : groupCount;
        for (int k = 0; r > 0 && k < groupCount; ++k) {
            if (keys.at(k).at(r) != keys.at(k).at(r - 1)) {
                level = k;
                break;
            }
        }
        if (r > 0)
            closeGroups(level);
        // Checked after the footers of finished groups, which may stay on the old page, and before
        // new headers, which belong with the next row.
        if (d.rowsPerPage > 0 && m_rowsOnPage >= d.rowsPerPage)
            newPage();
        for (int k = level; k < groupCount; ++k)
            openGroup(d, k, r, keys);

        // The row is added to a copy, so it can show a running total that includes itself. The
        // shared sums wait until it is placed: if the row starts a new page, the old footer and
        // new header must show the total without it. Row numbers come from the same count and
        // restart in each innermost group.
        Sums row = m_active.isEmpty() ? m_sectionRunning : m_active.last().running;
        b.add(row, r);
        place(d.row, Ctx{&b, r, &row, row.count}, true);

        b.add(m_reportRunning, r);
        b.add(m_sectionRunning, r);
        for (Active &a : m_active)
            b.add(a.running, r);
        m_lastRow = r;
        ++m_rowsOnPage;
    }
    closeGroups(0);
    place(d.footer, sectionCtx(m_lastRow), true);
    // Later pages no longer repeat this section's column header, and their page header reads the
    // last row placed, since none follows.
    m_section = nullptr;
    m_nextRow = m_lastRow;
}

Document Layouter::run()
{
    m_doc.title = m_t.title.isEmpty() ? m_t.name : m_t.title;
    m_doc.family = m_t.family;
    m_doc.fontSize = m_t.fontSize;
    m_doc.paperSize = m_t.paperSize;
    m_doc.orientation = m_t.orientation;
    m_doc.margins = m_t.margins;

    // every dataset the template names must be there before anything is laid out
    for (const DataSection &d : m_t.data)
        dataset(d.dataset, 0);

    startPage();
    for (const DataSection &d : m_t.data)
        runSection(d);
    place(m_t.summary, reportCtx(m_lastRow), true);
    finishPage();

    // Every page was laid out with the mark in place of the count; the number of pages is known
    // only here.
    if (m_usesPageCount) {
        const QString count = QString::number(m_doc.pages.size());
        for (Page &page : m_doc.pages)
            for (PlacedBand &band : page.bands)
                for (Cell &cell : band.cells)
                    cell.text.replace(kPageCountMark, count);
    }
    // Needs the finished pages, since a column's longest fraction may stand on any of them.
    alignFigureUnits(m_doc);
    // The document is moved out, so a Layouter serves for one run. ReportEngine::run makes a new
    // one each time and can be called again.
    return std::move(m_doc);
}

} // namespace
} // namespace Report

ReportEngine::ReportEngine(const QString &templateName) : m_template(Report::Template::load(templateName)) {}

ReportEngine::ReportEngine(Report::Template tpl) : m_template(std::move(tpl)) {}

ReportDocument ReportEngine::run() const { return Report::Layouter(m_template, m_values, m_datasets).run(); }

ReportDocument ReportEngine::build(const QString &templateName, const QVariantMap &values,
                                   const ReportDatasets &datasets)
{
    ReportEngine engine(templateName);
    engine.setValues(values);
    engine.setDatasets(datasets);
    return engine.run();
}
