#pragma once
// The period window "قيمت تمام شده دوره اي": the first month of a period and
// the number of months for nine periodic cost reports. A menu item sets the
// mode (and, for the actual-cost report, the centre type) and shows it
// without waiting; the button checks the period and runs the mode.

#include "reports/CostPeriod.h"
#include "windows/kit/KitWindow.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm_price_advari : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_price_advari(QWidget *parent = nullptr);

    /// The menu items' call: the mode word and the centre type (mode
    /// "hazineh"), then the window shown without waiting.
    void openFor(const QString &mode, const QString &centreType = {});
    /// The same without showing.
    void setMode(const QString &mode, const QString &centreType = {});

    /// What a mode does with the checked period; set by the cost commands.
    using ModeRun = std::function<void(TForm_price_advari &window, const CostPeriod::Period &period)>;
    static void registerMode(const QString &mode, const ModeRun &run);
    static bool hasMode(const QString &mode);

    /// Refills the month list with the year's months, the first chosen.
    void fillMonths();
    /// "محاسبه و نمايش".
    void BitBtn1Click();

    QComboBox *ComboBox2 = nullptr; // first month (pick-only)
    QLineEdit *Edit1 = nullptr;     // number of months
    QPushButton *BitBtn1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr; // mode word (hidden)
    QLabel *Label5 = nullptr; // centre type (hidden)

protected:
    void activated() override;
};
