#pragma once
// The subsidiary accounts in which one detail account has postings past
// the issued state, with sums, balances and natures; Enter opens the lines.

#include "inquiry/DetailInquiry.h"
#include "windows/kit/KitWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

class TForm_hesab_moein_for_tafsily : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_hesab_moein_for_tafsily(QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr; // detail code (hand-over)
    QLineEdit *Edit2 = nullptr; // its text
    QLabel *Label4 = nullptr;   // reload flag: "1" loads on showing
    QTableView *DBGrid1 = nullptr;
    QPushButton *Button1 = nullptr;

    void load();
    /// Opens the lines of the current row.
    void openLines();
    const QVector<DetailInquiry::MoeinRow> &rows() const { return m_rows; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStandardItemModel *m_model = nullptr;
    QVector<DetailInquiry::MoeinRow> m_rows;
};

/// ShowDetailAccountMoeins: the subsidiary accounts of detail account
/// `code` (its number as text), `text` shown for it; without waiting.
void ShowDetailAccountMoeins(const QString &code, const QString &text);
