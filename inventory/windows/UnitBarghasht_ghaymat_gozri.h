#pragma once
// The undo window "برگشت آخرين سند صادره انبار" of one warehouse: the
// valuation runs of the warehouse and year by date then number, the latest
// offered for undo. The undo asks for the right and a confirmation; the
// run's voucher goes with it while it is issued.

#include "DataSet.h"
#include "windows/kit/KitWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class TFormBarghasht_ghaymat_gozri : public KitWindow {
    Q_OBJECT
public:
    explicit TFormBarghasht_ghaymat_gozri(QWidget *parent = nullptr);

    /// The opener: the warehouse into Label7, the caption into the window's
    /// caption and title line, the number field to "0"; then shown.
    void open(int warehouse, const QString &caption);
    int warehouse() const;

    QLabel *Label7 = nullptr;       // warehouse code (hidden)
    QLabel *Label1 = nullptr;       // title line
    QTableView *DBGrid1 = nullptr;  // the runs
    QLineEdit *Edit1 = nullptr;     // شماره سند مالي (read-only)
    QPushButton *BitBtn1 = nullptr; // کنترل و آماده سازي (refresh)
    QPushButton *BitBtn2 = nullptr; // برگشت آخرين سند صادره انبار

    void refresh();
    void BitBtn2Click();

protected:
    void activated() override;
    QString registrationVariant() const override;

private:
    DataSet m_runs{QStringLiteral("t_runs")};
};
