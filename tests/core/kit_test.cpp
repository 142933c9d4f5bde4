// The window kit: controls made with their names, field rows of each kind
// under the one digit rule, option groups, the keyboard conventions, the
// pop-up panel's choice and the master-data window's confirmations.

#include "KeyInput.h"
#include "ui/FieldError.h"
#include "windows/kit/Controls.h"
#include "windows/kit/KitWindow.h"
#include "windows/kit/FieldRows.h"
#include "windows/kit/MasterDataWindow.h"
#include "windows/kit/PopupPanel.h"

#include <QAccessible>
#include <QDialog>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The cast is unchecked, so it holds only while the installed MessageService is a
// RecordingMessageService. Its recorded texts and prepared answers are shared by all callers.
RecordingMessageService &messages() { return static_cast<RecordingMessageService &>(MessageService::instance()); }

// The parent owns the model, so a test passes its window and deletes nothing. Texts run one ahead
// of rows: row 0 holds "1", and with a count of 3 row 2 holds "3".
QStandardItemModel *rows(QObject *parent, int count)
{
    auto *model = new QStandardItemModel(count, 1, parent);
    for (int r = 0; r < count; ++r)
        model->setItem(r, 0, new QStandardItem(QString::number(r + 1)));
    return model;
}

// What a screen reader announces for the control.
QString announced(QWidget *w)
{
    // Qt owns the interface, so it is not deleted here. A widget without one gives an empty
    // string, which fails the comparison with a caption instead of crashing.
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

} // namespace

TEST(WindowKitTest, ControlsCarryNameCaptionAndAccessibleTexts)
{
    QWidget window;
    const QString caption = QStringLiteral("ثبت");
    const QString about = QStringLiteral("حساب را ثبت می‌کند");
    // The order counts: the button at index 0 and the line edit at index 4 are picked out by
    // position below.
    const QList<QWidget *> made = {Kit::Button(&window, QStringLiteral("BitBtn1"), caption, about),
                                   Kit::ToolButton(&window, QStringLiteral("BitBtn2"), caption, about),
                                   Kit::Radio(&window, QStringLiteral("RadioButton1"), caption, about),
                                   Kit::Check(&window, QStringLiteral("CheckBox1"), caption, about),
                                   Kit::Edit(&window, QStringLiteral("Edit1"), caption, about)};
    for (QWidget *w : made) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_EQ(announced(w), caption);
        EXPECT_EQ(w->accessibleDescription(), about);
        // The line edit is the one control here that is no button. It skips this check, since its
        // caption must not become its text.
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            EXPECT_EQ(b->text(), caption);
        }
    }
    EXPECT_EQ(made[0]->objectName(), QStringLiteral("BitBtn1"));
    // The cast result is used without a null check, so the edit has to stay the fifth in the list.
    EXPECT_TRUE(qobject_cast<QLineEdit *>(made[4])->text().isEmpty())
        << "a field's caption is its label's, not its text";
    QLabel *label = Kit::Label(&window, QStringLiteral("Label1"), caption);
    EXPECT_EQ(label->text(), caption);
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("Label1")), label);
    EXPECT_EQ(announced(label), caption);
    // a window changes the caption it shows: the announced name follows it
    const QString shown = QStringLiteral("گزارش تسهيم يک طرفه واحدها");
    label->setText(shown);
    EXPECT_EQ(announced(label), shown);
    for (QWidget *w : made)
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            // The buttons were named with the first caption. If that name were stored as a fixed
            // accessible name, it would outlive the new text and the next check would fail.
            b->setText(shown);
            EXPECT_EQ(announced(b), shown) << b->objectName().toStdString();
        }
    // The group box gets its name and caption before it has a title, so the title set afterwards
    // has to win over the caption given here.
    auto *box = Kit::Named(new QGroupBox(&window), QStringLiteral("GroupBox1"), caption);
    box->setTitle(shown);
    EXPECT_EQ(announced(box), shown);
    // A child of an unshown window is never visible, so the window is shown before the hidden box
    // is checked.
    window.show();
    auto *passed = Kit::Hidden<QLineEdit>(&window, QStringLiteral("mahiat"));
    EXPECT_EQ(window.findChild<QLineEdit *>(QStringLiteral("mahiat")), passed);
    EXPECT_FALSE(passed->isVisible()) << "a box values pass through stays hidden";
}

