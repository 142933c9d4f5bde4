/*
 * Searches the ledger's accounts by a typed piece of text and lists the hits in a grid. Enter in
 * the text box runs Search(), which passes the connection, rights and kind choices on to
 * AccountSearch, and that fills the data set q. The constructor binds the grid to q once, so a new
 * result needs no further wiring. The text box is the home of the focus: activation and a click on
 * either kind lead back to it.
 */
#include "Unit_serch.h"

#include "accounts/AccountSearch.h"
#include "accounts/AccountTexts.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "windows/rights/FormAccess.h"
#include "ui/MessageService.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace AccountTexts;
using namespace AccountUi;

TForm_serch::TForm_serch(QWidget *parent) : AccountWindow(QStringLiteral("Form_serch"), CaptionSearch, parent)
{
    auto *kind = new QGroupBox(GroupSearchBy, this);
    kind->setObjectName(QStringLiteral("GroupBox1"));
    RadioButton1 = new QRadioButton(RadioMoein, kind);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton5 = new QRadioButton(RadioTafsily, kind);
    RadioButton5->setObjectName(QStringLiteral("RadioButton5"));
    auto *kindRow = new QHBoxLayout(kind);
    kindRow->addWidget(RadioButton1);
    kindRow->addWidget(RadioButton5);
    kindRow->addStretch();
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // No fixed columns: the grid shows the result's own, titled by the search.
    DBGrid1 = new AccountGrid(QStringLiteral("DBGrid1"), {}, this);
    DBGrid1->setDataSet(&q);

    auto *title = new QLabel(CaptionSearch, this);
    title->setObjectName(QStringLiteral("Label1"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: navy"));
    auto *main = new QVBoxLayout(this);
    main->addWidget(title);
    main->addWidget(kind);
    main->addWidget(Edit1);
    main->addWidget(DBGrid1, 1);
    main->addWidget(MakeNavigator(DBGrid1, QStringLiteral("DBNavigator1"), this));
    resize(520, 480);

    // Changing the kind only returns the focus; the old result stays in the grid until Enter
    // starts a new search.
    auto backToEdit = [this] { Edit1->setFocus(); };
    connect(RadioButton1, &QRadioButton::clicked, this, backToEdit);
    connect(RadioButton5, &QRadioButton::clicked, this, backToEdit);
    // Shared by the text box and both radio buttons, so the arrows move through the grid while the
    // focus stays where the user types or chooses.
    auto keys = [this](QKeyEvent *e) {
        switch (e->key()) {
        case Qt::Key_Escape:
            close();
            return true;
        case Qt::Key_Up:
            DBGrid1->prior();
            return true;
        case Qt::Key_Down:
            DBGrid1->next();
            return true;
        default:
            return false;
        }
    };
    OnKeyPress(Edit1, [this, keys](QKeyEvent *e) {
        if (IsEnter(e)) {
            Search();
            return true;
        }
        return keys(e);
    });
    OnKeyPress(RadioButton1, keys);
    OnKeyPress(RadioButton5, keys);
    // From the grid, Escape goes back to the text box first, so leaving the window from there
    // takes a second Escape.
    OnKeyPress(DBGrid1, [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_Escape)
            return false;
        Edit1->setFocus();
        return true;
    });
}

void TForm_serch::activated() { Edit1->setFocus(); }

void TForm_serch::Search()
{
    // Tested before the rights, so without a connection Enter does nothing and no access check
    // runs.
    if (!bank() || !bank()->isConnected())
        return;
    if (!CheckAccess(FormCode(this), QStringLiteral("Edit1KeyPress"), CaptionSearch))
        return;
    const bool detail = RadioButton5->isChecked();
    runAction([&] {
        AccountSearch::search(q, bank()->connection(), GetFiscalYear(),
                              detail ? AccountSearch::Kind::Detail : AccountSearch::Kind::Subsidiary, Edit1->text());
    });
}
