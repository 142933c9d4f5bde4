/*
 * Maintains the document types of one warehouse, stored as rows of inout_setting. The first tab
 * edits a type's head settings and lists the types of one direction in a grid; the second edits
 * the accounts, formulas and pricing cases of a chosen type. Two hidden labels carry the shared
 * state: Label13 the warehouse code and Label15 the coefficient, 1 or -1, by which the grid and
 * the code lookup filter. Database work started from the widgets goes through runAction,
 * saveRecord or removeRecord, and a change to a type is followed by reloading the grid.
 */
#include "Unit_inout_setting.h"

#include "FigureFields.h"
#include "InventoryTexts.h"
#include "InventoryWindows.h"
#include "ui/MessageService.h"
#include "QueryExec.h"
#include "StockDocumentTypes.h"
#include "db/Database.h"
#include "windows/kit/FieldRows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace InventoryText;
using namespace StockDocumentTypes;

namespace {
// The titles stand in the order of the columns that reloadGrid selects. gridColumns() sets the
// column count and names the column that a cell edit saves to, so a new column has to be added at
// the same position in all three.
const QStringList GridTitles = {QStringLiteral("کد"),        QStringLiteral("شرح"),        CounterpartyGroup,
                                CounterpartyCaption,         QStringLiteral("کد عطف"),     ReferenceCaption,
                                QStringLiteral("ملاحظات 1"), QStringLiteral("ملاحظات 2"),  QStringLiteral("ملاحظات 3"),
                                QStringLiteral("ملاحظات 4"), QStringLiteral("ملاحظات 5"),  QStringLiteral("ملاحظات 6"),
                                QStringLiteral("inputType"), QStringLiteral("outputMavad")};
} // namespace

// Builds both tabs in full at once, but the data of the second is read when that tab is shown.
TForm_inout_setting::TForm_inout_setting(QWidget *parent)
    : MasterDataWindow(QStringLiteral("Form_inout_setting"), TypesCaption, parent)
{
    QVBoxLayout *layout =
        InventoryWindows::addWarehouseHead(this, TypesCaption, &Label1, &Label13, QStringLiteral("Label13"));
    // Starts at "1" to agree with ComboBox1, whose first entry is the incoming direction.
    Label15 = Kit::Label(this, QStringLiteral("Label15"), QStringLiteral("1"));
    Label15->hide();
    PageControl1 = Kit::Named(new QTabWidget(this), QStringLiteral("PageControl1"));
    PageControl1->addTab(makeTypeTab(), TypesTab);
    PageControl1->addTab(makeTemplateTab(), TemplateTab);
    layout->addWidget(PageControl1, 1);
    // Connected after both pages are in, so adding the first tab does not trigger it. Index 1 is
    // the template tab, whose type list is read again on each switch to it.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            runAction([this] { showTemplateTab(); });
    });
    // A word or operator goes into the formula edit that had the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Focus moving to some other widget leaves m_lastFormula unchanged, so the last formula
        // edit is still known when a word button is pressed.
        for (QLineEdit *f : lineFormulas)
            if (now == f)
                m_lastFormula = f;
    });
    resize(980, 720);
}

