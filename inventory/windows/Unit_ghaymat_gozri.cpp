/*
 * Checks one warehouse's stock lines up to a typed date, shows how many problems stand in the way,
 * and then values the lines and issues the voucher. The two buttons share m_run: BitBtn1Click
 * builds it, runs the check and reveals Panel1 when the run is ready, and BitBtn2Click hands that
 * same object the voucher number and texts. Label7 holds the warehouse code as text, and both the
 * check and the error list read it from there. Opening the window for a warehouse drops the
 * previous run, so a new check has to come first.
 */
#include "Unit_ghaymat_gozri.h"

#include "InventoryWindows.h"
#include "Session.h"
#include "Unit_list_error.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"
#include "valuation/ValuationTexts.h"
#include "windows/FormRegistry.h"
#include "windows/Unit_main_hesabdari.h"
#include "windows/helpers/TextFields.h"
#include "windows/kit/Controls.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ValuationText;

namespace {

// Makes a display field for a count: read-only, and "0" until a check fills it. The caption given
// here goes to Kit::Named; the visible label beside the field is added separately in the
// constructor.
QLineEdit *counterField(QWidget *parent, const QString &name, const QString &caption)
{
    auto *e = Kit::Named(new QLineEdit(parent), name, caption);
    e->setReadOnly(true);
    e->setText(QStringLiteral("0"));
    e->setMaximumWidth(110);
    return e;
}

// The progress bar belongs to the main window, so this is null while there is no main window.
// Callers have to test the result.
QProgressBar *gauge() { return Form_main() ? Form_main()->sGauge1() : nullptr; }

} // namespace

