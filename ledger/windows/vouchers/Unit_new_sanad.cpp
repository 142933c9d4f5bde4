/*
 * Runs the voucher window in two stages: first the head, then, once the head is stored, the lines.
 * t_list_asnad holds the head shown and t_mas_doc its lines; openHead() reads the head, and
 * namayesh() fills the fields from it and reloads lines, totals and difference. Most database
 * calls take the number typed in Edit1, so commands on an existing voucher first compare it with
 * shownNumber(). The mode decides what the keys of the number field do, and ReleaseVoucherLock()
 * is the way back from the lines to the head.
 */
#include "windows/vouchers/Unit_new_sanad.h"

#include "windows/vouchers/VoucherFields.h"

#include "windows/FormRegistry.h"
#include "windows/control/unit_control_asnad_movaghat.h"
#include "ChangeNotices.h"
#include "Procedures.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"
#include "windows/helpers/GridHelpers.h"
#include "helpers/NumberToStr.h"
#include "windows/helpers/TextFields.h"
#include "windows/kit/Controls.h"
#include "windows/kit/DocumentHead.h"
#include "launch/Launch.h"
#include "ui/MessageService.h"
#include "vouchers/DeletedVoucherCopy.h"
#include "vouchers/VoucherKind.h"
#include "vouchers/VoucherService.h"
#include "windows/vouchers/VoucherGrids.h"
#include "windows/vouchers/VoucherLinePanel.h"
#include "windows/vouchers/VoucherPrinting.h"
#include "vouchers/VoucherTexts.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

using namespace Vouchers;

// ---- construction ----------------------------------------------------------

