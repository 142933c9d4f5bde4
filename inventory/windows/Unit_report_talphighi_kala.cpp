/*
 * Collects filter texts for a stock item report, turns them into one CombinedReport::ItemRequest
 * and shows the resulting rows in a grid. The member items is the shared state: openItems fills
 * it, and the grid, the export and the printed report read it. Print and export both run openItems
 * first, so their output follows the filters as they stand at the click, not what the grid last
 * held. Captions, filter boxes and request ranges are tied together by position alone, from the
 * constructor through to openItems.
 */
#include "Unit_report_talphighi_kala.h"

#include "HandOver.h"
#include "Session.h"
#include "ui/MessageService.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/Controls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

TForm_report_talphighi_kala::TForm_report_talphighi_kala(QWidget *parent)
    : StockWindow(QStringLiteral("Form_report_talphighi_kala"), QStringLiteral("گزارشگيري تلفيقي از اقلام"), parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    auto *grid = new QGridLayout;
    // Position i here names the boxes at 2*i and 2*i+1 in filters and must match entry i of ranges
    // in openItems. Moving a caption without its range would send the typed limits to another
    // quantity.
    const QStringList captions{
        QStringLiteral("کد کالا"),           QStringLiteral("تعدادي اول دوره"),  QStringLiteral("ريالي اول دوره"),
        QStringLiteral("تعدادي وارده"),      QStringLiteral("ريالي وارده"),      QStringLiteral("تعدادي ساير وارده"),
        QStringLiteral("ريالي ساير وارده"),  QStringLiteral("تعدادي صادره"),     QStringLiteral("ريالي صادره"),
        QStringLiteral("تعدادي ساير صادره"), QStringLiteral("ريالي ساير صادره"), QStringLiteral("گروه")};
    for (int i = 0; i < captions.size(); ++i) {
        // Two blocks of six rows. The second starts at column 5 although a block fills four
        // columns, which leaves column 4 free between them. Caption 7 gets row 1, column 5 and the
        // boxes Edit15 and Edit16.
        const int row = i % 6, col = (i / 6) * 5;
        auto *from = Kit::Edit(this, QStringLiteral("Edit%1").arg(2 * i + 1), QStringLiteral("از ") + captions.at(i));
        auto *to = Kit::Edit(this, QStringLiteral("Edit%1").arg(2 * i + 2), QStringLiteral("تا ") + captions.at(i));
        grid->addWidget(Kit::Label(this, QStringLiteral("LabelRange%1").arg(i + 1), captions.at(i)), row, col);
        grid->addWidget(from, row, col + 1);
        grid->addWidget(Kit::Label(this, {}, QStringLiteral("تا")), row, col + 2);
        grid->addWidget(to, row, col + 3);
        filters << from << to;
    }
    // These are single texts, not ranges, so they stay out of filters; the clear button and the
    // key order have to name them separately.
    EditName = Kit::Edit(this, QStringLiteral("Edit25"), QStringLiteral("شرح کالا"));
    EditLocation = Kit::Edit(this, QStringLiteral("Edit26"), QStringLiteral("محل استقرار"));
    grid->addWidget(Kit::Label(this, QStringLiteral("LabelName"), QStringLiteral("شرح کالا")), 6, 0);
    grid->addWidget(EditName, 6, 1, 1, 3);
    grid->addWidget(Kit::Label(this, QStringLiteral("LabelLocation"), QStringLiteral("محل استقرار")), 6, 5);
    grid->addWidget(EditLocation, 6, 6, 1, 3);
    layout->addLayout(grid);
    auto *orders = new QHBoxLayout;
    RadioButton1 = Kit::Radio(this, QStringLiteral("RadioButton1"), QStringLiteral("کد "));
    RadioButton2 = Kit::Radio(this, QStringLiteral("RadioButton2"), QStringLiteral("شرح "));
    RadioButton3 = Kit::Radio(this, QStringLiteral("RadioButton3"), QStringLiteral("موقعيت"));
    RadioButton1->setChecked(true);
    orders->addWidget(Kit::Label(this, QStringLiteral("Label3"), QStringLiteral("مرتب شده بر اساس")));
    orders->addWidget(RadioButton1);
    orders->addWidget(RadioButton2);
    orders->addWidget(RadioButton3);
    orders->addStretch(1);
    layout->addLayout(orders);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("چاپ"));
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), QStringLiteral("ارسال به اکسل"));
    BitBtn3 = Kit::Button(this, QStringLiteral("BitBtn3"), QStringLiteral("جديد"));
    layout->addLayout(Kit::ButtonRow({BitBtn1, BitBtn2, BitBtn3}));
    DBGrid1 = rowsGrid(QStringLiteral("DBGrid1"), &items);
    DrawAmountColumnsExcept(DBGrid1, QStringLiteral("کد کالا,شرح کالا,واحد شمارش,محل استقرار") /* by title */);
    layout->addWidget(DBGrid1, 1);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_report_talphighi_kala::BitBtn1Click);
    // The export starts only when runAction returns true for the fresh query; otherwise the rows
    // are not handed on.
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        if (runAction([this] { openItems(); }))
            exportRows(DBGrid1, BitBtn2);
    });
    // Empties the text boxes but leaves the sort choice and the rows already in the grid; those
    // rows change at the next openItems.
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        for (QLineEdit *e : filters)
            e->clear();
        EditName->clear();
        EditLocation->clear();
    });
    // A QList of QLineEdit pointers does not convert to a QList of QWidget pointers, so the boxes
    // are copied over one by one, in the order Enter walks them.
    QList<QWidget *> order;
    for (QLineEdit *e : filters)
        order << e;
    order << EditName << EditLocation << BitBtn1;
    Kit::EnterOrder(order);
    Kit::EscapeCloses(this, order);
    resize(1100, 640);
}

