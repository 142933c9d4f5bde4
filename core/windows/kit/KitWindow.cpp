/*
 * Gives a top-level window its registration, access checks, modal run and Excel export. Rights
 * depend on the shared bank connection: without an open one the form code is empty and every
 * control is allowed. An accepted close emits closed(), the signal that ends the event loop
 * execModal waits in.
 */
#include "KitWindow.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "windows/helpers/GridExport.h"
#include "windows/rights/FormAccess.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLineEdit>

namespace {
bool connected() { return bank() && bank()->isConnected(); }
} // namespace

KitWindow::KitWindow(const QString &instanceName, const QString &caption, QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(instanceName);
    setWindowTitle(caption);
    setLayoutDirection(Qt::RightToLeft);
}

QString KitWindow::formCode()
{
    return connected() ? FormCode(this, registrationVariant(), registrationCaption()) : QString();
}

void KitWindow::takePickedDetail(const QString &field, const QString &code)
{
    if (auto *edit = findChild<QLineEdit *>(field))
        edit->setText(code);
}

bool KitWindow::allowed(QAbstractButton *button) { return allowed(button->objectName(), button->text()); }

bool KitWindow::allowed(const QString &name, const QString &caption)
{
    return !connected() || CheckAccess(this, name, caption);
}

void KitWindow::execModal()
{
    const Qt::WindowModality before = windowModality();
    // A visible window takes its new modality only when shown again.
    if (isVisible())
        hide();
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // Connected before show(), so a close at any later moment reaches the loop. Hiding the window
    // does not emit closed() and leaves execModal waiting.
    const auto c = connect(this, &KitWindow::closed, &loop, &QEventLoop::quit);
    show();
    raise();
    activateWindow();
    loop.exec();
    disconnect(c);
    setWindowModality(before);
}

QString KitWindow::exportGrid(QTableView *grid, const QString &rightHeading)
{
    const SessionContext &s = Session();
    return ExportGridToExcel(grid, this, s.companyRecord.value(QStringLiteral("name")).toString(),
                             s.companyRecord.value(QStringLiteral("last_name")).toString(), windowTitle(),
                             rightHeading);
}

bool KitWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        // The returned code is dropped: the call is made for its registration, which has to come
        // before activated() runs.
        formCode();
        activated();
    }
    return QWidget::event(event);
}

void KitWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}