TForm_new_sanad::TForm_new_sanad(QWidget *parent)
    : KitWindow(QStringLiteral("Form_new_sanad"), VoucherText::FormCaption, parent),
      m_lines(new VoucherLinePanel(*this))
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

    // head
    auto *head = new QFrame(this);
    head->setObjectName(QStringLiteral("Panel1"));
    head->setFrameShape(QFrame::StyledPanel);
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(6, 4, 6, 4);
    Edit1 = makeEdit(QStringLiteral("Edit1"), 9, 90);
    SetFieldKind(Edit1, FieldKind::Number);
    Edit1->setAlignment(Qt::AlignCenter);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(false);
    ComboBox2->setMinimumWidth(150);
    ComboBox2->installEventFilter(this);
    Edit19 = makeEdit(QStringLiteral("Edit19"), DescriptionWidth);
    Edit2 = makeEdit(QStringLiteral("Edit2"), 10, 100);
    Edit2->setAlignment(Qt::AlignCenter);
    DateFieldFilter::install(Edit2);
    Label21 = makeLabel({}, QStringLiteral("Label21"));
    Label21->setMinimumWidth(60);
    Label21->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    hl->addWidget(makeLabel(VoucherText::VoucherNumberLabel));
    hl->addWidget(Edit1);
    hl->addWidget(makeLabel(QStringLiteral("نوع سند")));
    hl->addWidget(ComboBox2);
    hl->addWidget(makeLabel(VoucherText::DescriptionLabel));
    hl->addWidget(Edit19, 1);
    hl->addWidget(makeLabel(VoucherText::DateTitle));
    hl->addWidget(Edit2);
    hl->addWidget(Label21);
    root->addWidget(head);

    root->addWidget(m_lines);

    // lines
    DBGrid1 = MakeVoucherLinesGrid(
        this, t_mas_doc,
        [this](int row, const QString &field, const QString &value) {
            // The line is identified by voucher number and radif, both read before openLines()
            // replaces the rows. The reload runs after a refused change too, so the cell returns
            // to the stored value.
            const int number = typedNumber();
            const int line = t_mas_doc.value(row, QStringLiteral("radif")).toInt();
            runAction([&] { entry().setLineField(number, line, field, value); });
            openLines(m_orderBy);
            ShowVoucherDifference();
            ShowVoucherTotals();
        },
        [this] { swapSides(); }, [this](const QString &column) { sortLines(column); });
    DBGrid1->installEventFilter(this);
    root->addWidget(DBGrid1, 1);
    LabelLineInfo = makeLabel({}, QStringLiteral("LabelLineInfo"));
    LabelLineInfo->setStyleSheet(QStringLiteral("color: #404040;"));
    root->addWidget(LabelLineInfo);

    // totals and buttons
    auto *bottom = new QHBoxLayout;
    Label15 = makeLabel(VoucherText::DifferenceLabel, QStringLiteral("Label15"));
    Label15->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    Edit7 = makeEdit(QStringLiteral("Edit7"), 0, 130);
    Edit7->setReadOnly(true);
    Edit7->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    Label14 = makeLabel({}, QStringLiteral("Label14"));
    Label17 = makeLabel({}, QStringLiteral("Label17"));
    Label11 = makeLabel({}, QStringLiteral("Label11"));
    for (QLabel *l : {Label14, Label17, Label11})
        l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    bottom->addWidget(makeLabel(VoucherText::TotalDebitPrefix));
    bottom->addWidget(Label14);
    bottom->addSpacing(16);
    bottom->addWidget(makeLabel(VoucherText::TotalCreditPrefix));
    bottom->addWidget(Label17);
    bottom->addSpacing(16);
    bottom->addWidget(makeLabel(VoucherText::LineCountPrefix));
    bottom->addWidget(Label11);
    bottom->addStretch(1);
    bottom->addWidget(Label15);
    bottom->addWidget(Edit7);
    root->addLayout(bottom);

    // The number field, the mode and the commands; Home, End, Up and Down
    // in the number field move between the issued vouchers of the year.
    m_head = new Kit::DocumentHead(
        this,
        {.number = Edit1,
         .db = [this] { return db(); },
         .kind = &Vouchers::VoucherKind,
         .year = [this] { return QVariant(year()); },
         .keyValues = [] { return QVariantList{FlagIssued}; },
         .noneFound = Kit::DocumentHead::NoneFound::Ignore,
         .show = [this] { showIssued(typedNumber()); },
         .shown = [this] { return typedNumber() > 0 ? std::optional<qint64>(typedNumber()) : std::nullopt; },
         .browsing = [this] { return mode() == Mode::None; },
         .keys =
             [this](QKeyEvent *k) {
                 // keyInNumber() overwrites this with its answer. When runAction reports a failure
                 // the key counts as eaten as well, so a command that went wrong does not leave
                 // its character in the field.
                 bool eaten = true;
                 return !runAction([&] { eaten = keyInNumber(k); }) || eaten;
             },
         .modeLabel = Label21,
         .modeTexts = {.create = VoucherText::ModeNew,
                       .edit = VoucherText::ModeEdit,
                       .search = VoucherText::ModeSearch},
         .actions = {{QStringLiteral("Button1"), VoucherText::Button1Caption, Qt::Key_Insert,
                      [this] { Button1Click(); }},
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

    m_lines->buildPopups(this);
    connect(m_lines, &VoucherLinePanel::left, this, &TForm_new_sanad::ReleaseVoucherLock);
    connect(m_lines, &VoucherLinePanel::lineSaved, this, &TForm_new_sanad::lineSaved);
    // A correction reloads just the lines, while a saved line goes through lineSaved(), which
    // reads the head again and refreshes the totals too.
    connect(m_lines, &VoucherLinePanel::correctionSaved, this, [this] { runAction([this] { openLines(m_orderBy); }); });
    connect(m_lines, &VoucherLinePanel::statusChanged, this, &TForm_new_sanad::setStatus);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateLineInfo(); });

    auto *calc = new QAction(VoucherText::CalculatorCaption, this);
    calc->setShortcut(Qt::Key_F12);
    addAction(calc);
    connect(calc, &QAction::triggered, this, [] { StartCalculator(); });

    // The window starts in the head stage; lineStage() reads this hidden flag and there is no
    // separate variable for it.
    m_lines->hide();
    Label15->hide();
    Edit7->hide();
    m_lines->clearLineFields();

    // The types saved in their window are offered at once (the data module
    // read its list again).
    Changes::listen(this, {Changes::What::VoucherTypes}, [this](const Changes::Notice &) {
        // Before the first showing there is nothing to refresh, as showEvent() fills the type box
        // itself.
        if (!m_firstShowing && bank())
            showTypes();
    });
}