// Builds the page for one type's head settings. The positions of the radio buttons and check boxes
// are part of the logic: loading and saving address them by index.
QWidget *TForm_inout_setting::makeTypeTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto *layout = new QVBoxLayout(page);
    auto *top = new QGridLayout;
    ComboBox1 = Kit::Named(new QComboBox(page), QStringLiteral("ComboBox1"), QStringLiteral("ورود / خروج"));
    // The order matters: ComboBox1Change treats index 1 as the outgoing direction.
    ComboBox1->addItems({DirectionIn, DirectionOut});
    top->addWidget(ComboBox1, 0, 0);
    Kit::FieldRows codes = Kit::MakeFieldRows(page,
                                              {{QStringLiteral("کد"), QStringLiteral("Edit1"), FieldKind::Code, 2},
                                               {QStringLiteral("شرح"), QStringLiteral("Edit2"), FieldKind::Text, 50}},
                                              2, top, 1);
    Edit1 = codes[0];
    Edit2 = codes[1];
    layout->addLayout(top);

    RadioGroup1 =
        Kit::Radios(page, QStringLiteral("RadioGroup1"), KindPrefix + DirectionIn,
                    {{QStringLiteral("RadioButton1"), KindMain}, {QStringLiteral("RadioButton2"), KindOther}});
    // A button's position is cast to and from a Reference value in Edit1Exit and BitBtn1Click, so
    // the buttons have to follow the order of that enum.
    RadioGroup2 = Kit::Radios(page, QStringLiteral("RadioGroup2"), QStringLiteral("عطف"),
                              {{QStringLiteral("RadioButton3"), RefNone},
                               {QStringLiteral("RadioButton4"), RefRequest},
                               {QStringLiteral("RadioButton5"), RefAdvised},
                               {QStringLiteral("RadioButton6"), RefOtherType}},
                              0, Qt::Vertical);
    ComboBox2 = Kit::Named(new QComboBox(page), QStringLiteral("ComboBox2"), RefOtherType);
    auto *refBox = new QVBoxLayout;
    refBox->addWidget(RadioGroup2.box);
    refBox->addWidget(ComboBox2);
    Kit::FieldRows refCaption =
        Kit::MakeFieldRows(page, {{ReferenceCaption, QStringLiteral("Edit3"), FieldKind::Text, 50}});
    Edit3 = refCaption[0];
    refBox->addLayout(refCaption.grid);
    // Positions 0 to 4 stand for takhfif, maliat, factor, sayehazinehha and wherenote, in the
    // flags array of Edit1Exit as well as in BitBtn1Click.
    Options = Kit::Checks(page, QStringLiteral("GroupBox1"), QString(),
                          {{QStringLiteral("CheckBox1"), Discount},
                           {QStringLiteral("CheckBox2"), Tax},
                           {QStringLiteral("CheckBox3"), Invoice},
                           {QStringLiteral("CheckBox4"), OtherCosts},
                           {QStringLiteral("CheckBox5"), NotesInHead}});
    RadioGroup3 = Kit::Radios(page, QStringLiteral("RadioGroup3"), QStringLiteral("قيمت گذاري"),
                              {{QStringLiteral("RadioButton7"), PriceManual},
                               {QStringLiteral("RadioButton8"), PriceStandard},
                               {QStringLiteral("RadioButton9"), PriceSystem}},
                              0, Qt::Vertical);
    RadioGroup4 =
        Kit::Radios(page, QStringLiteral("RadioGroup4"), CounterpartyCaption,
                    {{QStringLiteral("RadioButton10"), TafsilyHead}, {QStringLiteral("RadioButton11"), TafsilyLines}},
                    0, Qt::Vertical);
    auto *middle = new QHBoxLayout;
    auto *kindColumn = new QVBoxLayout;
    kindColumn->addWidget(RadioGroup1.box);
    kindColumn->addWidget(RadioGroup3.box);
    middle->addLayout(kindColumn);
    middle->addLayout(refBox);
    middle->addWidget(Options.box);
    middle->addWidget(RadioGroup4.box);
    layout->addLayout(middle);

    QList<Kit::Field> noteRows;
    // Adds the fields in pairs, which the loop further down takes apart again. For i = 2 the pair
    // is Edit6 and Edit12 at positions 4 and 5, and these become k[2] and notes[2].
    for (int i = 0; i < 6; ++i) {
        noteRows.append(
            {QStringLiteral("ملاحظات %1").arg(i + 1), QStringLiteral("Edit%1").arg(4 + i), FieldKind::Text, 50});
        noteRows.append(
            {QStringLiteral("فرمول%1").arg(i + 1), QStringLiteral("Edit%1").arg(10 + i), FieldKind::Text, 50});
    }
    noteRows.append({LineNoteCaption, QStringLiteral("Edit16"), FieldKind::Text, 50});
    noteRows.append({CounterpartyGroup, QStringLiteral("Edit17"), FieldKind::Text, 20});
    noteRows.append({CounterpartyCaption, QStringLiteral("Edit18"), FieldKind::Text, 50});
    Kit::FieldRows noteFields = Kit::MakeFieldRows(page, noteRows, 4);
    for (int i = 0; i < 6; ++i) {
        k[static_cast<size_t>(i)] = noteFields[2 * i];
        notes[static_cast<size_t>(i)] = noteFields[2 * i + 1];
    }
    // The six pairs take positions 0 to 11, so the three single fields follow at 12 to 14. Another
    // pair would shift them.
    Edit16 = noteFields[12];
    Edit17 = noteFields[13];
    Edit18 = noteFields[14];
    layout->addLayout(noteFields.grid);

    std::tie(BitBtn1, BitBtn2) = InventoryWindows::addSaveAndDelete(page, layout);
    DBGrid1 = Kit::Named(new QTableWidget(page), QStringLiteral("DBGrid1"));
    DBGrid1->setColumnCount(static_cast<int>(gridColumns().size()));
    DBGrid1->setHorizontalHeaderLabels(GridTitles);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(DBGrid1, 1);
    setList(DBGrid1);

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { runAction([this] { ComboBox1Change(); }); });
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { runAction([this] { Edit1Exit(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_inout_setting::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_inout_setting::BitBtn2Click);
    // A change of choice toggles two buttons, so the slot runs twice. That does no harm, because
    // it works out the state afresh from the group.
    for (QAbstractButton *b : RadioGroup2.buttons)
        connect(b, &QAbstractButton::toggled, this, &TForm_inout_setting::updateReferenceControls);
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int row, int column) {
        // reloadGrid fills cells through setItem, which also emits cellChanged. Without this
        // guard, loading the grid would write the values back to the database.
        if (m_loadingGrid)
            return;
        // The stored code comes from the item's user data, not from its text, because the code
        // cell itself can be edited. If 5 is overtyped with 7, saveCell still gets 5 as the row's
        // code and "7" as the new text.
        const int code = DBGrid1->item(row, 0)->data(Qt::UserRole).toInt();
        const bool done = runAction([&] {
            saveCell(InventoryWindows::db(), warehouse(), code, gridColumns().at(column),
                     DBGrid1->item(row, column)->text());
        });
        // The reload below is queued because it deletes the grid's items, and the changed item is
        // still in use while its cellChanged signal is being delivered.
        Q_UNUSED(done);
        // Refused or not, the grid shows what is stored.
        QMetaObject::invokeMethod(
            this, [this] { runAction([this] { reloadGrid(); }); }, Qt::QueuedConnection);
    });
    Kit::Keys keys;
    keys.enterOrder = QList<QWidget *>{Edit1, Edit2, BitBtn1};
    keys.escapeCloses = QList<QWidget *>{Edit1, Edit2};
    Kit::DeclareKeys(this, keys);
    // No button has been toggled since the connections were made, so the reference fields are
    // brought in line with the initial choice here.
    updateReferenceControls();
    // Receipts first: "سيستمي" is offered only for issues.
    RadioGroup3[2]->setEnabled(false);
    return page;
}

