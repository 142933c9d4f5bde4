#include "Unit_list_sorathaye_mali.h"

#include "DataSet.h"
#include "Unit_bank_hesabdari.h"
#include "statements/StatementTexts.h"
#include "windows/kit/Controls.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace StatementTexts;

TForm_list_sorathaye_mali::TForm_list_sorathaye_mali(QWidget *parent)
    : LedgerWindow(QStringLiteral("Form_list_sorathaye_mali"), CaptionList, parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    DBNavigator1 = Kit::Named(new QWidget(this), QStringLiteral("DBNavigator1"));
    auto *nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    DBGrid1 = new LedgerGrid(QStringLiteral("DBGrid1"), this);
    // Right to left: "first" is the rightmost button and points right.
    const struct {
        const char *name;
        QStyle::StandardPixmap icon;
        int (*target)(int current, int count);
    } buttons[] = {
        {"nbFirst", QStyle::SP_MediaSkipForward, [](int, int) { return 0; }},
        {"nbPrior", QStyle::SP_MediaSeekForward, [](int c, int) { return qMax(0, c - 1); }},
        {"nbNext", QStyle::SP_MediaSeekBackward, [](int c, int n) { return qMin(n - 1, c + 1); }},
        {"nbLast", QStyle::SP_MediaSkipBackward, [](int, int n) { return n - 1; }},
    };
    for (const auto &b : buttons) {
        auto *button = Kit::ToolButton(DBNavigator1, QString::fromLatin1(b.name), {});
        button->setIcon(style()->standardIcon(b.icon));
        const auto target = b.target;
        connect(button, &QToolButton::clicked, this, [this, target] {
            DataSet *set = DBGrid1->dataSet();
            if (set && set->rowCount() > 0)
                Kit::MoveListTo(DBGrid1, target(Kit::ListRow(DBGrid1), set->rowCount()));
        });
        nav->addWidget(button);
    }
    nav->addStretch();
    layout->addWidget(DBNavigator1);
    layout->addWidget(DBGrid1);
    Kit::DeclareKeys(this, {.escapeCloses = {DBGrid1}});
    if (bank() && bank()->isConnected() && bank_sanati()) {
        DataSet &list = bank_sanati()->list_sorathaye_mali;
        if (!list.isOpen())
            list.open(bank()->connection(), QStringLiteral("SELECT code, name FROM list_sorathaye_mali ORDER BY code"));
        DBGrid1->bind(&list, {{QStringLiteral("code"), ColCode}, {QStringLiteral("name"), ColStatementName}}, {},
                      QStringLiteral("name"));
    }
    resize(420, 320);
}
