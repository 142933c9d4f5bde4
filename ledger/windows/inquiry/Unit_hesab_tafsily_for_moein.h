#pragma once
// The detail levels of the account inquiry: the detail codes used at level
// 1, 2 or 3 under an account path, each with its name, sums and quantities.
// Enter goes one level deeper, or to the voucher lines where the
// subsidiary account's levels end.

#include "DataSet.h"
#include "LedgerWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

/// The sums of the row a detail level was opened for.
struct LevelHead {
    qint64 bed = 0, bes = 0, manBed = 0, manBes = 0;
    double qtyIn = 0, qtyOut = 0;
};

class DetailLevelWindow : public LedgerWindow {
    Q_OBJECT
public:
    DetailLevelWindow(int level, const QString &instanceName, const QString &caption, QWidget *parent);

    int level() const { return m_level; }

    // Parameters set by the level above.
    QLineEdit *Edit1 = nullptr; // subsidiary code
    QLineEdit *Edit2 = nullptr; // its name
    QLineEdit *Edit3 = nullptr; // level-1 code (levels 2 and 3)
    QLineEdit *Edit4 = nullptr; // its name
    QLineEdit *Edit5 = nullptr; // level-2 code (level 3)
    QLineEdit *Edit6 = nullptr; // its name
    QLabel *mahiat = nullptr;   // the general account's nature (level 1)
    QLabel *lx = nullptr;       // the subsidiary account's number of levels
    QLabel *Label4 = nullptr;   // reload flag

    LedgerGrid *DBGrid1 = nullptr;
    QPushButton *Button1 = nullptr; // to Excel
    DataSet list{QStringLiteral("list")};

    void setHead(const LevelHead &head);
    void setQuantitiesShown(bool shown);
    bool quantitiesShown() const { return m_quantities; }
    void load();
    void openNext();
    void Button1Click();
    /// Moves the list to the first row whose code (F2) or name (F3) holds
    /// the text.
    void search(bool byName, const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QString levelCode(int row) const;
    /// Asks for a code or a name and searches the list for it.
    void askAndSearch(bool byName);

    int m_level;
    bool m_quantities = false;
    QTableWidget *m_headGrid = nullptr; // level 1: the subsidiary account
    QWidget *m_headPanel = nullptr;     // levels 2 and 3: the row above
    QLabel *m_headBed = nullptr, *m_headBes = nullptr, *m_headMand = nullptr;
    QWidget *m_headQty = nullptr;
    QLabel *m_headQtyIn = nullptr, *m_headQtyOut = nullptr, *m_headQtyMand = nullptr;
};

class TForm_hesab_tafsily_for_moein : public DetailLevelWindow {
    Q_OBJECT
public:
    explicit TForm_hesab_tafsily_for_moein(QWidget *parent = nullptr);
};
