/*
 * Shows and edits one warehouse's standard prices for the fiscal year in a grid that holds one
 * price type at a time. Opening the window fills m_types and the type box in the same order, so
 * the box's index is also the index into m_types. Every change of type rebuilds the grid through
 * loadType(). An edited price cell is written at once by the itemChanged handler, which m_loading
 * silences while the grid is being refilled. The compute button works in the database and then
 * reloads the grid to show the result.
 */
#include "Unit_price_standard_kala.h"

#include "InventoryWindows.h"
#include "Money.h"
#include "Session.h"
#include "db/Database.h"
#include "documents/DocumentTexts.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"
#include "windows/kit/PopupPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace DocumentText;

namespace {
// Grid columns are 0 code, 1 name, 2 to 4 the three prices and 5 to 7 the three bases. The header
// labels in the constructor and the cell order in loadType() must keep to this layout.
constexpr int CodeColumn = 0;
constexpr int FirstPrice = 2;
constexpr int FirstBase = 5;
} // namespace

TForm_price_standard_kala::TForm_price_standard_kala(QWidget *parent)
    : KitWindow(QStringLiteral("Form_price_standard_kala"), PricesCaption, parent)
{
    QVBoxLayout *layout =
        InventoryWindows::addWarehouseHead(this, PricesCaption, &Label1, &Label2, QStringLiteral("Label2"));
    auto *grid = new QGridLayout;
    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"), QStringLiteral("انبار"));
    ComboBox1->setEnabled(false);
    ComboBox2 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox2"), QStringLiteral("نوع"));
    ComboBox3 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox3"), QStringLiteral("حالت"));
    ComboBox4 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox4"), QStringLiteral("مبنا"));
    // The position in this list is cast straight to StandardPrices::Base in BitBtn1Click(), so the
    // order here has to follow that enum.
    ComboBox4->addItems({BaseAverage, BaseHighest, BaseLast});
    grid->addWidget(Kit::Label(this, QStringLiteral("Label3"), QStringLiteral("انبار")), 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(Kit::Label(this, QStringLiteral("Label4"), QStringLiteral("نوع")), 0, 2);
    grid->addWidget(ComboBox2, 0, 3);
    grid->addWidget(Kit::Label(this, QStringLiteral("Label5"), QStringLiteral("حالت")), 1, 0);
    grid->addWidget(ComboBox3, 1, 1);
    grid->addWidget(Kit::Label(this, QStringLiteral("Label6"), QStringLiteral("مبنا")), 1, 2);
    grid->addWidget(ComboBox4, 1, 3);
    const Kit::FieldRows percent =
        Kit::MakeFieldRows(this, {{QStringLiteral("درصد"), QStringLiteral("Edit1"), FieldKind::Amount, 0}}, 1, grid, 2);
    Edit1 = percent[0];
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), Compute);
    grid->addWidget(BitBtn1, 2, 3);
    layout->addLayout(grid);
    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    rows = new QStandardItemModel(this);
    rows->setHorizontalHeaderLabels({QStringLiteral("کد"), QStringLiteral("شرح"), QStringLiteral("حالت 1"),
                                     QStringLiteral("حالت 2"), QStringLiteral("حالت 3"), BaseAverage, BaseHighestColumn,
                                     BaseLast});
    DBGrid1->setModel(rows);
    // Editing is opened for the whole grid; loadType() marks the code, name and base cells
    // read-only, which leaves the price cells as the ones that take input.
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    layout->addWidget(DBGrid1, 1);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { runAction([this] { loadType(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn1Click(); }); });
    // Only price columns are stored, and nothing while loadType() is filling the model. The price
    // case is the column counted from 1: an edit in column 3 gives 3 - 2 + 1 = case 2. The item
    // code is read back from column 0 of the same row, and the cell's text is handed on as typed.
    connect(rows, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
        if (m_loading || item->column() < FirstPrice || item->column() >= FirstBase)
            return;
        const qint64 code = rows->item(item->row(), CodeColumn)->text().toLongLong();
        runAction([&] {
            StandardPrices::setPrice(InventoryWindows::db(), GetFiscalYear().toInt(), warehouse(), typeCode(), code,
                                     item->column() - FirstPrice + 1, item->text());
        });
    });
    resize(900, 600);
}

void TForm_price_standard_kala::open(int warehouse, const QString &caption)
{
    // Must come before load(), which reads the warehouse back from Label2 through warehouse().
    InventoryWindows::showForWarehouse(this, Label2, Label1, warehouse, caption);
    load();
}

// Label2's text is the one place the warehouse number is kept; text that is not a number gives 0.
int TForm_price_standard_kala::warehouse() const { return Label2->text().toInt(); }
QString TForm_price_standard_kala::registrationVariant() const { return Label2->text(); }

