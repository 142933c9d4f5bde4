/*
 * Builds the voucher window's line-entry area and takes one line from the account code to the
 * saved record. The widgets and data sets are reached through w; the stage holds what lasts
 * between steps: the loaded subsidiary, the line being edited and the side being matched.
 * moein_control loads the subsidiary and decides which fields show, the detail methods lead
 * through up to three levels, and BitBtn1Click gathers the shown fields, saves and clears.
 * editLineChosen fills the same fields from an existing line. buildLineArea comes first, since the
 * other methods use its widgets.
 */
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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace Vouchers;

// The window is the QObject parent, which deletes the stage, and also the reference that the
// methods work through.
VoucherLineStage::VoucherLineStage(TForm_new_sanad &window) : QObject(&window), w(window) {}

// Lays the area out in three rows: accounts with balance, description with amount and side, and
// the optional fields with the buttons.
void VoucherLineStage::buildLineArea(QBoxLayout *root)
{
    w.Panel2 = new QFrame(&w);
    w.Panel2->setObjectName(QStringLiteral("Panel2"));
    static_cast<QFrame *>(w.Panel2)->setFrameShape(QFrame::StyledPanel);
    auto *pl = new QGridLayout(w.Panel2);
    pl->setContentsMargins(6, 4, 6, 4);
    pl->setHorizontalSpacing(6);
    pl->setVerticalSpacing(4);
    w.Edit4 = w.makeEdit(QStringLiteral("Edit4"), 5, 70);
    w.Edit3 = w.makeEdit(QStringLiteral("Edit3"), 5, 70);
    w.Edit15 = w.makeEdit(QStringLiteral("Edit15"), 5, 70);
    w.Edit16 = w.makeEdit(QStringLiteral("Edit16"), 5, 70);
    w.Label3 = w.makeLabel(VoucherText::Detail1Label, QStringLiteral("Label3"));
    w.Label24 = w.makeLabel(VoucherText::Detail2Label, QStringLiteral("Label24"));
    w.Label25 = w.makeLabel(VoucherText::Detail3Label, QStringLiteral("Label25"));
    w.Image1 = new QToolButton(&w);
    w.Image1->setObjectName(QStringLiteral("Image1"));
    w.Image1->setText(QStringLiteral("…"));
    w.Image1->setToolTip(VoucherText::Image1Hint);
    w.Image2 = new QToolButton(&w);
    w.Image2->setObjectName(QStringLiteral("Image2"));
    w.Image2->setText(QStringLiteral("؟"));
    w.Image2->setToolTip(VoucherText::Image2Hint);
    w.Edit5 = w.makeEdit(QStringLiteral("Edit5"), DescriptionWidth);
    w.Edit6 = w.makeEdit(QStringLiteral("Edit6"), 25, 150);
    w.Edit6->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Keeps digits and separators in reading order in a right-to-left window. It also keeps
    // AlignLeft at the physical left, since Qt mirrors that alignment in a right-to-left widget.
    w.Edit6->setLayoutDirection(Qt::LeftToRight);
    NumberInputFormatter::install(w.Edit6);
    w.ComboBox1 = new QComboBox(&w);
    w.ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The order is fixed: editLineChosen selects index 0 for debit and 1 for credit, while
    // sideFromCaption reads the side back from the caption.
    w.ComboBox1->addItems({VoucherText::Debit, VoucherText::Credit});
    w.ComboBox1->installEventFilter(&w);
    w.Edit10 = w.makeEdit(QStringLiteral("Edit10"), NoteWidth, 90);
    w.Edit10->setToolTip(VoucherText::DocumentsSheetHint);
    w.Label40 = w.makeLabel({}, QStringLiteral("Label40"));
    w.Edit8 = w.makeEdit(QStringLiteral("Edit8"), ReferenceWidth, 110);
    w.Label7 = w.makeLabel(VoucherText::ReferenceLabel, QStringLiteral("Label7"));
    w.Label8 = w.makeLabel({}, QStringLiteral("Label8"));
    w.Label8->setStyleSheet(QStringLiteral("color: #1d3c78; padding-left: 4px;"));
    w.Edit11 = w.makeEdit(QStringLiteral("Edit11"), 10, 90);
    DateFieldFilter::install(w.Edit11);
    w.Label12 = w.makeLabel(VoucherText::DueDateLabel, QStringLiteral("Label12"));
    w.Edit17 = w.makeEdit(QStringLiteral("Edit17"), 20, 70);
    SetFieldKind(w.Edit17, FieldKind::Amount); // a quantity: digits, a sign and a decimal point
    w.Label35 = w.makeLabel({}, QStringLiteral("Label35"));
    w.Edit18 = w.makeEdit(QStringLiteral("Edit18"), 10, 90);
    DateFieldFilter::install(w.Edit18);
    w.Label36 = w.makeLabel(VoucherText::ExpiryLabel, QStringLiteral("Label36"));
    w.Label9 = w.makeLabel({}, QStringLiteral("Label9"));
    w.Label9->setMinimumWidth(120);
    w.Label9->setStyleSheet(QStringLiteral("color: #1d3c78; font-weight: bold;"));
    w.BitBtn1 = new QPushButton(VoucherText::SaveLineCaption, &w);
    w.BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    w.BitBtn1->setAutoDefault(true);
    w.BitBtn1->setDefault(true); // Enter that no field takes saves the line
    w.BitBtn1->installEventFilter(&w);
    w.Button8 = new QPushButton(VoucherText::Button8Caption, &w);
    w.Button8->setObjectName(QStringLiteral("Button8"));
    w.Button8->setAutoDefault(true);

    // The first row sets the column count: eleven widgets, the last of them two columns wide, take
    // columns 0 to 12. The spans below rely on it, with ComboBox1 in column 12 and the optional
    // row across 13. A widget added here shifts them.
    int col = 0;
    pl->addWidget(w.makeLabel(VoucherText::MoeinLabel), 0, col++);
    pl->addWidget(w.Edit4, 0, col++);
    pl->addWidget(w.Label3, 0, col++);
    pl->addWidget(w.Edit3, 0, col++);
    pl->addWidget(w.Label24, 0, col++);
    pl->addWidget(w.Edit15, 0, col++);
    pl->addWidget(w.Label25, 0, col++);
    pl->addWidget(w.Edit16, 0, col++);
    pl->addWidget(w.Image1, 0, col++);
    pl->addWidget(w.Image2, 0, col++);
    pl->addWidget(w.makeLabel(VoucherText::BalanceLabel), 0, col++);
    pl->addWidget(w.Label9, 0, col++, 1, 2);
    pl->addWidget(w.makeLabel(VoucherText::DescriptionLabel), 1, 0);
    pl->addWidget(w.Edit5, 1, 1, 1, 7);
    pl->addWidget(w.makeLabel(VoucherText::AmountLabel), 1, 8, 1, 2);
    pl->addWidget(w.Edit6, 1, 10, 1, 2);
    pl->addWidget(w.ComboBox1, 1, 12);
    // The optional fields have a box of their own, so hidden ones leave no gap and the rest close
    // up without disturbing the columns above.
    auto *optional = new QHBoxLayout;
    // In the list w is still the window; in the loop body the same name means the widget at hand.
    for (QWidget *w : std::initializer_list<QWidget *>{w.Label40, w.Edit10, w.Label7, w.Label8, w.Edit8, w.Label12,
                                                       w.Edit11, w.Label35, w.Edit17, w.Label36, w.Edit18})
        optional->addWidget(w);
    optional->addStretch(1);
    optional->addWidget(w.Button8);
    optional->addWidget(w.BitBtn1);
    pl->addLayout(optional, 2, 0, 1, 13);
    root->addWidget(w.Panel2);
}

