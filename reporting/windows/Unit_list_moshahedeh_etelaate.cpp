/*
 * Shows the result of a voucher search in a sortable grid, with printing, export and editing of
 * single cells. The rows belong to bank()->q; SearchResultModel is a sorting proxy over them, so a
 * grid row must be mapped to its source row before a value is read or written. Cells are read-only
 * until Panel1Click() has passed its checks and set the model's editing flag. After that,
 * setData() saves a cell to the database first and then updates the set.
 */
#include "Unit_list_moshahedeh_etelaate.h"

#include "Figures.h"
#include "DataSet.h"
#include "ReportRows.h"
#include "ReportingTexts.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "VoucherSearch.h"
#include "control/ControlTexts.h"
#include "control/VoucherReview.h"
#include "Money.h"
#include "helpers/TextHelpers.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/FormRegistry.h"
#include "windows/kit/Controls.h"
#include "ui/MessageService.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("مشاهده اطلاعات");

} // namespace

Qt::ItemFlags SearchResultModel::flags(const QModelIndex &index) const
{
    // The flag decides alone: while it is off, an editable flag granted by the source is removed
    // too.
    Qt::ItemFlags f = QSortFilterProxyModel::flags(index);
    return editing ? f | Qt::ItemIsEditable : f & ~Qt::ItemIsEditable;
}

// Returns false, leaving the set unchanged, when a precondition fails or the save does not
// succeed.
bool SearchResultModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    auto *set = qobject_cast<DataSet *>(sourceModel());
    if (!editing || !set || role != Qt::EditRole || !index.isValid() || !bank())
        return false;
    // Once sorted, grid row 0 may be source row 7, and the set knows only source rows.
    const int row = mapToSource(index).row();
    const QString alias = set->fieldNames().value(mapToSource(index).column());
    const int sanad = set->value(row, VoucherSearch::Alias::SanadNo).toInt();
    const int radif = set->value(row, VoucherSearch::Alias::Radif).toInt();
    const qint64 id = set->value(row, VoucherSearch::Alias::LineId).toLongLong();
    // The database comes first, so that a failed save cannot leave the grid showing a value that
    // was not stored.
    const bool ok = runAction([&] {
        VoucherSearch::saveCell(bank()->connection(), GetFiscalYear(), id, sanad, radif, alias, value.toString());
    });
    if (!ok)
        return false;
    const bool money = alias == VoucherSearch::Alias::Debit || alias == VoucherSearch::Alias::Credit;
    if (money) {
        // Text that does not parse as an amount leaves the cell null.
        const auto m = Figures::tryAmount(value.toString(), {}, Figures::Sign::Any, nullptr);
        set->setValue(row, alias, m ? m->toDb() : QVariant());
    } else {
        // Blank text becomes null; other text is kept as typed, with its outer spaces.
        set->setValue(row, alias, value.toString().trimmed().isEmpty() ? QVariant() : value);
    }
    return true;
}

TForm_list_moshahedeh_etelaate::TForm_list_moshahedeh_etelaate(QWidget *parent)
    : LedgerWindow(QStringLiteral("Form_list_moshahedeh_etelaate"), Caption, parent)
{
    auto *layout = new QVBoxLayout(this);
    DBGrid1 = Kit::Named(new QTableView(this), QStringLiteral("DBGrid1"), Caption);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model = new SearchResultModel(this);
    m_model->setSortRole(Qt::EditRole);
    DBGrid1->setModel(m_model);
    DrawAmountColumns(DBGrid1, QStringLiteral("mand,بدهکار,بستانکار,bedehkar,bestankar,mandeh,"));
    QHeaderView *header = DBGrid1->horizontalHeader();
    header->setSectionsClickable(true);
    // Each click sorts ascending, a second one on the same column too. Only the proxy is
    // reordered; the set keeps its order.
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int column) { m_model->sort(column, Qt::AscendingOrder); });
    layout->addWidget(DBGrid1, 1);

    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("بازگشت"));
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), QStringLiteral("چاپ"));
    Button1 = Kit::Button(this, QStringLiteral("Button1"), QStringLiteral("خروجي جدول در EXcel"));
    layout->addLayout(Kit::ButtonRow({BitBtn2, Button1}, {BitBtn1}));
    Panel1 = Kit::Label(this, QStringLiteral("Panel1"));
    Panel1->setMinimumHeight(18);
    Panel1->setFrameShape(QFrame::StyledPanel);
    // A QLabel has no clicked signal, so eventFilter() turns the mouse release into Panel1Click().
    Panel1->installEventFilter(this);
    layout->addWidget(Panel1);

    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn2Click(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { runAction([this] { Button1Click(); }); });
    Kit::EscapeCloses(this, {DBGrid1, BitBtn1, BitBtn2});
    resize(1100, 600);
}

