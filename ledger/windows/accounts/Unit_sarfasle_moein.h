#pragma once
// Subsidiary accounts of the fiscal year with their voucher-line options and
// the detail groups allowed at each of three levels, a box for each group,
// built again at each showing and when the groups change.

#include "AccountWidgets.h"
#include "windows/kit/MasterDataWindow.h"
#include "windows/main/SessionFollower.h"
#include "DataSet.h"
#include "accounts/SubsidiaryAccounts.h"

#include <QMap>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TForm_sarfasle_moein : public MasterDataWindow, public SessionFollower {
    Q_OBJECT
public:
    explicit TForm_sarfasle_moein(QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr;     // general code
    QLineEdit *Edit2 = nullptr;     // general name
    QLineEdit *Edit3 = nullptr;     // own code
    QLineEdit *Edit4 = nullptr;     // name
    QLineEdit *Edit7 = nullptr;     // "عطف1" -> mdes2
    QLineEdit *Edit5 = nullptr;     // "عطف2" -> mdes
    QLineEdit *Edit6 = nullptr;     // quantity label
    QCheckBox *CheckBox1 = nullptr; // due dates
    QCheckBox *CheckBox2 = nullptr; // expiry dates
    QCheckBox *CheckBox3 = nullptr; // reference matching
    QCheckBox *CheckBox4 = nullptr; // receipts
    QCheckBox *CheckBox5 = nullptr; // payments
    QComboBox *ComboBox1 = nullptr; // type
    QComboBox *ComboBox2 = nullptr; // expense kind
    QLabel *Label11 = nullptr;      // caption of the expense kind
    QRadioButton *RadioButton[5] = {};
    QTabWidget *PageControl1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    AccountGrid *DBGrid1 = nullptr;
    DataSet list{QStringLiteral("moein_for_kol")};

    /// Fills the type and expense-kind boxes from their tables (done at
    /// login), each with its last entry chosen. Invokable by name, so that the
    /// login can call it through the window registry.
    Q_INVOKABLE void FillTypeCombos();
    /// The login's type lists (type_moein, type_hazineh of the data module)
    /// into the boxes, each with its last entry chosen.
    void followLogin(Tbank &b) override;
    /// Shows the general account with this code (one or two characters).
    void ShowGeneralAccount(const QString &code);
    /// What leaving the own code box does.
    void ShowTypedAccount();
    void BitBtn1Click();
    void BitBtn2Click();

    /// The level check box of a group, null when the group has none.
    QCheckBox *levelBox(int sath, int group) const;
    /// Every checked level box, hidden ones included.
    QList<SubsidiaryAccounts::Level> checkedLevels() const;
    void applyLevelVisibility();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createLevelBoxes();
    void moveGeneral(int step); // 0 first, 1 last, 2 prior, 3 next
    void generalEnter();
    void updateExpenseVisibility();
    int nature() const;
    QStringList generalCodes() const;

    QMap<QPair<int, int>, QCheckBox *> m_levels;
    bool m_levelsCreated = false; // the boxes were built once
    QString m_general;            // the general account shown (two characters)
};