// Builds the page for a type's posting lines and pricing cases. The widget arrays are filled in
// the order in which loadTemplate and BitBtn3Click walk through them.
QWidget *TForm_inout_setting::makeTemplateTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto *layout = new QVBoxLayout(page);
    ComboBox3 = Kit::Named(new QComboBox(page), QStringLiteral("ComboBox3"), QStringLiteral("حالت"));
    layout->addWidget(ComboBox3);
    // activated fires on a choice by the user and not on changes made in code, so refilling the
    // box does not load a template for each intermediate selection.
    connect(ComboBox3, &QComboBox::activated, this, [this] { runAction([this] { loadTemplate(); }); });

    auto *words = new QHBoxLayout;
    const QStringList tokens = {QStringLiteral("tedad"),
                                QStringLiteral("fi"),
                                QStringLiteral("maliat"),
                                QStringLiteral("takhfif"),
                                QStringLiteral("sayerHazineh"),
                                QStringLiteral("+"),
                                QStringLiteral("-"),
                                QStringLiteral("*"),
                                QStringLiteral("/")};
    for (int i = 0; i < tokens.size(); ++i) {
        QToolButton *b = Kit::ToolButton(page, QStringLiteral("Word%1").arg(i + 1), tokens.at(i));
        // The button cannot take the focus, so focusWidget() in its handler still returns the edit
        // the user was working in.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, word = tokens.at(i)] {
            // A focused line edit inside this window comes first, then the last formula edit that
            // had the focus. If there is neither, the press does nothing.
            QLineEdit *target = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            if (!target || !isAncestorOf(target))
                target = m_lastFormula;
            // The word goes to the end of the text, whatever the cursor position. Pressing tedad,
            // * and fi on an empty edit gives "tedad*fi".
            if (target)
                target->setText(target->text() + word);
        });
        words->addWidget(b);
    }
    words->addStretch(1);
    layout->addLayout(words);

    auto *lines = new QGridLayout;
    lines->addWidget(Kit::Label(page, QStringLiteral("Label40"), QStringLiteral("معين")), 0, 1);
    lines->addWidget(Kit::Label(page, QStringLiteral("Label41"), QStringLiteral("فرمول")), 0, 2);
    const QStringList lineCaptions = {QStringLiteral("بدهکار 1"), QStringLiteral("بدهکار 2"),
                                      QStringLiteral("بستانکار 1"), QStringLiteral("بستانکار 2")};
    for (int i = 0; i < 4; ++i) {
        const size_t l = static_cast<size_t>(i);
        lines->addWidget(Kit::Label(page, QStringLiteral("LineLabel%1").arg(i + 1), lineCaptions.at(i)), i + 1, 0);
        lineAccounts[l] =
            Kit::Edit(page, QStringLiteral("Account%1").arg(i + 1), QStringLiteral("معين ") + lineCaptions.at(i));
        Kit::SetKind(lineAccounts[l], FieldKind::Number, 9);
        lineFormulas[l] =
            Kit::Edit(page, QStringLiteral("Formula%1").arg(i + 1), QStringLiteral("فرمول ") + lineCaptions.at(i));
        Kit::SetKind(lineFormulas[l], FieldKind::Text, 300);
        lines->addWidget(lineAccounts[l], i + 1, 1);
        lines->addWidget(lineFormulas[l], i + 1, 2);
        const QStringList boxCaptions = {ItemDetail, PlaceDetail, ItemDetail + QStringLiteral(" 2"),
                                         PlaceDetail + QStringLiteral(" 2")};
        for (int b = 0; b < 4; ++b) {
            QCheckBox *box = Kit::Check(page, QStringLiteral("CheckBox%1").arg(10 + 4 * i + b), boxCaptions.at(b));
            levelBoxes[l][static_cast<size_t>(b)] = box;
            lines->addWidget(box, i + 1, 3 + b);
            connect(box, &QCheckBox::toggled, this, [this, i, b] { levelToggled(i, b); });
        }
    }
    layout->addLayout(lines);

    auto *cases = new QGridLayout;
    const QStringList caseTitles = {QStringLiteral("شرح حالت"), QStringLiteral("مبنا"), CaseTypes,
                                    QStringLiteral("درصد")};
    for (int t = 0; t < caseTitles.size(); ++t)
        cases->addWidget(Kit::Label(page, QStringLiteral("Label%1").arg(42 + t), caseTitles.at(t)), 0, t + 1);
    for (int i = 0; i < 3; ++i) {
        const size_t c = static_cast<size_t>(i);
        caseNames[c] =
            Kit::Edit(page, QStringLiteral("CaseName%1").arg(i + 1), QStringLiteral("حالت %1 قیمت گذاری").arg(i + 1));
        Kit::SetKind(caseNames[c], FieldKind::Text, 50);
        caseBases[c] = Kit::Named(new QComboBox(page), QStringLiteral("CaseBase%1").arg(i + 1), QStringLiteral("مبنا"));
        // The position in this list is what gets saved and loaded as the price base, so reordering
        // the entries would change the meaning of stored types.
        caseBases[c]->addItems({PriceBaseAverage, PriceBaseHighest, PriceBaseLast});
        caseTypes[c] = Kit::Edit(page, QStringLiteral("CaseTypes%1").arg(i + 1), CaseTypes);
        Kit::SetKind(caseTypes[c], FieldKind::Text, 50);
        casePercents[c] = Kit::Edit(page, QStringLiteral("CasePercent%1").arg(i + 1), QStringLiteral("درصد"));
        Kit::SetKind(casePercents[c], FieldKind::Amount);
        cases->addWidget(
            Kit::Label(page, QStringLiteral("CaseLabel%1").arg(i + 1), QStringLiteral("حالت %1 قیمت گذاری").arg(i + 1)),
            i + 1, 0);
        cases->addWidget(caseNames[c], i + 1, 1);
        cases->addWidget(caseBases[c], i + 1, 2);
        cases->addWidget(caseTypes[c], i + 1, 3);
        cases->addWidget(casePercents[c], i + 1, 4);
    }
    layout->addLayout(cases);
    Kit::FieldRows foot = Kit::MakeFieldRows(
        page,
        {{DiscountAccount + QStringLiteral(" بدهکار"), QStringLiteral("Edit30"), FieldKind::Number, 9},
         {DiscountAccount + QStringLiteral(" بستانکار"), QStringLiteral("Edit31"), FieldKind::Number, 9},
         {OtherCostsAccount + QStringLiteral(" بدهکار"), QStringLiteral("Edit32"), FieldKind::Number, 9},
         {OtherCostsAccount + QStringLiteral(" بستانکار"), QStringLiteral("Edit33"), FieldKind::Number, 9}},
        2);
    // The four fields come back in the order they were listed above: debit before credit, discount
    // before other costs.
    discountDebit = foot[0];
    discountCredit = foot[1];
    otherDebit = foot[2];
    otherCredit = foot[3];
    layout->addLayout(foot.grid);
    BitBtn3 = Kit::Button(page, QStringLiteral("BitBtn3"), Save);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn3);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm_inout_setting::BitBtn3Click);
    return page;
}

