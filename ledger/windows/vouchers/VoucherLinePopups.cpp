// The pop-up panels of the voucher window's line area: the subsidiary
// picker (grid or tree), the accounts of a detail level, the line to edit,
// the open items a line can settle, the subsidiaries in which a detail is
// used and the correcting-voucher link.

#include "windows/vouchers/VoucherLinePanel.h"

#include "ChangeNotices.h"
#include "Procedures.h"
#include "Settings.h"
#include "Unit_bank_hesabdari.h"
#include "helpers/NumberToStr.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherTexts.h"
#include "windows/accounts/AccountTreeReloader.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/helpers/TextFields.h"
#include "windows/inquiry/AccountInquiryForms.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"
#include "windows/kit/PopupPanel.h"
#include "windows/vouchers/VoucherLineHost.h"
#include "windows/vouchers/VoucherGrids.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace Vouchers;

// Makes the pop-ups as children of the given widget, so they can lie over more than this panel's
// own area, while the handlers, data sets and timer stay with the panel. The entry fields and
// buttons must already exist, because the look-up fields and the connections below use them at
// once.
void VoucherLinePanel::buildPopups(QWidget *over)
{
    // subsidiary picker
    auto *picker = new Kit::PopupPanel(over, QStringLiteral("Panel5"), 4);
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
        // The tree and the grid share one place, and this keeps exactly one of them visible
        // whenever RadioButton1 changes. RadioButton2 needs no handler, since checking it unchecks
        // the other.
        connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
            TreeView1->setVisible(on);
            DBGrid2->setVisible(!on);
        });
        // The row is read from t_moein, so it fits as long as the grid shows that data set, which
        // showSubsidiaries arranges. With no bank() the choice is dropped.
        connect(picker, &Kit::PopupPanel::chosen, this, [this](int row) {
            if (bank())
                chooseSubsidiary(bank()->t_moein.value(row, QStringLiteral("code")).toString());
        });
        // Accepts subsidiaries and passes over general accounts. From "2105   Loans" the first
        // four characters are "2105"; from "21  Debts" they are "21" and two blanks, which trim to
        // two characters and fail the length test. A change to the text made in loadTree has to
        // respect this.
        connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
            const QString code = item->text(0).left(4).trimmed();
            if (code.size() == 4)
                chooseSubsidiary(code);
        });
        DBGrid2->installEventFilter(this);
        TreeView1->installEventFilter(this);
        Panel5->resize(360, 260);
        // The tree follows the chart: a general or subsidiary account saved
        // anywhere in the program rebuilds it away from the window thread.
        Changes::listen(this, {Changes::What::GeneralAccount, Changes::What::SubsidiaryAccount},
                        [](const Changes::Notice &) { AccountTreeReloader::instance().startForSession(); });
        // Receives the nodes of a finished rebuild. Because this panel is the context object, the
        // handler runs in the panel's thread, where the widget may be touched, and the connection
        // ends when the panel is destroyed.
        connect(&AccountTreeReloader::instance(), &AccountTreeReloader::treeReady, this,
                [this](const ReloadedAccountNodes &nodes) { ApplyReloadedAccountTree(TreeView1, nodes); });
    }

    // detail accounts of the level
    Panel6 = new Kit::PopupPanel(over, QStringLiteral("Panel6"));
    DBGrid3 = Panel6->addGrid(QStringLiteral("DBGrid3"), &acountent);
    // Picks the field to fill by focus, and falls back on the field last opened when the click has
    // taken the focus away. The new text goes through detailChanged like a typed code.
    connect(Panel6, &Kit::PopupPanel::chosen, this, [this](int row) {
        QLineEdit *target = Edit3->hasFocus() ? Edit3
            : Edit15->hasFocus()              ? Edit15
            : Edit16->hasFocus()              ? Edit16
                                              : m_detailShown.data();
        if (target)
            target->setText(acountent.value(row, QStringLiteral("code")).toString());
    });
    Panel6->resize(320, 200);

    // The look-up list of the subsidiary and the detail fields: a word
    // typed (or F3) opens the accounts whose description holds it; the
    // pickers under the fields give way to it.
    m_subsidiaryField = new DetailCodeField(Edit4, nullptr, DetailLookup::Source::subsidiaries());
    m_subsidiaryField->setSearchKey(Qt::Key_F3);
    // The position in m_detailFields stands for the detail level less one, so these three must be
    // appended in this order. An empty group list is the starting source.
    for (QLineEdit *e : {Edit3, Edit15, Edit16}) {
        m_detailFields << new DetailCodeField(e, nullptr, DetailLookup::Source::details({}));
        m_detailFields.last()->setSearchKey(Qt::Key_F3);
    }
    Panel4 = m_subsidiaryField->panel();
    DBGrid4 = Panel4->grid();
    // The panel listens for events of Panel4 so that the pickers can give way to the look-up list.
    Panel4->installEventFilter(this);

    // line to edit
    Panel7 = new Kit::PopupPanel(over, QStringLiteral("Panel7"), -1);
    Panel7->box()->setDirection(QBoxLayout::LeftToRight);
    Panel7->box()->addWidget(new QLabel(VoucherText::EditLinePrompt, Panel7));
    radif_ = Kit::Edit(Panel7, QStringLiteral("radif_"), VoucherText::EditLinePrompt);
    SetFieldKind(radif_, FieldKind::Number, 6);
    radif_->setFixedWidth(60);
    radif_->installEventFilter(this);
    Panel7->box()->addWidget(radif_);
    Panel7->resize(380, 44);

    // open items
    Panel12 = new Kit::PopupPanel(over, QStringLiteral("Panel12"));
    DBGrid5 = Panel12->addGrid(QStringLiteral("DBGrid5"), &check);
    DBGrid5->installEventFilter(this);
    Panel12->resize(520, 200);

    // subsidiaries in which a detail is used
    Panel11 = new Kit::PopupPanel(over, QStringLiteral("Panel11"));
    Panel11->addCloseButton();
    DBGrid6 = Panel11->addGrid(QStringLiteral("DBGrid6"), &moein_for_tafsil);
    DBGrid6->installEventFilter(this);
    Panel11->resize(360, 220);

    // correcting-voucher link
    Panel10 = new Kit::PopupPanel(over, QStringLiteral("Panel10"), -1);
    {
        auto *l = new QGridLayout;
        Panel10->box()->addLayout(l);
        Label45 = Kit::Label(Panel10, QStringLiteral("Label45"));
        // The caption spans the four columns of row 0; the buttons further down take row 4, below
        // the three link fields.
        l->addWidget(Label45, 0, 0, 1, 4);
        const Kit::FieldRows link =
            Kit::MakeFieldRows(Panel10,
                               {{VoucherText::VoucherNumberLabel, QStringLiteral("Edit12"), FieldKind::Number},
                                {VoucherText::VoucherLineLabel, QStringLiteral("Edit13"), FieldKind::Number},
                                {VoucherText::VoucherDateLabel, QStringLiteral("Edit14"), FieldKind::Date}},
                               1, l, 1);
        // The results follow the order of the descriptions above, and saveCorrection depends on
        // it: number, line, date.
        Edit12 = link[0];
        Edit13 = link[1];
        Edit14 = link[2];
        for (QLineEdit *e : {Edit12, Edit13, Edit14})
            e->installEventFilter(this);
        auto *save = Kit::Button(Panel10, QStringLiteral("Button9"), VoucherText::SaveCaption);
        // Lets Enter press the button while it has the focus in a dialog, not just the space bar.
        save->setAutoDefault(true);
        l->addWidget(save, 4, 0);
        l->addWidget(Panel10->makeCloseButton(), 4, 1, Qt::AlignLeft);
        connect(save, &QPushButton::clicked, this, &VoucherLinePanel::saveCorrection);
        Panel10->resize(300, 170);
    }

    // Puts the check of the subsidiary off by 10 ms. A restart within that time begins the wait
    // anew, so repeated starts lead to a single check. The conditions are read at the timeout: a
    // check held back by then, or a field emptied meanwhile, skips it.
    m_moeinTimer = new QTimer(this);
    m_moeinTimer->setSingleShot(true);
    m_moeinTimer->setInterval(10);
    connect(m_moeinTimer, &QTimer::timeout, this, [this] {
        if (!m_checkHeld && !Edit4->text().trimmed().isEmpty())
            runAction([this] { moein_control(); });
    });

    connect(BitBtn1, &QPushButton::clicked, this, &VoucherLinePanel::BitBtn1Click);
    // Works on the line that the host reports as current, and does nothing when there is none. The
    // lines belong to the host; the panel just reads them.
    connect(Button8, &QPushButton::clicked, this, [this] {
        const int row = m_host.currentLineRow();
        if (row < 0)
            return;
        Label45->setText(
            QStringLiteral("%1: %2   %3: %4   %5: %6")
                .arg(VoucherText::LineTitle, m_host.lines().value(row, QStringLiteral("radif")).toString(),
                     VoucherText::Detail1Label, m_host.lines().value(row, QStringLiteral("tafsily")).toString(),
                     VoucherText::MoeinLabel, m_host.lines().value(row, QStringLiteral("moein")).toString()));
        // Reloads the link from the line on each opening, which replaces whatever was left in the
        // fields by an earlier, unsaved attempt.
        Edit12->setText(m_host.lines().value(row, QStringLiteral("sanad_eslah")).toString());
        Edit13->setText(m_host.lines().value(row, QStringLiteral("radif_eslah")).toString());
        Edit14->setText(m_host.lines().value(row, QStringLiteral("date_eslah")).toString());
        Panel10->showCentred();
        Edit12->setFocus();
    });
    connect(Image1, &QToolButton::clicked, this, [this] {
        if (Edit4->text().trimmed().isEmpty())
            return;
        // Turns a hidden or NoDetail level into an empty string, so the inquiry gets no code that
        // the line does not use.
        auto shown = [](QLineEdit *e) {
            return e->isHidden() || e->text() == NoDetail ? QString() : e->text().trimmed();
        };
        ShowAccountLines(shown(Edit4), shown(Edit3), shown(Edit15), shown(Edit16));
    });
    connect(Image2, &QToolButton::clicked, this, &VoucherLinePanel::showMoeinsOfDetail);
    connect(Edit4, &QLineEdit::textChanged, this, &VoucherLinePanel::subsidiaryChanged);
    connect(Edit3, &QLineEdit::textChanged, this, [this](const QString &t) { detailChanged(1, t); });
    connect(Edit15, &QLineEdit::textChanged, this, [this](const QString &t) { detailChanged(2, t); });
    connect(Edit16, &QLineEdit::textChanged, this, [this](const QString &t) { detailChanged(3, t); });
    // Reacts to typing alone: text set by the program while the focus is elsewhere, for example by
    // fillFromCandidate, leaves the status as it is.
    connect(Edit6, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!Edit6->hasFocus())
            return;
        const QString digits = RemoveThousandSeparators(t.trimmed());
        QString words;
        // For "1,250,000" the digits are 1250000, seven of them, and are put into words. More than
        // 15 digits give no words, and a UserError from the conversion is swallowed because the
        // amount may still be half typed.
        if (IsWholeNumber(digits) && digits.size() <= 15) {
            try {
                words = AmountToWords(digits);
            } catch (const UserError &) {
            }
        }
        // Emitted with an empty string as well, which takes away the words of the previous text.
        emit statusChanged(words);
    });
}

