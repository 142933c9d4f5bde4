/*
 * Builds a window with two tabs, one that registers users and one that edits their rights, and
 * passes the reading and writing of both to UserRules on the bank's connection. The rights tab
 * turns on one shared value: ComboBox7Change stores the chosen user's code in the "Hint" property
 * of the user box, and the operations panel, the menu tree and the delete and default-rights
 * commands read it back through chosenUser(). Refilling the user box is silent, so code that needs
 * the new choice to take effect calls ComboBox7Change itself. Work on the database runs inside
 * runAction, whose result tells whether it went through.
 */
#include "windows/users/Unit_operator.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "users/UserTexts.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

using UserRules::NameCheck;

namespace {

// Pixels of the operation boxes: a 170 wide box in a 180 step leaves 10 between columns, and a 25
// high box in a 50 step leaves 25 between rows.
constexpr int BoxWidth = 170;
constexpr int BoxHeight = 25;
constexpr int RowStep = 50;
constexpr int ColumnStep = 180;

// Asks the bank for its connection at each use and dereferences bank() without a test, so callers
// need an existing bank.
QSqlDatabase db() { return bank()->connection(); }

// Refills a combo box, keeping the entry chosen before when it is still
// there (else the first).
void refill(QComboBox *combo, const QStringList &items)
{
    const QString before = combo->currentText();
    // Without the blocker, clear() and addItems() would emit currentIndexChanged, and
    // ComboBox7Change would run on a half-filled user box.
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
    // With "B" chosen before, the list A, B, C gives index 1; if B is gone findText gives -1 and
    // the first entry is taken; an empty list leaves -1, no choice.
    const int keep = combo->findText(before);
    combo->setCurrentIndex(keep >= 0 ? keep : (items.isEmpty() ? -1 : 0));
}

} // namespace

