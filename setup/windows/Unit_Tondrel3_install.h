#pragma once
// The install step: the program folder, the database (SQLite in the program
// folder or an existing PostgreSQL server) and the first user, and the
// buttons that install, check the server, go back to the menu or end.

#include "Installer.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace Setup {

class TForm_Tondrel3_install : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Tondrel3_install(QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr; // the program folder
    QRadioButton *RadioSqlite = nullptr;
    QRadioButton *RadioPostgres = nullptr;
    QLineEdit *EditHost = nullptr;
    QLineEdit *EditPort = nullptr;
    QLineEdit *EditDatabase = nullptr;
    QLineEdit *EditRole = nullptr;
    QLineEdit *EditRolePassword = nullptr;
    QLineEdit *EditPersonnel = nullptr;
    QLineEdit *EditFirstName = nullptr;
    QLineEdit *EditLastName = nullptr;
    QLineEdit *EditUserName = nullptr;
    QLineEdit *EditPassword = nullptr;
    QLineEdit *EditPasswordRepeat = nullptr;
    QLineEdit *EditCompany = nullptr;
    QLineEdit *EditCompanySecond = nullptr;
    QLineEdit *EditYearTitle = nullptr;
    QLineEdit *EditYearStart = nullptr;
    QLineEdit *EditYearEnd = nullptr;
    QPushButton *BitBtn1 = nullptr; // نصب
    QPushButton *BitBtn2 = nullptr; // SQL
    QPushButton *BitBtn3 = nullptr; // بازگشت
    QPushButton *BitBtn4 = nullptr; // خروج

    /// The database the fields name (with the typed password).
    DatabaseChoice databaseChoice() const;
    /// Where the install goes: the folder typed, the rest by default.
    Targets targets() const { return m_targets; }
    /// Sets where the install goes (the folder field shows the folder).
    void setTargets(const Targets &targets);

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();

private:
    void showDatabaseKind();
    Targets m_targets;
    QWidget *m_server = nullptr;
};

} // namespace Setup