// Limits the look-up of each detail level to the groups that the subsidiary allows there. Without
// a subsidiary the lists are empty, as at the start, which replaces the groups of the previous
// one.
void VoucherLineStage::setDetailSources()
{
    for (int level = 1; level <= 3; ++level) {
        QStringList groups;
        if (m_subsidiary)
            for (const QString &g : m_subsidiary->groups[level - 1])
                groups << g;
        m_detailFields[level - 1]->setSource(DetailLookup::Source::details(groups));
    }
}

// Returns the area to the state before a subsidiary is entered: Edit4, Edit5 and Edit6 stay
// visible, while the details and optional fields are hidden. The text of Edit10 is kept;
// moein_control clears it when the next subsidiary has no documents sheet.
void VoucherLineStage::clearLineFields()
{
    for (QLineEdit *e : {w.Edit3, w.Edit4, w.Edit5, w.Edit6, w.Edit11, w.Edit15, w.Edit16, w.Edit8, w.Edit17, w.Edit18})
        e->clear();
    for (QWidget *w : std::initializer_list<QWidget *>{w.Edit3, w.Label3, w.Edit15, w.Label24, w.Edit16, w.Label25,
                                                       w.Edit8, w.Label7, w.Label8, w.Edit10, w.Label40, w.Edit11,
                                                       w.Label12, w.Edit17, w.Label35, w.Edit18, w.Label36})
        w->hide();
    w.Label9->clear();
    m_subsidiary.reset();
    m_matchingSide = Side::None;
}

