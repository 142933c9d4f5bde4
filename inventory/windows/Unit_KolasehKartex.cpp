/*
 * Builds a list of items with their movements for a range of codes and dates, and passes it on to
 * a printed report, the item card and Excel. prepare sets the fields for the warehouse and
 * BitBtn1Click fills list from them. A change to a range or to the row choice empties list and
 * hides the two buttons that work from it, so what is printed or opened agrees with the fields on
 * screen. m_values, set by openVariant, decides whether the value columns and the value layout of
 * the report are used.
 */
#include "Unit_KolasehKartex.h"

#include "HandOver.h"
#include "Figures.h"
#include "Money.h"
#include "ReportInput.h"
#include "windows/helpers/GridExport.h"
#include "Session.h"
#include "Unit_kartex.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "reports/CardSummary.h"
#include "reports/StockReportTexts.h"
#include "ui/MessageService.h"
#include "windows/FormRegistry.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// These fields are hidden unless m_values is set. prepare and BitBtn1Click both go by this list,
// so a new value column has to be added here to be hidden in the quantity variant.
const QStringList ValueColumns{QStringLiteral("varedeh_amt"), QStringLiteral("sadereh_amt"),
                               QStringLiteral("forosh_amt"), QStringLiteral("mojodi_riali"), QStringLiteral("famt")};
}

TFormKolasehKartex::TFormKolasehKartex(QWidget *parent)
    : StockWindow(QStringLiteral("FormKolasehKartex"), QStringLiteral("خلاصه کاردکس کالا"), parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    const Kit::FieldRows rows =
        Kit::MakeFieldRows(this,
                           {{QStringLiteral("از کد"), QStringLiteral("Edit1"), FieldKind::Code, 14},
                            {QStringLiteral("تا کد"), QStringLiteral("Edit2"), FieldKind::Code, 14},
                            {QStringLiteral("از تاريخ"), QStringLiteral("Edit4"), FieldKind::Date, 10},
                            {QStringLiteral("تا تاريخ"), QStringLiteral("Edit3"), FieldKind::Date, 10},
                            {QStringLiteral("انبار"), QStringLiteral("Edit5"), FieldKind::Text, 100}},
                           2);
    Edit1 = rows[0];
    Edit2 = rows[1];
    // The numbers run against the reading order: Edit4 is the start date and Edit3 the end date,
    // here and wherever the two are passed on.
    Edit4 = rows[2];
    Edit3 = rows[3];
    Edit5 = rows[4];
    // The field only displays the warehouse name that prepare looks up; the queries use
    // warehouse() instead.
    Edit5->setEnabled(false);
    layout->addLayout(rows.grid);
    auto *options = new QHBoxLayout;
    RadioButton1 = Kit::Radio(this, QStringLiteral("RadioButton1"), QStringLiteral("کل ليست"));
    RadioButton2 = Kit::Radio(this, QStringLiteral("RadioButton2"), QStringLiteral("تنها رديفهاي داراي گردش"));
    RadioButton2->setChecked(true);
    options->addWidget(RadioButton1);
    options->addWidget(RadioButton2);
    options->addStretch(1);
    Label8 = Kit::Label(this, QStringLiteral("Label8"));
    Edit6 = Kit::Edit(this, QStringLiteral("Edit6"), QStringLiteral("جستجو"));
    Label8->hide();
    Edit6->hide();
    options->addWidget(Label8);
    options->addWidget(Edit6);
    layout->addLayout(options);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("نمايش"));
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), QStringLiteral("خلاصه کاردکس"));
    BitBtn3 = Kit::Button(this, QStringLiteral("BitBtn3"), QStringLiteral("ريز کاردکس"));
    BitBtn4 = Kit::Button(this, QStringLiteral("BitBtn4"), QStringLiteral("اصلاح موجودي"));
    BitBtn5 = Kit::Button(this, QStringLiteral("BitBtn5"), QStringLiteral("ارسال به اکسل"));
    BitBtn2->hide();
    BitBtn3->hide();
    layout->addLayout(Kit::ButtonRow({BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5}));
    DBGrid1 = rowsGrid(QStringLiteral("DBGrid1"), &list);
    DrawAmountColumnsExcept(
        DBGrid1,
        QStringLiteral("کد,شرح,واحد,آخرين تاريخ وارده,آخرين تاريخ صادره") /* the grid names its columns by title */);
    layout->addWidget(DBGrid1, 1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormKolasehKartex::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormKolasehKartex::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormKolasehKartex::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormKolasehKartex::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, [this] {
        if (allowed(BitBtn5))
            ExportGridToExcel(DBGrid1, this, QString(), QString(), QStringLiteral("ليست اقلام"),
                              QStringLiteral("تاريخ گزارشگيري:") + GetToday());
    });
    // textChanged also fires for setText, so the values prepare writes clear the list of the
    // warehouse shown before, provided they differ from the old ones.
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4})
        connect(e, &QLineEdit::textChanged, this, &TFormKolasehKartex::filterChanged);
    // Switching the choice toggles both buttons, so filterChanged runs twice; the second run finds
    // the list already empty.
    for (QRadioButton *r : {RadioButton1, RadioButton2})
        connect(r, &QRadioButton::toggled, this, &TFormKolasehKartex::filterChanged);
    Kit::EnterOrder({Edit1, Edit2, Edit4, Edit3, BitBtn1});
    Kit::EscapeCloses(this, {Edit1, Edit2, Edit4, Edit3, BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, DBGrid1});
    // The search runs at each change of the text and stops at the first match. Without a match the
    // grid stays on its present row.
    connect(Edit6, &QLineEdit::textChanged, this, [this](const QString &text) {
        const int c =
            list.fieldIndex(Label8->property("byName").toBool() ? QStringLiteral("name") : QStringLiteral("code"));
        for (int r = 0; r < list.rowCount(); ++r) {
            const QString v = list.value(r, c).toString();
            // A name matches by its beginning, a code only as a whole: typing 12 passes over code
            // 120 and stops at 12. In a name search an empty text matches the first row, since
            // each name starts with it.
            if (Label8->property("byName").toBool() ? v.startsWith(text) : v == text.trimmed()) {
                Kit::MoveListTo(DBGrid1, r);
                return;
            }
        }
    });
    // Enter and Escape both end the search and return the focus to the grid, at the row reached.
    // Edit6 is not among the EscapeCloses fields above, so Escape is dealt with here.
    Kit::OnKey(Edit6, [this](QKeyEvent *e) {
        if (Kit::IsEnter(e) || e->key() == Qt::Key_Escape) {
            Edit6->hide();
            Label8->hide();
            DBGrid1->setFocus();
            return true;
        }
        return false;
    });
    auto search = [this](bool byName) {
        // The property must be set before Edit6 is cleared, because clearing a filled field fires
        // the search handler, which reads it.
        Label8->setProperty("byName", byName);
        Label8->setText(byName ? QStringLiteral("شرح را وارد نماييد") : QStringLiteral("کد را وارد نماييد"));
        Label8->show();
        Edit6->clear();
        Edit6->show();
        Edit6->setFocus();
    };
    Kit::FunctionKeys(this, {{Qt::Key_F3, [search] { search(false); }}, {Qt::Key_F2, [search] { search(true); }}});
    resize(1150, 640);
}

