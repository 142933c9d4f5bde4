/*
 * Reports whether the chosen database server answers, using the settings typed in the install
 * form. The window keeps no settings itself: each click reads them from Form_Tondrel3_install,
 * probes once and shows the result. Closing it leads back to the menu that opened it.
 */
#include "Unit_sql_install.h"

#include "Installer.h"
#include "SetupForms.h"
#include "Unit_Tondrel3_install.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Setup {

TForm_sql_install::TForm_sql_install(QWidget *parent) : QDialog(parent)
{
    QVBoxLayout *v =
        SetupDialog(this, QStringLiteral("Form_sql_install"), QStringLiteral("install_Tondrel"), {24, 18, 24, 18}, 6);
    v->addWidget(SetupLabel(this, QStringLiteral("Label1"),
                            QStringLiteral("پس از اجراي مرحله 1 (نصب سرور بانک اطلاعاتي SQL )")));
    v->addWidget(SetupLabel(this, QStringLiteral("Label2"),
                            QStringLiteral("شما بايست SQL سرور را استارت نماييد . براي اين کار ابتدا ")));
    v->addWidget(SetupLabel(this, QStringLiteral("Label3"),
                            QStringLiteral("سيستم را Restart نموده و پس از راه اندازي مجدد صبر نماييد SQL ")));
    v->addWidget(
        SetupLabel(this, QStringLiteral("Label4"), QStringLiteral("استارت شود سپس مرحله دوم نصب را اجرا نماييد.")));
    v->addSpacing(12);
    BitBtn1 = SetupButton(this, QStringLiteral("BitBtn1"), QStringLiteral("مرحله 1 (نصب سرور بانک اطلاعاتي)"));
    BitBtn2 = SetupButton(this, QStringLiteral("BitBtn2"), QStringLiteral("بازگشت"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);
    v->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_sql_install::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_sql_install::BitBtn2Click);
}

void TForm_sql_install::BitBtn1Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The install form exists from CreateSetupForms on, so it can be read even if it was never
    // shown. It then gives its starting values: the default host, port and database name, with
    // SQLite as the kind.
    const Probe probe = probeServer(Form_Tondrel3_install->databaseChoice());
    // Comes before the message, so that the wait cursor is gone while the user reads it.
    QApplication::restoreOverrideCursor();
    if (probe.answers)
        ShowMessage(probe.message);
    else
        ShowWarning(probe.message);
}

// Ends the exec() in TForm_page1::BitBtn1Click; the program goes on.
void TForm_sql_install::BitBtn2Click() { close(); }

} // namespace Setup