// Creates the widgets and connects them without reading the database; activated() fills them
// later. The object names matter, because edit() and Paneloperation() look widgets up by name.
TForm_operator::TForm_operator(QWidget *parent)
    : KitWindow(QStringLiteral("Form_operator"), UserText::OperatorCaption, parent)
{
    auto *layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    Kit::Name(m_pages, QStringLiteral("PageControl1"));
    layout->addWidget(m_pages);

    // ---- the new-user tab -------------------------------------------------
    auto *userPage = new QWidget(m_pages);
    userPage->setObjectName(QStringLiteral("TabSheet1"));
    auto *userLayout = new QVBoxLayout(userPage);
    auto *grid = new QGridLayout;
    Kit::FieldRows rows =
        Kit::MakeFieldRows(userPage,
                           {
                               {UserText::Personnel, QStringLiteral("Edit1"), FieldKind::Code, 5},
                               {UserText::FirstName, QStringLiteral("Edit2"), FieldKind::Text, UserText::MaxNameLength},
                               {UserText::LastName, QStringLiteral("Edit3"), FieldKind::Text, UserText::MaxNameLength},
                               {UserText::UserName, QStringLiteral("Edit4"), FieldKind::Text, UserText::MaxNameLength},
                               {UserText::Password, QStringLiteral("Edit5"), FieldKind::Text, 0},
                               {UserText::PasswordRepeat, QStringLiteral("Edit6"), FieldKind::Text, 0},
                           },
                           1, grid);
    for (const char *secret : {"Edit5", "Edit6"})
        rows.field(QLatin1String(secret))->setEchoMode(QLineEdit::Password);
    m_check = Kit::Button(userPage, QStringLiteral("sBitBtn4"), UserText::CheckUserName);
    // Rows count from 0: the six fields take 0 to 5, so the check button stands beside Edit4 in
    // row 3, and the grade and the save button follow in rows 6 and 7.
    grid->addWidget(m_check, 3, 2);
    grid->addWidget(Kit::Label(userPage, QStringLiteral("Label7"), UserText::Grade), 6, 0);
    m_grade = new QComboBox(userPage);
    Kit::Name(m_grade, QStringLiteral("ComboBox1"), UserText::Grade);
    grid->addWidget(m_grade, 6, 1);
    m_save = Kit::Button(userPage, QStringLiteral("sBitBtn1"), UserText::Save);
    grid->addWidget(m_save, 7, 1);
    grid->setColumnStretch(3, 1);
    userLayout->addLayout(grid);
    userLayout->addStretch(1);
    m_pages->addTab(userPage, UserText::NewUserTab);

    QList<QWidget *> order;
    for (QLineEdit *e : rows.fields)
        order << e;
    // The check button is left out of the Enter order, since leaving Edit4 runs the same check.
    order << m_grade << m_save;
    Kit::EnterOrder(order);
    // editingFinished comes on Enter as well as on loss of focus, so both ways of leaving the
    // number look the person up.
    connect(edit(QStringLiteral("Edit1")), &QLineEdit::editingFinished, this, &TForm_operator::Edit1Exit);
    connect(edit(QStringLiteral("Edit4")), &QLineEdit::editingFinished, this, &TForm_operator::sBitBtn4Click);
    // QLineEdit has no signal for gaining focus, so eventFilter() catches it to reset the name
    // check.
    edit(QStringLiteral("Edit4"))->installEventFilter(this);
    connect(m_check, &QPushButton::clicked, this, &TForm_operator::sBitBtn4Click);
    connect(m_save, &QPushButton::clicked, this, &TForm_operator::sBitBtn1Click);
    setCheckState(NameCheck::NotTested);

    // ---- the rights tab ------------------------------------------------------
    auto *rightsPage = new QWidget(m_pages);
    rightsPage->setObjectName(QStringLiteral("TabSheet2"));
    auto *rightsLayout = new QVBoxLayout(rightsPage);
    auto *top = new QHBoxLayout;
    m_user = new QComboBox(rightsPage);
    Kit::Name(m_user, QStringLiteral("ComboBox7"), UserText::UserLine.trimmed());
    m_user->setMinimumWidth(220);
    m_userGrade = Kit::Label(rightsPage, QStringLiteral("Label15"));
    m_defaults = Kit::Button(rightsPage, QStringLiteral("sBitBtn2"), UserText::SaveDefaultRights);
    m_deleteUser = Kit::Button(rightsPage, QStringLiteral("sBitBtn3"), UserText::DeleteUser);
    top->addWidget(m_user);
    top->addWidget(m_userGrade);
    top->addStretch(1);
    top->addWidget(m_defaults);
    top->addWidget(m_deleteUser);
    rightsLayout->addLayout(top);

    m_rightsPages = new QTabWidget(rightsPage);
    Kit::Name(m_rightsPages, QStringLiteral("PageControl2"));
    auto *operationsPage = new QWidget(m_rightsPages);
    operationsPage->setObjectName(QStringLiteral("TabSheet3"));
    auto *operationsLayout = new QHBoxLayout(operationsPage);
    auto *split = new QSplitter(Qt::Horizontal, operationsPage);
    m_forms = new QTableView(split);
    Kit::Name(m_forms, QStringLiteral("DBGrid1"), UserText::FormColumn);
    // The list is still closed here; the view shows its rows once activated() has opened it on a
    // connected bank.
    m_forms->setModel(&m_formList);
    m_forms->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_forms->setSelectionMode(QAbstractItemView::SingleSelection);
    m_forms->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_forms->verticalHeader()->hide();
    m_forms->horizontalHeader()->setStretchLastSection(true);
    m_operationsHost = new QWidget(split);
    m_operationsHost->setObjectName(QStringLiteral("OperationsHost"));
    // 180 * 2 + 20 = 380 pixels, enough for two columns of operation boxes.
    m_operationsHost->setMinimumWidth(ColumnStep * 2 + 20);
    auto *hostLayout = new QVBoxLayout(m_operationsHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    split->addWidget(m_forms);
    split->addWidget(m_operationsHost);
    split->setStretchFactor(1, 2);
    operationsLayout->addWidget(split);
    m_rightsPages->addTab(operationsPage, UserText::OperationsTab);

    auto *menusPage = new QWidget(m_rightsPages);
    menusPage->setObjectName(QStringLiteral("TabSheet4"));
    auto *menusLayout = new QVBoxLayout(menusPage);
    menusLayout->addWidget(Kit::Label(menusPage, QStringLiteral("Label16"), UserText::RedMeansRefused));
    m_tree = new QTreeWidget(menusPage);
    Kit::Name(m_tree, QStringLiteral("DTADOTree1"), UserText::MenusTab.trimmed());
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    menusLayout->addWidget(m_tree, 1);
    m_allowed = Kit::Check(menusPage, QStringLiteral("CheckBox1"), UserText::Allowed);
    // Though hidden, the box does work: treeDoubleClicked flips it, and its toggled signal below
    // writes the right.
    m_allowed->hide();
    menusLayout->addWidget(m_allowed);
    m_rightsPages->addTab(menusPage, UserText::MenusTab);
    rightsLayout->addWidget(m_rightsPages, 1);
    m_pages->addTab(rightsPage, UserText::RightsTab);

    m_treeMenu = new QMenu(this);
    m_treeMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *grant = m_treeMenu->addAction(UserText::Grant);
    grant->setObjectName(QStringLiteral("N1"));
    QAction *revoke = m_treeMenu->addAction(UserText::Revoke);
    revoke->setObjectName(QStringLiteral("N2"));
    connect(grant, &QAction::triggered, this, &TForm_operator::N1Click);
    connect(revoke, &QAction::triggered, this, &TForm_operator::N2Click);
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (QTreeWidgetItem *node = m_tree->itemAt(pos)) {
            // Grant and revoke act on the tree's current item, so the node under the cursor must
            // become current before the menu opens. A click on empty space opens no menu.
            m_tree->setCurrentItem(node);
            m_treeMenu->popup(m_tree->viewport()->mapToGlobal(pos));
        }
    });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { treeClicked(node); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) { treeDoubleClicked(node); });
    // toggled comes only when the state really changes, and it writes to the node current at that
    // moment; treeClicked blocks it while loading a node's right.
    connect(m_allowed, &QCheckBox::toggled, this, [this](bool state) {
        if (QTreeWidgetItem *node = m_tree->currentItem())
            writeNodeRight(node, state);
    });

    connect(m_user, &QComboBox::currentIndexChanged, this, &TForm_operator::ComboBox7Change);
    connect(m_forms, &QTableView::clicked, this, &TForm_operator::buildOperationsPanel);
    Kit::OnEnter({m_forms}, [this] { buildOperationsPanel(); });
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index != 1)
            return;
        // Rereading here brings in users saved on the first tab. loadUsers() keeps the box silent,
        // so the call after it is what sets the user and redraws the rights.
        runAction([this] { loadUsers(); });
        ComboBox7Change();
    });
    connect(m_rightsPages, &QTabWidget::currentChanged, this, [this](int index) {
        // Going back to the operations page builds its boxes anew, from the rights as stored now
        // and the size the host has now.
        if (index == 0)
            buildOperationsPanel();
    });
    connect(m_defaults, &QPushButton::clicked, this, &TForm_operator::sBitBtn2Click);
    connect(m_deleteUser, &QPushButton::clicked, this, &TForm_operator::sBitBtn3Click);
    resize(900, 620);
}

