#pragma once
// Detail groups: each group's one-digit code, name and range of detail codes.

#include "AccountWidgets.h"
#include "windows/kit/MasterDataWindow.h"

class QLineEdit;
class QPushButton;

class Tform_tafsily_group : public MasterDataWindow {
    Q_OBJECT
public:
    explicit Tform_tafsily_group(QWidget *parent = nullptr);

    QLineEdit *edit1 = nullptr; // code
    QLineEdit *Edit3 = nullptr; // name
    QLineEdit *Edit2 = nullptr; // from
    QLineEdit *Edit4 = nullptr; // to
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    AccountGrid *DBGrid1 = nullptr;

    /// Name, from and to of the group the list stands on.
    void FillDetailGroupEdits();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openList();
    void showTypedGroup();
};