// The callback reads the warehouse through Label13, so it relies on showForWarehouse having
// written the code there before calling it.
void TForm_inout_setting::open(int warehouse, const QString &caption)
{
    InventoryWindows::showForWarehouse(this, Label13, Label1, warehouse, caption, [this] {
        formCode();
        runAction([this] {
            reloadGrid();
            fillReferenceBox();
            // A hidden template tab is skipped, since switching to it loads it anyway.
            if (PageControl1->currentIndex() == 1)
                showTemplateTab();
        });
    });
}

int TForm_inout_setting::warehouse() const { return Label13->text().toInt(); }

// 1 for incoming and -1 for outgoing types, as last written by ComboBox1Change.
int TForm_inout_setting::coefficient() const { return Label15->text().toInt(); }

QString TForm_inout_setting::registrationVariant() const { return Label13->text(); }

// Reads the list and the reference types again on activation, so changes made elsewhere show up.
// The template tab is not reloaded, which keeps entries there that have not been saved yet.
void TForm_inout_setting::activated()
{
    runAction([this] {
        reloadGrid();
        fillReferenceBox();
    });
}

// Switches the first tab to the other direction. Label15 has to be written before the two reloads
// at the end, because both read the direction through coefficient().
void TForm_inout_setting::ComboBox1Change()
{
    const bool issue = ComboBox1->currentIndex() == 1;
    Label15->setText(issue ? QStringLiteral("-1") : QStringLiteral("1"));
    RadioGroup1.box->setTitle(KindPrefix + ComboBox1->currentText());
    // System pricing is offered for outgoing types. On a switch to incoming the choice goes back
    // to manual, even if standard was selected, so a disabled button does not stay checked.
    RadioGroup3[2]->setEnabled(issue);
    if (!issue)
        RadioGroup3.check(0);
    reloadGrid();
    fillReferenceBox();
}

