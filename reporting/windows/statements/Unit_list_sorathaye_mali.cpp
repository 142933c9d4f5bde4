/*
 * Shows statement codes and names in a grid bound to a DataSet that belongs to bank_sanati(), so
 * the rows do not depend on the life of one window.
 */
#include "Unit_list_sorathaye_mali.h"

#include "DataSet.h"
#include "Unit_bank_hesabdari.h"
#include "statements/StatementTexts.h"
#include "windows/kit/Controls.h"

#include <QVBoxLayout>

using namespace StatementTexts;

TForm_list_sorathaye_mali::TForm_list_sorathaye_mali(QWidget *parent)
    : LedgerWindow(QStringLiteral("Form_list_sorathaye_mali"), CaptionList, parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    DBGrid1 = new LedgerGrid(QStringLiteral("DBGrid1"), this);
    DBNavigator1 = Kit::ListNavigator(DBGrid1, QStringLiteral("DBNavigator1"), this);
    layout->addWidget(DBNavigator1);
    layout->addWidget(DBGrid1);
    Kit::DeclareKeys(this, {.escapeCloses = {DBGrid1}});
    // Without a connection the window still opens, with its grid left unbound.
    if (bank() && bank()->isConnected() && bank_sanati()) {
        DataSet &list = bank_sanati()->list_sorathaye_mali;
        // A list that is already open is used as it stands and not queried again.
        if (!list.isOpen())
            list.open(bank()->connection(), QStringLiteral("SELECT code, name FROM list_sorathaye_mali ORDER BY code"));
        DBGrid1->bind(&list, {{QStringLiteral("code"), ColCode}, {QStringLiteral("name"), ColStatementName}}, {},
                      QStringLiteral("name"));
    }
    resize(420, 320);
}
