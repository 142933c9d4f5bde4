/*
 * Shows a form of five fields and hands their text to UserRules::changePassword, which does the
 * checking and the change. BitBtn2Click tells apart a run that failed, a refusal with a message,
 * and success; only success empties the fields and closes the window.
 */
#include "windows/users/Unit_pasword_change.h"

#include "Unit_bank_hesabdari.h"
#include "users/UserRules.h"
#include "users/UserTexts.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Qt::Window makes it a window of its own even when it has a parent.
TForm_pasword_change::TForm_pasword_change(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form_pasword_change"));
    setWindowTitle(UserText::PasswordCaption);
    setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(this);
    Kit::FieldRows rows = Kit::MakeFieldRows(
        this,
        {
            {UserText::CurrentUserName, QStringLiteral("Edit4"), FieldKind::Text, UserText::MaxNameLength},
            {UserText::NewUserName, QStringLiteral("Edit5"), FieldKind::Text, UserText::MaxNameLength},
            {UserText::OldPassword, QStringLiteral("Edit1"), FieldKind::Text, 0},
            {UserText::NewPassword, QStringLiteral("Edit2"), FieldKind::Text, 0},
            {UserText::NewPasswordRepeat, QStringLiteral("Edit3"), FieldKind::Text, 0},
        });
    // The object names do not follow the order on screen: the two name fields are Edit4 and Edit5,
    // and the passwords are Edit1 to Edit3.
    m_currentName = rows.field(QStringLiteral("Edit4"));
    m_newName = rows.field(QStringLiteral("Edit5"));
    m_oldPassword = rows.field(QStringLiteral("Edit1"));
    m_newPassword = rows.field(QStringLiteral("Edit2"));
    m_repeat = rows.field(QStringLiteral("Edit3"));
    m_newName->setToolTip(UserText::NewUserNameHint);
    for (QLineEdit *secret : {m_oldPassword, m_newPassword, m_repeat})
        secret->setEchoMode(QLineEdit::Password);
    layout->addLayout(rows.grid);

    auto *buttons = new QHBoxLayout;
    m_save = Kit::Button(this, QStringLiteral("BitBtn2"), UserText::SaveChanges);
    QPushButton *cancel = Kit::Button(this, QStringLiteral("BitBtn1"), UserText::Cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Enter leads through the fields in screen order and ends at the save button; cancel is not
    // part of the chain.
    Kit::EnterOrder({m_currentName, m_newName, m_oldPassword, m_newPassword, m_repeat, m_save});
    connect(m_save, &QPushButton::clicked, this, &TForm_pasword_change::BitBtn2Click);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    resize(420, 240);
}

QLineEdit *TForm_pasword_change::edit(const QString &name) const { return findChild<QLineEdit *>(name); }

bool TForm_pasword_change::event(QEvent *event)
{
    // Each activation, not just the first, puts the cursor back in the current user name.
    if (event->type() == QEvent::WindowActivate)
        m_currentName->setFocus();
    return QWidget::event(event);
}

void TForm_pasword_change::BitBtn2Click()
{
    // Starts as None and is meaningful only if the action ran, which is why ran is tested before
    // it.
    UserRules::PasswordProblem problem = UserRules::PasswordProblem::None;
    QString message;
    const bool ran = runAction([&] {
        // The five texts go by position: current name, new name, old password, new password,
        // repeat. Swapping two would still compile, as all are strings.
        problem = UserRules::changePassword(
            bank()->connection(),
            {m_currentName->text(), m_newName->text(), m_oldPassword->text(), m_newPassword->text(), m_repeat->text()},
            &message);
    });
    if (!ran)
        return;
    if (problem != UserRules::PasswordProblem::None) {
        ShowMessage(message);
        // A differing repeat sends the user back to the new password. After any refusal the fields
        // keep their text, so the rest need not be typed again.
        if (problem == UserRules::PasswordProblem::RepeatDiffers)
            m_newPassword->setFocus();
        return;
    }
    // close() by default just hides a widget, so without this the passwords would still be in the
    // fields when the same window is shown again.
    for (QLineEdit *e : {m_currentName, m_newName, m_oldPassword, m_newPassword, m_repeat})
        e->clear();
    ShowMessage(UserText::PasswordChanged);
    close();
}
