#include "windows/vouchers/Unit_new_sanad.h"

#include "windows/FormRegistry.h"
#include "windows/accounts/Unit_fehreste_hesabhaye_tafsily.h"
#include "windows/control/unit_control_asnad_movaghat.h"
#include "Procedures.h"
#include "QueryExec.h"
#include "Session.h"
#include "Settings.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"
#include "windows/helpers/GridHelpers.h"
#include "helpers/NumberToStr.h"
#include "windows/helpers/TextFields.h"
#include "windows/kit/Controls.h"
#include "windows/kit/DocumentHead.h"
#include "windows/kit/FieldRows.h"
#include "windows/kit/PopupPanel.h"
#include "launch/Launch.h"
#include "ui/MessageService.h"
#include "vouchers/DeletedVoucherCopy.h"
#include "windows/vouchers/VoucherGrids.h"
#include "windows/vouchers/VoucherPrinting.h"
#include "vouchers/VoucherTexts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <exception>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

using namespace Vouchers;

namespace {

// Columns of the lines grid, in the order they are shown.
const QList<QPair<QString, QString>> &LineColumns()
{
    static const QList<QPair<QString, QString>> c{
        {QStringLiteral("radif"), VoucherText::LineTitle},
        {QStringLiteral("moein"), VoucherText::MoeinNumberTitle},
        {QStringLiteral("tafsily"), VoucherText::Detail1Label},
        {QStringLiteral("name"), VoucherText::DescriptionLabel},
        {QStringLiteral("bedehkar"), VoucherText::Debit},
        {QStringLiteral("bestankar"), VoucherText::Credit},
        {QStringLiteral("sarresid"), VoucherText::DueTitle},
        {QStringLiteral("tafsily2"), VoucherText::Detail2Label},
        {QStringLiteral("tafsily3"), VoucherText::Detail3Label},
        {QStringLiteral("qty_bed"), VoucherText::QtyInTitle},
        {QStringLiteral("qty_bes"), VoucherText::QtyOutTitle},
        {QStringLiteral("note"), VoucherText::DocumentsSheetTitle},
        {QStringLiteral("atf1"), VoucherText::LinkTitle},
        {QStringLiteral("engheza"), VoucherText::ExpiryLabel},
        {QStringLiteral("sharhMoein"), VoucherText::MoeinLabel},
        {QStringLiteral("tafsily_name"), VoucherText::Detail1NameTitle}};
    return c;
}

// Columns of the lines grid that can be changed in place.
bool isEditableLineColumn(const QString &field)
{
    static const QStringList editable{QStringLiteral("moein"), QStringLiteral("tafsily"), QStringLiteral("name"),
                                      QStringLiteral("note"), QStringLiteral("sharhmoein"),
                                      QStringLiteral("tafsily_name")};
    return editable.contains(field.toLower());
}

int currentRow(const QTableView *view)
{
    const QModelIndex i = view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void selectRow(QTableView *view, int row)
{
    if (!view->model() || row < 0 || row >= view->model()->rowCount())
        return;
    int column = 0;
    while (column < view->model()->columnCount() && view->isColumnHidden(column))
        ++column;
    view->setCurrentIndex(view->model()->index(row, column));
    view->scrollTo(view->currentIndex());
}

bool isInteger(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (!c.isDigit())
            return false;
    return true;
}

/// The lines grid: edits of the editable columns go to the rules.
class LinesDelegate : public AmountColumnsDelegate {
public:
    using Commit = std::function<void(int row, const QString &field, const QString &value)>;
    LinesDelegate(QObject *parent, Commit commit)
        : AmountColumnsDelegate(QStringLiteral("bedehkar,bestankar,"), false, parent), m_commit(std::move(commit))
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const QString field = GridColumnField(index.model(), index.column());
        if (!isEditableLineColumn(field))
            return nullptr;
        if (field.compare(QLatin1String("sharhMoein"), Qt::CaseInsensitive) == 0 && bank()) {
            auto *c = new QComboBox(parent);
            for (int r = 0; r < bank()->t_moein.rowCount(); ++r)
                c->addItem(bank()->t_moein.value(r, QStringLiteral("moein")).toString(),
                           bank()->t_moein.value(r, QStringLiteral("code")));
            return c;
        }
        if (field.compare(QLatin1String("tafsily_name"), Qt::CaseInsensitive) == 0 && bank()) {
            auto *c = new QComboBox(parent);
            for (int r = 0; r < bank()->t_accountent.rowCount(); ++r)
                c->addItem(bank()->t_accountent.value(r, QStringLiteral("name")).toString(),
                           bank()->t_accountent.value(r, QStringLiteral("code")));
            return c;
        }
        return new QLineEdit(parent);
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *c = qobject_cast<QComboBox *>(editor))
            c->setCurrentIndex(c->findText(index.data(Qt::EditRole).toString()));
        else if (auto *e = qobject_cast<QLineEdit *>(editor))
            e->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QString field = GridColumnField(model, index.column());
        QString value;
        QString target = field;
        if (auto *c = qobject_cast<QComboBox *>(editor)) {
            value = c->currentData().toString();
            target = field.compare(QLatin1String("sharhMoein"), Qt::CaseInsensitive) == 0 ? QStringLiteral("moein")
                                                                                           : QStringLiteral("tafsily");
        } else if (auto *e = qobject_cast<QLineEdit *>(editor)) {
            value = e->text();
        }
        if (value != index.data(Qt::EditRole).toString())
            QTimer::singleShot(0, editor->parent(), [commit = m_commit, row = index.row(), target, value] {
                commit(row, target, value);
            });
    }

private:
    Commit m_commit;
};

} // namespace

// ---- construction ----------------------------------------------------------

