/*
 * Displays one voucher for reading: its header, its lines and its debit and credit totals. The
 * number in Edit1 is the input; ShowOneVoucher fills it before showing the window. activated reads
 * the voucher list into t_list_asnad and calls ShowVoucherDetail, which takes the header from that
 * list, asks for both sums and loads the lines into t_mas_doc. Moving through the grid runs
 * showLine for the texts beneath it. An accepted close drops the voucher list, so the next display
 * reads it again.
 */
#include "Unit_rize_yek_sanad.h"

#include "accounts/AccountSearch.h"
#include "accounts/AccountTexts.h"
#include "windows/FormRegistry.h"
#include "windows/inquiry/Unit_mas_doc_for_moein_tafsily.h"
#include "Money.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "helpers/ExcelExport.h"
#include "windows/helpers/GridHelpers.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace AccountTexts;
using namespace AccountUi;

TForm_rize_yek_sanad::TForm_rize_yek_sanad(QWidget *parent)
    : AccountWindow(QStringLiteral("Form_rize_yek_sanad"), CaptionVoucherView, parent)
{
    auto readOnly = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        return e;
    };
    Edit1 = readOnly("Edit1");
    Edit2 = readOnly("Edit2");
    Edit7 = readOnly("Edit7");
    Edit7->setStyleSheet(QStringLiteral("color: red"));
    // The grid keeps the lines' own columns (the amount painter finds its
    // fields by them) and shows six of them.
    for (const auto &[field, title] :
         {std::pair{"radif", ColRadif}, std::pair{"tafsily", ColTafsily}, std::pair{"moein", ColMoein},
          std::pair{"name", ColSharh}, std::pair{"bedehkar", ColBedehkar}, std::pair{"bestankar", ColBestankar}})
        t_mas_doc.setTitle(QLatin1String(field), title);
    DBGrid1 = new AccountGrid(QStringLiteral("DBGrid1"), {}, this);
    DBGrid1->setDataSet(&t_mas_doc);
    DrawAmountColumns(DBGrid1, QStringLiteral("bedehkar,bestankar,"));
    // Column positions depend on the fields the query delivers, so hiding and sizing are repeated
    // after each model reset instead of being done once here.
    connect(DBGrid1->fields(), &QAbstractItemModel::modelReset, this, [this] {
        static const QStringList shown{QStringLiteral("radif"),    QStringLiteral("tafsily"),
                                       QStringLiteral("moein"),    QStringLiteral("name"),
                                       QStringLiteral("bedehkar"), QStringLiteral("bestankar")};
        const QStringList fields = t_mas_doc.fieldNames();
        // Each column is set explicitly to hidden or visible, so a position hidden for one field
        // is shown again if a shown field later takes its place. Names are lowered before the
        // comparison, so "RADIF" counts as "radif".
        for (int c = 0; c < fields.size(); ++c)
            DBGrid1->setColumnHidden(c, !shown.contains(fields.at(c).toLower()));
        DBGrid1->setColumnWidth(int(fields.indexOf(QStringLiteral("name"))), 240);
    });
    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    LabelTafsily = label("Label1");
    LabelMoein = label("Label2");
    LabelAtf = label("Label3");
    Label5 = label("Label5");
    Label6 = label("Label6");
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), BtnExcel);

    auto *title = new QLabel(TitleVoucherView, this);
    title->setObjectName(QStringLiteral("Label10"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: navy"));
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("شماره سند"), this));
    head->addWidget(Edit1);
    head->addWidget(new QLabel(QStringLiteral("تاريخ"), this));
    head->addWidget(Edit2);
    head->addWidget(new QLabel(QStringLiteral("وضعيت"), this));
    head->addWidget(Edit7);
    auto *under = new QGridLayout;
    under->addWidget(LabelTafsily, 0, 0);
    under->addWidget(LabelMoein, 1, 0);
    under->addWidget(LabelAtf, 2, 0);
    under->addWidget(new QLabel(LabelTotalDebit, this), 0, 1);
    under->addWidget(Label5, 0, 2);
    under->addWidget(new QLabel(LabelTotalCredit, this), 1, 1);
    under->addWidget(Label6, 1, 2);
    under->setColumnStretch(0, 1);
    auto *main = new QVBoxLayout(this);
    main->addWidget(title);
    main->addLayout(head);
    main->addWidget(DBGrid1, 1);
    main->addWidget(MakeNavigator(DBGrid1, QStringLiteral("DBNavigator1"), this));
    main->addLayout(under);
    main->addLayout(Kit::ButtonRow({BitBtn2}));
    resize(820, 520);

    connect(BitBtn2, &QPushButton::clicked, this, &TForm_rize_yek_sanad::BitBtn2Click);
    connect(DBGrid1, &AccountGrid::rowChanged, this, [this] { showLine(); });
    Kit::DeclareKeys(
        this, {.escapeCloses = {Edit1, Edit2, Edit7, DBGrid1}, .list = DBGrid1, .listKeys = {Edit1, Edit2, Edit7}});
}