// Rebuilds the grid from the database for the current warehouse and direction. The current row is
// lost on the way, so BitBtn2Click needs a new selection afterwards.
void TForm_inout_setting::reloadGrid()
{
    // Raised before the first setItem and lowered after the last, so the cellChanged handler
    // ignores the whole fill.
    m_loadingGrid = true;
    DBGrid1->setRowCount(0);
    QSqlQuery q =
        Db::exec(InventoryWindows::db(),
                 QStringLiteral("SELECT code, name, tafgroup, tafgroup_name, reference_code, reference_name, k1, k2, "
                                "k3, k4, k5, k6, inputType, outputMavad FROM inout_setting WHERE anbar = ? AND "
                                "coefficient = ? ORDER BY code"),
                 {warehouse(), coefficient()});
    while (q.next()) {
        const int row = DBGrid1->rowCount();
        DBGrid1->insertRow(row);
        for (int c = 0; c < DBGrid1->columnCount(); ++c) {
            auto *cell = new QTableWidgetItem(InventoryWindows::fieldText(q.value(c)));
            // Keeps the stored code apart from the displayed text; cell edits and deletion find
            // their row by it.
            if (c == 0)
                cell->setData(Qt::UserRole, q.value(0).toInt());
            DBGrid1->setItem(row, c, cell);
        }
    }
    m_loadingGrid = false;
}

// Refills the box and keeps the selection by name. The name is read before clear() wipes it; if it
// is no longer in the list, findText gives -1 and nothing is selected.
void TForm_inout_setting::fillReferenceBox()
{
    const QString shown = ComboBox2->currentText();
    ComboBox2->clear();
    for (const TypeRef &t : otherDirection(InventoryWindows::db(), warehouse(), coefficient()))
        ComboBox2->addItem(t.name, t.code);
    ComboBox2->setCurrentIndex(ComboBox2->findText(shown));
}