TForm_new_sanad::TForm_new_sanad(QWidget *parent)
    : KitWindow(QStringLiteral("Form_new_sanad"), VoucherText::FormCaption, parent)
{
    resize(1000, 660);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 6, 8, 4);
    root->setSpacing(5);

    Label1 = new QLabel(VoucherText::FormTitle, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet(QStringLiteral("font-size: 15pt; font-weight: bold; color: #1d3c78; padding: 2px;"));
    root->addWidget(Label1);

    auto label = [this](const QString &text, const QString &name = {}) {
        auto *l = new QLabel(text, this);
        if (!name.isEmpty())
            l->setObjectName(name);
        return l;
    };
    auto edit = [this](const QString &name, int maxLength, int width = 0) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        if (width > 0)
            e->setFixedWidth(width);
        e->installEventFilter(this);
        return e;
    };

    // head
    auto *head = new QFrame(this);
    head->setObjectName(QStringLiteral("Panel1"));
    head->setFrameShape(QFrame::StyledPanel);
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(6, 4, 6, 4);
    Edit1 = edit(QStringLiteral("Edit1"), 9, 90);
    SetFieldKind(Edit1, FieldKind::Number);
    Edit1->setAlignment(Qt::AlignCenter);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(false);
    ComboBox2->setMinimumWidth(150);
    ComboBox2->installEventFilter(this);
    Edit19 = edit(QStringLiteral("Edit19"), DescriptionWidth);
    Edit2 = edit(QStringLiteral("Edit2"), 10, 100);
    Edit2->setAlignment(Qt::AlignCenter);
    DateFieldFilter::install(Edit2);
    Label21 = label({}, QStringLiteral("Label21"));
    Label21->setMinimumWidth(60);
    Label21->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    hl->addWidget(label(VoucherText::VoucherNumberLabel));
    hl->addWidget(Edit1);
    hl->addWidget(label(QStringLiteral("نوع سند")));
    hl->addWidget(ComboBox2);
    hl->addWidget(label(VoucherText::DescriptionLabel));
    hl->addWidget(Edit19, 1);
    hl->addWidget(label(VoucherText::DateTitle));
    hl->addWidget(Edit2);
    hl->addWidget(Label21);
    root->addWidget(head);

    // line area
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    static_cast<QFrame *>(Panel2)->setFrameShape(QFrame::StyledPanel);
    auto *pl = new QGridLayout(Panel2);
    pl->setContentsMargins(6, 4, 6, 4);
    pl->setHorizontalSpacing(6);
    pl->setVerticalSpacing(4);
    Edit4 = edit(QStringLiteral("Edit4"), 5, 70);
    Edit3 = edit(QStringLiteral("Edit3"), 5, 70);
    Edit15 = edit(QStringLiteral("Edit15"), 5, 70);
    Edit16 = edit(QStringLiteral("Edit16"), 5, 70);
    Label3 = label(VoucherText::Detail1Label, QStringLiteral("Label3"));
    Label24 = label(VoucherText::Detail2Label, QStringLiteral("Label24"));
    Label25 = label(VoucherText::Detail3Label, QStringLiteral("Label25"));
    Image1 = new QToolButton(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setText(QStringLiteral("…"));
    Image1->setToolTip(VoucherText::Image1Hint);
    Image2 = new QToolButton(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setText(QStringLiteral("؟"));
    Image2->setToolTip(VoucherText::Image2Hint);
    Edit5 = edit(QStringLiteral("Edit5"), DescriptionWidth);
    Edit6 = edit(QStringLiteral("Edit6"), 25, 150);
    Edit6->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Edit6->setLayoutDirection(Qt::LeftToRight);
    NumberInputFormatter::install(Edit6);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({VoucherText::Debit, VoucherText::Credit});
    ComboBox1->installEventFilter(this);
    Edit10 = edit(QStringLiteral("Edit10"), NoteWidth, 90);
    Edit10->setToolTip(VoucherText::DocumentsSheetHint);
    Label40 = label({}, QStringLiteral("Label40"));
    Edit8 = edit(QStringLiteral("Edit8"), ReferenceWidth, 110);
    Label7 = label(VoucherText::ReferenceLabel, QStringLiteral("Label7"));
    Label8 = label({}, QStringLiteral("Label8"));
    Label8->setStyleSheet(QStringLiteral("color: #1d3c78; padding-left: 4px;"));
    Edit11 = edit(QStringLiteral("Edit11"), 10, 90);
    DateFieldFilter::install(Edit11);
    Label12 = label(VoucherText::DueDateLabel, QStringLiteral("Label12"));
    Edit17 = edit(QStringLiteral("Edit17"), 20, 70);
    SetFieldKind(Edit17, FieldKind::Amount); // a quantity: digits, a sign and a decimal point
    Label35 = label({}, QStringLiteral("Label35"));
    Edit18 = edit(QStringLiteral("Edit18"), 10, 90);
    DateFieldFilter::install(Edit18);
    Label36 = label(VoucherText::ExpiryLabel, QStringLiteral("Label36"));
    Label9 = label({}, QStringLiteral("Label9"));
    Label9->setMinimumWidth(120);
    Label9->setStyleSheet(QStringLiteral("color: #1d3c78; font-weight: bold;"));
    BitBtn1 = new QPushButton(VoucherText::SaveLineCaption, this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(true);
    BitBtn1->setDefault(true); // Enter that no field takes saves the line
    BitBtn1->installEventFilter(this);
    Button8 = new QPushButton(VoucherText::Button8Caption, this);
    Button8->setObjectName(QStringLiteral("Button8"));
    Button8->setAutoDefault(true);

    int col = 0;
    pl->addWidget(label(VoucherText::MoeinLabel), 0, col++);
    pl->addWidget(Edit4, 0, col++);
    pl->addWidget(Label3, 0, col++);
    pl->addWidget(Edit3, 0, col++);
    pl->addWidget(Label24, 0, col++);
    pl->addWidget(Edit15, 0, col++);
    pl->addWidget(Label25, 0, col++);
    pl->addWidget(Edit16, 0, col++);
    pl->addWidget(Image1, 0, col++);
    pl->addWidget(Image2, 0, col++);
    pl->addWidget(label(VoucherText::BalanceLabel), 0, col++);
    pl->addWidget(Label9, 0, col++, 1, 2);
    pl->addWidget(label(VoucherText::DescriptionLabel), 1, 0);
    pl->addWidget(Edit5, 1, 1, 1, 7);
    pl->addWidget(label(VoucherText::AmountLabel), 1, 8, 1, 2);
    pl->addWidget(Edit6, 1, 10, 1, 2);
    pl->addWidget(ComboBox1, 1, 12);
    auto *optional = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{Label40, Edit10, Label7, Label8, Edit8, Label12, Edit11, Label35,
                                                       Edit17, Label36, Edit18})
        optional->addWidget(w);
    optional->addStretch(1);
    optional->addWidget(Button8);
    optional->addWidget(BitBtn1);
    pl->addLayout(optional, 2, 0, 1, 13);
    root->addWidget(Panel2);

    // lines
    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setModel(&t_mas_doc);
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    DBGrid1->setItemDelegate(new LinesDelegate(DBGrid1, [this](int row, const QString &field, const QString &value) {
        const int number = typedNumber();
        const int line = t_mas_doc.value(row, QStringLiteral("radif")).toInt();
        runAction([&] { entry().setLineField(number, line, field, value); });
        openLines(m_orderBy);
        ShowVoucherDifference();
        ShowVoucherTotals();
    }));
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->installEventFilter(this);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    m_gridMenu = new QMenu(this);
    QAction *swap = m_gridMenu->addAction(VoucherText::SwapSidesCaption);
    connect(swap, &QAction::triggered, this, &TForm_new_sanad::swapSides);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_gridMenu->exec(DBGrid1->viewport()->mapToGlobal(p)); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TForm_new_sanad::sortLines);
    root->addWidget(DBGrid1, 1);
    LabelLineInfo = label({}, QStringLiteral("LabelLineInfo"));
    LabelLineInfo->setStyleSheet(QStringLiteral("color: #404040;"));
    root->addWidget(LabelLineInfo);

    // totals and buttons
    auto *bottom = new QHBoxLayout;
    Label15 = label(VoucherText::DifferenceLabel, QStringLiteral("Label15"));
    Label15->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    Edit7 = edit(QStringLiteral("Edit7"), 0, 130);
    Edit7->setReadOnly(true);
    Edit7->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    Label14 = label({}, QStringLiteral("Label14"));
    Label17 = label({}, QStringLiteral("Label17"));
    Label11 = label({}, QStringLiteral("Label11"));
    for (QLabel *l : {Label14, Label17, Label11})
        l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    bottom->addWidget(label(VoucherText::TotalDebitPrefix));
    bottom->addWidget(Label14);
    bottom->addSpacing(16);
    bottom->addWidget(label(VoucherText::TotalCreditPrefix));
    bottom->addWidget(Label17);
    bottom->addSpacing(16);
    bottom->addWidget(label(VoucherText::LineCountPrefix));
    bottom->addWidget(Label11);
    bottom->addStretch(1);
    bottom->addWidget(Label15);
    bottom->addWidget(Edit7);
    root->addLayout(bottom);

    // The number field, the mode and the commands; Home, End, Up and Down
    // in the number field move between the issued vouchers of the year.
    m_head = new Kit::DocumentHead(
        this, {.number = Edit1,
               .db = [this] { return db(); },
               .target = [this] { return DocumentBrowse::Target{"list_asnad", "sanad_no", year(), {{"flag", FlagIssued}}}; },
               .policy = {.lastWhenNoneBeyond = true},
               .noneFound = Kit::DocumentHead::NoneFound::Ignore,
               .show = [this] { showIssued(typedNumber()); },
               .shown = [this] { return typedNumber() > 0 ? std::optional<qint64>(typedNumber()) : std::nullopt; },
               .browsing = [this] { return mode() == Mode::Idle; },
               .keys =
                   [this](QKeyEvent *k) {
                       bool eaten = true;
                       return !runAction([&] { eaten = keyInNumber(k); }) || eaten;
                   },
               .modeLabel = Label21,
               .modeTexts = {.create = VoucherText::ModeNew, .edit = VoucherText::ModeEdit, .search = VoucherText::ModeSearch},
               .actions = {{QStringLiteral("Button1"), VoucherText::Button1Caption, Qt::Key_Insert, [this] { Button1Click(); }},
                           {QStringLiteral("Button7"), VoucherText::Button7Caption, Qt::Key_F2, [this] { Button7Click(); }},
                           {QStringLiteral("Button3"), VoucherText::Button3Caption, Qt::Key_F3, [this] { Button3Click(); }},
                           {QStringLiteral("Button4"), VoucherText::Button4Caption, Qt::Key_F4, [this] { Button4Click(); }},
                           {QStringLiteral("Button2"), VoucherText::Button2Caption, 0, [this] { Button2Click(); }},
                           {QStringLiteral("Button6"), VoucherText::Button6Caption, Qt::Key_F10, [this] { Button6Click(); }},
                           {QStringLiteral("Button5"), VoucherText::Button5Caption, 0, [this] { close(); }}}});
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : m_head->actions().buttons()) {
        b->setMinimumHeight(30);
        b->setAutoDefault(true);
        b->installEventFilter(this);
        buttons->addWidget(b);
    }
    Button1 = m_head->button(QStringLiteral("Button1"));
    Button7 = m_head->button(QStringLiteral("Button7"));
    Button3 = m_head->button(QStringLiteral("Button3"));
    Button4 = m_head->button(QStringLiteral("Button4"));
    Button2 = m_head->button(QStringLiteral("Button2"));
    Button6 = m_head->button(QStringLiteral("Button6"));
    Button5 = m_head->button(QStringLiteral("Button5"));
    root->addLayout(buttons);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    root->addWidget(StatusBar1);

    // subsidiary picker
    auto *picker = new Kit::PopupPanel(this, QStringLiteral("Panel5"), 4);
    Panel5 = picker;
    {
        auto *top = new QHBoxLayout;
        RadioButton1 = Kit::Radio(Panel5, QStringLiteral("RadioButton1"), VoucherText::TreeViewCaption);
        RadioButton2 = Kit::Radio(Panel5, QStringLiteral("RadioButton2"), VoucherText::GridViewCaption);
        top->addWidget(RadioButton1);
        top->addWidget(RadioButton2);
        top->addStretch(1);
        top->addWidget(picker->makeCloseButton());
        picker->box()->addLayout(top);
        DBGrid2 = picker->addGrid(QStringLiteral("DBGrid2"));
        TreeView1 = new QTreeWidget(Panel5);
        TreeView1->setObjectName(QStringLiteral("TreeView1"));
        TreeView1->setHeaderHidden(true);
        picker->box()->addWidget(TreeView1);
        connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
            TreeView1->setVisible(on);
            DBGrid2->setVisible(!on);
        });
        connect(picker, &Kit::PopupPanel::chosen, this, [this](int row) {
            if (bank())
                chooseSubsidiary(bank()->t_moein.value(row, QStringLiteral("code")).toString());
        });
        connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
            const QString code = item->text(0).left(4).trimmed();
            if (code.size() == 4)
                chooseSubsidiary(code);
        });
        DBGrid2->installEventFilter(this);
        TreeView1->installEventFilter(this);
        Panel5->resize(360, 260);
    }

    // detail accounts of the level
    Panel6 = new Kit::PopupPanel(this, QStringLiteral("Panel6"));
    DBGrid3 = Panel6->addGrid(QStringLiteral("DBGrid3"), &acountent);
    connect(Panel6, &Kit::PopupPanel::chosen, this, [this](int row) {
        QLineEdit *target = Edit3->hasFocus() ? Edit3 : Edit15->hasFocus() ? Edit15 : Edit16->hasFocus() ? Edit16 : m_lookupTarget.data();
        if (target)
            target->setText(acountent.value(row, QStringLiteral("code")).toString());
    });
    Panel6->resize(320, 200);

    // look-up list
    Panel4 = new Kit::PopupPanel(this, QStringLiteral("Panel4"));
    DBGrid4 = Panel4->addGrid(QStringLiteral("DBGrid4"), &A_q);
    DBGrid4->installEventFilter(this);
    connect(Panel4, &Kit::PopupPanel::chosen, this, [this] { closeLookup(true); });
    Panel4->resize(340, 220);

    // line to edit
    Panel7 = new Kit::PopupPanel(this, QStringLiteral("Panel7"), -1);
    Panel7->box()->setDirection(QBoxLayout::LeftToRight);
    Panel7->box()->addWidget(new QLabel(VoucherText::EditLinePrompt, Panel7));
    radif_ = Kit::Edit(Panel7, QStringLiteral("radif_"), VoucherText::EditLinePrompt);
    SetFieldKind(radif_, FieldKind::Number, 6);
    radif_->setFixedWidth(60);
    radif_->installEventFilter(this);
    Panel7->box()->addWidget(radif_);
    Panel7->resize(380, 44);

    // open items
    Panel12 = new Kit::PopupPanel(this, QStringLiteral("Panel12"));
    DBGrid5 = Panel12->addGrid(QStringLiteral("DBGrid5"), &check);
    DBGrid5->installEventFilter(this);
    Panel12->resize(520, 200);

    // subsidiaries in which a detail is used
    Panel11 = new Kit::PopupPanel(this, QStringLiteral("Panel11"));
    Panel11->addCloseButton();
    DBGrid6 = Panel11->addGrid(QStringLiteral("DBGrid6"), &moein_for_tafsil);
    DBGrid6->installEventFilter(this);
    Panel11->resize(360, 220);

    // correcting-voucher link
    Panel10 = new Kit::PopupPanel(this, QStringLiteral("Panel10"), -1);
    {
        auto *l = new QGridLayout;
        Panel10->box()->addLayout(l);
        Label45 = Kit::Label(Panel10, QStringLiteral("Label45"));
        l->addWidget(Label45, 0, 0, 1, 4);
        const Kit::FieldRows link = Kit::MakeFieldRows(Panel10,
                                                       {{VoucherText::VoucherNumberLabel, QStringLiteral("Edit12"), FieldKind::Number},
                                                        {VoucherText::VoucherLineLabel, QStringLiteral("Edit13"), FieldKind::Number},
                                                        {VoucherText::VoucherDateLabel, QStringLiteral("Edit14"), FieldKind::Date}},
                                                       1, l, 1);
        Edit12 = link[0];
        Edit13 = link[1];
        Edit14 = link[2];
        for (QLineEdit *e : {Edit12, Edit13, Edit14})
            e->installEventFilter(this);
        auto *save = Kit::Button(Panel10, QStringLiteral("Button9"), VoucherText::SaveCaption);
        save->setAutoDefault(true);
        l->addWidget(save, 4, 0);
        l->addWidget(Panel10->makeCloseButton(), 4, 1, Qt::AlignLeft);
        connect(save, &QPushButton::clicked, this, &TForm_new_sanad::saveCorrection);
        Panel10->resize(300, 170);
    }

    m_moeinTimer = new QTimer(this);
    m_moeinTimer->setSingleShot(true);
    m_moeinTimer->setInterval(10);
    connect(m_moeinTimer, &QTimer::timeout, this, [this] {
        if (!m_pickerInUse && !Edit4->text().trimmed().isEmpty())
            runAction([this] { moein_control(); });
    });

    // commands
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_new_sanad::BitBtn1Click);
    connect(Button8, &QPushButton::clicked, this, [this] {
        const int row = currentRow(DBGrid1);
        if (row < 0)
            return;
        Label45->setText(QStringLiteral("%1: %2   %3: %4   %5: %6")
                             .arg(VoucherText::LineTitle, t_mas_doc.value(row, QStringLiteral("radif")).toString(),
                                  VoucherText::Detail1Label, t_mas_doc.value(row, QStringLiteral("tafsily")).toString(),
                                  VoucherText::MoeinLabel, t_mas_doc.value(row, QStringLiteral("moein")).toString()));
        Edit12->setText(t_mas_doc.value(row, QStringLiteral("sanad_eslah")).toString());
        Edit13->setText(t_mas_doc.value(row, QStringLiteral("radif_eslah")).toString());
        Edit14->setText(t_mas_doc.value(row, QStringLiteral("date_eslah")).toString());
        Panel10->showCentred();
        Edit12->setFocus();
    });
    connect(Image1, &QToolButton::clicked, this, [this] {
        // ShowAccountLines: the path goes into the lines window's Edit1 to
        // Edit4 and "1" into its Label4, and it is shown without waiting.
        // TODO(inquiry): a typed call once the inquiry windows offer one.
        if (Edit4->text().trimmed().isEmpty())
            return;
        QWidget *w = FormRegistry::form(QStringLiteral("Form_mas_doc_for_moein_tafsily"));
        if (!w)
            return;
        const QList<QLineEdit *> from{Edit4, Edit3, Edit15, Edit16};
        for (int i = 0; i < from.size(); ++i)
            if (auto *target = w->findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(i + 1)))
                target->setText(from[i]->isHidden() || from[i]->text() == NoDetail ? QString() : from[i]->text().trimmed());
        if (auto *flag = w->findChild<QLabel *>(QStringLiteral("Label4")))
            flag->setText(QStringLiteral("1"));
        w->show();
        w->raise();
    });
    connect(Image2, &QToolButton::clicked, this, &TForm_new_sanad::showMoeinsOfDetail);
    connect(Edit4, &QLineEdit::textChanged, this, &TForm_new_sanad::subsidiaryChanged);
    connect(Edit3, &QLineEdit::textChanged, this, [this](const QString &t) { detailChanged(1, t); });
    connect(Edit15, &QLineEdit::textChanged, this, [this](const QString &t) { detailChanged(2, t); });
    connect(Edit16, &QLineEdit::textChanged, this, [this](const QString &t) { detailChanged(3, t); });
    connect(Edit6, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!Edit6->hasFocus())
            return;
        const QString digits = RemoveThousandSeparators(t.trimmed());
        QString words;
        if (isInteger(digits) && digits.size() <= 15) {
            try {
                words = AmountToWords(digits);
            } catch (const UserError &) {
            }
        }
        setStatus(words);
    });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateLineInfo(); });
    connect(&t_mas_doc, &QAbstractItemModel::modelReset, this, [this] {
        ShowGridFields(DBGrid1, t_mas_doc, LineColumns());
        static const QHash<QString, int> widths{
            {QStringLiteral("radif"), 45},      {QStringLiteral("moein"), 90},     {QStringLiteral("tafsily"), 95},
            {QStringLiteral("name"), 260},      {QStringLiteral("bedehkar"), 115}, {QStringLiteral("bestankar"), 115},
            {QStringLiteral("sarresid"), 80},   {QStringLiteral("tafsily2"), 95},  {QStringLiteral("tafsily3"), 95},
            {QStringLiteral("qty_bed"), 70},    {QStringLiteral("qty_bes"), 70},   {QStringLiteral("note"), 90},
            {QStringLiteral("atf1"), 80},       {QStringLiteral("engheza"), 80},   {QStringLiteral("sharhmoein"), 150},
            {QStringLiteral("tafsily_name"), 150}};
        for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
            const int c = t_mas_doc.fieldIndex(it.key());
            if (c >= 0)
                DBGrid1->setColumnWidth(c, it.value());
        }
    });

    auto *calc = new QAction(VoucherText::CalculatorCaption, this);
    calc->setShortcut(Qt::Key_F12);
    addAction(calc);
    connect(calc, &QAction::triggered, this, [] { StartCalculator(); });

    Panel2->hide();
    Label15->hide();
    Edit7->hide();
    clearLineFields();
}