// Shows the balance of the account as it stands in the four code fields, rounded to whole rials.
// Both callers wrap it in runAction, since it runs on nearly every keystroke and has no handling
// of its own.
void VoucherLineStage::mandehHesab()
{
    const Money m = w.entry().runningBalance(w.Edit4->text(), w.Edit3->text(), w.Edit15->text(), w.Edit16->text());
    w.Label9->setText(GroupDigits(QString::number(m.roundedHalfEven().wholeRials())));
}

void VoucherLineStage::subsidiaryChanged(const QString &text)
{
    // Any change of the text makes the last control out of date, even when the new text is not a
    // number.
    m_controlledMoein.clear();
    if (!IsWholeNumber(text) || !bank())
        return;
    DataSet &moein = bank()->t_moein;
    for (int row = 0; row < moein.rowCount(); ++row) {
        const QString code = moein.value(row, QStringLiteral("code")).toString().trimmed();
        // The first code that begins with the typed text is previewed: "11" with rows 1101 and
        // 1102 shows 1101. The field itself is not completed.
        if (!code.startsWith(text.trimmed()))
            continue;
        w.Label8->setText(moein.value(row, QStringLiteral("mdes")).toString());
        w.Edit4->setToolTip(moein.value(row, QStringLiteral("moein")).toString());
        // The account name serves as the description of a new line. A line being edited keeps its
        // own.
        if (!editRadif) {
            w.Edit5->clear();
            w.Edit5->setText(moein.value(row, QStringLiteral("moein")).toString());
        }
        SelectGridRow(w.DBGrid2, row);
        break;
    }
    runAction([this] { mandehHesab(); });
}

// Common end of a choice in the grid or the tree. Setting the text runs subsidiaryChanged, and the
// focus goes back to the field once the picker is hidden.
void VoucherLineStage::chooseSubsidiary(const QString &code)
{
    w.Edit4->setText(code);
    w.Panel5->hide();
    w.Edit4->setFocus();
}

void VoucherLineStage::stepSubsidiary(int delta)
{
    if (!bank() || bank()->t_moein.isEmpty())
        return;
    DataSet &moein = bank()->t_moein;
    int row = moein.find(QStringLiteral("code"), w.Edit4->text().trimmed());
    // A code that is not in the list leads to the first row; otherwise the step is held within the
    // list. With five rows, row 4 plus 1 stays at 4.
    row = row < 0 ? 0 : qBound(0, row + delta, moein.rowCount() - 1);
    w.Edit4->setText(moein.value(row, QStringLiteral("code")).toString().trimmed());
}

// Moves a field through the codes of a data set: Key_Up goes back, and any other key goes forward.
// The ends hold, and a text that matches no code starts at the first row. The text is compared as
// a number, so "007" finds 7.
void VoucherLineStage::stepDataSet(DataSet &set, QLineEdit *field, const QString &codeField, int key)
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