TEST(WindowKitTest, FieldRowsTakeTheirKindAndEveryDigitForm)
{
    QWidget window;
    // The last argument puts two caption and field pairs on a grid row. The optional fourth value
    // of a row limits its length, as for the code (4) and the text (5).
    Kit::FieldRows f = Kit::MakeFieldRows(&window,
                                          {{QStringLiteral("کد"), QStringLiteral("Edit1"), FieldKind::Code, 4},
                                           {QStringLiteral("تعداد"), QStringLiteral("Edit2"), FieldKind::Number},
                                           {QStringLiteral("مبلغ"), QStringLiteral("Edit3"), FieldKind::Amount},
                                           {QStringLiteral("تاریخ"), QStringLiteral("Edit4"), FieldKind::Date},
                                           {QStringLiteral("شرح"), QStringLiteral("Edit5"), FieldKind::Text, 5}},
                                          2);
    // The grid comes back unattached. Setting it as the layout hands it to the window, which then
    // places the fields.
    window.setLayout(f.grid);
    window.show();
    // An assertion and not an expectation, because the lines below index up to the fifth field.
    ASSERT_EQ(f.fields.size(), 5);
    // A field is reached by its object name or by its position, and both give the same widget.
    EXPECT_EQ(f.field(QStringLiteral("Edit4")), f[3]);
    EXPECT_EQ(f[2]->accessibleName(), QStringLiteral("مبلغ"));
    EXPECT_EQ(f.captions[2]->buddy(), f[2]);
    // Two pairs to a grid row: the third field starts the second row.
    int row = 0, column = 0, rs = 0, cs = 0;
    // With two pairs to a row, field index 2 lands in row 2 / 2 = 1. Its column is 1 because its
    // caption takes column 0.
    f.grid->getItemPosition(f.grid->indexOf(f[2]), &row, &column, &rs, &cs);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 1);

    // The typed texts mix Persian, Arabic and Latin digits, and the expected ones are Latin
    // throughout. In the first case the letter is dropped, 1, 2, 3 and 4 fill the four places, and
    // the 5 no longer fits.
    const struct {
        int field;
        QString typed;
        QString expected;
    } cases[] = {
        {0, QStringLiteral("۱a٢3۴5"), QStringLiteral("1234")},         // letters refused, four digits at most
        {1, QStringLiteral("۱۲-x"), QStringLiteral("12")},             // a whole number has no sign
        {2, QStringLiteral("۱۲۳۴۵۶"), QStringLiteral("123,456")},      // amounts regroup as typed
        {3, QStringLiteral("۱۴۰۳۰۱۰۵"), QStringLiteral("1403/01/05")}, // the date's separators come by themselves
        {4, QStringLiteral("abcdefg"), QStringLiteral("abcde")},       // a text of five characters
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(f[c.field]->objectName().toStdString());
        f[c.field]->setFocus();
        // The text goes in as typing and not through setText, because the rules under test act on
        // what the user enters.
        TypeText(f[c.field], c.typed);
        EXPECT_EQ(f[c.field]->text(), c.expected);
    }
}

