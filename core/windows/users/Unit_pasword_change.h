#pragma once
// The password-change window "تغيير رمز عبور": a user who knows a user name
// and its password gives a new password, and a new user name if wanted.
// It takes no part in the access protocol. Rules in users/UserRules.h.

#include <QWidget>

class QLineEdit;
class QPushButton;

class TForm_pasword_change : public QWidget {
    Q_OBJECT
public:
    explicit TForm_pasword_change(QWidget *parent = nullptr);

    QLineEdit *edit(const QString &name) const;

    /// "ثبت تغييرات".
    void BitBtn2Click();

protected:
    bool event(QEvent *event) override;

private:
    QLineEdit *m_currentName = nullptr; // Edit4
    QLineEdit *m_newName = nullptr;     // Edit5
    QLineEdit *m_oldPassword = nullptr; // Edit1
    QLineEdit *m_newPassword = nullptr; // Edit2
    QLineEdit *m_repeat = nullptr;      // Edit3
    QPushButton *m_save = nullptr;
};
