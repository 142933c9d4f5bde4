/*
 * Builds a family of report windows from one base class that is driven by a Spec: filter boxes,
 * optional sort orders, buttons and a result grid. A subclass supplies the Spec and query(), and
 * where a total is wanted also totalQuery(). prepare() collects the filter, opens the query into
 * m_result and binds the grid to it; printing then works from the same m_result. Moving into a
 * filter box closes that result, so it has to be prepared again before it is shown or printed.
 */
#include "windows/production/ProductionReportWindows.h"

#include "HandOver.h"
#include "QueryExec.h"
#include "ReportInput.h"
#include "ReportRows.h"
#include "production/ConsignedMaterials.h"
#include "ui/MessageService.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/inquiry/LedgerWindow.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace PR = ProductionReports;
using Role = ProductionReportWindow::Role;
using PR::CaptionFrom;
using PR::CaptionMaterial;
using PR::CaptionParty;
using PR::CaptionProduct;
using PR::CaptionTo;

namespace {

// Box names belong to the role and not to the position, so leaving out a filter leaves a gap: with
// both arguments false the boxes are Edit1, Edit2 and Edit4. The two dates have an empty label
// name, which tells the constructor to give them no code lookup.
QList<ProductionReportWindow::FilterField> standardFilters(bool product, bool material)
{
    QList<ProductionReportWindow::FilterField> f = {{Role::From, QStringLiteral("Edit1"), {}, CaptionFrom},
                                                    {Role::To, QStringLiteral("Edit2"), {}, CaptionTo}};
    if (product)
        f.append({Role::Product, QStringLiteral("Edit3"), QStringLiteral("Label6"), CaptionProduct});
    f.append({Role::Party, QStringLiteral("Edit4"), QStringLiteral("Label7"), CaptionParty});
    if (material)
        f.append({Role::Material, QStringLiteral("Edit5"), QStringLiteral("Label8"), CaptionMaterial});
    return f;
}

// Names the setting that codeField() gets for a code box. The dates fall to the default, but the
// constructor does not ask for them because they have no label.
QString settingOf(Role role)
{
    switch (role) {
    case Role::Product:
        return QStringLiteral("mahsooltafsilygroup");
    case Role::Party:
        return QStringLiteral("hagighi");
    case Role::Material:
        return QStringLiteral("mavadtafsilygroup");
    default:
        return {};
    }
}

} // namespace

// Turns the Spec into widgets. The filter rows are made first, because the code lookups, the focus
// watch and the Enter order all use the finished boxes. When it returns m_fields is complete, so
// subclass constructors can go through it or call edit().
ProductionReportWindow::ProductionReportWindow(const Spec &spec, QWidget *parent)
    : ProductionWindow(spec.instance, spec.caption, parent),
      m_spec(spec)
{
    mainLayout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    QList<Kit::Field> rows;
    for (const FilterField &f : spec.filters) {
        const bool date = f.role == Role::From || f.role == Role::To;
        rows.append({f.caption, f.edit, date ? FieldKind::Date : FieldKind::Text, date ? 10 : 20});
    }
    const Kit::FieldRows made = Kit::MakeFieldRows(this, rows, 1, grid);
    // The boxes come back in the order of the filters, so index i serves as filter number, box
    // number and grid row at once. The name label goes into column 2 of that row, beside the box.
    for (int i = 0; i < spec.filters.size(); ++i) {
        Bound b;
        b.spec = spec.filters.at(i);
        b.edit = made[i];
        if (!b.spec.label.isEmpty()) {
            b.label = Kit::Label(this, b.spec.label);
            grid->addWidget(b.label, i, 2);
            b.code = codeField(b.edit, b.label, settingOf(b.spec.role));
        }
        // Lets eventFilter() see the box gain focus, which is what closes an outdated result.
        b.edit->installEventFilter(this);
        m_fields.append(b);
    }
    grid->setColumnStretch(2, 1);
    auto *top = new QHBoxLayout;
    top->addLayout(grid, 1);
    // Without orders no radio buttons are made, orderButtons stays empty and order() returns the
    // default of the Spec.
    if (!spec.orders.isEmpty()) {
        QList<Kit::Option> options;
        // Button names count from 1 while the order value counts from 0, so a default order of 2
        // checks RadioButton3, which is the date in both windows that offer orders.
        for (int i = 0; i < spec.orders.size(); ++i)
            options.append({QStringLiteral("RadioButton%1").arg(i + 1), spec.orders.at(i)});
        const Kit::OptionGroup group = Kit::Radios(this, QStringLiteral("RadioGroup1"), QStringLiteral("ترتیب"),
                                                   options, spec.defaultOrder, Qt::Vertical);
        orderButtons = group.buttons;
        top->addWidget(group.box);
    }
    mainLayout->addLayout(top);

    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("آماده سازی گزارش"));
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), QStringLiteral("ارسال به اکسل"));
    QList<QWidget *> buttons = {BitBtn1, BitBtn2};
    // BitBtn3 is made only for a Spec with a print template, so code that uses the button must
    // allow for windows without it.
    if (!spec.printTemplate.isEmpty()) {
        BitBtn3 = Kit::Button(this, QStringLiteral("BitBtn3"), QStringLiteral("چاپ"));
        buttons.append(BitBtn3);
        connect(BitBtn3, &QPushButton::clicked, this, [this] { print(); });
    }
    mainLayout->addLayout(Kit::ButtonRow(buttons));
    DBGrid1 = addLinesGrid(mainLayout, Label15);

    QList<QWidget *> order;
    for (const Bound &b : m_fields)
        order.append(b.edit);
    order.append(BitBtn1);
    Kit::EnterOrder(order);
    Kit::EscapeCloses(this, order + QList<QWidget *>{BitBtn2, DBGrid1});
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { prepare(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { runAction([this] { toExcel(); }); });
    // Changing the choice toggles two buttons, one off and one on, and the test for on makes the
    // handler act once. Only the total is cleared; the rows keep their old order until prepare()
    // runs again.
    for (QAbstractButton *b : orderButtons)
        connect(b, &QAbstractButton::toggled, this, [this](bool on) {
            if (on)
                Label15->clear();
        });
    resize(820, 560);
}

