/*
 * Edits the formulaMahsool rows that list the materials of one product, for the warehouse whose
 * number is held as the text of Label8. Opening sets that label and then loads the material
 * warehouses and the product's rows. Typing a product code rereads its name and rows; typing a
 * material code or changing the material warehouse rereads the material's name. The two name
 * labels are more than display, since saving passes their texts on with the codes.
 */
#include "Unit_formulmahsool.h"

#include "InventoryWindows.h"
#include "QueryExec.h"
#include "Session.h"
#include "db/Database.h"
#include "documents/DocumentTexts.h"
#include "documents/ProductFormulas.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"
#include "windows/kit/PopupPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

using namespace DocumentText;

TForm_formulmahsool::TForm_formulmahsool(QWidget *parent)
    : KitWindow(QStringLiteral("Form_formulmahsool"), FormulasCaption, parent)
{
    QVBoxLayout *layout =
        InventoryWindows::addWarehouseHead(this, FormulasCaption, &Label1, &Label8, QStringLiteral("Label8"));
    auto *grid = new QGridLayout;
    // Three blocks share one grid: the product on row 0, the material warehouse on row 1, material
    // and quantity from row 2. Label3 and Label5 are placed by these row numbers to stand beside
    // their codes.
    const Kit::FieldRows product = Kit::MakeFieldRows(
        this, {{QStringLiteral("کد محصول"), QStringLiteral("Edit1"), FieldKind::Number, 14}}, 1, grid, 0);
    Edit1 = product[0];
    Label3 = Kit::Label(this, QStringLiteral("Label3"));
    grid->addWidget(Label3, 0, 2, 1, 2);
    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"), QStringLiteral("انبار مواد"));
    grid->addWidget(Kit::Label(this, QStringLiteral("Label4"), QStringLiteral("انبار مواد")), 1, 0);
    grid->addWidget(ComboBox1, 1, 1);
    const Kit::FieldRows material =
        Kit::MakeFieldRows(this,
                           {{QStringLiteral("کد ماده اولیه"), QStringLiteral("Edit2"), FieldKind::Number, 14},
                            {QStringLiteral("مقدار"), QStringLiteral("Edit3"), FieldKind::Amount, 0}},
                           1, grid, 2);
    Edit2 = material[0];
    Edit3 = material[1];
    Label5 = Kit::Label(this, QStringLiteral("Label5"));
    grid->addWidget(Label5, 2, 2, 1, 2);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("ثبت"));
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), QStringLiteral("حذف"));
    layout->addLayout(grid);
    layout->addLayout(Kit::ButtonRow({BitBtn1, BitBtn2}));
    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setModel(&t_formul);
    t_formul.setTitle(QStringLiteral("anbar_name"), QStringLiteral("انبار مواد"));
    t_formul.setTitle(QStringLiteral("codeMavad"), QStringLiteral("کد ماده"));
    t_formul.setTitle(QStringLiteral("mavad_name"), QStringLiteral("شرح ماده"));
    t_formul.setTitle(QStringLiteral("qty"), QStringLiteral("مقدار"));
    layout->addWidget(DBGrid1, 1);
    // The handlers do not guard themselves, so each signal wraps its handler in runAction. A
    // direct call from elsewhere needs its own wrapping, as load does.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { runAction([this] { Edit1Change(); }); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { runAction([this] { Edit2Change(); }); });
    // The same material code can belong to another item in another warehouse, so a change of
    // warehouse looks the name up again.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { runAction([this] { Edit2Change(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn2Click(); }); });
    Kit::EnterOrder({Edit1, ComboBox1, Edit2, Edit3, BitBtn1});
    Kit::EscapeCloses(this, {Edit1, Edit2, Edit3});
    resize(800, 560);
}

void TForm_formulmahsool::open(int warehouse, const QString &caption)
{
    // Must come before load, whose queries take the warehouse from Label8.
    InventoryWindows::showForWarehouse(this, Label8, Label1, warehouse, caption);
    load();
}

// The label is the only place the warehouse is kept; a text that is no number reads as 0.
int TForm_formulmahsool::warehouse() const { return Label8->text().toInt(); }
QString TForm_formulmahsool::registrationVariant() const { return Label8->text(); }

int TForm_formulmahsool::materialWarehouse() const
{
    // The box holds only names, so its position is used as an index into m_warehouses; both must
    // be filled in the same order. Without a selection the result is 0.
    const int i = ComboBox1->currentIndex();
    return i >= 0 && i < m_warehouses.size() ? m_warehouses.at(i).first : 0;
}

