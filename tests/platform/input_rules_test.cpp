// The program's one input rule, installed by the test entry as by main():
// digits of every form typed into any field arrive as Latin digits, fields of
// a digit kind refuse other characters (typed or pasted), Enter presses a
// focused button and Escape closes the window when nothing on the way used it.

#include "KeyInput.h"
#include "windows/ui/InputRuleFilter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Each string holds the ten digits in order, so position equals value: mid(1, 4) is 1 to 4 and
// left(3) is 0 to 2 in each form. Persian and Arabic-Indic digits are different code points even
// where they look alike.
const QString Persian = QStringLiteral("۰۱۲۳۴۵۶۷۸۹");
const QString ArabicIndic = QStringLiteral("٠١٢٣٤٥٦٧٨٩");
const QString Latin = QStringLiteral("0123456789");

} // namespace

TEST(InputRulesTest, EveryDigitFormArrivesLatinInEveryKindOfEditor)
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *spin = new QSpinBox(&window);
    // A QSpinBox stops at 99 by default, which would refuse the 1234 typed below.
    spin->setRange(0, 999999);
    auto *combo = new QComboBox(&window);
    combo->setEditable(true);
    auto *grid = new QTableWidget(1, 1, &window);
    grid->setItem(0, 0, new QTableWidgetItem);
    auto *layout = new QVBoxLayout(&window);
    for (QWidget *w : std::initializer_list<QWidget *>{edit, spin, combo, grid})
        layout->addWidget(w);
    window.show();

    for (const QString &digits : {Persian, ArabicIndic, Latin}) {
        SCOPED_TRACE(digits.toStdString());
        edit->clear();
        TypeText(edit, QStringLiteral("سند ") + digits);
        EXPECT_EQ(edit->text(), QStringLiteral("سند ") + Latin) << "a free-text field too";

        spin->clear();
        // Four digits only, because all ten would make 123456789, past the maximum of 999999.
        TypeText(spin, digits.mid(1, 4));
        EXPECT_EQ(spin->value(), 1234);

        combo->clearEditText();
        TypeText(combo, digits);
        EXPECT_EQ(combo->currentText(), Latin);
    }

    // The grid creates its line edit only when editing starts, so this shows that the rule also
    // reaches an editor born after the window was shown.
    grid->editItem(grid->item(0, 0));
    auto *cell = grid->findChild<QLineEdit *>();
    ASSERT_TRUE(cell);
    TypeText(cell, ArabicIndic.left(3));
    EXPECT_EQ(cell->text(), QStringLiteral("012"));
}

TEST(InputRulesTest, AFreeTextFieldMayKeepTypedDigitsAFieldOfADigitKindNever)
{
    QLineEdit note, code;
    InputRules::KeepTypedDigits(&note);
    // One digit of each form, Persian, Arabic-Indic and Latin, so a conversion of either foreign
    // form would change the text.
    TypeText(&note, QStringLiteral("۱٢3"));
    EXPECT_EQ(note.text(), QStringLiteral("۱٢3"));

    code.setValidator(new FieldKindValidator(FieldKind::Code, &code));
    InputRules::MarkKind(&code, FieldKind::Code);
    // Asked for after the field was marked as a Code, and still refused: the kind wins over the
    // wish to keep digits, and the three forms arrive as 123.
    InputRules::KeepTypedDigits(&code);
    EXPECT_FALSE(InputRules::KeepsTypedDigits(&code));
    TypeText(&code, QStringLiteral("۱٢3"));
    EXPECT_EQ(code.text(), QStringLiteral("123"));

    // A password is asked for with the keys it was set with.
    QLineEdit secret;
    // The password echo mode is enough by itself; KeepTypedDigits is not called for this field.
    secret.setEchoMode(QLineEdit::Password);
    TypeText(&secret, QStringLiteral("۱٢3"));
    EXPECT_EQ(secret.text(), QStringLiteral("۱٢3"));
}

