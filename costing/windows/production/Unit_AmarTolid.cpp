/*
 * Drives the entry of one production sheet, first its head and then its material lines. Edit1
 * holds the sheet number that showing, saving, adding, deleting and totalling all read, so it must
 * be right before any of them runs. namayesh() fills the window from the database; newSheet() and
 * editSheet() set a mode and unlock the head, saveHead() stores it and goToLines() opens the
 * material panel. EndEdit() returns to the idle state from any of these steps. Checks and commands
 * that cannot go on throw UserError or return before anything is written.
 */
#include "windows/production/Unit_AmarTolid.h"

#include "QueryExec.h"
#include "production/ProductionSheets.h"
#include "ui/MessageService.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/helpers/TextFields.h"
#include "windows/inquiry/LedgerWindow.h"
#include "windows/kit/Controls.h"
#include "windows/kit/DocumentHead.h"
#include "windows/kit/FieldRows.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace PS = ProductionSheets;

namespace {
const QString ModeNew = QStringLiteral("جدید");
const QString ModeEdit = QStringLiteral("ویرایش");
} // namespace

TFormAmarTolid::TFormAmarTolid(QWidget *parent)
    : ProductionWindow(QStringLiteral("FormAmarTolid"), QStringLiteral("ثبت آمار تولیدات"), parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    const Kit::FieldRows rows =
        Kit::MakeFieldRows(this,
                           {{QStringLiteral("شماره برگه"), QStringLiteral("Edit1"), FieldKind::Code, 9},
                            {QStringLiteral("تاریخ"), QStringLiteral("Edit2"), FieldKind::Date, 10},
                            {QStringLiteral("محصول"), QStringLiteral("Edit3"), FieldKind::Text, 20},
                            {QStringLiteral("تفصیل"), QStringLiteral("Edit4"), FieldKind::Text, 20},
                            {QStringLiteral("مقدار تولید"), QStringLiteral("Edit5"), FieldKind::Amount, 20},
                            {QStringLiteral("ملاحظات"), QStringLiteral("Edit7"), FieldKind::Text, 200}},
                           1, head);
    // The indexes follow the order of the list above, and the labels below are placed by the same
    // count: the product is entry 2, so its edit is rows[2] and its name label sits in grid row 2.
    Edit1 = rows[0];
    Edit2 = rows[1];
    Edit3 = rows[2];
    Edit4 = rows[3];
    Edit5 = rows[4];
    Edit7 = rows[5];
    Label8 = Kit::Label(this, QStringLiteral("Label8"));
    Label7 = Kit::Label(this, QStringLiteral("Label7"));
    Label13 = Kit::Label(this, QStringLiteral("Label13"));
    head->addWidget(Label13, 0, 2);
    head->addWidget(Label8, 2, 2);
    head->addWidget(Label7, 3, 2);
    head->setColumnStretch(2, 1);
    layout->addLayout(head);

    Panel2 = Kit::Named(new QFrame(this), QStringLiteral("Panel2"));
    auto *lines = new QGridLayout(Panel2);
    const Kit::FieldRows lineRows =
        Kit::MakeFieldRows(Panel2,
                           {{QStringLiteral("ماده اولیه"), QStringLiteral("Edit6"), FieldKind::Text, 20},
                            {QStringLiteral("مقدار مصرف"), QStringLiteral("Edit8"), FieldKind::Text, 20}},
                           1, lines);
    Edit6 = lineRows[0];
    Edit8 = lineRows[1];
    Label10 = Kit::Label(Panel2, QStringLiteral("Label10"));
    lines->addWidget(Label10, 0, 2);
    lines->setColumnStretch(2, 1);
    m_lineActions = Kit::ActionTable(Panel2,
                                     {{QStringLiteral("BitBtn1"), QStringLiteral("ثبت"), 0, [this] { addLine(); }},
                                      {QStringLiteral("BitBtn2"), QStringLiteral("حذف"), 0, [this] { deleteLine(); }}});
    BitBtn1 = m_lineActions[0];
    BitBtn2 = m_lineActions[1];
    lines->addLayout(Kit::ButtonRow({BitBtn1, BitBtn2}), 2, 0, 1, 3);
    layout->addWidget(Panel2);

    DBGrid1 = addLinesGrid(layout, Label15);

    Panel3 = Kit::Named(new QFrame(this), QStringLiteral("Panel3"));
    // The connection and year are passed as callables, so they are read when the head needs them
    // and not fixed when the window is built.
    m_head = new Kit::DocumentHead(
        Panel3,
        {.number = Edit1,
         .db = [] { return database(); },
         .kind = &PS::SheetKind,
         .year = [] { return year(); },
         .noneFound = Kit::DocumentHead::NoneFound::Clear,
         .show = [this] { namayesh(); },
         .shown = [this] { return PS::readCode(Edit1->text()); },
         .keys = [this](QKeyEvent *e) { return e->key() == Qt::Key_Escape && escape(); },
         .modeLabel = Label13,
         .modeTexts = {.create = ModeNew, .edit = ModeEdit},
         .actions = {{QStringLiteral("BitBtn6"), ModeNew, Qt::Key_Insert, [this] { newSheet(); }},
                     {QStringLiteral("BitBtn5"), ModeEdit, Qt::Key_F2, [this] { editSheet(); }}}});
    BitBtn6 = m_head->button(QStringLiteral("BitBtn6"));
    BitBtn5 = m_head->button(QStringLiteral("BitBtn5"));
    BitBtn3 = Kit::Button(Panel3, QStringLiteral("BitBtn3"), QStringLiteral("جستجو"));
    BitBtn4 = Kit::Button(Panel3, QStringLiteral("BitBtn4"), QStringLiteral("چاپ"));
    auto *commands = Kit::ButtonRow({BitBtn6, BitBtn5, BitBtn3, BitBtn4});
    commands->setContentsMargins(0, 0, 0, 0);
    Panel3->setLayout(commands);
    layout->addWidget(Panel3);

    // The code fields take the edits and name labels as arguments, so they can only be made after
    // both panels are filled.
    product = codeField(Edit3, Label8, QStringLiteral("mahsooltafsilygroup"));
    party = codeField(Edit4, Label7, QStringLiteral("hagighi"));
    material = codeField(Edit6, Label10, QStringLiteral("mavadtafsilygroup"));

    Kit::EnterOrder({Edit1, Edit2, Edit3, Edit4, Edit5, Edit7});
    Kit::OnEnter({Edit7}, [this] { runAction([this] { saveHead(); }); });
    Kit::EnterOrder({Edit6, Edit8, BitBtn1});
    Kit::OnEscape({Edit6}, [this] { EndEdit(); });
    // Returning true marks the key as handled, so the sign acts as a command and does not become
    // part of the quantity. Other keys return false and are typed as usual.
    Kit::OnKey(Edit8, [this](QKeyEvent *e) {
        if (e->text() == QStringLiteral("=") || e->text() == QStringLiteral("%")) {
            applyRate(e->text().at(0));
            return true;
        }
        return false;
    });

    // Has to come after the widgets and m_head are created, because it uses the edits, both panels
    // and the mode.
    EndEdit();
    resize(640, 560);
}

