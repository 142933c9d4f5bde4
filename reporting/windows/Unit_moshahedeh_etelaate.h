#pragma once
// The advanced search of voucher lines: fourteen optional criteria (ranges
// and the line description), the columns to show and one of eleven orders.
// "مشاهده" opens the lines into bank.q and shows the result window.

#include "VoucherSearch.h"
#include "windows/inquiry/LedgerWindow.h"
#include "windows/kit/Controls.h"

#include <array>

class QLineEdit;
class QPushButton;

class TForm_moshahedeh_etelaate : public LedgerWindow {
    Q_OBJECT
public:
    explicit TForm_moshahedeh_etelaate(QWidget *parent = nullptr);

    /// The from and to fields of each criterion row (to is null for the description).
    std::array<QLineEdit *, VoucherSearch::RowCount> from{}, to{};
    QLineEdit *Edit17 = nullptr;    // description
    QLineEdit *Edit28 = nullptr;    // voucher description, hidden
    Kit::OptionGroup columns;       // CheckBox4.. as VoucherSearch::Columns
    Kit::OptionGroup orders;        // RadioButton1..11
    QPushButton *BitBtn1 = nullptr; // search
    QPushButton *BitBtn2 = nullptr; // new criteria

    VoucherSearch::Criteria criteria() const;
    void BitBtn1Click();
    void BitBtn2Click();
};
