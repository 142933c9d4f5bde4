/*
 * Makes captions and fields that send their events to their parent, and turns an exception from an
 * event filter into a reported failure.
 */
#include "VoucherFields.h"

#include "ui/MessageService.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <exception>

namespace VoucherFields {

QLabel *label(QWidget *parent, const QString &text, const QString &name)
{
    auto *l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

QLineEdit *edit(QWidget *parent, const QString &name, int maxLength, int width)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (width > 0)
        e->setFixedWidth(width);
    e->installEventFilter(parent);
    return e;
}

bool filterAsAction(const QEvent *event, const std::function<bool()> &filter)
{
    try {
        return filter();
    } catch (...) {
        // The filter runs outside runAction so that its own result can be returned; a failure is
        // rethrown inside merely to be reported.
        const std::exception_ptr failure = std::current_exception();
        runAction([&] { std::rethrow_exception(failure); });
        return event->type() == QEvent::KeyPress;
    }
}

} // namespace VoucherFields