TForm_new_sanad::~TForm_new_sanad() = default;

QLabel *TForm_new_sanad::makeLabel(const QString &text, const QString &name)
{
    return VoucherFields::label(this, text, name);
}

QLineEdit *TForm_new_sanad::makeEdit(const QString &name, int maxLength, int width)
{
    // Its keys and focus changes go through filterEvent.
    return VoucherFields::edit(this, name, maxLength, width);
}

// ---- small helpers ---------------------------------------------------------

QSqlDatabase TForm_new_sanad::db() const { return bank() ? bank()->connection() : QSqlDatabase(); }

// An empty m_year means the session's fiscal year, so a window not bound to another year follows a
// change of the session.
QString TForm_new_sanad::year() const { return m_year.isEmpty() ? Session().fiscalYear : m_year; }

Vouchers::VoucherEntry TForm_new_sanad::entry() const
{
    // Built anew for each use, so it carries the present connection and session. The year is
    // replaced because the window may show a voucher of another year than the session's.
    EntryContext c = EntryContext::fromSession(db());
    c.year = year();
    return VoucherEntry(c);
}

QString TForm_new_sanad::voucherDate() const { return Edit2->text().trimmed(); }

int TForm_new_sanad::currentLineRow() const { return CurrentGridRow(DBGrid1); }

int TForm_new_sanad::shownNumber() const
{
    // 0 stands for no voucher loaded. Callers reject typed numbers of 0 or less first, so an empty
    // field is not taken for a match with an empty window.
    return t_list_asnad.isEmpty() ? 0 : t_list_asnad.value(0, QStringLiteral("sanad_no")).toInt();
}