// The type box and its caption field are open for choices 2 and 3 and locked for the rest.
// BitBtn1Click looks at this enabled state when it decides whether to pass on the selected type.
void TForm_inout_setting::updateReferenceControls()
{
    const int rule = RadioGroup2.checked();
    const bool enabled = rule == 2 || rule == 3;
    ComboBox2->setEnabled(enabled);
    Edit3->setEnabled(enabled);
}

// Loads the type whose code was typed, within the current warehouse and direction. Text that is
// not a whole number, or a code with no row, leaves the other fields as they are, so a new type
// can be entered from the values on screen.
void TForm_inout_setting::Edit1Exit()
{
    const std::optional<qint64> typed = FigureFields::wholeNumber(Edit1->text());
    if (!typed)
        return;
    const qint64 code = *typed;
    // Refilled first, because the findData call further down can select only what the box already
    // holds.
    fillReferenceBox();
    const QSqlDatabase db = InventoryWindows::db();
    QSqlQuery q =
        Db::exec(db, QStringLiteral("SELECT * FROM inout_setting WHERE anbar = ? AND code = ? AND coefficient = ?"),
                 {warehouse(), code, coefficient()});
    if (!q.next())
        return;
    // v gives the raw column value for numbers and flags; t gives the text form for the edits.
    auto v = [&](const char *column) { return q.value(QString::fromLatin1(column)); };
    auto t = [&](const char *column) { return InventoryWindows::fieldText(v(column)); };
    Edit2->setText(t("name"));
    const QVariant reference = v("reference_code");
    const Reference rule = referenceOf(reference);
    RadioGroup2.check(static_cast<int>(rule));
    // For OtherType the stored reference is itself the code of the other type, and it is looked up
    // in the item data. For other rules the box is left without a selection.
    ComboBox2->setCurrentIndex(rule == Reference::OtherType ? ComboBox2->findData(reference.toInt()) : -1);
    // A zero or NULL type selects the first button, and a different number selects the second.
    RadioGroup1.check(v("type").toInt() == 0 ? 0 : 1);
    // Listed in the order of the check boxes in Options, since the loop pairs them by index.
    const char *flags[] = {"takhfif", "maliat", "factor", "sayehazinehha", "wherenote"};
    for (int i = 0; i < 5; ++i)
        static_cast<QCheckBox *>(Options[i])->setChecked(Db::toBool(v(flags[i])));
    Edit3->setText(t("reference_name"));
    for (int i = 0; i < 6; ++i) {
        k[static_cast<size_t>(i)]->setText(InventoryWindows::fieldText(q.value(QStringLiteral("k%1").arg(i + 1))));
        notes[static_cast<size_t>(i)]->setText(
            InventoryWindows::fieldText(q.value(QStringLiteral("note%1").arg(i + 1))));
    }
    Edit17->setText(t("tafgroup"));
    Edit18->setText(t("tafgroup_name"));
    Edit16->setText(t("sharhnote"));
    const int price = v("type_price").toInt();
    // Maps the stored -1 to the system button and 1 to the standard one. Other values, NULL
    // included, fall back to manual.
    RadioGroup3.check(price == -1 ? 2 : price == 1 ? 1 : 0);
    // The buttons run opposite to the stored flag: true selects the first button, counterparty in
    // the head.
    RadioGroup4.check(Db::toBool(v("tafsily")) ? 0 : 1);
    updateReferenceControls();
}