void TFormAmarTolid::activated() { Edit1->setFocus(); }

// Each opening starts idle: no mode, the head read-only, the commands shown
// and the sheet of the number field as stored.
void TFormAmarTolid::showEvent(QShowEvent *event)
{
    ProductionWindow::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimized window is
    // restored. Resetting then would throw away a half-typed head.
    if (event->spontaneous())
        return;
    EndEdit();
    runAction([this] { namayesh(); });
}

// Escape in the number field leaves the mode, back to the idle window with
// the sheet as stored (a head abandoned half typed is not kept on screen),
// or closes the window when there is none.
bool TFormAmarTolid::escape()
{
    if (m_head->mode() != Kit::DocumentHead::Mode::None) {
        EndEdit();
        runAction([this] { namayesh(); });
    } else {
        close();
    }
    return true;
}

void TFormAmarTolid::setHeadEditable(bool editable)
{
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit7})
        e->setReadOnly(!editable);
}

void TFormAmarTolid::namayesh()
{
    // Without a readable number the lines are closed and the head fields emptied. With a number
    // that has no stored head the fields are emptied too, but the lines query is still opened for
    // that number.
    const std::optional<qint64> number = PS::readCode(Edit1->text());
    std::optional<PS::Head> h;
    if (number) {
        h = PS::head(database(), year(), *number);
        OpenQuery(m_lines, database(), PS::linesSql(), PS::linesBinds(year(), *number));
    } else {
        m_lines.close();
    }
    DBGrid1->bind(&m_lines,
                  {{QStringLiteral("codemadeh"), QStringLiteral("کد")},
                   {QStringLiteral("sharh"), QStringLiteral("شرح")},
                   {QStringLiteral("qty"), QStringLiteral("مقدار مصرف")}},
                  QString(), QStringLiteral("sharh"));
    Edit2->setText(h ? h->date : QString());
    // A code of 0 means none and is shown as an empty field, not as "0".
    Edit3->setText(h && h->product ? QString::number(h->product) : QString());
    Edit4->setText(h && h->party ? QString::number(h->party) : QString());
    Edit5->setText(h ? LedgerUi::Quantity(h->qty.toDouble()) : QString());
    Edit7->setText(h ? h->note : QString());
    // The codes were just set by the program, so their names are looked up here. The head check
    // and saveHead() read those labels, not only the codes.
    product->lookUp();
    party->lookUp();
    sum();
}

