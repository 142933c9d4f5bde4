/*
 * Maintains the detail accounts of the fiscal year group by group, and doubles as a modal picker
 * for other windows. setRequest stores the caller's filter, tag and target in hidden labels;
 * Reload reads them back to decide which groups fill the combo box, and ShowGroup loads the
 * accounts, range and last code of the selected one. m_groups and the combo box are parallel, so
 * an index in one is the index in the other. Closing the window sends the current row's code to
 * the target window and emits picked, which PickDetailAccount captures. The request must be set
 * before showing, because showEvent runs Reload.
 */
#include "Unit_fehreste_hesabhaye_tafsily.h"

#include "accounts/AccountCodes.h"
#include "accounts/AccountTexts.h"
#include "windows/FormRegistry.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace AccountTexts;
using namespace AccountUi;

TForm_fehreste_hesabhaye_tafsily::TForm_fehreste_hesabhaye_tafsily(QWidget *parent)
    : MasterDataWindow(QStringLiteral("Form_fehreste_hesabhaye_tafsily"), CaptionDetails, parent)
{
    moein = Kit::Hidden<QLabel>(this, QStringLiteral("moein"));
    Label13 = Kit::Hidden<QLabel>(this, QStringLiteral("Label13"));
    Label12 = Kit::Hidden<QLabel>(this, QStringLiteral("Label12"));
    Label1 = Kit::Hidden<QLabel>(this, QStringLiteral("Label1"));
    // The tag is kept in the tooltip. Starting it as "main" means a window shown without a request
    // writes nothing back, since writeBack knows no window for that tag.
    Label1->setToolTip(QStringLiteral("main"));

    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"), LabelGroup);
    Edit1 = Kit::Edit(this, QStringLiteral("Edit1"), LabelDetailCode);
    DigitsOnly(Edit1, 9);
    Edit2 = Kit::Edit(this, QStringLiteral("Edit2"), LabelDetailName);
    Edit2->setMaxLength(100);
    auto value = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setStyleSheet(QStringLiteral("color: navy; font-weight: bold"));
        return l;
    };
    LabelFromValue = value("Label5");
    LabelToValue = value("Label6");
    LabelLastValue = value("Label8");

    DBGrid1 = new AccountGrid(QStringLiteral("DBGrid1"),
                              {{QStringLiteral("code"), ColDetailCode}, {QStringLiteral("name"), ColDetailName}}, this);
    DBGrid1->setColumnWidth(0, 110);
    DBGrid1->setDataSet(&accounts);
    setList(DBGrid1);

    // The panel is deliberately left out of the layouts below: eventFilter positions it over the
    // other controls when the name box gains the focus.
    PanelSearch = new QWidget(this);
    PanelSearch->setObjectName(QStringLiteral("Panel2"));
    PanelSearch->setAutoFillBackground(true);
    DBGrid2 = new AccountGrid(
        QStringLiteral("DBGrid2"),
        {{QStringLiteral("code"), ColSearchDetailCode}, {QStringLiteral("name"), ColSearchDetailName}}, PanelSearch);
    // The result grid must not take the focus. A click in it would otherwise move the focus out of
    // the name box, and eventFilter hides the panel on that event.
    DBGrid2->setFocusPolicy(Qt::NoFocus);
    DBGrid2->setDataSet(&found);
    auto *searchLayout = new QVBoxLayout(PanelSearch);
    searchLayout->setContentsMargins(1, 1, 1, 1);
    searchLayout->addWidget(DBGrid2);
    PanelSearch->setStyleSheet(QStringLiteral("#Panel2 { border: 1px solid gray; }"));
    PanelSearch->hide();

    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), BtnSave);
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), BtnDelete);
    BitBtn4 = Kit::Button(this, QStringLiteral("BitBtn4"), BtnReturn);
    Button1 = Kit::Button(this, QStringLiteral("Button1"), BtnExcel);

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(LabelGroup, this), 0, 0);
    form->addWidget(ComboBox1, 0, 1, 1, 3);
    form->addWidget(new QLabel(LabelDetailCode, this), 1, 0);
    form->addWidget(Edit1, 1, 1);
    form->addWidget(new QLabel(LabelRangeFrom, this), 1, 2);
    form->addWidget(LabelFromValue, 1, 3);
    form->addWidget(new QLabel(LabelDetailName, this), 2, 0);
    form->addWidget(Edit2, 2, 1);
    form->addWidget(new QLabel(LabelRangeTo, this), 2, 2);
    form->addWidget(LabelToValue, 2, 3);
    form->setColumnStretch(1, 1);
    auto *last = new QHBoxLayout;
    last->addWidget(new QLabel(LabelLastUsed, this));
    last->addWidget(LabelLastValue);
    last->addWidget(new QLabel(LabelLastUsed2, this));
    last->addStretch();
    auto *main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(last);
    main->addLayout(Kit::ButtonRow({BitBtn1, BitBtn2, Button1}, {BitBtn4}));
    main->addWidget(DBGrid1, 1);
    main->addWidget(MakeNavigator(DBGrid1, QStringLiteral("DBNavigator1"), this));
    resize(620, 560);

    // activated is emitted for choices by the user only, not for setCurrentIndex, so Reload and
    // showTypedCode have to call ShowGroup themselves after changing the index.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ShowGroup(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_fehreste_hesabhaye_tafsily::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_fehreste_hesabhaye_tafsily::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &QWidget::close);
    connect(Button1, &QPushButton::clicked, this, &TForm_fehreste_hesabhaye_tafsily::Button1Click);
    // Typing moves the list to the first row whose code begins with the typed text: with rows
    // 1101, 1205 and 1210, "12" goes to 1205. Without a match the row stays where it is.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &typed) {
        for (int row = 0; !typed.isEmpty() && row < accounts.rowCount(); ++row)
            if (accounts.value(row, QStringLiteral("code")).toString().startsWith(typed)) {
                DBGrid1->moveTo(row);
                return;
            }
    });
    // editingFinished comes on Enter or when the box loses the focus, so the database is queried
    // once per finished code and not at each keystroke.
    connect(Edit1, &QLineEdit::editingFinished, this, &TForm_fehreste_hesabhaye_tafsily::showTypedCode);
    Edit2->installEventFilter(this);

    // Insert in the code box proposes the group's last used code plus one: if
    // list_tafsily_for_tafgroup returns 1205, the box receives 1206.
    Kit::DeclareKeys(
        this,
        {.enterOrder = {ComboBox1, Edit1, Edit2, BitBtn1},
         .escapeCloses = {ComboBox1, Edit1, Edit2, BitBtn1, BitBtn2, BitBtn4, Button1, DBGrid1},
         .insertStarts = {Edit1},
         .insert =
             [this] {
                 // the next free code of the group
                 if (!groupCode().isEmpty() && bank())
                     Edit1->setText(QString::number(
                         list_tafsily_for_tafgroup(bank()->connection(), GetFiscalYear(), groupCode()) + 1));
                 // This runs even when no group is chosen; the code box then keeps its text and
                 // only the name is emptied.
                 Edit2->clear();
             },
         .list = DBGrid1,
         .listKeys = {Edit1},
         .listMoved =
             [this] {
                 // setText does not emit textEdited, so filling the box from the row does not
                 // start the prefix search connected above.
                 Edit1->setText(DBGrid1->field(QStringLiteral("code")).toString());
                 Edit2->setText(DBGrid1->field(QStringLiteral("name")).toString());
             }});
    // The group is chosen from the list only.
    Kit::OnKey(ComboBox1, [](QKeyEvent *e) { return !e->text().isEmpty() && e->text().at(0).isPrint(); });
    // The name box steps through the search list and searches on F3.
    Kit::OnKey(Edit2, [this](QKeyEvent *e) {
        switch (e->key()) {
        // Up and Down are handled here because the result grid has no focus of its own to receive
        // them.
        case Qt::Key_Up:
            DBGrid2->prior();
            return true;
        case Qt::Key_Down:
            DBGrid2->next();
            return true;
        case Qt::Key_F3:
            SearchByName();
            return true;
        default:
            return false;
        }
    });
}

