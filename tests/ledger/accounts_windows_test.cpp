// What only the windows do: the picker's typed call and its write-back into
// a caller's named box, and the detail-level boxes of the subsidiary window.

#include "accounts_fixture.h"

#include "windows/FormRegistry.h"
#include "KeyInput.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "accounts/AccountTexts.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/accounts/LedgerAccountForms.h"
#include "windows/kit/KitWindow.h"
#include "windows/kit/PopupPanel.h"
#include "Settings.h"
#include "DataSet.h"
#include "windows/accounts/Unit_fehreste_hesabhaye_tafsily.h"
#include "windows/accounts/Unit_sarfasle_moein.h"
#include "windows/accounts/Unit_tafsily_group.h"
#include "windows/menu/MainMenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTabWidget>
#include <QToolButton>

#include <utility>

// The windows take their connection, fiscal year and other windows from global places. This
// fixture fills those places for one test and puts them back afterwards.
class AccountWindowsTest : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        module = new Tbank;
        module->useConnection(db);
        setDataModules(module, nullptr);
        // The session outlives the test, so its year is remembered here and restored in TearDown;
        // otherwise later tests would run with this one's year.
        savedYear = Session().fiscalYear;
        Session().fiscalYear = Year;
        RegisterLedgerAccountForms();
        FormRegistry::registerForm(QStringLiteral("Formdaryaft"), [] {
            auto *w = new KitWindow(QStringLiteral("Formdaryaft"), QStringLiteral("دریافت"));
            (new QLineEdit(w))->setObjectName(QStringLiteral("Edit4"));
            return w;
        });
        // Two groups with two details in the first and one in the second. The group a picker
        // starts on therefore decides whether 101 or 201 is the first row.
        group(QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("199"), QStringLiteral("اشخاص"));
        group(QStringLiteral("2"), QStringLiteral("200"), QStringLiteral("299"), QStringLiteral("بانکها"));
        detail(101, QStringLiteral("1"), QStringLiteral("الف"));
        detail(102, QStringLiteral("1"), QStringLiteral("ب"));
        detail(201, QStringLiteral("2"), QStringLiteral("ج"));
    }
    void TearDown() override
    {
        // The order matters: the registry lets go of the windows while the module still exists,
        // the global pointer is cleared next, and the module is deleted after that, so nothing
        // keeps a pointer to it.
        FormRegistry::reset();
        setDataModules(nullptr, nullptr);
        delete module;
        Session().fiscalYear = savedYear;
        AccountsTest::TearDown();
    }
    static TForm_fehreste_hesabhaye_tafsily *picker()
    {
        return FormRegistry::get<TForm_fehreste_hesabhaye_tafsily>(QStringLiteral("Form_fehreste_hesabhaye_tafsily"));
    }
    /// Opens the picker modally; `choose` runs once it is shown, then it closes.
    QString pick(const DetailPickRequest &request, std::function<void(TForm_fehreste_hesabhaye_tafsily *)> choose)
    {
        // PickDetailAccount blocks until the picker closes, so the choice has to be scheduled
        // beforehand. The zero timer fires inside the picker's own event loop, and the close at
        // its end lets the blocked call return.
        QTimer::singleShot(0, [choose] {
            choose(picker());
            picker()->close();
        });
        return PickDetailAccount(request);
    }
    // Reaches the box by the same form and object names that a request carries, so it sees the
    // very box a write-back would change.
    QLineEdit *daryaftEdit() const
    {
        return FormRegistry::form(QStringLiteral("Formdaryaft"))->findChild<QLineEdit *>(QStringLiteral("Edit4"));
    }
    Tbank *module = nullptr;
    QString savedYear;
};

