#pragma once
// The item groups window "فرم ثبت گروه کالا" of one warehouse and the
// current fiscal year: code, name and the five default accounts. Opened from
// the warehouse's group menu item and by Insert on the group box of the item
// window; registered for access rights per warehouse.

#include "DataSet.h"
#include "windows/kit/MasterDataWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm_kala_group : public MasterDataWindow {
    Q_OBJECT
public:
    explicit TForm_kala_group(QWidget *parent = nullptr);

    /// The opener: the warehouse into Label4, the caption into the window's
    /// caption and title; then the window is shown.
    void open(int warehouse, const QString &caption);
    int warehouse() const;

    QLabel *Label4 = nullptr;       // warehouse code (hidden)
    QLabel *Label1 = nullptr;       // title
    QComboBox *ComboBox1 = nullptr; // warehouse (disabled)
    QLineEdit *Edit1 = nullptr;     // code
    QLineEdit *Edit2 = nullptr;     // name
    QList<QLineEdit *> accounts;    // Edit3 .. Edit7
    QPushButton *BitBtn1 = nullptr; // ثبت
    QPushButton *BitBtn2 = nullptr; // حذف
    QTableView *DBGrid1 = nullptr;

    void Edit1Change();
    void Edit1Exit();
    void BitBtn1Click();
    void BitBtn2Click();

signals:
    /// A group of the window's warehouse was added, changed or deleted.
    void groupsChanged(int warehouse);

protected:
    void activated() override;
    QString registrationVariant() const override;

private:
    void reload();
    DataSet m_groups{QStringLiteral("t_kala_group_list")};
};
