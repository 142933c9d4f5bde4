/*
 * Lists the account rows that openingRows gives for the session's fiscal year and creates an
 * opening voucher from them. Each activation reloads the rows into m_rows, and the table model is
 * filled from that list. The create button passes m_rows itself, not the table's text, together
 * with the three head fields, so load() has to run before there are rows to post. The export works
 * from the grid instead.
 */
#include "windows/vouchers/Unit_sanad_eftetahieh.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"
#include "windows/helpers/TextFields.h"
#include "windows/kit/Controls.h"
#include "windows/kit/HandOut.h"
#include "windows/kit/FieldRows.h"
#include "windows/kit/PopupPanel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include "FigureKind.h"
#include "Money.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Vouchers;

namespace {
QStandardItem *cell(const QString &text, bool amount = false)
{
    // Made without a parent; load() hands the items to the model through appendRow, and the model
    // then owns them.
    auto *item = new QStandardItem(text);
    if (amount)
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}
QString grouped(Money m) { return m.toGroupedString(); }
} // namespace

TForm_sanad_eftetahieh::TForm_sanad_eftetahieh(QWidget *parent)
    : KitWindow(QStringLiteral("Form_sanad_eftetahieh"), OpeningText::Caption, parent)
{
    const Kit::FieldRows rows =
        Kit::MakeFieldRows(this,
                           {{QStringLiteral("شرح"), QStringLiteral("Edit1"), FieldKind::Text, 100},
                            {QStringLiteral("شماره سند افتتاحيه"), QStringLiteral("Edit3"), FieldKind::Number, 9},
                            {QStringLiteral("تاريخ سند افتتاحيه"), QStringLiteral("Edit4"), FieldKind::Date, 10}});
    // The pointers stand in the order of the field descriptions above; change both together. Edit1
    // and Edit4 are used right after this.
    Kit::HandOut(rows.fields, {&Edit1, &Edit3, &Edit4});
    Edit1->setText(OpeningText::DefaultDescription);
    DateFieldFilter::install(Edit4);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("ايجاد سند"));
    Button1 = Kit::Button(this, QStringLiteral("Button1"), QStringLiteral("خروجي جدول در EXcel"));
    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    m_model = new QStandardItemModel(0, 5, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("معین"), QStringLiteral("تفصیل"), QStringLiteral("شرح حساب"),
                                        QStringLiteral("بدهکار"), QStringLiteral("بستانکار")});
    // The cells hold grouped text, not numbers, so the kind of figure is marked on the header. 3
    // and 4 count from zero and must follow the cell order in load().
    for (int c : {3, 4}) // the amounts as rials, for the workbook
        m_model->setHeaderData(c, Qt::Horizontal, int(FigureKind::RialsText), FigureKindRole);
    // The model comes before the widths, since the header has no sections to resize until then.
    DBGrid1->setModel(m_model);
    DBGrid1->setColumnWidth(0, 70);
    DBGrid1->setColumnWidth(1, 70);
    DBGrid1->setColumnWidth(2, 260);
    DBGrid1->setColumnWidth(3, 130);

    auto *main = new QVBoxLayout(this);
    main->addLayout(rows.grid);
    main->addLayout(Kit::ButtonRow({BitBtn1}, {Button1}));
    main->addWidget(DBGrid1, 1);
    main->addWidget(Kit::ListNavigator(DBGrid1, QStringLiteral("DBNavigator1"), this));
    resize(760, 520);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_sanad_eftetahieh::BitBtn1Click);
    connect(Button1, &QPushButton::clicked, this, &TForm_sanad_eftetahieh::Button1Click);
    Kit::DeclareKeys(this,
                     {.enterOrder = {Edit1, Edit3, Edit4, BitBtn1},
                      .escapeCloses = {Edit1, Edit3, Edit4, BitBtn1, Button1, DBGrid1}});
}

void TForm_sanad_eftetahieh::activated() { load(); }

void TForm_sanad_eftetahieh::load()
{
    if (!bank() || !bank()->isConnected())
        return;
    runAction([this] {
        // Read before the table is cleared: if the query throws, m_rows and the table both keep
        // their earlier, matching content.
        m_rows = openingRows(bank()->connection(), Session().fiscalYear);
        // removeRows leaves the header labels and figure kinds in place; clear() would drop them.
        m_model->removeRows(0, m_model->rowCount());
        for (const OpeningRow &r : m_rows)
            m_model->appendRow({cell(r.moein), cell(r.tafsily), cell(r.name), cell(grouped(r.debit), true),
                                cell(grouped(r.credit), true)});
        if (!m_rows.isEmpty())
            DBGrid1->selectRow(0);
    });
}

void TForm_sanad_eftetahieh::BitBtn1Click()
{
    if (!allowed(BitBtn1))
        return;
    runAction([this] {
        const SessionContext &s = Session();
        // The braces carry description, number and date in that order, as typed and unchecked
        // here.
        createOpeningVoucher(bank()->connection(), s.fiscalYear, s.userCode, m_rows,
                             {Edit1->text(), Edit3->text(), Edit4->text()});
    });
}

// The heading carries the session's current date, not the voucher date in Edit4.
void TForm_sanad_eftetahieh::Button1Click() { exportGrid(DBGrid1, QStringLiteral(" تاريخ :") + Session().todayDate); }