// Reaches only the filters with a code lookup, since the date rows have none. It is called from
// subclass constructors, when the base constructor has already filled m_fields.
void ProductionReportWindow::keepNames()
{
    for (const Bound &b : m_fields)
        if (b.code)
            b.code->setKeepsNameWhenNotFound(true);
}

// If this moves the focus, the box's focus event passes through eventFilter() and closes a result
// that is still open.
void ProductionReportWindow::activated()
{
    if (!m_fields.isEmpty())
        m_fields.first().edit->setFocus();
}

// Entering a filter box closes the result, so rows do not stay on show under a filter that is
// being changed. The event is then passed on to the base class and not swallowed, so the box still
// handles its focus as usual.
bool ProductionReportWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        for (const Bound &b : m_fields)
            if (b.edit == watched)
                closeResult();
    return ProductionWindow::eventFilter(watched, event);
}

// Rows and total are dropped together, so a total is not left standing without the rows it belongs
// to.
void ProductionReportWindow::closeResult()
{
    m_result.close();
    Label15->clear();
}

// Returns null when the window has no filter of that role, as with the dates in
// TFormcontrolMavadAmani, so a caller must know its own Spec or test the pointer.
QLineEdit *ProductionReportWindow::edit(Role role) const
{
    for (const Bound &b : m_fields)
        if (b.spec.role == role)
            return b.edit;
    return nullptr;
}

// Null has two causes here: the role is absent, or it is a date, which has no label. print() turns
// both into an empty name.
QLabel *ProductionReportWindow::nameLabel(Role role) const
{
    for (const Bound &b : m_fields)
        if (b.spec.role == role)
            return b.label;
    return nullptr;
}

// Collects the trimmed texts as typed, without checking them. A role the window does not have
// keeps its initial value in the Filter, so the queries can take the same structure from every
// window.
PR::Filter ProductionReportWindow::filter() const
{
    PR::Filter f;
    for (const Bound &b : m_fields) {
        const QString text = b.edit->text().trimmed();
        switch (b.spec.role) {
        case Role::From:
            f.from = text;
            break;
        case Role::To:
            f.to = text;
            break;
        case Role::Product:
            f.product = text;
            break;
        case Role::Party:
            f.party = text;
            break;
        case Role::Material:
            f.material = text;
            break;
        }
    }
    return f;
}

int ProductionReportWindow::order() const
{
    for (int i = 0; i < orderButtons.size(); ++i)
        if (orderButtons.at(i)->isChecked())
            return i;
    return m_spec.defaultOrder;
}

