#pragma once
// The voucher numbering list of the fiscal year: heads with totals,
// difference, state and type, filtered by state or imbalance and by type,
// ordered by number, temporary number, date or description, with its Excel
// export. Rules: VoucherNumbering.

#include "DataSet.h"
#include "vouchers/VoucherNumberingList.h"

#include <QWidget>

class QComboBox;
class QPushButton;
class QRadioButton;
class QTableView;

class Tform_list_asnad_koli : public QWidget {
    Q_OBJECT
public:
    explicit Tform_list_asnad_koli(QWidget *parent = nullptr);

    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr, *RadioButton4 = nullptr,
                 *RadioButton5 = nullptr, *RadioButton6 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QPushButton *Button1 = nullptr; // Excel

    DataSet list_asnad{QStringLiteral("list_asnad")};

    /// Loads the list for the chosen filter, type and order.
    void load();
    VoucherNumbering::Filter filter() const;
    QString sortColumn() const { return m_sort; }
    /// Writes the grid to a workbook (a path for tests; empty: the default).
    QString Button1Click(const QString &path = {});

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutGrid();

    QString m_sort = QStringLiteral("sanad_no");
    bool m_filling = false;
};
