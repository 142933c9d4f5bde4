/*
 * Offers the steps of the installation and opens each one as a modal dialog over the menu. The
 * menu stays open while a step runs and is usable again when the step closes. The tutorial is
 * handed to LaunchFile instead, after a check that the file is there. Closing the menu by any
 * route ends the program, because control then returns through TForm_main to the splash.
 */
#include "Unit_page1.h"

#include "Installer.h"
#include "SetupForms.h"
#include "Unit_Tondrel3_install.h"
#include "Unit_sql_install.h"
#include "launch/Launch.h"
#include "ui/MessageService.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Setup {

TForm_page1::TForm_page1(QWidget *parent) : QDialog(parent)
{
    QVBoxLayout *v =
        SetupDialog(this, QStringLiteral("Form_page1"), QStringLiteral("install_Tondrel"), {24, 18, 24, 18}, 6);
    v->addWidget(
        SetupLabel(this, QStringLiteral("Label1"), QStringLiteral("بانکهاي اطلاعاتي اين نرم افزار SQL مي باشند .")));
    v->addWidget(SetupLabel(this, QStringLiteral("Label2"),
                            QStringLiteral("درصورتي که قبلا SQL را برروي سيستم خود نصب نموده ايد ")));
    v->addWidget(
        SetupLabel(this, QStringLiteral("Label3"), QStringLiteral("مرحله 1 (نصب سرور بانک اطلاعاتي ) را اجرا ")));
    QLabel *warning = SetupLabel(this, QStringLiteral("Label4"), QStringLiteral("ننماييد."));
    QFont underlined = warning->font();
    underlined.setUnderline(true);
    warning->setFont(underlined);
    // Changes the label's own copy of the palette, so the other labels keep their text colour.
    QPalette red = warning->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    warning->setPalette(red);
    v->addWidget(warning);
    v->addSpacing(12);

    BitBtn1 = SetupButton(this, QStringLiteral("BitBtn1"), QStringLiteral("نصب سرور بانک اطلاعاتي"));
    BitBtn2 = SetupButton(this, QStringLiteral("BitBtn2"), QStringLiteral("نصب نرم افزار حسابداري"));
    BitBtn3 = SetupButton(this, QStringLiteral("BitBtn3"), QStringLiteral("جزوه آموزشي  "));
    BitBtn4 = SetupButton(this, QStringLiteral("BitBtn4"), QStringLiteral("خروج"));
    BitBtn5 = SetupButton(this, QStringLiteral("BitBtn5"), QStringLiteral("نصب نرم افزار حسابداري شرکت تعاوني"));
    BitBtn6 = SetupButton(this, QStringLiteral("BitBtn6"), QStringLiteral("جزوه آموزشي حسابداري مالي"));
    // BitBtn4 is left out on purpose: it goes into the bottom row, apart from the steps.
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3, BitBtn5, BitBtn6}) {
        b->setMinimumHeight(34);
        v->addWidget(b);
    }
    // Hidden widgets take no room in the layout, so the visible buttons close up without a gap.
    BitBtn5->setVisible(false);
    BitBtn6->setVisible(false);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(BitBtn4);
    v->addSpacing(8);
    v->addLayout(bottom);

    connect(BitBtn1, &QPushButton::clicked, this, &TForm_page1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_page1::BitBtn2Click);
    // Shares the slot of BitBtn2, so both buttons open the same install form.
    connect(BitBtn5, &QPushButton::clicked, this, &TForm_page1::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm_page1::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm_page1::BitBtn4Click);
}

// exec() returns when the step is closed; its result is not used.
void TForm_page1::BitBtn1Click() { Form_sql_install->exec(); }

void TForm_page1::BitBtn2Click() { Form_Tondrel3_install->exec(); }

void TForm_page1::BitBtn3Click()
{
    const QString path = tutorialPath(MediaFolder());
    // False for a missing file and also for a folder of that name, so both give the "not found"
    // message and nothing is launched.
    if (!QFileInfo(path).isFile()) {
        ShowMessage(QStringLiteral("فايل %1 پيدا نشد").arg(Isolate(QDir::toNativeSeparators(path))));
        return;
    }
    // The file exists at this point, so a failure gets a different message: it could not be
    // opened.
    if (!LaunchFile(path))
        ShowMessage(QStringLiteral("فايل %1 باز نشد").arg(Isolate(QDir::toNativeSeparators(path))));
}

void TForm_page1::BitBtn4Click()
{
    close();
    EndSetupProgram();
}

} // namespace Setup