// Searches all descendants by object name and returns null for a name that does not exist; the
// callers here use the result untested, so their names must match those in the constructor.
QLineEdit *TForm_operator::edit(const QString &name) const { return findChild<QLineEdit *>(name); }

QWidget *TForm_operator::Paneloperation() const
{
    return m_operationsHost->findChild<QWidget *>(QStringLiteral("Paneloperation"), Qt::FindDirectChildrenOnly);
}

void TForm_operator::activated()
{
    // Nothing is marked as loaded on this path, so a later activation with a connected bank still
    // does the full setup.
    if (!bank() || !bank()->isConnected())
        return;
    runAction([this] {
        // The window list is opened once per window object, while users, grades and the menu tree
        // are read again at each activation.
        if (!m_registered) {
            m_formList.open(db(), QStringLiteral("SELECT Fcode, caption FROM FormList ORDER BY Fcode"));
            m_formList.setTitle(QStringLiteral("caption"), UserText::FormColumn);
            // Fcode is hidden from view but stays in the rows, where buildOperationsPanel() reads
            // it.
            m_forms->setColumnHidden(0, true);
            m_registered = true;
        }
        loadUsers();
        QStringList gradeNames;
        for (const UserRules::Grade &g : UserRules::grades(db()))
            gradeNames << g.name;
        refill(m_grade, gradeNames);
        fillTree();
    });
    // Focus moves to the number box only when the first tab is in front and none of its widgets
    // has the focus, so coming back to the window does not pull the user out of a half-filled
    // field.
    if (m_pages->currentIndex() == 0 && !edit(QStringLiteral("Edit1"))->hasFocus() &&
        !m_pages->widget(0)->isAncestorOf(focusWidget()))
        edit(QStringLiteral("Edit1"))->setFocus();
}

