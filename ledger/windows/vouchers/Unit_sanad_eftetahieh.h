#pragma once
// The opening voucher of the next fiscal year: the balances of the
// permanent accounts per subsidiary and detail account, written as one
// issued voucher of type 98 of the next year.

#include "vouchers/OpeningVoucher.h"
#include "windows/kit/KitWindow.h"

class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

class TForm_sanad_eftetahieh : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_sanad_eftetahieh(QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr; // description of every line
    QLineEdit *Edit3 = nullptr; // number of the opening voucher
    QLineEdit *Edit4 = nullptr; // its date
    QPushButton *BitBtn1 = nullptr;
    QPushButton *Button1 = nullptr;
    QTableView *DBGrid1 = nullptr;

    /// Loads the list of the current fiscal year.
    void load();
    void BitBtn1Click();
    void Button1Click();
    const QVector<Vouchers::OpeningRow> &rows() const { return m_rows; }

protected:
    void activated() override;

private:
    QStandardItemModel *m_model = nullptr;
    QVector<Vouchers::OpeningRow> m_rows;
};
