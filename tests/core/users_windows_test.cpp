// The users, grades, password-change and active-workstations windows on the
// test's database.
#include "ProgramTest.h"

#include "DataSet.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"
#include "login/LoginRules.h"
#include "rights/AccessRights.h"
#include "ui/MessageService.h"
#include "users/UserRules.h"
#include "users/UserTexts.h"
#include "workstation/Workstation.h"
#include "windows/rights/MenuRights.h"
#include "windows/users/Unit_accessGrade.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/users/Unit_active_user.h"
#include "windows/users/Unit_operator.h"
#include "windows/users/Unit_pasword_change.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The query log goes into the test's own folder.
class UserWindowsTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Session().userCode = QStringLiteral("10000");
        Session().userGrade = 0;
        owner = std::make_unique<QObject>();
        // The data modules are attached to an object of the fixture, and their startup datasets
        // are open before a test creates its first window.
        attachDataModules(owner.get())->openStartupDatasets();
    }
    void TearDown() override
    {
        // Released before the base class cleans up, so that what hangs on this object does not
        // outlive the test's surroundings.
        owner.reset();
        ProgramTest::TearDown();
    }
    // Returns void because a fatal gtest assertion can only be used in such a function. It leaves
    // this helper only, so the test itself carries on after a missing field. Setting the text
    // emits textChanged but not textEdited, and sends no key events.
    static void type(QWidget *w, const QString &name, const QString &text)
    {
        auto *e = w->findChild<QLineEdit *>(name);
        ASSERT_NE(e, nullptr) << name.toStdString();
        e->setText(text);
    }
    std::unique_ptr<QObject> owner;
};

} // namespace