TForm_new_sanad::~TForm_new_sanad() = default;

// ---- small helpers ---------------------------------------------------------

QSqlDatabase TForm_new_sanad::db() const { return bank() ? bank()->connection() : QSqlDatabase(); }

QString TForm_new_sanad::year() const { return m_year.isEmpty() ? Session().fiscalYear : m_year; }

Vouchers::VoucherEntry TForm_new_sanad::entry() const
{
    EntryContext c = EntryContext::fromSession(db());
    c.year = year();
    return VoucherEntry(c);
}

int TForm_new_sanad::shownNumber() const
{
    return t_list_asnad.isEmpty() ? 0 : t_list_asnad.value(0, QStringLiteral("sanad_no")).toInt();
}

int TForm_new_sanad::typedNumber() const
{
    bool ok = false;
    const int n = Edit1->text().trimmed().toInt(&ok);
    return ok ? n : 0;
}

bool TForm_new_sanad::lineStage() const { return !Panel2->isHidden(); }

void TForm_new_sanad::setStatus(const QString &text) { StatusBar1->showMessage(text); }

TForm_new_sanad::Mode TForm_new_sanad::mode() const
{
    switch (m_head->mode()) {
    case Kit::DocumentHead::Mode::New: return Mode::New;
    case Kit::DocumentHead::Mode::Edit: return Mode::Edit;
    case Kit::DocumentHead::Mode::Search: return Mode::Search;
    case Kit::DocumentHead::Mode::None: break;
    }
    return Mode::Idle;
}

void TForm_new_sanad::setMode(Mode mode)
{
    m_head->setMode(mode == Mode::New      ? Kit::DocumentHead::Mode::New
                    : mode == Mode::Edit   ? Kit::DocumentHead::Mode::Edit
                    : mode == Mode::Search ? Kit::DocumentHead::Mode::Search
                                           : Kit::DocumentHead::Mode::None);
}

void TForm_new_sanad::showButtons(bool shown)
{
    for (QPushButton *b : {Button1, Button2, Button3, Button4, Button6, Button7})
        b->setVisible(shown);
}