// Builds the date row, five problem rows, the total row and the hidden voucher panel, then
// connects the signals. Widgets come before connections because the handlers dereference them.
TForm_ghaymat_gozri::TForm_ghaymat_gozri(QWidget *parent)
    : KitWindow(QStringLiteral("Form_ghaymat_gozri"), FormCaption, parent)
{
    QVBoxLayout *layout =
        InventoryWindows::addWarehouseHead(this, FormCaption, &Label1, &Label7, QStringLiteral("Label7"));

    auto *grid = new QGridLayout;
    DateEdit1 = Kit::Named(new QLineEdit(this), QStringLiteral("DateEdit1"), QStringLiteral("قيمت گذاري لغايت تاريخ"));
    SetFieldKind(DateEdit1, FieldKind::Date);
    DateEdit1->setMaximumWidth(110);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("کنترل و آماده سازي"));
    grid->addWidget(Kit::Label(this, QStringLiteral("Label2"), QStringLiteral("قيمت گذاري لغايت تاريخ")), 0, 0);
    grid->addWidget(DateEdit1, 0, 1);
    grid->addWidget(BitBtn1, 0, 2);
    Edit1 = counterField(this, QStringLiteral("Edit1"), QStringLiteral("فاقد ريالي اول دوره "));
    Edit2 = counterField(this, QStringLiteral("Edit2"), QStringLiteral("قيمت گذاري نشده"));
    Edit3 = counterField(this, QStringLiteral("Edit3"), QStringLiteral("تشخيص حساب داده نشده"));
    Edit4 = counterField(this, QStringLiteral("Edit4"), QStringLiteral("سند تاييد نشده"));
    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"), QStringLiteral("خروج اشتباه"));
    // Editable so that setEditText can show a count that is not among the items, with the inner
    // edit read-only so the user cannot type over it.
    ComboBox1->setEditable(true);
    ComboBox1->lineEdit()->setReadOnly(true);
    ComboBox1->setMaximumWidth(110);
    ComboBox1->setEditText(QStringLiteral("0"));
    const QList<QPair<QWidget *, QString>> rows = {{Edit1, QStringLiteral("فاقد ريالي اول دوره ")},
                                                   {Edit2, QStringLiteral("قيمت گذاري نشده")},
                                                   {Edit3, QStringLiteral("تشخيص حساب داده نشده")},
                                                   {Edit4, QStringLiteral("سند تاييد نشده")},
                                                   {ComboBox1, QStringLiteral("خروج اشتباه")}};
    // Runs parallel to rows: the entry at the same index is the error class behind that row's
    // button. Reordering one list without the other would open the wrong errors.
    const int classes[] = {Valuation::ItemOrAccount, Valuation::NotPriced, Valuation::AccountUndetermined,
                           Valuation::NotConfirmed, Valuation::WrongIssue};
    // Names and grid rows follow from the index. For i = 1 the row gets Label11, Edit2 and
    // BitBtn4, sits in grid row 2 and opens the NotPriced list.
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(Kit::Label(this, QStringLiteral("Label%1").arg(10 + i), rows[i].second), i + 1, 0);
        grid->addWidget(rows[i].first, i + 1, 1);
        auto *view = Kit::Button(this, QStringLiteral("BitBtn%1").arg(3 + i), QStringLiteral("مشاهده خطا"));
        viewButtons << view;
        grid->addWidget(view, i + 1, 2);
        // Copied for the lambda, which runs long after the loop and its index are gone.
        const int cls = classes[i];
        connect(view, &QPushButton::clicked, this, [this, cls] { showErrors(cls); });
    }
    Edit5 = counterField(this, QStringLiteral("Edit5"), QStringLiteral("تعداد رديف براي قيمت گذاري"));
    grid->addWidget(Kit::Label(this, QStringLiteral("Label15"), QStringLiteral("تعداد رديف براي قيمت گذاري")), 6, 0);
    grid->addWidget(Edit5, 6, 1);
    BitBtn8 = Kit::Button(this, QStringLiteral("BitBtn8"), QStringLiteral("مشاهده کل خطا"));
    grid->addWidget(BitBtn8, 6, 2);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto *panel = new QGridLayout(Panel1);
    Edit6 = Kit::Named(new QLineEdit(Panel1), QStringLiteral("Edit6"), QStringLiteral("شرح بد"));
    Edit7 = Kit::Named(new QLineEdit(Panel1), QStringLiteral("Edit7"), QStringLiteral("شرح بس"));
    Edit8 = Kit::Named(new QLineEdit(Panel1), QStringLiteral("Edit8"), QStringLiteral("شماره سند مالي"));
    SetFieldKind(Edit8, FieldKind::Number, 9);
    Edit8->setMaximumWidth(110);
    Edit6->setMaxLength(100);
    Edit7->setMaxLength(100);
    panel->addWidget(Kit::Label(Panel1, QStringLiteral("Label16"), QStringLiteral("شرح بد")), 0, 0);
    panel->addWidget(Edit6, 0, 1);
    panel->addWidget(Kit::Label(Panel1, QStringLiteral("Label17"), QStringLiteral("شرح بس")), 1, 0);
    panel->addWidget(Edit7, 1, 1);
    panel->addWidget(Kit::Label(Panel1, QStringLiteral("Label18"), QStringLiteral("شماره سند مالي")), 2, 0);
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(Edit8);
    numberRow->addStretch(1);
    panel->addLayout(numberRow, 2, 1);
    BitBtn2 = Kit::Button(Panel1, QStringLiteral("BitBtn2"), QStringLiteral("قيمت گذاري و صدور سند صادره"));
    panel->addWidget(BitBtn2, 3, 1, Qt::AlignLeft);
    layout->addWidget(Panel1);
    layout->addStretch(1);
    // The panel stays out of reach until a check finds the run ready.
    Panel1->hide();

    connect(BitBtn1, &QPushButton::clicked, this, &TForm_ghaymat_gozri::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_ghaymat_gozri::BitBtn2Click);
    connect(BitBtn8, &QPushButton::clicked, this, [this] { showErrors(std::nullopt); });
    // A run values what the check listed under the check's date: another
    // date needs another check.
    connect(DateEdit1, &QLineEdit::textChanged, Panel1, &QWidget::hide);
    Kit::Keys keys;
    keys.enterOrder = QList<QWidget *>{DateEdit1, BitBtn1};
    keys.escapeCloses = QList<QWidget *>{DateEdit1, BitBtn1, Edit6, Edit7, Edit8, BitBtn2};
    Kit::DeclareKeys(this, keys);
    resize(620, 420);
}

void TForm_ghaymat_gozri::open(int warehouse, const QString &caption)
{
    InventoryWindows::showForWarehouse(this, Label7, Label1, warehouse, caption, [this] {
        // Without a run BitBtn2Click returns at once, so a check made for the previous warehouse
        // cannot be used for the new one.
        m_run.reset();
        // The cast gives null when no such window is found or it has another type, and then there
        // is nothing to close.
        if (auto *list = qobject_cast<TForm_list_error *>(FormRegistry::existing(QStringLiteral("Form_list_error"))))
            list->close();
        resetCounters();
        Panel1->hide();
    });
}

// Reads the code back from the hidden label; text that is not a number gives 0.
int TForm_ghaymat_gozri::warehouse() const { return Label7->text().toInt(); }

QString TForm_ghaymat_gozri::registrationVariant() const { return Label7->text(); }

// Puts today's date in on the first activation. Later activations leave the field alone, so a
// typed date survives switching windows, and a date cleared after a run stays empty.
void TForm_ghaymat_gozri::activated()
{
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    DateEdit1->setText(GetToday());
}

TForm_list_error *TForm_ghaymat_gozri::errorList() const
{
    return FormRegistry::get<TForm_list_error>(QStringLiteral("Form_list_error"));
}