int TForm_new_sanad::typedNumber() const
{
    // An empty field, a number too large for int and a text such as "12/3" all give 0, which
    // callers treat as no number. The slash can occur because keyInNumber() lets it through.
    bool ok = false;
    const int n = Edit1->text().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Tests the panel's own hidden flag and not isVisible(), which would also be false while the whole
// window is not on screen.
bool TForm_new_sanad::lineStage() const { return !m_lines->isHidden(); }

void TForm_new_sanad::setStatus(const QString &text) { StatusBar1->showMessage(text); }

TForm_new_sanad::Mode TForm_new_sanad::mode() const { return m_head->mode(); }

void TForm_new_sanad::setMode(Mode mode) { m_head->setMode(mode); }

void TForm_new_sanad::showButtons(bool shown)
{
    for (QPushButton *b : {Button1, Button2, Button3, Button4, Button6, Button7})
        b->setVisible(shown);
}

void TForm_new_sanad::setVoucher(const QString &fiscalYear, int number)
{
    // The session's own year is stored as empty, which is how year() recognises it.
    m_year = fiscalYear == Session().fiscalYear ? QString() : fiscalYear;
    // Before the window is shown the number waits here for showEvent(); a window already visible
    // gets no such event and shows the voucher at once below.
    m_pendingNumber = number;
    Edit1->setText(number > 0 ? QString::number(number) : QString());
    if (isVisible())
        showIssued(number);
}

// ---- showing ---------------------------------------------------------------

void TForm_new_sanad::showEvent(QShowEvent *event)
{
    KitWindow::showEvent(event);
    // A spontaneous event comes from the window system, for example on restoring a minimized
    // window; starting over then would throw away a voucher being typed.
    if (event->spontaneous() || !bank() || !Db::isConnected(db()))
        return;
    formCode();
    runAction([this] {
        if (bank()->t_moein.isOpen() || !year().isEmpty())
            moein_for_year(bank()->t_moein, db(), year());
        m_lines->showSubsidiaries();
        // The types are read once; later changes arrive through the notice registered in the
        // constructor.
        if (m_firstShowing)
            fillTypes();
        m_firstShowing = false;
        if (ComboBox2->count() > 0)
            ComboBox2->setCurrentIndex(0);
        m_lines->ComboBox1->setCurrentIndex(0);
        // A number requested through setVoucher() goes before the one left in the field. It is
        // used up here, so the next showing returns to the number in the field.
        const int number = m_pendingNumber > 0 ? m_pendingNumber : typedNumber();
        m_pendingNumber = 0;
        if (number > 0) {
            showIssued(number);
        } else {
            // Without a number, both sets are closed so that no voucher of an earlier showing
            // stays behind an empty field.
            t_list_asnad.close();
            t_mas_doc.close();
        }
        m_lines->loadTree();
    });
    Edit1->setFocus();
}

void TForm_new_sanad::fillTypes()
{
    VoucherEntry::openTypes(bank()->t_type_sanad, db());
    showTypes();
}

void TForm_new_sanad::showTypes()
{
    // Refilling can move the selection, so the chosen type is found again by its text. A type that
    // has since been renamed or removed is not found, and the box keeps whatever the refill
    // selected.
    const QString chosen = ComboBox2->currentText();
    FillComboFromDataSet(&bank()->t_type_sanad, QStringLiteral("sharh"), ComboBox2, true);
    if (const int index = ComboBox2->findText(chosen); index >= 0 && !chosen.isEmpty())
        ComboBox2->setCurrentIndex(index);
}

void TForm_new_sanad::openHead(int number) { VoucherEntry::openIssuedHead(t_list_asnad, db(), year(), number); }

bool TForm_new_sanad::showIssued(int number)
{
    bool found = false;
    runAction([&] {
        // namayesh() runs for a missing voucher too and then clears the window. The result is
        // false both when nothing was found and when reading failed.
        openHead(number);
        found = !t_list_asnad.isEmpty();
        namayesh();
    });
    return found;
}

void TForm_new_sanad::openLines(const QString &orderBy)
{
    // The row is remembered by position. If the last of five lines was selected and then deleted,
    // min(4, 3) selects the new last line; with no lines left the result is -1.
    const int keep = CurrentGridRow(DBGrid1);
    // The lines belong to the number in Edit1, not to the loaded head, so Edit1 has to be right
    // before this is called.
    VoucherEntry::openLines(t_mas_doc, db(), year(), typedNumber(),
                            orderBy.isEmpty() ? QStringLiteral("radif") : orderBy);
    SelectGridRow(DBGrid1, qMin(keep < 0 ? 0 : keep, t_mas_doc.rowCount() - 1));
    updateLineInfo();
}

void TForm_new_sanad::namayesh()
{
    // Works from the head already loaded and does not read it again; a caller that changed the
    // head has to call openHead() first. Text typed in the head and not stored is lost here.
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
    // The number is set before the lines and totals are loaded, because those three calls take it
    // from this field.
    Edit1->setText(t_list_asnad.value(0, QStringLiteral("sanad_no")).toString());
    Edit2->setText(t_list_asnad.value(0, QStringLiteral("r_date")).toString());
    Edit19->setText(t_list_asnad.value(0, QStringLiteral("sharh")).toString());
    const int type = ComboBox2->findText(t_list_asnad.value(0, QStringLiteral("sharh_type_sanad")).toString());
    // A type that is not in the box leaves the selection unchanged.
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
    // After a failure the totals are reset, so the labels show an empty voucher and no half-read
    // sums.
    if (!runAction([&] { t = VoucherService(db(), Session().userCode).totals(year(), number); }))
        t = Totals();
    // Without lines the two sums stay blank instead of showing 0, while the line count does show
    // 0.
    Label14->setText(t.lines ? t.debit.roundedHalfEven().toGroupedString() : QString());
    Label17->setText(t.lines ? t.credit.roundedHalfEven().toGroupedString() : QString());
    Label11->setText(QString::number(t.lines));
}

void TForm_new_sanad::ShowVoucherDifference()
{
    std::optional<Money> diff;
    runAction([&] { diff = sum_mas_doc_for_sanad_sodor(db(), year(), typedNumber()); });
    // No result counts as balanced. The exact difference decides whether the field is seen;
    // rounding affects just the figure and its wording in the tooltip.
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
    // The type box keeps the type of the voucher before, unless that was an
    // opening or closing voucher: the next one is then an ordinary voucher.
    const int previous = entry().typeCode(ComboBox2->currentText());
    if (const int type = VoucherEntry::typeForNewVoucher(previous); type != previous) {
        // The box holds names and the rule gives a code, so the code is translated through the
        // table of types. If either search fails, the former type stays selected.
        const int row = bank()->t_type_sanad.find(QStringLiteral("code"), type);
        const int index =
            row < 0 ? -1 : ComboBox2->findText(bank()->t_type_sanad.value(row, QStringLiteral("sharh")).toString());
        if (index >= 0)
            ComboBox2->setCurrentIndex(index);
    }
    // The new number has to be in the field before openLines(), which then replaces the lines of
    // the voucher shown before. The loaded head is left in t_list_asnad until it is read again.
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
    m_lines->hide();
}

void TForm_new_sanad::Button1Click()
{
    if (!allowed(Button1))
        return;
    // Starting a new voucher would drop the changes and the mode of the one being edited.
    if (mode() == Mode::Edit) {
        ShowMessage(VoucherText::VoucherInEditMode);
        return;
    }
    runAction([this] {
        // Comes first, so that a refusal leaves the window as it was.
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
    // Editing needs the loaded head, so a number typed over the one shown is refused with the
    // reason instead of changing the wrong voucher.
    if (number != shownNumber()) {
        explainNotShown(number, VoucherText::EditNotIssued);
        return;
    }
    // Puts the stored values back into the fields before they are opened for editing.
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
    // The control works on the voucher on screen; an empty window or a number typed over the one
    // shown is turned away.
    if (t_list_asnad.isEmpty() || number <= 0 || number != shownNumber()) {
        ShowMessage(VoucherText::NothingToControl);
        return;
    }
    namayesh();
    const ControlOutcome outcome = ShowVoucherControl(number, this);
    if (!outcome.registered)
        return;
    // A registered voucher is replaced on screen by the next issued one. If there is none, the
    // head is closed before namayesh(), which then takes its branch for an empty window.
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
    // The same button deletes a line while the line panel is open and the whole voucher otherwise.
    // An unfinished edit of a line is dropped first, even if the question is then answered with
    // no.
    if (lineStage()) {
        m_lines->cancelLineEdit();
        const int row = CurrentGridRow(DBGrid1);
        if (t_mas_doc.rowCount() == 0 || row < 0 || !AskYesNo(VoucherText::AskDeleteLine))
            return;
        const int line = t_mas_doc.value(row, QStringLiteral("radif")).toInt();
        runAction([&] { entry().deleteLine(number, line); });
        namayesh();
        m_lines->Edit4->setFocus();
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
        // Asked before the question, so the user does not confirm a delete that another user's
        // hold would refuse.
        e.checkNotHeldByOther(number, true);
        if (!AskYesNo(VoucherText::AskDeleteVoucher))
            return;
        // The copy of the deleted voucher goes below the set program folder, else the start
        // directory, else the current directory.
        const QString folder = m_programFolder.isEmpty() ? StartDirectory() : m_programFolder;
        VoucherEntry(e).deleteVoucher(
            number,
            DeletedVoucherFolder(folder.isEmpty() ? QDir::currentPath() : folder, Session().fiscalYearTitle, year()));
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
        // An unchanged number needs no test, as the voucher would collide with itself; another one
        // has to be free.
        if (number != shownNumber() &&
            jabejaei_sanad(db(), year(), number, shownNumber(), Edit2->text().trimmed()).taken()) {
            ShowMessage(VoucherText::DuplicateNumber);
            Edit1->setFocus();
            return;
        }
        ComboBox2->setFocus();
        return;
    case Mode::Search:
        runAction([&] { openHead(number); });
        Label21->clear();
        // A failed search stays in search mode, so another number can be typed straight away; a
        // hit ends the mode.
        if (t_list_asnad.isEmpty()) {
            namayesh(); // the typed number stays, nothing else of a voucher, behind the box too
            ShowMessage(VoucherText::VoucherNotFound);
            Edit1->setFocus();
            return;
        }
        namayesh();
        setMode(Mode::None);
        return;
    case Mode::New: {
        if (Edit1->text().trimmed().isEmpty())
            return;
        // The number of the head still loaded is passed along, or nothing when the window is
        // empty.
        const std::optional<int> loaded = t_list_asnad.isEmpty() ? std::nullopt : std::optional<int>(shownNumber());
        if (jabejaei_sanad(db(), year(), number, loaded, Edit2->text().trimmed()).taken()) {
            ShowMessage(VoucherText::DuplicateNumber);
            Edit1->setFocus();
            return;
        }
        ComboBox2->setFocus();
        return;
    }
    case Mode::None:
        return;
    }
}

void TForm_new_sanad::headSaved()
{
    // Enter in the date field also arrives here while browsing, where there is nothing to store.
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
            // Another user's hold and a bad date are found before the lock is taken, so these
            // refusals leave no new lock behind.
            e.checkNotHeldByOther(old);
            e.checkHeadDate(date);
            try {
                e.takeEditLock(old);
            } catch (const UserError &err) {
                // A voucher under the manager's control cannot be edited, so edit mode ends. The
                // error is thrown on, which also skips the rest of the save.
                if (err.message() == VoucherText::ManagerControlling)
                    setMode(Mode::None);
                throw;
            }
            // Noted before the question: answering no leaves the lock in place for another try,
            // and ReleaseVoucherLock() can still free it.
            m_heldNumber = old;
            if (!AskYesNo(VoucherText::AskEditVoucher))
                return;
            // An emptied number field keeps the old number. With 12 loaded and 15 typed, the head
            // moves from 12 to 15 and the lock to be freed later is noted as 15.
            const int number = typedNumber() > 0 ? typedNumber() : old;
            e.changeHead(old, number, date, type, description);
            m_heldNumber = number;
            Edit1->setText(QString::number(number));
        } else {
            e.checkHeadDate(date);
            if (!AskYesNo(VoucherText::AskNewVoucher))
                return;
            // The number returned by the service is written back, since the lines and the reload
            // below use the field.
            Edit1->setText(QString::number(e.appendHead(typedNumber(), date, type, description)));
        }
        // Reached after a completed save alone; an answer of no and a thrown error both leave it
        // false.
        saved = true;
    });
    if (saved)
        enterLineStage();
    runAction([this] { openHead(typedNumber()); });
    // A new voucher that was declined normally has no stored head under its number, so this is
    // skipped and the typed date and description remain for another try. An existing voucher is
    // shown again as it is stored.
    if (!t_list_asnad.isEmpty())
        namayesh();
    if (!saved)
        Edit1->setFocus();
    else
        m_lines->Edit4->setFocus();
}