bool TForm_operator::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched == edit(QStringLiteral("Edit4")))
        Edit4Enter();
    // The event still goes on to the base class, so Edit4 gets its focus as usual.
    return KitWindow::eventFilter(watched, event);
}

// Fills m_users and the box names in the row order of m_qUser. The three must stay in step,
// because ComboBox7Change finds a row in m_qUser and uses the same index in m_users.
void TForm_operator::loadUsers()
{
    UserRules::openEditableUsers(m_qUser, db(), Session().userCode);
    m_users.clear();
    QStringList names;
    for (int row = 0; row < m_qUser.rowCount(); ++row) {
        // Only the code, grade and user name are filled in; the first and last name of these
        // entries stay unset.
        UserRules::UserRow u;
        u.nacode = m_qUser.value(row, QStringLiteral("nacode")).toLongLong();
        u.grade = m_qUser.value(row, QStringLiteral("premission")).toInt();
        u.userName = m_qUser.value(row, QStringLiteral("username")).toString();
        m_users << u;
        names << m_qUser.value(row, QStringLiteral("name")).toString();
    }
    refill(m_user, names);
}

// An unset or empty "Hint" converts to 0, which the callers take as no user chosen.
qint64 TForm_operator::chosenUser() const { return m_user->property("Hint").toLongLong(); }

// Keeps the state for saving and shows it on the check button. The table is indexed by the enum's
// value, so its order must follow NameCheck: 0 not tested, 1 free, 2 taken.
void TForm_operator::setCheckState(NameCheck state)
{
    m_nameState = state;
    struct Look {
        const QString *text;
        QStyle::StandardPixmap icon;
    };
    const Look looks[] = {{&UserText::CheckUserName, QStyle::SP_MessageBoxQuestion},
                          {&UserText::UserNameFree, QStyle::SP_DialogApplyButton},
                          {&UserText::UserNameTaken, QStyle::SP_DialogCancelButton}};
    const Look &look = looks[static_cast<int>(state)];
    m_check->setText(*look.text);
    m_check->setIcon(style()->standardIcon(look.icon));
}

// Entering the box drops an earlier answer, since the name may now be changed; leaving it runs the
// check again.
void TForm_operator::Edit4Enter() { setCheckState(NameCheck::NotTested); }

void TForm_operator::sBitBtn4Click()
{
    runAction([this] {
        // The check gets the personnel number along with the name, and its answer stays in
        // m_nameState until sBitBtn1Click hands it to saveUser.
        setCheckState(UserRules::checkUserName(db(), edit(QStringLiteral("Edit4"))->text(),
                                               edit(QStringLiteral("Edit1"))->text()));
    });
}

void TForm_operator::Edit1Exit()
{
    const QString typed = edit(QStringLiteral("Edit1"))->text();
    bool ok = false;
    const qint64 code = UserRules::personnelNumber(typed, &ok);
    // A number that cannot be read leaves the other boxes untouched, as does one that matches no
    // user.
    if (!ok)
        return;
    runAction([&] {
        for (const UserRules::UserRow &u : UserRules::users(db())) {
            if (u.nacode != code)
                continue;
            // setText() emits no editingFinished, so filling Edit4 from here does not start the
            // name check. The passwords and the grade are not filled.
            edit(QStringLiteral("Edit2"))->setText(u.firstName);
            edit(QStringLiteral("Edit3"))->setText(u.lastName);
            edit(QStringLiteral("Edit4"))->setText(u.userName);
            break;
        }
    });
}