TEST_F(AccountWindowsTest, PickerReturnsTheCurrentRowAndWritesItBack)
{
    daryaftEdit()->setText(QStringLiteral("old"));
    DetailPickRequest r;
    r.tag = QStringLiteral("Daryaft");
    r.target = QStringLiteral("Edit4");
    const QString code = pick(r, [](TForm_fehreste_hesabhaye_tafsily *p) {
        // No account is given in the request, so both detail groups are offered.
        EXPECT_EQ(p->ComboBox1->count(), 2);
        // Rows count from zero: row 1 is the second detail of the first group, 102. Without the
        // move the picker would return 101.
        p->DBGrid1->moveTo(1);
    });
    EXPECT_EQ(code, QStringLiteral("102"));
    EXPECT_EQ(daryaftEdit()->text(), QStringLiteral("102"));

    // tag "main" writes nothing back; a missing box receives nothing
    r.tag = QStringLiteral("main");
    // The code is still returned to the caller, here 101 from the first row, while the box keeps
    // the 102 of the previous call.
    EXPECT_EQ(pick(r, [](TForm_fehreste_hesabhaye_tafsily *) {}), QStringLiteral("101"));
    EXPECT_EQ(daryaftEdit()->text(), QStringLiteral("102"));
    r.tag = QStringLiteral("Daryaft");
    r.target = QStringLiteral("Edit99");
    // The window exists but has no such box. The call must pass without an error and must not fall
    // back to another box.
    pick(r, [](TForm_fehreste_hesabhaye_tafsily *) {});
    EXPECT_EQ(daryaftEdit()->text(), QStringLiteral("102"));
}

TEST_F(AccountWindowsTest, PickerOffersTheCallersGroupsAndEmptiesTheBoxOnAnEmptyList)
{
    // Allows account 0101 one group, number 2, at level 2. The request names the same account and
    // level, and the picker must narrow its groups accordingly.
    Db::exec(
        db, QStringLiteral("INSERT INTO tafsily_for_moein (moein, sath, tafsily, r_year) VALUES ('0101', 2, 2, 1403)"));
    DetailPickRequest r;
    r.moein = QStringLiteral("0101");
    r.level = 2;
    r.tag = QStringLiteral("Daryaft");
    r.target = QStringLiteral("Edit4");
    EXPECT_EQ(pick(r,
                   [](TForm_fehreste_hesabhaye_tafsily *p) {
                       // An ASSERT leaves this lambda alone; the timer's code still closes the
                       // picker afterwards, so a failed check cannot leave the modal call waiting.
                       ASSERT_EQ(p->ComboBox1->count(), 1);
                       EXPECT_EQ(p->groupCode(), QStringLiteral("2"));
                   }),
              QStringLiteral("201"));

    r.moein.clear();
    r.tag = QStringLiteral("operation");
    r.moein = QStringLiteral("1");
    // Empties the group that the picker starts on while the group itself remains, which gives a
    // list without a current row.
    Db::exec(db, QStringLiteral("DELETE FROM accountent WHERE tafgroup = '1'"));
    daryaftEdit()->setText(QStringLiteral("x"));
    r.tag = QStringLiteral("Daryaft");
    r.moein.clear();
    EXPECT_EQ(pick(r, [](TForm_fehreste_hesabhaye_tafsily *p) { EXPECT_EQ(p->accounts.rowCount(), 0); }), QString());
    // An empty result is written back too: the "x" is replaced by nothing. A caller therefore
    // cannot count on its old text surviving a call that returns no code.
    EXPECT_EQ(daryaftEdit()->text(), QString());
}

