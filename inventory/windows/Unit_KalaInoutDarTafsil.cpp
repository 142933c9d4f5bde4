/*
 * Serves two movement summaries from one window class, chosen by a constructor flag. With byMonth
 * false the window has two date fields and builds the detail-account summary; with it true Edit1
 * and Edit2 stay null and the monthly summary is built. prepare fills the type boxes and dates
 * once per opening, BitBtn1Click turns them into a request that fills rows, and the second button
 * exports the grid over those rows. The two classes at the end supply only name, caption and flag.
 */
#include "Unit_KalaInoutDarTafsil.h"

#include "helpers/TextHelpers.h"
#include "Session.h"
#include "reports/MovementSummaries.h"
#include "ui/MessageService.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

MovementSummaryWindow::MovementSummaryWindow(const QString &instanceName, const QString &caption, bool byMonth,
                                             QWidget *parent)
    : StockWindow(instanceName, caption, parent),
      m_byMonth(byMonth)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    std::tie(GroupBox1, GroupBox2) = addTypeGroups(layout);
    auto *row = new QHBoxLayout;
    // prepare and BitBtn1Click tell the two summaries apart by whether Edit1 is null, so both date
    // fields must be made here or neither.
    if (!byMonth) {
        const Kit::FieldRows dates =
            Kit::MakeFieldRows(this,
                               {{QStringLiteral("از تاريخ"), QStringLiteral("Edit1"), FieldKind::Date, 10},
                                {QStringLiteral("تا تاريخ"), QStringLiteral("Edit2"), FieldKind::Date, 10}},
                               2);
        Edit1 = dates[0];
        Edit2 = dates[1];
        row->addLayout(dates.grid);
    }
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("آماده سازی"));
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), QStringLiteral("خروجي جدول در EXcel"));
    row->addWidget(BitBtn1);
    row->addWidget(BitBtn2);
    row->addStretch(1);
    layout->addLayout(row);
    DBGrid1 = rowsGrid(QStringLiteral("DBGrid1"), &rows);
    // Naming the exceptions instead of the amount columns suits a table whose columns vary with
    // the summary.
    DrawAmountColumnsExcept(DBGrid1, QStringLiteral("کد,شرح کالا") /* by title */);
    layout->addWidget(DBGrid1, 1);
    connect(BitBtn1, &QPushButton::clicked, this, &MovementSummaryWindow::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { exportRows(DBGrid1, BitBtn2); });
    Kit::EscapeCloses(this, {DBGrid1, BitBtn1, BitBtn2});
    resize(1000, 600);
}

void MovementSummaryWindow::prepare()
{
    // A type goes to the receipts with coefficient 1 and to the issues with -1; one with another
    // coefficient appears in neither group.
    receipts = typeChecks(GroupBox1, QStringLiteral("chgr1_"), QStringLiteral(" AND coefficient = 1"), 5);
    issues = typeChecks(GroupBox2, QStringLiteral("chgr2_"), QStringLiteral(" AND coefficient = -1"), 5);
    if (Edit1) {
        Edit1->setText(Session().fiscalYearStart);
        Edit2->setText(GetToday());
    }
}

void MovementSummaryWindow::BitBtn1Click()
{
    runAction([this] {
        // Both groups go into one list: receipts 1 and 4 with issue 7 give 1, 4, 7. The dates
        // start empty and stay so for the monthly summary.
        MovementSummary::Request r{GetFiscalYear(), warehouse(), ticked(receipts) + ticked(issues), {}, {}};
        if (Edit1) {
            // typed dates are checked before they bound the query
            for (QLineEdit *e : {Edit1, Edit2}) {
                // An empty date passes. A wrong one throws before the summary is built, so rows
                // keeps its earlier content.
                const QString t = e->text().trimmed();
                if (!t.isEmpty() && !DateValidationMessage(t).isEmpty())
                    throw UserError(DateValidationMessage(t));
            }
            r.fromDate = Edit1->text();
            r.toDate = Edit2->text();
            MovementSummary::byDetailAccount(rows, db(), r);
        } else {
            MovementSummary::byMonth(rows, db(), r);
        }
        AutoSizeGridColumns(DBGrid1);
    });
}

TFormKalaInoutDarTafsil::TFormKalaInoutDarTafsil(QWidget *parent)
    : MovementSummaryWindow(QStringLiteral("FormKalaInoutDarTafsil"),
                            QStringLiteral("گزارش خلاصه وارده یا صادره اقلام برای هر تفصیل"), false, parent)
{}

TFormKalaInoutDarmonth::TFormKalaInoutDarmonth(QWidget *parent)
    : MovementSummaryWindow(QStringLiteral("FormKalaInoutDarmonth"),
                            QStringLiteral("گزارش خلاصه وارده یا صادره اقلام برای دوره زمانی"), true, parent)
{}
