#pragma once
// The ticket list "گزارشگیری از قبوض باسکول": the tickets of an operation,
// driver, party, product, period, plate, operator and received amount, in a
// grid, to Excel and printed ("baskoolreport.rav").

#include "DataSet.h"
#include "windows/kit/KitWindow.h"

#include <QHash>

class DetailCodeField;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class TFormReportBaskool : public KitWindow {
    Q_OBJECT
public:
    explicit TFormReportBaskool(QWidget *parent = nullptr);

    /// The menu's preparation: every user's name in the operator box (the
    /// user code as the item's data), then a blank item, selected.
    void fillOperators();
    void BitBtn1Click(); // گزارشگیری
    void BitBtn2Click(); // چاپ
    void BitBtn3Click(); // ارسال به اکسل

    QLineEdit *edit(int n) const { return m_edits.value(n); }
    QComboBox *ComboBox1 = nullptr; // operation
    QComboBox *ComboBox2 = nullptr; // operator
    QCheckBox *CheckBox1 = nullptr; // this fiscal year only
    QLabel *Label3 = nullptr;       // the party's caption
    QLabel *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr;
    QTableView *DBGrid1 = nullptr;
    DetailCodeField *driver = nullptr, *party = nullptr, *product = nullptr;
    DataSet tickets{QStringLiteral("p_baskool")};

protected:
    void activated() override;

private:
    void operationChanged();
    QHash<int, QLineEdit *> m_edits;
};