TEST(WindowKitTest, OptionGroupsCheckTheirDefaults)
{
    QWidget window;
    // The trailing 1 is the index of the radio checked at the start, here the second one.
    Kit::OptionGroup radios = Kit::Radios(&window, QStringLiteral("GroupBox1"), QStringLiteral("ماهیت"),
                                          {{QStringLiteral("RadioButton1"), QStringLiteral("بدهکار")},
                                           {QStringLiteral("RadioButton2"), QStringLiteral("بستانکار")},
                                           {QStringLiteral("RadioButton3"), QStringLiteral("هر دو")}},
                                          1);
    EXPECT_EQ(radios.box->objectName(), QStringLiteral("GroupBox1"));
    EXPECT_EQ(radios.box->title(), QStringLiteral("ماهیت"));
    EXPECT_EQ(radios.checked(), 1);
    radios.check(2);
    EXPECT_EQ(radios.checked(), 2) << "one radio of a group at a time";
    EXPECT_FALSE(radios[1]->isChecked());
    EXPECT_EQ(radios[2]->objectName(), QStringLiteral("RadioButton3"));

    // The third value of an entry is its starting state. The second entry leaves it out and so
    // starts unchecked.
    Kit::OptionGroup checks = Kit::Checks(&window, QStringLiteral("GroupBox2"), QStringLiteral("چاپ"),
                                          {{QStringLiteral("CheckBox1"), QStringLiteral("الف"), true},
                                           {QStringLiteral("CheckBox2"), QStringLiteral("ب")},
                                           {QStringLiteral("CheckBox3"), QStringLiteral("ج"), true}});
    EXPECT_TRUE(checks[0]->isChecked());
    EXPECT_FALSE(checks[1]->isChecked());
    EXPECT_TRUE(checks[2]->isChecked()) << "check boxes are not exclusive";
    // The same group type serves radios and check boxes. The cast gives null for anything but a
    // real check box.
    EXPECT_TRUE(qobject_cast<QCheckBox *>(checks[1]));
}

