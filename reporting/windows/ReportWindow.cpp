#include "ReportWindow.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"
#include "windows/helpers/TextFields.h"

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
    for (int i = 0; i < chain.size(); ++i) {
        LedgerUi::OnKeyPress(chain[i], [chain, i](QKeyEvent *e) {
            if (!LedgerUi::IsEnter(e))
                return false;
            for (int k = i + 1; k < chain.size(); ++k) {
                if (chain[k]->isVisible() && chain[k]->isEnabled()) {
                    chain[k]->setFocus();
                    return true;
                }
            }
            return false;
        });
    }
}

QRadioButton *Radio(const QString &name, const QString &text, QWidget *parent)
{
    auto *r = new QRadioButton(text, parent);
    r->setObjectName(name);
    return r;
}

QLineEdit *Edit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}