bool TForm_list_moshahedeh_etelaate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel1 && event->type() == QEvent::MouseButtonRelease) {
        Panel1Click();
        return true;
    }
    return LedgerWindow::eventFilter(watched, event);
}

void TForm_list_moshahedeh_etelaate::showEvent(QShowEvent *event)
{
    LedgerWindow::showEvent(event);
    reload();
}

void TForm_list_moshahedeh_etelaate::reload()
{
    // The set is borrowed from bank(); without a bank the grid is emptied.
    m_model->setSourceModel(bank() ? &bank()->q : nullptr);
    // the declared columns: the line's id, which names the line an edit
    // writes, is not shown
    ShowDeclaredColumns(DBGrid1);
    DBGrid1->resizeColumnsToContents();
    if (m_model->rowCount() > 0)
        DBGrid1->setCurrentIndex(m_model->index(0, 0));
}

void TForm_list_moshahedeh_etelaate::BitBtn2Click()
{
    if (!allowed(BitBtn2) || !bank())
        return;
    // The template reads fixed names: the titles with "_" for a space.
    static const QStringList fields{
        VoucherSearch::Alias::SanadNo,      VoucherSearch::Alias::Date,        VoucherSearch::Alias::Radif,
        VoucherSearch::Alias::Moein,        VoucherSearch::Alias::MoeinName,   VoucherSearch::Alias::Tafsily1,
        VoucherSearch::Alias::Tafsily1Name, VoucherSearch::Alias::Description, VoucherSearch::Alias::Debit,
        VoucherSearch::Alias::Credit,       VoucherSearch::Alias::Reference,   VoucherSearch::Alias::DueDate};
    // names[i] is the print name of fields[i], so both lists must keep the same order and length.
    QStringList names;
    for (const QString &f : fields)
        names << QString(f).replace(QLatin1Char(' '), QLatin1Char('_'));
    ReportRows p_q(QStringLiteral("p_q"));
    p_q.reset(names);
    p_q.setMoneyFields({VoucherSearch::Alias::Debit, VoucherSearch::Alias::Credit});
    const DataSet &q = bank()->q;
    p_q.beginAppend();
    // Walks the proxy and maps each row back, so the print follows the order sorted on screen.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const int src = m_model->mapToSource(m_model->index(r, 0)).row();
        const int row = p_q.appendRow();
        // A field the search did not return stays unset in the row, but its column still exists
        // for the template.
        for (int i = 0; i < fields.size(); ++i)
            if (q.fieldIndex(fields[i]) >= 0)
                p_q.setValue(row, names[i], q.value(src, fields[i]));
    }
    p_q.endAppend();
    const SessionContext &s = Session();
    RunReport(QStringLiteral("print_hesab_darkasti_customer.rav"),
              {{QStringLiteral("CompanyName"), s.companyName}, {QStringLiteral("Today"), GetToday()}},
              {{QStringLiteral("p_q"), &p_q}}, m_output, this);
}

void TForm_list_moshahedeh_etelaate::Button1Click()
{
    if (!allowed(Button1))
        return;
    exportGrid(DBGrid1, ReportingTexts::DateHeading + GetToday());
}

// Unlocks editing after three steps in order: the prompt must be confirmed, the typed code must
// match, and the user must hold the edit permission. Once editing is on, a further click does
// nothing.
void TForm_list_moshahedeh_etelaate::Panel1Click()
{
    if (m_model->editing || !bank() || !bank()->isConnected())
        return;
    QString typed;
    if (!MessageService::instance().askText(ControlText::AccessCodeTitle, ControlText::AccessCodePrompt, typed, true))
        return;
    // Starts false, as a failed action never reaches the assignment.
    bool matches = false;
    if (!runAction([&] { matches = VoucherReview(bank()->connection(), GetFiscalYear()).accessCodeMatches(typed); }) ||
        !matches)
        return;
    if (!allowed(QStringLiteral("Panel1"), QStringLiteral("ويرايش")))
        return;
    // Both settings are needed: the flag makes the cells editable, and the triggers let the view
    // open an editor.
    m_model->editing = true;
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
}

void ShowSearchResult()
{
    auto *form = FormRegistry::get<TForm_list_moshahedeh_etelaate>(QStringLiteral("Form_list_moshahedeh_etelaate"));
    if (!form)
        return;
    // Called here because show() sends no show event to a window that is already visible, and the
    // new result would not appear.
    form->reload();
    form->show();
    form->raise();
    form->activateWindow();
}
