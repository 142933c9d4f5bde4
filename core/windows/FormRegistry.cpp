/*
 * Keeps two tables under the lower-cased window name, the factories and the windows made from
 * them, so that names match in any case and a window is built once and then shared.
 */
#include "FormRegistry.h"

namespace {
QHash<QString, FormRegistry::Factory> &factories()
{
    static QHash<QString, FormRegistry::Factory> f;
    return f;
}
// A QPointer turns null by itself when its window is deleted, so form() then builds a new one
// instead of returning a dead pointer.
QHash<QString, QPointer<QWidget>> &created()
{
    static QHash<QString, QPointer<QWidget>> c;
    return c;
}
} // namespace

void FormRegistry::registerForm(const QString &name, const Factory &factory)
{
    factories().insert(name.toLower(), factory);
}

bool FormRegistry::has(const QString &name) { return factories().contains(name.toLower()); }

QWidget *FormRegistry::form(const QString &name)
{
    const QString key = name.toLower();
    if (QWidget *w = created().value(key))
        return w;
    const auto it = factories().constFind(key);
    if (it == factories().constEnd())
        return nullptr;
    QWidget *w = (*it)();
    if (w && w->objectName().isEmpty())
        w->setObjectName(name);
    created().insert(key, w);
    return w;
}

QWidget *FormRegistry::existing(const QString &name) { return created().value(name.toLower()); }

void FormRegistry::reset()
{
    // The null check also covers a window that was deleted along with its parent earlier in this
    // loop.
    for (auto &w : created())
        if (w)
            delete w.data();
    created().clear();
}
