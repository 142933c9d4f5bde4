/*
 * Makes named Qt controls and option groups, and ties keys to them through event filters. The
 * control makers hand a new widget to Name(), which stores its object name and puts the caption
 * where that kind of widget shows it. The key functions hook a handler to a widget with OnKey(); a
 * handler returns true to eat the key and false to let it go on, so several hooks can share one
 * widget. DeclareKeys() applies a whole set of them to a window, and list movement from keys and
 * from the record buttons ends in MoveListTo().
 */
#include "Controls.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace Kit {

void Name(QWidget *control, const QString &name, const QString &caption, const QString &description)
{
    control->setObjectName(name);
    if (!caption.isEmpty()) {
        // A control that shows its caption is announced by the caption it
        // shows at the time (Qt reads the text while no fixed accessible
        // name is set, and tells the screen reader when it changes); a
        // fixed name would keep the first caption after a window changes
        // the text. A field shows no caption of its own: it is named.
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->setText(caption);
        else if (auto *label = qobject_cast<QLabel *>(control))
            label->setText(caption);
        else if (auto *box = qobject_cast<QGroupBox *>(control))
            box->setTitle(caption);
        else
            control->setAccessibleName(caption);
    }
    if (!description.isEmpty())
        control->setAccessibleDescription(description);
}

QPushButton *Button(QWidget *parent, const QString &name, const QString &caption, const QString &description)
{
    return Named(new QPushButton(parent), name, caption, description);
}

QToolButton *ToolButton(QWidget *parent, const QString &name, const QString &caption, const QString &description)
{
    return Named(new QToolButton(parent), name, caption, description);
}

QLabel *Label(QWidget *parent, const QString &name, const QString &caption)
{
    return Named(new QLabel(parent), name, caption);
}

QVBoxLayout *HeadedLayout(QWidget *window, QLabel **heading, const QString &caption, const QString &name)
{
    // Becomes the layout of the window at once; a Qt widget holds one layout, so the window must
    // not have another already.
    auto *layout = new QVBoxLayout(window);
    *heading = Label(window, name, caption);
    (*heading)->setAlignment(Qt::AlignCenter);
    layout->addWidget(*heading);
    return layout;
}

QLabel *Title(QWidget *parent, const QString &name, const QString &text)
{
    QLabel *title = Label(parent, name, text);
    // Works on a copy of the label's font, in the unit the font uses: 13 pixels become 17 (16.9
    // rounded), 10 points become 13. Qt reports a pixel size of -1 for a font sized in points,
    // which is what the test relies on.
    QFont big = title->font();
    // The application font may be sized in pixels or in points.
    if (big.pixelSize() > 0)
        big.setPixelSize(qRound(big.pixelSize() * 1.3));
    else
        big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    return title;
}

QLineEdit *Edit(QWidget *parent, const QString &name, const QString &caption, const QString &description)
{
    return Named(new QLineEdit(parent), name, caption, description);
}

QRadioButton *Radio(QWidget *parent, const QString &name, const QString &caption, const QString &description)
{
    return Named(new QRadioButton(parent), name, caption, description);
}

QCheckBox *Check(QWidget *parent, const QString &name, const QString &caption, const QString &description)
{
    return Named(new QCheckBox(parent), name, caption, description);
}

QHBoxLayout *ButtonRow(const QList<QWidget *> &first, const QList<QWidget *> &last)
{
    auto *row = new QHBoxLayout;
    for (QWidget *b : first)
        row->addWidget(b);
    row->addStretch();
    for (QWidget *b : last)
        row->addWidget(b);
    return row;
}

// ---- option groups ---------------------------------------------------------

int OptionGroup::checked() const
{
    // Several check boxes can be checked at once; the lowest index is the one returned.
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return i;
    return -1;
}

void OptionGroup::check(int i) const
{
    // An index outside the group changes nothing, which is how a default of -1 leaves a radio
    // group without a choice.
    if (i >= 0 && i < buttons.size())
        buttons[i]->setChecked(true);
}

