#pragma once
// The voucher review: the vouchers of the year past the issued state, one
// at a time, with their lines; confirm and return (review mode "R", or in
// view mode when the settings allow review there), the transfer marks of
// the lines, the print of a range, the lines to Excel, and the hidden edit
// of lines behind the access code. In view mode nothing is changed unless
// the settings allow review there. Rules: VoucherReview.

#include "DataSet.h"

#include "windows/kit/KitWindow.h"
#include <optional>

class QAction;
class QFrame;
class QIdentityProxyModel;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class VoucherReview;

class TForm_residegi_asnad : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_residegi_asnad(QWidget *parent = nullptr);
    ~TForm_residegi_asnad() override;

    QLabel *titr = nullptr;        // title; a click asks for the access code
    QLabel *input = nullptr;       // hidden: the mode, "R" review, anything else view
    QLineEdit *Edit1 = nullptr;    // voucher number
    QLineEdit *Edit2 = nullptr;    // date
    QLineEdit *Edit3 = nullptr;    // type name
    QLineEdit *Edit7 = nullptr;    // state name
    QLabel *Label17 = nullptr;     // number before final registration
    QLabel *sLabel1 = nullptr;     // head description
    QTableView *DBGrid1 = nullptr; // lines
    QTableView *DBGrid2 = nullptr; // heads (hidden edit mode only)
    QLabel *LabelTafsily = nullptr;
    QLabel *LabelMoein = nullptr;
    QLabel *LabelMdes = nullptr;
    QLabel *LabelSarresid = nullptr;
    QLabel *Label6 = nullptr; // total debit
    QLabel *Label7 = nullptr; // total credit
    QFrame *Panel2 = nullptr; // print range
    QLineEdit *Edit4 = nullptr;
    QLineEdit *Edit5 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QLabel *Label14 = nullptr;
    QPushButton *Button1 = nullptr; // confirm
    QPushButton *Button2 = nullptr; // return
    QPushButton *Button3 = nullptr; // search
    QPushButton *Button5 = nullptr; // back
    QPushButton *BitBtn1 = nullptr; // print range
    QPushButton *BitBtn2 = nullptr; // Excel
    QMenu *PopupMenu1 = nullptr;    // transfer marks
    QAction *N1 = nullptr;          // "انتخاب"
    QAction *N2 = nullptr;          // "عدم انتخاب"
    QAction *N3 = nullptr;          // "انتخاب همه"
    QAction *N4 = nullptr;          // "عدم انتخاب همه"

    DataSet t_list_asnad{QStringLiteral("t_list_asnad")};
    DataSet t_mas_doc{QStringLiteral("t_mas_doc")};
    DataSet t_heads{QStringLiteral("t_heads")}; // every reviewable head, for DBGrid2

    /// Sets the mode of the next opening ("R" review; "N", "M" view).
    void setMode(const QString &mode);
    QString mode() const;
    /// True when confirm, return, the marks and the hidden edit may change
    /// vouchers: review mode, or view mode with review allowed by the settings.
    bool changesAllowed() const;
    bool hiddenMode() const { return m_hidden; }
    bool browseMode() const { return m_browse; }

    /// Loads the head (Edit1's number, or the first voucher) and shows it.
    void loadOnActivation();
    /// Shows the head in t_list_asnad with its totals and lines; false when
    /// the database failed (its message has been shown).
    bool ShowReviewedVoucher();
    /// Shows a voucher by number (none: the empty form).
    void showNumber(std::optional<int> number);

    void ConfirmReviewedVoucher(); // Button1, Insert
    void ReturnReviewedVoucher();  // Button2, Delete
    void searchMode();             // Button3, F3
    void searchEnter();            // Enter in search mode
    void openPrintRange();         // BitBtn1, Ctrl+P
    void BitBtn3Click();           // print the range
    void BitBtn2Click();           // Excel
    void titrClick();              // the access code of the hidden edit mode
    /// The marking commands: one line or all, on or off.
    void markLines(bool all, bool selected);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    VoucherReview rules() const;
    std::optional<int> shownNumber() const;
    bool handleNavigation(int key);
    void showLine();
    void setHiddenMode(bool on);
    void reloadLines(const QString &order);

    QString m_mode = QStringLiteral("R");
    bool m_browse = true;
    bool m_hidden = false;
    bool m_activating = false;
    bool m_loadFailed = false;
    QIdentityProxyModel *m_lines = nullptr;
};

/// Opens the review. `mode` "R" reviews, any other text views; empty keeps
/// the mode of the previous opening. A number shows that voucher; none keeps
/// the voucher last shown. `modal` waits until the window is closed.
void ShowVoucherReview(std::optional<int> number, const QString &mode = {}, bool modal = false);