// Returns 0 when the type box has no selection or its index lies outside m_types.
int TForm_price_standard_kala::typeCode() const
{
    const int i = ComboBox2->currentIndex();
    return i >= 0 && i < m_types.size() ? m_types.at(i).code : 0;
}

void TForm_price_standard_kala::load()
{
    runAction([this] {
        const QSqlDatabase db = InventoryWindows::db();
        ComboBox1->clear();
        ComboBox1->addItem(
            Db::scalar(db, QStringLiteral("SELECT name FROM anbar WHERE code = ?"), {warehouse()}).toString());
        formCode();
        m_types = StandardPrices::types(db, warehouse());
        {
            // Clearing the box and adding its first entry both change the current index, and each
            // change would run loadType() against a half-filled box. The signals are held back and
            // loadType() is called once below, which also covers a warehouse without types.
            const QSignalBlocker block(ComboBox2);
            ComboBox2->clear();
            for (const StandardPrices::PriceType &t : m_types)
                ComboBox2->addItem(t.name);
            ComboBox2->setCurrentIndex(m_types.isEmpty() ? -1 : 0);
        }
        loadType();
    });
}

void TForm_price_standard_kala::loadType()
{
    m_loading = true;
    rows->removeRows(0, rows->rowCount());
    ComboBox3->clear();
    const int i = ComboBox2->currentIndex();
    // Start with all three price columns hidden and under their numbered titles, so that a case
    // name from the previous type can't linger on a column the new type doesn't use.
    for (int c = 0; c < 3; ++c) {
        rows->setHeaderData(FirstPrice + c, Qt::Horizontal, QStringLiteral("حالت %1").arg(c + 1));
        DBGrid1->setColumnHidden(FirstPrice + c, true);
    }
    // Without a type the grid stays empty. The flag has to be dropped on this way out too, or
    // later edits would be ignored.
    if (i < 0 || i >= m_types.size()) {
        m_loading = false;
        return;
    }
    const StandardPrices::PriceType &t = m_types.at(i);
    // A case keeps its own column even when an earlier one is blank. With cases 1 and 3 named,
    // columns 2 and 4 are shown and ComboBox3 has two entries, so a position in ComboBox3 is not a
    // case number. value() yields an empty name when the list is shorter than three.
    for (int c = 0; c < 3; ++c)
        if (!t.cases.value(c).isEmpty()) {
            rows->setHeaderData(FirstPrice + c, Qt::Horizontal, t.cases.at(c));
            DBGrid1->setColumnHidden(FirstPrice + c, false);
            ComboBox3->addItem(t.cases.at(c));
        }
    const QSqlDatabase db = InventoryWindows::db();
    const int year = GetFiscalYear().toInt();
    // Runs before the read below so that rows it adds are already in this fill.
    StandardPrices::addMissingRows(db, year, warehouse(), t.code);
    for (const StandardPrices::Row &r : StandardPrices::rows(db, year, warehouse(), t.code)) {
        QList<QStandardItem *> cells;
        auto fixed = [](const QString &text) {
            auto *item = new QStandardItem(text);
            item->setEditable(false);
            return item;
        };
        cells << fixed(QString::number(r.code)) << fixed(r.name);
        // Cells are placed by position alone: the three prices must fill columns 2 to 4 for the
        // bases to begin at FirstBase.
        for (qint64 p : r.prices)
            cells << new QStandardItem(Money::fromRaw(p).toGroupedString());
        for (qint64 b : r.bases)
            cells << fixed(Money::fromRaw(b).toGroupedString());
        rows->appendRow(cells);
    }
    ComboBox3->setCurrentIndex(ComboBox3->count() > 0 ? 0 : -1);
    DBGrid1->resizeColumnsToContents();
    m_loading = false;
}

void TForm_price_standard_kala::BitBtn1Click()
{
    if (!allowed(BitBtn1))
        return;
    const int i = ComboBox2->currentIndex();
    if (i < 0 || i >= m_types.size())
        return;
    // The case number is looked up by name because ComboBox3 skips blank cases. With the cases
    // "A", "" and "C", choosing "C" finds index 2 and gives case 3.
    const int priceCase = int(m_types.at(i).cases.indexOf(ComboBox3->currentText())) + 1;
    // With no case chosen 0 is passed, since searching for an empty name could hit a blank slot. A
    // base box without a selection (-1) is raised to 0, its first entry.
    StandardPrices::compute(InventoryWindows::db(), GetFiscalYear().toInt(), warehouse(), typeCode(),
                            ComboBox3->currentText().isEmpty() ? 0 : priceCase,
                            static_cast<StandardPrices::Base>(std::max(0, ComboBox4->currentIndex())), Edit1->text());
    // loadType() refills ComboBox3 and selects its first case, so the user's choice is remembered
    // and put back after the reload.
    const QString chosen = ComboBox3->currentText();
    loadType();
    ComboBox3->setCurrentText(chosen);
}