// Collects the first tab into a TypeInput and saves it. Codes and texts are handed over as typed,
// without conversion here.
void TForm_inout_setting::BitBtn1Click()
{
    saveRecord(BitBtn1, QString(), [this] {
        TypeInput in;
        in.warehouse = warehouse();
        in.coefficient = coefficient();
        in.code = Edit1->text();
        in.name = Edit2->text();
        in.mainKind = RadioGroup1.checked() == 0;
        // With no button checked a negative index would make an invalid Reference; qMax turns it
        // into the first choice.
        in.reference = static_cast<Reference>(qMax(0, RadioGroup2.checked()));
        // A locked box can still show an old selection, so its text is passed on only while the
        // chosen rule uses it.
        in.referenceType = ComboBox2->isEnabled() ? ComboBox2->currentText() : QString();
        in.referenceName = Edit3->text();
        in.takhfif = Options[0]->isChecked();
        in.maliat = Options[1]->isChecked();
        in.factor = Options[2]->isChecked();
        in.sayehazinehha = Options[3]->isChecked();
        in.wherenote = Options[4]->isChecked();
        for (size_t i = 0; i < 6; ++i) {
            in.k[i] = k[i]->text();
            in.notes[i] = notes[i]->text();
        }
        in.sharhnote = Edit16->text();
        in.tafgroup = Edit17->text();
        in.tafgroupName = Edit18->text();
        const int price = RadioGroup3.checked();
        in.pricing = price == 2 ? Pricing::System : price == 1 ? Pricing::Standard : Pricing::Manual;
        in.tafsilyInHead = RadioGroup4.checked() == 0;
        // The first attempt is made with false. If it is declined, the user is asked, and a yes
        // repeats the save with true. A no, or a second refusal, leaves the lambda without
        // reloading the grid.
        if (save(InventoryWindows::db(), in, false) == Saved::Declined &&
            (!AskYesNo(InventoryText::TypeDuplicate) || save(InventoryWindows::db(), in, true) == Saved::Declined))
            return;
        reloadGrid();
    });
}

// Deletes the type in the grid's current row, not the one whose code stands in Edit1. With no
// current row there is nothing to do.
void TForm_inout_setting::BitBtn2Click()
{
    const int row = DBGrid1->currentRow();
    if (row < 0)
        return;
    // Copied out as a number before the removal, because reloadGrid deletes the item it comes
    // from.
    const int code = DBGrid1->item(row, 0)->data(Qt::UserRole).toInt();
    removeRecord(BitBtn2, TypeDelete, [&] {
        remove(InventoryWindows::db(), warehouse(), code);
        reloadGrid();
    });
}

// Fills the type box again and starts at its first entry. Setting the index in code does not fire
// activated, so the template is loaded explicitly; with no types that call just empties the
// fields.
void TForm_inout_setting::showTemplateTab()
{
    ComboBox3->clear();
    for (const TypeRef &t : all(InventoryWindows::db(), warehouse()))
        ComboBox3->addItem(t.name, t.code);
    ComboBox3->setCurrentIndex(ComboBox3->count() > 0 ? 0 : -1);
    loadTemplate();
}

// Keeps the four boxes of one line consistent after a change to one of them. With item checked on
// the first level, place on the first and item on the second are cleared and locked, which leaves
// place as the choice for the second.
void TForm_inout_setting::levelToggled(int line, int box)
{
    // Item and place exclude each other within a level, and a kind is used
    // by one level only.
    auto &b = levelBoxes[static_cast<size_t>(line)];
    const bool level1Item = b[0]->isChecked(), level1Place = b[1]->isChecked();
    // Clearing a checked box emits toggled and enters this method again for that box. The inner
    // call finds it unchecked and just refreshes the locks.
    if (box == 0 && level1Item) {
        b[1]->setChecked(false);
        b[2]->setChecked(false);
    } else if (box == 1 && level1Place) {
        b[0]->setChecked(false);
        b[3]->setChecked(false);
    }
    // Worked out from the boxes as they now stand and not from the arguments, so the result holds
    // after nested calls too. With the first level empty, all four are open.
    b[1]->setEnabled(!b[0]->isChecked());
    b[2]->setEnabled(!b[0]->isChecked());
    b[0]->setEnabled(!b[1]->isChecked());
    b[3]->setEnabled(!b[1]->isChecked());
}

