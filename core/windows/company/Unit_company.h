#pragma once
// The companies and fiscal years window "ثبت شرکتها و سال مالي": the first
// page edits a company, its officers and its logo; the second creates a
// fiscal year for a chosen company (its first, or a further one through
// creat_new_year). The rules are in CompanyRules.h.

#include "DataSet.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

class TForm_company : public QWidget {
    Q_OBJECT
public:
    explicit TForm_company(QWidget *parent = nullptr);

    /// The connection the window works on (the shared one by default).
    void setDatabase(const QSqlDatabase &db) { m_db = db; }

    QLineEdit *edit(const QString &name) const;
    QTabWidget *PageControl1() const { return m_pages; }

    // Commands of the buttons (also used by tests).
    void BitBtn1Click(); // save the company
    void Button2Click(); // choose a logo file
    void Button3Click(); // store the logo
    void BitBtn2Click(); // create the new year
    /// Loads a picture file as the chosen logo and shows it.
    bool chooseLogoFile(const QString &path);
    /// Second page: the company of ComboBox2 was chosen.
    void companyChosen();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCompanyPage(QWidget *page);
    void buildYearPage(QWidget *page);
    QSqlDatabase database() const;
    DataSet &companies();
    DataSet &years();
    void reloadCompanies(int keepCoId);
    void fillEditsFromRow(int row);
    void showLogo(int coId);
    int currentCompanyId() const;
    bool guard(QWidget *control);
    void fillCompanyCombo();

    QTabWidget *m_pages = nullptr;
    QTableView *m_grid1 = nullptr;
    QTableView *m_grid2 = nullptr;
    QLabel *m_logo = nullptr;
    QComboBox *m_company = nullptr;   // ComboBox2
    QComboBox *m_yearName = nullptr;  // ComboBox3
    QComboBox *m_template = nullptr;  // ComboBox1
    QCheckBox *m_copyChart = nullptr; // CheckBox1
    QGroupBox *m_chartGroup = nullptr;
    QSqlDatabase m_db;
    DataSet m_ownCompanies{QStringLiteral("t_company")};
    DataSet m_ownYears{QStringLiteral("r_year")};
    QByteArray m_logoFile;
    QByteArray m_logoFormat;
    bool m_logoChosen = false;
    bool m_registered = false;
    bool m_hasYears = false;
    int m_shownCoId = 0;
};

/// The companies window of this run, created on first use.
TForm_company *Form_company();