void TForm_new_sanad::enterLineStage()
{
    // The lines are stored under the number in Edit1, so the head stays locked until the line
    // stage is left.
    for (QWidget *w : std::initializer_list<QWidget *>{Edit1, Edit2, Edit19, ComboBox2})
        w->setEnabled(false);
    m_lines->show();
    showButtons(false);
    // The panel starts with the description just saved in the head.
    m_lines->begin(Edit19->text());
}

void TForm_new_sanad::ReleaseVoucherLock()
{
    // The panel's checks are stopped first, so that moving the focus and resetting fields below
    // does not set them off.
    m_lines->stopChecks();
    // The lock taken by an edit whose number was typed over since.
    if (const auto held = std::exchange(m_heldNumber, std::nullopt); held && *held != typedNumber())
        runAction([&] { entry().releaseEditLock(*held); });
    if (Edit1->text().trimmed().isEmpty())
        return;
    runAction([this] { entry().releaseEditLock(typedNumber()); });
    for (QWidget *w : std::initializer_list<QWidget *>{Edit1, Edit2, Edit19, ComboBox2})
        w->setEnabled(true);
    m_lines->leave();
    showButtons(true);
    // Search mode is left alone; new and edit end with the line stage.
    if (mode() == Mode::Edit || mode() == Mode::New)
        setMode(Mode::None);
    Edit1->setFocus();
}

