#pragma once
// The program's application object. Qt does not let an exception pass
// through its event loop: one that leaves an event handler, a slot or a
// timer ends the program. Every action of a window is meant to run through
// runAction(); whatever still escapes (a lost connection met by a handler
// that queries on a focus change or a key) is caught here at the latest and
// shown as runAction() shows it, and the program goes on.

#include <QApplication>
#include <functional>

class ProgramApplication : public QApplication {
    Q_OBJECT
public:
    ProgramApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    /// Delivers an event as notify() does, with the same catching: for
    /// tests, whose application object is Qt's own.
    static bool deliverCatching(const std::function<bool()> &deliver);
};