void TForm_ghaymat_gozri::showErrors(std::optional<int> cls, const QStringList &notes)
{
    if (auto *list = errorList())
        list->open(warehouse(), cls, notes);
}

// clear() empties the combo's text along with its items, so the "0" has to be written afterwards.
void TForm_ghaymat_gozri::resetCounters()
{
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5})
        e->setText(QStringLiteral("0"));
    ComboBox1->clear();
    ComboBox1->setEditText(QStringLiteral("0"));
}

// ComboBox1 is left out because its count does not come from the check: BitBtn2Click fills it when
// a run reports wrong issues.
void TForm_ghaymat_gozri::showCounters(const Valuation::Counters &c)
{
    Edit1->setText(QString::number(c.noOpening));
    Edit2->setText(QString::number(c.notPriced));
    Edit3->setText(QString::number(c.noAccount));
    Edit4->setText(QString::number(c.notConfirmed));
    Edit5->setText(QString::number(c.lines));
}

// Starts a new check from nothing. When allowed() refuses, the previous run, the counters and the
// panel stay as they were.
void TForm_ghaymat_gozri::BitBtn1Click()
{
    if (!allowed(BitBtn1))
        return;
    runAction([this] {
        // Replaces an earlier run, so user, fiscal year and warehouse are taken afresh for this
        // check.
        m_run = std::make_unique<Valuation::Run>(InventoryWindows::db(), GetUserCode(), GetFiscalYear(), warehouse());
        if (m_run->firstPreparation())
            MessageService::instance().show(MessageService::Kind::Information, FirstPreparation, {});
        // Old errors, counters and the panel go before the date is tested. An empty or invalid
        // date therefore ends with zeros and no panel, not with the results of an earlier check.
        m_run->clearErrors();
        resetCounters();
        Panel1->hide();
        const QString date = DateEdit1->text().trimmed();
        if (date.isEmpty() || !ValidateDate(date))
            return;
        showCounters(m_run->check(date));
        if (m_run->ready()) {
            // Both voucher texts start from the same description. The user may change either one,
            // and BitBtn2Click reads the fields again.
            const QString text = m_run->description(date);
            Edit6->setText(text);
            Edit7->setText(text);
            Panel1->show();
            Edit6->setFocus();
        }
    });
}

void TForm_ghaymat_gozri::BitBtn2Click()
{
    // Changing the date hides the panel but keeps m_run, so a non-null run is not enough: the
    // visible panel is what shows that the check still matches the date.
    if (!m_run || !Panel1->isVisible())
        return;
    runAction([this] {
        // The number is checked before the progress bar is touched and before the run starts.
        const int number = m_run->checkVoucherNumber(Edit8->text());
        QProgressBar *g = gauge();
        if (g) {
            g->setMinimum(0);
            // A range of 0 to 0 would turn the bar into a busy indicator, so an empty run gets a
            // maximum of 1, while 250 lines give 250.
            g->setMaximum(std::max(1, int(m_run->lines().size())));
            g->show();
        }
        // Hides the bar on the way out of the action, whether by an early return, the normal end
        // or an exception.
        struct HideGauge {
            QProgressBar *g;
            ~HideGauge()
            {
                if (g)
                    g->hide();
            }
        } hide{g};
        const Valuation::RunResult r =
            m_run->run(number, Edit6->text(), Edit7->text(), Label1->text(), [g](int done, int) {
                if (g) {
                    g->setValue(done);
                    // Lets the bar repaint during the run. User input is held back, so a click
                    // cannot start a second run or change the fields in the middle of this one.
                    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                }
            });
        // Wrong issues end the action with the panel and the date still in place, so the user can
        // run again after correcting them.
        if (!r.wrongIssues.isEmpty()) {
            ComboBox1->clear();
            ComboBox1->addItems(r.wrongIssues);
            // Comes after addItems, which selects the first item of an empty combo and shows its
            // text. With three wrong issues the field reads "3" and the list holds the three
            // entries.
            ComboBox1->setEditText(QString::number(r.wrongIssues.size()));
            MessageService::instance().show(MessageService::Kind::Warning, RunFailed, {});
            return;
        }
        if (!r.done)
            return;
        MessageService::instance().show(MessageService::Kind::Information, RunDone, {});
        // Clearing the date also fires the textChanged connection that hides the panel; another
        // run then needs a new date and a new check.
        DateEdit1->clear();
        Panel1->hide();
        // Rows without an account do not undo a finished run. They are shown afterwards in the
        // error list, with the two notes about missing debit and credit lines.
        if (r.rowsWithoutAccount > 0)
            showErrors(Valuation::ItemOrAccount, {NoLineDebit, NoLineCredit});
    });
}