void TForm_new_sanad::closeEvent(QCloseEvent *event)
{
    // Closing frees this user's lock, also one kept after a refused edit. A
    // connection lost meanwhile is said, and the window closes all the same.
    if (isVisible())
        runAction([this] {
            ReleaseVoucherLock();
            setMode(Mode::None);
            m_lines->cancelLineEdit();
        });
    KitWindow::closeEvent(event);
}

// ---- the lines ---------------------------------------------------------------

void TForm_new_sanad::radif()
{
    const int number = typedNumber();
    if (number <= 0)
        return;
    // Changes the stored line numbers alone; the grid shows them after the next openLines().
    runAction([&] { VoucherService(db(), Session().userCode).renumber(year(), number); });
}

void TForm_new_sanad::moein_control() { m_lines->moein_control(); }

void TForm_new_sanad::mandehHesab() { m_lines->mandehHesab(); }

void TForm_new_sanad::BitBtn1Click() { m_lines->BitBtn1Click(); }

void TForm_new_sanad::takePickedDetail(const QString &field, const QString &code)
{
    m_lines->takePickedDetail(field, code);
}

void TForm_new_sanad::lineSaved()
{
    runAction([this] {
        // The head is read again as well, because namayesh() fills the fields from it and would
        // otherwise show its state before the line was saved.
        openHead(typedNumber());
        namayesh();
    });
}

