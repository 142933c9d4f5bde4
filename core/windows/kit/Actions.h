#pragma once
// A window's commands declared once: each a button named `name` showing
// `caption`, an optional key, and the handler. The table makes the buttons,
// runs the handler through runAction when a button is clicked or its key
// pressed (a UserError or a database error shows its message), and leaves
// the layout to the window.
//
//     Kit::ActionTable actions(this, {
//         {"BitBtn3", "ایجاد", Qt::Key_Insert, [this] { create(); }},
//         {"BitBtn6", "چاپ", 0, [this] { print(); }},
//     });
//     layout->addLayout(Kit::ButtonRow({actions.button("BitBtn3")}, {actions.button("BitBtn6")}));
//     actions.keysIn({Edit1}); // Insert in the number field creates

#include <QList>
#include <QString>
#include <functional>

class QPushButton;
class QWidget;

namespace Kit {

struct Action {
    QString name;    ///< the button's objectName
    QString caption; ///< its text
    int key = 0;     ///< Qt::Key_...: the button's description names it; 0 for none
    std::function<void()> handler;
};

class ActionTable {
public:
    ActionTable() = default;
    /// Makes a button on `parent` for each action and connects it.
    ActionTable(QWidget *parent, const QList<Action> &actions);

    /// The button of the action named `name`, null when there is none.
    QPushButton *button(const QString &name) const;
    QPushButton *operator[](int i) const { return m_buttons.at(i); }
    const QList<QPushButton *> &buttons() const { return m_buttons; }
    /// Runs the action named `name` through runAction; false when it did
    /// not finish or there is no such action.
    bool run(const QString &name) const;
    /// Each action's key pressed in one of `controls` runs the action (other
    /// keys pass on).
    void keysIn(const QList<QWidget *> &controls) const;
    /// True when `key` is an action's key and ran it.
    bool runKey(int key) const;

private:
    QList<Action> m_actions;
    QList<QPushButton *> m_buttons;
};

} // namespace Kit
