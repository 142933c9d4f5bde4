#pragma once
// General accounts of the fiscal year: define, edit and delete, over the
// shared year list bank.T_kol, keeping the accounts' nodes of the account
// tree cache.

#include "AccountWidgets.h"
#include "windows/kit/MasterDataWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TForm_sarfasle_kol : public MasterDataWindow {
    Q_OBJECT
public:
    explicit TForm_sarfasle_kol(QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr;     // code
    QLineEdit *Edit2 = nullptr;     // name
    QComboBox *ComboBox1 = nullptr; // type
    QRadioButton *RadioButton[5] = {};
    QPushButton *BitBtn1 = nullptr; // save
    QPushButton *BitBtn2 = nullptr; // delete
    QPushButton *BitBtn4 = nullptr; // return
    AccountGrid *DBGrid1 = nullptr;

    /// Shows the account with exactly the code in the code box.
    void ShowTypedAccount();
    void BitBtn1Click();
    void BitBtn2Click();
    /// The checked nature, 1..5.
    int nature() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void copyCurrentRow();
    void refreshLists(const QString &code);
};