// Relies on the constructor having filled filters, since first() must not be called on an empty
// list.
void TForm_report_talphighi_kala::prepare() { filters.first()->setFocus(); }

void TForm_report_talphighi_kala::openItems()
{
    CombinedReport::ItemRequest r;
    r.year = GetFiscalYear();
    r.warehouse = warehouse();
    CombinedReport::Range *ranges[] = {&r.code,  &r.fqty,  &r.famt,  &r.i1qty, &r.i1amt, &r.i2qty,
                                       &r.i2amt, &r.o1qty, &r.o1amt, &r.o2qty, &r.o2amt, &r.group};
    // The 12 is the length of ranges and half that of filters. For i = 3 the texts of Edit7 and
    // Edit8 become the limits of i1qty. They are passed on as typed, blanks included.
    for (int i = 0; i < 12; ++i)
        *ranges[i] = {filters.at(2 * i)->text(), filters.at(2 * i + 1)->text()};
    r.name = EditName->text();
    r.location = EditLocation->text();
    // Code is the fallback, which agrees with the button the constructor checks.
    r.order = RadioButton2->isChecked() ? QStringLiteral("name")
        : RadioButton3->isChecked()     ? QStringLiteral("location")
                                        : QStringLiteral("code");
    CombinedReport::openItems(items, db(), r);
    AutoSizeGridColumns(DBGrid1);
}

void TForm_report_talphighi_kala::BitBtn1Click()
{
    if (!allowed(BitBtn1))
        return;
    runAction([this] {
        openItems();
        // toLongLong gives 0 when the user code is not a number.
        const qint64 user = Session().userCode.toLongLong();
        // The write has to come before the read below, which loads the values for the same user
        // into entegal for the report.
        HandOver::write(db(), user,
                        {{QStringLiteral("a"), Session().companyRecord.value(QStringLiteral("name")).toString()},
                         {QStringLiteral("g"), GetToday()}});
        ReportRows entegal;
        HandOver::read(db(), user, entegal);
        RunReport(QStringLiteral("report_talphighi_kala.rav"), {},
                  {{QStringLiteral("p_report_talphighi_kala"), &items}, {QStringLiteral("p_entegal"), &entegal}},
                  m_output, this);
    });
}
