/*
 * Lets the user enter, for one sending centre at a time, the quantity each receiving centre takes.
 * loadSenders fills the combo box from bank_sanati's j1 and ComboBox1Change then rebuilds the grid
 * from j4, so the senders must be loaded before a sender can be shown. An edited amount goes
 * straight to CostCentres::setQuantity, and a refused one makes the grid rebuild. The hidden
 * Label6 holds the mode that both the reading and the writing use, and m_loading tells the grid's
 * own filling apart from the user's edits.
 */
#include "Unit_sabt_magadir_tashim_sarbar.h"

#include "CostCentres.h"
#include "CostDataModule.h"
#include "CostTexts.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace CostText;

namespace {
namespace Col {
// Column numbers of DBGrid1; the header labels in the constructor and the cells set in
// ComboBox1Change must keep this order.
enum { Priority, Code, Name, Amount };
}
} // namespace

TForm_sabt_magadir_tashim_sarbar::TForm_sabt_magadir_tashim_sarbar(QWidget *parent)
    : KitWindow(QStringLiteral("Form_sabt_magadir_tashim_sarbar"), YearTitle.trimmed(), parent)
{
    QVBoxLayout *layout = Kit::HeadedLayout(this, &Label1, YearTitle, QStringLiteral("Label1"));
    Label6 = Kit::Label(this, QStringLiteral("Label6"), QStringLiteral("0"));
    Label6->hide();
    code_form = Kit::Label(this, QStringLiteral("code_form"), QStringLiteral("1019"));
    code_form->hide();
    auto *top = new QGridLayout;
    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"), CentreCode);
    Label3 = Kit::Label(this, QStringLiteral("Label3"));
    Label5 = Kit::Label(this, QStringLiteral("Label5"));
    top->addWidget(Kit::Label(this, QStringLiteral("Label2"), CentreCode), 0, 0);
    top->addWidget(ComboBox1, 0, 1);
    top->addWidget(Label3, 0, 2);
    top->addWidget(Kit::Label(this, QStringLiteral("Label4"), CostText::Priority), 0, 3);
    top->addWidget(Label5, 0, 4);
    layout->addLayout(top);
    DBGrid1 = Kit::Named(new QTableWidget(this), QStringLiteral("DBGrid1"));
    DBGrid1->setColumnCount(4);
    DBGrid1->setHorizontalHeaderLabels({Priority, CentreCode, CentreName, Quantity});
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(DBGrid1, 1);

    // activated comes only from a choice by the user, so code that changes the list must call
    // ComboBox1Change itself, as loadSenders does.
    connect(ComboBox1, &QComboBox::activated, this, [this] { runAction([this] { ComboBox1Change(); }); });
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (m_loading || column != Col::Amount)
            return;
        const bool stored = runAction([&] {
            CostCentres::setQuantity(bank()->connection(), GetFiscalYear(), ComboBox1->currentText(),
                                     DBGrid1->item(row, Col::Code)->text(), mode(),
                                     DBGrid1->item(row, Col::Amount)->text());
        });
        // Queued because the rebuild removes the very cell whose change is still being signalled;
        // it runs once the grid has finished with the edit.
        if (!stored) // a refused or failed edit shows the stored quantity again
            QMetaObject::invokeMethod(
                this, [this] { runAction([this] { ComboBox1Change(); }); }, Qt::QueuedConnection);
    });
    resize(720, 500);
}

void TForm_sabt_magadir_tashim_sarbar::openFor(const QString &title, const QString &modeText, const QString &codeForm)
{
    // The labels are set before loadSenders, since ComboBox1Change takes the mode from Label6 and
    // would otherwise show the rows of the earlier mode.
    Label1->setText(title);
    Label6->setText(modeText);
    code_form->setText(codeForm);
    formCode();
    runAction([this] { loadSenders(); });
    execModal();
}

// Text that is no number, or a number outside 0 to 12, counts as the year mode: "7" gives 7, while
// "13" and "" give 0.
int TForm_sabt_magadir_tashim_sarbar::mode() const
{
    const int m = Label6->text().toInt();
    return m >= 0 && m <= 12 ? m : 0;
}

QString TForm_sabt_magadir_tashim_sarbar::registrationVariant() const { return code_form->text(); }

void TForm_sabt_magadir_tashim_sarbar::activated()
{
    runAction([this] { loadSenders(); });
}

void TForm_sabt_magadir_tashim_sarbar::loadSenders()
{
    Tbank_sanati *m = bank_sanati();
    if (!m)
        return;
    CostDataModule::openSenders(*m, bank()->connection(), GetFiscalYear());
    const QString shown = ComboBox1->currentText();
    {
        const QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
        for (int row = 0; row < m->j1.rowCount(); ++row)
            ComboBox1->addItem(m->j1.value(row, QStringLiteral("markaz_hazineh")).toString());
        // The sender shown before the refill is kept if it is still listed. With 20 shown, a new
        // list 10, 20, 30 stays on 20, a list 10, 30 goes to 10, and an empty list selects
        // nothing.
        const int again = ComboBox1->findText(shown);
        ComboBox1->setCurrentIndex(again >= 0 ? again : (ComboBox1->count() > 0 ? 0 : -1));
    }
    ComboBox1Change();
}

void TForm_sabt_magadir_tashim_sarbar::ComboBox1Change()
{
    Tbank_sanati *m = bank_sanati();
    if (!m)
        return;
    m_loading = true;
    DBGrid1->setRowCount(0);
    m_loading = false;
    const QString sender = ComboBox1->currentText();
    const int row = sender.isEmpty() ? -1 : m->j1.find(QStringLiteral("markaz_hazineh"), sender);
    // With no sender chosen, or one that j1 does not hold, the grid stays empty and no quantity
    // rows are touched.
    if (row < 0) {
        Label3->clear();
        Label5->clear();
        return;
    }
    Label3->setText(m->j1.value(row, QStringLiteral("sharh_markaz_hazineh")).toString());
    Label5->setText(m->j1.value(row, QStringLiteral("olaviat")).toString());
    DBGrid1->horizontalHeaderItem(Col::Amount)
        ->setText(QuantityPrefix + m->j1.value(row, QStringLiteral("makaz_tashim")).toString());
    const QSqlDatabase db = bank()->connection();
    // Must come before openSenderRows, so that the rows read into j4 are those the resync left.
    CostCentres::resync(db, GetFiscalYear(), sender, mode());
    CostDataModule::openSenderRows(*m, db, GetFiscalYear(), sender, mode());
    // Setting an item fires cellChanged; without this flag each amount filled in here would be
    // written back as if the user had typed it.
    m_loading = true;
    const DataSet &rows = m->j4;
    DBGrid1->setRowCount(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r) {
        auto fixed = [](const QString &text) {
            auto *item = new QTableWidgetItem(text);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            return item;
        };
        DBGrid1->setItem(r, Col::Priority, fixed(rows.value(r, QStringLiteral("olaviat")).toString()));
        DBGrid1->setItem(r, Col::Code, fixed(rows.value(r, QStringLiteral("markaz_hazineh_jazb_konandeh")).toString()));
        DBGrid1->setItem(r, Col::Name, fixed(rows.value(r, QStringLiteral("sharh_markaz_hazineh")).toString()));
        // An unentered quantity shows as an empty cell, which keeps it apart from an entered 0.
        const QVariant q = rows.value(r, QStringLiteral("meghdar"));
        DBGrid1->setItem(r, Col::Amount,
                         new QTableWidgetItem(q.isNull() ? QString() : Money::fromDb(q).toGroupedString()));
    }
    m_loading = false;
}