void TForm_new_sanad::swapSides()
{
    const int row = CurrentGridRow(DBGrid1);
    if (row < 0)
        return;
    // The line is named by its radif, because its row in the grid depends on the sort order.
    const int line = t_mas_doc.value(row, QStringLiteral("radif")).toInt();
    runAction([&] { entry().swapSides(typedNumber(), line); });
    namayesh();
    SelectGridRow(DBGrid1, row);
}

void TForm_new_sanad::sortLines(const QString &field)
{
    // Clicks on columns the service cannot sort by are ignored, which keeps unsuitable names out
    // of m_orderBy.
    if (!VoucherEntry::isSortableColumn(field))
        return;
    // Kept in the window, so reloads after an edit, a swap or a delete use the same order. Until a
    // column is chosen, openLines() falls back to radif.
    m_orderBy = field.toLower();
    runAction([this] { openLines(m_orderBy); });
}

void TForm_new_sanad::explainNotShown(int number, const QString &notIssued)
{
    std::optional<QString> flag;
    runAction([&] { flag = VoucherService(db(), Session().userCode).flagOf(year(), number); });
    // No flag means there is no such voucher, and a failed query is answered alike. A voucher that
    // exists in another state gets the caller's text, which differs between editing and deleting.
    ShowMessage(flag && *flag != FlagIssued ? notIssued : VoucherText::VoucherNotFound);
}

void TForm_new_sanad::updateLineInfo()
{
    const int row = CurrentGridRow(DBGrid1);
    // Covers a grid without a selection and a row left over from a longer list.
    LabelLineInfo->setText(row < 0 || row >= t_mas_doc.rowCount() ? QString() : VoucherLineInfo(t_mas_doc, row));
}

// ---- keys and focus ------------------------------------------------------------
// The number field's moves and commands, Enter through the head to the date,
// Escape out of the line stage or the window. The line area's fields are its
// own (VoucherLinePanel).

void TForm_new_sanad::keyPressEvent(QKeyEvent *event)
{
    // Receives the keys that no field has used. Enter presses the line button just while that is
    // visible and enabled, so it does nothing special in the head stage.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else if (Kit::IsEnter(event) && m_lines->BitBtn1->isVisible() && m_lines->BitBtn1->isEnabled())
        m_lines->BitBtn1->click();
    else
        KitWindow::keyPressEvent(event);
}

