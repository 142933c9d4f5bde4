// The pop-up panels of the voucher window's line stage: the subsidiary
// picker (grid or tree), the accounts of a detail level, the line to edit,
// the open items a line can settle, the subsidiaries in which a detail is
// used and the correcting-voucher link.

#include "windows/vouchers/VoucherLineStage.h"

#include "Procedures.h"
#include "Session.h"
#include "Settings.h"
#include "Unit_bank_hesabdari.h"
#include "helpers/NumberToStr.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherTexts.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/accounts/Unit_fehreste_hesabhaye_tafsily.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/helpers/TextFields.h"
#include "windows/inquiry/AccountInquiryForms.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"
#include "windows/kit/PopupPanel.h"
#include "windows/vouchers/Unit_new_sanad.h"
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

// Makes the pop-ups as children of the window, stores them in w and then wires the fields and
// buttons to their handlers. buildLineArea has to run first, because Edit4, the detail fields,
// Edit6, BitBtn1, Button8, Image1 and Image2 are dereferenced here. The fields' own signals are
// connected last, once the grids that their handlers select rows in exist.
void VoucherLineStage::buildPanels()
{
    // subsidiary picker
    auto *picker = new Kit::PopupPanel(&w, QStringLiteral("Panel5"), 4);
    w.Panel5 = picker;
    {
        auto *top = new QHBoxLayout;
        w.RadioButton1 = Kit::Radio(w.Panel5, QStringLiteral("RadioButton1"), VoucherText::TreeViewCaption);
        w.RadioButton2 = Kit::Radio(w.Panel5, QStringLiteral("RadioButton2"), VoucherText::GridViewCaption);
        top->addWidget(w.RadioButton1);
        top->addWidget(w.RadioButton2);
        top->addStretch(1);
        top->addWidget(picker->makeCloseButton());
        picker->box()->addLayout(top);
        w.DBGrid2 = picker->addGrid(QStringLiteral("DBGrid2"));
        w.TreeView1 = new QTreeWidget(w.Panel5);
        w.TreeView1->setObjectName(QStringLiteral("TreeView1"));
        w.TreeView1->setHeaderHidden(true);
        picker->box()->addWidget(w.TreeView1);
        // One handler serves both buttons: choosing RadioButton2 unchecks its sibling
        // RadioButton1, whose toggled(false) then hides the tree and shows the grid.
        connect(w.RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
            w.TreeView1->setVisible(on);
            w.DBGrid2->setVisible(!on);
        });
        // The row number from the grid is used directly as a row of t_moein, so the grid has to
        // show that same data set in the same order; showSubsidiaries sets it as the model.
        connect(picker, &Kit::PopupPanel::chosen, this, [this](int row) {
            if (bank())
                chooseSubsidiary(bank()->t_moein.value(row, QStringLiteral("code")).toString());
        });
        // Tells the two tree levels apart by the code at the start of the text. A subsidiary such
        // as "1101   Cash" gives "1101", four characters, and is chosen. A general account such as
        // "11  Assets" gives "11" after trimming and is ignored. This rests on the blanks that
        // loadTree puts behind the code.
        connect(w.TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
            const QString code = item->text(0).left(4).trimmed();
            if (code.size() == 4)
                chooseSubsidiary(code);
        });
        w.DBGrid2->installEventFilter(&w);
        w.TreeView1->installEventFilter(&w);
        w.Panel5->resize(360, 260);
    }

    // detail accounts of the level
    w.Panel6 = new Kit::PopupPanel(&w, QStringLiteral("Panel6"));
    w.DBGrid3 = w.Panel6->addGrid(QStringLiteral("DBGrid3"), &w.acountent);
    // A mouse click can move the focus into the grid before the row arrives, and then none of the
    // three fields has it. m_detailShown, the field under which detailEntered opened the panel, is
    // the fallback and may be null. Setting the text runs detailChanged for that level, which
    // refreshes the tooltip and the balance.
    connect(w.Panel6, &Kit::PopupPanel::chosen, this, [this](int row) {
        QLineEdit *target = w.Edit3->hasFocus() ? w.Edit3
            : w.Edit15->hasFocus()              ? w.Edit15
            : w.Edit16->hasFocus()              ? w.Edit16
                                                : m_detailShown.data();
        if (target)
            target->setText(w.acountent.value(row, QStringLiteral("code")).toString());
    });
    w.Panel6->resize(320, 200);

    // The look-up list of the subsidiary and the detail fields: a word
    // typed (or F3) opens the accounts whose description holds it; the
    // pickers under the fields give way to it.
    m_subsidiaryField = new DetailCodeField(w.Edit4, nullptr, DetailLookup::Source::subsidiaries());
    m_subsidiaryField->setSearchKey(Qt::Key_F3);
    // The order matters: setDetailSources reaches the list with level - 1, so index 0 has to be
    // Edit3, 1 Edit15 and 2 Edit16. The sources start without groups until a subsidiary is known.
    for (QLineEdit *e : {w.Edit3, w.Edit15, w.Edit16}) {
        m_detailFields << new DetailCodeField(e, nullptr, DetailLookup::Source::details({}));
        m_detailFields.last()->setSearchKey(Qt::Key_F3);
    }
    w.Panel4 = m_subsidiaryField->panel();
    w.DBGrid4 = w.Panel4->grid();
    // Here the stage itself is the filter, not the window, because its eventFilter hides the two
    // pickers when this panel is shown.
    w.Panel4->installEventFilter(this);

    // line to edit
    w.Panel7 = new Kit::PopupPanel(&w, QStringLiteral("Panel7"), -1);
    // The prompt and the number field stand side by side, which is what lets the panel be just 44
    // pixels high.
    w.Panel7->box()->setDirection(QBoxLayout::LeftToRight);
    w.Panel7->box()->addWidget(new QLabel(VoucherText::EditLinePrompt, w.Panel7));
    w.radif_ = Kit::Edit(w.Panel7, QStringLiteral("radif_"), VoucherText::EditLinePrompt);
    SetFieldKind(w.radif_, FieldKind::Number, 6);
    w.radif_->setFixedWidth(60);
    w.radif_->installEventFilter(&w);
    w.Panel7->box()->addWidget(w.radif_);
    w.Panel7->resize(380, 44);

    // open items
    w.Panel12 = new Kit::PopupPanel(&w, QStringLiteral("Panel12"));
    w.DBGrid5 = w.Panel12->addGrid(QStringLiteral("DBGrid5"), &w.check);
    w.DBGrid5->installEventFilter(&w);
    w.Panel12->resize(520, 200);

    // subsidiaries in which a detail is used
    w.Panel11 = new Kit::PopupPanel(&w, QStringLiteral("Panel11"));
    w.Panel11->addCloseButton();
    w.DBGrid6 = w.Panel11->addGrid(QStringLiteral("DBGrid6"), &w.moein_for_tafsil);
    w.DBGrid6->installEventFilter(&w);
    w.Panel11->resize(360, 220);

    // correcting-voucher link
    w.Panel10 = new Kit::PopupPanel(&w, QStringLiteral("Panel10"), -1);
    {
        auto *l = new QGridLayout;
        w.Panel10->box()->addLayout(l);
        w.Label45 = Kit::Label(w.Panel10, QStringLiteral("Label45"));
        l->addWidget(w.Label45, 0, 0, 1, 4);
        const Kit::FieldRows link =
            Kit::MakeFieldRows(w.Panel10,
                               {{VoucherText::VoucherNumberLabel, QStringLiteral("Edit12"), FieldKind::Number},
                                {VoucherText::VoucherLineLabel, QStringLiteral("Edit13"), FieldKind::Number},
                                {VoucherText::VoucherDateLabel, QStringLiteral("Edit14"), FieldKind::Date}},
                               1, l, 1);
        // The fields come back in the order of the list above: voucher number, line, date.
        // saveCorrection passes them on in that same order.
        w.Edit12 = link[0];
        w.Edit13 = link[1];
        w.Edit14 = link[2];
        for (QLineEdit *e : {w.Edit12, w.Edit13, w.Edit14})
            e->installEventFilter(&w);
        auto *save = Kit::Button(w.Panel10, QStringLiteral("Button9"), VoucherText::SaveCaption);
        save->setAutoDefault(true);
        l->addWidget(save, 4, 0);
        l->addWidget(w.Panel10->makeCloseButton(), 4, 1, Qt::AlignLeft);
        connect(save, &QPushButton::clicked, this, &VoucherLineStage::saveCorrection);
        w.Panel10->resize(300, 170);
    }

    // Defers moein_control by 10 ms. Starting a running timer again restarts the wait, so several
    // starts in quick succession end in one run. Whether the picker is in use and whether Edit4
    // holds text is judged when the timer fires, not when it is started.
    moeinTimer = new QTimer(&w);
    moeinTimer->setSingleShot(true);
    moeinTimer->setInterval(10);
    connect(moeinTimer, &QTimer::timeout, this, [this] {
        if (!pickerInUse && !w.Edit4->text().trimmed().isEmpty())
            runAction([this] { moein_control(); });
    });

    connect(w.BitBtn1, &QPushButton::clicked, this, &VoucherLineStage::BitBtn1Click);
    // Opens the link panel for the current line of DBGrid1; without a current line nothing
    // happens. The caption names the line, its first detail and its subsidiary, so that the user
    // sees which line the link will belong to.
    connect(w.Button8, &QPushButton::clicked, this, [this] {
        const int row = CurrentGridRow(w.DBGrid1);
        if (row < 0)
            return;
        w.Label45->setText(
            QStringLiteral("%1: %2   %3: %4   %5: %6")
                .arg(VoucherText::LineTitle, w.t_mas_doc.value(row, QStringLiteral("radif")).toString(),
                     VoucherText::Detail1Label, w.t_mas_doc.value(row, QStringLiteral("tafsily")).toString(),
                     VoucherText::MoeinLabel, w.t_mas_doc.value(row, QStringLiteral("moein")).toString()));
        // The stored link is loaded each time the panel opens, so values typed for another line
        // and then abandoned do not carry over.
        w.Edit12->setText(w.t_mas_doc.value(row, QStringLiteral("sanad_eslah")).toString());
        w.Edit13->setText(w.t_mas_doc.value(row, QStringLiteral("radif_eslah")).toString());
        w.Edit14->setText(w.t_mas_doc.value(row, QStringLiteral("date_eslah")).toString());
        w.Panel10->showCentred();
        w.Edit12->setFocus();
    });
    connect(w.Image1, &QToolButton::clicked, this, [this] {
        if (w.Edit4->text().trimmed().isEmpty())
            return;
        // A hidden level or one marked NoDetail becomes an empty string. isHidden asks about the
        // field itself, so a field counts as shown even when a parent of it is not on screen.
        auto shown = [](QLineEdit *e) {
            return e->isHidden() || e->text() == NoDetail ? QString() : e->text().trimmed();
        };
        ShowAccountLines(shown(w.Edit4), shown(w.Edit3), shown(w.Edit15), shown(w.Edit16));
    });
    connect(w.Image2, &QToolButton::clicked, this, &VoucherLineStage::showMoeinsOfDetail);
    connect(w.Edit4, &QLineEdit::textChanged, this, &VoucherLineStage::subsidiaryChanged);
    connect(w.Edit3, &QLineEdit::textChanged, this, [this](const QString &t) { detailChanged(1, t); });
    connect(w.Edit15, &QLineEdit::textChanged, this, [this](const QString &t) { detailChanged(2, t); });
    connect(w.Edit16, &QLineEdit::textChanged, this, [this](const QString &t) { detailChanged(3, t); });
    // Shows the typed amount in words. The focus test keeps the status line untouched when the
    // program fills the field, as fillFromCandidate and editLineChosen do.
    connect(w.Edit6, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!w.Edit6->hasFocus())
            return;
        const QString digits = RemoveThousandSeparators(t.trimmed());
        QString words;
        // Amounts of up to 15 digits are put into words; a sixteenth digit, or text that is no
        // whole number, leaves words empty.
        if (IsWholeNumber(digits) && digits.size() <= 15) {
            try {
                words = AmountToWords(digits);
            } catch (const UserError &) {
            }
        }
        // Runs with empty words too, which wipes the words of an earlier amount that no longer
        // matches the field.
        w.setStatus(words);
    });
}