void TForm_operator::sBitBtn1Click()
{
    if (!allowed(m_save))
        return;
    // The fields are given by position, in the order of Edit1 to Edit6 and then the grade, so a
    // change in UserInput's order must be followed here.
    const UserRules::UserInput input{edit(QStringLiteral("Edit1"))->text(),
                                     edit(QStringLiteral("Edit2"))->text(),
                                     edit(QStringLiteral("Edit3"))->text(),
                                     edit(QStringLiteral("Edit4"))->text(),
                                     edit(QStringLiteral("Edit5"))->text(),
                                     edit(QStringLiteral("Edit6"))->text(),
                                     m_grade->currentText()};
    // The question is passed as a callback, leaving it to saveUser whether and when to ask.
    const bool saved = runAction(
        [&] { UserRules::saveUser(db(), input, m_nameState, [] { return AskYesNo(UserText::ConfirmEdit); }); });
    // After a failure the boxes keep what was typed, so the user can correct it and save again.
    if (!saved)
        return;
    for (const char *name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6"})
        edit(QLatin1String(name))->clear();
    // Clearing Edit4 from code gives it no focus event, so the check is reset by hand for the next
    // user.
    setCheckState(NameCheck::NotTested);
    runAction([this] { loadUsers(); });
}

void TForm_operator::ComboBox7Change()
{
    // The old code is dropped first: if the name is not found, chosenUser() gives 0 instead of the
    // previous user.
    m_user->setProperty("Hint", QString());
    m_userGrade->setProperty("Hint", QString());
    m_userGrade->clear();
    // The first user of that name.
    const int chosen = m_qUser.find(QStringLiteral("name"), m_user->currentText());
    if (chosen >= 0) {
        // The row found in m_qUser serves as the index in m_users, which loadUsers() filled in the
        // same order.
        const UserRules::UserRow &u = m_users.at(chosen);
        m_user->setProperty("Hint", QString::number(u.nacode));
        m_userGrade->setProperty("Hint", QString::number(u.grade));
        runAction([&] { m_userGrade->setText(UserRules::gradeName(db(), u.grade)); });
    }
    // Both redraws read chosenUser(), so they must come after "Hint" is set.
    buildOperationsPanel();
    runAction([this] { paintTree(); });
}

// Replaces the panel of check boxes with one for the current window and the chosen user. Without a
// user, a bank or a current row it returns before touching the existing panel.
void TForm_operator::buildOperationsPanel()
{
    const qint64 user = chosenUser();
    if (user == 0 || !bank())
        return;
    const QModelIndex current = m_forms->currentIndex();
    if (!current.isValid())
        return;
    const int formCode = m_formList.value(current.row(), QStringLiteral("Fcode")).toInt();
    // Deleted at once rather than later, so that the lookup by name finds just the new panel;
    // deleting null on the first build does nothing.
    delete Paneloperation();
    auto *panel = new QWidget(m_operationsHost);
    panel->setObjectName(QStringLiteral("Paneloperation"));
    m_operationsHost->layout()->addWidget(panel);
    // The layout has not sized the new panel yet, but the positions below depend on its width and
    // height, so it takes the host's size now.
    panel->resize(m_operationsHost->size());
    // A height of 500 gives 500 / 50 - 1 = 9 boxes per column, the last at 450 and ending at 475.
    // A panel too low for one row still gets 1, which keeps the division below from dividing by
    // zero.
    const int perColumn = std::max(1, panel->height() / RowStep - 1);
    runAction([&] {
        int i = 0;
        for (const UserRules::Operation &op : UserRules::operations(db(), formCode)) {
            auto *box = Kit::Check(panel, QStringLiteral("operation") + QString::number(op.bcode), op.caption);
            box->setProperty("Hint", QString::number(op.bcode));
            // The stored right is set before the signal is connected, so building the panel writes
            // nothing back.
            box->setChecked(UserRules::isAllowed(db(), user, op.rightCode));
            // Columns run from right to left. With 9 per column and a width of 800, box 0 is at x
            // = 800 - 180 = 620, y = 50, and box 9 starts the second column at x = 800 - 360 =
            // 440, y = 50.
            const int column = i / perColumn;
            const int row = i % perColumn;
            box->setGeometry(panel->width() - ColumnStep * (column + 1), RowStep * (row + 1), BoxWidth, BoxHeight);
            // Copied because op ends with its loop pass while the box lives on. The user's code is
            // captured by value too, so a box keeps writing for the user it was built for.
            const QString code = op.rightCode;
            connect(box, &QCheckBox::toggled, this,
                    [user, code](bool state) { runAction([&] { UserRules::setRight(db(), user, code, state); }); });
            ++i;
        }
    });
    panel->show();
}

void TForm_operator::fillTree()
{
    m_tree->clear();
    QHash<int, QTreeWidgetItem *> byNumber;
    for (const UserRules::MenuNode &n : UserRules::menuNodes(db())) {
        // A node whose parent has not been added yet, or does not exist, gets null here and
        // becomes a top-level entry, so menuNodes() has to list parents before their children.
        QTreeWidgetItem *parent = byNumber.value(n.nParent);
        auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        node->setText(0, n.name);
        // The node carries its child value, from which the painting and writing methods derive the
        // right's code.
        node->setData(0, Qt::UserRole, n.child);
        byNumber.insert(n.nChild, node);
    }
    paintTree();
}

void TForm_operator::paintTree()
{
    // The refused rights are read once for the whole tree. With no user the list is empty and
    // every node turns black.
    const QStringList refused = chosenUser() != 0 ? UserRules::refusedRights(db(), chosenUser()) : QStringList();
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const QString code = UserRules::menuRightCode((*it)->data(0, Qt::UserRole).toString());
        (*it)->setForeground(0, refused.contains(code) ? QBrush(Qt::red) : QBrush(Qt::black));
    }
}

