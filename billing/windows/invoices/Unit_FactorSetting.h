#pragma once
// "تنظیمات فاکتور فروش": the labels and kinds of the six note columns of
// invoice lines for the fiscal year.

#include "windows/kit/KitWindow.h"

#include <array>

class QLineEdit;
class QPushButton;

class TFormFactorSetting : public KitWindow {
    Q_OBJECT
public:
    explicit TFormFactorSetting(QWidget *parent = nullptr);

    /// Edit1 .. Edit12: label and kind of note 1, then of note 2, ...
    std::array<QLineEdit *, 12> Edit{};
    QPushButton *BitBtn1 = nullptr;

    void load();
    /// "ثبت تغییرات"; true when saved.
    bool save();

protected:
    void activated() override;
};