// Closing comes first so that a failure in query() or OpenQuery() does not leave the former rows
// and total on show. query() may do work of its own in the database, as the consignment control
// does, so it is called once per run and before the result is opened.
void ProductionReportWindow::prepare()
{
    closeResult();
    const PR::Filter f = filter();
    const PR::Query q = query(f, order());
    // what each column holds, for the workbook
    m_result.setFieldKind({QStringLiteral("qty"), QStringLiteral("Inqty"), QStringLiteral("Outqty"),
                           QStringLiteral("mojodi"), QStringLiteral("meghdar"), QStringLiteral("oft"),
                           QStringLiteral("remaining"), QStringLiteral("delivered"), QStringLiteral("consumed")},
                          FigureKind::Quantity);
    // Sheet numbers and codes are figures but not amounts, so they are kept apart from the
    // quantities above. Both lists serve all the windows together, and a given result holds just
    // some of these fields.
    m_result.setFieldKind({QStringLiteral("Rno"), QStringLiteral("codemadeh"), QStringLiteral("code")},
                          FigureKind::Number);
    OpenQuery(m_result, database(), q.sql, q.binds);
    QList<LedgerGrid::Column> columns;
    for (const Column &c : m_spec.columns)
        columns.append({c.field, c.title});
    DBGrid1->bind(&m_result, columns, QString());
    // The total comes from a query of its own and is not added up from the grid. A window whose
    // totalQuery() gives nothing leaves the label empty, as closeResult() left it.
    if (const std::optional<PR::Query> t = totalQuery(f, order()))
        Label15->setText(LedgerUi::Quantity(PR::total(database(), *t)));
}

QString ProductionReportWindow::toExcel() { return exportGrid(DBGrid1, dateHeading()); }

// Prints the rows already in m_result and does not run the query itself, so prepare() must have
// come first. The heading is made from the present filter texts; these still match the rows
// because entering a box closes the result. The return value stays false if the action ends before
// RunReport() has answered.
bool ProductionReportWindow::print()
{
    bool done = false;
    runAction([&] {
        const PR::Filter f = filter();
        auto name = [this](Role r) { return nameLabel(r) ? nameLabel(r)->text() : QString(); };
        const QSqlDatabase db = database();
        // The period goes into b11 and the filter description into b12 under the user's code. They
        // are written before they are read back as p_entegal, or the heading would show what an
        // earlier hand-over had left.
        HandOver::write(
            db, userCode(),
            {{QStringLiteral("b11"), PR::periodText(f)},
             {QStringLiteral("b12"),
              PR::filterText(f, m_spec.printCodes, name(Role::Party), name(Role::Product), name(Role::Material))}});
        ReportRows entegal(QStringLiteral("p_entegal"));
        HandOver::read(db, userCode(), entegal);
        done = RunReport(m_spec.printTemplate, {},
                         {{m_spec.printDataset, &m_result}, {QStringLiteral("p_entegal"), &entegal}}, m_output, this);
    });
    return done;
}

// ---- the sheets --------------------------------------------------------------

