#pragma once
// The stock list "ليست موجودي اقلام" of a warehouse: every item with its
// opening, receipts, issues and closing after recomputing them from the
// lines, and under the grid the current item's figures per document type,
// each opening the stock card of that type.

#include "StockWindows.h"
#include "reports/StockCard.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TForm_list_kala : public StockWindow {
    Q_OBJECT
public:
    explicit TForm_list_kala(QWidget *parent = nullptr);

    QComboBox *ComboBox1 = nullptr;       // group
    QRadioButton *RadioButton1 = nullptr; // "تنها گروه"
    QRadioButton *RadioButton2 = nullptr; // "کل اقلام"
    QTableView *DBGrid1 = nullptr;
    QLineEdit *Edit1 = nullptr; // search
    QLabel *Label4 = nullptr;   // search prompt
    QLabel *fqty = nullptr, *famt = nullptr, *eqty = nullptr, *eamt = nullptr;
    QGroupBox *GroupBox1 = nullptr; // "وارده"
    QGroupBox *GroupBox2 = nullptr; // "صادره"
    QPushButton *BitBtn1 = nullptr; // "کاردکس تعدادي"
    QPushButton *BitBtn2 = nullptr; // "کاردکس ريالي"
    QPushButton *BitBtn3 = nullptr; // "ارسال به اکسل"
    ReportRows items{QStringLiteral("kala")};

    void Navigatekala();
    /// Opens the card of the current item in a mode ("Bt00", "Br00", "lt<code>", "lr<code>").
    void LabelkartexClick(const QString &mode);
    void showItems(const QString &order = QStringLiteral("code"));

protected:
    void prepare() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTypeBoxes();
    void startSearch(bool byName);
    int currentRow() const;
    QList<StockList::TypeFigure> m_types;
    bool m_searchByName = false;
};
