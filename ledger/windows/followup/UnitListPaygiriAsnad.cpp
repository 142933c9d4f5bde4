/*
 * Builds the window that tracks cheques and notes, and fills its grid on request.
 * ShowDocumentFollowUp() sets the title, the kind hint and the subsidiary account, then shows the
 * window, and activated() resets the sort order. The kind is not kept in a member: it lives in the
 * "hint" property of Label1, which both detailGroups() and prepare() read, so it has to be set
 * before either runs. Ticking the sort boxes only changes m_sort; the grid follows at the next
 * prepare(), which gathers the filter, queries DocumentTracking and rebuilds the model from
 * m_rows.
 */
#include "windows/followup/UnitListPaygiriAsnad.h"

#include "Session.h"
#include "Settings.h"
#include "Unit_bank_hesabdari.h"
#include "accounts/AccountCodes.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"
#include "windows/FormRegistry.h"
#include "ui/InputRules.h"
#include "windows/helpers/TextFields.h"
#include "windows/kit/Controls.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/kit/PopupPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include "FigureKind.h"
#include "Money.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Makes one grid cell. Only the amount column asks for explicit alignment; the others keep the
// view's default. The item is still editable here, and prepare() switches that off once the rows
// are in the model, which then owns the items.
QStandardItem *cell(const QString &text, bool left = false)
{
    auto *item = new QStandardItem(text);
    if (left)
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

// The position in this array is the sort key number that is passed to sortToggled() and kept in
// m_sort, so the order must match the key numbering of DocumentTracking. A missing caption would
// leave a null pointer at the end.
const char *const SortCaptions[DocumentTracking::SortKeyCount] = {"تفصیل",    "تاریخ صدور",     "تاریخ سررسید", "مبلغ",
                                                                  "شماره چک", "شماره سند مالی", "تاریخ وصول"};

} // namespace