void TForm_new_sanad::setVoucher(const QString &fiscalYear, int number)
{
    m_year = fiscalYear == Session().fiscalYear ? QString() : fiscalYear;
    m_pendingNumber = number;
    Edit1->setText(number > 0 ? QString::number(number) : QString());
    if (isVisible())
        showIssued(number);
}

// ---- showing ---------------------------------------------------------------

void TForm_new_sanad::showEvent(QShowEvent *event)
{
    KitWindow::showEvent(event);
    if (event->spontaneous() || !bank() || !Db::isConnected(db()))
        return;
    formCode();
    runAction([this] {
        if (bank()->t_moein.isOpen() || !year().isEmpty())
            moein_for_year(bank()->t_moein, db(), year());
        DBGrid2->setModel(&bank()->t_moein);
        ShowGridFields(DBGrid2, bank()->t_moein,
                      {{QStringLiteral("code"), VoucherText::CodeTitle}, {QStringLiteral("moein"), VoucherText::DescriptionLabel}});
        if (m_firstShowing)
            fillTypes();
        m_firstShowing = false;
        if (ComboBox2->count() > 0)
            ComboBox2->setCurrentIndex(0);
        ComboBox1->setCurrentIndex(0);
        const int number = m_pendingNumber > 0 ? m_pendingNumber : typedNumber();
        m_pendingNumber = 0;
        if (number > 0) {
            showIssued(number);
        } else {
            t_list_asnad.close();
            t_mas_doc.close();
        }
        loadTree();
        const bool tree = Settings::current().flag(QStringLiteral("isTreeShow"));
        RadioButton1->setChecked(tree);
        RadioButton2->setChecked(!tree);
        TreeView1->setVisible(tree);
        DBGrid2->setVisible(!tree);
    });
    Edit1->setFocus();
}

void TForm_new_sanad::fillTypes()
{
    VoucherEntry::openTypes(bank()->t_type_sanad, db());
    FillComboFromDataSet(&bank()->t_type_sanad, QStringLiteral("sharh"), ComboBox2, true);
}

void TForm_new_sanad::loadTree()
{
    TreeView1->clear();
    QHash<QString, QTreeWidgetItem *> generals;
    const VoucherEntry::AccountOutline outline = VoucherEntry::accountOutline(db(), year());
    for (const auto &[code, name] : outline.generals)
        generals.insert(code, new QTreeWidgetItem(TreeView1, {code + QStringLiteral("  ") + name}));
    for (const auto &[code, name] : outline.subsidiaries) {
        QTreeWidgetItem *parent = generals.value(code.left(2));
        const QString text = code + QStringLiteral("   ") + name;
        if (parent)
            new QTreeWidgetItem(parent, {text});
        else
            new QTreeWidgetItem(TreeView1, {text});
    }
}

void TForm_new_sanad::openHead(int number)
{
    VoucherEntry::openIssuedHead(t_list_asnad, db(), year(), number);
}

bool TForm_new_sanad::showIssued(int number)
{
    bool found = false;
    runAction([&] {
        openHead(number);
        found = !t_list_asnad.isEmpty();
        namayesh();
    });
    return found;
}

void TForm_new_sanad::openLines(const QString &orderBy)
{
    const int keep = currentRow(DBGrid1);
    VoucherEntry::openLines(t_mas_doc, db(), year(), typedNumber(), orderBy.isEmpty() ? QStringLiteral("radif") : orderBy);
    selectRow(DBGrid1, qMin(keep < 0 ? 0 : keep, t_mas_doc.rowCount() - 1));
    updateLineInfo();
}

void TForm_new_sanad::namayesh()
{
    Edit2->clear();
    Edit19->clear();
    if (t_list_asnad.isEmpty()) {
        // No voucher: nothing of the one shown before stays, whatever number
        // was typed.
        t_mas_doc.close();
        Label14->clear();
        Label17->clear();
        Label11->clear();
        if (ComboBox2->count() > 0)
            ComboBox2->setCurrentIndex(0);
        Edit7->setText(QStringLiteral("0"));
        Edit7->setToolTip({});
        Edit7->hide();
        Label15->hide();
        updateLineInfo();
        return;
    }
    Edit1->setText(t_list_asnad.value(0, QStringLiteral("sanad_no")).toString());
    Edit2->setText(t_list_asnad.value(0, QStringLiteral("r_date")).toString());
    Edit19->setText(t_list_asnad.value(0, QStringLiteral("sharh")).toString());
    const int type = ComboBox2->findText(t_list_asnad.value(0, QStringLiteral("sharh_type_sanad")).toString());
    if (type >= 0)
        ComboBox2->setCurrentIndex(type);
    openLines(m_orderBy);
    ShowVoucherTotals();
    ShowVoucherDifference();
}

void TForm_new_sanad::ShowVoucherTotals()
{
    const int number = typedNumber();
    Totals t;
    if (!runAction([&] { t = VoucherService(db(), Session().userCode).totals(year(), number); }))
        t = Totals();
    Label14->setText(t.lines ? t.debit.roundedHalfEven().toGroupedString() : QString());
    Label17->setText(t.lines ? t.credit.roundedHalfEven().toGroupedString() : QString());
    Label11->setText(QString::number(t.lines));
}

void TForm_new_sanad::ShowVoucherDifference()
{
    std::optional<Money> diff;
    runAction([&] { diff = sum_mas_doc_for_sanad_sodor(db(), year(), typedNumber()); });
    const Money d = diff.value_or(Money());
    Edit7->setText(d.roundedHalfEven().toGroupedString());
    const bool shown = !d.isZero();
    Edit7->setVisible(shown);
    Label15->setVisible(shown);
    Edit7->setToolTip(shown ? AmountToWords(QString::number(d.roundedHalfEven().wholeRials())) : QString());
}

// ---- head commands -----------------------------------------------------------

void TForm_new_sanad::newVoucher()
{
    Edit1->setText(QString::number(new_sanad(db(), year())));
    Edit2->setText(Session().todayDate);
    Edit19->clear();
    Edit1->setFocus();
    openLines(m_orderBy);
    Edit7->setText(QStringLiteral("0"));
    Edit7->hide();
    Label15->hide();
    setMode(Mode::New);
    showButtons(true);
    Panel2->hide();
}

void TForm_new_sanad::Button1Click()
{
    if (!allowed(Button1))
        return;
    if (mode() == Mode::Edit) {
        ShowMessage(VoucherText::VoucherInEditMode);
        return;
    }
    runAction([this] {
        entry().checkManagerLock();
        newVoucher();
    });
}

void TForm_new_sanad::Button3Click()
{
    if (!allowed(Button3))
        return;
    setMode(Mode::Search);
    Edit1->setFocus();
    Edit1->selectAll(); // the number typed replaces the one shown
}

void TForm_new_sanad::Button7Click()
{
    if (!allowed(Button7))
        return;
    const int number = typedNumber();
    if (number <= 0)
        return;
    if (number != shownNumber()) {
        explainNotShown(number, VoucherText::EditNotIssued);
        return;
    }
    namayesh();
    showButtons(false);
    setMode(Mode::Edit);
    Edit1->setFocus();
}

void TForm_new_sanad::Button4Click()
{
    if (!allowed(Button4))
        return;
    const int number = typedNumber();
    if (t_list_asnad.isEmpty() || number <= 0 || number != shownNumber()) {
        ShowMessage(VoucherText::NothingToControl);
        return;
    }
    namayesh();
    const ControlOutcome outcome = ShowVoucherControl(number, this);
    if (!outcome.registered)
        return;
    if (outcome.nextIssued) {
        showIssued(*outcome.nextIssued);
    } else {
        Edit1->clear();
        t_list_asnad.close();
        namayesh();
    }
}

void TForm_new_sanad::Button6Click()
{
    if (!allowed(Button6))
        return;
    PrintVoucher(db(), year(), typedNumber(), Session().userCode, ReportOutput::preview(), this);
}

void TForm_new_sanad::Button2Click()
{
    if (!allowed(Button2))
        return;
    const int number = typedNumber();
    if (lineStage()) {
        Panel7->hide();
        radif_->clear();
        m_editRadif.reset();
        const int row = currentRow(DBGrid1);
        if (t_mas_doc.rowCount() == 0 || row < 0 || !AskYesNo(VoucherText::AskDeleteLine))
            return;
        const int line = t_mas_doc.value(row, QStringLiteral("radif")).toInt();
        runAction([&] { entry().deleteLine(number, line); });
        namayesh();
        if (bank() && bank()->TreeHesabyear.isOpen())
            runAction([] { bank()->TreeHesabyear.refresh(); });
        Edit4->setFocus();
        return;
    }
    if (number <= 0)
        return;
    if (number != shownNumber()) {
        explainNotShown(number, VoucherText::DeleteNotIssued);
        return;
    }
    runAction([&] {
        const VoucherEntry e = entry();
        e.checkNotHeldByOther(number, true);
        if (!AskYesNo(VoucherText::AskDeleteVoucher))
            return;
        const QString folder = m_programFolder.isEmpty() ? StartDirectory() : m_programFolder;
        VoucherEntry(e).deleteVoucher(number, DeletedVoucherFolder(folder.isEmpty() ? QDir::currentPath() : folder,
                                                                   Session().fiscalYearTitle, year()));
    });
    const auto last = entry().lastIssued();
    if (last)
        showIssued(*last);
    else {
        t_list_asnad.close();
        Edit1->clear();
        namayesh();
    }
    Edit1->setFocus();
}

