/*
 * Lists the fiscal year's asset cards that match the criteria typed above the grid. Activation
 * refills just the state box; the cards are read when the report button is pressed. That button
 * turns the fields into AssetList::Criteria and opens the list data set in the chosen order, and
 * the grid shows that data set as its model. The export takes the grid as it stands.
 */
#include "UnitAmvalList.h"

#include "BillingTexts.h"
#include "BillingWindows.h"
#include "Session.h"
#include "assets/AssetCards.h"
#include "ui/MessageService.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"
#include "windows/kit/PopupPanel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include <iterator>

using namespace BillingText;

TFormAmvalList::TFormAmvalList(QWidget *parent) : KitWindow(QStringLiteral("FormAmvalList"), CaptionAssetList, parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    struct Row {
        int edit;
        const char16_t *caption;
        FieldKind kind;
        int width;
    };
    // Screen order, not number order: Edit6 follows Edit3, and Edit7 comes after Edit15. The first
    // number must agree with the one criteria() asks for.
    const Row rows[] = {
        {1, u"شماره برگه از", FieldKind::Number, 9},
        {2, u"تا", FieldKind::Number, 9},
        {3, u"کد کالا", FieldKind::Code, 14},
        {6, u"نام دارایی", FieldKind::Text, 200},
        {4, u"شماره پلاک از", FieldKind::Text, 50},
        {5, u"تا", FieldKind::Text, 50},
        {8, u"تاریخ ایجاد از", FieldKind::Date, 10},
        {9, u"تا", FieldKind::Date, 10},
        {10, u"تاریخ بهره برداری از", FieldKind::Date, 10},
        {11, u"تا", FieldKind::Date, 10},
        {12, u"قیمت تمام شده از", FieldKind::Amount, 0},
        {13, u"تا", FieldKind::Amount, 0},
        {14, u"ارزش دفتری از", FieldKind::Amount, 0},
        {15, u"تا", FieldKind::Amount, 0},
        {7, u"سر فصل دارایی", FieldKind::Number, 9},
        {16, u"مرکز هزینه ", FieldKind::Number, 9},
        {17, u"تحویل گیرنده", FieldKind::Number, 9},
    };
    QList<Kit::Field> fields;
    for (const Row &r : rows)
        fields.append({QString::fromUtf16(r.caption), QStringLiteral("Edit%1").arg(r.edit), r.kind, r.width});
    Kit::FieldRows made = Kit::MakeFieldRows(this, fields, 2, grid);
    // Pairs by position, so made must keep the order of the table.
    for (int i = 0; i < int(std::size(rows)); ++i)
        m_edits.insert(rows[i].edit, made[i]);
    const int row = grid->rowCount();
    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"), QStringLiteral("شیوه استهلاک"));
    // The blank third entry stands for no choice of method and is preselected, so an untouched
    // window does not filter by it. criteria() relies on it coming after the two methods.
    ComboBox1->addItems({MethodStraight, MethodDeclining, QString()});
    ComboBox1->setCurrentIndex(2);
    ComboBox2 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox2"), QStringLiteral("وضعیت"));
    grid->addWidget(Kit::Label(this, QStringLiteral("Label18"), QStringLiteral("شیوه استهلاک")), row, 0);
    grid->addWidget(ComboBox1, row, 1);
    grid->addWidget(Kit::Label(this, QStringLiteral("Label19"), QStringLiteral("وضعیت")), row, 2);
    grid->addWidget(ComboBox2, row, 3);
    layout->addLayout(grid);

    Kit::OptionGroup order = Kit::Radios(this, QStringLiteral("RadioGroup1"), QStringLiteral("مرتب سازی"),
                                         {{QStringLiteral("RadioButton1"), QStringLiteral("شماره برگه")},
                                          {QStringLiteral("RadioButton2"), QStringLiteral("کد کالا")},
                                          {QStringLiteral("RadioButton3"), QStringLiteral("پلاک")},
                                          {QStringLiteral("RadioButton4"), QStringLiteral("شرح دارایی")},
                                          {QStringLiteral("RadioButton5"), QStringLiteral("سرفصل")},
                                          {QStringLiteral("RadioButton6"), QStringLiteral("وضعیت")},
                                          {QStringLiteral("RadioButton7"), QStringLiteral("مرکز هزینه")},
                                          {QStringLiteral("RadioButton8"), QStringLiteral("تحویل گیرنده")}});
    // The position of a button in this list becomes the AssetList::Order value in BitBtn1Click, so
    // the radio captions above must stay in the order of that enum.
    orders = order.buttons;
    layout->addWidget(order.box);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("گزارشگیری"));
    Button1 = Kit::Button(this, QStringLiteral("Button1"), QStringLiteral("خروجي جدول در EXcel"));
    layout->addLayout(Kit::ButtonRow({BitBtn1}, {Button1}));
    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setModel(&list);
    layout->addWidget(DBGrid1, 1);
    // the columns the list declares, in their order
    connect(&list, &DataSet::opened, this, [this] { ShowDeclaredColumns(DBGrid1); });
    connect(BitBtn1, &QPushButton::clicked, this, &TFormAmvalList::BitBtn1Click);
    connect(Button1, &QPushButton::clicked, this, &TFormAmvalList::Button1Click);
    // A list of QLineEdit pointers does not convert to a list of QWidget pointers, hence the copy
    // through iterators.
    Kit::EscapeCloses(this, QList<QWidget *>(made.fields.begin(), made.fields.end()));
    resize(1000, 700);
}

