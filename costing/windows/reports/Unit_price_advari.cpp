/*
 * Asks for a first month and a number of months, has them checked as a period and passes it to the
 * handler of the current mode. The mode word and centre type wait in hidden labels between the
 * menu item and the button. Handlers sit in one table shared by all instances and must be
 * registered before the button is pressed.
 */
#include "Unit_price_advari.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "windows/Unit_tashim_sarbar.h"
#include "reports/CostReportTexts.h"
#include "ui/MessageService.h"
#include "windows/FormRegistry.h"
#include "windows/helpers/TextFields.h"
#include "windows/kit/Controls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace CostReportText;

namespace {
QHash<QString, TForm_price_advari::ModeRun> &modes()
{
    // Created on first use, so modes can be registered before any window exists.
    static QHash<QString, TForm_price_advari::ModeRun> m;
    return m;
}
} // namespace

TForm_price_advari::TForm_price_advari(QWidget *parent)
    : KitWindow(QStringLiteral("Form_price_advari"), PeriodCaption, parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    Label1 = Kit::Label(this, QStringLiteral("Label1"), FromMonth);
    Label2 = Kit::Label(this, QStringLiteral("Label2"), For);
    Label3 = Kit::Label(this, QStringLiteral("Label3"), Month);
    ComboBox2 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox2"), FromMonth);
    ComboBox2->setEditable(false); // pick-only: a typed name never stands for a month
    ComboBox2->setMinimumWidth(140);
    Edit1 = Kit::Edit(this, QStringLiteral("Edit1"), Month);
    SetFieldKind(Edit1, FieldKind::Number, 2);
    // Only the starting value: reopening the window refills the months but leaves the count as
    // last typed.
    Edit1->setText(QStringLiteral("3"));
    Edit1->setMaximumWidth(50);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ComboBox2, 0, 1);
    grid->addWidget(Label2, 0, 2);
    grid->addWidget(Edit1, 0, 3);
    grid->addWidget(Label3, 0, 4);
    layout->addLayout(grid);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), ComputeAndShow);
    layout->addLayout(Kit::ButtonRow({BitBtn1}));
    Label4 = Kit::Hidden<QLabel>(this, QStringLiteral("Label4"));
    // The mode in force until setMode() is first called.
    Label4->setText(QStringLiteral("tashim"));
    Label5 = Kit::Hidden<QLabel>(this, QStringLiteral("Label5"));
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_price_advari::BitBtn1Click);
    Kit::DeclareKeys(this, {.enterOrder = {ComboBox2, Edit1, BitBtn1}, .escapeCloses = {ComboBox2, Edit1, BitBtn1}});
}

// A second registration under the same word replaces the first.
void TForm_price_advari::registerMode(const QString &mode, const ModeRun &run) { modes().insert(mode, run); }

bool TForm_price_advari::hasMode(const QString &mode) { return modes().contains(mode); }

void TForm_price_advari::setMode(const QString &mode, const QString &centreType)
{
    // Both labels are set together, so an item without a centre type clears the one left by an
    // earlier item.
    Label4->setText(mode);
    Label5->setText(centreType);
}

void TForm_price_advari::openFor(const QString &mode, const QString &centreType)
{
    setMode(mode, centreType);
    // The result is not tested: the window opens even when the months could not be loaded.
    runAction([this] { fillMonths(); });
    show();
    raise();
    activateWindow();
}

void TForm_price_advari::fillMonths()
{
    ComboBox2->clear();
    if (!bank())
        return;
    for (const CostPeriod::Month &m : CostPeriod::monthsOfYear(bank()->connection(), GetFiscalYear()))
        ComboBox2->addItem(m.name);
    // Refilling returns the choice to the first month; an empty list has no choice, and its month
    // text is empty.
    ComboBox2->setCurrentIndex(ComboBox2->count() > 0 ? 0 : -1);
}

void TForm_price_advari::activated()
{
    runAction([this] { fillMonths(); });
    ComboBox2->setFocus();
}

void TForm_price_advari::BitBtn1Click()
{
    if (!allowed(BitBtn1))
        return;
    runAction([this] {
        // The items carry no code, so the month is identified by its name. Nothing below runs
        // unless the check returns a period.
        const CostPeriod::Period period =
            CostPeriod::check(bank()->connection(), GetFiscalYear(), ComboBox2->currentText(), Edit1->text());
        // The allocation table takes the period's first position whatever the mode.
        if (auto *table = FormRegistry::get<TForm_tashim_sarbar>(QStringLiteral("Form_tashim_sarbar")))
            table->month->setText(QString::number(period.first.position));
        const auto it = modes().constFind(Label4->text());
        if (it == modes().constEnd())
            return;
        // The handler is copied out of the table, so it stays valid even if the table changes
        // while it runs.
        const ModeRun run = *it;
        run(*this, period);
    });
}
