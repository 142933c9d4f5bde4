/*
 * Reports warehouse lines across several document types at once, ticked in two groups of check
 * boxes. prepare() creates the boxes and request() reads them, so prepare() has to run first.
 */
#include "Unit_report_talphighi_anbar.h"

#include "windows/kit/Controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TForm_report_talphighi_anbar::TForm_report_talphighi_anbar(QWidget *parent)
    : LineReportWindow(QStringLiteral("Form_report_talphighi_anbar"), QStringLiteral("گزارشگيري تلفيقي از انبار"),
                       false, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    // The groups are laid out empty here, above the filter fields; their check boxes come in
    // prepare().
    std::tie(GroupBox1, GroupBox2) = addTypeGroups(layout);
    layOutBody(layout,
               {QStringLiteral("کد کالا"), QStringLiteral("تاريخ"), QStringLiteral("سند انبار"),
                QStringLiteral("تفصيل"), QStringLiteral("معين"), QStringLiteral("في"), QStringLiteral("سند مالي")});
    resize(900, 600);
}

void TForm_report_talphighi_anbar::prepare()
{
    // The coefficient splits the types: 1 goes to the first group as a receipt, any other value to
    // the second as an issue. The conditions exclude each other, so a row can't appear in both
    // groups.
    receipts = typeChecks(GroupBox1, QStringLiteral("chgr1_"), QStringLiteral(" AND coefficient = 1"), 5);
    issues = typeChecks(GroupBox2, QStringLiteral("chgr2_"), QStringLiteral(" AND coefficient <> 1"), 5);
}

CombinedReport::LineRequest TForm_report_talphighi_anbar::request() const
{
    CombinedReport::LineRequest r = baseRequest();
    // Ticks from both groups are joined into one list of types, receipts first, so a single report
    // can mix the two directions.
    r.types = ticked(receipts) + ticked(issues);
    return r;
}

QString TForm_report_talphighi_anbar::templateName(bool subtotals) const
{
    return subtotals ? QStringLiteral("report_anbar_master_ditail.rav") : QStringLiteral("report_anbar_ditail.rav");
}
