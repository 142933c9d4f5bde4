#pragma once
// The document-tracking list: the cheques and notes of a notes receivable
// or notes payable subsidiary account with their due dates and the line
// that cleared each, filtered, sorted by up to seven keys, and to Excel.

#include "followup/DocumentTracking.h"
#include "windows/kit/KitWindow.h"

#include <QList>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class DetailCodeField;

class TFormListPaygiriAsnad : public KitWindow {
    Q_OBJECT
public:
    explicit TFormListPaygiriAsnad(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;   // title; its hint "Pardakhtani" or "Daryaftani"
    QLineEdit *Edit6 = nullptr; // subsidiary account
    QLabel *Label8 = nullptr;   // its name
    QLineEdit *Edit2 = nullptr; // issue dates
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr; // due dates
    QLineEdit *Edit5 = nullptr;
    QAbstractButton *RadioAll = nullptr;  // "کل اسناد" of the accounts box
    QAbstractButton *RadioOnly = nullptr; // "تنها اسناد مربوط به"
    QLineEdit *Edit1 = nullptr;           // detail account
    QLabel *Label3 = nullptr;             // its name
    QGroupBox *GroupCleared = nullptr;
    QList<QAbstractButton *> clearedOptions; // all, cleared, not cleared
    QList<QCheckBox *> sortBoxes;            // the seven keys
    QList<QLabel *> sortLabels;              // their positions
    QPushButton *BitBtn1 = nullptr;
    QPushButton *Button1 = nullptr; // Excel
    QTableView *DBGrid2 = nullptr;
    DetailCodeField *moeinField = nullptr;  // Edit6 with Label8 and its grid
    DetailCodeField *detailField = nullptr; // Edit1 with Label3 and its grid

    /// The next activation resets the accounts box.
    void setAvalinBar();
    /// Prepares the list (BitBtn1).
    void prepare();
    /// The detail groups Edit1 offers: setting.bank for payable notes,
    /// setting.personal and setting.mahsooltafsilygroup for receivable ones.
    QStringList detailGroups() const;
    const QVector<DocumentTracking::Row> &rows() const { return m_rows; }
    QList<int> sortOrder() const { return m_sort; }

protected:
    void activated() override;

private:
    void sortToggled(int key, bool ticked);
    QStandardItemModel *m_model = nullptr;
    QVector<DocumentTracking::Row> m_rows;
    QList<int> m_sort;
    bool m_firstActivation = true;
    bool m_resetting = false;
};

/// ShowDocumentFollowUp: opens the tracking list titled `title` for the
/// kind named by `hint` on the subsidiary account `moein`.
void ShowDocumentFollowUp(const QString &title, const QString &hint, const QString &moein);