bool TForm_fehreste_hesabhaye_tafsily::eventFilter(QObject *watched, QEvent *event)
{
    // The search panel is shown under the name box while it has the focus.
    if (watched == Edit2 && event->type() == QEvent::FocusIn) {
        // The panel is a child of the window, not of the name box, so the point under the box is
        // converted to window coordinates before it is used as the panel's position.
        const QPoint below = Edit2->mapTo(this, QPoint(0, Edit2->height()));
        PanelSearch->setGeometry(below.x(), below.y() + 2, Edit2->width(), 180);
        PanelSearch->show();
        PanelSearch->raise();
    } else if (watched == Edit2 && event->type() == QEvent::FocusOut) {
        PanelSearch->hide();
    }
    // Showing or hiding the panel does not consume the event; the base class still sees it and
    // decides the result.
    return MasterDataWindow::eventFilter(watched, event);
}

// Only stores the values. A window that is already visible keeps its groups until Reload runs.
void TForm_fehreste_hesabhaye_tafsily::setRequest(const DetailPickRequest &request)
{
    moein->setText(request.moein);
    Label13->setText(QString::number(request.level));
    Label1->setToolTip(request.tag);
    Label12->setText(request.target);
}

DetailPickRequest TForm_fehreste_hesabhaye_tafsily::request() const
{
    DetailPickRequest r;
    r.moein = moein->text();
    // The level makes a round trip through the caption text; text that is not a number would come
    // back as 0.
    r.level = Label13->text().toInt();
    r.tag = Label1->toolTip();
    r.target = Label12->text();
    return r;
}

