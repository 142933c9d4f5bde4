#include "Unit_kolase_gozaresh_kol.h"

#include "BooksTexts.h"
#include "DataSet.h"
#include "HandOver.h"
#include "Money.h"
#include "ReportInput.h"
#include "Session.h"
#include "helpers/TextHelpers.h"
#include "windows/helpers/GridExport.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace BooksTexts;

namespace {

QPushButton *Button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QLabel *NamedLabel(const QString &name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

QTableView *Grid(const QString &name, ReportRows *rows, const QList<std::pair<QString, QString>> &columns, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(rows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    // Only the columns named, in their order, under their titles.
    QObject::connect(rows, &QAbstractItemModel::modelReset, grid, [grid, rows, columns] {
        for (int c = 0; c < rows->columnCount(); ++c)
            grid->setColumnHidden(c, true);
        for (int i = 0; i < columns.size(); ++i) {
            const int c = rows->fieldIndex(columns[i].first);
            if (c < 0)
                continue;
            rows->setTitle(columns[i].first, columns[i].second);
            grid->setColumnHidden(c, false);
            grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(c), i);
        }
        grid->resizeColumnsToContents();
    });
    return grid;
}

} // namespace

TForm_kolase_gozaresh_kol::TForm_kolase_gozaresh_kol(QWidget *parent)
    : ReportWindow(QStringLiteral("Form_kolase_gozaresh_kol"), TitleKolase, parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QGridLayout;
    fields->addWidget(LedgerUi::Caption(FromDate, this), 0, 0);
    fields->addWidget(Edit3 = Edit(QStringLiteral("Edit3"), this), 0, 1);
    fields->addWidget(LedgerUi::Caption(ToDate, this), 0, 2);
    fields->addWidget(Edit4 = Edit(QStringLiteral("Edit4"), this), 0, 3);
    fields->addWidget(BitBtn3 = Button(QStringLiteral("BitBtn3"), BtnCompute, this), 0, 4);
    fields->addWidget(LedgerUi::Caption(FromVoucher, this), 1, 0);
    fields->addWidget(Edit1 = Edit(QStringLiteral("Edit1"), this), 1, 1);
    fields->addWidget(LedgerUi::Caption(ToVoucher, this), 1, 2);
    fields->addWidget(Edit2 = Edit(QStringLiteral("Edit2"), this), 1, 3);
    layout->addLayout(fields);
    makeDateField(Edit3);
    makeDateField(Edit4);
    for (QLineEdit *e : {Edit1, Edit2}) {
        e->setReadOnly(true);
        e->setEnabled(false);
        e->setAlignment(Qt::AlignCenter);
    }

    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFrameShape(QFrame::StyledPanel);
    auto *warning = new QHBoxLayout(Panel4);
    auto *cannot = new QLabel(WarnNoBooks, Panel4);
    cannot->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    warning->addWidget(cannot);
    warning->addWidget(new QLabel(WarnNotFinal, Panel4));
    warning->addWidget(Label12 = NamedLabel(QStringLiteral("Label12"), Panel4));
    warning->addStretch();
    Panel4->hide();
    layout->addWidget(Panel4);
    waitLabel = NamedLabel(QStringLiteral("waitLabel"), this);
    waitLabel->hide();
    layout->addWidget(waitLabel);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *tab1 = new QWidget(PageControl1);
    auto *t1 = new QVBoxLayout(tab1);
    t1->addWidget(DBGrid1 = Grid(QStringLiteral("DBGrid1"), &result.summary,
                                 {{QStringLiteral("code"), ColCode},
                                  {QStringLiteral("name"), ColName},
                                  {QStringLiteral("bedehkar"), ColDebitRials},
                                  {QStringLiteral("bestankar"), ColCreditRials}},
                                 tab1));
    auto *totals = new QHBoxLayout;
    totals->addWidget(BitBtn1 = Button(QStringLiteral("BitBtn1"), BtnPrintSummary, tab1));
    totals->addWidget(BitBtn6 = Button(QStringLiteral("BitBtn6"), BtnExcel, tab1));
    totals->addStretch();
    totals->addWidget(Label6 = NamedLabel(QStringLiteral("Label6"), tab1));
    totals->addWidget(Label7 = NamedLabel(QStringLiteral("Label7"), tab1));
    t1->addLayout(totals);
    PageControl1->addTab(tab1, TabSummary);
    auto *tab2 = new QWidget(PageControl1);
    auto *t2 = new QVBoxLayout(tab2);
    t2->addWidget(DBGrid2 = Grid(QStringLiteral("DBGrid2"), &result.list,
                                 {{QStringLiteral("sanad_no"), ColFinalNo},
                                  {QStringLiteral("sanad1"), ColTempNo},
                                  {QStringLiteral("r_date"), ColDate},
                                  {QStringLiteral("COLUMN3"), ColLines},
                                  {QStringLiteral("personal_sabt"), ColMaker},
                                  {QStringLiteral("personel"), ColMaker},
                                  {QStringLiteral("vaziat"), ColState},
                                  {QStringLiteral("COLUMN1"), ColDebit},
                                  {QStringLiteral("COLUMN2"), ColCredit}},
                                 tab2));
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(BitBtn2 = Button(QStringLiteral("BitBtn2"), BtnPrintNumbering, tab2));
    listButtons->addWidget(BitBtn5 = Button(QStringLiteral("BitBtn5"), BtnExcel, tab2));
    listButtons->addStretch();
    t2->addLayout(listButtons);
    PageControl1->addTab(tab2, TabNumbering);
    layout->addWidget(PageControl1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(BitBtn4 = Button(QStringLiteral("BitBtn4"), BtnPrintLines, this));
    bottom->addStretch();
    layout->addLayout(bottom);

    connect(BitBtn3, &QPushButton::clicked, this, [this] { runAction([this] { compute(); }); });
    connect(Edit4, &QLineEdit::editingFinished, this, [this] {
        // Leaving the to-date computes once for the dates typed.
        if (Edit3->text() == m_lastFrom && Edit4->text() == m_lastTo)
            return;
        if (QApplication::focusWidget() == BitBtn3)
            return;
        runAction([this] { compute(); });
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { printSummary(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { runAction([this] { printNumbering(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { runAction([this] { printLines(); }); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { runAction([this] { exportSummary(); }); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { runAction([this] { exportNumbering(); }); });
    chainEnter({Edit3, Edit4, BitBtn3});
    for (QLineEdit *date : {Edit3, Edit4})
        LedgerUi::OnKeyPress(date, [this](QKeyEvent *e) {
            if (e->key() != Qt::Key_Escape)
                return false;
            close();
            return true;
        });
    resize(760, 520);
}

void TForm_kolase_gozaresh_kol::activated()
{
    Edit3->setFocus();
}

bool TForm_kolase_gozaresh_kol::compute()
{
    const QString from = ReportInput::latinDigits(Edit3->text());
    const QString to = ReportInput::latinDigits(Edit4->text());
    m_lastFrom = Edit3->text();
    m_lastTo = Edit4->text();
    if (!ValidateDate(from) || !ValidateDate(to))
        return false;
    struct HideWait {
        QLabel *l;
        ~HideWait() { l->hide(); }
    } hide{waitLabel};
    TurnoverSummary::compute(database(), GetFiscalYear(), from, to, result, [this] {
        waitLabel->setText(WaitingForOtherUser);
        waitLabel->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    Edit1->setText(result.fromVoucher);
    Edit2->setText(result.toVoucher);
    Label12->setText(QString::number(result.counts.notFinal));
    Panel4->setVisible(result.counts.notFinal >= 1);
    Label6->setText(Money::fromRaw(result.debitTotal).roundedHalfEven().toGroupedString());
    Label7->setText(Money::fromRaw(result.creditTotal).roundedHalfEven().toGroupedString());
    return true;
}

void TForm_kolase_gozaresh_kol::printSummary()
{
    if (!allowed(BitBtn1))
        return;
    const QSqlDatabase db = database();
    HandOver::write(db, userCode(),
                    TurnoverSummary::listHandOver(Edit3->text(), Edit4->text(), Edit1->text(), Edit2->text(), GetToday(),
                                                  result.summary.rowCount()));
    HandOver::read(db, userCode(), entegal);
    RunReport(QStringLiteral("kolaseh_gardesh_kol.rav"), {},
              {{QStringLiteral("p_kol_m"), &result.summary}, {QStringLiteral("p_entegal"), &entegal}}, output(), this);
}

void TForm_kolase_gozaresh_kol::printNumbering()
{
    if (!allowed(BitBtn2))
        return;
    const QSqlDatabase db = database();
    HandOver::write(db, userCode(),
                    TurnoverSummary::listHandOver(Edit3->text(), Edit4->text(), Edit1->text(), Edit2->text(), GetToday(),
                                                  result.list.rowCount()));
    HandOver::read(db, userCode(), entegal);
    RunReport(QStringLiteral("list_asnad_kolaseh_gardesh_kol.rav"), {},
              {{QStringLiteral("p_list_asnad_kolaseh_gozaresh_kol"), &result.list}, {QStringLiteral("p_entegal"), &entegal}},
              output(), this);
}

void TForm_kolase_gozaresh_kol::printLines()
{
    if (!allowed(BitBtn4))
        return;
    const QSqlDatabase db = database();
    const int first = Edit1->text().toInt(), last = Edit2->text().toInt();
    const TurnoverSummary::LineTotals t = TurnoverSummary::voucherLines(db, GetFiscalYear(), first, last, lines);
    HandOver::write(db, userCode(), TurnoverSummary::linesHandOver(GetToday(), Edit3->text(), Edit4->text(), t));
    HandOver::read(db, userCode(), entegal);
    RunReport(QStringLiteral("list_koli_asnad_payvasteh1.rav"), {},
              {{QStringLiteral("pp_pppp"), &lines}, {QStringLiteral("p_entegal"), &entegal}}, output(), this);
}

QString TForm_kolase_gozaresh_kol::exportSummary(const QString &path)
{
    if (!allowed(BitBtn6))
        return {};
    return ExportGridToExcel(DBGrid1, this, QString(), QString(), ExcelSummary, QString(), path);
}

QString TForm_kolase_gozaresh_kol::exportNumbering(const QString &path)
{
    if (!allowed(BitBtn5))
        return {};
    return ExportGridToExcel(DBGrid2, this, QString(), QString(), ExcelNumbering, QString(), path);
}