namespace {

template <class B>
OptionGroup group(QWidget *parent, const QString &name, const QString &title, const QList<Option> &options,
                  Qt::Orientation orientation)
{
    OptionGroup g;
    g.box = Named(new QGroupBox(parent), name, title);
    // Qt mirrors a left-to-right box layout in a right-to-left window, so the first option then
    // stands at the right.
    auto *row =
        new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, g.box);
    for (const Option &o : options) {
        // The group box is the parent of its buttons: Qt makes radio buttons exclusive among
        // siblings, so two groups in one window do not uncheck each other.
        auto *b = Named(new B(g.box), o.name, o.caption);
        row->addWidget(b);
        g.buttons.append(b);
    }
    return g;
}

} // namespace

OptionGroup Radios(QWidget *parent, const QString &name, const QString &title, const QList<Option> &options,
                   int byDefault, Qt::Orientation orientation)
{
    OptionGroup g = group<QRadioButton>(parent, name, title, options, orientation);
    g.check(byDefault);
    return g;
}

OptionGroup Checks(QWidget *parent, const QString &name, const QString &title, const QList<Option> &options,
                   Qt::Orientation orientation)
{
    OptionGroup g = group<QCheckBox>(parent, name, title, options, orientation);
    // Buttons were appended in the order of the options, so one index serves both lists.
    for (int i = 0; i < options.size(); ++i)
        g.buttons[i]->setChecked(options[i].checked);
    return g;
}

// ---- keys ------------------------------------------------------------------

namespace {

// Event filter that passes key presses to a handler. The hooked widget is its parent and deletes
// it. Qt runs the filter installed last first, and a true result keeps the key from filters
// installed earlier as well as from the widget.
class KeyHook : public QObject {
public:
    KeyHook(QWidget *w, std::function<bool(QKeyEvent *)> h) : QObject(w), m_handler(std::move(h)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            return m_handler(static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::ShortcutOverride) {
            // Keys the window handles itself (Escape, Insert, Delete) must
            // reach it, not a shortcut.
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Insert || key == Qt::Key_Delete)
                event->accept();
        }
        return false;
    }

private:
    std::function<bool(QKeyEvent *)> m_handler;
};

} // namespace

void OnKey(QWidget *widget, std::function<bool(QKeyEvent *)> handler)
{
    // Adds a hook and replaces none: hooking a widget twice leaves both handlers in place.
    widget->installEventFilter(new KeyHook(widget, std::move(handler)));
}

bool IsEnter(const QKeyEvent *event) { return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter; }

void EnterOrder(const QList<QWidget *> &order)
{
    for (int i = 0; i < order.size(); ++i) {
        // The handler keeps its own copy of the list, so the caller's may go. The widgets are held
        // as plain pointers and must live as long as the hooked control can receive keys.
        OnKey(order[i], [order, i](QKeyEvent *e) {
            if (!IsEnter(e))
                return false;
            // Visibility and enabled state are read at the key press, not at the declaration. With
            // A, B, C and B hidden at that moment, Enter in A goes to C.
            for (int k = i + 1; k < order.size(); ++k) {
                if (order[k]->isVisible() && order[k]->isEnabled()) {
                    order[k]->setFocus();
                    return true;
                }
            }
            // With no later control to go to, the key is passed on, so the widget or another hook
            // can still use Enter.
            return false;
        });
    }
}

void EscapeCloses(QWidget *window, const QList<QWidget *> &controls)
{
    OnEscape(controls, [window] { window->close(); });
}

void OnEscape(const QList<QWidget *> &controls, const std::function<void()> &action)
{
    for (QWidget *c : controls)
        OnKey(c, [action](QKeyEvent *e) {
            if (e->key() != Qt::Key_Escape)
                return false;
            action();
            return true;
        });
}

void OnEnter(const QList<QWidget *> &controls, const std::function<void()> &action)
{
    for (QWidget *c : controls)
        OnKey(c, [action](QKeyEvent *e) {
            if (!IsEnter(e))
                return false;
            action();
            return true;
        });
}

