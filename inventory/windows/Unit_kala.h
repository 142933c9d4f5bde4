#pragma once
// The items window "فرم ثبت کالا" of one warehouse and the current fiscal
// year, group by group: serial, description, unit, place, opening, stock
// limits, the five accounts and the item's detail account; the list of the
// group's items and a search by description (F3). Insert on the group box
// opens the groups window of the same warehouse, on the unit box the units
// window. Registered for access rights per warehouse.

#include "DataSet.h"
#include "windows/kit/MasterDataWindow.h"

#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
namespace Kit {
class PopupPanel;
}

class TForm_kala : public MasterDataWindow {
    Q_OBJECT
public:
    explicit TForm_kala(QWidget *parent = nullptr);

    /// The opener: the warehouse into Label19, the caption into the window's
    /// caption and title; then the window is shown.
    void open(int warehouse, const QString &caption);
    int warehouse() const;

    QLabel *Label19 = nullptr; // warehouse code (hidden)
    QLabel *Label1 = nullptr;  // title
    QTabWidget *PageControl1 = nullptr;
    QComboBox *ComboBox1 = nullptr;    // warehouse (disabled)
    QComboBox *ComboBox2 = nullptr;    // group
    QLineEdit *Edit1 = nullptr;        // group code (read-only)
    QLineEdit *Edit17 = nullptr;       // "آخرين کد" (read-only)
    QLineEdit *Edit2 = nullptr;        // serial
    QLineEdit *Edit3 = nullptr;        // description
    QComboBox *ComboBox3 = nullptr;    // unit
    QLineEdit *Edit4 = nullptr;        // place
    QLineEdit *Edit5 = nullptr;        // opening quantity
    QLineEdit *Edit6 = nullptr;        // opening amount
    QCheckBox *CheckBox1 = nullptr;    // stock control: limits and accounts follow
    QLineEdit *Edit7 = nullptr;        // minimum
    QLineEdit *Edit8 = nullptr;        // maximum
    QLineEdit *Edit9 = nullptr;        // reorder level
    QList<QLineEdit *> accounts;       // Edit10 .. Edit14
    QLineEdit *Edit15 = nullptr;       // detail account
    QPushButton *BitBtn1 = nullptr;    // ثبت
    QPushButton *BitBtn2 = nullptr;    // حذف
    QTableView *DBGrid1 = nullptr;     // the group's items
    QTableView *DBGrid2 = nullptr;     // the list tab
    Kit::PopupPanel *Panel1 = nullptr; // item search
    /// The unit to store: the code of the unit the unit box names, null
    /// when it names none.
    QVariant unitToStore() const { return m_unit; }

    void ComboBox2Change(); // group change
    void ComboBox3Change(); // unit change
    void Edit2Change();
    void Edit2Exit();
    void search(QLineEdit *from);
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void activated() override;
    QString registrationVariant() const override;
    QString registrationCaption() const override;

private:
    void reload();
    void fillUnits();
    void clearAfterSave();
    void loadItem(int row);
    QVariant groupCode() const;

    QVariant m_unit;
    /// The item last shown (warehouse, code) and its opening as shown.
    struct Shown {
        int warehouse = 0;
        qint64 code = 0;
        std::pair<QVariant, QVariant> opening;
    };
    std::optional<Shown> m_shown;
    QLineEdit *m_searchFrom = nullptr;
    DataSet m_search{QStringLiteral("kala_search")};
};
