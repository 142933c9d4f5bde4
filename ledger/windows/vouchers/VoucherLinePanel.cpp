/*
 * Builds the entry area for one voucher line and takes the line from typed codes to a save through
 * the host's entry object. moein_control reads the typed subsidiary into m_subsidiary, and that
 * decides which detail levels and optional fields are shown. Visibility carries meaning from then
 * on, because saving sends a hidden field as empty text, whatever it still holds. The three detail
 * levels share the one data set acountent, so detailEntered must load a level before detailChanged
 * or detailLeft searches it. m_editRadif separates correcting an existing line from adding one:
 * while it is empty, a save is for a new line.
 */
#include "windows/vouchers/VoucherLinePanel.h"

#include "windows/vouchers/VoucherFields.h"

#include "Procedures.h"
#include "Unit_bank_hesabdari.h"
#include "helpers/NumberToStr.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherTexts.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/helpers/TextFields.h"
#include "windows/kit/PopupPanel.h"
#include "windows/vouchers/VoucherLineHost.h"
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

VoucherLinePanel::VoucherLinePanel(VoucherLineHost &host) : m_host(host)
{
    setObjectName(QStringLiteral("Panel2"));
    setFrameShape(QFrame::StyledPanel);
    auto *pl = new QGridLayout(this);
    pl->setContentsMargins(6, 4, 6, 4);
    pl->setHorizontalSpacing(6);
    pl->setVerticalSpacing(4);
    Edit4 = makeEdit(QStringLiteral("Edit4"), 5, 70);
    Edit3 = makeEdit(QStringLiteral("Edit3"), 5, 70);
    Edit15 = makeEdit(QStringLiteral("Edit15"), 5, 70);
    Edit16 = makeEdit(QStringLiteral("Edit16"), 5, 70);
    Label3 = makeLabel(VoucherText::Detail1Label, QStringLiteral("Label3"));
    Label24 = makeLabel(VoucherText::Detail2Label, QStringLiteral("Label24"));
    Label25 = makeLabel(VoucherText::Detail3Label, QStringLiteral("Label25"));
    Image1 = new QToolButton(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setText(QStringLiteral("…"));
    Image1->setToolTip(VoucherText::Image1Hint);
    Image2 = new QToolButton(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setText(QStringLiteral("؟"));
    Image2->setToolTip(VoucherText::Image2Hint);
    Edit5 = makeEdit(QStringLiteral("Edit5"), DescriptionWidth);
    Edit6 = makeEdit(QStringLiteral("Edit6"), 25, 150);
    Edit6->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Qt mirrors AlignLeft in a right-to-left window, so the field also gets its own left-to-right
    // direction to keep the digits at the left edge.
    Edit6->setLayoutDirection(Qt::LeftToRight);
    NumberInputFormatter::install(Edit6);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The order is relied on: editLineChosen selects index 0 for debit and 1 for credit.
    // BitBtn1Click goes by the caption instead, so both texts must be ones sideFromCaption
    // recognises.
    ComboBox1->addItems({VoucherText::Debit, VoucherText::Credit});
    ComboBox1->installEventFilter(this);
    Edit10 = makeEdit(QStringLiteral("Edit10"), NoteWidth, 90);
    Edit10->setToolTip(VoucherText::DocumentsSheetHint);
    Label40 = makeLabel({}, QStringLiteral("Label40"));
    Edit8 = makeEdit(QStringLiteral("Edit8"), ReferenceWidth, 110);
    Label7 = makeLabel(VoucherText::ReferenceLabel, QStringLiteral("Label7"));
    Label8 = makeLabel({}, QStringLiteral("Label8"));
    Label8->setStyleSheet(QStringLiteral("color: #1d3c78; padding-left: 4px;"));
    Edit11 = makeEdit(QStringLiteral("Edit11"), 10, 90);
    DateFieldFilter::install(Edit11);
    Label12 = makeLabel(VoucherText::DueDateLabel, QStringLiteral("Label12"));
    Edit17 = makeEdit(QStringLiteral("Edit17"), 20, 70);
    SetFieldKind(Edit17, FieldKind::Amount); // a quantity: digits, a sign and a decimal point
    Label35 = makeLabel({}, QStringLiteral("Label35"));
    Edit18 = makeEdit(QStringLiteral("Edit18"), 10, 90);
    DateFieldFilter::install(Edit18);
    Label36 = makeLabel(VoucherText::ExpiryLabel, QStringLiteral("Label36"));
    Label9 = makeLabel({}, QStringLiteral("Label9"));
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
    pl->addWidget(makeLabel(VoucherText::MoeinLabel), 0, col++);
    pl->addWidget(Edit4, 0, col++);
    pl->addWidget(Label3, 0, col++);
    pl->addWidget(Edit3, 0, col++);
    pl->addWidget(Label24, 0, col++);
    pl->addWidget(Edit15, 0, col++);
    pl->addWidget(Label25, 0, col++);
    pl->addWidget(Edit16, 0, col++);
    pl->addWidget(Image1, 0, col++);
    pl->addWidget(Image2, 0, col++);
    pl->addWidget(makeLabel(VoucherText::BalanceLabel), 0, col++);
    // The balance label sits in column 10 and this value spans 11 and 12, which makes the grid 13
    // columns wide. Row 1 fills the same width, ending with the side in column 12, and the
    // optional row spans all 13, so a widget added to row 0 means adjusting the fixed numbers
    // below.
    pl->addWidget(Label9, 0, col++, 1, 2);
    pl->addWidget(makeLabel(VoucherText::DescriptionLabel), 1, 0);
    pl->addWidget(Edit5, 1, 1, 1, 7);
    pl->addWidget(makeLabel(VoucherText::AmountLabel), 1, 8, 1, 2);
    pl->addWidget(Edit6, 1, 10, 1, 2);
    pl->addWidget(ComboBox1, 1, 12);
    // The optional fields get a row layout of their own inside one grid cell. Hidden widgets take
    // no room in it, so the visible ones close up, and the stretch keeps the buttons at the far
    // end.
    auto *optional = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{Label40, Edit10, Label7, Label8, Edit8, Label12, Edit11, Label35,
                                                       Edit17, Label36, Edit18})
        optional->addWidget(w);
    optional->addStretch(1);
    optional->addWidget(Button8);
    optional->addWidget(BitBtn1);
    pl->addLayout(optional, 2, 0, 1, 13);
}

QLabel *VoucherLinePanel::makeLabel(const QString &text, const QString &name)
{
    return VoucherFields::label(this, text, name);
}

QLineEdit *VoucherLinePanel::makeEdit(const QString &name, int maxLength, int width)
{
    // Its keys and focus changes go through filterEvent.
    return VoucherFields::edit(this, name, maxLength, width);
}

void VoucherLinePanel::begin(const QString &headDescription)
{
    m_lastDescription = NormalizeKafYeh(headDescription);
    clearLineFields();
    Edit4->setFocus();
}

// Needs buildPopups to have run, since the panel pointers start out null and the constructor does
// not create them.
void VoucherLinePanel::stopChecks()
{
    for (QWidget *p : std::initializer_list<QWidget *>{Panel12, Panel10, Panel11, Panel4})
        p->hide();
    // The hold outlasts this call, and holdSubsidiaryCheck(false) lowers it. Stopping the timer
    // alone would cancel only the check already due.
    m_checkHeld = true;
    m_moeinTimer->stop();
}

void VoucherLinePanel::leave()
{
    hide();
    for (QWidget *p : std::initializer_list<QWidget *>{Panel5, Panel6, Panel7})
        p->hide();
    // Without this, the next line saved would still carry the number of the line being edited and
    // be sent as a correction of it.
    m_editRadif.reset();
}

void VoucherLinePanel::cancelLineEdit()
{
    Panel7->hide();
    radif_->clear();
    m_editRadif.reset();
}

void VoucherLinePanel::clearCodes()
{
    for (QLineEdit *e : {Edit4, Edit3, Edit15, Edit16})
        e->clear();
}

void VoucherLinePanel::takePickedDetail(const QString &field, const QString &code)
{
    // Detail accounts depend on the subsidiary, so with none typed the picked code is dropped.
    if (Edit4->text().isEmpty())
        return;
    // The list is loaded before the code is written, so that a lookup of the new code in
    // acountent, as detailChanged makes, searches the accounts of the subsidiary now typed.
    ReloadLevel1DetailAccounts();
    for (QLineEdit *e : {Edit3, Edit15, Edit16})
        if (e->objectName() == field)
            e->setText(code);
}

// Gives each detail field the account groups of its own level, so level 2 takes groups[1]. Without
// a subsidiary the group lists are empty, which also drops those of the previous one.
// m_detailFields must already hold three entries.
void VoucherLinePanel::setDetailSources()
{
    for (int level = 1; level <= 3; ++level) {
        QStringList groups;
        if (m_subsidiary)
            for (const QString &g : m_subsidiary->groups[level - 1])
                groups << g;
        m_detailFields[level - 1]->setSource(DetailLookup::Source::details(groups));
    }
}

void VoucherLinePanel::clearLineFields()
{
    for (QLineEdit *e : {Edit3, Edit4, Edit5, Edit6, Edit11, Edit15, Edit16, Edit8, Edit17, Edit18})
        e->clear();
    for (QWidget *w :
         std::initializer_list<QWidget *>{Edit3, Label3, Edit15, Label24, Edit16, Label25, Edit8, Label7, Label8,
                                          Edit10, Label40, Edit11, Label12, Edit17, Label35, Edit18, Label36})
        w->hide();
    Label9->clear();
    m_subsidiary.reset();
    m_matchingSide = Side::None;
}

void VoucherLinePanel::mandehHesab()
{
    // The balance belongs to the whole path of four codes, so it has to be computed again when one
    // of them changes.
    const Money m = m_host.entry().runningBalance(Edit4->text(), Edit3->text(), Edit15->text(), Edit16->text());
    Label9->setText(GroupDigits(QString::number(m.roundedHalfEven().wholeRials())));
}

void VoucherLinePanel::subsidiaryChanged(const QString &text)
{
    // The code has changed, so the last check no longer stands for it; moein_control records the
    // new one.
    m_controlledMoein.clear();
    if (!IsWholeNumber(text) || !bank())
        return;
    DataSet &moein = bank()->t_moein;
    for (int row = 0; row < moein.rowCount(); ++row) {
        const QString code = moein.value(row, QStringLiteral("code")).toString().trimmed();
        // A prefix is enough, and the first row in data set order wins: with 1101, 1201 and 1202
        // loaded, typing 12 selects 1201. If no row fits, the label, tooltip and description keep
        // their earlier text.
        if (!code.startsWith(text.trimmed()))
            continue;
        Label8->setText(moein.value(row, QStringLiteral("mdes")).toString());
        Edit4->setToolTip(moein.value(row, QStringLiteral("moein")).toString());
        // The account name serves as the description of a new line only. A line being edited keeps
        // its own.
        if (!m_editRadif) {
            Edit5->clear();
            Edit5->setText(moein.value(row, QStringLiteral("moein")).toString());
        }
        SelectGridRow(DBGrid2, row);
        break;
    }
    runAction([this] { mandehHesab(); });
}

void VoucherLinePanel::chooseSubsidiary(const QString &code)
{
    Edit4->setText(code);
    Panel5->hide();
    Edit4->setFocus();
}

void VoucherLinePanel::stepSubsidiary(int delta)
{
    if (!bank() || bank()->t_moein.isEmpty())
        return;
    DataSet &moein = bank()->t_moein;
    int row = moein.find(QStringLiteral("code"), Edit4->text().trimmed());
    // A code that is not in the list starts at the first row in either direction. Otherwise the
    // step is clamped: with 5 rows, one step down from row 4 gives qBound(0, 5, 4), which stays at
    // 4.
    row = row < 0 ? 0 : qBound(0, row + delta, moein.rowCount() - 1);
    Edit4->setText(moein.value(row, QStringLiteral("code")).toString().trimmed());
}

// Moves the code in the field one row up for Key_Up and one row down for any other key, stopping
// at both ends. Codes are compared as numbers here, unlike in stepSubsidiary, which looks for the
// text. An unknown code leads to the first row.
void VoucherLinePanel::stepDataSet(DataSet &set, QLineEdit *field, const QString &codeField, int key)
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

void VoucherLinePanel::moein_control()
{
    // Recorded before the read, so a code whose read fails still counts as the one last checked.
    m_controlledMoein = Edit4->text().trimmed();
    Edit11->clear();
    Edit11->hide();
    Label12->hide();
    runAction([this] {
        m_subsidiary = m_host.entry().subsidiary(Edit4->text());
        // Runs before the test for a missing subsidiary, so an unknown code also empties the
        // lookup sources. The fields themselves then stay as they are.
        setDetailSources();
        if (!m_subsidiary)
            return;
        const Subsidiary &s = *m_subsidiary;
        m_host.entry().openLevelAccounts(acountent, s, 1);
        // Only level 1 is opened here. Levels 2 and 3 appear one at a time as detailEntered
        // reaches them.
        if (s.levelShown(1)) {
            Edit3->show();
            Label3->show();
            // During an edit the field already holds the detail code of the stored line, which
            // must survive this check.
            if (!m_editRadif)
                Edit3->clear();
            Edit3->setFocus();
        } else {
            for (QWidget *w : std::initializer_list<QWidget *>{Edit3, Label3, Edit15, Label24, Edit16, Label25})
                w->hide();
            // The marker makes detailLeft accept the field without a lookup. Level 1 is hidden, so
            // a save sends it as empty text.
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

// Looks the subsidiary up afresh from Edit4 instead of using m_subsidiary, which may belong to an
// earlier code because it is renewed only by the check.
void VoucherLinePanel::ReloadLevel1DetailAccounts()
{
    try {
        const VoucherEntry e = m_host.entry();
        if (const auto sub = e.subsidiary(Edit4->text().trimmed()))
            e.openLevelAccounts(acountent, *sub, 1);
    } catch (const std::exception &) {
        // the list stays as it was
    }
}

void VoucherLinePanel::openDetails(int level)
{
    if (m_subsidiary)
        m_host.entry().openLevelAccounts(acountent, *m_subsidiary, level);
    else
        acountent.close();
    ShowGridFields(
        DBGrid3, acountent,
        {{QStringLiteral("code"), VoucherText::CodeTitle}, {QStringLiteral("name"), VoucherText::DescriptionLabel}});
}

// Either opens the account list under the level's field or, if the subsidiary does not use that
// level, ends the detail codes there. Entering level 2 of a subsidiary with one level marks Edit15
// and Edit16 with NoDetail, hides both and moves on to the description.
void VoucherLinePanel::detailEntered(int level)
{
    Panel4->hide();
    emit statusChanged(VoucherText::DetailStatus);
    QLineEdit *fields[] = {Edit3, Edit15, Edit16};
    QLabel *labels[] = {Label3, Label24, Label25};
    runAction([&] { openDetails(level); });
    if (m_subsidiary && m_subsidiary->levelShown(level)) {
        fields[level - 1]->show();
        labels[level - 1]->show();
        Panel5->hide();
        m_detailShown = fields[level - 1];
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

void VoucherLinePanel::detailChanged(int level, const QString &text)
{
    if (!IsWholeNumber(text))
        return;
    QLineEdit *fields[] = {Edit3, Edit15, Edit16};
    // Finds the code only if acountent holds this level's accounts. An unknown code empties the
    // tooltip and leaves the grid selection alone.
    const int row = acountent.find(QStringLiteral("code"), text.trimmed().toInt());
    fields[level - 1]->setToolTip(row >= 0 ? acountent.value(row, QStringLiteral("name")).toString() : QString());
    if (row >= 0)
        SelectGridRow(DBGrid3, row);
    runAction([this] { mandehHesab(); });
}

// Returns true when the field may be left: it is empty, marked NoDetail, not visible, or holds a
// number found in the open account list.
bool VoucherLinePanel::detailLeft(int level)
{
    QLineEdit *fields[] = {Edit3, Edit15, Edit16};
    QLineEdit *field = fields[level - 1];
    const QString text = field->text().trimmed();
    if (text.isEmpty() || text == NoDetail || !field->isVisible())
        return true;
    if (IsWholeNumber(text)) {
        // An unknown number is let through when the focus went to the account grid, since the user
        // may be about to pick the right code there.
        if (acountent.find(QStringLiteral("code"), text.toInt()) < 0 && QApplication::focusWidget() != DBGrid3) {
            // The focus is still moving at this point, so taking it back waits for the event loop.
            // Passing the field as context drops the call if the field is destroyed first.
            QTimer::singleShot(0, field, [field] { field->setFocus(); });
            return false;
        }
        return true;
    }
    return false; // a word: the field opens its grid
}

QLineEdit *VoucherLinePanel::nextOptionalField(QLineEdit *after) const
{
    const QList<QLineEdit *> order{Edit10, Edit8, Edit11, Edit17, Edit18};
    // Starts just behind the given field: after Edit8, at index 1, the search begins at 2 with
    // Edit11. Null starts at 0, and so does a field outside the list, because indexOf gives -1.
    // The loop tests isHidden, which reflects the field's own state even while the whole area is
    // not on screen.
    const int from = after ? order.indexOf(after) + 1 : 0;
    for (int i = from; i < order.size(); ++i)
        if (!order[i]->isHidden())
            return order[i];
    return nullptr;
}

void VoucherLinePanel::focusNextAfterSide()
{
    if (QLineEdit *next = nextOptionalField(nullptr))
        next->setFocus();
    else
        BitBtn1->setFocus();
}

void VoucherLinePanel::BitBtn1Click()
{
    LineInput in;
    in.number = m_host.voucherNumber();
    in.voucherDate = m_host.voucherDate();
    in.moein = Edit4->text().trimmed();
    // A hidden field can still hold text, such as the NoDetail marker, so visibility and not
    // content decides what is sent.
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
    // While open items are being matched, the typed reference picks the item, which is passed on
    // as its voucher number and line number. If no row has that reference, the candidate stays
    // unset.
    if (m_matchingSide != Side::None) {
        const int row = check.find(QStringLiteral("most_no"), Edit8->text().trimmed());
        if (row >= 0)
            in.candidate = qMakePair(check.value(row, QStringLiteral("sanad_no")).toInt(),
                                     check.value(row, QStringLiteral("radif")).toInt());
    }
    const bool saved = runAction([&] { m_host.entry().saveLine(in); });
    // A failed save leaves the typed values and m_editRadif in place, so the same line can be
    // corrected and saved again.
    if (!saved) {
        Edit4->setFocus();
        return;
    }
    // Only new lines are remembered. Correcting an old line must not change the description and
    // reference kept from the last one added.
    if (!m_editRadif) {
        m_lastDescription = NormalizeKafYeh(in.description);
        m_lastReference = in.reference;
    }
    Panel7->hide();
    radif_->clear();
    // Reset before the signal, so that a directly connected slot finds no line marked as being
    // edited. The typed values are cleared only after the slots have run.
    m_editRadif.reset();
    emit lineSaved();
    for (QLineEdit *e : {Edit3, Edit4, Edit5, Edit6, Edit11, Edit15, Edit16, Edit8, Edit17, Edit18})
        e->clear();
    Edit11->hide();
    Label12->hide();
    Panel12->hide();
    m_matchingSide = Side::None;
    Edit4->setFocus();
}

void VoucherLinePanel::editLineChosen()
{
    bool ok = false;
    const int line = radif_->text().trimmed().toInt(&ok);
    const int row = ok ? m_host.lines().find(QStringLiteral("radif"), line) : -1;
    if (row < 0) {
        ShowMessage(VoucherText::LineNotFound);
        return;
    }
    // Must be set before the subsidiary is written: subsidiaryChanged replaces the description
    // with the account name while no line is being edited.
    m_editRadif = line;
    // Turns the stored marker into empty text, so the checks further down show levels 2 and 3 only
    // for real codes.
    auto detail = [](const QVariant &v) { return v.toString() == NoDetail ? QString() : v.toString(); };
    Edit4->setText(m_host.lines().value(row, QStringLiteral("moein")).toString().trimmed());
    Edit3->setText(detail(m_host.lines().value(row, QStringLiteral("tafsily"))));
    Edit15->setText(detail(m_host.lines().value(row, QStringLiteral("tafsily2"))));
    Edit16->setText(detail(m_host.lines().value(row, QStringLiteral("tafsily3"))));
    Edit11->setText(m_host.lines().value(row, QStringLiteral("sarresid")).toString());
    Edit5->setText(m_host.lines().value(row, QStringLiteral("name")).toString());
    const Money debit = Money::fromDb(m_host.lines().value(row, QStringLiteral("bedehkar")));
    const Money credit = Money::fromDb(m_host.lines().value(row, QStringLiteral("bestankar")));
    // The side follows from the debit column: debit 0 and credit 5000 give amount 5000 on the
    // credit side. A line with zero in both columns also counts as credit.
    const bool isDebit = !debit.isZero();
    Edit6->setText(InsertCommas(QString::number((isDebit ? debit : credit).roundedHalfEven().wholeRials())));
    ComboBox1->setCurrentIndex(isDebit ? 0 : 1);
    const QVariant qty = m_host.lines().value(row, isDebit ? QStringLiteral("qty_bed") : QStringLiteral("qty_bes"));
    // A missing or zero quantity leaves the field empty. Fifteen significant digits keep the
    // binary remainder of a double out of sight, so 0.1 reads as 0.1.
    Edit17->setText(qty.isNull() || qty.toDouble() == 0 ? QString() : QString::number(qty.toDouble(), 'g', 15));
    Edit18->setText(m_host.lines().value(row, QStringLiteral("engheza")).toString());
    Edit8->setText(m_host.lines().value(row, QStringLiteral("most_no")).toString());
    Edit10->setText(m_host.lines().value(row, QStringLiteral("note")).toString());
    // Levels 2 and 3 must be visible here, or a save made without entering them would send their
    // codes as empty.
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
