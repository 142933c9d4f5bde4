#include "ReportWindow.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"
#include "ReportInput.h"
#include "windows/helpers/TextFields.h"
#include "windows/kit/Controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

ReportWindow::ReportWindow(const QString &instanceName, const QString &caption, QWidget *parent)
    : LedgerWindow(instanceName, caption, parent)
{
}

QSqlDatabase ReportWindow::database()
{
    if (!bank() || !bank()->isConnected())
        throw DbError(QStringLiteral("اتصال به پایگاه داده برقرار نیست."));
    return bank()->connection();
}

qint64 ReportWindow::userCode()
{
    return GetUserCode().toLongLong();
}

void ReportWindow::progress(QProgressBar *gauge, int done, int total)
{
    if (!gauge->isVisible()) {
        gauge->setMinimum(0);
        gauge->show();
    }
    gauge->setMaximum(qMax(1, total));
    gauge->setValue(qBound(0, done, qMax(1, total)));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ReportWindow::makeDateField(QLineEdit *edit)
{
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setAlignment(Qt::AlignCenter);
    SetFieldKind(edit, FieldKind::Date);
}

void ReportWindow::makeCodeField(QLineEdit *edit, int length)
{
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setAlignment(Qt::AlignCenter);
    SetFieldKind(edit, FieldKind::Code, length);
}

void ReportWindow::chainEnter(const QList<QWidget *> &chain)
{
    Kit::EnterOrder(chain);
}

QString ReportWindow::checkedDate(const QLineEdit *field, const QString &caption)
{
    return ReportInput::date(field->text(), caption);
}

QString ReportWindow::checkedCode(const QLineEdit *field, int digits, const QString &caption)
{
    return ReportInput::code(field->text(), digits, caption);
}

bool ReportWindow::runReport(const QString &templateName, const QVariantMap &values, const ReportDatasets &datasets)
{
    return RunReport(templateName, values, datasets, m_output, this);
}

QRadioButton *Radio(const QString &name, const QString &text, QWidget *parent)
{
    return Kit::Radio(parent, name, text);
}

QLineEdit *Edit(const QString &name, QWidget *parent)
{
    return Kit::Edit(parent, name);
}