bool TForm_new_sanad::keyInNumber(QKeyEvent *k)
{
    const int key = k->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // True means the key is used up and does not reach the field. Outside a mode Escape closes the
    // window, while inside one it first leaves the line stage or the mode.
    if (mode() == Mode::None) {
        if (key == Qt::Key_Escape) {
            if (lineStage())
                ReleaseVoucherLock();
            else
                close();
            return true;
        }
        // The head's moves and commands; nothing is typed here outside a mode.
        static const QList<int> headKeys{Qt::Key_Insert, Qt::Key_F2,  Qt::Key_F3,     Qt::Key_F4,
                                         Qt::Key_F10,    Qt::Key_Tab, Qt::Key_Backtab};
        // The keys let through go on to the head's own commands: F3 passes and starts a search,
        // while the digit 5 is eaten.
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
            setMode(Mode::None);
            // Edit mode hid the buttons, so they have to return when it is abandoned before the
            // head was saved.
            showButtons(true);
        }
        return true;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Tab)
        return false;
    // Digits and the slash are typed; a letter or a key without text is eaten.
    const QString t = k->text();
    if (t.size() == 1 && (t.at(0).isDigit() || t == QLatin1String("/")))
        return false;
    return true;
}

bool TForm_new_sanad::eventFilter(QObject *watched, QEvent *event)
{
    // Focus changes and keys can reach the database, so the whole handling runs as one guarded
    // action.
    return VoucherFields::filterAsAction(event, [&] { return filterEvent(watched, event); });
}

bool TForm_new_sanad::filterEvent(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == Edit1) {
            m_lines->clearCodes();
            setStatus(VoucherText::NumberFieldStatus);
        } else if (watched == Edit2 && mode() == Mode::Search) {
            // The date cannot be entered during a search, so the search ends and the focus goes
            // back. The move waits for the event loop because this focus change is still in
            // progress.
            setMode(Mode::None);
            QTimer::singleShot(0, Edit1, [this] { Edit1->setFocus(); });
        } else if (watched == Button2) {
            m_lines->holdSubsidiaryCheck(true); // a delete does not check the subsidiary left
        }
        return false;
    }
    if (event->type() == QEvent::FocusOut) {
        // The hold set by the delete button ends here; deleting a voucher puts the focus on the
        // number field, so leaving that field brings the check back.
        if (watched == Edit1)
            m_lines->holdSubsidiaryCheck(false);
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
    // Enter moves through the head to the date, which saves it; Escape leaves
    // the line stage or closes the window.
    const bool inHead = watched == ComboBox2 || watched == Edit19 || watched == Edit2;
    if (inHead && escape) {
        if (lineStage())
            ReleaseVoucherLock();
        else
            close();
        return true;
    }
    // The order is type, description, date. Enter in the date saves the head and, on success,
    // opens the line stage.
    if (inHead && enter) {
        if (watched == Edit2)
            headSaved();
        else
            (watched == ComboBox2 ? Edit19 : Edit2)->setFocus();
        return true;
    }
    // The arrows choose a type and Tab moves on; other keys are eaten, so typing a letter cannot
    // jump to another type.
    if (watched == ComboBox2)
        return !(key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Tab || key == Qt::Key_Backtab);
    if (watched == Edit2) {
        // Backspace in an empty date steps back to the number field.
        if (key == Qt::Key_Backspace && Edit2->text().isEmpty()) {
            Edit1->setFocus();
            return true;
        }
        // typing only while a voucher is being made or changed
        return mode() != Mode::New && mode() != Mode::Edit && !k->text().isEmpty() && key != Qt::Key_Tab;
    }
    if (watched == DBGrid1) {
        // The key is used up even when the registry has no search window to show.
        if (key == Qt::Key_F1) {
            if (QWidget *search = FormRegistry::form(QStringLiteral("Form_serch"))) {
                search->show();
                search->raise();
            }
            return true;
        }
        // In the head stage Escape goes from the grid to the number field and does not close the
        // window, unlike in the head fields and on the buttons.
        if (escape) {
            if (lineStage())
                ReleaseVoucherLock();
            else
                Edit1->setFocus();
            return true;
        }
        return false;
    }
    // Covers the command buttons that got this filter in the constructor; their other keys pass on
    // unchanged.
    if (escape && qobject_cast<QPushButton *>(watched)) {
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
    // Has to come before the window is shown, because showEvent() picks up the waiting number. If
    // the window is already open, this call changes the voucher itself.
    form->setVoucher(year, number);
    if (mode == VoucherShowMode::Modal) {
        // The modal call waits here until the window is closed; the other branch returns at once
        // and brings an open window to the front.
        form->execModal();
    } else {
        form->show();
        form->raise();
        form->activateWindow();
    }
}