void TForm_new_sanad::numberEntered()
{
    const int number = typedNumber();
    switch (mode()) {
    case Mode::Edit:
        if (number != shownNumber() && jabejaei_sanad(db(), year(), number, shownNumber(), Edit2->text().trimmed()).taken()) {
            ShowMessage(VoucherText::DuplicateNumber);
            Edit1->setFocus();
            return;
        }
        ComboBox2->setFocus();
        return;
    case Mode::Search:
        runAction([&] { openHead(number); });
        Label21->clear();
        if (t_list_asnad.isEmpty()) {
            namayesh(); // the typed number stays, nothing else of a voucher, behind the box too
            ShowMessage(VoucherText::VoucherNotFound);
            Edit1->setFocus();
            return;
        }
        namayesh();
        setMode(Mode::Idle);
        return;
    case Mode::New: {
        if (Edit1->text().trimmed().isEmpty())
            return;
        const std::optional<int> loaded = t_list_asnad.isEmpty() ? std::nullopt : std::optional<int>(shownNumber());
        if (jabejaei_sanad(db(), year(), number, loaded, Edit2->text().trimmed()).taken()) {
            ShowMessage(VoucherText::DuplicateNumber);
            Edit1->setFocus();
            return;
        }
        ComboBox2->setFocus();
        return;
    }
    case Mode::Idle:
        return;
    }
}

void TForm_new_sanad::headSaved()
{
    if (mode() != Mode::New && mode() != Mode::Edit)
        return;
    if (!allowed(QStringLiteral("Edit2KeyPress"), VoucherText::HeadSaveCaption))
        return;
    const QString date = Edit2->text().trimmed();
    const QString description = Edit19->text();
    bool saved = false;
    runAction([&] {
        VoucherEntry e = entry();
        const int type = e.typeCode(ComboBox2->currentText());
        if (mode() == Mode::Edit) {
            const int old = shownNumber();
            e.checkNotHeldByOther(old);
            e.checkHeadDate(date);
            try {
                e.takeEditLock(old);
            } catch (const UserError &err) {
                if (err.message() == VoucherText::ManagerControlling)
                    setMode(Mode::Idle);
                throw;
            }
            m_heldNumber = old;
            if (!AskYesNo(VoucherText::AskEditVoucher))
                return;
            const int number = typedNumber() > 0 ? typedNumber() : old;
            e.changeHead(old, number, date, type, description);
            m_heldNumber = number;
            Edit1->setText(QString::number(number));
        } else {
            e.checkHeadDate(date);
            if (!AskYesNo(VoucherText::AskNewVoucher))
                return;
            Edit1->setText(QString::number(e.appendHead(typedNumber(), date, type, description)));
        }
        saved = true;
    });
    if (saved)
        enterLineStage();
    runAction([this] { openHead(typedNumber()); });
    if (!t_list_asnad.isEmpty())
        namayesh();
    if (!saved)
        Edit1->setFocus();
    else
        Edit4->setFocus();
}

void TForm_new_sanad::enterLineStage()
{
    for (QWidget *w : std::initializer_list<QWidget *>{Edit1, Edit2, Edit19, ComboBox2})
        w->setEnabled(false);
    Panel2->show();
    showButtons(false);
    m_lastDescription = NormalizeKafYeh(Edit19->text());
    clearLineFields();
    Edit4->setFocus();
}

void TForm_new_sanad::ReleaseVoucherLock()
{
    for (QWidget *w : {Panel12, Panel10, Panel11, Panel4})
        w->hide();
    m_pickerInUse = true;
    m_moeinTimer->stop();
    // The lock taken by an edit whose number was typed over since.
    if (const auto held = std::exchange(m_heldNumber, std::nullopt); held && *held != typedNumber())
        runAction([&] { entry().releaseEditLock(*held); });
    if (Edit1->text().trimmed().isEmpty())
        return;
    runAction([this] { entry().releaseEditLock(typedNumber()); });
    for (QWidget *w : std::initializer_list<QWidget *>{Edit1, Edit2, Edit19, ComboBox2})
        w->setEnabled(true);
    Panel2->hide();
    Panel5->hide();
    Panel6->hide();
    Panel7->hide();
    m_editRadif.reset();
    showButtons(true);
    if (mode() == Mode::Edit || mode() == Mode::New)
        setMode(Mode::Idle);
    Edit1->setFocus();
}

void TForm_new_sanad::closeEvent(QCloseEvent *event)
{
    // Closing frees this user's lock, also one kept after a refused edit. A
    // connection lost meanwhile is said, and the window closes all the same.
    if (isVisible())
        runAction([this] {
            ReleaseVoucherLock();
            setMode(Mode::Idle);
            Panel7->hide();
            radif_->clear();
        });
    KitWindow::closeEvent(event);
}

void TForm_new_sanad::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else if (Kit::IsEnter(event) && BitBtn1->isVisible() && BitBtn1->isEnabled())
        BitBtn1->click();
    else
        KitWindow::keyPressEvent(event);
}

// ---- line area ---------------------------------------------------------------

void TForm_new_sanad::clearLineFields()
{
    for (QLineEdit *e : {Edit3, Edit4, Edit5, Edit6, Edit11, Edit15, Edit16, Edit8, Edit17, Edit18})
        e->clear();
    for (QWidget *w : std::initializer_list<QWidget *>{Edit3, Label3, Edit15, Label24, Edit16, Label25, Edit8, Label7, Label8,
                                                       Edit10, Label40, Edit11, Label12, Edit17, Label35, Edit18, Label36})
        w->hide();
    Label9->clear();
    m_subsidiary.reset();
    m_matchingSide = Side::None;
}

void TForm_new_sanad::radif()
{
    const int number = typedNumber();
    if (number <= 0)
        return;
    runAction([&] { VoucherService(db(), Session().userCode).renumber(year(), number); });
}

void TForm_new_sanad::mandehHesab()
{
    const Money m = entry().runningBalance(Edit4->text(), Edit3->text(), Edit15->text(), Edit16->text());
    Label9->setText(GroupDigits(QString::number(m.roundedHalfEven().wholeRials())));
}

void TForm_new_sanad::subsidiaryChanged(const QString &text)
{
    m_controlledMoein.clear();
    if (!isInteger(text) || !bank())
        return;
    DataSet &moein = bank()->t_moein;
    for (int row = 0; row < moein.rowCount(); ++row) {
        const QString code = moein.value(row, QStringLiteral("code")).toString().trimmed();
        if (!code.startsWith(text.trimmed()))
            continue;
        Label8->setText(moein.value(row, QStringLiteral("mdes")).toString());
        Edit4->setToolTip(moein.value(row, QStringLiteral("moein")).toString());
        if (!m_editRadif) {
            Edit5->clear();
            Edit5->setText(moein.value(row, QStringLiteral("moein")).toString());
        }
        selectRow(DBGrid2, row);
        break;
    }
    runAction([this] { mandehHesab(); });
}

void TForm_new_sanad::chooseSubsidiary(const QString &code)
{
    Edit4->setText(code);
    Panel5->hide();
    Edit4->setFocus();
}

void TForm_new_sanad::stepSubsidiary(int delta)
{
    if (!bank() || bank()->t_moein.isEmpty())
        return;
    DataSet &moein = bank()->t_moein;
    int row = moein.find(QStringLiteral("code"), Edit4->text().trimmed());
    row = row < 0 ? 0 : qBound(0, row + delta, moein.rowCount() - 1);
    Edit4->setText(moein.value(row, QStringLiteral("code")).toString().trimmed());
}

void TForm_new_sanad::stepDataSet(DataSet &set, QLineEdit *field, const QString &codeField, int key)
{
    if (set.isEmpty())
        return;
    int row = set.find(codeField, field->text().trimmed().toInt());
    if (key == Qt::Key_Up)
        row = row < 0 ? 0 : qMax(0, row - 1);
    else
        row = row < 0 ? 0 : qMin(set.rowCount() - 1, row + 1);
    field->setText(set.value(row, codeField).toString());
}

void TForm_new_sanad::moein_control()
{
    m_controlledMoein = Edit4->text().trimmed();
    Edit11->clear();
    Edit11->hide();
    Label12->hide();
    runAction([this] {
        m_subsidiary = entry().subsidiary(Edit4->text());
        if (!m_subsidiary)
            return;
        const Subsidiary &s = *m_subsidiary;
        entry().openLevelAccounts(acountent, s, 1);
        if (s.levelShown(1)) {
            Edit3->show();
            Label3->show();
            if (!m_editRadif)
                Edit3->clear();
            Edit3->setFocus();
        } else {
            for (QWidget *w : std::initializer_list<QWidget *>{Edit3, Label3, Edit15, Label24, Edit16, Label25})
                w->hide();
            Edit3->setText(NoDetail);
            Edit5->setFocus();
        }
        Edit8->setVisible(s.referenceShown());
        Label7->setVisible(s.referenceShown());
        Label8->setVisible(s.referenceShown());
        Label8->setText(s.mdes);
        if (s.sheetShown()) {
            Label40->setText(s.mdes2);
        } else {
            Edit10->clear();
        }
        Edit10->setVisible(s.sheetShown());
        Label40->setVisible(s.sheetShown());
        Edit17->setVisible(s.quantityShown());
        Label35->setVisible(s.quantityShown());
        Label35->setText(s.qtyLabel);
        Edit11->setVisible(s.dueShown());
        Label12->setVisible(s.dueShown());
        Edit18->setVisible(s.expiryShown());
        Label36->setVisible(s.expiryShown());
    });
}

void TForm_new_sanad::ReloadLevel1DetailAccounts()
{
    try {
        const VoucherEntry e = entry();
        if (const auto sub = e.subsidiary(Edit4->text().trimmed()))
            e.openLevelAccounts(acountent, *sub, 1);
    } catch (const std::exception &) {
        // the list stays as it was
    }
}

void TForm_new_sanad::openDetails(int level)
{
    if (m_subsidiary)
        entry().openLevelAccounts(acountent, *m_subsidiary, level);
    else
        acountent.close();
    ShowGridFields(DBGrid3, acountent,
                  {{QStringLiteral("code"), VoucherText::CodeTitle}, {QStringLiteral("name"), VoucherText::DescriptionLabel}});
}

