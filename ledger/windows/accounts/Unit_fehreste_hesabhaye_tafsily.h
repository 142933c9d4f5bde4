#pragma once
// Detail accounts of the fiscal year, group by group; the same window is the
// detail-account picker of the voucher window and of the sub-ledger windows
// (PickDetailAccount).

#include "AccountWidgets.h"
#include "windows/kit/MasterDataWindow.h"
#include "DataSet.h"
#include "accounts/DetailAccounts.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

/// What a caller of the picker sets before showing it.
struct DetailPickRequest {
    /// Empty: every group is offered. A subsidiary code: the groups allowed
    /// at `level` for it. With the tag "operation": a comma-separated list
    /// of group codes.
    QString moein;
    int level = 1;
    /// The caller's tag: "new_sanad", "operation", "Pardakht", "Daryaft",
    /// "Amval", "dunkaro" write the picked code back; "main" (or any other)
    /// writes nothing.
    QString tag = QStringLiteral("main");
    /// The name of the caller's edit box that receives the picked code.
    QString target;
};

class TForm_fehreste_hesabhaye_tafsily : public MasterDataWindow {
    Q_OBJECT
public:
    explicit TForm_fehreste_hesabhaye_tafsily(QWidget *parent = nullptr);

    // protocol controls (hidden)
    QLabel *moein = nullptr;   // caption: subsidiary code or group list
    QLabel *Label13 = nullptr; // caption: level
    QLabel *Label12 = nullptr; // caption: target edit name
    QLabel *Label1 = nullptr;  // hint: tag

    QComboBox *ComboBox1 = nullptr; // group
    QLineEdit *Edit1 = nullptr;     // code
    QLineEdit *Edit2 = nullptr;     // name
    QLabel *LabelFromValue = nullptr;
    QLabel *LabelToValue = nullptr;
    QLabel *LabelLastValue = nullptr;
    AccountGrid *DBGrid1 = nullptr;
    QWidget *PanelSearch = nullptr;
    AccountGrid *DBGrid2 = nullptr; // search results
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn4 = nullptr;
    QPushButton *Button1 = nullptr;

    DataSet accounts{QStringLiteral("t_accountent_group")};
    DataSet found{QStringLiteral("q_search")};

    /// Sets the protocol controls from a typed request.
    void setRequest(const DetailPickRequest &request);
    DetailPickRequest request() const;

    /// Rebuilds the group box and the list from the protocol values (done
    /// each time the window is shown).
    void Reload();
    /// The group chosen in the group box (empty when none).
    QString groupCode() const;
    /// Loads the list, range and last used code of the chosen group.
    void ShowGroup();
    /// The code of the list's current row as text, empty when the list is
    /// empty.
    QString pickedCode() const;

    void BitBtn1Click();
    void BitBtn2Click();
    void Button1Click();
    /// F3 in the name box.
    void SearchByName();

signals:
    /// The window closed; `code` is the code it wrote back (or would have).
    void picked(const QString &tag, const QString &target, const QString &code);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTypedCode();
    void writeBack(const QString &code);

    QList<DetailGroup> m_groups;
};

/// Opens the picker modally with the caller's filter and returns the code
/// of the account it stood on when closed (empty when its list was empty).
/// The write-back of the request's tag happens as well.
QString PickDetailAccount(const DetailPickRequest &request);
/// Shows the window without waiting (the main menu's detail-accounts item:
/// no filter, tag "main").
void ShowDetailAccounts(const DetailPickRequest &request = {});
