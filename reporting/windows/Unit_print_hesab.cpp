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

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace ReportingTexts;

TForm_print_hesab::TForm_print_hesab(QWidget *parent) : ReportWindow(QStringLiteral("Form_print_hesab"), CaptionKartHesab, parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QGridLayout;
    fields->addWidget(LedgerUi::Caption(FromAccount, this), 0, 0);
    fields->addWidget(Edit3 = Edit(QStringLiteral("Edit3"), this), 0, 1);
    fields->addWidget(LedgerUi::Caption(UpTo, this), 0, 2);
    fields->addWidget(Edit4 = Edit(QStringLiteral("Edit4"), this), 0, 3);
    fields->addWidget(LedgerUi::Caption(FromDate, this), 1, 0);
    fields->addWidget(Edit1 = Edit(QStringLiteral("Edit1"), this), 1, 1);
    fields->addWidget(LedgerUi::Caption(UpTo, this), 1, 2);
    fields->addWidget(Edit2 = Edit(QStringLiteral("Edit2"), this), 1, 3);
    layout->addLayout(fields);
    makeCodeField(Edit3, 9);
    makeCodeField(Edit4, 9);
    makeDateField(Edit1);
    makeDateField(Edit2);

    auto *groups = new QHBoxLayout;
    auto *kind = new QGroupBox(PrintKind, this);
    auto *k = new QVBoxLayout(kind);
    k->addWidget(RadioButton1 = Radio(QStringLiteral("RadioButton1"), Continuous, kind));
    k->addWidget(RadioButton2 = Radio(QStringLiteral("RadioButton2"), Separate, kind));
    RadioButton1->setChecked(true);
    groups->addWidget(kind);
    auto *order = new QGroupBox(SortedBy, this);
    auto *o = new QVBoxLayout(order);
    o->addWidget(RadioButton3 = Radio(QStringLiteral("RadioButton3"), SortDate, order));
    o->addWidget(RadioButton4 = Radio(QStringLiteral("RadioButton4"), SortReference, order));
    RadioButton3->setChecked(true);
    groups->addWidget(order);
    layout->addLayout(groups);

    auto *buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(BtnComputePrint, this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    buttons->addWidget(BitBtn1);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn1Click(); }); });
    chainEnter({Edit3, Edit4, Edit1, Edit2, RadioButton1, RadioButton2, RadioButton3, RadioButton4, BitBtn1});
    for (QWidget *w : QList<QWidget *>{Edit3, Edit4, Edit1, Edit2, BitBtn1})
        LedgerUi::OnKeyPress(w, [this](QKeyEvent *e) {
            if (e->key() != Qt::Key_Escape)
                return false;
            close();
            return true;
        });
    resize(520, 260);
}

void TForm_print_hesab::activated()
{
    const SessionContext &s = Session();
    Edit2->setText(GetToday());
    Edit1->setText(s.fiscalYearStart);
    if ((Edit3->text().trimmed().isEmpty() || Edit4->text().trimmed().isEmpty()) && bank() && bank()->isConnected()) {
        QSqlQuery q = Db::exec(bank()->connection(), QStringLiteral("SELECT MIN(code), MAX(code) FROM tafsily WHERE r_year = ?"), {s.fiscalYear});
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
    const QString first = ReportInput::path(Edit3->text(), FromAccount);
    const QString last = ReportInput::path(Edit4->text(), UpTo);
    const QString date1 = ReportInput::date(Edit1->text(), FromDate);
    const QString date2 = ReportInput::date(Edit2->text(), UpTo);
    AccountCards::tafsi(tafsi, db, s.fiscalYear, first, last, date1, date2);
    // The hand-over values go to the templates with the user's row; the row
    // itself is not written.
    HandOver::read(db, userCode(), entegal);
    if (entegal.rowCount() == 0)
        entegal.appendRow();
    entegal.setValue(0, QStringLiteral("a"), HandOver::fit(QStringLiteral("a"), GetToday()));
    entegal.setValue(0, QStringLiteral("b"), date1);
    entegal.setValue(0, QStringLiteral("c"), date2);
    entegal.setValue(0, QStringLiteral("d"), HandOver::fit(QStringLiteral("d"), s.userRecord.value(QStringLiteral("name")).toString()));
    AccountCards::print_hesab(print, db, s.fiscalYear, first, last, date1, date2,
                              RadioButton3->isChecked() ? QStringLiteral("D") : QStringLiteral("M"));
    RunReport(RadioButton1->isChecked() ? QStringLiteral("print_hesab.rav") : QStringLiteral("print_hesab_page.rav"), {},
              {{QStringLiteral("p_mas_doc"), &print}, {QStringLiteral("p_tafsily"), &tafsi}, {QStringLiteral("p_entegal"), &entegal}},
              output(), this);
}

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
        runAction([form] { form->BitBtn1Click(); });
        return;
    }
    if (QApplication::activeModalWidget())
        form->execModal();
    else {
        form->show();
        form->raise();
        form->activateWindow();
    }
}
