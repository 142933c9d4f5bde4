/*
 * Asks for a date range and prints one of five treasury lists, chosen by a kind number. The kind
 * is kept as text in the hidden Label2, and the titles, the registration and the query all take it
 * from there, so setKind is the one place to change it. The window has no grid: BitBtn2Click loads
 * the lines and the banks and hands them straight to the report. The dates are filled on the first
 * activation only, the title on each one.
 */
#include "Unit_rize_daryafti.h"

#include "../BillingWindows.h"
#include "HandOver.h"
#include "ReportRows.h"
#include "Session.h"
#include "treasury/Liquidity.h"
#include "treasury/TreasuryTexts.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"
#include "windows/kit/HandOut.h"
#include "windows/report/RunReport.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace TreasuryText;

TForm_rize_daryafti::TForm_rize_daryafti(QWidget *parent)
    : KitWindow(QStringLiteral("Form_rize_daryafti"), ListTitle(1), parent)
{
    auto *layout = new QVBoxLayout(this);
    Label1 = Kit::Title(this, QStringLiteral("Label1"));
    Label2 = Kit::Hidden<QLabel>(this, QStringLiteral("Label2"));
    Label2->setText(QStringLiteral("1"));
    layout->addWidget(Label1);
    const Kit::FieldRows dates = Kit::DateRangeRows(this);
    Kit::HandOut(dates.fields, {&Edit1, &Edit2});
    layout->addLayout(dates.grid);
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), QStringLiteral("گزارش گيري"));
    BitBtn6 = Kit::Button(this, QStringLiteral("BitBtn6"), QStringLiteral("بازگشت"));
    layout->addLayout(Kit::ButtonRow({BitBtn2}, {BitBtn6}));
    layout->addStretch(1);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_rize_daryafti::BitBtn2Click);
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
    Kit::DateRangeKeys(Edit1, Edit2, BitBtn2);
    // Gives the window a valid kind and title even before a caller chooses one. It has to come
    // after both labels exist, since setKind writes to them.
    setKind(1);
    resize(460, 170);
}

// Changes the stored kind, the heading and the window title together so they cannot disagree. The
// number is not checked against a range here.
void TForm_rize_daryafti::setKind(int kind)
{
    Label2->setText(QString::number(kind));
    Label1->setText(ListTitle(kind));
    setWindowTitle(ListTitle(kind));
}

// Text that is not a number would give 0, which is none of the five kinds.
int TForm_rize_daryafti::kind() const { return Label2->text().toInt(); }

// The five lists share one instance name, so the kind, such as "4", is what tells their
// registrations apart.
QString TForm_rize_daryafti::registrationVariant() const { return Label2->text(); }

// Worked out at each call, so it follows a later setKind.
QString TForm_rize_daryafti::registrationCaption() const { return ListTitle(kind()); }

void TForm_rize_daryafti::activated()
{
    // Stands before the first-time check so that the heading matches the current kind on every
    // activation.
    Label1->setText(ListTitle(kind()));
    if (m_activatedOnce)
        return;
    m_activatedOnce = true;
    const SessionContext &s = Session();
    Edit1->setText(s.fiscalYearStart);
    const QString today = GetToday();
    // The year's end replaces today as soon as today reaches it, by a text comparison that relies
    // on both dates having the same year-first form. Without a year end, today is used.
    Edit2->setText(!s.fiscalYearEnd.isEmpty() && today >= s.fiscalYearEnd ? s.fiscalYearEnd : today);
}

void TForm_rize_daryafti::BitBtn2Click()
{
    // The code of the kind opened is the one asked.
    formCode();
    if (!allowed(BitBtn2))
        return;
    runAction([this] {
        const QSqlDatabase db = BillingWindows::db();
        const qint64 user = GetUserCode().toLongLong();
        const QString title = ListTitle(kind());
        // The heading travels through the database under the user's code: it is written first,
        // then read into entegal for the report.
        HandOver::write(db, user,
                        {{QStringLiteral("a"), title},
                         {QStringLiteral("b"), FromDateHeading + Edit1->text() + ToDateHeading + Edit2->text()}});
        ReportRows entegal(QStringLiteral("p_entegal"));
        HandOver::read(db, user, entegal);
        // The account settings are read once and given to both queries, so the banks and the lines
        // rest on the same accounts.
        const Liquidity::Accounts accounts = Liquidity::Accounts::fromSettings();
        Liquidity::openBanks(m_banks, db, GetFiscalYear(), accounts);
        Liquidity::openList(m_lines, db, GetFiscalYear(), kind(), Edit1->text(), Edit2->text(), accounts);
        // An empty m_pdf means a preview; otherwise the report is written to that path.
        RunReport(QStringLiteral("daryafti.rav"),
                  {{QStringLiteral("CompanyName"), Session().companyRecord.value(QStringLiteral("name")).toString()}},
                  {{m_lines.name(), &m_lines}, {m_banks.name(), &m_banks}, {entegal.name(), &entegal}},
                  m_pdf.isEmpty() ? ReportOutput::preview() : ReportOutput::pdf(m_pdf), this);
    });
}