int ListRow(const QAbstractItemView *list)
{
    const QModelIndex i = list->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void MoveListTo(QAbstractItemView *list, int row)
{
    QAbstractItemModel *model = list->model();
    // Callers may pass a computed row unchecked: the -1 that "last" gives for an empty list is
    // dropped here.
    if (!model || row < 0 || row >= model->rowCount())
        return;
    // Not selectRow(): before the first layout of a right-to-left grid it
    // finds no column and clears the current row.
    const QModelIndex i = model->index(row, 0);
    // Sets the current row and replaces the selection with that whole row in one step, so the two
    // cannot differ after a move.
    list->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollTo(i);
}

QWidget *ListNavigator(QAbstractItemView *list, const QString &name, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(name);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // Each target function maps the current row and the row count to the row to go to. With 5
    // rows, "next" on row 4 gives min(4, 5) = 4 and stays. With no current row (-1), "prior" gives
    // max(0, -2) = 0 and "next" gives min(4, 0) = 0, so both start at the first row.
    const struct {
        const char *name;
        const char *text;
        int (*target)(int current, int count);
    } buttons[] = {{"nbFirst", "\u25B6|", [](int, int) { return 0; }},
                   {"nbPrior", "\u25B6", [](int c, int) { return qMax(0, c - 1); }},
                   {"nbNext", "\u25C0", [](int c, int n) { return qMin(n - 1, c + 1); }},
                   {"nbLast", "|\u25C0", [](int, int n) { return n - 1; }}};
    for (const auto &b : buttons) {
        QToolButton *button = ToolButton(box, QString::fromLatin1(b.name), QString::fromUtf8(b.text));
        // The arrows keep their own order inside the button.
        button->setLayoutDirection(Qt::LeftToRight);
        // A click must not take the focus from the field or list the user is working in.
        button->setFocusPolicy(Qt::NoFocus);
        const auto target = b.target;
        // The list is the context object of the connection, so Qt drops the connection when the
        // list is destroyed and the captured pointer is not used after that.
        QObject::connect(button, &QToolButton::clicked, list, [list, target] {
            const int rows = list->model() ? list->model()->rowCount() : 0;
            if (rows > 0)
                MoveListTo(list, target(ListRow(list), rows));
        });
        row->addWidget(button);
    }
    row->addStretch();
    return box;
}

void ListKeys(QAbstractItemView *list, const QList<QWidget *> &controls, const std::function<void()> &moved)
{
    for (QWidget *c : controls)
        OnKey(c, [list, moved](QKeyEvent *e) {
            // Counted at each key press, since the model or its rows may have changed since the
            // hook was made. Without a model the count is 0.
            const int rows = list->model() ? list->model()->rowCount() : 0;
            const int row = ListRow(list);
            int to = 0;
            switch (e->key()) {
            case Qt::Key_Home:
                to = 0;
                break;
            case Qt::Key_End:
                // On an empty list this is -1, which MoveListTo() ignores.
                to = rows - 1;
                break;
            case Qt::Key_Up:
                to = qMax(0, row - 1);
                break;
            case Qt::Key_Down:
                to = qMin(rows - 1, row + 1);
                break;
            default:
                return false;
            }
            // The key is eaten and `moved` is called even when the row stays the same, as with
            // Down on the last row.
            MoveListTo(list, to);
            if (moved)
                moved();
            return true;
        });
}

namespace {

// Event filter for a window's function keys. It compares the key alone, so Shift+F2 acts like F2,
// and when a key is listed twice the first entry wins. The window is its parent and deletes it.
class FunctionKeyFilter : public QObject {
public:
    FunctionKeyFilter(QWidget *window, QList<FunctionKey> keys) : QObject(window), m_keys(std::move(keys)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        for (const FunctionKey &k : m_keys)
            if (k.key == key) {
                k.action();
                return true;
            }
        return false;
    }

private:
    QList<FunctionKey> m_keys;
};

} // namespace

void FunctionKeys(QWidget *window, const QList<FunctionKey> &keys)
{
    if (!keys.isEmpty())
        window->installEventFilter(new FunctionKeyFilter(window, keys));
}

// The hooks may overlap on one control: each handler answers its own keys (Enter, Escape, Insert,
// or the four list keys) and returns false for the rest. A new hook that returns true for one of
// these keys would take it from those installed earlier.
void DeclareKeys(QWidget *window, const Keys &keys)
{
    EnterOrder(keys.enterOrder);
    EscapeCloses(window, keys.escapeCloses);
    if (keys.insert)
        for (QWidget *c : keys.insertStarts)
            OnKey(c, [insert = keys.insert](QKeyEvent *e) {
                if (e->key() != Qt::Key_Insert)
                    return false;
                insert();
                return true;
            });
    // Without a list, `listKeys` and `listMoved` have no effect.
    if (keys.list)
        ListKeys(keys.list, keys.listKeys, keys.listMoved);
    FunctionKeys(window, keys.functionKeys);
}

} // namespace Kit