void TForm_rize_yek_sanad::activated()
{
    if (!bank() || !bank()->isConnected())
        return;
    // The list is read again at each activation, so the date and state come from current data.
    // Both steps share one runAction, and the list has to come first because the header is looked
    // up in it.
    runAction([&] {
        AccountSearch::list_asnad_residegi(t_list_asnad, bank()->connection(), GetFiscalYear());
        ShowVoucherDetail();
    });
}

void TForm_rize_yek_sanad::ShowVoucherDetail()
{
    if (!bank() || !bank()->isConnected())
        return;
    const QString year = GetFiscalYear();
    // This covers a call that does not come through activated, for instance after closeEvent has
    // closed the list.
    if (!t_list_asnad.isOpen())
        AccountSearch::list_asnad_residegi(t_list_asnad, bank()->connection(), year);
    // Empty or non-numeric text gives 0, and the look-up, the sums and the lines are then all
    // requested for number 0.
    const int number = Edit1->text().trimmed().toInt();
    const int row = t_list_asnad.find(QStringLiteral("sanad_no"), number);
    if (row >= 0) {
        t_list_asnad.moveTo(row);
        Edit2->setText(t_list_asnad.value(row, QStringLiteral("r_date")).toString());
        // The flag is compared as trimmed text, so a padded "2 " still counts as 2.
        const QString flag = t_list_asnad.value(row, QStringLiteral("flag")).toString().trimmed();
        if (flag == QStringLiteral("2"))
            Edit7->setText(StateTemporary);
        else if (flag == QStringLiteral("3"))
            Edit7->setText(StateConfirmed);
    }
    const QSqlDatabase db = bank()->connection();
    // The selector "1" asks for the debit total and "2" for the credit total, matching the
    // captions placed beside Label5 and Label6. Both are rounded before they are formatted, with
    // ties going to the even neighbour.
    Label5->setText(
        AccountSearch::sum_sanad(db, year, number, QStringLiteral("1")).roundedHalfEven().toGroupedString());
    Label6->setText(
        AccountSearch::sum_sanad(db, year, number, QStringLiteral("2")).roundedHalfEven().toGroupedString());
    AccountSearch::mas_doc_for_sanad(t_mas_doc, db, year, number);
    // Called directly so that the texts match the new lines without depending on the reload to
    // raise rowChanged.
    showLine();
}

void TForm_rize_yek_sanad::showLine()
{
    // The account names, mdes and most_no are read from the grid's current row although their
    // columns are hidden. They must therefore stay in the query behind t_mas_doc even though they
    // look unused in the grid.
    LabelTafsily->setText(LabelTafsilyName + DBGrid1->field(QStringLiteral("tafsily_name")).toString());
    LabelMoein->setText(LabelMoeinName + DBGrid1->field(QStringLiteral("moein_name")).toString());
    LabelAtf->setText(LabelDocuments + DBGrid1->field(QStringLiteral("mdes")).toString() + QLatin1Char(' ') +
                      DBGrid1->field(QStringLiteral("most_no")).toString());
}

void TForm_rize_yek_sanad::BitBtn2Click()
{
    if (!allowed(BitBtn2) || !bank())
        return;
    // The export fills a data set of its own, so t_mas_doc and the current row of the grid are not
    // disturbed. It takes its number from Edit1, as the display does.
    DataSet rows(TitleVoucherView);
    // The export starts only if runAction reports success, so a failed query does not lead to a
    // file without rows.
    if (runAction([&] {
            AccountSearch::voucherExportQuery(rows, bank()->connection(), GetFiscalYear(),
                                              Edit1->text().trimmed().toInt());
        }))
        ExportQueryToExcel(&rows, this);
}

void TForm_rize_yek_sanad::closeEvent(QCloseEvent *event)
{
    // The base class goes first because it may refuse the close; in that case the window stays
    // open and still needs its voucher list, so nothing below may run.
    AccountWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // The inquiry window's Label4 is put back to "0" only if that window is found; otherwise the
    // cast gives null and the step is skipped.
    if (auto *lines = qobject_cast<TForm_mas_doc_for_moein_tafsily *>(
            FormRegistry::existing(QStringLiteral("Form_mas_doc_for_moein_tafsily"))))
        lines->Label4->setText(QStringLiteral("0"));
    // Closing the list makes isOpen false, which is what forces ShowVoucherDetail to read it
    // afresh. The lines in t_mas_doc are not closed here.
    t_list_asnad.close();
}

void ShowOneVoucher(int sanadNo)
{
    auto *form = FormRegistry::get<TForm_rize_yek_sanad>(QStringLiteral("Form_rize_yek_sanad"));
    if (!form)
        return;
    // The number has to be in place before show(), since loading the voucher reads it from this
    // box and takes no parameter.
    form->Edit1->setText(QString::number(sanadNo));
    form->show();
    form->raise();
    form->activateWindow();
}