QString TForm_fehreste_hesabhaye_tafsily::groupCode() const
{
    const int i = ComboBox1->currentIndex();
    // The range check also covers index -1, which the combo box has when it is empty or when
    // showTypedCode meets an account of a group that is not offered. Callers then get an empty
    // code and treat it as no group.
    return (i >= 0 && i < m_groups.size()) ? m_groups.at(i).code.trimmed() : QString();
}

void TForm_fehreste_hesabhaye_tafsily::Reload()
{
    if (!bank() || !bank()->isConnected())
        return;
    const DetailPickRequest r = request();
    const DetailGroups groups(bank()->connection());
    // The tag has to be tested first: with "operation" moein holds a list such as "12,15", which
    // the next branch would take for a single subsidiary code.
    if (r.tag == QStringLiteral("operation"))
        m_groups = groups.listed(AccountCodes::groupCodeList(r.moein));
    else if (!r.moein.trimmed().isEmpty())
        m_groups = groups.forSubsidiary(GetFiscalYear(), r.moein, r.level);
    else
        m_groups = groups.all();
    ComboBox1->clear();
    for (const DetailGroup &g : std::as_const(m_groups))
        ComboBox1->addItem(g.name);
    // The earlier choice is not restored: each reload selects the first group, or -1 when there is
    // none.
    ComboBox1->setCurrentIndex(m_groups.isEmpty() ? -1 : 0);
    // Without a group the list keeps the accounts it showed.
    if (!m_groups.isEmpty())
        ShowGroup();
}

void TForm_fehreste_hesabhaye_tafsily::ShowGroup()
{
    const QString group = groupCode();
    if (group.isEmpty() || !bank() || !bank()->isConnected())
        return;
    const QString year = GetFiscalYear();
    DetailAccounts(bank()->connection(), year).openGroup(accounts, group);
    // The index is within m_groups here, because groupCode returns a non-empty code only for an
    // index inside the list.
    const DetailGroup g = m_groups.at(ComboBox1->currentIndex());
    LabelFromValue->setText(g.from);
    LabelToValue->setText(g.to);
    LabelLastValue->setText(QString::number(list_tafsily_for_tafgroup(bank()->connection(), year, group)));
}

