#pragma once
// The voucher lines of one account path with their totals, the balance by
// the subsidiary account's nature and, for accounts kept in quantities, the
// quantities and unit values. Enter opens the line's voucher; the two print
// buttons make the account card of the path. Quantities, due date and
// expiry date of a line can be corrected in the grid; the change is stored
// when the user moves to another line.

#include "DataSet.h"
#include "LedgerWindow.h"

#include <QHash>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

/// The lines under a grid: four fields editable, changes kept until saved.
class LineCellsModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit LineCellsModel(QObject *parent = nullptr);
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    /// The changed fields of a row with their typed text.
    QHash<QString, QString> changes(int row) const { return m_changes.value(row); }
    void forget(int row) { m_changes.remove(row); }
    bool isEditable(const QString &field) const;

private:
    QHash<int, QHash<QString, QString>> m_changes;
};

class TForm_mas_doc_for_moein_tafsily : public LedgerWindow {
    Q_OBJECT
public:
    explicit TForm_mas_doc_for_moein_tafsily(QWidget *parent = nullptr);

    // The path (ShowAccountLines) and the reload flag.
    QLineEdit *Edit1 = nullptr; // subsidiary code
    QLineEdit *Edit2 = nullptr; // level-1 detail code
    QLineEdit *Edit3 = nullptr; // level-2 detail code
    QLineEdit *Edit4 = nullptr; // level-3 detail code
    QLabel *Label4 = nullptr;

    LedgerGrid *DBGrid1 = nullptr;
    QPushButton *BitBtn1 = nullptr; // print the card
    QPushButton *BitBtn2 = nullptr; // the card window
    QPushButton *Button1 = nullptr; // to Excel
    QLabel *bed = nullptr, *bes = nullptr, *tashkis = nullptr, *mandeh = nullptr;
    QWidget *Panel2 = nullptr; // quantities
    QLabel *qtyIn = nullptr, *qtyOut = nullptr, *qtyStock = nullptr, *priceIn = nullptr, *priceOut = nullptr;
    DataSet lines{QStringLiteral("mas_doc")};

    /// Set by the subsidiary level before it opens the path.
    void setOptionalColumns(bool dueDate, bool expiry, bool quantities);
    void load();
    void openVoucher();
    void printCard(bool printAtOnce);
    void Button1Click();
    /// Stores the changed cells of a line; false when a value was refused.
    bool saveRow(int row);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showTotals();

    LineCellsModel *m_cells = nullptr;
    QLabel *m_caption3 = nullptr, *m_caption4 = nullptr;
    bool m_dueDate = false, m_expiry = false, m_quantities = false;
    QVariant m_nature;
    bool m_quantityLabel = false;
    int m_row = -1;
    QPointer<QItemSelectionModel> m_watched;
};
