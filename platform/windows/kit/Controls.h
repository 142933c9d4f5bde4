#pragma once
// The window kit's plain pieces: controls made with their names, option
// groups from a list, and the keyboard conventions of a window declared once.
// A window is written as a description of its controls on top of these; the
// kit has no behaviour of its own beyond what the windows do by hand.
//
//     auto *save = Kit::Button(this, "BitBtn1", "ثبت");
//     Kit::OptionGroup nature = Kit::Radios(this, "GroupBox1", "ماهیت",
//                                           {{"RadioButton1", "بدهکار"}, {"RadioButton2", "بستانکار"}});
//     Kit::DeclareKeys(this, {.enterOrder = {Edit1, Edit2, save}, .escapeCloses = {Edit1, Edit2}});

#include <QList>
#include <QString>
#include <Qt>
#include <functional>

class QAbstractButton;
class QAbstractItemView;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace Kit {

// ---- named controls --------------------------------------------------------

/// Names a control: `name` as its objectName, `caption` as its text (buttons,
/// labels, group boxes: their accessible name is the text they show, and
/// follows it when a window changes it) or else as its accessible name
/// (screen readers and UI automation find a control by its caption),
/// `description` as its accessible description. An empty caption leaves the
/// text and the accessible name alone. Returns the control.
template <class W>
W *Named(W *control, const QString &name, const QString &caption = {}, const QString &description = {});
void Name(QWidget *control, const QString &name, const QString &caption = {}, const QString &description = {});

QPushButton *Button(QWidget *parent, const QString &name, const QString &caption, const QString &description = {});
QToolButton *ToolButton(QWidget *parent, const QString &name, const QString &caption, const QString &description = {});
QLabel *Label(QWidget *parent, const QString &name, const QString &caption = {});
/// The centred bold title at the top of a window, 1.3 times the window's
/// font (sized in pixels or in points).
QLabel *Title(QWidget *parent, const QString &name, const QString &text = {});
/// The vertical layout of `window`, headed by a centred label named `name`
/// that shows `caption`; the label goes to `heading`.
QVBoxLayout *HeadedLayout(QWidget *window, QLabel **heading, const QString &caption, const QString &name);
/// A line edit; its caption is the accessible name (its label shows it).
QLineEdit *Edit(QWidget *parent, const QString &name, const QString &caption = {}, const QString &description = {});
QRadioButton *Radio(QWidget *parent, const QString &name, const QString &caption, const QString &description = {});
QCheckBox *Check(QWidget *parent, const QString &name, const QString &caption, const QString &description = {});
/// A hidden control named `name`: the boxes windows pass values through
/// under their names (a code, a nature, a step).
template <class W> W *Hidden(QWidget *parent, const QString &name);

/// A row of buttons: `first` from the start of the row, a stretch, then
/// `last`.
QHBoxLayout *ButtonRow(const QList<QWidget *> &first, const QList<QWidget *> &last = {});

// ---- option groups ---------------------------------------------------------

/// One choice of an option group.
struct Option {
    QString name;
    QString caption;
    bool checked = false; ///< check boxes: checked at start (radios take `byDefault`)
};

/// Radio buttons or check boxes in a group box, in the order given.
struct OptionGroup {
    QGroupBox *box = nullptr;
    QList<QAbstractButton *> buttons;

    QAbstractButton *operator[](int i) const { return buttons.at(i); }
    /// The index of the first checked button, -1 when none is.
    int checked() const;
    /// Checks the button at `i` (its radio siblings uncheck themselves).
    void check(int i) const;
};

/// A group box `name` titled `title` holding one radio button per option,
/// the `byDefault`-th checked (none when -1), laid out in a row or a column.
OptionGroup Radios(QWidget *parent, const QString &name, const QString &title, const QList<Option> &options,
                   int byDefault = 0, Qt::Orientation orientation = Qt::Horizontal);
/// The same with check boxes, each checked as its option says.
OptionGroup Checks(QWidget *parent, const QString &name, const QString &title, const QList<Option> &options,
                   Qt::Orientation orientation = Qt::Vertical);

// ---- keyboard conventions --------------------------------------------------

/// Calls `handler` for the key presses that reach the widget; a true result
/// eats the key. Escape, Insert and Delete on a hooked widget reach its
/// handler even where a shortcut would take them.
void OnKey(QWidget *widget, std::function<bool(QKeyEvent *)> handler);
/// True for Return and keypad Enter.
bool IsEnter(const QKeyEvent *event);

/// Enter in each control moves the focus to the next one of the list that
/// is visible and enabled (Enter on the last one is left alone).
void EnterOrder(const QList<QWidget *> &order);
/// Escape in each control closes `window`.
void EscapeCloses(QWidget *window, const QList<QWidget *> &controls);
/// Escape in each control calls `action` (a window that returns to its
/// first field instead of closing).
void OnEscape(const QList<QWidget *> &controls, const std::function<void()> &action);
/// Enter (Return or keypad Enter) in each control calls `action`.
void OnEnter(const QList<QWidget *> &controls, const std::function<void()> &action);
/// Home, End, Up and Down in each control move the current row of `list`
/// to the first, last, previous and next row (never past the ends); then
/// `moved` is called.
void ListKeys(QAbstractItemView *list, const QList<QWidget *> &controls, const std::function<void()> &moved = {});
/// Moves the list's current row (selecting it); rows outside are ignored.
void MoveListTo(QAbstractItemView *list, int row);
/// The list's current row, -1 when there is none.
int ListRow(const QAbstractItemView *list);
/// The four record buttons under a list (first, prior, next, last; the
/// first at the right), named nbFirst ... nbLast inside a box named `name`.
QWidget *ListNavigator(QAbstractItemView *list, const QString &name, QWidget *parent);

/// A function key of a window and what it does.
struct FunctionKey {
    int key; ///< Qt::Key_F1 ...
    std::function<void()> action;
};

/// A window's keyboard conventions in one declaration.
struct Keys {
    QList<QWidget *> enterOrder = {};     ///< Enter moves along these
    QList<QWidget *> escapeCloses = {};   ///< Escape in these closes the window
    QList<QWidget *> insertStarts = {};   ///< Insert in these calls `insert`
    std::function<void()> insert = {};    ///< starts a new record
    QAbstractItemView *list = nullptr;    ///< the bound list of `listKeys`
    QList<QWidget *> listKeys = {};       ///< Home/End/Up/Down in these move `list`
    std::function<void()> listMoved = {}; ///< after each move of `list`
    QList<FunctionKey> functionKeys = {}; ///< pressed anywhere in the window
};
void DeclareKeys(QWidget *window, const Keys &keys);

/// Function keys pressed anywhere in the window (a key its control does
/// not use reaches the window) call their actions.
void FunctionKeys(QWidget *window, const QList<FunctionKey> &keys);

// ---- template ----------------------------------------------------------------

template <class W> W *Named(W *control, const QString &name, const QString &caption, const QString &description)
{
    Name(control, name, caption, description);
    return control;
}

template <class W> W *Hidden(QWidget *parent, const QString &name)
{
    W *control = Named(new W(parent), name);
    control->hide();
    return control;
}

} // namespace Kit