// Gives DBGrid2 its data set, which it did not get when it was added, and picks the two columns to
// show. It needs an existing bank().
void VoucherLinePanel::showSubsidiaries()
{
    DBGrid2->setModel(&bank()->t_moein);
    ShowGridFields(
        DBGrid2, bank()->t_moein,
        {{QStringLiteral("code"), VoucherText::CodeTitle}, {QStringLiteral("moein"), VoucherText::DescriptionLabel}});
}

// Fills the tree at once from the database and year of the host's entry context, in contrast to
// the background rebuild set up in buildPopups. The old items are deleted first, and the map of
// general accounts is local, so no pointer to a deleted item survives.
void VoucherLinePanel::loadTree()
{
    TreeView1->clear();
    QHash<QString, QTreeWidgetItem *> generals;
    const EntryContext c = m_host.entry().context();
    const VoucherEntry::AccountOutline outline = VoucherEntry::accountOutline(c.db, c.year);
    // Two blanks follow the two-character code, so the first four characters of a general account
    // hold no part of its name.
    for (const auto &[code, name] : outline.generals)
        generals.insert(code, new QTreeWidgetItem(TreeView1, {code + QStringLiteral("  ") + name}));
    for (const auto &[code, name] : outline.subsidiaries) {
        // Looks for the general account by the first two characters, "2105" under "21". Without a
        // match the pointer is null and the account becomes a top-level item, still open to
        // selection.
        QTreeWidgetItem *parent = generals.value(code.left(2));
        const QString text = code + QStringLiteral("   ") + name;
        if (parent)
            new QTreeWidgetItem(parent, {text});
        else
            new QTreeWidgetItem(TreeView1, {text});
    }
    const bool shown = Settings::current().flag(QStringLiteral("isTreeShow"));
    // In an exclusive pair the checked button cannot be unchecked by itself, so moving from tree
    // to grid takes effect with the second call, which checks RadioButton2.
    RadioButton1->setChecked(shown);
    RadioButton2->setChecked(!shown);
    // Covers the case in which the buttons already stand right and toggled therefore stays silent.
    TreeView1->setVisible(shown);
    DBGrid2->setVisible(!shown);
}

