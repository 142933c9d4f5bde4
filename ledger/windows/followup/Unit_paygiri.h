#pragma once
// The follow-up list: persons with a balance above a limit in given
// subsidiary accounts, kept per user, exported to Excel, and the
// replacement of the chosen rows' detail code by another.

#include "followup/FollowUp.h"
#include "windows/kit/KitWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

class TForm_paygiri : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_paygiri(QWidget *parent = nullptr);

    QLineEdit *sEdit1 = nullptr; // subsidiary codes
    QLineEdit *sEdit2 = nullptr; // limit
    QComboBox *ComboBox2 = nullptr;
    QComboBox *ComboBox3 = nullptr;
    QLineEdit *sEdit3 = nullptr; // date
    QLineEdit *Edit1 = nullptr;  // part of the name
    QPushButton *sBitBtn1 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QLineEdit *Edit2 = nullptr; // replacement code
    QPushButton *Button2 = nullptr;
    QPushButton *Button1 = nullptr;

    /// Prepares the list (sBitBtn1).
    void prepare();
    /// Replaces the chosen rows' detail code (Button2): guarded, confirmed.
    void replaceChosen();
    /// Opens the current row's subsidiary accounts.
    void openCurrent();
    /// Reloads the grid from `sms`.
    void reload();
    const QVector<FollowUp::Row> &rows() const { return m_rows; }

protected:
    void activated() override;

private:
    QStandardItemModel *m_model = nullptr;
    QVector<FollowUp::Row> m_rows;
    bool m_loading = false;
};
