#pragma once
// "لیست دارایی ها": the year's asset cards by nineteen criteria in one of
// eight orders, with the grid's workbook.

#include "DataSet.h"
#include "assets/AssetList.h"
#include "windows/kit/KitWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

class TFormAmvalList : public KitWindow {
    Q_OBJECT
public:
    explicit TFormAmvalList(QWidget *parent = nullptr);

    QLineEdit *edit(int n) const { return m_edits.value(n); }
    QComboBox *ComboBox1 = nullptr; // method
    QComboBox *ComboBox2 = nullptr; // state
    QList<QAbstractButton *> orders;
    QPushButton *BitBtn1 = nullptr; // گزارشگیری
    QPushButton *Button1 = nullptr; // Excel
    QTableView *DBGrid1 = nullptr;
    DataSet list{QStringLiteral("amvalList")};

    AssetList::Criteria criteria() const;
    void BitBtn1Click();
    void Button1Click();

protected:
    void activated() override;

private:
    QMap<int, QLineEdit *> m_edits;
};