void TForm_new_sanad::detailEntered(int level)
{
    Panel4->hide();
    setStatus(VoucherText::DetailStatus);
    QLineEdit *fields[] = {Edit3, Edit15, Edit16};
    QLabel *labels[] = {Label3, Label24, Label25};
    runAction([&] { openDetails(level); });
    if (m_subsidiary && m_subsidiary->levelShown(level)) {
        fields[level - 1]->show();
        labels[level - 1]->show();
        Panel5->hide();
        Panel6->showUnder(fields[level - 1]);
        return;
    }
    for (int l = level; l <= 3; ++l) {
        fields[l - 1]->setText(NoDetail);
        fields[l - 1]->hide();
        labels[l - 1]->hide();
    }
    Panel6->hide();
    Edit5->setFocus();
}

void TForm_new_sanad::detailChanged(int level, const QString &text)
{
    if (!isInteger(text))
        return;
    QLineEdit *fields[] = {Edit3, Edit15, Edit16};
    const int row = acountent.find(QStringLiteral("code"), text.trimmed().toInt());
    fields[level - 1]->setToolTip(row >= 0 ? acountent.value(row, QStringLiteral("name")).toString() : QString());
    if (row >= 0)
        selectRow(DBGrid3, row);
    runAction([this] { mandehHesab(); });
}

bool TForm_new_sanad::detailLeft(int level)
{
    QLineEdit *fields[] = {Edit3, Edit15, Edit16};
    QLineEdit *field = fields[level - 1];
    const QString text = field->text().trimmed();
    if (text.isEmpty() || text == NoDetail || !field->isVisible())
        return true;
    if (isInteger(text)) {
        if (acountent.find(QStringLiteral("code"), text.toInt()) < 0 && QApplication::focusWidget() != DBGrid3) {
            QTimer::singleShot(0, field, [field] { field->setFocus(); });
            return false;
        }
        return true;
    }
    lookupWordSearch(field, level);
    return false;
}

void TForm_new_sanad::showLookup(QLineEdit *target, const QString &sql, const QVariantList &binds, const QString &codeTitle)
{
    runAction([&] { OpenQuery(A_q, db(), sql, binds); });
    if (!A_q.isOpen())
        return;
    ShowGridFields(DBGrid4, A_q, {{QStringLiteral("code"), codeTitle}, {QStringLiteral("name"), VoucherText::DescriptionLabel}});
    m_lookupTarget = target;
    Panel4->setProperty("field", target->objectName());
    Panel5->hide();
    Panel6->hide();
    Panel4->showUnder(target);
    selectRow(DBGrid4, 0);
    DBGrid4->setFocus();
}