TFormReportMahsoolatTolidi::TFormReportMahsoolatTolidi(QWidget *parent)
    : ProductionReportWindow(
          {QStringLiteral("FormReportMahsoolatTolidi"),
           QStringLiteral("گزارشگیری از محصولات تولیدی"),
           standardFilters(true, false),
           {QStringLiteral("کد محصول"), QStringLiteral("تفصیل"), QStringLiteral("تاریخ"), QStringLiteral("شماره برگه")},
           2,
           {{QStringLiteral("r_date"), QStringLiteral("تاریخ")},
            {QStringLiteral("code"), QStringLiteral("کد محصول")},
            {QStringLiteral("sharh"), QStringLiteral("شرح")},
            {QStringLiteral("tafsil"), QStringLiteral("تفصیل")},
            {QStringLiteral("moshtari"), QStringLiteral("شرح تفصیل")},
            {QStringLiteral("qty"), QStringLiteral("مقدار")},
            {QStringLiteral("Rno"), QStringLiteral("شماره برگه")},
            {QStringLiteral("note"), QStringLiteral("ملاحظات")}}},
          parent)
{
    keepNames();
    // A second grid for the lines of one production sheet, placed directly below the main grid and
    // hidden until a sheet is chosen.
    DBGrid2 = new LedgerGrid(QStringLiteral("DBGrid2"), this);
    DBGrid2->hide();
    mainLayout->insertWidget(mainLayout->indexOf(DBGrid1) + 1, DBGrid2);
    connect(DBGrid1, &LedgerGrid::chosen, this, [this] { runAction([this] { showSheetLines(); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { runAction([this] { showSheetLines(); }); });
    // Escape closes the window, and a key that types a visible character opens the lines of the
    // current sheet. Arrow keys carry no text and Enter carries a control character, so both
    // return false and go on to the grid. The emptiness test must come first because at(0) needs a
    // character.
    Kit::OnKey(DBGrid1, [this](QKeyEvent *e) {
        if (e->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (!e->text().isEmpty() && e->text().at(0).isPrint()) {
            runAction([this] { showSheetLines(); });
            return true;
        }
        return false;
    });
    // Escape steps back from the lines to the sheets. Returning true uses up the key, so the same
    // press does not go on to close the window.
    Kit::OnKey(DBGrid2, [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_Escape)
            return false;
        DBGrid2->hide();
        DBGrid1->setFocus();
        return true;
    });
}

// Takes the sheet number from m_result at the grid's current row, so grid rows and data rows must
// stay in the same order. With no current row it does nothing and leaves the lines grid as it was.
void TFormReportMahsoolatTolidi::showSheetLines()
{
    const int row = DBGrid1->current();
    if (row < 0)
        return;
    const PR::Query q = PR::sheetLines(year(), m_result.value(row, QStringLiteral("Rno")).toLongLong());
    OpenQuery(m_lines, database(), q.sql, q.binds);
    DBGrid2->bind(&m_lines,
                  {{QStringLiteral("codemadeh"), QStringLiteral("کد")},
                   {QStringLiteral("sharh"), QStringLiteral("شرح")},
                   {QStringLiteral("qty"), QStringLiteral("مقدار مصرف")}},
                  QString(), QStringLiteral("sharh"));
    DBGrid2->show();
    DBGrid2->setFocus();
}

// The position of the radio button is cast straight to SheetOrder, so the captions in the
// constructor have to follow the order of that enumeration.
PR::Query TFormReportMahsoolatTolidi::query(const PR::Filter &filter, int order)
{
    return PR::sheets(year(), filter, static_cast<PR::SheetOrder>(order));
}

// The sort order is left unnamed because it cannot change a sum; the filter must be the same one
// the rows use.
std::optional<PR::Query> TFormReportMahsoolatTolidi::totalQuery(const PR::Filter &filter, int)
{
    return PR::sheetsTotal(year(), filter);
}

// ---- the material lines ------------------------------------------------------

TFormReportMavadMMasrafiDarMahsoolatTolidi::TFormReportMavadMMasrafiDarMahsoolatTolidi(QWidget *parent)
    : ProductionReportWindow({QStringLiteral("FormReportMavadMMasrafiDarMahsoolatTolidi"),
                              QStringLiteral("کزارشگیری از مواد مصرفی"),
                              standardFilters(true, true),
                              {QStringLiteral("محصول"), QStringLiteral("تفصیل"), QStringLiteral("تاریخ"),
                               QStringLiteral("شماره برگه"), QStringLiteral("ماده اولیه")},
                              2,
                              {{QStringLiteral("code"), QStringLiteral("کد محصول")},
                               {QStringLiteral("mahsool"), QStringLiteral("محصول")},
                               {QStringLiteral("codemadeh"), QStringLiteral("کد ماده اولیه")},
                               {QStringLiteral("madeh"), QStringLiteral("ماده اولیه")},
                               {QStringLiteral("tafsil"), QStringLiteral("تفصیل")},
                               {QStringLiteral("moshtari"), QStringLiteral("شرح تفصیل")},
                               {QStringLiteral("qty"), QStringLiteral("مقدار")},
                               {QStringLiteral("r_date"), QStringLiteral("تاریخ")},
                               {QStringLiteral("Rno"), QStringLiteral("شماره برگه")}}},
                             parent)
{
    keepNames();
}

// The same rule holds for LineOrder with its five captions: the last one, the material, is passed
// on as 4.
PR::Query TFormReportMavadMMasrafiDarMahsoolatTolidi::query(const PR::Filter &filter, int order)
{
    return PR::lines(year(), filter, static_cast<PR::LineOrder>(order));
}

std::optional<PR::Query> TFormReportMavadMMasrafiDarMahsoolatTolidi::totalQuery(const PR::Filter &filter, int)
{
    return PR::linesTotal(year(), filter);
}

// ---- the two period summaries ------------------------------------------------

TFormReportAmarMavadMMasrafi::TFormReportAmarMavadMMasrafi(QWidget *parent)
    : ProductionReportWindow({QStringLiteral("FormReportAmarMavadMMasrafi"),
                              QStringLiteral("گزارش مواد مصرفی در دوره زمانی"),
                              standardFilters(true, true),
                              {},
                              0,
                              {{QStringLiteral("codemadeh"), QStringLiteral("کد ماده اولیه")},
                               {QStringLiteral("madeh"), QStringLiteral("ماده اولیه")},
                               {QStringLiteral("qty"), QStringLiteral("مقدار")}},
                              false,
                              QStringLiteral("mavadAmar.rav"),
                              QStringLiteral("PmavadAmar"),
                              PR::Codes::ProductPartyMaterial},
                             parent)
{
    keepNames();
}

// The period summaries offer no choice of order, so the second argument goes unused.
PR::Query TFormReportAmarMavadMMasrafi::query(const PR::Filter &filter, int)
{
    return PR::materialsInPeriod(year(), filter);
}

// Without product and material filters, print() finds no name labels for them and passes empty
// names; Codes::Party goes with the one code that can be entered here. Enter in the to-date passes
// over the party box, which can still be reached by mouse or Tab.
TFormReportAmarTolidat::TFormReportAmarTolidat(QWidget *parent)
    : ProductionReportWindow({QStringLiteral("FormReportAmarTolidat"),
                              QStringLiteral("گزارش محصولات تولیدی در دوره زمانی"),
                              standardFilters(false, false),
                              {},
                              0,
                              {{QStringLiteral("code"), QStringLiteral("کد محصول")},
                               {QStringLiteral("madeh"), QStringLiteral("شرح محصول")},
                               {QStringLiteral("qty"), QStringLiteral("مقدار")}},
                              false,
                              QStringLiteral("TolidatAmar.rav"),
                              QStringLiteral("PTolidatAmar"),
                              PR::Codes::Party},
                             parent)
{
    keepNames();
    // Enter in the to-date goes straight to the prepare button.
    Kit::OnEnter({edit(Role::To)}, [this] { BitBtn1->setFocus(); });
}

PR::Query TFormReportAmarTolidat::query(const PR::Filter &filter, int) { return PR::productsInPeriod(year(), filter); }

// ---- the consignment control and checklist -----------------------------------

TFormcontrolMavadAmani::TFormcontrolMavadAmani(QWidget *parent)
    : ProductionReportWindow(
          {QStringLiteral("FormcontrolMavadAmani"),
           QStringLiteral("کنترل مواد امانی ارسالی توسط مشتریان"),
           {{Role::Party, QStringLiteral("Edit4"), QStringLiteral("Label7"), CaptionParty},
            {Role::Material, QStringLiteral("Edit5"), QStringLiteral("Label8"), QStringLiteral("ماده مصرفی")}},
           {},
           0,
           {{QStringLiteral("r_date"), QStringLiteral("تاریخ")},
            {QStringLiteral("note"), QStringLiteral("شرح")},
            {QStringLiteral("Inqty"), QStringLiteral("وارده")},
            {QStringLiteral("Outqty"), QStringLiteral("مصرفی و صادره")},
            {QStringLiteral("mojodi"), QStringLiteral("مانده")},
            {QStringLiteral("note1"), QStringLiteral("ملاحظات")}},
           false},
          parent)
{}

// More than a query text: both codes are read through ReportInput first, then prepareControl()
// gets them with the user's code. The returned query receives only the user's code, so party and
// material take effect through prepareControl() alone, and it has to run before the query is
// opened.
PR::Query TFormcontrolMavadAmani::query(const PR::Filter &filter, int)
{
    const qint64 party = ReportInput::code(filter.party, 9, CaptionParty).toLongLong();
    const qint64 material = ReportInput::code(filter.material, 9, QStringLiteral("ماده مصرفی")).toLongLong();
    ConsignedMaterials::prepareControl(database(), userCode(), party, material);
    return ConsignedMaterials::controlQuery(userCode());
}

// Shares its caption with the production sheets window, so the instance name is what tells the two
// apart. It has no orders and no print template, and therefore neither radio buttons nor BitBtn3.
TFormMavadMasrafiForTafsil::TFormMavadMasrafiForTafsil(QWidget *parent)
    : ProductionReportWindow({QStringLiteral("FormMavadMasrafiForTafsil"),
                              QStringLiteral("گزارشگیری از محصولات تولیدی"),
                              standardFilters(true, false),
                              {},
                              0,
                              {{QStringLiteral("codemadeh"), QStringLiteral("کد")},
                               {QStringLiteral("sharh"), QStringLiteral("شرح")},
                               {QStringLiteral("delivered"), QStringLiteral("مقدار ورودی")},
                               {QStringLiteral("consumed"), QStringLiteral("مقدار مصرفی")},
                               {QStringLiteral("remaining"), QStringLiteral("مانده")}},
                              false},
                             parent)
{
    for (const Bound &b : m_fields)
        if (b.code)
            b.code->setEscapeClosesGrid(false);
}

// The window has no material box, so the material part of the filter is left as filter() created
// it.
PR::Query TFormMavadMasrafiForTafsil::query(const PR::Filter &filter, int)
{
    return ConsignedMaterials::checklist(year(), filter);
}