void TFormKolasehKartex::openVariant(int warehouse, const QString &caption, bool values)
{
    // m_values has to be set before open, which can run prepare at once, and prepare reads it to
    // hide columns.
    m_values = values;
    open(warehouse, caption);
}

void TFormKolasehKartex::filterChanged()
{
    // The rows no longer answer to the filters, so they go together with the buttons that print
    // them or open a card from them.
    list.clear();
    BitBtn2->hide();
    BitBtn3->hide();
}

void TFormKolasehKartex::prepare()
{
    Edit5->setText(Db::scalar(db(), QStringLiteral("SELECT name FROM anbar WHERE code = ?"), {warehouse()}).toString());
    for (const QString &f : ValueColumns)
        DBGrid1->setColumnHidden(list.fieldIndex(f), !m_values);
    const auto bounds = CardSummary::codeBounds(db(), GetFiscalYear(), warehouse());
    // A bound may be null, for instance when there are no codes to take it from; the field is then
    // left empty.
    Edit1->setText(bounds.first.isNull() ? QString() : bounds.first.toString());
    Edit2->setText(bounds.second.isNull() ? QString() : bounds.second.toString());
    const SessionContext &s = Session();
    Edit4->setText(s.fiscalYearStart);
    // Takes the earlier of today and the last day of the year. The comparison is of text, so it
    // relies on both being written year first in the same width: today 1403/02/10 with a year
    // ending 1402/12/29 gives 1402/12/29.
    Edit3->setText(GetToday() < s.fiscalYearEnd ? GetToday() : s.fiscalYearEnd);
}

