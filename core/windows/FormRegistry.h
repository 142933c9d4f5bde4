#pragma once
// Long-lived windows, reached by their instance names ("Form_new_sanad",
// "Form_kart_moin") and created on first use. The main menu, which cannot
// include later subsystems, opens windows only through here. Each subsystem
// library offers a registration function that main() calls. A window whose
// subsystem is not built has no factory, and the menu item that opens it
// stays disabled.

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class FormRegistry {
public:
    using Factory = std::function<QWidget *()>;

    static void registerForm(const QString &name, const Factory &factory);
    static bool has(const QString &name);
    /// The window, created on first use; null when no subsystem offers it.
    static QWidget *form(const QString &name);
    /// The window if it was already created.
    static QWidget *existing(const QString &name);
    template <class T> static T *get(const QString &name) { return qobject_cast<T *>(form(name)); }
    /// Forgets every created window (tests).
    static void reset();
};
