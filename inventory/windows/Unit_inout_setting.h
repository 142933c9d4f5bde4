#pragma once
// The stock document types window "تنظيمات ورود و خروج انبار" of one
// warehouse: the type tab (direction, code, name, kind, reference rule,
// fields its documents show, pricing, counterparty place; a grid of the
// direction's types edited in place) and the template tab (the voucher
// template's four lines, the three price cases, the discount and other-cost
// accounts). Registered for access rights per warehouse.

#include "DataSet.h"
#include "windows/kit/Controls.h"
#include "windows/kit/MasterDataWindow.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TForm_inout_setting : public MasterDataWindow {
    Q_OBJECT
public:
    explicit TForm_inout_setting(QWidget *parent = nullptr);

    /// The opener: the warehouse into Label13, the caption into the window's
    /// caption and title; then the window is shown.
    void open(int warehouse, const QString &caption);
    int warehouse() const;
    int coefficient() const;

    QLabel *Label1 = nullptr;  // title
    QLabel *Label13 = nullptr; // warehouse (hidden)
    QLabel *Label15 = nullptr; // coefficient 1 or -1 (hidden)
    QTabWidget *PageControl1 = nullptr;
    // the type tab
    QComboBox *ComboBox1 = nullptr;     // direction
    QLineEdit *Edit1 = nullptr;         // code
    QLineEdit *Edit2 = nullptr;         // name
    Kit::OptionGroup RadioGroup1;       // kind
    Kit::OptionGroup RadioGroup2;       // reference rule
    QComboBox *ComboBox2 = nullptr;     // referenced type
    QLineEdit *Edit3 = nullptr;         // reference caption
    Kit::OptionGroup Options;           // discount, tax, invoice, other costs, notes in head
    std::array<QLineEdit *, 6> k{};     // note captions
    std::array<QLineEdit *, 6> notes{}; // note kinds
    QLineEdit *Edit16 = nullptr;        // line note caption
    QLineEdit *Edit17 = nullptr;        // detail groups
    QLineEdit *Edit18 = nullptr;        // detail caption
    Kit::OptionGroup RadioGroup3;       // pricing
    Kit::OptionGroup RadioGroup4;       // counterparty place
    QPushButton *BitBtn1 = nullptr;     // ثبت
    QPushButton *BitBtn2 = nullptr;     // حذف
    QTableWidget *DBGrid1 = nullptr;
    // the template tab
    QComboBox *ComboBox3 = nullptr; // type
    std::array<QLineEdit *, 4> lineAccounts{};
    std::array<QLineEdit *, 4> lineFormulas{};
    std::array<std::array<QCheckBox *, 4>, 4>
        levelBoxes{}; // per line: level 1 item, level 1 place, level 2 item, level 2 place
    std::array<QLineEdit *, 3> caseNames{};
    std::array<QComboBox *, 3> caseBases{};
    std::array<QLineEdit *, 3> caseTypes{};
    std::array<QLineEdit *, 3> casePercents{};
    QLineEdit *discountDebit = nullptr, *discountCredit = nullptr, *otherDebit = nullptr, *otherCredit = nullptr;
    QPushButton *BitBtn3 = nullptr; // ثبت of the template tab

    void ComboBox1Change();
    void Edit1Exit();
    void BitBtn1Click();
    void BitBtn2Click();
    void showTemplateTab();
    void loadTemplate();
    void BitBtn3Click();

protected:
    void activated() override;
    QString registrationVariant() const override;

private:
    void reloadGrid();
    void fillReferenceBox();
    void updateReferenceControls();
    void levelToggled(int line, int box);
    QWidget *makeTypeTab();
    QWidget *makeTemplateTab();

    bool m_loadingGrid = false;
    QLineEdit *m_lastFormula = nullptr;
};