TEST(WindowKitTest, DeclaredKeysMoveCloseStartAndStepTheList)
{
    QWidget window(nullptr, Qt::Window);
    auto *layout = new QVBoxLayout(&window);
    auto *a = Kit::Edit(&window, QStringLiteral("Edit1"));
    auto *hidden = Kit::Edit(&window, QStringLiteral("Edit2"));
    auto *disabled = Kit::Edit(&window, QStringLiteral("Edit3"));
    auto *save = Kit::Button(&window, QStringLiteral("BitBtn1"), QStringLiteral("ثبت"));
    auto *list = Kit::ListGrid(&window, QStringLiteral("DBGrid1"));
    list->setModel(rows(&window, 4));
    for (QWidget *w : std::initializer_list<QWidget *>{a, hidden, disabled, save, list})
        layout->addWidget(w);
    int inserted = 0, moved = 0, f2 = 0;
    // The braces name the members, which C++ requires in their declared order. The field a appears
    // in each key list, so all the keys below can be sent to it.
    Kit::DeclareKeys(&window,
                     {.enterOrder = {a, hidden, disabled, save},
                      .escapeCloses = {a},
                      .insertStarts = {a},
                      .insert = [&] { ++inserted; },
                      .list = list,
                      .listKeys = {a},
                      .listMoved = [&] { ++moved; },
                      .functionKeys = {{Qt::Key_F2, [&] { ++f2; }}}});
    window.show();
    // Hiding and disabling happen after the keys were declared, so Enter has to judge the fields
    // when it is pressed and not when the order was given.
    hidden->hide();
    disabled->setEnabled(false);
    // A widget reports focus only inside the active window, so without this the focus check could
    // not hold.
    QApplication::setActiveWindow(&window);

    a->setFocus();
    PressKey(a, Qt::Key_Return);
    EXPECT_TRUE(save->hasFocus()) << "Enter skips hidden and disabled fields";

    // The list has rows 0 to 3. End goes to 3 and Down stays there, Up goes to 2, Home to 0, and
    // the last Up stays at 0.
    const struct {
        int key;
        int row;
    } steps[] = {{Qt::Key_End, 3}, {Qt::Key_Down, 3}, {Qt::Key_Up, 2}, {Qt::Key_Home, 0}, {Qt::Key_Up, 0}};
    for (const auto &s : steps) {
        // The keys go to the edit field, not to the list, yet it is the list's row that moves.
        PressKey(a, s.key);
        EXPECT_EQ(Kit::ListRow(list), s.row) << "key " << s.key;
    }
    // One call for each of the five keys, including the two that met an end of the list and left
    // the row as it was.
    EXPECT_EQ(moved, 5);

    PressKey(a, Qt::Key_Insert);
    EXPECT_EQ(inserted, 1);
    PressKey(a, Qt::Key_F2);
    EXPECT_EQ(f2, 1) << "a function key the field does not use reaches the window";
    // Escape closes the window, so it has to be the last key tried.
    PressKey(a, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST(WindowKitTest, PopupPanelChoosesOnEnterAndDoubleClick)
{
    QWidget window(nullptr, Qt::Window);
    window.resize(400, 300);
    auto *field = Kit::Edit(&window, QStringLiteral("Edit4"));
    // Right and bottom of a Qt rectangle are its last pixels inside: 200 + 150 - 1 = 349 and 10 +
    // 24 - 1 = 33. The panel must therefore end at 349 and start at y = 33 + 3 = 36.
    field->setGeometry(200, 10, 150, 24);
    auto *panel = new Kit::PopupPanel(&window, QStringLiteral("Panel6"));
    panel->resize(180, 120);
    QTableView *grid = panel->addGrid(QStringLiteral("DBGrid3"));
    grid->setModel(rows(&window, 3));
    QToolButton *close = panel->addCloseButton();
    QList<int> chosen;
    QObject::connect(panel, &Kit::PopupPanel::chosen, &window, [&](int row) { chosen.append(row); });
    window.show();
    EXPECT_FALSE(panel->isVisible()) << "hidden until shown";

    panel->showUnder(field);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry().right(), field->geometry().right()) << "right edges meet";
    EXPECT_EQ(panel->y(), field->geometry().bottom() + 3);

    // Enter takes the current row, 2. The double click carries its own index, row 1, so the choice
    // must come from the signal and not from the current row.
    Kit::MoveListTo(grid, 2);
    PressKey(grid, Qt::Key_Enter);
    emit grid->doubleClicked(grid->model()->index(1, 0));
    EXPECT_EQ(chosen, (QList<int>{2, 1}));

    close->click();
    EXPECT_FALSE(panel->isVisible());
}

namespace {
// A small master-data window with one field, two buttons and a list of two rows. The using lines
// let the test call the base's save and delete steps directly.
class Things : public MasterDataWindow {
public:
    Things() : MasterDataWindow(QStringLiteral("Form_things"), QStringLiteral("چیزها"))
    {
        code = Kit::Edit(this, QStringLiteral("Edit1"));
        save = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("ثبت"));
        remove = Kit::Button(this, QStringLiteral("BitBtn2"), QStringLiteral("حذف"));
        auto *grid = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
        grid->setModel(rows(this, 2));
        // The list registered here is the one that list() and currentRow() answer for, and whose
        // chosen row a delete depends on.
        setList(grid, nullptr);
    }
    using MasterDataWindow::removeRecord;
    using MasterDataWindow::saveRecord;
    QLineEdit *code;
    QPushButton *save, *remove;
};
} // namespace

