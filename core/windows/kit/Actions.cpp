/*
 * Turns a list of actions into buttons and runs their handlers by click, by name or by key, each
 * time through runAction. The two lists run in parallel: a button has the index of its action.
 */
#include "Actions.h"

#include "ui/MessageService.h"
#include "windows/kit/Controls.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>

namespace Kit {

ActionTable::ActionTable(QWidget *parent, const QList<Action> &actions) : m_actions(actions)
{
    for (const Action &a : actions) {
        const QString key = a.key ? QKeySequence(a.key).toString(QKeySequence::PortableText) : QString();
        QPushButton *b = Button(parent, a.name, a.caption, key);
        QObject::connect(b, &QPushButton::clicked, b, [handler = a.handler] { runAction(handler); });
        m_buttons << b;
    }
}

QPushButton *ActionTable::button(const QString &name) const
{
    for (int i = 0; i < m_actions.size(); ++i)
        if (m_actions.at(i).name == name)
            return m_buttons.at(i);
    return nullptr;
}

bool ActionTable::run(const QString &name) const
{
    for (const Action &a : m_actions)
        if (a.name == name)
            return runAction(a.handler);
    return false;
}

// True means the key was taken, even when the handler did not finish. The first action with the
// key wins, and modifiers are not compared.
bool ActionTable::runKey(int key) const
{
    for (const Action &a : m_actions)
        if (a.key && a.key == key) {
            runAction(a.handler);
            return true;
        }
    return false;
}

void ActionTable::keysIn(const QList<QWidget *> &controls) const
{
    // The key handlers hold a copy of the actions, so they do not depend on the table staying
    // alive.
    const QList<Action> actions = m_actions;
    for (QWidget *w : controls)
        OnKey(w, [actions](QKeyEvent *k) {
            for (const Action &a : actions)
                if (a.key && a.key == k->key()) {
                    runAction(a.handler);
                    return true;
                }
            return false;
        });
}

} // namespace Kit