void TFormAmarTolid::sum()
{
    // The total is asked from the database and not added up from the grid, so it must be called
    // after a line is written. Without a readable number it shows zero.
    const std::optional<qint64> number = PS::readCode(Edit1->text());
    Label15->setText(LedgerUi::Quantity(number ? PS::total(database(), year(), *number).toDouble() : 0.0));
}

bool TFormAmarTolid::chekmahsoolvalue()
{
    // Product and party are judged by their name labels, so a code counts only once its lookup has
    // filled the label.
    const QString problem = PS::headProblem(Edit2->text(), Label8->text(), Label7->text(), Edit5->text());
    if (problem.isEmpty())
        return true;
    MessageService::instance().show(MessageService::Kind::Warning, problem, {});
    return false;
}

// The command panel is hidden so that no other sheet command can be clicked during the entry.
// Callers that want the focus elsewhere must move it after this call.
void TFormAmarTolid::startEdit()
{
    setHeadEditable(true);
    Panel3->hide();
    Edit1->setFocus();
}

void TFormAmarTolid::EndEdit()
{
    setHeadEditable(false);
    // setHeadEditable(false) has just locked the number field as well; it is unlocked again so
    // that another sheet can be chosen while idle. Swapping the two lines would leave it locked.
    Edit1->setReadOnly(false);
    m_head->setMode(Kit::DocumentHead::Mode::None);
    Panel2->hide();
    Panel3->show();
    Edit1->setFocus();
}

void TFormAmarTolid::newSheet()
{
    m_head->setMode(Kit::DocumentHead::Mode::New);
    // The offered number must be in Edit1 before namayesh(), which reads it from there to fill the
    // other fields.
    Edit1->setText(QString::number(PS::offeredNumber(database(), year())));
    namayesh();
    startEdit();
    Edit2->setFocus();
}

void TFormAmarTolid::editSheet()
{
    const std::optional<qint64> number = PS::readCode(Edit1->text());
    // The sheet is looked up before the mode changes, so a refusal leaves the window idle with its
    // commands still shown.
    if (!number || !PS::head(database(), year(), *number))
        throw UserError(PS::MessageNoSheet, MessageService::Kind::Warning);
    m_head->setMode(Kit::DocumentHead::Mode::Edit);
    namayesh();
    startEdit();
    Edit2->setFocus();
}