// Binds the grid to t_moein at the time of showing, since buildPanels adds DBGrid2 without a data
// set. bank() must exist when this is called.
void VoucherLineStage::showSubsidiaries()
{
    w.DBGrid2->setModel(&bank()->t_moein);
    ShowGridFields(
        w.DBGrid2, bank()->t_moein,
        {{QStringLiteral("code"), VoucherText::CodeTitle}, {QStringLiteral("moein"), VoucherText::DescriptionLabel}});
}

// Rebuilds the two-level tree from the accounts of the window's year. General accounts go in
// first, because the subsidiaries look up their parent among them.
void VoucherLineStage::loadTree()
{
    w.TreeView1->clear();
    QHash<QString, QTreeWidgetItem *> generals;
    const VoucherEntry::AccountOutline outline = VoucherEntry::accountOutline(w.db(), w.year());
    for (const auto &[code, name] : outline.generals)
        generals.insert(code, new QTreeWidgetItem(w.TreeView1, {code + QStringLiteral("  ") + name}));
    for (const auto &[code, name] : outline.subsidiaries) {
        // The first two characters name the parent: "1103" goes under "11". If that general
        // account is not in the outline, value() gives a null pointer and the subsidiary is placed
        // at the top level instead of being lost.
        QTreeWidgetItem *parent = generals.value(code.left(2));
        const QString text = code + QStringLiteral("   ") + name;
        if (parent)
            new QTreeWidgetItem(parent, {text});
        else
            new QTreeWidgetItem(w.TreeView1, {text});
    }
    const bool shown = Settings::current().flag(QStringLiteral("isTreeShow"));
    // Both buttons have to be set. Qt refuses to uncheck the checked button of an exclusive group
    // directly, so when the grid is wanted it is the second call that switches the tree off.
    w.RadioButton1->setChecked(shown);
    w.RadioButton2->setChecked(!shown);
    // Set explicitly as well, because toggled is not emitted when the button already has the
    // wanted state, as on a first load with the tree turned off.
    w.TreeView1->setVisible(shown);
    w.DBGrid2->setVisible(!shown);
}