TFormListPaygiriAsnad::TFormListPaygiriAsnad(QWidget *parent)
    : KitWindow(QStringLiteral("FormListPaygiriAsnad"), QStringLiteral("لیست پیگیری اسناد"), parent)
{
    Label1 = Kit::Label(this, QStringLiteral("Label1"));
    QFont big = Label1->font();
    big.setBold(true);
    Label1->setFont(big);
    Edit6 = Kit::Edit(this, QStringLiteral("Edit6"), QStringLiteral("معین"));
    Edit6->setMaximumWidth(110);
    Label8 = Kit::Label(this, QStringLiteral("Label8"));
    Edit2 = Kit::Edit(this, QStringLiteral("Edit2"), QStringLiteral("از تاریخ صدور"));
    Edit3 = Kit::Edit(this, QStringLiteral("Edit3"), QStringLiteral("تا"));
    Edit4 = Kit::Edit(this, QStringLiteral("Edit4"), QStringLiteral("از تاریخ وصول"));
    Edit5 = Kit::Edit(this, QStringLiteral("Edit5"), QStringLiteral("تا"));
    // The four date fields share one field kind and width, so a date field added to the filter
    // belongs in this list too.
    for (QLineEdit *d : {Edit2, Edit3, Edit4, Edit5}) {
        SetFieldKind(d, FieldKind::Date);
        d->setMaximumWidth(100);
    }
    const Kit::OptionGroup accounts =
        Kit::Radios(this, QStringLiteral("GroupBox1"), QStringLiteral("حسابها"),
                    {{QStringLiteral("RadioButton1"), QStringLiteral("کل اسناد")},
                     {QStringLiteral("RadioButton2"), QStringLiteral("تنها اسناد مربوط به")}},
                    0, Qt::Vertical);
    RadioAll = accounts[0];
    RadioOnly = accounts[1];
    Edit1 = Kit::Edit(this, QStringLiteral("Edit1"), QStringLiteral("تفصیل"));
    Edit1->setEnabled(false);
    Edit1->setMaximumWidth(110);
    Label3 = Kit::Label(this, QStringLiteral("Label3"));
    accounts.box->layout()->addWidget(Edit1);
    accounts.box->layout()->addWidget(Label3);
    const Kit::OptionGroup cleared = Kit::Radios(this, QStringLiteral("GroupBox2"), QStringLiteral("وضعیت وصول شدن"),
                                                 {{QStringLiteral("RadioButton3"), QStringLiteral("کل اسناد")},
                                                  {QStringLiteral("RadioButton4"), QStringLiteral("وصول شده ها")},
                                                  {QStringLiteral("RadioButton5"), QStringLiteral("وصول نشده ها")}},
                                                 2, Qt::Vertical);
    GroupCleared = cleared.box;
    clearedOptions = cleared.buttons;

    auto *sortBox = Kit::Named(new QGroupBox(QStringLiteral("مرتب شده"), this), QStringLiteral("GroupBox3"));
    auto *sortGrid = new QGridLayout(sortBox);
    for (int k = 0; k < DocumentTracking::SortKeyCount; ++k) {
        auto *box = Kit::Check(this, QStringLiteral("CheckBox%1").arg(k + 1), QString::fromUtf8(SortCaptions[k]));
        auto *label = Kit::Label(this, QStringLiteral("LabelSort%1").arg(k + 1), QStringLiteral("0"));
        sortBoxes << box;
        sortLabels << label;
        // Four keys go in each block, and a block takes two grid columns, one for the box and one
        // for its position. Key 5, for example, lands in row 5 % 4 = 1 with its box in column 2
        // and its label in column 3.
        sortGrid->addWidget(box, k % 4, (k / 4) * 2);
        sortGrid->addWidget(label, k % 4, (k / 4) * 2 + 1);
        // The key number is captured by value, since k changes with the loop and is gone when the
        // box is ticked.
        connect(box, &QCheckBox::toggled, this, [this, k](bool on) { sortToggled(k, on); });
    }
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("آماده سازی گزارش"));
    Button1 = Kit::Button(this, QStringLiteral("Button1"), QStringLiteral("خروجي جدول در Excel"));

    DBGrid2 = Kit::ListGrid(this, QStringLiteral("DBGrid2"));
    m_model = new QStandardItemModel(0, 9, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("شماره تفصیل"), QStringLiteral("شماره چک"),
                                        QStringLiteral("تاریخ صدور"), QStringLiteral("سند صدور"), QStringLiteral("شرح"),
                                        QStringLiteral("مبلغ"), QStringLiteral("سررسید"), QStringLiteral("سند وصول"),
                                        QStringLiteral("تاریخ وصول")});
    // Column 5 holds the amount as grouped text, so the header carries the figure kind for the
    // export. The number must follow if the columns are reordered.
    m_model->setHeaderData(5, Qt::Horizontal, int(FigureKind::RialsText), FigureKindRole); // for the workbook
    DBGrid2->setModel(m_model);
    const int widths[] = {150, 100, 85, 70, 200, 120, 85, 70, 85};
    for (int c = 0; c < 9; ++c)
        DBGrid2->setColumnWidth(c, widths[c]);

    moeinField = new DetailCodeField(Edit6, Label8, DetailLookup::Source::subsidiaries());
    // The detail groups depend on the kind of document, which is not known yet, so the source
    // starts with an empty group list. ShowDocumentFollowUp() replaces it before the window is
    // shown.
    detailField = new DetailCodeField(Edit1, Label3, DetailLookup::Source::details({}));

    auto *filters = new QGridLayout;
    filters->addWidget(new QLabel(Edit6->accessibleName(), this), 0, 0);
    filters->addWidget(Edit6, 0, 1);
    filters->addWidget(Label8, 0, 2, 1, 3);
    filters->addWidget(new QLabel(Edit2->accessibleName(), this), 1, 0);
    filters->addWidget(Edit2, 1, 1);
    filters->addWidget(new QLabel(Edit3->accessibleName(), this), 1, 2);
    filters->addWidget(Edit3, 1, 3);
    filters->addWidget(new QLabel(Edit4->accessibleName(), this), 2, 0);
    filters->addWidget(Edit4, 2, 1);
    filters->addWidget(new QLabel(Edit5->accessibleName(), this), 2, 2);
    filters->addWidget(Edit5, 2, 3);
    filters->setColumnStretch(4, 1);
    auto *boxes = new QHBoxLayout;
    boxes->addLayout(filters, 1);
    boxes->addWidget(accounts.box);
    boxes->addWidget(cleared.box);
    boxes->addWidget(sortBox);
    auto *main = new QVBoxLayout(this);
    main->addWidget(Label1);
    main->addLayout(boxes);
    main->addWidget(DBGrid2, 1);
    main->addLayout(Kit::ButtonRow({BitBtn1}, {Button1}));
    resize(1100, 600);

    connect(RadioOnly, &QAbstractButton::toggled, this, [this](bool on) {
        Edit1->setEnabled(on);
        if (on && !m_resetting)
            Edit1->setFocus();
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { prepare(); });
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (allowed(Button1))
            exportGrid(DBGrid2, QStringLiteral(" تاريخ :") + Session().todayDate);
    });
    Kit::EnterOrder({Edit6, Edit2, Edit3, Edit4, Edit5, BitBtn1});
    // Edit1 is disabled until RadioOnly is ticked, so it is left out of the main chain and given
    // its own, which joins the main one at Edit2.
    Kit::EnterOrder({Edit1, Edit2});
    Kit::EscapeCloses(this, {Edit6, Edit2, Edit3, Edit4, Edit5, Edit1, BitBtn1, Button1, DBGrid2});
}

// Only raises a flag; the reset itself happens in activated(). It therefore has to be called
// before the window is shown, or the reset waits for a later activation.
void TFormListPaygiriAsnad::setAvalinBar() { m_firstActivation = true; }