void TFormKolasehKartex::BitBtn1Click()
{
    if (!allowed(BitBtn1))
        return;
    runAction([this] {
        const SessionContext &s = Session();
        // The request is filled by position: code range, start date from Edit4, end date from
        // Edit3, start of the year, and whether only rows with movement are wanted.
        CardSummary::build(list, db(),
                           {GetFiscalYear(), warehouse(), Edit1->text(), Edit2->text(), Edit4->text(), Edit3->text(),
                            s.fiscalYearStart, RadioButton2->isChecked()});
        // Each column is set to hidden or shown explicitly after the build, so a window reopened
        // in the other variant gets its value columns back or loses them.
        for (int c = 0; c < list.columnCount(); ++c)
            DBGrid1->setColumnHidden(c,
                                     list.fieldNames().at(c) == QLatin1String("c") ||
                                         (!m_values && ValueColumns.contains(list.fieldNames().at(c))));
        AutoSizeGridColumns(DBGrid1);
        Kit::MoveListTo(DBGrid1, 0);
        // Printing and the card both need rows, so their buttons appear only when the build gave
        // some.
        const bool any = list.rowCount() > 0;
        BitBtn2->setVisible(any);
        BitBtn3->setVisible(any);
    });
}

void TFormKolasehKartex::BitBtn2Click()
{
    if (!allowed(BitBtn2))
        return;
    runAction([this] {
        const qint64 user = Session().userCode.toLongLong();
        // The filters reach the report by way of the database: they are written under the user's
        // code and read back into entegal. Key d takes the start date and e the end date.
        HandOver::write(db(), user,
                        {{QStringLiteral("a"), Label1->text()},
                         {QStringLiteral("b"), Edit1->text()},
                         {QStringLiteral("c"), Edit2->text()},
                         {QStringLiteral("e"), Edit3->text()},
                         {QStringLiteral("d"), Edit4->text()},
                         {QStringLiteral("f"), RadioButton1->isChecked() ? RadioButton1->text() : RadioButton2->text()},
                         {QStringLiteral("g"), GetToday()}});
        // entegal is local and the report gets its address, so it has to outlive the RunReport
        // call, as it does in this scope.
        ReportRows entegal;
        HandOver::read(db(), user, entegal);
        RunReport(m_values ? QStringLiteral("Project_kolase_list_kartex_riali.rav")
                           : QStringLiteral("Project_kolase_list_kartex.rav"),
                  {}, {{QStringLiteral("p_list_kartex"), &list}, {QStringLiteral("p_entegal"), &entegal}}, m_output,
                  this);
    });
}

void TFormKolasehKartex::BitBtn3Click()
{
    // Without a current row there is no item to open, and the click ends here before the access
    // check.
    const int r = Kit::ListRow(DBGrid1);
    if (r < 0 || r >= list.rowCount() || !allowed(BitBtn3))
        return;
    auto *card = FormRegistry::get<TForm_kartex>(QStringLiteral("Form_kartex"));
    if (!card)
        return;
    // A null quantity is passed on as an empty text, which keeps it distinct from a real zero.
    const QVariant fq = list.value(r, QStringLiteral("fqty"));
    // The text joined from three parts tells the variant, the button and the warehouse apart:
    // warehouse 7 with values gives "kolaserBitBtn3007", and "kolasetBitBtn3007" without them.
    card->showCard({warehouse(), list.value(r, QStringLiteral("code")).toLongLong(),
                    list.value(r, QStringLiteral("name")).toString(),
                    fq.isNull() ? QString() : Quantity::fromDb(fq).toPlainString(),
                    Money::fromDb(list.value(r, QStringLiteral("famt"))).toPlainString(),
                    (m_values ? QStringLiteral("kolaser") : QStringLiteral("kolaset")) + BitBtn3->objectName() +
                        PadWithZeros(QString::number(warehouse()), 3),
                    Edit4->text(), Edit3->text()});
}

void TFormKolasehKartex::BitBtn4Click()
{
    if (!allowed(BitBtn4))
        return;
    runAction([this] {
        const SessionContext &s = Session();
        // Both dates are read once, ahead of the two copyToItems calls, so the call before the
        // question and the one after it work on the same range.
        const QString from = ReportInput::date(Edit4->text(), QStringLiteral("از تاريخ"));
        const QString to = ReportInput::date(Edit3->text(), QStringLiteral("تا تاريخ"));
        // This first call passes false and its result is not used. If it throws, the action ends
        // here and the question is not asked.
        CardSummary::copyToItems(db(), GetFiscalYear(), warehouse(), from, to, s.fiscalYearStart, s.fiscalYearEnd,
                                 false);
        // The order of the conditions matters: the call with true is made only after a yes, and
        // the list is rebuilt only when that call returns more than zero.
        if (AskYesNo(StockReportText::CopyQuestion) &&
            CardSummary::copyToItems(db(), GetFiscalYear(), warehouse(), from, to, s.fiscalYearStart, s.fiscalYearEnd,
                                     true) > 0)
            BitBtn1Click();
    });
}
