/*
 * Lets the user list, save and delete the general accounts of the fiscal year. The grid stands on
 * the bank's shared T_kol set, and the boxes are filled from its rows by code. Saving and deleting
 * run the GeneralAccounts rules inside the base window's saveRecord and removeRecord, after which
 * refreshLists puts the grid back on the saved account. The grid gets its data in the constructor
 * when a bank already exists, otherwise at the first showing with a connection.
 */
#include "Unit_sarfasle_kol.h"

#include "accounts/AccountTexts.h"
#include "accounts/GeneralAccounts.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace AccountTexts;
using namespace AccountUi;

TForm_sarfasle_kol::TForm_sarfasle_kol(QWidget *parent)
    : MasterDataWindow(QStringLiteral("Form_sarfasle_kol"), CaptionKol, parent)
{
    const Kit::FieldRows rows = Kit::MakeFieldRows(this,
                                                   {{ColKol, QStringLiteral("Edit1"), FieldKind::Code, 2},
                                                    {ColSharh, QStringLiteral("Edit2"), FieldKind::Text, 50}},
                                                   2);
    Edit1 = rows[0];
    Edit2 = rows[1];
    // A general code has at most two digits.
    DigitsOnly(Edit1, 2);
    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"), ColTypeName);
    rows.grid->addWidget(new QLabel(ColTypeName, this), 1, 0);
    rows.grid->addWidget(ComboBox1, 1, 1, 1, 3);
    rows.grid->setColumnStretch(3, 1);

    QGroupBox *natures = NatureGroup(this, RadioButton);

    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), BtnSave);
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), BtnDelete);
    BitBtn4 = Kit::Button(this, QStringLiteral("BitBtn4"), BtnReturn);

    DBGrid1 = new AccountGrid(QStringLiteral("DBGrid1"),
                              {{QStringLiteral("code"), ColKol},
                               {QStringLiteral("kol"), ColSharh},
                               {QStringLiteral("noe_kol"), ColTypeName},
                               {QStringLiteral("sharhmahiat"), ColNature}},
                              this);
    DBGrid1->setColumnWidth(0, 60);
    DBGrid1->setColumnWidth(1, 260);
    setList(DBGrid1);

    auto *main = new QVBoxLayout(this);
    main->addLayout(rows.grid);
    main->addWidget(natures);
    main->addLayout(Kit::ButtonRow({BitBtn1, BitBtn2}, {BitBtn4}));
    main->addWidget(DBGrid1, 1);
    resize(720, 520);

    // The window can be built before there is a bank; showEvent then attaches the list.
    if (bank())
        DBGrid1->setDataSet(&bank()->T_kol);

    connect(BitBtn1, &QPushButton::clicked, this, &TForm_sarfasle_kol::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_sarfasle_kol::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &QWidget::close);
    // Typing jumps to the first row whose code begins with the text: with 05, 11 and 12 in the
    // list, "1" stops at 11. Only the user's typing raises textEdited, so the setText calls
    // elsewhere in this class do not move the list.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &typed) {
        DataSet *ds = DBGrid1->dataSet();
        if (!ds || typed.isEmpty())
            return;
        for (int row = 0; row < ds->rowCount(); ++row)
            if (ds->value(row, QStringLiteral("code")).toString().startsWith(typed)) {
                DBGrid1->moveTo(row);
                return;
            }
    });
    // Leaving the box looks for the whole code, where typing matched only its beginning.
    connect(Edit1, &QLineEdit::editingFinished, this, &TForm_sarfasle_kol::ShowTypedAccount);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] {
        Edit1->setText(DBGrid1->field(QStringLiteral("code")).toString());
        ShowTypedAccount();
    });

    Kit::DeclareKeys(this,
                     {.enterOrder = {Edit1, Edit2, ComboBox1, BitBtn1},
                      .escapeCloses = {Edit1, Edit2, BitBtn1, BitBtn2, BitBtn4, DBGrid1},
                      .list = DBGrid1,
                      .listKeys = {Edit1},
                      .listMoved = [this] { copyCurrentRow(); }});
}