// The common path of the pop-up commands and the hidden box. After writing, it paints the tree
// from the stored rights again, so the colours follow the database and not the click.
void TForm_operator::writeNodeRight(QTreeWidgetItem *node, bool allowed)
{
    const qint64 user = chosenUser();
    if (user == 0 || !node)
        return;
    runAction([&] {
        UserRules::setRight(db(), user, UserRules::menuRightCode(node->data(0, Qt::UserRole).toString()), allowed);
        paintTree();
    });
}

void TForm_operator::N1Click() { writeNodeRight(m_tree->currentItem(), true); }

void TForm_operator::N2Click() { writeNodeRight(m_tree->currentItem(), false); }

void TForm_operator::treeClicked(QTreeWidgetItem *node)
{
    if (chosenUser() == 0 || !node)
        return;
    // Makes the node current even when the method is called directly, because the toggled handler
    // writes to the current item.
    m_tree->setCurrentItem(node);
    // The box takes the node's right as it is: nothing to write.
    runAction([&] {
        const QSignalBlocker block(m_allowed);
        m_allowed->setChecked(
            UserRules::isAllowed(db(), chosenUser(), UserRules::menuRightCode(node->data(0, Qt::UserRole).toString())));
    });
}

void TForm_operator::treeDoubleClicked(QTreeWidgetItem *node)
{
    if (chosenUser() == 0 || !node)
        return;
    // Loads the stored right first, then flips it with signals on. For a refused node the box
    // becomes unchecked, then checked; toggled passes true to writeNodeRight and the red goes
    // away.
    treeClicked(node);
    m_allowed->setChecked(!m_allowed->isChecked());
}

void TForm_operator::sBitBtn2Click()
{
    const qint64 user = chosenUser();
    if (user == 0 || !allowed(m_defaults))
        return;
    const QString question = UserText::ConfirmDefaultRights + QLatin1Char('\n') + UserText::UserLine +
        m_user->currentText() + QLatin1Char('\n') + UserText::GradeLine + m_userGrade->text();
    if (!AskYesNo(question))
        return;
    // The grade comes from the label's "Hint", which ComboBox7Change sets together with the user's
    // code, so the two belong to the same user.
    runAction([&] { UserRules::saveDefaultRights(db(), m_userGrade->property("Hint").toInt(), user); });
}

void TForm_operator::sBitBtn3Click()
{
    // The code is taken before the question is asked, and the same value is used for the deletion.
    const qint64 user = chosenUser();
    if (user == 0 || !allowed(m_deleteUser))
        return;
    const QString question = UserText::ConfirmDeleteUser + QLatin1Char('\n') + UserText::UserLine +
        m_user->currentText() + QLatin1Char('\n') + UserText::GradeLine + m_userGrade->text();
    if (!AskYesNo(question))
        return;
    runAction([&] {
        UserRules::deleteUser(db(), user);
        loadUsers();
    });
    // The refill above was silent, so until this call "Hint" would still hold the deleted user's
    // code. It then picks up the user now shown in the box.
    ComboBox7Change();
}