TEST(WindowKitTest, MasterDataSaveAndDeleteAskTheirQuestionFirst)
{
    Things window;
    const QString askSave = QStringLiteral("آيا ثبت شود؟");
    const QString askDelete = QStringLiteral("آيا حذف شود؟");
    int saved = 0, removed = 0;
    messages().clear();
    // Answers are used up in order, one for each question: the first save gets No, the second Yes.
    // The save without a question takes none.
    messages().answers = {false, true};
    EXPECT_FALSE(window.saveRecord(window.save, askSave, [&] { ++saved; })) << "No stops the save";
    EXPECT_TRUE(window.saveRecord(window.save, askSave, [&] { ++saved; }));
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(window.saveRecord(window.save, {}, [&] { ++saved; })) << "no question, no box";
    EXPECT_EQ(saved, 2);
    // The window must be shown and active for focus to count. The focus starts on the save button,
    // so its move to the field can be seen.
    window.show();
    QApplication::setActiveWindow(&window);
    window.save->setFocus();
    const QString taken = QStringLiteral("این کد قبلاً ثبت شده است");
    // The action's FieldError does not leave saveRecord. Its text is shown, the widget it names is
    // focused, and the call returns false.
    EXPECT_FALSE(window.saveRecord(window.save, {}, [&] { throw FieldError(taken, QStringLiteral("Edit1")); }));
    EXPECT_TRUE(window.code->hasFocus()) << "the field the check names takes the focus";

    // No answer is left for this call and none is needed: without a current row it returns false
    // before it asks.
    EXPECT_FALSE(window.removeRecord(window.remove, askDelete, [&] { ++removed; })) << "nothing chosen in the list";
    Kit::MoveListTo(window.list(), 1);
    EXPECT_EQ(window.currentRow(), 1);
    messages().answers = {false, true};
    EXPECT_FALSE(window.removeRecord(window.remove, askDelete, [&] { ++removed; }));
    EXPECT_TRUE(window.removeRecord(window.remove, askDelete, [&] { ++removed; }));
    EXPECT_EQ(removed, 1);
    // The complete record in order. The save without a question and the delete without a chosen
    // row left no entry.
    EXPECT_EQ(messages().texts(), (QStringList{askSave, askSave, taken, askDelete, askDelete}));
}

// A window shown modally tells the accessibility layer it is a modal
// dialog (a screen reader announces it, tools find the active dialog); shown
// without waiting it stays what it was, and Qt's own windows keep their roles.
TEST(WindowKitTest, ModalWindowsSayTheyAreDialogs)
{
    // The interface is used without a null check, so these helpers are only for widgets that have
    // one.
    auto role = [](QWidget *w) { return QAccessible::queryAccessibleInterface(w)->role(); };
    auto modal = [](QWidget *w) { return bool(QAccessible::queryAccessibleInterface(w)->state().modal); };

    KitWindow kit(QStringLiteral("Form_test"), QStringLiteral("آزمون"));
    const QAccessible::Role before = role(&kit);
    EXPECT_NE(before, QAccessible::Dialog);
    // Starts at a role no window should report, so a timer that never fired fails the check below.
    QAccessible::Role whileModal = QAccessible::NoRole;
    bool modalState = false;
    // execModal blocks, so the reading is queued first and runs inside its event loop. Closing the
    // window there ends the wait; without it the test would hang.
    QTimer::singleShot(0, &kit, [&] {
        whileModal = role(&kit);
        modalState = modal(&kit);
        kit.close();
    });
    kit.execModal(); // the kit's modal showing
    EXPECT_EQ(whileModal, QAccessible::Dialog);
    EXPECT_TRUE(modalState);
    EXPECT_EQ(role(&kit), before) << "shown without waiting again";
    EXPECT_FALSE(modal(&kit));

    // A plain window made modal by hand (the menu's and the review's own
    // waiting loops), and one shown without waiting.
    QWidget plain(nullptr, Qt::Window);
    plain.show();
    EXPECT_NE(role(&plain), QAccessible::Dialog);
    plain.hide();
    // Qt ignores a change of modality on a visible window, hence the hide before it and the show
    // after it.
    plain.setWindowModality(Qt::ApplicationModal);
    plain.show();
    EXPECT_EQ(role(&plain), QAccessible::Dialog);
    plain.close();

    QDialog dialog;
    EXPECT_EQ(role(&dialog), QAccessible::Dialog);
    QMainWindow main;
    EXPECT_EQ(role(&main), QAccessible::Window);
    // Its parent is still set to application modal, but the role depends on the widget being a
    // window itself.
    QWidget inside(&plain);
    EXPECT_EQ(role(&inside), QAccessible::Client) << "a part of a window is no dialog";
}