// Reads the state names anew on activation, which also resets the state criterion to blank. The
// other criteria keep what was typed.
void TFormAmvalList::activated()
{
    runAction([this] {
        QStringList states = AssetCards::stateNames(BillingWindows::db());
        states << QString();
        // The blank entry is appended before sorting because an empty string sorts ahead of the
        // names. It ends up at index 0, which is then selected as the choice without a state.
        states.sort();
        const QSignalBlocker block(ComboBox2);
        ComboBox2->clear();
        ComboBox2->addItems(states);
        ComboBox2->setCurrentIndex(0);
    });
}

// Copies the texts unparsed, so checking numbers, dates and amounts is left to AssetList.
AssetList::Criteria TFormAmvalList::criteria() const
{
    AssetList::Criteria c;
    c.fromNumber = edit(1)->text();
    c.toNumber = edit(2)->text();
    c.itemCode = edit(3)->text();
    c.fromTag = edit(4)->text();
    c.toTag = edit(5)->text();
    c.name = edit(6)->text();
    c.account = edit(7)->text();
    // Indexes 0 and 1 are the methods themselves. The blank entry at index 2 becomes -1, and a box
    // without a selection stays -1.
    c.method = ComboBox1->currentIndex() <= 1 ? ComboBox1->currentIndex() : -1;
    c.fromAcquired = edit(8)->text();
    c.toAcquired = edit(9)->text();
    c.fromInUse = edit(10)->text();
    c.toInUse = edit(11)->text();
    c.fromCost = edit(12)->text();
    c.toCost = edit(13)->text();
    c.fromBook = edit(14)->text();
    c.toBook = edit(15)->text();
    c.costCentre = edit(16)->text();
    c.custodian = edit(17)->text();
    c.stateName = ComboBox2->currentText();
    return c;
}

void TFormAmvalList::BitBtn1Click()
{
    if (!allowed(BitBtn1))
        return;
    // Falls back to the first order, the card number, when no button is checked. Otherwise the
    // checked position counts: the third button, the tag, gives 2.
    int chosen = 0;
    for (int i = 0; i < orders.size(); ++i)
        if (orders.at(i)->isChecked())
            chosen = i;
    // Criteria are gathered inside the action, so a failure while reading or opening is handled in
    // one place. Opening emits the signal that sets up the grid's columns.
    runAction([&] {
        AssetList::open(list, BillingWindows::db(), GetFiscalYear(), criteria(), static_cast<AssetList::Order>(chosen));
    });
}

void TFormAmvalList::Button1Click()
{
    // Exports what the last report put into the grid; criteria changed since then have no effect
    // until the report is run again.
    if (allowed(Button1))
        exportGrid(DBGrid1, BillingWindows::dateHeading());
}
