#pragma once
// The voucher window: issued vouchers of the fiscal year are created,
// numbered, dated, edited, deleted, printed and filled with lines here. The
// number field drives the window: F2 edit, F3 search, Insert new, F4
// register, F10 print, Home/End/Up/Down move between issued vouchers. Enter
// in the date saves the head and opens the line area; lines are saved with
// "ثبت رديف"; Escape leaves the stage and frees the edit lock.
//
// The rules live in VoucherEntry; the window binds its controls to them. The
// line area is a widget of its own (VoucherLinePanel) that asks the window
// only what VoucherLineHost offers.

#include "DataSet.h"
#include "documents/DocumentKinds.h"
#include "vouchers/VoucherEntry.h"
#include "windows/kit/KitWindow.h"
#include "windows/kit/PopupPanel.h" // the pop-up panels named below
#include "windows/vouchers/VoucherLineHost.h"

#include <QPointer>

namespace Kit {
class DocumentHead;
}
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTableView;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class VoucherLinePanel;

class TForm_new_sanad : public KitWindow, private VoucherLineHost {
    Q_OBJECT
    // The line area; made before the members below that name its parts.
    VoucherLinePanel *m_lines;

public:
    explicit TForm_new_sanad(QWidget *parent = nullptr);
    ~TForm_new_sanad() override;

    // ---- head ---------------------------------------------------------------
    QLabel *Label1 = nullptr;       // title
    QLineEdit *Edit1 = nullptr;     // voucher number
    QComboBox *ComboBox2 = nullptr; // voucher type
    QLineEdit *Edit19 = nullptr;    // head description
    QLineEdit *Edit2 = nullptr;     // voucher date
    QLabel *Label21 = nullptr;      // mode
    QLineEdit *Edit7 = nullptr;     // difference
    QLabel *Label15 = nullptr;      // "اختلاف"
    QLabel *Label14 = nullptr;      // total debit
    QLabel *Label17 = nullptr;      // total credit
    QLabel *Label11 = nullptr;      // line count
    QPushButton *Button1 = nullptr; // new
    QPushButton *Button2 = nullptr; // delete
    QPushButton *Button3 = nullptr; // search
    QPushButton *Button4 = nullptr; // register
    QPushButton *Button5 = nullptr; // close
    QPushButton *Button6 = nullptr; // print
    QPushButton *Button7 = nullptr; // edit

    // ---- lines ------------------------------------------------------------
    QTableView *DBGrid1 = nullptr;   // lines
    QLabel *LabelLineInfo = nullptr; // under the grid
    QStatusBar *StatusBar1 = nullptr;

    // ---- data sets ---------------------------------------------------------
    DataSet t_list_asnad{QStringLiteral("t_list_asnad")};
    DataSet t_mas_doc{QStringLiteral("t_mas_doc")};

    // ---- operations other windows call --------------------------------------
    /// Shows the voucher `t_list_asnad` holds (head, lines, totals).
    void namayesh();
    /// Opens `t_list_asnad` on an issued voucher of the year and shows it.
    bool showIssued(int number);
    /// Puts a voucher of the year into the window for its next showing.
    void setVoucher(const QString &year, int number);
    /// Renumbers the lines of the voucher in Edit1, debit lines first.
    void radif();
    /// Draws the next number and prepares an empty voucher.
    void newVoucher();
    void ShowVoucherTotals();
    void ShowVoucherDifference();
    /// Ends the line stage and frees the edit lock.
    void ReleaseVoucherLock();
    void moein_control();
    void mandehHesab();
    /// A detail code picked in the detail-accounts picker for the field
    /// named `field`: while a subsidiary is typed, its level-1 accounts are
    /// reloaded (a failure leaves them as they were) and the code written.
    void takePickedDetail(const QString &field, const QString &code) override;

    // ---- commands ----------------------------------------------------------
    void Button1Click();  // new
    void Button2Click();  // delete a line or the voucher
    void Button3Click();  // search
    void Button4Click();  // register
    void Button6Click();  // print
    void Button7Click();  // edit
    void BitBtn1Click();  // save line (the line stage)
    void numberEntered(); // Enter in Edit1
    void headSaved();     // Enter in Edit2
    void swapSides();     // the lines grid's "تغییر ماهیت"

    /// The line area: its fields, its save button and its pop-up panels.
    VoucherLinePanel *linePanel() const { return m_lines; }

    /// The head's mode (shown in Label21); None while vouchers are browsed.
    using Mode = DocumentKinds::Mode;
    Mode mode() const;
    bool lineStage() const;
    /// The folder the deleted-voucher copies go to (tests point it elsewhere).
    void setProgramFolder(const QString &folder) { m_programFolder = folder; }

protected:
    void showEvent(QShowEvent *event) override;
    /// Closing frees this user's edit lock.
    void closeEvent(QCloseEvent *event) override;
    /// Escape that no control took closes the window; Enter saves the line.
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool filterEvent(QObject *watched, QEvent *event);

private:
    // ---- what the line area asks -------------------------------------------
    Vouchers::VoucherEntry entry() const override;
    int voucherNumber() const override { return typedNumber(); }
    QString voucherDate() const override;
    const DataSet &lines() const override { return t_mas_doc; }
    int currentLineRow() const override;
    /// A line saved: the voucher shown again.
    void lineSaved();

    QSqlDatabase db() const;
    QString year() const;
    int shownNumber() const;
    int typedNumber() const;
    void setMode(Mode mode);
    void showButtons(bool shown);
    void enterLineStage();
    void openHead(int number);
    void openLines(const QString &orderBy = {});
    void fillTypes();
    /// The types of the data module into the type box, the chosen one kept.
    void showTypes();
    void setStatus(const QString &text);
    /// A label and a line edit of the window; the edit's keys and focus
    /// changes come to the window's filter.
    QLabel *makeLabel(const QString &text, const QString &name = {});
    QLineEdit *makeEdit(const QString &name, int maxLength, int width = 0);
    bool keyInNumber(QKeyEvent *key);

    void sortLines(const QString &field);
    void updateLineInfo();
    /// Why a command does nothing for the typed number: a voucher that has
    /// left the issued state (`notIssued`) or none at all.
    void explainNotShown(int number, const QString &notIssued);

    bool m_firstShowing = true;
    std::optional<int> m_heldNumber; // the voucher whose edit lock this window took
    QString m_orderBy = QStringLiteral("radif");
    QString m_year;          // the year of a voucher handed over by ShowVoucher
    int m_pendingNumber = 0; // shown at the next showing
    QString m_programFolder;
    Kit::DocumentHead *m_head = nullptr;
};

/// How ShowVoucher opens the window.
enum class VoucherShowMode { Modal, Modeless };
/// Shows an issued voucher of the year in the voucher window (a voucher in a
/// later state is not shown; the window then opens on no voucher).
void ShowVoucher(const QString &year, int number, VoucherShowMode mode = VoucherShowMode::Modal);
