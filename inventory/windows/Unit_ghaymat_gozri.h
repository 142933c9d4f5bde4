#pragma once
// The valuation window "قيمت گذاري و صدور سند صادره انبار" of one warehouse:
// "کنترل و آماده سازي" checks up to a date and counts what blocks a run;
// once nothing blocks, the voucher panel offers the run with its voucher
// under a typed number. Changing the date hides the panel again, so a run
// always values what its check listed, under that check's date.

#include "valuation/Valuation.h"
#include "windows/kit/KitWindow.h"

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TForm_list_error;

class TForm_ghaymat_gozri : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_ghaymat_gozri(QWidget *parent = nullptr);

    /// The opener: the warehouse into Label7, the caption into the window's
    /// caption and title line, the counters to "0"; then the window is shown.
    void open(int warehouse, const QString &caption);
    int warehouse() const;

    QLabel *Label7 = nullptr;         // warehouse code (hidden)
    QLabel *Label1 = nullptr;         // title line
    QLineEdit *DateEdit1 = nullptr;   // قيمت گذاري لغايت تاريخ
    QLineEdit *Edit1 = nullptr;       // فاقد ريالي اول دوره
    QLineEdit *Edit2 = nullptr;       // قيمت گذاري نشده
    QLineEdit *Edit3 = nullptr;       // تشخيص حساب داده نشده
    QLineEdit *Edit4 = nullptr;       // سند تاييد نشده
    QComboBox *ComboBox1 = nullptr;   // خروج اشتباه
    QLineEdit *Edit5 = nullptr;       // تعداد رديف براي قيمت گذاري
    QList<QPushButton *> viewButtons; // مشاهده خطا of each problem row
    QPushButton *BitBtn8 = nullptr;   // مشاهده کل خطا
    QPushButton *BitBtn1 = nullptr;   // کنترل و آماده سازي
    QFrame *Panel1 = nullptr;         // the voucher panel
    QLineEdit *Edit6 = nullptr;       // شرح بد
    QLineEdit *Edit7 = nullptr;       // شرح بس
    QLineEdit *Edit8 = nullptr;       // شماره سند مالي
    QPushButton *BitBtn2 = nullptr;   // قيمت گذاري و صدور سند صادره

    void BitBtn1Click();
    void BitBtn2Click();
    /// Opens the check list of one class (all when none).
    void showErrors(std::optional<int> cls, const QStringList &notes = {});
    TForm_list_error *errorList() const;

protected:
    void activated() override;
    QString registrationVariant() const override;

private:
    void resetCounters();
    void showCounters(const Valuation::Counters &c);
    std::unique_ptr<Valuation::Run> m_run;
    bool m_firstActivation = true;
};
