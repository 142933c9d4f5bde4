#pragma once
// The sales invoice "فاکتور فروش": the head with its modes (new, edit,
// search) and navigation, the buyer's look-up, the line panel with its
// amounts and note columns, the lines grid edited in place, the totals and
// other costs, and "چاپ", which posts the invoice and prints it.

#include "DataSet.h"
#include "invoices/InvoiceNotes.h"
#include "vouchers/DayVoucherPosting.h"
#include "windows/kit/Actions.h"
#include "windows/kit/KitWindow.h"
#include "windows/main/SessionFollower.h"

#include <array>
#include <optional>

class DetailCodeField;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class InvoiceLinePanel;
class InvoiceLinesModel;
class InvoiceTotalsPanel;
namespace Kit {
class DocumentHead;
}

class TFormFactor : public KitWindow, public SessionFollower {
    Q_OBJECT
public:
    explicit TFormFactor(QWidget *parent = nullptr);
    ~TFormFactor() override;

    /// Sets the first-activation flag (1: the next activation reloads the
    /// year's last invoice and its note columns).
    Q_INVOKABLE void aval(int value);
    /// After a year switch: aval(1).
    void followYearSwitch() override { aval(1); }
    int firstActivation() const { return m_avalinbar; }

    /// Fills the line panel's warehouse box and the sale-type box (the
    /// menu command does it before showing the window).
    void fillBoxes();

    // The head.
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit18, *Edit19, *Edit14, *Edit15, *Edit17, *Edit16, *Edit21, *Edit22, *Edit23,
        *Edit4, *Edit20;
    QComboBox *ComboBox1;
    QLabel *Label6, *Label21, *LabelBuyerName;
    QPushButton *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6;
    // The line panel (InvoiceLinePanel).
    QWidget *Panel3;
    QComboBox *ComboBox2;
    QLabel *Label8, *Label25;
    QLineEdit *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10, *Edit11, *Edit12, *Edit13;
    std::array<QLabel *, 6> L{}, sh{};
    std::array<QLineEdit *, 6> E{};
    QPushButton *BitBtn1, *BitBtn2;
    // Totals and other costs (InvoiceTotalsPanel).
    QLabel *Label34, *Label35, *Label36, *Label37, *Label40;
    QLineEdit *Edit24, *Edit25, *Edit26, *Edit27;
    QTableView *DBGrid1;
    QMenu *T220Menu;

    QString mode() const;
    /// Shows an invoice (namayesh).
    void namayesh(const QString &number);
    void create();     // "ایجاد"
    void edit();       // "ویرایش"
    void search();     // "جستجو"
    void saveHead();   // Enter in Edit4
    void saveLine();   // "ثبت ردیف"
    void deleteLine(); // "حذف ردیف"
    /// "چاپ": posts, then prints to `pdfPath` (the preview when empty).
    bool print(const QString &pdfPath = {});
    void sum();
    /// Escape in the line panel: hides it and locks the head.
    void leaveLines();
    DataSet &lines() { return m_lines; }

protected:
    void activated() override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startEdit();
    void endEdit();
    void lockHead(bool locked);
    void setNotes();
    /// The note columns of the lines grid as the year's settings give them:
    /// used ones under their labels, the others hidden (again after each
    /// reading of the lines, which shows every column anew).
    void showNoteColumns();
    /// The lines grid's columns under their titles, the keys hidden; after
    /// each reading of the lines.
    void showColumns();
    void lookUpBuyer();
    void showState(Vouchers::RecordedState state);
    void linkVoucher();
    void setMarks(bool mark, bool all);
    std::optional<int> shownNumber() const;
    void showLinePanel();
    void fitColumns();

    DataSet m_lines{QStringLiteral("t_factor")};
    InvoiceLinesModel *m_model = nullptr;
    Kit::DocumentHead *m_head = nullptr;
    Kit::ActionTable m_actions;
    InvoiceLinePanel *m_panel = nullptr;
    InvoiceNotes::Columns m_notes{};
    InvoiceTotalsPanel *m_totals = nullptr;
    DetailCodeField *m_buyer = nullptr;
    int m_avalinbar = 1;
    bool m_modalAbove = false;   // a box or picker of ours was over the window
    bool m_voucherTyped = false; // F2 opened the voucher number for typing a link
};
