/*
 * Gathers an account range, two dates, a layout and a sort choice, fills three row sets from them
 * and passes these to a report template. Activation supplies defaults for the fields, and the
 * button handler reads the fields, so whatever they hold at that moment decides the report.
 * PrintAccountCard drives the same registered form from outside: it writes the fields and then
 * either runs the button handler or brings the form up.
 */
#include "Unit_print_hesab.h"

#include "AccountCards.h"
#include "windows/FormRegistry.h"
#include "HandOver.h"
#include "ReportInput.h"
#include "ReportingTexts.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace ReportingTexts;

TForm_print_hesab::TForm_print_hesab(QWidget *parent)
    : ReportWindow(QStringLiteral("Form_print_hesab"), CaptionKartHesab, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fieldRows({{&Edit3, {FromAccount, QStringLiteral("Edit3"), FieldKind::Code, 9}},
                                 {&Edit4, {UpTo, QStringLiteral("Edit4"), FieldKind::Code, 9}},
                                 {&Edit1, {FromDate, QStringLiteral("Edit1"), FieldKind::Date}},
                                 {&Edit2, {UpTo, QStringLiteral("Edit2"), FieldKind::Date}}},
                                2)
                          .grid);

    auto *groups = new QHBoxLayout;
    groups->addWidget(optionColumn(PrintKind,
                                   {{&RadioButton1, QStringLiteral("RadioButton1"), Continuous},
                                    {&RadioButton2, QStringLiteral("RadioButton2"), Separate}},
                                   0, false));
    groups->addWidget(optionColumn(SortedBy,
                                   {{&RadioButton3, QStringLiteral("RadioButton3"), SortDate},
                                    {&RadioButton4, QStringLiteral("RadioButton4"), SortReference}},
                                   0, false));
    layout->addLayout(groups);

    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), BtnComputePrint);
    layout->addLayout(buttonRow({BitBtn1}));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn1Click(); }); });
    Kit::EnterOrder({Edit3, Edit4, Edit1, Edit2, RadioButton1, RadioButton2, RadioButton3, RadioButton4, BitBtn1});
    Kit::EscapeCloses(this, {Edit3, Edit4, Edit1, Edit2, BitBtn1});
    resize(520, 260);
}

// Both dates are overwritten on each activation, whereas account paths are filled in only where
// they are blank.
void TForm_print_hesab::activated()
{
    const SessionContext &s = Session();
    Edit2->setText(GetToday());
    Edit1->setText(s.fiscalYearStart);
    // The lookup is skipped when both paths are present or there is no connection. Each field is
    // tested again below, so with a first path typed and the last one blank only the last is
    // filled.
    if ((Edit3->text().trimmed().isEmpty() || Edit4->text().trimmed().isEmpty()) && bank() && bank()->isConnected()) {
        QSqlQuery q =
            Db::exec(bank()->connection(), QStringLiteral("SELECT MIN(code), MAX(code) FROM tafsily WHERE r_year = ?"),
                     {s.fiscalYear});
        // An aggregate without grouping yields one row even for a year with no accounts. Both
        // values are then NULL and convert to empty text, so the blank fields stay blank.
        if (q.next()) {
            if (Edit3->text().trimmed().isEmpty())
                Edit3->setText(q.value(0).toString());
            if (Edit4->text().trimmed().isEmpty())
                Edit4->setText(q.value(1).toString());
        }
    }
    Edit3->setFocus();
}

void TForm_print_hesab::BitBtn1Click()
{
    if (!allowed(BitBtn1))
        return;
    const QSqlDatabase db = database();
    const SessionContext &s = Session();
    // The four inputs are resolved once, before any rows are read, and the same results go to both
    // AccountCards calls, which keeps the account rows and the voucher lines on one range.
    const QString first = ReportInput::path(Edit3->text(), FromAccount);
    const QString last = ReportInput::path(Edit4->text(), UpTo);
    const QString date1 = checkedDate(Edit1, FromDate);
    const QString date2 = checkedDate(Edit2, UpTo);
    AccountCards::tafsi(tafsi, db, s.fiscalYear, first, last, date1, date2);
    // The hand-over values go to the templates with the user's row; the row
    // itself is not written.
    HandOver::read(db, userCode(), entegal);
    // The setValue calls below address row 0, so a user without a stored row is given an empty one
    // first.
    if (entegal.rowCount() == 0)
        entegal.appendRow();
    entegal.setValue(0, QStringLiteral("a"), HandOver::fit(QStringLiteral("a"), GetToday()));
    entegal.setValue(0, QStringLiteral("b"), date1);
    entegal.setValue(0, QStringLiteral("c"), date2);
    entegal.setValue(0, QStringLiteral("d"),
                     HandOver::fit(QStringLiteral("d"), s.userRecord.value(QStringLiteral("name")).toString()));
    // Sorting by date passes "D"; in every other case "M" is passed.
    AccountCards::print_hesab(print, db, s.fiscalYear, first, last, date1, date2,
                              RadioButton3->isChecked() ? QStringLiteral("D") : QStringLiteral("M"));
    // Continuous or separate printing changes only the template; the rows are the same for both.
    // The sets are passed by address and belong to the form, so they stay in place after this
    // method returns and are filled again on the next run.
    runReport(RadioButton1->isChecked() ? QStringLiteral("print_hesab.rav") : QStringLiteral("print_hesab_page.rav"),
              {},
              {{QStringLiteral("p_mas_doc"), &print},
               {QStringLiteral("p_tafsily"), &tafsi},
               {QStringLiteral("p_entegal"), &entegal}});
}

// Works on the registered form, so its fields keep these values afterwards; without a form it does
// nothing. Using the path as both first and last narrows the range to that one account.
void PrintAccountCard(const QString &path, bool printAtOnce)
{
    auto *form = FormRegistry::get<TForm_print_hesab>(QStringLiteral("Form_print_hesab"));
    if (!form)
        return;
    const SessionContext &s = Session();
    form->Edit1->setText(s.fiscalYearStart);
    form->Edit2->setText(s.fiscalYearEnd);
    form->Edit3->setText(path);
    form->Edit4->setText(path);
    form->formCode();
    if (printAtOnce) {
        // The form is not shown on this branch, yet the handler still checks the user's right to
        // the button.
        runAction([form] { form->BitBtn1Click(); });
        return;
    }
    // While a modal window is open, a window shown normally would get no input, so the form is run
    // modally on top of it.
    if (QApplication::activeModalWidget())
        form->execModal();
    else {
        form->show();
        form->raise();
        form->activateWindow();
    }
}
