#include "windows/ui/WindowRoles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

// A plain widget: while it is a modal top-level window it is a dialog.
class PlainWindowAccessible : public QAccessibleWidget {
public:
    explicit PlainWindowAccessible(QWidget *w) : QAccessibleWidget(w) {}

    QAccessible::Role role() const override { return shownModally() ? QAccessible::Dialog : QAccessibleWidget::role(); }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (shownModally())
            s.modal = true;
        return s;
    }

private:
    bool shownModally() const { return widget()->isWindow() && widget()->windowModality() != Qt::NonModal; }
};

// Asked for each class of an object from the most derived up, before Qt's
// own widget interfaces. It answers only at QWidget itself: every class on
// the way there was one of ours (a Qt class such as QDialog or QMainWindow
// gets Qt's own interface first).
QAccessibleInterface *plainWindows(const QString &className, QObject *object)
{
    if (className != QLatin1String("QWidget") || !object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    return widget->isWindow() ? new PlainWindowAccessible(widget) : nullptr;
}

} // namespace

namespace WindowRoles {

void Install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(plainWindows);
}

} // namespace WindowRoles