// Loads the subsidiary typed in Edit4 and fits the fields to it. nextOptionalField and
// BitBtn1Click later read the hidden state set here to see which fields the line uses.
void VoucherLineStage::moein_control()
{
    // Noted before the load, so a code whose load fails also counts as controlled until the text
    // changes.
    m_controlledMoein = w.Edit4->text().trimmed();
    w.Edit11->clear();
    w.Edit11->hide();
    w.Label12->hide();
    runAction([this] {
        m_subsidiary = w.entry().subsidiary(w.Edit4->text());
        // Called before the test for a missing subsidiary, so that an unknown code also drops the
        // groups of the one before.
        setDetailSources();
        if (!m_subsidiary)
            return;
        const Subsidiary &s = *m_subsidiary;
        w.entry().openLevelAccounts(w.acountent, s, 1);
        if (s.levelShown(1)) {
            w.Edit3->show();
            w.Label3->show();
            // A new line starts with an empty detail, while an edited line keeps the one that
            // editLineChosen put in.
            if (!editRadif)
                w.Edit3->clear();
            w.Edit3->setFocus();
        } else {
            // Without a first level there can be no second or third, so the three levels are
            // hidden together and entry goes on at the description.
            for (QWidget *w :
                 std::initializer_list<QWidget *>{w.Edit3, w.Label3, w.Edit15, w.Label24, w.Edit16, w.Label25})
                w->hide();
            w.Edit3->setText(NoDetail);
            w.Edit5->setFocus();
        }
        w.Edit8->setVisible(s.referenceShown());
        w.Label7->setVisible(s.referenceShown());
        w.Label8->setVisible(s.referenceShown());
        w.Label8->setText(s.mdes);
        if (s.sheetShown()) {
            w.Label40->setText(s.mdes2);
        } else {
            w.Edit10->clear();
        }
        w.Edit10->setVisible(s.sheetShown());
        w.Label40->setVisible(s.sheetShown());
        w.Edit17->setVisible(s.quantityShown());
        w.Label35->setVisible(s.quantityShown());
        w.Label35->setText(s.qtyLabel);
        w.Edit11->setVisible(s.dueShown());
        w.Label12->setVisible(s.dueShown());
        w.Edit18->setVisible(s.expiryShown());
        w.Label36->setVisible(s.expiryShown());
    });
}

// Reads the first-level list again for the code in Edit4 and leaves the fields, the focus and
// m_subsidiary alone. An unknown code or a failure keeps the present list and shows no message.
void VoucherLineStage::ReloadLevel1DetailAccounts()
{
    try {
        const VoucherEntry e = w.entry();
        if (const auto sub = e.subsidiary(w.Edit4->text().trimmed()))
            e.openLevelAccounts(w.acountent, *sub, 1);
    } catch (const std::exception &) {
        // the list stays as it was
    }
}

// acountent holds one level at a time. The searches in detailChanged and detailLeft are therefore
// right for the level opened last, and this has to run whenever another level is entered.
void VoucherLineStage::openDetails(int level)
{
    if (m_subsidiary)
        w.entry().openLevelAccounts(w.acountent, *m_subsidiary, level);
    else
        w.acountent.close();
    ShowGridFields(
        w.DBGrid3, w.acountent,
        {{QStringLiteral("code"), VoucherText::CodeTitle}, {QStringLiteral("name"), VoucherText::DescriptionLabel}});
}

// Opens the list of a level when its field is entered, or skips the level when the subsidiary does
// not use it.
void VoucherLineStage::detailEntered(int level)
{
    w.Panel4->hide();
    w.setStatus(VoucherText::DetailStatus);
    QLineEdit *fields[] = {w.Edit3, w.Edit15, w.Edit16};
    QLabel *labels[] = {w.Label3, w.Label24, w.Label25};
    runAction([&] { openDetails(level); });
    if (m_subsidiary && m_subsidiary->levelShown(level)) {
        fields[level - 1]->show();
        labels[level - 1]->show();
        w.Panel5->hide();
        m_detailShown = fields[level - 1];
        w.Panel6->showUnder(fields[level - 1]);
        return;
    }
    // A missing level ends the chain. If level 2 is not used, Edit15 and Edit16 are both set to
    // NoDetail and hidden, and the focus goes to the description.
    for (int l = level; l <= 3; ++l) {
        fields[l - 1]->setText(NoDetail);
        fields[l - 1]->hide();
        labels[l - 1]->hide();
    }
    w.Panel6->hide();
    w.Edit5->setFocus();
}