void TFormAmarTolid::saveHead()
{
    // Enter in the note also arrives here while the window is idle; without a mode there is
    // nothing to save.
    const Kit::DocumentHead::Mode mode = m_head->mode();
    if (mode != Kit::DocumentHead::Mode::New && mode != Kit::DocumentHead::Mode::Edit)
        return;
    if (!MessageService::instance().ask(mode == Kit::DocumentHead::Mode::New ? PS::AskCreate : PS::AskEdit, {}))
        return;
    if (!chekmahsoolvalue())
        return;
    PS::Head h;
    h.product = product->code().toLongLong();
    h.productName = Label8->text();
    h.party = party->code().toLongLong();
    h.date = InputRules::LatinDigits(Edit2->text().trimmed());
    // A quantity that cannot be read falls back to a default Quantity here, so refusing a bad one
    // is the task of the check above.
    h.qty = PS::readQuantity(Edit5->text()).value_or(Quantity());
    h.note = Edit7->text();
    if (mode == Kit::DocumentHead::Mode::New) {
        PS::create(database(), year(), h);
        // The number is taken from h after create(), not from the one offered or typed.
        // goToLines() then reads Edit1 to show the stored sheet.
        Edit1->setText(QString::number(h.number));
    } else {
        const std::optional<qint64> number = PS::readCode(Edit1->text());
        if (!number)
            throw UserError(PS::MessageNoSheet, MessageService::Kind::Warning);
        h.number = *number;
        PS::update(database(), year(), h);
    }
    goToLines();
}

void TFormAmarTolid::goToLines()
{
    // This locks the number field too, so typing cannot move the new lines to another sheet. The
    // mode stays set, and Escape in the material field ends it through EndEdit().
    setHeadEditable(false);
    Panel2->show();
    namayesh();
    Edit6->setFocus();
}

void TFormAmarTolid::addLine()
{
    // Runs before the quantity is dereferenced below, so lineProblem() has to report every text
    // that readQuantity() cannot read. The material is judged by its name label, not its code.
    const QString problem = PS::lineProblem(Label10->text(), Edit8->text());
    if (!problem.isEmpty())
        throw UserError(problem, MessageService::Kind::Warning);
    const std::optional<qint64> number = PS::readCode(Edit1->text());
    if (!number)
        throw UserError(PS::MessageNoSheet, MessageService::Kind::Warning);
    PS::addLine(database(), year(), *number, material->code().toLongLong(), Label10->text(),
                *PS::readQuantity(Edit8->text()));
    // The name is cleared along with the code, so the next line needs a fresh lookup and cannot
    // pass the check on the previous material's name.
    Edit6->clear();
    Label10->clear();
    Edit8->clear();
    m_lines.refresh();
    sum();
    Edit6->setFocus();
}

void TFormAmarTolid::deleteLine()
{
    const int row = DBGrid1->current();
    const std::optional<qint64> number = PS::readCode(Edit1->text());
    if (row < 0 || !number)
        return;
    if (!MessageService::instance().ask(PS::AskDeleteLine, {}))
        return;
    // The line is identified by the radif of the selected row together with year and sheet number,
    // so it must be read before refresh() reloads the rows.
    PS::removeLine(database(), year(), *number, m_lines.value(row, QStringLiteral("radif")).toInt());
    m_lines.refresh();
    sum();
}

void TFormAmarTolid::applyRate(QChar key)
{
    // An unreadable figure leaves the text as it is, while an unreadable produced quantity counts
    // as a default Quantity. The result replaces the typed figure, and the focus moves to the save
    // button in either case.
    const std::optional<Quantity> figure = PS::readQuantity(Edit8->text());
    const std::optional<Quantity> produced = PS::readQuantity(Edit5->text());
    if (figure)
        Edit8->setText(LedgerUi::Quantity(PS::applyRate(*figure, produced.value_or(Quantity()), key).toDouble()));
    BitBtn1->setFocus();
}