// Follows one user through the windows: his grade is created, he is saved with it, one operation
// and one menu item are taken from him, and the access functions then refuse him both. Each step
// needs the rows written by the one before.
TEST_F(UserWindowsTest, AGradeAUserAndTheRightsTakenFromHim)
{
    // A grade through the grades window.
    Tform_accessGrade grades;
    type(&grades, QStringLiteral("Edit1"), QStringLiteral("3"));
    type(&grades, QStringLiteral("Edit2"), QStringLiteral("حسابدار"));
    grades.BitBtn1Click();
    EXPECT_EQ(UserRules::gradeName(db, 3), QStringLiteral("حسابدار"));
    EXPECT_TRUE(grades.Edit1()->text().isEmpty());

    // A window with one operation, and a menu tree.
    const QString form = RegisterForm(db, QStringLiteral("Form_kala"), QStringLiteral("کالا"));
    // This is the only step that names the button, so the operation found later in the rights
    // panel stems from this call. For grade 0 the answer is yes.
    ASSERT_TRUE(CheckAccess(db, QStringLiteral("10000"), 0, form, QStringLiteral("BitBtn1"), QStringLiteral("ثبت")));
    // N60 lies below N47, which has no parent. That is why the tree is later read as the first
    // child of the first top-level item.
    Db::exec(db,
             QStringLiteral("INSERT INTO TreeTable (parent, child, name, n_parent, n_child) VALUES "
                            "('', 'N47', 'مديريت سيستم', 0, 1), ('N47', 'N60', 'اسناد', 1, 2)"));

    // The user through the users window: the check first, then the save.
    TForm_operator users;
    QEvent activate(QEvent::WindowActivate);
    // The window is never shown in this test, so its activation is sent by hand. The grade saved
    // through the other window has to be in the list afterwards.
    QCoreApplication::sendEvent(&users, &activate);
    ASSERT_GE(users.ComboBox1()->findText(QStringLiteral("حسابدار")), 0);
    type(&users, QStringLiteral("Edit1"), QStringLiteral("10001"));
    type(&users, QStringLiteral("Edit2"), QStringLiteral("علي"));
    type(&users, QStringLiteral("Edit3"), QStringLiteral("رضايي"));
    type(&users, QStringLiteral("Edit4"), QStringLiteral("alireza"));
    type(&users, QStringLiteral("Edit5"), QStringLiteral("secret1"));
    type(&users, QStringLiteral("Edit6"), QStringLiteral("secret1"));
    users.ComboBox1()->setCurrentText(QStringLiteral("حسابدار"));
    // The name is free, yet the save is refused with the message for a repeated one, because an
    // untested name is treated like a taken one.
    users.sBitBtn1Click();
    EXPECT_EQ(said(), QStringList{UserText::UserNameRepeated}); // the check has not run
    messages().clear();
    users.sBitBtn4Click();
    EXPECT_EQ(users.userNameState(), UserRules::NameCheck::Free);
    users.sBitBtn1Click();
    EXPECT_TRUE(said().isEmpty()) << messages().last().toStdString();
    EXPECT_EQ(UserRules::users(db).size(), 1);
    // Names longer than fits once scrambled never reach the rules.
    EXPECT_EQ(users.edit(QStringLiteral("Edit2"))->maxLength(), UserText::MaxNameLength);

    // The rights tab: the user, his grade, the form's operation.
    users.PageControl1()->setCurrentIndex(1);
    // Turning to the tab is enough to show a user and his grade. User 10001 is the only one saved,
    // so his name must be the one selected.
    EXPECT_EQ(users.ComboBox7()->currentText(), QStringLiteral("علي رضايي"));
    EXPECT_EQ(users.Label15()->text(), QStringLiteral("حسابدار"));
    EXPECT_EQ(users.q_user().fieldIndex(QStringLiteral("pwhash")), -1);
    const QAbstractItemModel *forms = users.DBGrid1()->model();
    // The row is looked up by the form's code in the first column, so the test does not depend on
    // the order of the forms.
    for (int row = 0; row < forms->rowCount(); ++row)
        if (forms->index(row, 0).data().toString() == form)
            users.DBGrid1()->setCurrentIndex(forms->index(row, 1));
    // Called after the row is selected, since the panel is built for the current form.
    users.buildOperationsPanel();
    ASSERT_NE(users.Paneloperation(), nullptr);
    auto *box = users.Paneloperation()->findChild<QCheckBox *>(QStringLiteral("operation11"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    // Changing the state from code emits toggled but not clicked. The refusal therefore has to be
    // written without a click, and the row count further down relies on it.
    box->setChecked(false);

    // The menu tree: N2 refuses the node, which turns red; one row per code.
    QTreeWidgetItem *n60 = users.DTADOTree1()->topLevelItem(0)->child(0);
    // A missing node stops the test here, before the pointer is used.
    ASSERT_NE(n60, nullptr);
    users.DTADOTree1()->setCurrentItem(n60);
    users.N2Click();
    EXPECT_EQ(n60->foreground(0).color(), QColor(Qt::red));
    users.treeDoubleClicked(n60); // allowed again
    EXPECT_EQ(n60->foreground(0).color(), QColor(Qt::black));
    users.treeDoubleClicked(n60); // refused again
    // One row for the unchecked operation and one for N60, although N60 was switched three times.
    // Grade 3 has no default rights that could add to the count.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM OpAccess WHERE opcode = 10001")).toInt(), 2);

    // At his next login both are refused to him.
    EXPECT_EQ(RefusedMenuItems(db, QStringLiteral("10001")), QStringList{QStringLiteral("N60")});
    // The same form and button as in the call at the start, which was allowed for user 10000; only
    // the user and his grade differ.
    EXPECT_FALSE(CheckAccess(db, QStringLiteral("10001"), 3, form, QStringLiteral("BitBtn1"), QStringLiteral("ثبت")));
}

TEST_F(UserWindowsTest, PasswordChangeWindowOnlyTheNewPasswordWorks)
{
    Db::exec(db, QStringLiteral("INSERT INTO AccessGrade (code, name) VALUES (1, 'حسابدار')"));
    // The user is saved through the rules, not a window. The empty callback will do, since there
    // is nobody to replace.
    UserRules::saveUser(db, {"10001", "علي", "رضايي", "alireza", "secret1", "secret1", "حسابدار"},
                        UserRules::NameCheck::Free, {});
    const auto logsIn = [&](const char *password) {
        DataSet found;
        return LoginRules::authenticate(found, db, QStringLiteral("alireza"), QString::fromUtf8(password)) >= 0;
    };
    TForm_pasword_change window;
    // Edit4 takes the user name, Edit1 the current password, Edit2 the new one and Edit3 its
    // repeat.
    type(&window, QStringLiteral("Edit4"), QStringLiteral("alireza"));
    type(&window, QStringLiteral("Edit1"), QStringLiteral("wrong11"));
    type(&window, QStringLiteral("Edit2"), QStringLiteral("newpass1"));
    type(&window, QStringLiteral("Edit3"), QStringLiteral("newpass2"));
    // Both the current password and the repeat are wrong on this click, but only the current
    // password is reported, so it is checked first.
    window.BitBtn2Click();
    // Only the wrong box is typed again before each further click. The others keep their text
    // after a refusal, otherwise the third click could not succeed.
    type(&window, QStringLiteral("Edit1"), QStringLiteral("secret1"));
    window.BitBtn2Click();
    type(&window, QStringLiteral("Edit3"), QStringLiteral("newpass1"));
    window.BitBtn2Click();
    EXPECT_EQ(said(), (QStringList{UserText::WrongCurrent, UserText::RepeatPassword, UserText::PasswordChanged}));
    // The boxes are cleared once the change has succeeded, so the old password does not stay in
    // the window.
    EXPECT_TRUE(window.edit(QStringLiteral("Edit1"))->text().isEmpty());
    EXPECT_FALSE(logsIn("secret1"));
    EXPECT_TRUE(logsIn("newpass1"));
}

TEST_F(UserWindowsTest, WorkstationCommandsActOnTheRowTheMenuOpenedOn)
{
    // The window supplies the key of the machine running the test, so the refusals below are tried
    // on a row that really is its own.
    const QString own = TForm_active_user::ownKey();
    const QString other = QStringLiteral("ZZ-OTHER\r\n10.9.9.9\r\n");
    for (const QString &key : {own, other})
        Db::exec(db, QStringLiteral("INSERT INTO pi_on (pi_no, name, active) VALUES (?, 'x', ?)"), {key, true});
    // The window works on this shared dataset, so it is opened before the window is created.
    bank()->pi_on.open(db, QStringLiteral("SELECT * FROM pi_on ORDER BY pi_no"));
    TForm_active_user window;
    const int ownRow = bank()->pi_on.find(QStringLiteral("pi_no"), own);
    const int otherRow = bank()->pi_on.find(QStringLiteral("pi_no"), other);

    window.takeRowForMenu(ownRow);
    // N1 switches the row off, N2 switches it on again and N3 removes it.
    window.N1Click();
    window.N3Click();
    EXPECT_EQ(said(), (QStringList{UserText::CannotSwitchOffSelf, UserText::CannotRemoveSelf}));
    // Both rows are still there and active, so neither refused command wrote anything.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM pi_on WHERE active = ?"), {true}).toInt(), 2);

    // The heartbeat reloads the rows meanwhile (a new row comes first): the
    // command still acts on the row the menu opened on.
    window.takeRowForMenu(otherRow);
    Db::exec(db, QStringLiteral("INSERT INTO pi_on (pi_no, name, active) VALUES ('AAA', 'x', ?)"), {true});
    // AAA sorts ahead of ZZ-OTHER, so after the refresh that row has moved down by one and the
    // index taken before points at a different row. The command has to go by the key remembered
    // when the menu opened.
    bank()->pi_on.refresh();
    messages().clear();
    window.N1Click();
    EXPECT_TRUE(WorkstationSessions::isSwitchedOff(db, other));
    EXPECT_FALSE(WorkstationSessions::isSwitchedOff(db, QStringLiteral("AAA")));
    // No row is taken again before this or the next command: the one remembered serves until
    // another menu opens.
    window.N2Click();
    EXPECT_FALSE(WorkstationSessions::isSwitchedOff(db, other));
    window.N3Click();
    // Three rows less the removed one: the own row and AAA remain.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM pi_on")).toInt(), 2);
    EXPECT_TRUE(said().isEmpty());
}

TEST_F(UserWindowsTest, WorkstationsShowTheirStartInJalaliAndTheWholeKey)
{
    const QString key = QStringLiteral("vm-accounting-02\r\n10.9.9.9\r\n");
    Db::exec(db, QStringLiteral("INSERT INTO pi_on (pi_no, name, time_start, active) VALUES (?, 'x', ?, ?)"),
             {key, QStringLiteral("2026-12-15 10:20:30"), true});
    bank()->pi_on.open(db, QStringLiteral("SELECT * FROM pi_on ORDER BY pi_no"));
    TForm_active_user window;
    // Column widths and button positions are measured below, so the window has to be laid out
    // first.
    window.show();
    const QAbstractItemModel *model = window.DBGrid1()->model();
    // -1 marks a column not found. The assertions after the loop stop the test before such a value
    // is used as an index.
    int start = -1, number = -1;
    for (int c = 0; c < model->columnCount(); ++c) {
        // Columns are found by field name in lower case, so neither their order in the grid nor
        // the case of the names matters.
        const QString field = GridColumnField(model, c).toLower();
        start = field == QLatin1String("time_start") ? c : start;
        number = field == QLatin1String("pi_no") ? c : number;
    }
    ASSERT_GE(start, 0);
    ASSERT_GE(number, 0);
    // the same text on both databases, whatever type the engine returns
    const QString shown = model->index(0, start).data().toString();
    // 1 Farvardin 1405 falls on 21 March 2026. Eight months take 6 x 31 + 2 x 30 = 246 days, and
    // 24 more lead to 15 December, day 270 of the year. The time of day is carried over unchanged.
    EXPECT_EQ(shown, QStringLiteral("1405/09/24 10:20:30"));
    // The line break between name and address becomes a dash, and the one at the end of the key is
    // dropped, so the whole key fits on one grid line.
    EXPECT_EQ(model->index(0, number).data().toString(), QStringLiteral("vm-accounting-02 - 10.9.9.9"));
    // a screen reader hears what is painted
    for (const int c : {start, number})
        EXPECT_EQ(model->index(0, c).data(Qt::AccessibleTextRole).toString(), model->index(0, c).data().toString());
    // neither is cut
    const QFontMetrics metrics(window.DBGrid1()->font());
    // The text is measured in the grid's own font, so the check holds for whichever font the
    // machine uses.
    EXPECT_GE(window.DBGrid1()->columnWidth(start), metrics.horizontalAdvance(shown));
    EXPECT_GE(window.DBGrid1()->columnWidth(number),
              metrics.horizontalAdvance(QStringLiteral("vm-accounting-02 - 10.9.9.9")));

    // the navigator runs right to left: the first row's button at the right
    auto *first = window.findChild<QWidget *>(QStringLiteral("nbFirst"));
    auto *last = window.findChild<QWidget *>(QStringLiteral("nbLast"));
    ASSERT_TRUE(first && last);
    // Both corners are mapped to the window, because positions relative to different parent
    // widgets could not be compared.
    EXPECT_GT(first->mapTo(&window, QPoint()).x(), last->mapTo(&window, QPoint()).x());
}