void TFormListPaygiriAsnad::activated()
{
    // The accounts box is reset only after setAvalinBar() or on the very first activation, so
    // returning to the window from another one keeps the user's choice there.
    if (m_firstActivation) {
        m_resetting = true;
        RadioAll->setChecked(true);
        m_resetting = false;
        Label3->clear();
        m_firstActivation = false;
    }
    // Every activation starts the sort order afresh, its boxes with it.
    for (QCheckBox *box : sortBoxes) {
        // Without the blocker each unticked box would call sortToggled() and rework m_sort key by
        // key. As the signals are held back, the labels and m_sort have to be reset by hand below.
        const QSignalBlocker block(box);
        box->setChecked(false);
    }
    for (QLabel *label : sortLabels)
        label->setText(QStringLiteral("0"));
    m_sort.clear();
    Edit6->setFocus();
}

void TFormListPaygiriAsnad::sortToggled(int key, bool ticked)
{
    m_sort = DocumentTracking::toggleSortKey(m_sort, key, ticked);
    // indexOf() gives -1 for a key that is not in use, so its label shows 0, and a used key shows
    // its place counted from 1. With m_sort holding 3 then 0, the amount shows 1, the detail
    // account 2 and the others 0.
    for (int k = 0; k < sortLabels.size(); ++k)
        sortLabels[k]->setText(QString::number(m_sort.indexOf(k) + 1));
}

QStringList TFormListPaygiriAsnad::detailGroups() const
{
    const Settings &s = Settings::current();
    if (DocumentTracking::kindOfHint(Label1->property("hint").toString()) == DocumentTracking::Kind::Payable)
        return AccountCodes::groupCodeList(s.text(QStringLiteral("bank")));
    // Every kind other than payable ends up here. The two settings are joined with a comma so that
    // groupCodeList() receives them as one list.
    return AccountCodes::groupCodeList(s.text(QStringLiteral("personal")) + QStringLiteral(",") +
                                       s.text(QStringLiteral("mahsooltafsilygroup")));
}

void TFormListPaygiriAsnad::prepare()
{
    // The old result goes first, before the connection is checked, so that a missing connection or
    // a failed query leaves an empty list and not rows that belong to earlier criteria.
    m_model->removeRows(0, m_model->rowCount());
    m_rows.clear();
    if (!bank() || !bank()->isConnected())
        return;
    DocumentTracking::Filter f;
    f.moein = Edit6->text();
    f.issueFrom = Edit2->text();
    f.issueTo = Edit3->text();
    f.dueFrom = Edit4->text();
    f.dueTo = Edit5->text();
    // Finds the position of the ticked option. Should none be ticked, the last one stands in, so
    // indexOf() always finds a button. Position 0 means all, 1 cleared, and anything else open,
    // which ties this to the order in which the options were created.
    const int c = clearedOptions.indexOf([&]() -> QAbstractButton * {
        for (QAbstractButton *b : clearedOptions)
            if (b->isChecked())
                return b;
        return clearedOptions.last();
    }());
    f.cleared = c == 0 ? DocumentTracking::Cleared::All
        : c == 1       ? DocumentTracking::Cleared::Cleared
                       : DocumentTracking::Cleared::Open;
    f.sortKeys = m_sort;
    // m_rows is assigned only when the query returns, so if it throws, the rows stay empty and the
    // loop below adds nothing.
    runAction([&] {
        m_rows = DocumentTracking::list(bank()->connection(), Session().fiscalYear,
                                        DocumentTracking::kindOfHint(Label1->property("hint").toString()), f);
    });
    // The cells must come in the order of the header labels set in the constructor. A null
    // clearing voucher gives an empty cell.
    for (const auto &r : m_rows)
        m_model->appendRow({cell(r.sharhtafsil), cell(r.mostNo), cell(r.date), cell(QString::number(r.sanadNo)),
                            cell(r.name), cell(Money::fromRaw(r.price).toGroupedString(), true), cell(r.sarresid),
                            cell(r.clearingVoucher.isNull() ? QString() : r.clearingVoucher.toString()),
                            cell(r.clearingDate)});
    // Makes the result read-only, cell by cell, because a new QStandardItem is editable by
    // default.
    for (int row = 0; row < m_model->rowCount(); ++row)
        for (int col = 0; col < m_model->columnCount(); ++col)
            m_model->item(row, col)->setEditable(false);
}

void ShowDocumentFollowUp(const QString &title, const QString &hint, const QString &moein)
{
    auto *form = FormRegistry::get<TFormListPaygiriAsnad>(QStringLiteral("FormListPaygiriAsnad"));
    if (!form)
        return;
    form->Label1->setText(title);
    // The hint must be stored before detailGroups() is called below, because that method reads it
    // to choose between the bank groups and the personal and product groups. Set later, the detail
    // field would offer the groups of the previous kind.
    form->Label1->setProperty("hint", hint);
    form->Edit6->setText(moein);
    form->detailField->setSource(DetailLookup::Source::details(form->detailGroups()));
    // Must come before show(), so that the activation that follows finds the flag and resets the
    // accounts box for the new list.
    form->setAvalinBar();
    form->show();
    form->raise();
    form->activateWindow();
}
