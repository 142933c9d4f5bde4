#include "windows/ui/ProgramApplication.h"

#include "ui/MessageService.h"

#include <exception>

namespace {

// Shown as runAction() shows it (a lost connection in Persian); what
// runAction() does not know goes on as before.
void showEscaped(const std::exception_ptr &failure)
{
    runAction([&] { std::rethrow_exception(failure); });
}

} // namespace

ProgramApplication::ProgramApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool ProgramApplication::notify(QObject *receiver, QEvent *event)
{
    // Every event passes here: caught in place, without a wrapper per event.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showEscaped(std::current_exception());
        return true;
    }
}

bool ProgramApplication::deliverCatching(const std::function<bool()> &deliver)
{
    try {
        return deliver();
    } catch (...) {
        showEscaped(std::current_exception());
        return true;
    }
}