// Follows a typed number: the tooltip shows the account name, or is emptied for an unknown code,
// and the grid moves along. Words are left to the look-up field.
void VoucherLineStage::detailChanged(int level, const QString &text)
{
    if (!IsWholeNumber(text))
        return;
    QLineEdit *fields[] = {w.Edit3, w.Edit15, w.Edit16};
    const int row = w.acountent.find(QStringLiteral("code"), text.trimmed().toInt());
    fields[level - 1]->setToolTip(row >= 0 ? w.acountent.value(row, QStringLiteral("name")).toString() : QString());
    if (row >= 0)
        SelectGridRow(w.DBGrid3, row);
    runAction([this] { mandehHesab(); });
}

// Tells whether the field may be left. An empty, hidden or NoDetail field may; a number must be in
// the open list, unless the user has gone into the grid to choose.
bool VoucherLineStage::detailLeft(int level)
{
    QLineEdit *fields[] = {w.Edit3, w.Edit15, w.Edit16};
    QLineEdit *field = fields[level - 1];
    const QString text = field->text().trimmed();
    if (text.isEmpty() || text == NoDetail || !field->isVisible())
        return true;
    if (IsWholeNumber(text)) {
        if (w.acountent.find(QStringLiteral("code"), text.toInt()) < 0 && QApplication::focusWidget() != w.DBGrid3) {
            // The focus change is still under way here, so the return to the field waits for the
            // event loop. Naming the field as context drops the call if the field is destroyed
            // first.
            QTimer::singleShot(0, field, [field] { field->setFocus(); });
            return false;
        }
        return true;
    }
    return false; // a word: the field opens its grid
}

QLineEdit *VoucherLineStage::nextOptionalField(QLineEdit *after) const
{
    const QList<QLineEdit *> order{w.Edit10, w.Edit8, w.Edit11, w.Edit17, w.Edit18};
    // indexOf gives -1 for a field outside the list, so the search then starts at 0, as it does
    // for null. After Edit8, index 1, it starts at 2 with Edit11.
    const int from = after ? order.indexOf(after) + 1 : 0;
    for (int i = from; i < order.size(); ++i)
        if (!order[i]->isHidden())
            return order[i];
    return nullptr;
}

// With no optional field shown, the line is complete and the focus goes straight to the save
// button.
void VoucherLineStage::focusNextAfterSide()
{
    if (QLineEdit *next = nextOptionalField(nullptr))
        next->setFocus();
    else
        w.BitBtn1->setFocus();
}

// Saves the line and prepares the next one. Hidden fields are sent as empty, because they can
// still hold NoDetail or text from a former subsidiary.
void VoucherLineStage::BitBtn1Click()
{
    LineInput in;
    in.number = w.typedNumber();
    in.voucherDate = w.Edit2->text().trimmed();
    in.moein = w.Edit4->text().trimmed();
    in.detail1 = w.Edit3->isHidden() ? QString() : w.Edit3->text();
    in.detail2 = w.Edit15->isHidden() ? QString() : w.Edit15->text();
    in.detail3 = w.Edit16->isHidden() ? QString() : w.Edit16->text();
    in.description = w.Edit5->text();
    in.amount = w.Edit6->text();
    in.side = sideFromCaption(w.ComboBox1->currentText());
    in.documentsSheet = w.Edit10->isHidden() ? QString() : w.Edit10->text();
    in.reference = w.Edit8->isHidden() ? QString() : w.Edit8->text();
    in.dueDate = w.Edit11->isHidden() ? QString() : w.Edit11->text();
    in.quantity = w.Edit17->isHidden() ? QString() : RemoveThousandSeparators(w.Edit17->text());
    in.expiry = w.Edit18->isHidden() ? QString() : w.Edit18->text();
    in.editRadif = editRadif;
    // When an open item is being settled, the item is named by its voucher and line number. A
    // reference that is not in the list leaves the candidate unset.
    if (m_matchingSide != Side::None) {
        const int row = w.check.find(QStringLiteral("most_no"), w.Edit8->text().trimmed());
        if (row >= 0)
            in.candidate = qMakePair(w.check.value(row, QStringLiteral("sanad_no")).toInt(),
                                     w.check.value(row, QStringLiteral("radif")).toInt());
    }
    const bool saved = runAction([&] { w.entry().saveLine(in); });
    // After a failed save nothing is cleared and the edit mode stays, so the user can correct the
    // input and save again.
    if (!saved) {
        w.Edit4->setFocus();
        return;
    }
    if (!editRadif) {
        lastDescription = NormalizeKafYeh(in.description);
        m_lastReference = in.reference;
    }
    w.Panel7->hide();
    w.radif_->clear();
    // Ends the edit; otherwise the next save would carry the same line number again.
    editRadif.reset();
    // Kept apart from the save: the line is already stored, so trouble with the reload must not be
    // taken for a failed save.
    runAction([this] {
        w.openHead(w.typedNumber());
        w.namayesh();
        if (bank() && bank()->TreeHesabyear.isOpen())
            bank()->TreeHesabyear.refresh();
    });
    for (QLineEdit *e : {w.Edit3, w.Edit4, w.Edit5, w.Edit6, w.Edit11, w.Edit15, w.Edit16, w.Edit8, w.Edit17, w.Edit18})
        e->clear();
    w.Edit11->hide();
    w.Label12->hide();
    w.Panel12->hide();
    m_matchingSide = Side::None;
    w.Edit4->setFocus();
}