void TForm_fehreste_hesabhaye_tafsily::showEvent(QShowEvent *event)
{
    MasterDataWindow::showEvent(event);
    Reload();
    ComboBox1->setFocus();
}

// Completes a typed code from the database: fills in the name, switches the combo box to the
// account's group and moves the list to its row. The query covers the whole fiscal year, so a code
// outside the displayed group is found too. An unknown code changes nothing.
void TForm_fehreste_hesabhaye_tafsily::showTypedCode()
{
    if (!bank() || !bank()->isConnected() || !AccountCodes::isDigits(Edit1->text()))
        return;
    QSqlQuery q =
        Db::exec(bank()->connection(),
                 QStringLiteral("SELECT a.name, a.tafgroup FROM accountent a WHERE a.r_year = ? AND a.code = ?"),
                 {GetFiscalYear(), Edit1->text().toLongLong()});
    if (!q.next())
        return;
    Edit2->setText(q.value(0).toString());
    const QString group = q.value(1).toString().trimmed();
    // If the account's group is not among those offered, index stays -1; the combo box is then
    // left without a selection, and ShowGroup returns before it touches the list.
    int index = -1;
    for (int i = 0; i < m_groups.size(); ++i)
        if (m_groups.at(i).code.trimmed() == group)
            index = i;
    // The list is reloaded only when the group differs. With group 0 displayed and an account
    // belonging to group 2, the box moves to 2 and ShowGroup loads its accounts, so that the
    // search below can find the row.
    if (index != ComboBox1->currentIndex()) {
        ComboBox1->setCurrentIndex(index);
        ShowGroup();
    }
    const int row = accounts.find(QStringLiteral("code"), Edit1->text().toLongLong());
    if (row >= 0)
        DBGrid1->moveTo(row);
}

void TForm_fehreste_hesabhaye_tafsily::SearchByName()
{
    if (!bank() || !bank()->isConnected())
        return;
    // The matches go into found, the data set behind DBGrid2, so the main list and its current row
    // are not replaced by a search.
    runAction(
        [&] { DetailAccounts(bank()->connection(), GetFiscalYear()).searchByName(found, groupCode(), Edit2->text()); });
}

void TForm_fehreste_hesabhaye_tafsily::BitBtn1Click()
{
    if (!bank())
        return;
    const QString year = GetFiscalYear();
    DetailAccounts::Input in{groupCode(), ComboBox1->currentText(), Edit1->text(), Edit2->text()};
    // Declined is the starting value, so both a save that never ran and one the user turned down
    // end in the early return below, with the input boxes untouched.
    DetailAccounts::Saved saved = DetailAccounts::Saved::Declined;
    if (!saveRecord(BitBtn1, {},
                    [&] {
                        const DetailAccounts rules(bank()->connection(), year);
                        // Saving takes up to two passes. The first passes false and may come back
                        // Declined; only then is the user asked whether to edit the existing
                        // account, and a yes repeats the save with true. After a no, saved remains
                        // Declined.
                        saved = rules.save(in, false);
                        if (saved == DetailAccounts::Saved::Declined && AskYesNo(MsgEditExisting))
                            saved = rules.save(in, true);
                    }) ||
        saved == DetailAccounts::Saved::Declined)
        return;
    LabelLastValue->setText(QString::number(list_tafsily_for_tafgroup(bank()->connection(), year, in.groupCode)));
    Edit2->clear();
    ShowGroup();
    // ShowGroup has reopened the list, so the saved account is located again by its code; a row
    // number from before the save could now belong to another account.
    const int row = accounts.find(QStringLiteral("code"), in.code.toLongLong());
    if (row >= 0)
        DBGrid1->moveTo(row);
    Edit1->clear();
    ComboBox1->setFocus();
}