TEST(InputRulesTest, FieldKindsTakeOnlyTheirCharactersTypedOrPasted)
{
    struct Case {
        FieldKind kind;
        QString input;
        QString typed;  // what typing it key by key leaves
        QString pasted; // what inserting it at once leaves
    };
    // Typing and pasting part ways on bad input. Keys are judged one at a time, so 11a0 leaves
    // 110, while a paste is taken or refused whole and leaves the field empty. Spaces around a
    // code are dropped either way. In 1403//01/1/5 the typed second slash and the slash after the
    // single 1 are refused, which leaves 1403/01/15; in 1.2.3 the second point is refused, which
    // leaves 1.23.
    const QList<Case> cases{
        {FieldKind::Code, QStringLiteral("۱۱٠1"), QStringLiteral("1101"), QStringLiteral("1101")},
        {FieldKind::Code, QStringLiteral("11a0"), QStringLiteral("110"), QString()},
        {FieldKind::Code, QStringLiteral(" ۴۲ "), QStringLiteral("42"), QStringLiteral("42")},
        {FieldKind::Number, QStringLiteral("-12"), QStringLiteral("12"), QString()},
        {FieldKind::Date, QStringLiteral("۱۴۰۳/۰۱/۱۵"), QStringLiteral("1403/01/15"), QStringLiteral("1403/01/15")},
        {FieldKind::Date, QStringLiteral("14x03"), QStringLiteral("1403"), QString()},
        {FieldKind::Date, QStringLiteral("1403//01/1/5"), QStringLiteral("1403/01/15"), QString()},
        {FieldKind::Amount, QStringLiteral("-۱,۲۳۴.۵"), QStringLiteral("-1,234.5"), QStringLiteral("-1,234.5")},
        {FieldKind::Amount, QStringLiteral("abc"), QString(), QString()},
        {FieldKind::Amount, QStringLiteral("1.2.3"), QStringLiteral("1.23"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        QLineEdit typed, pasted;
        for (QLineEdit *e : {&typed, &pasted}) {
            e->setValidator(new FieldKindValidator(c.kind, e));
            InputRules::MarkKind(e, c.kind);
        }
        TypeText(&typed, c.input);
        EXPECT_EQ(typed.text(), c.typed);
        // insert() hands over the whole text at once without key events, which is how a paste
        // arrives.
        pasted.insert(c.input);
        EXPECT_EQ(pasted.text(), c.pasted);
    }
}

TEST(InputRulesTest, EnterPressesTheFocusedButtonUnlessItHandlesEnterItself)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *plain = new QPushButton(QStringLiteral("نمايش"), &window);
    auto *own = new QPushButton(QStringLiteral("ثبت"), &window);
    auto *check = new QCheckBox(&window);
    for (QWidget *w : std::initializer_list<QWidget *>{plain, own, check})
        layout->addWidget(w);
    int plainClicks = 0, ownClicks = 0, ownEnters = 0;
    QObject::connect(plain, &QPushButton::clicked, [&] { ++plainClicks; });
    QObject::connect(own, &QPushButton::clicked, [&] { ++ownClicks; });
    // Stands for a button with its own Enter handling: returning true ends delivery, so the button
    // itself never sees the key. It looks for Key_Return alone, not the keypad's Key_Enter.
    struct EnterHook : QObject {
        int *count;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Return) {
                ++*count;
                return true;
            }
            return false;
        }
    } hook;
    // Set before the filter is installed, because count holds no valid pointer until here.
    hook.count = &ownEnters;
    own->installEventFilter(&hook);
    window.show();

    PressKey(plain, Qt::Key_Return);
    // The keypad's Enter has its own key code and carries KeypadModifier, so that modifier must
    // not block the press the way Ctrl does below.
    PressKey(plain, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(plainClicks, 2);
    PressKey(plain, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(plainClicks, 2) << "Ctrl+Enter is not a press";

    // The filter uses the key up, so the rule must not add a click of its own.
    PressKey(own, Qt::Key_Return);
    EXPECT_EQ(ownEnters, 1);
    EXPECT_EQ(ownClicks, 0);

    PressKey(check, Qt::Key_Return);
    EXPECT_FALSE(check->isChecked()) << "Enter does not tick a box";

    // A disabled button must not be pressed by Enter, so the count stays at 2.
    plain->setEnabled(false);
    PressKey(plain, Qt::Key_Return);
    EXPECT_EQ(plainClicks, 2);
}

TEST(InputRulesTest, EscapeClosesTheWindowWhenNothingOnTheWayUsesIt)
{
    // A tool window with a plain field, a field that binds Escape, a grid
    // and an editable combo box.
    QWidget window(nullptr, Qt::Window);
    auto *layout = new QVBoxLayout(&window);
    auto *plain = new QLineEdit(&window);
    auto *own = new QLineEdit(&window);
    auto *grid = new QTableWidget(1, 1, &window);
    grid->setItem(0, 0, new QTableWidgetItem);
    for (QWidget *w : std::initializer_list<QWidget *>{plain, own, grid})
        layout->addWidget(w);
    int ownEscapes = 0;
    // Stands for a field that has its own use for Escape: it counts the key and ends its delivery,
    // so the window must stay open.
    struct EscapeHook : QObject {
        int *count;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
                ++*count;
                return true;
            }
            return false;
        }
    } hook;
    hook.count = &ownEscapes;
    own->installEventFilter(&hook);

    window.show();
    PressKey(own, Qt::Key_Escape);
    EXPECT_EQ(ownEscapes, 1);
    EXPECT_TRUE(window.isVisible());

    // Escape in an open cell editor belongs to the editing, so it may end that but not travel on
    // to the window.
    grid->editItem(grid->item(0, 0));
    auto *cell = grid->findChild<QLineEdit *>();
    ASSERT_TRUE(cell);
    PressKey(cell, Qt::Key_Escape);
    // Lets posted events run first, so that a close which was only queued would show in the check.
    QApplication::processEvents();
    EXPECT_TRUE(window.isVisible()) << "Escape only leaves the grid editor";

    // Comes last for this window, since it closes it and the checks above need it open.
    PressKey(plain, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());

    // A window that binds Escape itself keeps it.
    struct OwnEscape : QWidget {
        int escapes = 0;
        OwnEscape() : QWidget(nullptr, Qt::Window) {}
        // The press starts at the child field, which has no use for Escape, and travels up to
        // here. Leaving the event accepted marks the key as used; other keys go to the base class
        // so that they keep their normal handling.
        void keyPressEvent(QKeyEvent *e) override
        {
            if (e->key() == Qt::Key_Escape)
                ++escapes;
            else
                QWidget::keyPressEvent(e);
        }
    } bound;
    auto *field = new QLineEdit(&bound);
    bound.show();
    PressKey(field, Qt::Key_Escape);
    EXPECT_EQ(bound.escapes, 1);
    EXPECT_TRUE(bound.isVisible());

    // The main window never closes on Escape; a dialog closes as it always did.
    QMainWindow main;
    auto *central = new QLineEdit(&main);
    main.setCentralWidget(central);
    main.show();
    // The same kind of field let the tool window close above; here only the type of the window
    // differs.
    PressKey(central, Qt::Key_Escape);
    EXPECT_TRUE(main.isVisible());
    QDialog dialog;
    auto *button = new QPushButton(&dialog);
    dialog.show();
    // The button leaves Escape alone, so it travels up to QDialog, whose own handling is to
    // reject.
    PressKey(button, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}
