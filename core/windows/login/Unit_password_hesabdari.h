#pragma once
// The login window: the only way into the system. It checks the typed user
// name and password, fixes the company and fiscal year of the run and hands
// the rest of the login to the main window. On a database without users it
// first offers to create the first user, of the highest grade.

#include "login/LoginRules.h"

#include <QDialog>
#include <QList>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TForm_main;

class TForm_password : public QDialog {
    Q_OBJECT
public:
    explicit TForm_password(TForm_main *main);
    ~TForm_password() override;

    /// Activation: the first-user form on an empty users table, otherwise
    /// the companies and the years of the first one, focus on the user name.
    void FormActivate();
    /// The company choice: the years of the company chosen, into this
    /// window's year combo and the main window's.
    void ComboBox1Enter();
    /// The login.
    void BitBtn2Click();
    /// Cancel: ends the program without its closing steps.
    void BitBtn3Click();
    /// Saves the first user (and the first company and year when missing).
    void saveFirstUser();

    int failedAttempts() const { return m_attempts; }
    bool showsFirstUserForm() const;
    /// Set when cancel ended the program.
    bool cancelled() const { return m_cancelled; }

    // controls, by their names
    QLineEdit *personal_code = nullptr;
    QLineEdit *edit2 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;

    /// The first-user form's fields.
    struct FirstUserFields {
        QLineEdit *personnel = nullptr;
        QLineEdit *firstName = nullptr;
        QLineEdit *lastName = nullptr;
        QLineEdit *userName = nullptr;
        QLineEdit *password = nullptr;
        QLineEdit *passwordRepeat = nullptr;
        QLineEdit *companyName = nullptr;
        QLineEdit *companyLastName = nullptr;
        QLineEdit *yearTitle = nullptr;
        QLineEdit *yearStart = nullptr;
        QLineEdit *yearEnd = nullptr;
        QList<QWidget *> companyRows; // shown when the database has no company
        QList<QWidget *> yearRows;    // shown when it has no fiscal year
        QPushButton *save = nullptr;
    } firstUser;

    /// Runs the import from another database when "Source.udl" is present
    /// (asks first); set by the ledger once it offers the import.
    static std::function<void()> &importFromAnotherDatabase();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    QWidget *buildLoginPage();
    QWidget *buildFirstUserPage();
    void showFirstUserPage(const LoginRules::FirstRunNeeds &needs);
    void showLoginPage();
    void showPage(QWidget *page);
    void centre();
    void fillCompanies();
    void endProgram();

    TForm_main *m_main;
    QWidget *m_loginPage = nullptr;
    QWidget *m_firstUserPage = nullptr;
    QLabel *m_title = nullptr;
    int m_attempts = 0;
    bool m_activated = false;
    bool m_cancelled = false;
    int m_yearsOfCompany = -1;
    QList<QLineEdit *> m_firstUserOrder;
};

/// The login window of this run (null when none is shown).
TForm_password *Form_password();