// Shows the stored template of the selected type. The fields are emptied first, so a missing
// selection or row leaves a blank form and not the previous type's values.
void TForm_inout_setting::loadTemplate()
{
    for (size_t i = 0; i < 4; ++i) {
        lineAccounts[i]->clear();
        lineFormulas[i]->clear();
        for (QCheckBox *b : levelBoxes[i]) {
            // Keeps levelToggled from running for each box while the line is being reset. Since it
            // does not run, the boxes are enabled by hand here.
            const QSignalBlocker block(b);
            b->setChecked(false);
            b->setEnabled(true);
        }
    }
    for (size_t i = 0; i < 3; ++i) {
        caseNames[i]->clear();
        caseBases[i]->setCurrentIndex(0);
        caseTypes[i]->clear();
        casePercents[i]->clear();
    }
    for (QLineEdit *e : {discountDebit, discountCredit, otherDebit, otherCredit})
        e->clear();
    if (ComboBox3->currentIndex() < 0)
        return;
    // Matches by warehouse and code alone, so the direction chosen on the first tab has no
    // influence here.
    QSqlQuery q =
        Db::exec(InventoryWindows::db(), QStringLiteral("SELECT * FROM inout_setting WHERE anbar = ? AND code = ?"),
                 {warehouse(), ComboBox3->currentData().toInt()});
    if (!q.next())
        return;
    auto text = [&](const QString &column) { return InventoryWindows::fieldText(q.value(column)); };
    // The suffix completes the column names of a line. For i = 2 these are moeinbes1, formolbes1,
    // taf1bes1 and taf2bes1.
    const QStringList suffixes = {QStringLiteral("bed1"), QStringLiteral("bed2"), QStringLiteral("bes1"),
                                  QStringLiteral("bes2")};
    for (int i = 0; i < 4; ++i) {
        const size_t l = static_cast<size_t>(i);
        const QString &s = suffixes.at(i);
        lineAccounts[l]->setText(text(QStringLiteral("moein") + s));
        lineFormulas[l]->setText(text(QStringLiteral("formol") + s));
        const QString level1 = text(QStringLiteral("taf1") + s), level2 = text(QStringLiteral("taf2") + s);
        // Signals are live here, so levelToggled sets the locks as the boxes are filled. The first
        // level has to come first, because checking a box there clears one on the second. With "k"
        // and "t" stored, box 0 locks 1 and 2, and then box 3 is checked.
        levelBoxes[l][0]->setChecked(level1 == QLatin1String("k"));
        levelBoxes[l][1]->setChecked(level1 == QLatin1String("t"));
        levelBoxes[l][2]->setChecked(level2 == QLatin1String("k"));
        levelBoxes[l][3]->setChecked(level2 == QLatin1String("t"));
    }
    for (int i = 0; i < 3; ++i) {
        const size_t c = static_cast<size_t>(i);
        caseNames[c]->setText(text(QStringLiteral("typesale%1").arg(i + 1)));
        // Keeps the index within the three entries: NULL gives 0, a stored 5 gives 2 and -1 gives
        // 0.
        caseBases[c]->setCurrentIndex(qBound(0, q.value(QStringLiteral("typeprice%1").arg(i + 1)).toInt(), 2));
        caseTypes[c]->setText(text(QStringLiteral("tafgroup%1").arg(i + 1)));
        casePercents[c]->setText(text(QStringLiteral("percent%1").arg(i + 1)));
    }
    // Discount and other costs use the numbers 3 and 4 of the same account columns whose 1 and 2
    // belong to the posting lines.
    discountDebit->setText(text(QStringLiteral("moeinbed3")));
    discountCredit->setText(text(QStringLiteral("moeinbes3")));
    otherDebit->setText(text(QStringLiteral("moeinbed4")));
    otherCredit->setText(text(QStringLiteral("moeinbes4")));
}

// Writes the second tab back as the counterpart of loadTemplate. Without a selected type there is
// no code to save under, so it returns at once.
void TForm_inout_setting::BitBtn3Click()
{
    if (ComboBox3->currentIndex() < 0)
        return;
    saveRecord(BitBtn3, QString(), [this] {
        TemplateInput in;
        in.warehouse = warehouse();
        in.code = ComboBox3->currentData().toInt();
        for (size_t i = 0; i < 4; ++i) {
            const auto &b = levelBoxes[i];
            // Turns each pair of boxes into the letter that loadTemplate reads: "k" for item, "t"
            // for place, empty for neither. Item on the first level and place on the second give
            // "k" and "t".
            in.lines[i] = {lineAccounts[i]->text(), lineFormulas[i]->text(),
                           b[0]->isChecked()       ? QStringLiteral("k")
                               : b[1]->isChecked() ? QStringLiteral("t")
                                                   : QString(),
                           b[2]->isChecked()       ? QStringLiteral("k")
                               : b[3]->isChecked() ? QStringLiteral("t")
                                                   : QString()};
        }
        // The price base goes out as its list position, while the percent stays the text that was
        // typed.
        for (size_t i = 0; i < 3; ++i)
            in.cases[i] = {caseNames[i]->text(), caseBases[i]->currentIndex(), caseTypes[i]->text(),
                           casePercents[i]->text()};
        in.discountDebit = discountDebit->text();
        in.discountCredit = discountCredit->text();
        in.otherCostsDebit = otherDebit->text();
        in.otherCostsCredit = otherCredit->text();
        saveTemplate(InventoryWindows::db(), in);
    });
}
