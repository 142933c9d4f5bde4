/*
 * Shows the subsidiary accounts in which one detail account occurs, with sums, balances and
 * nature, and opens the voucher lines for a chosen row. ShowDetailAccountMoeins is the way in: it
 * fills the code and name, sets Label4 to "1" and shows the window, whose show event loads the
 * list and sets "2". The rows are held twice, as records in m_rows and as text in the model, and
 * opening a row relies on both having the same order.
 */
#include "windows/inquiry/Unit_hesab_moein_for_tafsily.h"

#include "AccountInquiryForms.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "accounts/AccountCodes.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"
#include "windows/FormRegistry.h"
#include "windows/kit/Controls.h"
#include "windows/kit/PopupPanel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "FigureKind.h"
#include "Money.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Keeps the fraction, unlike LedgerUi::Grouped, which rounds to whole rials.
QStandardItem *amount(qint64 raw)
{
    auto *item = new QStandardItem(Money::fromRaw(raw).toGroupedString()); // the whole figure, its fraction too
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}
} // namespace

TForm_hesab_moein_for_tafsily::TForm_hesab_moein_for_tafsily(QWidget *parent)
    : KitWindow(QStringLiteral("Form_hesab_moein_for_tafsily"), DetailInquiry::Text::Caption, parent)
{
    Edit1 = Kit::Edit(this, QStringLiteral("Edit1"), QStringLiteral("شماره تفصيلي"));
    Edit2 = Kit::Edit(this, QStringLiteral("Edit2"), QStringLiteral("شرح تفضيل"));
    Edit1->setReadOnly(true);
    Edit2->setReadOnly(true);
    Edit1->setMaximumWidth(100);
    Label4 = Kit::Hidden<QLabel>(this, QStringLiteral("Label4"));
    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    m_model = new QStandardItemModel(0, 7, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("شماره"), QStringLiteral("شرح حساب"), QStringLiteral("بدهکار"),
                                        QStringLiteral("بستانکار"), QStringLiteral("مانده بدهکار"),
                                        QStringLiteral("مانده بستانکار"), QStringLiteral("ماهیت")});
    // Columns 2 to 5 are the four amounts. Their cells hold grouped text, so the header role is
    // what marks them as figures for the export; a change in column order must be made here as
    // well.
    for (int c = 2; c < 6; ++c) // the amounts as rials, for the workbook
        m_model->setHeaderData(c, Qt::Horizontal, int(FigureKind::RialsText), FigureKindRole);
    DBGrid1->setModel(m_model);
    DBGrid1->setColumnWidth(0, 70);
    DBGrid1->setColumnWidth(1, 200);
    for (int c = 2; c < 6; ++c)
        DBGrid1->setColumnWidth(c, 120);
    Button1 = Kit::Button(this, QStringLiteral("Button1"), QStringLiteral("خروجي جدول در EXcel"));

    auto *head = new QHBoxLayout;
    head->addWidget(Edit1);
    head->addWidget(Edit2, 1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(head);
    main->addWidget(DBGrid1, 1);
    main->addLayout(Kit::ButtonRow({}, {Button1}));
    resize(900, 460);

    connect(Button1, &QPushButton::clicked, this, [this] {
        if (allowed(Button1))
            exportGrid(DBGrid1, QStringLiteral(" تاريخ :") + Session().todayDate);
    });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { openLines(); });
    Kit::OnEnter({DBGrid1}, [this] { openLines(); });
    Kit::OnKey(DBGrid1, [](QKeyEvent *e) { return e->key() == Qt::Key_Insert; });
    Kit::EscapeCloses(this, {DBGrid1, Button1});
}

void TForm_hesab_moein_for_tafsily::showEvent(QShowEvent *event)
{
    KitWindow::showEvent(event);
    // A show without the flag, such as after the window was merely hidden, keeps the list and its
    // current row.
    if (Label4->text() == QLatin1String("1")) {
        load();
        Label4->setText(QStringLiteral("2"));
        DBGrid1->setFocus();
    }
}

void TForm_hesab_moein_for_tafsily::load()
{
    // Both copies are emptied before any check, so a missing connection or an unusable code leaves
    // an empty list and not the previous account's rows under the new heading.
    m_model->removeRows(0, m_model->rowCount());
    m_rows.clear();
    if (!bank() || !bank()->isConnected())
        return;
    bool ok = false;
    // Surrounding blanks and leading zeros don't matter: " 00012 " becomes 12. Empty or
    // non-numeric text sets ok to false and ends the load.
    const qint64 code = Edit1->text().trimmed().toLongLong(&ok);
    if (!ok)
        return;
    runAction([&] {
        m_rows = DetailInquiry::moeinsOfDetail(bank()->connection(), Session().fiscalYear, code);
        // Row n of the grid is m_rows[n], which openLines depends on, so rows must not be sorted
        // or filtered in the model alone. The items follow the order of the header labels set in
        // the constructor.
        for (const auto &r : m_rows)
            m_model->appendRow({new QStandardItem(r.moein), new QStandardItem(r.name), amount(r.debit),
                                amount(r.credit), amount(r.balanceDebit), amount(r.balanceCredit),
                                new QStandardItem(r.natureCaption)});
    });
    if (!m_rows.isEmpty())
        DBGrid1->selectRow(0);
}

void TForm_hesab_moein_for_tafsily::openLines()
{
    const int row = Kit::ListRow(DBGrid1);
    // Guards the lookup in m_rows when the list is empty or no row is current.
    if (row < 0 || row >= m_rows.size())
        return;
    bool ok = false;
    const qint64 code = Edit1->text().trimmed().toLongLong(&ok);
    if (!ok)
        return;
    // The code is written out by detailText instead of passing the edit's text, so the lines
    // window gets the same form however the code was entered. The path ends after the first detail
    // code, and the call doesn't ask to wait for the window to close.
    ShowAccountLines(m_rows[row].moein, AccountCodes::detailText(code), {}, {});
}

// Reuses the registered window and does nothing if the registry has none. The texts and the flag
// are set first, because both ways below read them while loading.
void ShowDetailAccountMoeins(const QString &code, const QString &text)
{
    auto *form = FormRegistry::get<TForm_hesab_moein_for_tafsily>(QStringLiteral("Form_hesab_moein_for_tafsily"));
    if (!form)
        return;
    form->Edit1->setText(code);
    form->Edit2->setText(text);
    form->Label4->setText(QStringLiteral("1"));
    // A visible window gets no show event from show(), so the load is called here and the flag set
    // to "2" by hand, just as showEvent would do.
    if (form->isVisible()) {
        form->load();
        form->Label4->setText(QStringLiteral("2"));
        form->raise();
        form->activateWindow();
        return;
    }
    form->show();
    form->raise();
    form->activateWindow();
}
