/*
 * Keeps the list of a fiscal year's products and lets the user add, change and delete them.
 * Activation opens kala for the year and refills the unit box from vahed. Leaving the code box
 * then looks the code up in kala and copies a match into the edit boxes. Saving and deleting go
 * through saveRecord and removeRecord and end in reload(), so the list shows what the database now
 * holds. The grid, the code lookup and the delete all read kala, so it has to be opened before
 * they are used.
 */
#include "Unit_mahsoolat_tolidi.h"

#include "QueryExec.h"
#include "Session.h"
#include "db/Database.h"
#include "Unit_bank_hesabdari.h"
#include "budgets/BudgetTexts.h"
#include "budgets/Products.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"
#include "windows/kit/PopupPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

using namespace BudgetText;

TForm_mahsoolat_tolidi::TForm_mahsoolat_tolidi(QWidget *parent)
    : MasterDataWindow(QStringLiteral("Form_mahsoolat_tolidi"), ProductsCaption, parent)
{
    auto *layout = new QVBoxLayout(this);
    const Kit::FieldRows rows = Kit::MakeFieldRows(this,
                                                   {{Code, QStringLiteral("Edit1"), FieldKind::Code, 14},
                                                    {Description, QStringLiteral("Edit2"), FieldKind::Text, 100},
                                                    {StandardTime, QStringLiteral("Edit3"), FieldKind::Amount, 20},
                                                    {OpeningStock, QStringLiteral("Edit4"), FieldKind::Amount, 20}},
                                                   2);
    Edit1 = rows[0];
    Edit2 = rows[1];
    Edit3 = rows[2];
    Edit4 = rows[3];
    layout->addLayout(rows.grid);
    auto *unitRow = new QHBoxLayout;
    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"), CountingUnit);
    unitRow->addWidget(Kit::Label(this, QStringLiteral("Label4"), CountingUnit));
    unitRow->addWidget(ComboBox1, 1);
    layout->addLayout(unitRow);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), Save);
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), Delete);
    BitBtn3 = Kit::Button(this, QStringLiteral("BitBtn3"), Back);
    layout->addLayout(Kit::ButtonRow({BitBtn1, BitBtn2}, {BitBtn3}));
    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    layout->addWidget(DBGrid1, 1);
    kala.setTitle(QStringLiteral("code"), Code);
    kala.setTitle(QStringLiteral("name"), Description);
    kala.setTitle(QStringLiteral("timeEstandard"), StandardTimeColumn);
    kala.setTitle(QStringLiteral("sharh_unit"), CountingUnit);
    // The unit names are read from vahed in one query and matched in memory, so the number of
    // queries does not grow with the number of products. A product with a null unit gets an empty
    // name, and so does one whose unit code has no row in vahed, because QHash::value returns an
    // empty string for a missing key.
    kala.setCalculatedFields({QStringLiteral("sharh_unit")}, [](DataSet &ds) {
        if (ds.rowCount() == 0)
            return;
        QHash<qint64, QString> units;
        QSqlQuery q = Db::exec(ds.database(), QStringLiteral("SELECT code, name FROM vahed"));
        while (q.next())
            units.insert(Db::toInt64(q.value(0)), q.value(1).toString());
        for (int r = 0; r < ds.rowCount(); ++r) {
            const QVariant unit = ds.value(r, QStringLiteral("unit"));
            ds.setValue(r, QStringLiteral("sharh_unit"), unit.isNull() ? QString() : units.value(Db::toInt64(unit)));
        }
    });
    setList(DBGrid1, &kala);

    connect(BitBtn1, &QPushButton::clicked, this, &TForm_mahsoolat_tolidi::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_mahsoolat_tolidi::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
    connect(Edit1, &QLineEdit::editingFinished, this, &TForm_mahsoolat_tolidi::Edit1Exit);
    Kit::DeclareKeys(this,
                     {.enterOrder = {Edit1, Edit2, Edit3, ComboBox1, Edit4, BitBtn1},
                      .escapeCloses = {Edit1, Edit2, Edit3, ComboBox1, Edit4, BitBtn1, BitBtn2, BitBtn3}});
    resize(700, 520);
}

void TForm_mahsoolat_tolidi::reload()
{
    Products::open(kala, bank()->connection(), GetFiscalYear());
    // Column positions are looked up by field name after the open, and are applied only while the
    // grid shows kala, since they mean nothing for another model. The unit code is hidden but must
    // stay in the query: sharh_unit is worked out from it.
    if (DBGrid1->model() == &kala)
        for (const char *hidden : {"r_year", "unit", "fqty"})
            DBGrid1->setColumnHidden(kala.fieldIndex(QLatin1String(hidden)), true);
}

void TForm_mahsoolat_tolidi::activated()
{
    runAction([this] {
        reload();
        // Clearing and refilling would otherwise emit an index change for each step. An empty
        // vahed leaves the box with no selection (-1).
        const QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
        QSqlQuery q = Db::exec(bank()->connection(), QStringLiteral("SELECT name FROM vahed ORDER BY code"));
        while (q.next())
            ComboBox1->addItem(q.value(0).toString());
        ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    });
    Edit1->setFocus();
}

void TForm_mahsoolat_tolidi::Edit1Exit()
{
    // Text that is empty or not a number converts to 0, so code 0 is searched for. When no row
    // matches, the boxes keep their contents and the user can go on typing a new product.
    const int row = kala.find(QStringLiteral("code"), Edit1->text().trimmed().toLongLong());
    if (row < 0)
        return;
    Edit2->setText(kala.value(row, QStringLiteral("name")).toString());
    Edit3->setText(kala.value(row, QStringLiteral("timeEstandard")).toString());
    const QString unit = kala.value(row, QStringLiteral("sharh_unit")).toString();
    if (!unit.isEmpty())
        ComboBox1->setCurrentIndex(ComboBox1->findText(unit));
}

void TForm_mahsoolat_tolidi::BitBtn1Click()
{
    saveRecord(BitBtn1, QString(), [this] {
        const Products::Entry entry{Edit1->text(), Edit2->text(), Edit3->text(), ComboBox1->currentText(),
                                    Edit4->text()};
        // Saving takes up to two passes. The first passes false; if its result is not Declined,
        // the || stops there and the list reloads without a question. On Declined the user is
        // asked, and a yes repeats the save of the same entry with true. Answering no skips both
        // the second save and the reload.
        if (Products::save(bank()->connection(), GetFiscalYear(), entry, false) != Products::Saved::Declined ||
            (AskYesNo(BudgetText::AskEdit) &&
             Products::save(bank()->connection(), GetFiscalYear(), entry, true) != Products::Saved::Declined))
            reload();
    });
}

void TForm_mahsoolat_tolidi::BitBtn2Click()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // The code is copied out before the removal because reload() opens kala again, after which the
    // row number may point at another product.
    const qint64 code = Db::toInt64(kala.value(row, QStringLiteral("code")));
    removeRecord(BitBtn2, AskDelete, [&] {
        Products::remove(bank()->connection(), GetFiscalYear(), code);
        reload();
    });
}