void TForm_sarfasle_kol::showEvent(QShowEvent *event)
{
    MasterDataWindow::showEvent(event);
    if (!bank() || !bank()->isConnected())
        return;
    // The list shows type names through the type look-up.
    if (!bank()->TYPE_KOL.isOpen())
        bank()->TYPE_KOL.open(bank()->connection(), QStringLiteral("SELECT * FROM type_kol ORDER BY code"));
    bank()->readAgain(bank()->T_kol);
    // Needed when the constructor ran without a bank, or when the grid stands on another set.
    if (DBGrid1->dataSet() != &bank()->T_kol)
        DBGrid1->setDataSet(&bank()->T_kol);
    // The types are read anew at each showing, so the choice goes back to the first type; with no
    // types the index is -1 and nothing is chosen.
    ComboBox1->clear();
    QSqlQuery q = Db::exec(bank()->connection(), QStringLiteral("SELECT name FROM type_kol ORDER BY code"));
    while (q.next())
        ComboBox1->addItem(q.value(0).toString());
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
}

// Button 0 stands for nature 1 and button 4 for nature 5; with none checked the answer is 1.
int TForm_sarfasle_kol::nature() const
{
    for (int i = 0; i < 5; ++i)
        if (RadioButton[i]->isChecked())
            return i + 1;
    return 1;
}

void TForm_sarfasle_kol::copyCurrentRow()
{
    Edit1->setText(DBGrid1->field(QStringLiteral("code")).toString());
    Edit2->setText(DBGrid1->field(QStringLiteral("kol")).toString());
}

// An empty or unknown code changes nothing, so what was typed for a new account stays in the
// boxes.
void TForm_sarfasle_kol::ShowTypedAccount()
{
    DataSet *ds = DBGrid1->dataSet();
    if (!ds)
        return;
    const int row = ds->find(QStringLiteral("code"), Edit1->text());
    if (row < 0 || Edit1->text().isEmpty())
        return;
    DBGrid1->moveTo(row);
    Edit2->setText(ds->value(row, QStringLiteral("kol")).toString());
    const int type = ComboBox1->findText(ds->value(row, QStringLiteral("noe_kol")).toString());
    // A type name that is missing from the box gives -1, and the present choice is kept.
    if (type >= 0)
        ComboBox1->setCurrentIndex(type);
    // NatureToShow counts from 1 and the button array from 0, hence the minus one.
    RadioButton[NatureToShow(ds->value(row, QStringLiteral("mahiat"))) - 1]->setChecked(true);
}

// Uses bank() without a test, so callers must have checked it first. A code that is not in the
// list leaves the grid where it is.
void TForm_sarfasle_kol::refreshLists(const QString &code)
{
    // The shared lists were read again by the change notices of the save.
    const int row = bank()->T_kol.find(QStringLiteral("code"), code);
    if (row >= 0)
        DBGrid1->moveTo(row);
}

void TForm_sarfasle_kol::BitBtn1Click()
{
    if (!bank())
        return;
    const QString code = Edit1->text();
    // Starts as declined, so only a save that really took place gets past the test below and
    // clears the boxes.
    GeneralAccounts::Saved saved = GeneralAccounts::Saved::Declined;
    if (!saveRecord(BitBtn1, {},
                    [&] {
                        const GeneralAccounts rules(bank()->connection(), GetFiscalYear());
                        const GeneralAccounts::Input in{code, Edit2->text(), ComboBox1->currentText(), nature()};
                        // The first try may not overwrite. If it is declined, the user is asked,
                        // and a yes repeats the save with leave to change the existing account; a
                        // no keeps the boxes as typed.
                        saved = rules.save(in, false);
                        if (saved == GeneralAccounts::Saved::Declined && AskYesNo(MsgEditExisting))
                            saved = rules.save(in, true);
                    }) ||
        saved == GeneralAccounts::Saved::Declined)
        return;
    refreshLists(code);
    Edit1->clear();
    Edit2->clear();
    Edit1->setFocus();
}

void TForm_sarfasle_kol::BitBtn2Click()
{
    if (!bank())
        return;
    // The account deleted is the one the grid stands on, not the code in Edit1.
    const QString code = DBGrid1->field(QStringLiteral("code")).toString();
    const QString name = DBGrid1->field(QStringLiteral("kol")).toString();
    bool removed = false;
    removeRecord(BitBtn2, {}, [&] {
        // Without a current row the code is empty, and the chain stops before any question or
        // removal.
        removed = !code.isEmpty() && AskYesNo(GeneralAccounts::deleteQuestion(code, name)) &&
            GeneralAccounts(bank()->connection(), GetFiscalYear()).remove(code, true);
    });
    if (removed)
        refreshLists(QString());
}