void TForm_new_sanad::lookupWordSearch(QLineEdit *target, int level)
{
    if (level == 0) {
        runAction([&] {
            OpenWordSearch(A_q, db(), target->text(), QStringLiteral("moein"),
                           QStringLiteral("SELECT code, moein AS name FROM moein WHERE r_year = ?"), {year()});
        });
    } else {
        if (!m_subsidiary)
            return;
        QString in;
        QVariantList binds{year()};
        for (const QString &g : m_subsidiary->groups[level - 1]) {
            in += in.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
            binds << g;
        }
        if (in.isEmpty())
            return;
        runAction([&] {
            OpenWordSearch(A_q, db(), target->text(), QStringLiteral("name"),
                           QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ? AND tafgroup IN (") + in
                               + QStringLiteral(")"),
                           binds);
        });
    }
    if (!A_q.isOpen())
        return;
    showLookup(target, A_q.sql(), A_q.binds(), VoucherText::CodeTitle);
}

void TForm_new_sanad::closeLookup(bool write)
{
    QLineEdit *target = m_lookupTarget.data();
    const int row = currentRow(DBGrid4);
    if (write && target && row >= 0)
        target->setText(A_q.value(row, QStringLiteral("code")).toString().trimmed());
    Panel4->hide();
    if (target)
        target->setFocus();
}

void TForm_new_sanad::referenceEntered()
{
    m_matchingSide = Side::None;
    Panel12->hide();
    if (Edit4->text().trimmed().isEmpty() || !m_subsidiary || !m_subsidiary->checked)
        return;
    const Side nature = m_subsidiary->natureSide();
    if (sideFromCaption(ComboBox1->currentText()) == nature)
        return; // the line opens an item of its own
    std::optional<QString> edited;
    if (m_editRadif) {
        const int row = t_mas_doc.find(QStringLiteral("radif"), *m_editRadif);
        if (row >= 0)
            edited = t_mas_doc.value(row, QStringLiteral("most_no")).toString();
    }
    runAction([&] { entry().openItems(check, *m_subsidiary, Edit3->text(), edited); });
    m_matchingSide = nature;
    Panel12->setProperty("side", nature == Side::Credit ? QStringLiteral("bestankar") : QStringLiteral("bedehkar"));
    ShowGridFields(DBGrid5, check,
                  {{QStringLiteral("most_no"), VoucherText::ReferenceTitle},
                   {QStringLiteral("bedehkar"), VoucherText::Debit},
                   {QStringLiteral("bestankar"), VoucherText::Credit},
                   {QStringLiteral("r_date"), VoucherText::DateTitle},
                   {QStringLiteral("sarresid"), VoucherText::DueTitle},
                   {QStringLiteral("engheza"), VoucherText::ExpiryTitle}});
    const QPoint at = Edit8->mapTo(this, QPoint(0, Edit8->height()));
    Panel12->move(qBound(0, at.x() + Edit8->width() - Panel12->width(), qMax(0, width() - Panel12->width())),
                  qMin(at.y() + 2, height() - Panel12->height()));
    Panel12->show();
    Panel12->raise();
    const int row = check.find(QStringLiteral("most_no"), Edit8->text().trimmed());
    selectRow(DBGrid5, row < 0 ? 0 : row);
}

void TForm_new_sanad::fillFromCandidate(int row)
{
    if (row < 0 || row >= check.rowCount())
        return;
    const QString side = Panel12->property("side").toString();
    Edit8->setText(check.value(row, QStringLiteral("most_no")).toString());
    Edit11->setText(check.value(row, QStringLiteral("sarresid")).toString());
    Edit18->setText(check.value(row, QStringLiteral("engheza")).toString());
    Edit6->setText(Money::fromDb(check.value(row, side)).roundedHalfEven().toGroupedString());
    selectRow(DBGrid5, row);
}

void TForm_new_sanad::referenceLeft()
{
    if (!Panel12->isVisible() || QApplication::focusWidget() == DBGrid5)
        return;
    const int row = check.find(QStringLiteral("most_no"), Edit8->text().trimmed());
    if (row >= 0) {
        fillFromCandidate(row);
    } else {
        for (QLineEdit *e : {Edit8, Edit11, Edit18, Edit6})
            e->clear();
    }
    Panel12->hide();
}

QLineEdit *TForm_new_sanad::nextOptionalField(QLineEdit *after) const
{
    const QList<QLineEdit *> order{Edit10, Edit8, Edit11, Edit17, Edit18};
    const int from = after ? order.indexOf(after) + 1 : 0;
    for (int i = from; i < order.size(); ++i)
        if (!order[i]->isHidden())
            return order[i];
    return nullptr;
}

void TForm_new_sanad::focusNextAfterSide()
{
    if (QLineEdit *next = nextOptionalField(nullptr))
        next->setFocus();
    else
        BitBtn1->setFocus();
}

void TForm_new_sanad::BitBtn1Click()
{
    LineInput in;
    in.number = typedNumber();
    in.voucherDate = Edit2->text().trimmed();
    in.moein = Edit4->text().trimmed();
    in.detail1 = Edit3->isHidden() ? QString() : Edit3->text();
    in.detail2 = Edit15->isHidden() ? QString() : Edit15->text();
    in.detail3 = Edit16->isHidden() ? QString() : Edit16->text();
    in.description = Edit5->text();
    in.amount = Edit6->text();
    in.side = sideFromCaption(ComboBox1->currentText());
    in.documentsSheet = Edit10->isHidden() ? QString() : Edit10->text();
    in.reference = Edit8->isHidden() ? QString() : Edit8->text();
    in.dueDate = Edit11->isHidden() ? QString() : Edit11->text();
    in.quantity = Edit17->isHidden() ? QString() : RemoveThousandSeparators(Edit17->text());
    in.expiry = Edit18->isHidden() ? QString() : Edit18->text();
    in.editRadif = m_editRadif;
    if (m_matchingSide != Side::None) {
        const int row = check.find(QStringLiteral("most_no"), Edit8->text().trimmed());
        if (row >= 0)
            in.candidate = qMakePair(check.value(row, QStringLiteral("sanad_no")).toInt(),
                                     check.value(row, QStringLiteral("radif")).toInt());
    }
    const bool saved = runAction([&] { entry().saveLine(in); });
    if (!saved) {
        Edit4->setFocus();
        return;
    }
    if (!m_editRadif) {
        m_lastDescription = NormalizeKafYeh(in.description);
        m_lastReference = in.reference;
    }
    Panel7->hide();
    radif_->clear();
    m_editRadif.reset();
    runAction([this] {
        openHead(typedNumber());
        namayesh();
        if (bank() && bank()->TreeHesabyear.isOpen())
            bank()->TreeHesabyear.refresh();
    });
    for (QLineEdit *e : {Edit3, Edit4, Edit5, Edit6, Edit11, Edit15, Edit16, Edit8, Edit17, Edit18})
        e->clear();
    Edit11->hide();
    Label12->hide();
    Panel12->hide();
    m_matchingSide = Side::None;
    Edit4->setFocus();
}

void TForm_new_sanad::editLineChosen()
{
    bool ok = false;
    const int line = radif_->text().trimmed().toInt(&ok);
    const int row = ok ? t_mas_doc.find(QStringLiteral("radif"), line) : -1;
    if (row < 0) {
        ShowMessage(VoucherText::LineNotFound);
        return;
    }
    m_editRadif = line;
    auto detail = [](const QVariant &v) { return v.toString() == NoDetail ? QString() : v.toString(); };
    Edit4->setText(t_mas_doc.value(row, QStringLiteral("moein")).toString().trimmed());
    Edit3->setText(detail(t_mas_doc.value(row, QStringLiteral("tafsily"))));
    Edit15->setText(detail(t_mas_doc.value(row, QStringLiteral("tafsily2"))));
    Edit16->setText(detail(t_mas_doc.value(row, QStringLiteral("tafsily3"))));
    Edit11->setText(t_mas_doc.value(row, QStringLiteral("sarresid")).toString());
    Edit5->setText(t_mas_doc.value(row, QStringLiteral("name")).toString());
    const Money debit = Money::fromDb(t_mas_doc.value(row, QStringLiteral("bedehkar")));
    const Money credit = Money::fromDb(t_mas_doc.value(row, QStringLiteral("bestankar")));
    const bool isDebit = !debit.isZero();
    Edit6->setText(InsertCommas(QString::number((isDebit ? debit : credit).roundedHalfEven().wholeRials())));
    ComboBox1->setCurrentIndex(isDebit ? 0 : 1);
    const QVariant qty = t_mas_doc.value(row, isDebit ? QStringLiteral("qty_bed") : QStringLiteral("qty_bes"));
    Edit17->setText(qty.isNull() || qty.toDouble() == 0 ? QString() : QString::number(qty.toDouble(), 'g', 15));
    Edit18->setText(t_mas_doc.value(row, QStringLiteral("engheza")).toString());
    Edit8->setText(t_mas_doc.value(row, QStringLiteral("most_no")).toString());
    Edit10->setText(t_mas_doc.value(row, QStringLiteral("note")).toString());
    if (!Edit15->text().isEmpty()) {
        Edit15->show();
        Label24->show();
    }
    if (!Edit16->text().isEmpty()) {
        Edit16->show();
        Label25->show();
    }
    Edit4->setFocus();
}

void TForm_new_sanad::swapSides()
{
    const int row = currentRow(DBGrid1);
    if (row < 0)
        return;
    const int line = t_mas_doc.value(row, QStringLiteral("radif")).toInt();
    runAction([&] { entry().swapSides(typedNumber(), line); });
    namayesh();
    selectRow(DBGrid1, row);
}

void TForm_new_sanad::sortLines(int column)
{
    const QString field = GridColumnField(&t_mas_doc, column);
    if (!VoucherEntry::isSortableColumn(field))
        return;
    m_orderBy = field.toLower();
    runAction([this] { openLines(m_orderBy); });
}

void TForm_new_sanad::showMoeinsOfDetail()
{
    bool any = false;
    runAction([&] {
        any = VoucherEntry::openSubsidiariesOfDetails(moein_for_tafsil, db(), year(),
                                                      {Edit3->text(), Edit15->text(), Edit16->text()});
    });
    if (!any)
        return;
    ShowGridFields(DBGrid6, moein_for_tafsil,
                  {{QStringLiteral("moein"), VoucherText::MoeinCodeTitle}, {QStringLiteral("name"), VoucherText::AccountNameTitle}});
    Panel11->showCentred();
    DBGrid6->setFocus();
}

void TForm_new_sanad::saveCorrection()
{
    const int row = currentRow(DBGrid1);
    if (row < 0)
        return;
    const int line = t_mas_doc.value(row, QStringLiteral("radif")).toInt();
    if (runAction([&] { entry().setCorrection(typedNumber(), line, Edit12->text(), Edit13->text(), Edit14->text()); })) {
        Panel10->hide();
        openLines(m_orderBy);
    }
}

void TForm_new_sanad::explainNotShown(int number, const QString &notIssued)
{
    std::optional<QString> flag;
    runAction([&] { flag = VoucherService(db(), Session().userCode).flagOf(year(), number); });
    ShowMessage(flag && *flag != FlagIssued ? notIssued : VoucherText::VoucherNotFound);
}

void TForm_new_sanad::updateLineInfo()
{
    const int row = currentRow(DBGrid1);
    if (row < 0 || row >= t_mas_doc.rowCount()) {
        LabelLineInfo->clear();
        return;
    }
    auto v = [&](const char *f) { return t_mas_doc.value(row, QLatin1String(f)).toString(); };
    QStringList parts;
    if (!v("mdes").isEmpty())
        parts << v("mdes") + QStringLiteral(": ") + v("most_no");
    if (!v("mdes2").isEmpty())
        parts << v("mdes2") + QStringLiteral(": ") + v("note");
    parts << v("sharhMoein");
    if (!v("tafsily_name").isEmpty())
        parts << v("tafsily_name");
    LabelLineInfo->setText(parts.join(QStringLiteral("   |   ")));
}

// ---- keys ------------------------------------------------------------------

bool TForm_new_sanad::keyInNumber(QKeyEvent *k)
{
    const int key = k->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (mode() == Mode::Idle) {
        if (key == Qt::Key_Escape) {
            if (lineStage())
                ReleaseVoucherLock();
            else
                close();
            return true;
        }
        // The head's moves and commands; nothing is typed here outside a mode.
        static const QList<int> headKeys{Qt::Key_Insert, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F10,
                                         Qt::Key_Tab,    Qt::Key_Backtab};
        return !Kit::DocumentHead::moveOfKey(key) && !headKeys.contains(key);
    }
    if (enter) {
        numberEntered();
        return true;
    }
    if (key == Qt::Key_F2 && mode() == Mode::Search) {
        Button7Click(); // edits the shown voucher, or says why it cannot
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (lineStage()) {
            ReleaseVoucherLock();
        } else {
            setMode(Mode::Idle);
            showButtons(true);
        }
        return true;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Tab)
        return false;
    const QString t = k->text();
    if (t.size() == 1 && (t.at(0).isDigit() || t == QLatin1String("/")))
        return false;
    return true;
}

bool TForm_new_sanad::eventFilter(QObject *watched, QEvent *event)
{
    // The keys and focus changes of the fields query the database: each runs
    // as an action, so that a lost connection is said in Persian and the
    // window goes on. A key whose handling failed is not typed.
    try {
        return filterEvent(watched, event);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        runAction([&] { std::rethrow_exception(failure); });
        return event->type() == QEvent::KeyPress;
    }
}

bool TForm_new_sanad::filterEvent(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == Edit1) {
            for (QLineEdit *e : {Edit4, Edit3, Edit15, Edit16})
                e->clear();
            setStatus(VoucherText::NumberFieldStatus);
        } else if (watched == Edit2 && mode() == Mode::Search) {
            setMode(Mode::Idle);
            QTimer::singleShot(0, Edit1, [this] { Edit1->setFocus(); });
        } else if (watched == Edit4) {
            m_pickerInUse = false;
            Panel4->hide();
            Panel6->hide();
            setStatus(VoucherText::MoeinStatus);
            Panel5->showUnder(Edit4);
        } else if (watched == Edit3) {
            detailEntered(1);
        } else if (watched == Edit15) {
            detailEntered(2);
        } else if (watched == Edit16) {
            detailEntered(3);
        } else if (watched == Edit5) {
            Panel5->hide();
            Panel6->hide();
        } else if (watched == Edit8) {
            referenceEntered();
        } else if (watched == Button2) {
            m_pickerInUse = true;
        }
        return false;
    }
    if (event->type() == QEvent::FocusOut) {
        if (watched == Edit1) {
            m_pickerInUse = false;
        } else if (watched == Edit4) {
            const QString t = Edit4->text().trimmed();
            if (isInteger(t)) { // a code: checked once, never word-searched
                if (t != m_controlledMoein)
                    m_moeinTimer->start();
            } else if (!t.isEmpty() && QApplication::focusWidget() != DBGrid4) {
                lookupWordSearch(Edit4, 0);
            }
        } else if (watched == Edit3) {
            detailLeft(1);
        } else if (watched == Edit15) {
            detailLeft(2);
        } else if (watched == Edit16) {
            detailLeft(3);
        } else if (watched == Edit6) {
            setStatus({});
        } else if (watched == Edit8) {
            referenceLeft();
        } else if (watched == radif_ && radif_->text().trimmed().isEmpty()) {
            Panel7->hide();
        } else if (watched == BitBtn1) {
            // A button outside a dialog stops being the default when it loses
            // the focus; the line's save stays it.
            QTimer::singleShot(0, BitBtn1, [this] { BitBtn1->setDefault(true); });
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *k = static_cast<QKeyEvent *>(event);
    const int key = k->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool escape = key == Qt::Key_Escape;

    if (watched == Edit1)
        return false; // the head's keys
    if (watched == ComboBox2) {
        if (enter) {
            Edit19->setFocus();
            return true;
        }
        if (escape) {
            if (lineStage())
                ReleaseVoucherLock();
            else
                close();
            return true;
        }
        return !(key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Tab || key == Qt::Key_Backtab);
    }
    if (watched == Edit19) {
        if (enter) {
            Edit2->setFocus();
            return true;
        }
        if (escape) {
            if (lineStage())
                ReleaseVoucherLock();
            else
                close();
            return true;
        }
        return false;
    }
    if (watched == Edit2) {
        if (enter) {
            headSaved();
            return true;
        }
        if (escape) {
            if (lineStage())
                ReleaseVoucherLock();
            else
                close();
            return true;
        }
        if (key == Qt::Key_Backspace && Edit2->text().isEmpty()) {
            Edit1->setFocus();
            return true;
        }
        if (mode() != Mode::New && mode() != Mode::Edit && !k->text().isEmpty() && key != Qt::Key_Tab)
            return true; // typing only while a voucher is being made or changed
        return false;
    }
    return keyInLineField(watched, k);
}

bool TForm_new_sanad::keyInLineField(QObject *watched, QKeyEvent *k)
{
    const int key = k->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool escape = key == Qt::Key_Escape;

    if (watched == Edit4) {
        if (enter) {
            const QString t = Edit4->text().trimmed();
            if (isInteger(t)) {
                bool known = false;
                runAction([&] { known = entry().subsidiary(t).has_value(); });
                if (!known) {
                    ShowMessage(VoucherText::MoeinUndefined);
                    return true;
                }
                Panel5->hide();
                m_moeinTimer->stop();
                moein_control();
            } else if (!t.isEmpty()) {
                lookupWordSearch(Edit4, 0);
            }
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepSubsidiary(key == Qt::Key_Up ? -1 : 1);
            return true;
        }
        if (key == Qt::Key_F3) {
            showLookup(Edit4,
                       QStringLiteral("SELECT code, moein AS name FROM moein WHERE r_year = ? AND moein LIKE ? ESCAPE '\\' "
                                      "ORDER BY code"),
                       {year(), QStringLiteral("%") + Db::escapeLike(Edit4->text().trimmed()) + QStringLiteral("%")},
                       VoucherText::CodeTitle);
            return true;
        }
        if (key == Qt::Key_F2) {
            Edit4->clear();
            Panel5->hide();
            Panel7->showCentred(Panel2->geometry().bottom() + 4);
            radif_->setFocus();
            return true;
        }
        if (escape) {
            ReleaseVoucherLock();
            return true;
        }
        return false;
    }
    QLineEdit *details[] = {Edit3, Edit15, Edit16};
    for (int level = 1; level <= 3; ++level) {
        QLineEdit *field = details[level - 1];
        if (watched != field)
            continue;
        if (enter) {
            if (level < 3) {
                QLineEdit *next = details[level];
                next->clear();
                next->show();
                (level == 1 ? Label24 : Label25)->show();
                next->setFocus();
            } else {
                Edit5->setFocus();
            }
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepDataSet(acountent, field, QStringLiteral("code"), key);
            return true;
        }
        if (key == Qt::Key_F3) {
            if (!m_subsidiary)
                return true;
            QString in;
            QVariantList binds{year(), QStringLiteral("%") + Db::escapeLike(field->text().trimmed()) + QStringLiteral("%")};
            for (const QString &g : m_subsidiary->groups[level - 1]) {
                in += in.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
                binds << g;
            }
            if (!in.isEmpty())
                showLookup(field,
                           QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ? AND name LIKE ? ESCAPE '\\' "
                                          "AND tafgroup IN (")
                               + in + QStringLiteral(") ORDER BY code"),
                           binds, VoucherText::CodeTitle);
            return true;
        }
        if (key == Qt::Key_Insert) {
            DetailPickRequest request;
            request.moein = Edit4->text().trimmed();
            request.level = level;
            request.tag = QStringLiteral("new_sanad");
            request.target = field->objectName();
            const QString code = PickDetailAccount(request);
            runAction([&] { openDetails(level); });
            if (!code.isEmpty())
                field->setText(code);
            detailChanged(level, field->text()); // the name, also when the code was written back already
            field->setFocus();
            return true;
        }
        if (key == Qt::Key_F10) {
            Image1->click();
            return true;
        }
        if (escape) {
            field->clear();
            ReleaseVoucherLock();
            return true;
        }
        if (key == Qt::Key_Right && Edit3->text().isEmpty()) {
            Edit4->setFocus();
            return true;
        }
        return false;
    }
    if (watched == Edit5) {
        if (enter) {
            Edit6->setFocus();
            return true;
        }
        if (key == Qt::Key_Insert) {
            Edit5->setText(m_lastDescription);
            Edit6->setFocus();
            return true;
        }
        if (escape) {
            ReleaseVoucherLock();
            return true;
        }
        return false;
    }
    if (watched == Edit6) {
        if (enter) {
            ComboBox1->setFocus();
            return true;
        }
        if (key == Qt::Key_Insert) {
            const Money d = sum_mas_doc_for_sanad_sodor(db(), year(), typedNumber()).value_or(Money());
            Edit6->setText(d.abs().roundedHalfEven().toGroupedString());
            ComboBox1->setCurrentIndex(d > Money() ? 1 : 0);
            return true;
        }
        if (escape) {
            ReleaseVoucherLock();
            return true;
        }
        return false;
    }
    if (watched == ComboBox1) {
        if (enter) {
            focusNextAfterSide();
            return true;
        }
        if (escape) {
            ReleaseVoucherLock();
            return true;
        }
        if (k->text() == VoucherText::DebitKey) {
            ComboBox1->setCurrentIndex(0);
            return true;
        }
        if (k->text() == VoucherText::CreditKey) {
            ComboBox1->setCurrentIndex(1);
            return true;
        }
        return !(key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Tab || key == Qt::Key_Backtab);
    }
    if (watched == Edit10 || watched == Edit11 || watched == Edit17 || watched == Edit18) {
        auto *field = static_cast<QLineEdit *>(watched);
        if (enter) {
            if (field == Edit10 && m_subsidiary) {
                Edit11->setVisible(m_subsidiary->dueShown());
                Label12->setVisible(m_subsidiary->dueShown());
                Edit18->setVisible(m_subsidiary->expiryShown());
                Label36->setVisible(m_subsidiary->expiryShown());
            }
            if (QLineEdit *next = nextOptionalField(field))
                next->setFocus();
            else
                BitBtn1->setFocus();
            return true;
        }
        if (escape) {
            ReleaseVoucherLock();
            return true;
        }
        return false;
    }
    if (watched == Edit8) {
        if (enter) {
            referenceLeft();
            if (QLineEdit *next = nextOptionalField(Edit8))
                next->setFocus();
            else
                BitBtn1->setFocus();
            return true;
        }
        if (key == Qt::Key_Insert) {
            Edit8->setText(m_lastReference);
            QKeyEvent enterKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            return keyInLineField(Edit8, &enterKey);
        }
        if (Panel12->isVisible() && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End)) {
            int row = currentRow(DBGrid5);
            if (key == Qt::Key_Up)
                row = qMax(0, row - 1);
            else if (key == Qt::Key_Down)
                row = qMin(check.rowCount() - 1, row + 1);
            else if (key == Qt::Key_Home)
                row = 0;
            else
                row = check.rowCount() - 1;
            fillFromCandidate(row);
            return true;
        }
        if (escape) {
            if (Panel12->isVisible())
                Panel12->hide();
            else
                ReleaseVoucherLock();
            return true;
        }
        if (Panel12->isVisible() && !k->text().isEmpty()) {
            QTimer::singleShot(0, this, [this] {
                const QString typed = Edit8->text().trimmed();
                for (int row = 0; row < check.rowCount(); ++row)
                    if (check.value(row, QStringLiteral("most_no")).toString().startsWith(typed)) {
                        selectRow(DBGrid5, row);
                        break;
                    }
            });
        }
        return false;
    }
    if (watched == radif_) {
        if (enter) {
            editLineChosen();
            return true;
        }
        if (escape) {
            radif_->clear();
            Panel7->hide();
            m_editRadif.reset();
            Edit4->setFocus();
            return true;
        }
        return false;
    }
    if (watched == DBGrid4) {
        if (enter) {
            closeLookup(true);
            return true;
        }
        if (escape) {
            closeLookup(false);
            return true;
        }
        if ((key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Up || key == Qt::Key_Down) && m_lookupTarget) {
            const int row = currentRow(DBGrid4);
            if (row >= 0)
                m_lookupTarget->setText(A_q.value(row, QStringLiteral("code")).toString().trimmed());
        }
        return false;
    }
    if (watched == DBGrid5) {
        if (enter) {
            fillFromCandidate(currentRow(DBGrid5));
            Panel12->hide();
            BitBtn1->setFocus();
            return true;
        }
        if (escape) {
            Panel12->hide();
            Edit8->setFocus();
            return true;
        }
        return false;
    }
    if (watched == DBGrid6 && escape) {
        Panel11->hide();
        return true;
    }
    if (watched == Edit12 || watched == Edit13 || watched == Edit14) {
        if (escape) {
            Panel10->hide();
            return true;
        }
        if (enter) {
            if (watched == Edit14)
                saveCorrection();
            else
                (watched == Edit12 ? Edit13 : Edit14)->setFocus();
            return true;
        }
        return false;
    }
    if (watched == DBGrid1) {
        if (key == Qt::Key_F1) {
            if (QWidget *w = FormRegistry::form(QStringLiteral("Form_serch"))) {
                w->show();
                w->raise();
            }
            return true;
        }
        if (escape) {
            if (lineStage())
                ReleaseVoucherLock();
            else
                Edit1->setFocus();
            return true;
        }
        return false;
    }
    if (watched == DBGrid2 || watched == TreeView1) {
        if (escape) {
            Panel5->hide();
            Edit4->setFocus();
            return true;
        }
        if (enter && watched == DBGrid2 && bank()) {
            chooseSubsidiary(bank()->t_moein.value(currentRow(DBGrid2), QStringLiteral("code")).toString().trimmed());
            return true;
        }
        return false;
    }
    if (escape && (watched == BitBtn1 || qobject_cast<QPushButton *>(watched))) {
        if (lineStage())
            ReleaseVoucherLock();
        else
            close();
        return true;
    }
    return false;
}

// ---- opening protocol ------------------------------------------------------

void ShowVoucher(const QString &year, int number, VoucherShowMode mode)
{
    auto *form = FormRegistry::get<TForm_new_sanad>(QStringLiteral("Form_new_sanad"));
    if (!form)
        return;
    form->setVoucher(year, number);
    if (mode == VoucherShowMode::Modal) {
        form->execModal();
    } else {
        form->show();
        form->raise();
        form->activateWindow();
    }
}
