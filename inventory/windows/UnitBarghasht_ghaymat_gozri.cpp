/*
 * Lists the valuation runs of one warehouse in the fiscal year and undoes the latest on request.
 * Each activation and each finished undo goes through refresh, which reloads the list, puts the
 * last run's number into the read-only Edit1 and hides the undo button when there is no run.
 * BitBtn2Click takes its number from that field, so list, field and button have to change
 * together. Label7 holds the warehouse code as text, and both the queries and the access
 * registration read it from there.
 */
#include "UnitBarghasht_ghaymat_gozri.h"

#include "FigureFields.h"
#include "InventoryWindows.h"
#include "QueryExec.h"
#include "Session.h"
#include "ui/MessageService.h"
#include "valuation/Valuation.h"
#include "valuation/ValuationTexts.h"
#include "vouchers/DeletedVoucherCopy.h"
#include "windows/Unit_main_hesabdari.h"
#include "windows/kit/Controls.h"
#include "windows/kit/PopupPanel.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <limits>

using namespace ValuationText;

TFormBarghasht_ghaymat_gozri::TFormBarghasht_ghaymat_gozri(QWidget *parent)
    : KitWindow(QStringLiteral("FormBarghasht_ghaymat_gozri"), UndoCaption, parent)
{
    QVBoxLayout *layout =
        InventoryWindows::addWarehouseHead(this, UndoCaption, &Label1, &Label7, QStringLiteral("Label7"));
    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setModel(&m_runs);
    m_runs.setTitle(QStringLiteral("sanad_g"), QStringLiteral("شماره سند مالي"));
    m_runs.setTitle(QStringLiteral("date_sanad"), QStringLiteral("تاريخ سند"));
    layout->addWidget(DBGrid1, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(Kit::Label(this, QStringLiteral("Label2"), QStringLiteral("شماره سند مالي")));
    Edit1 = Kit::Named(new QLineEdit(this), QStringLiteral("Edit1"), QStringLiteral("شماره سند مالي"));
    Edit1->setReadOnly(true);
    Edit1->setMaximumWidth(110);
    row->addWidget(Edit1);
    row->addStretch(1);
    layout->addLayout(row);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("کنترل و آماده سازي"));
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), UndoCaption);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { refresh(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &TFormBarghasht_ghaymat_gozri::BitBtn2Click);
    Kit::Keys keys;
    keys.escapeCloses = QList<QWidget *>{DBGrid1, Edit1, BitBtn1, BitBtn2};
    Kit::DeclareKeys(this, keys);
    resize(460, 380);
}

void TFormBarghasht_ghaymat_gozri::open(int warehouse, const QString &caption)
{
    // The number starts at "0", which BitBtn2Click turns down, so a number left from another
    // warehouse cannot be undone before refresh has run.
    InventoryWindows::showForWarehouse(this, Label7, Label1, warehouse, caption, [this] {
        m_runs.close();
        Edit1->setText(QStringLiteral("0"));
    });
}

int TFormBarghasht_ghaymat_gozri::warehouse() const { return Label7->text().toInt(); }

QString TFormBarghasht_ghaymat_gozri::registrationVariant() const { return Label7->text(); }

void TFormBarghasht_ghaymat_gozri::activated()
{
    runAction([this] { refresh(); });
}

void TFormBarghasht_ghaymat_gozri::refresh()
{
    // DISTINCT folds the rows that share a number and date into one line per run. The ascending
    // order matters: refresh takes the last row as the latest run.
    OpenQuery(m_runs, InventoryWindows::db(),
              QStringLiteral("SELECT DISTINCT sanad_g, date_sanad FROM list_inout WHERE r_year = ? AND anbar = ? AND "
                             "flag = 3 AND sanad_g IS NOT NULL AND sanad_g <> 0 ORDER BY date_sanad, sanad_g"),
              {GetFiscalYear(), warehouse()});
    // The latest run, by date then number, is the one offered.
    if (m_runs.rowCount() == 0) {
        Edit1->clear();
        BitBtn2->hide();
        return;
    }
    Edit1->setText(m_runs.value(m_runs.rowCount() - 1, QStringLiteral("sanad_g")).toString());
    BitBtn2->show();
}

void TFormBarghasht_ghaymat_gozri::BitBtn2Click()
{
    // The number is narrowed to int below, so anything outside 1 to the int maximum ends here
    // without a message. The access check stands last and is made only for a usable number.
    const std::optional<qint64> typed = FigureFields::wholeNumber(Edit1->text());
    if (!typed || *typed <= 0 || *typed > std::numeric_limits<int>::max() || !allowed(BitBtn2))
        return;
    const int number = int(*typed);
    // The question comes before runAction, so a refusal leaves without the gauge or the data
    // having been touched.
    if (!MessageService::instance().ask(UndoQuestion, {}))
        return;
    runAction([&] {
        const SessionContext &s = Session();
        // The gauge belongs to the main window, which may not exist; g is then null and each use
        // tests for it.
        QProgressBar *g = Form_main() ? Form_main()->sGauge1() : nullptr;
        if (g)
            g->show();
        Valuation::Undo undo(InventoryWindows::db(), s.userCode, s.fiscalYear, warehouse());
        const QString folder = Vouchers::DeletedVoucherFolder(
            s.currentDirectory.isEmpty() ? QDir::currentPath() : s.currentDirectory, s.fiscalYearTitle, s.fiscalYear);
        Valuation::UndoResult r;
        // A failed undo must also hide the gauge. Rethrowing leaves the error to runAction and
        // skips the success message below.
        try {
            r = undo.undo(number, folder, s.fiscalYearStart, s.fiscalYearEnd);
        } catch (...) {
            if (g)
                g->hide();
            throw;
        }
        if (g) {
            g->setValue(0);
            g->hide();
        }
        MessageService::instance().show(MessageService::Kind::Information, UndoDone, {});
        if (r.voucherStays)
            MessageService::instance().show(MessageService::Kind::Warning, UndoVoucherStays, {});
        // Reloading moves Edit1 to the run that is now the latest, or hides the button when none
        // is left.
        refresh();
    });
}
