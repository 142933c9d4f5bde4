#pragma once
// The day-count report windows: the definitions (Form_calenderReport), the
// lines of a definition (Form_subcalenderReport) and the day-count grid of
// one report (Form_calander, opened by the login's items N10311 + code and
// the toolbar buttons sbitbtncal + code).

#include "DataSet.h"
#include "DayCount.h"
#include "windows/inquiry/LedgerWindow.h"
#include "windows/kit/Controls.h"

#include <QStandardItemModel>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class TForm_calenderReport : public LedgerWindow {
    Q_OBJECT
public:
    explicit TForm_calenderReport(QWidget *parent = nullptr);
    QLineEdit *sEdit1 = nullptr, *sEdit2 = nullptr;
    Kit::OptionGroup kinds; // تاريخ سند, تاريخ سررسيد, تاريخ انقضاء
    QPushButton *sBitBtn2 = nullptr, *sBitBtn1 = nullptr;
    LedgerGrid *DBGrid1 = nullptr;
    DataSet q{QStringLiteral("q")};
    void reload();
    void codeLeft();
    void sBitBtn2Click();
    void sBitBtn1Click();

protected:
    void activated() override;
};

class TForm_subcalenderReport : public LedgerWindow {
    Q_OBJECT
public:
    explicit TForm_subcalenderReport(QWidget *parent = nullptr);
    QComboBox *ComboBox1 = nullptr;
    QLineEdit *sEdit1 = nullptr, *sEdit2 = nullptr, *sEdit3 = nullptr;
    Kit::OptionGroup types; // فقط بدهکار, فقط بستانکار, بدهکار - بستانکار
    QPushButton *sBitBtn2 = nullptr, *sBitBtn1 = nullptr;
    LedgerGrid *DBGrid1 = nullptr;
    DataSet reports{QStringLiteral("q")};
    DataSet lines{QStringLiteral("subcalenderreport")};
    void reportChosen();
    void radifLeft();
    void sBitBtn2Click();
    void sBitBtn1Click();

protected:
    void activated() override;

private:
    int reportCode() const;
};

class TForm_calander : public LedgerWindow {
    Q_OBJECT
public:
    explicit TForm_calander(QWidget *parent = nullptr);
    QLabel *sLabel1 = nullptr, *sLabel2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *sBitBtn1 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QStandardItemModel calandar;

    /// The opening protocol: the report's code and name; computes at the
    /// next activation.
    void open(int reportCode, const QString &name);
    void compute();
    void stepYear(int by);
    void drill(const QModelIndex &cell);
    void sBitBtn1Click();
    int shownYear() const { return m_year; }

protected:
    void activated() override;

private:
    int m_code = 0;
    int m_year = 0;
    bool m_pending = false;
    QString m_name;
};
