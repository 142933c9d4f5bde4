#pragma once
// The purchase-request window "درخواست خريد" of one warehouse: requests
// numbered per fiscal year and warehouse, browsed in the number field, their
// lines entered in the line panel, approved and recalled; approved
// quantities are corrected in the grid by a user with the approval right.

#include "windows/kit/KitWindow.h"

#include "documents/PurchaseRequests.h"

class DetailCodeField;
class EditableDataSet;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

class TForm_order : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_order(QWidget *parent = nullptr);

    /// The menu's opener: the warehouse into Label18, the caption into the title.
    void open(int warehouse, const QString &caption);
    int warehouse() const;
    PurchaseRequests::Key key() const;

    void namayesh(const std::optional<int> &number);
    void browse(PurchaseRequests::Browse direction);
    void insert();     // Insert: a new request
    void edit();       // F2
    void search();     // F3
    void saveHead();   // Enter in the date field
    void saveLine();   // ثبت
    void deleteLine(); // حذف رديف
    void approve();    // تاييد
    void recall();     // واخواهي

    QLabel *Label1 = nullptr, *Label18 = nullptr, *Label4 = nullptr, *Label14 = nullptr, *Label13 = nullptr,
           *Label9 = nullptr, *Label15 = nullptr, *Label6 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;
    QWidget *Panel3 = nullptr;
    QLineEdit *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr, *Edit6 = nullptr, *Edit7 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr, *BitBtn5 = nullptr,
                *BitBtn6 = nullptr, *BitBtn7 = nullptr;
    QTableView *DBGrid1 = nullptr;
    EditableDataSet *t_order = nullptr;
    DetailCodeField *requesterField = nullptr; // Edit4 with Label15

protected:
    QString registrationVariant() const override;
    QString registrationCaption() const override;

private:
    /// What opening the window reads: the warehouse, its lists and settings.
    void load();
    void kali();
    void itemExit();
    void requesterExit();

    PurchaseRequests::Setting m_setting;
};
