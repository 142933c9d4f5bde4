#include "windows/ui/ProgramApplication.h"

#include "ui/MessageService.h"

#include <exception>

ProgramApplication::ProgramApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool ProgramApplication::notify(QObject *receiver, QEvent *event)
{
    return deliverCatching([&] { return QApplication::notify(receiver, event); });
}

bool ProgramApplication::deliverCatching(const std::function<bool()> &deliver)
{
    try {
        return deliver();
    } catch (...) {
        // Shown as runAction() shows it (a lost connection in Persian); what
        // runAction() does not know goes on as before.
        const std::exception_ptr failure = std::current_exception();
        runAction([&] { std::rethrow_exception(failure); });
        return true;
    }
}