// Loads a line of the voucher for editing by its line number. Text that is no number is treated
// like a line that does not exist.
void VoucherLineStage::editLineChosen()
{
    bool ok = false;
    const int line = w.radif_->text().trimmed().toInt(&ok);
    const int row = ok ? w.t_mas_doc.find(QStringLiteral("radif"), line) : -1;
    if (row < 0) {
        ShowMessage(VoucherText::LineNotFound);
        return;
    }
    // Set before the fields are filled, because their change handlers and the later moein_control
    // test it to spare the line's description and first detail.
    editRadif = line;
    auto detail = [](const QVariant &v) { return v.toString() == NoDetail ? QString() : v.toString(); };
    w.Edit4->setText(w.t_mas_doc.value(row, QStringLiteral("moein")).toString().trimmed());
    w.Edit3->setText(detail(w.t_mas_doc.value(row, QStringLiteral("tafsily"))));
    w.Edit15->setText(detail(w.t_mas_doc.value(row, QStringLiteral("tafsily2"))));
    w.Edit16->setText(detail(w.t_mas_doc.value(row, QStringLiteral("tafsily3"))));
    w.Edit11->setText(w.t_mas_doc.value(row, QStringLiteral("sarresid")).toString());
    w.Edit5->setText(w.t_mas_doc.value(row, QStringLiteral("name")).toString());
    const Money debit = Money::fromDb(w.t_mas_doc.value(row, QStringLiteral("bedehkar")));
    const Money credit = Money::fromDb(w.t_mas_doc.value(row, QStringLiteral("bestankar")));
    // A line with a debit amount counts as debit and the rest as credit, including one where both
    // are zero. The amount, the side and the quantity column follow from this.
    const bool isDebit = !debit.isZero();
    w.Edit6->setText(InsertCommas(QString::number((isDebit ? debit : credit).roundedHalfEven().wholeRials())));
    w.ComboBox1->setCurrentIndex(isDebit ? 0 : 1);
    const QVariant qty = w.t_mas_doc.value(row, isDebit ? QStringLiteral("qty_bed") : QStringLiteral("qty_bes"));
    // Null and zero show as empty. The 'g' format drops trailing zeros, so 2.500 appears as 2.5.
    w.Edit17->setText(qty.isNull() || qty.toDouble() == 0 ? QString() : QString::number(qty.toDouble(), 'g', 15));
    w.Edit18->setText(w.t_mas_doc.value(row, QStringLiteral("engheza")).toString());
    w.Edit8->setText(w.t_mas_doc.value(row, QStringLiteral("most_no")).toString());
    w.Edit10->setText(w.t_mas_doc.value(row, QStringLiteral("note")).toString());
    // Levels 2 and 3 are shown here if the line has them. Level 1 is left to moein_control, which
    // shows it once the subsidiary is loaded.
    if (!w.Edit15->text().isEmpty()) {
        w.Edit15->show();
        w.Label24->show();
    }
    if (!w.Edit16->text().isEmpty()) {
        w.Edit16->show();
        w.Label25->show();
    }
    w.Edit4->setFocus();
}