void TForm_formulmahsool::load()
{
    runAction([this] {
        formCode();
        t_formul.close();
        m_warehouses.clear();
        // m_warehouses is completed before the box is touched. The box's signals are not blocked,
        // so clearing it and adding the first name already run Edit2Change, which looks into this
        // list.
        QSqlQuery q = Db::exec(InventoryWindows::db(), QStringLiteral("SELECT code, name FROM anbar ORDER BY code"));
        while (q.next())
            m_warehouses.append({q.value(0).toInt(), q.value(1).toString()});
        // Remembered by name, since the positions may have shifted since the last opening.
        const QString chosen = ComboBox1->currentText();
        ComboBox1->clear();
        for (const auto &w : m_warehouses)
            ComboBox1->addItem(w.second);
        // findText gives -1 for a name that is gone, and max turns that into 0, the first
        // warehouse. If there are no warehouses the box stays without a selection.
        ComboBox1->setCurrentIndex(std::max(0, ComboBox1->findText(chosen)));
        // Called directly because the product text may be unchanged while the warehouse is new, in
        // which case no signal would reread the rows.
        Edit1Change();
    });
    Edit1->setFocus();
}

void TForm_formulmahsool::Edit1Change()
{
    const QSqlDatabase db = InventoryWindows::db();
    Label3->setText(ProductFormulas::itemName(db, GetFiscalYear(), warehouse(), Edit1->text()));
    // The names come from subqueries rather than joins, so a material whose item or warehouse row
    // is missing is still listed, with an empty name. The year is bound first because its
    // placeholder stands in the select list, ahead of the two in the WHERE clause. A product text
    // that is no number is searched as 0.
    OpenQuery(t_formul, db,
              QStringLiteral(
                  "SELECT (SELECT a.name FROM anbar a WHERE a.code = f.AnbarMavad) AS anbar_name, f.codeMavad, "
                  "(SELECT k.name FROM kala k WHERE k.code = f.codeMavad AND k.anbar = f.AnbarMavad AND k.r_year = ?) "
                  "AS mavad_name, f.qty FROM formulaMahsool f WHERE f.anbarMahsool = ? AND f.CodeMahsool = ? "
                  "ORDER BY f.codeMavad"),
              {GetFiscalYear(), warehouse(), InputRules::LatinDigits(Edit1->text().trimmed()).toLongLong()});
    AutoSizeGridColumns(DBGrid1);
}

void TForm_formulmahsool::Edit2Change()
{
    Label5->setText(
        ProductFormulas::itemName(InventoryWindows::db(), GetFiscalYear(), materialWarehouse(), Edit2->text()));
}

void TForm_formulmahsool::BitBtn1Click()
{
    if (!allowed(BitBtn1))
        return;
    // The codes and the quantity go over as typed, without conversion here. The names are those
    // last looked up by the change handlers.
    ProductFormulas::Input in;
    in.warehouse = warehouse();
    in.product = Edit1->text();
    in.productName = Label3->text();
    in.materialWarehouse = materialWarehouse();
    in.material = Edit2->text();
    in.materialName = Label5->text();
    in.quantity = Edit3->text();
    // The first attempt does not replace anything. If it is declined the user is asked, and a yes
    // repeats the save with replacing allowed.
    if (ProductFormulas::save(InventoryWindows::db(), in, false) == ProductFormulas::Saved::Declined &&
        AskYesNo(FormulaReplaceQuestion))
        ProductFormulas::save(InventoryWindows::db(), in, true);
    // Material and quantity are emptied whether the row was saved or the replacement refused. The
    // product stays, so its next material can be typed at once; emptying Edit2 also refreshes
    // Label5 through its signal.
    Edit2->clear();
    Edit3->clear();
    Edit1Change();
    Edit2->setFocus();
}

void TForm_formulmahsool::BitBtn2Click()
{
    if (!allowed(BitBtn2))
        return;
    const int row = Kit::ListRow(DBGrid1);
    // The question comes last in the condition, so it is asked only when a row that exists in the
    // model is selected.
    if (row < 0 || row >= t_formul.rowCount() || !AskYesNo(FormulaDeleteQuestion))
        return;
    // The product code is converted exactly as in Edit1Change, so the deletion addresses the same
    // product whose rows are on screen; the material comes from the selected row, not from Edit2.
    ProductFormulas::remove(InventoryWindows::db(), warehouse(),
                            InputRules::LatinDigits(Edit1->text().trimmed()).toLongLong(),
                            Db::toInt64(t_formul.value(row, QStringLiteral("codeMavad"))));
    Edit1Change();
}