// Saves the link for the current line, identified by its number in the voucher. The panel closes
// and correctionSaved is emitted after a successful save alone; otherwise the typed values stay on
// screen.
void VoucherLinePanel::saveCorrection()
{
    const int row = m_host.currentLineRow();
    if (row < 0)
        return;
    const int line = m_host.lines().value(row, QStringLiteral("radif")).toInt();
    if (runAction([&] {
            m_host.entry().setCorrection(m_host.voucherNumber(), line, Edit12->text(), Edit13->text(), Edit14->text());
        })) {
        Panel10->hide();
        emit correctionSaved();
    }
}

// Prepares the list of open items for a line that settles one. It starts from "no matching" and a
// hidden panel, so the returns below need no clean-up of their own.
void VoucherLinePanel::referenceEntered()
{
    m_matchingSide = Side::None;
    Panel12->hide();
    if (Edit4->text().trimmed().isEmpty() || !m_subsidiary || !m_subsidiary->checked)
        return;
    // A line on the account's own nature side creates an item and gets no list. For a debit nature
    // that is a debit line; a credit line goes on to the candidates.
    const Side nature = m_subsidiary->natureSide();
    if (sideFromCaption(ComboBox1->currentText()) == nature)
        return; // the line opens an item of its own
    // Carries the reference that the edited line has in the voucher now, as opposed to the text in
    // Edit8. For a new line it has no value at all.
    std::optional<QString> edited;
    if (m_editRadif) {
        const int row = m_host.lines().find(QStringLiteral("radif"), *m_editRadif);
        if (row >= 0)
            edited = m_host.lines().value(row, QStringLiteral("most_no")).toString();
    }
    runAction([&] { m_host.entry().openItems(check, *m_subsidiary, Edit3->text(), edited); });
    m_matchingSide = nature;
    // The panel property holds the name of the amount column that fits the nature side, for
    // fillFromCandidate to use later.
    Panel12->setProperty("side", nature == Side::Credit ? QStringLiteral("bestankar") : QStringLiteral("bedehkar"));
    ShowGridFields(DBGrid5, check,
                   {{QStringLiteral("most_no"), VoucherText::ReferenceTitle},
                    {QStringLiteral("bedehkar"), VoucherText::Debit},
                    {QStringLiteral("bestankar"), VoucherText::Credit},
                    {QStringLiteral("r_date"), VoucherText::DateTitle},
                    {QStringLiteral("sarresid"), VoucherText::DueTitle},
                    {QStringLiteral("engheza"), VoucherText::ExpiryTitle}});
    // The position has to be worked out in the coordinates of the widget that holds the pop-up,
    // which need not be this panel.
    QWidget *over = Panel12->parentWidget();
    const QPoint at = Edit8->mapTo(over, QPoint(0, Edit8->height()));
    // Sets the panel right-aligned, 2 pixels under the field, and pulls it back inside its parent.
    // In a parent 800 wide a panel of 520 can start at 280 at most; a negative start becomes 0.
    // The inner qMax keeps the range valid when the parent is narrower than the panel.
    Panel12->move(qBound(0, at.x() + Edit8->width() - Panel12->width(), qMax(0, over->width() - Panel12->width())),
                  qMin(at.y() + 2, over->height() - Panel12->height()));
    Panel12->show();
    Panel12->raise();
    // Marks the item whose reference is already in the field, or the first one when there is no
    // match.
    const int row = check.find(QStringLiteral("most_no"), Edit8->text().trimmed());
    SelectGridRow(DBGrid5, row < 0 ? 0 : row);
}

