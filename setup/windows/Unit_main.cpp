/*
 * Greets the user and leads on to the menu or out of the program. The window runs inside
 * TForm_asli::Timer1Timer, and the menu in turn runs inside this window's click handler, so
 * closing the menu unwinds both and ends the program.
 */
#include "Unit_main.h"

#include "SetupForms.h"
#include "Unit_page1.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Setup {

TForm_main::TForm_main(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    QVBoxLayout *v = SetupDialog(this, QStringLiteral("Form_main"), {}, {28, 22, 28, 20}, 8);
    // The selector matches the object name that SetupDialog sets, so the border stays off the
    // child widgets. Renaming the dialog in one place only would lose the style.
    setStyleSheet(QStringLiteral("#Form_main { border: 2px solid #0b2f5c; background: #f4f7fb; }"));
    QLabel *title = SetupLabel(this, QStringLiteral("Label1"), QStringLiteral("شرکت توليدي نرم افزار تندرل رايانه"));
    QFont big = title->font();
    big.setPixelSize(22);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);
    v->addSpacing(10);
    QLabel *welcome =
        SetupLabel(this, QStringLiteral("Label2"), QStringLiteral("به نرم افزار نصب تندرل سيستم خوش آمديد"));
    QFont bold = welcome->font();
    bold.setBold(true);
    welcome->setFont(bold);
    v->addWidget(welcome);
    v->addWidget(SetupLabel(this, QStringLiteral("Label3"),
                            QStringLiteral("اين نرم افزار به شما کمک خواهد نمود برنامه ارائه شده را")));
    v->addWidget(SetupLabel(this, QStringLiteral("Label4"), QStringLiteral("بر روي سيستم خود نصب نماييد. ")));
    v->addSpacing(6);
    v->addWidget(
        SetupLabel(this, QStringLiteral("Label5"), QStringLiteral("جهت نصب برنامه دکمه ادامه را انتخاب نماييد")));
    v->addSpacing(14);
    BitBtn1 = SetupButton(this, QStringLiteral("BitBtn1"), QStringLiteral("ادامه"));
    BitBtn2 = SetupButton(this, QStringLiteral("BitBtn2"), QStringLiteral("خروج"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    v->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_main::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_main::BitBtn2Click);
    // SetupButton switches auto-default off, so this is what lets Enter continue.
    BitBtn1->setDefault(true);
}

void TForm_main::BitBtn1Click()
{
    // Hides this window and ends its exec() loop, but that exec() cannot return to Timer1Timer
    // while this handler is still running. The program therefore ends only after
    // Form_page1->exec() below has returned.
    close();
    Form_page1->exec();
}

void TForm_main::BitBtn2Click()
{
    close();
    EndSetupProgram();
}

} // namespace Setup
