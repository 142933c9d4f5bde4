#pragma once
// "کنترل سه ستونه از ورود و خروج": for one salesman, each item's quantity of
// the types of a first column, of a second, and the first minus (or plus)
// the second, straight to Excel.

#include "StockWindows.h"

class DetailCodeField;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFormControlVisitor : public StockWindow {
    Q_OBJECT
public:
    explicit TFormControlVisitor(QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr;                                     // salesman
    QLabel *Label5 = nullptr;                                       // the salesman's name
    QLineEdit *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr; // the three captions
    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr;           // "ستون1", "ستون2"
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;  // "-", "+"
    QPushButton *BitBtn1 = nullptr;                                 // "گزارشگیری"
    QTableView *DBGrid1 = nullptr;                                  // result (exported)
    DetailCodeField *salesman = nullptr;
    QList<QCheckBox *> first, second;
    ReportRows result{QStringLiteral("control")};

    void BitBtn1Click();

protected:
    void prepare() override;
    void activated() override;

private:
    void pairChecks();
};