// Takes over one open item into the entry fields. The amount comes from the column named in the
// panel property, so referenceEntered must have set it before.
void VoucherLinePanel::fillFromCandidate(int row)
{
    if (row < 0 || row >= check.rowCount())
        return;
    const QString side = Panel12->property("side").toString();
    Edit8->setText(check.value(row, QStringLiteral("most_no")).toString());
    Edit11->setText(check.value(row, QStringLiteral("sarresid")).toString());
    Edit18->setText(check.value(row, QStringLiteral("engheza")).toString());
    Edit6->setText(Money::fromDb(check.value(row, side)).roundedHalfEven().toGroupedString());
    SelectGridRow(DBGrid5, row);
}

// Runs its check while the list is visible and the focus has not moved into it. A reference from
// the list brings its dates and amount along; an unknown one empties these fields together, so
// that no amount remains without its item.
void VoucherLinePanel::referenceLeft()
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

void VoucherLinePanel::showMoeinsOfDetail()
{
    // Set inside the action, so it remains false if the query fails and the panel is then not
    // opened.
    bool any = false;
    runAction([&] {
        const EntryContext c = m_host.entry().context();
        any = VoucherEntry::openSubsidiariesOfDetails(moein_for_tafsil, c.db, c.year,
                                                      {Edit3->text(), Edit15->text(), Edit16->text()});
    });
    if (!any)
        return;
    ShowGridFields(DBGrid6, moein_for_tafsil,
                   {{QStringLiteral("moein"), VoucherText::MoeinCodeTitle},
                    {QStringLiteral("name"), VoucherText::AccountNameTitle}});
    Panel11->showCentred();
    DBGrid6->setFocus();
}