// Stores the link under the line number of the current row, not under the row's position. If the
// action fails the panel stays open with the typed values; on success the lines are read again in
// the order in use.
void VoucherLineStage::saveCorrection()
{
    const int row = CurrentGridRow(w.DBGrid1);
    if (row < 0)
        return;
    const int line = w.t_mas_doc.value(row, QStringLiteral("radif")).toInt();
    if (runAction([&] {
            w.entry().setCorrection(w.typedNumber(), line, w.Edit12->text(), w.Edit13->text(), w.Edit14->text());
        })) {
        w.Panel10->hide();
        w.openLines(w.m_orderBy);
    }
}

// Offers the open items that the line can settle. Matching is switched off first, so each early
// return leaves BitBtn1Click without a candidate taken from an older list.
void VoucherLineStage::referenceEntered()
{
    m_matchingSide = Side::None;
    w.Panel12->hide();
    if (w.Edit4->text().trimmed().isEmpty() || !m_subsidiary || !m_subsidiary->checked)
        return;
    // Items are opened on the subsidiary's nature side and settled from the other. With a credit
    // nature, a debit line gets the list, while a credit line returns here.
    const Side nature = m_subsidiary->natureSide();
    if (sideFromCaption(w.ComboBox1->currentText()) == nature)
        return; // the line opens an item of its own
    // Stays without a value for a new line, which differs from an edited line whose reference is
    // empty.
    std::optional<QString> edited;
    if (editRadif) {
        const int row = w.t_mas_doc.find(QStringLiteral("radif"), *editRadif);
        if (row >= 0)
            edited = w.t_mas_doc.value(row, QStringLiteral("most_no")).toString();
    }
    runAction([&] { w.entry().openItems(w.check, *m_subsidiary, w.Edit3->text(), edited); });
    m_matchingSide = nature;
    // Remembers the name of the amount column on the panel; fillFromCandidate reads it back to
    // know which column of check to copy.
    w.Panel12->setProperty("side", nature == Side::Credit ? QStringLiteral("bestankar") : QStringLiteral("bedehkar"));
    ShowGridFields(w.DBGrid5, w.check,
                   {{QStringLiteral("most_no"), VoucherText::ReferenceTitle},
                    {QStringLiteral("bedehkar"), VoucherText::Debit},
                    {QStringLiteral("bestankar"), VoucherText::Credit},
                    {QStringLiteral("r_date"), VoucherText::DateTitle},
                    {QStringLiteral("sarresid"), VoucherText::DueTitle},
                    {QStringLiteral("engheza"), VoucherText::ExpiryTitle}});
    const QPoint at = w.Edit8->mapTo(&w, QPoint(0, w.Edit8->height()));
    // Lines up the right edges of panel and field, then keeps the panel inside the window. With
    // the field at x 600 and 110 wide, a panel of 520 starts at 190; with the field at x 100 the
    // result would be -310 and becomes 0. qMax keeps the upper bound from falling below the lower
    // one in a narrow window.
    w.Panel12->move(qBound(0, at.x() + w.Edit8->width() - w.Panel12->width(), qMax(0, w.width() - w.Panel12->width())),
                    qMin(at.y() + 2, w.height() - w.Panel12->height()));
    w.Panel12->show();
    w.Panel12->raise();
    const int row = w.check.find(QStringLiteral("most_no"), w.Edit8->text().trimmed());
    SelectGridRow(w.DBGrid5, row < 0 ? 0 : row);
}

