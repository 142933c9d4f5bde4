/*
 * Runs the bank liquidity report for a date range and shows, prints or exports its result.
 * BitBtn2Click fills m_rows, the one result that the grid shows and the print sends; the Excel
 * export takes what the grid holds. Neither the print nor the export queries again, so the report
 * has to be run first. Focusing a date field empties m_rows, so a result does not stay beside
 * dates typed after it. Each of the three actions checks its access right before its work starts.
 */
#include "Unit_gozaresh_nagdinegi.h"

#include "../BillingWindows.h"
#include "HandOver.h"
#include "Session.h"
#include "treasury/Liquidity.h"
#include "treasury/TreasuryTexts.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"
#include "windows/kit/HandOut.h"
#include "windows/kit/PopupPanel.h"
#include "windows/report/RunReport.h"

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace TreasuryText;

namespace {

/// The dates of a first opening: the year's start, and today unless the
/// year ends before it.
void setOpeningDates(QLineEdit *from, QLineEdit *to)
{
    const SessionContext &s = Session();
    from->setText(s.fiscalYearStart);
    const QString today = GetToday();
    // The dates are compared as text, which gives the right order only while both are written year
    // first with padded months and days. With a year end of 1403/12/30, a today of 1404/01/05
    // gives 1403/12/30, while 1403/07/01 stays as it is. An empty year end leaves today.
    to->setText(!s.fiscalYearEnd.isEmpty() && today >= s.fiscalYearEnd ? s.fiscalYearEnd : today);
}

} // namespace

TForm_gozaresh_nagdinegi::TForm_gozaresh_nagdinegi(QWidget *parent)
    : KitWindow(QStringLiteral("Form_gozaresh_nagdinegi"), CaptionLiquidity, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Kit::Title(this, QStringLiteral("Label1"), CaptionLiquidity));
    auto *top = new QHBoxLayout;
    const Kit::FieldRows dates = Kit::DateRangeRows(this);
    Kit::HandOut(dates.fields, {&Edit1, &Edit2});
    top->addLayout(dates.grid);
    RadioButton1 = Kit::Radio(this, QStringLiteral("RadioButton1"), QStringLiteral("داراي گردش"));
    RadioButton2 = Kit::Radio(this, QStringLiteral("RadioButton2"), QStringLiteral("کل حسابها"));
    // Only this button's state goes to the report, so the first run is limited to accounts with
    // movement unless the user picks the other.
    RadioButton1->setChecked(true);
    top->addWidget(RadioButton1);
    top->addWidget(RadioButton2);
    top->addStretch(1);
    layout->addLayout(top);
    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    // The grid shows m_rows itself, so filling or clearing the rows is enough to change what is on
    // screen.
    DBGrid1->setModel(&m_rows);
    layout->addWidget(DBGrid1, 1);
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), QStringLiteral("گزارش گيري"));
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("چاپ گزارش"));
    Button1 = Kit::Button(this, QStringLiteral("Button1"), QStringLiteral("خروجي جدول در Excel"));
    BitBtn6 = Kit::Button(this, QStringLiteral("BitBtn6"), QStringLiteral("بازگشت"));
    layout->addLayout(Kit::ButtonRow({BitBtn2, BitBtn1, Button1}, {BitBtn6}));

    connect(BitBtn2, &QPushButton::clicked, this, &TForm_gozaresh_nagdinegi::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_gozaresh_nagdinegi::BitBtn1Click);
    connect(Button1, &QPushButton::clicked, this, &TForm_gozaresh_nagdinegi::Button1Click);
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
    Kit::DateRangeKeys(Edit1, Edit2, BitBtn2);
    // eventFilter sees only the objects it is installed on, and clearing the result depends on it
    // for both dates.
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    resize(1180, 560);
}

void TForm_gozaresh_nagdinegi::activated()
{
    // A window can be activated many times. The flag keeps a later activation from overwriting
    // dates the user has typed.
    if (m_activatedOnce)
        return;
    m_activatedOnce = true;
    setOpeningDates(Edit1, Edit2);
}

// Focus alone clears the rows, even when the date is then left unchanged. The event is still
// passed to the base class, so the field takes the focus as usual.
bool TForm_gozaresh_nagdinegi::eventFilter(QObject *watched, QEvent *event)
{
    // Entering a date closes the result.
    if ((watched == Edit1 || watched == Edit2) && event->type() == QEvent::FocusIn)
        m_rows.clear();
    return KitWindow::eventFilter(watched, event);
}

void TForm_gozaresh_nagdinegi::BitBtn2Click()
{
    if (!allowed(BitBtn2))
        return;
    runAction([this] {
        // The rows are fetched in full before m_rows is touched, so an exception from the query
        // leaves the grid as it was.
        const auto rows = Liquidity::report(BillingWindows::db(), GetFiscalYear(), Edit1->text(), Edit2->text(),
                                            Liquidity::Accounts::fromSettings(), RadioButton1->isChecked());
        Liquidity::fill(m_rows, rows);
        // Widths are measured from the cells, so this has to follow the fill.
        DBGrid1->resizeColumnsToContents();
    });
}

void TForm_gozaresh_nagdinegi::BitBtn1Click()
{
    if (!allowed(BitBtn1))
        return;
    runAction([this] {
        const QSqlDatabase db = BillingWindows::db();
        const qint64 user = GetUserCode().toLongLong();
        // The title and the date line are stored under the user's code and then read back into
        // entegal, the form in which the report receives them. The write must come before the
        // read.
        HandOver::write(db, user,
                        {{QStringLiteral("a"), CaptionLiquidity},
                         {QStringLiteral("b"), FromDateHeading + Edit1->text() + ToDateHeading + Edit2->text()}});
        ReportRows entegal(QStringLiteral("p_entegal"));
        HandOver::read(db, user, entegal);
        // Each data set is passed under its own name. The dates in the heading come from the
        // fields, the rows from the last run.
        RunReport(QStringLiteral("gozaresh_nagdinegi.rav"),
                  {{QStringLiteral("CompanyName"), Session().companyRecord.value(QStringLiteral("name")).toString()}},
                  {{m_rows.name(), &m_rows}, {entegal.name(), &entegal}},
                  m_pdf.isEmpty() ? ReportOutput::preview() : ReportOutput::pdf(m_pdf), this);
    });
}

void TForm_gozaresh_nagdinegi::Button1Click()
{
    // This right is asked by object name and a caption of its own, because the text on the button
    // is worded differently.
    if (!allowed(Button1->objectName(), QStringLiteral("ارسال به اکسل")))
        return;
    runAction([this] { exportGrid(DBGrid1, BillingWindows::dateHeading()); });
}