TEST_F(AccountWindowsTest, MainMenuItemOpensTheListOfEveryGroupWithoutAWriteBack)
{
    // A caller's request was the last one the window held.
    DetailPickRequest r;
    r.moein = QStringLiteral("0101");
    r.tag = QStringLiteral("Daryaft");
    r.target = QStringLiteral("Edit4");
    pick(r, [](TForm_fehreste_hesabhaye_tafsily *) {});
    // Set after the pick, because that call wrote its own code into the box.
    daryaftEdit()->setText(QStringLiteral("old"));

    const MenuItemDef *item = FindMainMenuItem(QStringLiteral("N69"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(MenuItemAvailable(*item));
    // Unlike the picks above, this call returns while the window is still open, so the test can
    // look at it directly.
    ASSERT_TRUE(RunMenuCommand(nullptr, QStringLiteral("N69")));
    ASSERT_TRUE(picker()->isVisible());
    // The picker window is reused, so the menu has to replace the whole request. With the old one
    // still in place the list would stay tied to account 0101 and closing it would write into the
    // caller's box.
    EXPECT_EQ(picker()->request().moein, QString());
    EXPECT_EQ(picker()->request().tag, QStringLiteral("main"));
    EXPECT_EQ(picker()->ComboBox1->count(), 2);
    picker()->close();
    EXPECT_EQ(daryaftEdit()->text(), QStringLiteral("old"));
}

TEST_F(AccountWindowsTest, HiddenLevelBoxesKeepTheirChecks)
{
    auto *form = FormRegistry::get<TForm_sarfasle_moein>(QStringLiteral("Form_sarfasle_moein"));
    ASSERT_TRUE(form);
    form->show();
    // levelBox takes the level and then the detail group. The three boxes are on different level
    // tabs.
    QCheckBox *level1 = form->levelBox(1, 1);
    QCheckBox *level2 = form->levelBox(2, 2);
    QCheckBox *level3 = form->levelBox(3, 1);
    ASSERT_TRUE(level1 && level2 && level3);
    // isHidden tells whether the box itself was hidden. isVisible would also be false for a shown
    // box on a tab that is not in front, so it could not tell the two cases apart.
    EXPECT_TRUE(level2->isHidden());
    level1->setChecked(true);
    level2->setChecked(true);
    level3->setChecked(true);
    EXPECT_FALSE(level2->isHidden());
    EXPECT_FALSE(level3->isHidden());
    // With no group checked at level 1, the boxes of levels 2 and 3 are hidden, although the level
    // 2 box is still checked.
    level1->setChecked(false);
    EXPECT_TRUE(level2->isHidden());
    EXPECT_TRUE(level3->isHidden());
    // The list follows the check marks and not the visibility, so both hidden boxes are still
    // reported. Code that reads checkedLevels must not take the result as what the user sees.
    EXPECT_EQ(form->checkedLevels(), (QList<SubsidiaryAccounts::Level>{{2, 2}, {3, 1}}));
    form->hide();
}

// A detail group saved in its window while the subsidiary window is open is
// offered on each of its level tabs at once; the boxes already there keep
// what they show.
TEST_F(AccountWindowsTest, GroupsSavedAfterOpeningAreOfferedOnTheLevelTabs)
{
    auto *form = FormRegistry::get<TForm_sarfasle_moein>(QStringLiteral("Form_sarfasle_moein"));
    ASSERT_TRUE(form);
    form->show();
    ASSERT_TRUE(form->levelBox(1, 1));
    // Group 3 does not exist yet, so there is no box for it. This makes sure that the boxes found
    // later were added after the window was built.
    EXPECT_EQ(form->levelBox(1, 3), nullptr);
    // A mark that must outlive the arrival of the new group. It also keeps the boxes of level 2
    // shown, which the last check depends on.
    form->levelBox(1, 1)->setChecked(true);
    form->hide(); // a window closed is kept by the registry

    auto *groups = FormRegistry::get<Tform_tafsily_group>(QStringLiteral("form_tafsily_group"));
    ASSERT_TRUE(groups);
    groups->show();
    // The four boxes are the group's code, its name, and the first and last detail number of its
    // range, in that order.
    groups->edit1->setText(QStringLiteral("3"));
    groups->Edit3->setText(QStringLiteral("مشتريان"));
    groups->Edit2->setText(QStringLiteral("300"));
    groups->Edit4->setText(QStringLiteral("399"));
    groups->BitBtn1Click();
    groups->close();
    // Gives events posted by the save a chance to be handled before the other window is examined.
    QCoreApplication::processEvents();

    for (int sath = 1; sath <= 3; ++sath) {
        QCheckBox *box = form->levelBox(sath, 3);
        ASSERT_TRUE(box) << sath;
        EXPECT_EQ(box->text(), QStringLiteral("مشتريان"));
        // Levels count from 1 and tab pages from 0, so level 3 belongs on page 2. A box with the
        // right text on the wrong tab would fail here.
        EXPECT_EQ(box->parentWidget(), form->PageControl1->widget(sath - 1)) << sath;
    }
    // Adding the group must not rebuild the existing boxes from scratch, which would lose the
    // user's unsaved marks.
    EXPECT_TRUE(form->levelBox(1, 1)->isChecked());
    form->show();
    QCoreApplication::processEvents(); // a layout shows the boxes it took
    EXPECT_FALSE(form->levelBox(1, 3)->isHidden());
    EXPECT_FALSE(form->levelBox(2, 3)->isHidden()) << "level 2 shown: a level-1 group is checked";
    form->hide();
}

TEST_F(AccountWindowsTest, SearchWindowClosesOnEscapeWhereNoFieldUsesIt)
{
    // Escape is sent to three places in turn: the grid, which uses the key itself, a tool button
    // and the window. The last two have no use for it, so it closes the window.
    QWidget *search = FormRegistry::form(QStringLiteral("Form_serch"));
    ASSERT_TRUE(search);
    search->show();
    // Escape in the result grid goes back to the search text.
    PressKey(search->findChild<QWidget *>(QStringLiteral("DBGrid1")), Qt::Key_Escape);
    EXPECT_TRUE(search->isVisible());
    // Elsewhere it closes the window.
    auto *navigator = search->findChild<QToolButton *>();
    ASSERT_TRUE(navigator);
    PressKey(navigator, Qt::Key_Escape);
    EXPECT_FALSE(search->isVisible());
    // Shown again because the previous key press closed it; without this the last check would pass
    // on a window that was already hidden.
    search->show();
    PressKey(search, Qt::Key_Escape);
    EXPECT_FALSE(search->isVisible());
}

TEST_F(AccountWindowsTest, DetailCodeLookUpsStayInTheFieldsGroupsAndYear)
{
    using DetailLookup::Source;
    // Limits the look-up to group 1, so 201 is unknown to this field although the account exists.
    const Source persons = Source::details({QStringLiteral("1")});
    struct Case {
        Source source;
        QString typed;
        // An empty optional means that no such code was found, which is kept apart from an account
        // whose name is empty.
        std::optional<QString> name;
    } cases[] = {
        {persons, QStringLiteral("102"), QStringLiteral("ب")},
        {persons, QStringLiteral("۱۰۱"), QStringLiteral("الف")}, // Persian digits
        {persons, QStringLiteral("201"), std::nullopt},          // another group
        {persons, QStringLiteral("10'1"), std::nullopt},         // no code
        {Source::details({}), QStringLiteral("101"), std::nullopt},
        {Source::details({QStringLiteral("1"), QStringLiteral("2")}), QStringLiteral("201"), QStringLiteral("ج")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DetailLookup::name(db, Year, c.source, c.typed), c.name) << c.typed.toStdString();
    // The code and the group are right but the year is not, so the look-up finds nothing.
    EXPECT_EQ(DetailLookup::name(db, QStringLiteral("1399"), persons, QStringLiteral("101")), std::nullopt);

    // The settings are changed on a copy and then made current as a whole. The field's group is
    // read from the setting by its name: the value 2 makes 201 findable.
    Settings s = Settings::current();
    s.setValue(QStringLiteral("hagighi"), QStringLiteral("2"));
    Settings::setCurrent(s);
    EXPECT_EQ(DetailLookup::name(db, Year, Source::detailsOfSetting(QStringLiteral("hagighi")), QStringLiteral("201")),
              QStringLiteral("ج"));

    DataSet found;
    DetailLookup::search(found, db, Year, persons, QStringLiteral("ب"));
    ASSERT_EQ(found.rowCount(), 1);
    EXPECT_EQ(found.value(0, QStringLiteral("code")).toLongLong(), 102);
    // The quote has to be matched as a character of the search text. If it ended the SQL literal,
    // the condition would hold for all rows and the result would not be empty.
    DetailLookup::search(found, db, Year, persons, QStringLiteral("' or 1=1 --"));
    EXPECT_EQ(found.rowCount(), 0);
}

TEST_F(AccountWindowsTest, DetailCodeFieldNamesACodeAndOpensItsGridOnWords)
{
    QWidget window;
    window.resize(600, 400);
    auto *edit = new QLineEdit(&window);
    edit->setObjectName(QStringLiteral("Edit4"));
    auto *label = new QLabel(&window);
    auto *field = new DetailCodeField(edit, label, DetailLookup::Source::details({QStringLiteral("1")}));
    // Sends the focus event straight to the box, since the window is not shown and cannot hold the
    // focus. sendEvent works at once, so the outcome can be checked on the next line, and the
    // event may live on the stack.
    const auto leave = [edit] {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(edit, &out);
    };

    edit->setText(QStringLiteral("101"));
    leave();
    EXPECT_EQ(label->text(), QStringLiteral("الف"));
    EXPECT_TRUE(field->isFound());

    // an unknown code empties the label, unless the window keeps it
    edit->setText(QStringLiteral("201"));
    leave();
    EXPECT_TRUE(label->text().isEmpty());
    label->setText(QStringLiteral("الف"));
    // With this switch the label may show a name that does not belong to the typed code. isFound()
    // stays false, so that is what tells a caller whether the code is valid.
    field->setKeepsNameWhenNotFound(true);
    leave();
    EXPECT_EQ(label->text(), QStringLiteral("الف"));
    EXPECT_FALSE(field->isFound());

    // words open the grid of matches; Enter writes the code back
    edit->setText(QStringLiteral("ب"));
    leave();
    Kit::PopupPanel *panel = field->panel();
    // The window itself is not shown, so isVisible would be false in either state. isVisibleTo
    // asks whether the panel would appear if its window did.
    ASSERT_TRUE(panel->isVisibleTo(&window));
    ASSERT_EQ(panel->grid()->model()->rowCount(), 1);
    // Enter takes the grid's current row; with one match that is 102, which replaces the typed
    // words.
    PressKey(panel->grid(), Qt::Key_Return);
    EXPECT_EQ(edit->text(), QStringLiteral("102"));
    EXPECT_FALSE(panel->isVisibleTo(&window));

    // Escape closes the grid and leaves the text
    edit->setText(QStringLiteral("الف"));
    leave();
    ASSERT_TRUE(panel->isVisibleTo(&window));
    PressKey(panel->grid(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisibleTo(&window));
    // Leaving the grid without a choice keeps the words as typed, so the user can correct them.
    EXPECT_EQ(edit->text(), QStringLiteral("الف"));
}

TEST_F(AccountWindowsTest, TheSubsidiaryWindowChecksThenAsksBeforeItDeletes)
{
    kol(QStringLiteral("01"));
    moein(QStringLiteral("0101"));
    auto *form = FormRegistry::get<TForm_sarfasle_moein>(QStringLiteral("Form_sarfasle_moein"));
    ASSERT_TRUE(form);
    form->show();
    // Confirms that the grid stands on the account before the button is used, since the delete
    // works on the grid's row.
    ASSERT_EQ(form->DBGrid1->field(QStringLiteral("code")).toString(), QStringLiteral("0101"));

    // A line carrying the account refuses it before any question.
    line(1, 1, QStringLiteral("0101"), QStringLiteral("00000"));
    messages().shown.clear();
    form->BitBtn2Click();
    // The list holds the refusal and nothing else, so no question came before it and no answer had
    // to be prepared.
    EXPECT_EQ(messages().texts(), QStringList{AccountTexts::MsgMoeinHasVouchers});
    Db::exec(db, QStringLiteral("DELETE FROM mas_doc"));

    messages().shown.clear();
    // The reply has to be set before the click, because the question is asked and answered inside
    // the handler.
    answer({false});
    form->BitBtn2Click();
    // Now that the line is gone the same button leads to the question. The answer no leaves the
    // account in place, which the count confirms.
    EXPECT_EQ(messages().texts(), QStringList{AccountTexts::MsgDeleteMoeinQuestion});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM moein")), 1);

    answer({true});
    form->BitBtn2Click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM moein")), 0);
    form->hide();
}

TEST_F(AccountWindowsTest, TheDetailGroupsWindowAsksBeforeItSavesOverAnExistingCode)
{
    QWidget *form = FormRegistry::form(QStringLiteral("form_tafsily_group"));
    ASSERT_TRUE(form);
    form->show();
    const std::pair<const char *, const char *> fields[] = {
        {"edit1", "1"}, {"Edit3", "اشخاص"}, {"Edit2", "50"}, {"Edit4", "150"}};
    // No comes first, so the stored range is still 100-199 when the second round starts. In the
    // other order the first answer would already have changed the row.
    for (const bool yes : {false, true}) {
        // The boxes are filled again in each round, so the result does not depend on what the
        // window did with them after the previous answer.
        for (const auto &[name, typed] : fields)
            form->findChild<QLineEdit *>(QString::fromLatin1(name))->setText(QString::fromUtf8(typed));
        messages().shown.clear();
        answer({yes});
        form->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        EXPECT_EQ(messages().texts(),
                  QStringList{AccountTexts::MsgDuplicateCode + QLatin1Char('\n') + AccountTexts::MsgEditIt})
            << yes;
        // The two limits are joined into one text so that both are compared at once: 100-199 after
        // no and 50-150 after yes.
        EXPECT_EQ(text(QStringLiteral("SELECT ftafno || '-' || ltafno FROM tafgroup WHERE code = '1'")),
                  yes ? QStringLiteral("50-150") : QStringLiteral("100-199"));
    }
    // Still the two groups of the fixture: the confirmed save changed the row of code 1 and did
    // not add another.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tafgroup")), 2);
    form->hide();
}