// Copies reference, due date, expiry and amount of one open item into the line. A row outside the
// list, such as the -1 of a failed search, changes nothing.
void VoucherLineStage::fillFromCandidate(int row)
{
    if (row < 0 || row >= w.check.rowCount())
        return;
    const QString side = w.Panel12->property("side").toString();
    w.Edit8->setText(w.check.value(row, QStringLiteral("most_no")).toString());
    w.Edit11->setText(w.check.value(row, QStringLiteral("sarresid")).toString());
    w.Edit18->setText(w.check.value(row, QStringLiteral("engheza")).toString());
    w.Edit6->setText(Money::fromDb(w.check.value(row, side)).roundedHalfEven().toGroupedString());
    SelectGridRow(w.DBGrid5, row);
}

// Settles what was typed when the reference field is left. Moving into DBGrid5 does not count as
// leaving, because the user is still choosing there. A reference found in the list fills the line
// from its item; any other text clears the four fields, so a settling line keeps no reference
// outside the list.
void VoucherLineStage::referenceLeft()
{
    if (!w.Panel12->isVisible() || QApplication::focusWidget() == w.DBGrid5)
        return;
    const int row = w.check.find(QStringLiteral("most_no"), w.Edit8->text().trimmed());
    if (row >= 0) {
        fillFromCandidate(row);
    } else {
        for (QLineEdit *e : {w.Edit8, w.Edit11, w.Edit18, w.Edit6})
            e->clear();
    }
    w.Panel12->hide();
}

void VoucherLineStage::showMoeinsOfDetail()
{
    // Stays false when the action fails, so a failure and an empty result both end without opening
    // the panel.
    bool any = false;
    runAction([&] {
        any = VoucherEntry::openSubsidiariesOfDetails(w.moein_for_tafsil, w.db(), w.year(),
                                                      {w.Edit3->text(), w.Edit15->text(), w.Edit16->text()});
    });
    if (!any)
        return;
    ShowGridFields(w.DBGrid6, w.moein_for_tafsil,
                   {{QStringLiteral("moein"), VoucherText::MoeinCodeTitle},
                    {QStringLiteral("name"), VoucherText::AccountNameTitle}});
    w.Panel11->showCentred();
    w.DBGrid6->setFocus();
}

// Watches the Show event of Panel4 and leaves the event itself to the base class, so the panel
// still opens normally.
bool VoucherLineStage::eventFilter(QObject *watched, QEvent *event)
{
    // The look-up list takes the place of the pickers under the fields.
    if (watched == w.Panel4 && event->type() == QEvent::Show) {
        w.Panel5->hide();
        w.Panel6->hide();
    }
    return QObject::eventFilter(watched, event);
}