void TForm_fehreste_hesabhaye_tafsily::BitBtn2Click()
{
    if (!bank())
        return;
    // The account to delete is the list's current row, not the text of the code box.
    const qint64 code = Db::toInt64(DBGrid1->field(QStringLiteral("code")));
    bool removed = false;
    removeRecord(BitBtn2, {}, [&] {
        // The && makes remove depend on a yes. When the answer is no or remove returns false, the
        // list is not reloaded.
        removed = AskYesNo(MsgDeleteDetailQuestion) &&
            DetailAccounts(bank()->connection(), GetFiscalYear()).remove(code, true);
    });
    if (!removed)
        return;
    ShowGroup();
}

void TForm_fehreste_hesabhaye_tafsily::Button1Click()
{
    exportList(Button1, QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), ExcelDateCaption);
}

QString TForm_fehreste_hesabhaye_tafsily::pickedCode() const
{
    if (DBGrid1->current() < 0)
        return {};
    const QVariant code = DBGrid1->field(QStringLiteral("code"));
    // Going through a 64-bit integer gives plain digits whatever type the column's value has; a
    // null code becomes an empty string.
    return code.isNull() ? QString() : QString::number(Db::toInt64(code));
}

void TForm_fehreste_hesabhaye_tafsily::writeBack(const QString &code)
{
    // Maps a request's tag to the registered name of the window that receives the code. A new
    // caller that wants the write-back needs an entry here; an unlisted tag yields an empty name
    // and ends the method.
    static const QHash<QString, QString> targets{
        {QStringLiteral("new_sanad"), QStringLiteral("Form_new_sanad")},
        {QStringLiteral("operation"), QStringLiteral("Form_operation")},
        {QStringLiteral("Pardakht"), QStringLiteral("Formpardakht")},
        {QStringLiteral("Daryaft"), QStringLiteral("Formdaryaft")},
        {QStringLiteral("Amval"), QStringLiteral("FormAmval")},
        {QStringLiteral("dunkaro"), QStringLiteral("FormDunkaro")},
    };
    const DetailPickRequest r = request();
    const QString formName = targets.value(r.tag);
    if (formName.isEmpty() || r.target.isEmpty())
        return;
    // The cast gives null if no such window is found or it is not a KitWindow, and the code is
    // then dropped. An empty code, from an empty list, is still handed over.
    if (auto *form = qobject_cast<KitWindow *>(FormRegistry::existing(formName)))
        form->takePickedDetail(r.target, code);
}

// Every way of closing counts as picking the current row, Escape and the return button included.
// The code is read and delivered before the base class handles the event.
void TForm_fehreste_hesabhaye_tafsily::closeEvent(QCloseEvent *event)
{
    PanelSearch->hide();
    const QString code = pickedCode();
    writeBack(code);
    const DetailPickRequest r = request();
    emit picked(r.tag, r.target, code);
    MasterDataWindow::closeEvent(event);
}

static TForm_fehreste_hesabhaye_tafsily *picker()
{
    return FormRegistry::get<TForm_fehreste_hesabhaye_tafsily>(QStringLiteral("Form_fehreste_hesabhaye_tafsily"));
}

QString PickDetailAccount(const DetailPickRequest &request)
{
    TForm_fehreste_hesabhaye_tafsily *form = picker();
    if (!form)
        return {};
    QString result;
    // The lambda writes into the local result by reference, so the connection may live only as
    // long as this call. Without the disconnect below, a later close would write to a variable
    // that no longer exists.
    const auto conn =
        QObject::connect(form, &TForm_fehreste_hesabhaye_tafsily::picked, form,
                         [&result](const QString &, const QString &, const QString &code) { result = code; });
    form->setRequest(request);
    form->execModal();
    QObject::disconnect(conn);
    return result;
}

void ShowDetailAccounts(const DetailPickRequest &request)
{
    TForm_fehreste_hesabhaye_tafsily *form = picker();
    if (!form)
        return;
    form->setRequest(request);
    // show() on a visible window causes no showEvent, so the new request is applied by an explicit
    // Reload; a hidden window gets it from showEvent.
    if (form->isVisible())
        form->Reload();
    form->show();
    form->raise();
    form->activateWindow();
}
