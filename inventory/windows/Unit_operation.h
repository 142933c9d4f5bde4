#pragma once
// The stock-document window "فرم عمليات ورود و خروج": one warehouse and one
// document type at a time (openFor), shaped by the type. The head (number,
// sale type, counterparty, notes, date) is browsed and stored in its modes
// "جديد", "ويرايش" and "جستجو"; once stored, the line panel enters lines
// with their negative-stock list; the grid below shows the document's
// lines with their transfer marks, printing and export.
//
// Where later work attaches: the confirmation button BitBtn10 runs
// `confirm` (after its access check) and the hidden posting button BitBtn11
// runs `post`; the line-entry fields pass their keys to `lineEntryAid`
// first, and `counterpartyLookup` fills the counterparty's name and, for
// invoice-style types, notes 1 to 4.

#include "DataSet.h"
#include "NegativeStockPanel.h"
#include "StockHeadPanel.h"
#include "StockLinePanel.h"
#include "StockNotesPanel.h"
#include "documents/StockDocuments.h"
#include "windows/kit/Actions.h"
#include "windows/kit/KitWindow.h"
#include "windows/main/TreasuryToolbar.h"

#include <QList>
#include <array>
#include <functional>

class DetailCodeField;
namespace Kit {
class DocumentHead;
}
class StockLinesGrid;
class StockTotalsRow;
class QAction;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QWidget;

class TForm_operation : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_operation(QWidget *parent = nullptr);

    /// The menu's opener: type into Label8, warehouse into Label9, the
    /// caption into the title; the window configures itself when activated.
    void openFor(int warehouse, int type, const QString &caption);

    int warehouse() const;
    int type() const;
    StockDocuments::DocKey key() const;
    const StockDocuments::TypeConfig &typeConfig() const { return m_type; }
    /// The document in Edit1 shown again (head, lines, totals, state).
    void namayesh();
    /// Abandons head entry.
    void escape();

    // operations
    void BitBtn4Click();                                    // جديد
    void BitBtn3Click();                                    // ويرايش
    void BitBtn6Click();                                    // جستجو
    void BitBtn5Click();                                    // حذف سند
    void BitBtn10Click();                                   // تاييد و واخواهي
    void BitBtn9Click();                                    // چاپ
    void BitBtn7Click();                                    // ارسال به اکسل
    void openTreasuryWindow(TreasuryToolbar::Window which); // دریافت، پرداخت
    void storeHead();                                       // Enter in the date field
    void BitBtn1Click();                                    // ثبت رديف
    void BitBtn2Click();                                    // حذف رديف
    void mark(int which);                                   // the four transfer-mark commands, 0 .. 3
    /// Looks the typed item up: name, stock on hand, unit.
    void showItem();
    /// The negative-stock list of the user, shown and focused.
    void showNegativeStock();

    // head
    QLabel *Label1 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr, *Label22 = nullptr;
    QLabel *flag = nullptr;
    QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit17 = nullptr, *Edit2 = nullptr;
    std::array<QLineEdit *, 6> notes{};   // Edit11 .. Edit16
    std::array<QLabel *, 6> noteLabels{}; // Label21, Label37, Label35, Label38, Label36, Label39
    std::array<QLabel *, 6> sh{};         // sh1 .. sh6
    QLineEdit *Edit10 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr, *Edit9 = nullptr;
    StockHeadPanel *Panel1 = nullptr; // the head (its hint: "1" opened for a type, "2" configured)
    StockNotesPanel *notesPanel = nullptr;
    QWidget *bottomPanel = nullptr; // the bottom buttons
    QPushButton *BitBtn3 = nullptr, *BitBtn4 = nullptr, *BitBtn5 = nullptr, *BitBtn6 = nullptr, *BitBtn7 = nullptr,
                *BitBtn8 = nullptr, *BitBtn9 = nullptr, *BitBtn10 = nullptr, *BitBtn11 = nullptr, *BitBtn12 = nullptr,
                *BitBtn13 = nullptr;
    // line panel
    StockLinePanel *linePanel = nullptr;
    QLineEdit *Edit21 = nullptr, *Edit22 = nullptr, *Edit24 = nullptr, *Edit25 = nullptr, *Edit26 = nullptr,
              *Edit23 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit6 = nullptr, *Edit5 = nullptr;
    QLabel *Label14 = nullptr, *Label15 = nullptr, *Label31 = nullptr, *Label18 = nullptr, *Label19 = nullptr,
           *Label26 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    // grid, negative-stock list
    QTableView *DBGrid1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *N1 = nullptr, *N2 = nullptr, *N3 = nullptr, *N4 = nullptr;
    NegativeStockPanel *negativePanel = nullptr;
    QTableView *DBGrid2 = nullptr;
    DataSet *t_inout = nullptr;
    StockLinesGrid *linesGrid = nullptr;
    DetailCodeField *partyField = nullptr;      // Edit2 with Label22
    DetailCodeField *lineDetailField = nullptr; // Edit24 with Label18
    DataSet mojodi{QStringLiteral("q_mojodi_error")};

    // hooks
    std::function<void()> confirm;
    std::function<void()> post;
    std::function<bool(QLineEdit *field, QKeyEvent *event)> lineEntryAid;
    std::function<void()> counterpartyLookup;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void activated() override;
    QString registrationVariant() const override;
    QString registrationCaption() const override;

private:
    void configure();
    void openHeadFields(bool open);
    void showLinePanel(bool shown);
    void leaveLineEntry();
    void clearLineFields();
    void showTotals();
    void focusFirstHeadField();
    void searchExit();
    void wireKeys();
    bool numberKey(QKeyEvent *e);
    QList<QWidget *> headOrder() const;
    QList<QLineEdit *> lineOrder() const;

    Kit::DocumentHead *m_head = nullptr;
    Kit::ActionTable m_commands; // the document's buttons after the head's
    StockDocuments::TypeConfig m_type;
    QString m_panelHint;
    StockTotalsRow *totals = nullptr;
};
