/*
 * Builds a card of twelve labelled boxes over two empty tab pages. The boxes are public and start
 * empty, so the code that opens a card fills them. The close button only starts a timer; when it
 * fires, the card emits closeRequested with itself and leaves its removal to the receiver.
 */
#include "windows/persons/FrameCRM.h"

#include "windows/keyboard/KeyboardLayout.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFrameCRM::TFrameCRM(QWidget *parent) : QFrame(parent)
{
    setLayoutDirection(Qt::RightToLeft);
    const Kit::FieldRows rows = Kit::MakeFieldRows(
        this,
        {{QStringLiteral("تاریخ"), QStringLiteral("Edit1"), FieldKind::Date, 10},
         {QStringLiteral("تفصیل"), QStringLiteral("Edit2"), FieldKind::Code, 9},
         {QStringLiteral("شرح تفصیل"), QStringLiteral("Edit3"), FieldKind::Text, 100},
         {QStringLiteral("نام"), QStringLiteral("Edit4"), FieldKind::Text, 50},
         {QStringLiteral("نام خانوادگی"), QStringLiteral("Edit5"), FieldKind::Text, 50},
         {QStringLiteral("شماره شناسنامه / شماره ثبت"), QStringLiteral("Edit6"), FieldKind::Text, 50},
         {QStringLiteral("شماره ثابت"), QStringLiteral("Edit7"), FieldKind::Text, 50},
         {QStringLiteral("تلفن همراه"), QStringLiteral("Edit8"), FieldKind::Text, 50},
         {QStringLiteral("ایمیل"), QStringLiteral("Edit9"), FieldKind::Text, 100},
         {QStringLiteral("کد پستي"), QStringLiteral("Edit10"), FieldKind::Text, 20},
         {QStringLiteral("کد ملي/ کد اقتصادي"), QStringLiteral("Edit11"), FieldKind::Text, 20},
         {QStringLiteral("آدرس"), QStringLiteral("Edit12"), FieldKind::Text, 200}},
        3);
    // Pairs each row with its member by position alone: rows[3], the fourth entry of the list
    // above, becomes Edit4. A box inserted or moved in the list needs the same change here, in the
    // loop's bound of 12 and in EnterOrder below, or the pointers name the wrong boxes.
    QLineEdit **boxes[] = {&Edit1, &Edit2, &Edit3, &Edit4,  &Edit5,  &Edit6,
                           &Edit7, &Edit8, &Edit9, &Edit10, &Edit11, &Edit12};
    for (int i = 0; i < 12; ++i)
        *boxes[i] = rows[i];
    KeyboardLayout::markLatinField(Edit9);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("بستن"));
    PageControl1 = Kit::Named(new QTabWidget(this), QStringLiteral("PageControl1"));
    PageControl1->addTab(Kit::Named(new QWidget(PageControl1), QStringLiteral("TabSheet1")),
                         QStringLiteral("    فعالیتهای انجام شده    "));
    PageControl1->addTab(Kit::Named(new QWidget(PageControl1), QStringLiteral("TabSheet2")),
                         QStringLiteral("    اطلاعات مالی    "));

    auto *main = new QVBoxLayout(this);
    main->addLayout(rows.grid);
    main->addLayout(Kit::ButtonRow({}, {BitBtn1}));
    main->addWidget(PageControl1, 1);

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(2);
    // The timer repeats, so the timeout handler has to stop it before emitting; otherwise
    // closeRequested would come again every 2 ms for as long as the card lives.
    Timer1.setSingleShot(false);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Timer1.start(); });
    connect(&Timer1, &QTimer::timeout, this, [this] {
        Timer1.stop();
        emit closeRequested(this);
    });
    Kit::EnterOrder({Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12});
}
