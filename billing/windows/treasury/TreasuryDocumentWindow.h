#pragma once
// What the receipt window "ثبت دریافت" and the payment window "ثبت پرداخت"
// share: the serial with its navigation keys, the modes (new, search,
// edit), the party, cash and bank fields with their look-ups, the voucher
// state, the save that posts into the day's voucher, and the print.
// Their rules are Treasury::Documents'.

#include "treasury/TreasuryDocuments.h"
#include "windows/kit/Actions.h"
#include "windows/kit/KitWindow.h"

#include <QVector>

class DetailCodeField;
class QKeyEvent;
namespace Kit {
class DocumentHead;
}
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TreasuryDocumentWindow : public KitWindow {
    Q_OBJECT
public:
    TreasuryDocumentWindow(Treasury::Kind kind, const QString &instanceName, const QString &caption, QWidget *parent);

    QLineEdit *Edit1 = nullptr;         // serial
    QLineEdit *Edit2 = nullptr;         // date
    QLineEdit *Edit3 = nullptr;         // voucher number
    QLineEdit *Edit4 = nullptr;         // payer / payee
    QLineEdit *Edit5 = nullptr;         // purpose
    QLineEdit *Edit6 = nullptr;         // cash
    QLineEdit *Edit7 = nullptr;         // deposit / cheque payable at once
    QLineEdit *Edit8 = nullptr;         // its number
    QLineEdit *Edit9 = nullptr;         // cheque / post-dated cheque
    QLineEdit *Edit10 = nullptr;        // its number
    QLineEdit *Edit11 = nullptr;        // due date
    QLineEdit *noteEdit = nullptr;      // receipts: Edit12, the comment
    QLineEdit *staffEdit = nullptr;     // receipts: Edit13, payments: Edit12
    QComboBox *ComboBox1 = nullptr;     // bank account
    QComboBox *chequeBankBox = nullptr; // payments: ComboBox2
    QComboBox *accountBox = nullptr;    // receipts: ComboBox2, payments: ComboBox3
    QLabel *Label2 = nullptr;           // the mode (its hint)
    QLabel *Label6 = nullptr;           // party name
    QLabel *Label17 = nullptr;          // staff name
    QLabel *Label18 = nullptr;          // the account's detail groups (its hint)
    QLabel *Label30 = nullptr;          // previous balance
    QLabel *Label43 = nullptr;          // voucher state
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr, *BitBtn5 = nullptr;

    /// Fills the bank-account boxes (the menu command, before showing):
    /// names shown, codes kept as item data.
    void setBankAccounts(const QVector<Treasury::Offered> &banks);
    /// The mode: empty, "جدید", "جستجو", "ویرایش".
    QString mode() const;
    /// The chosen subsidiary account's code (the box's hint), empty when none.
    QString accountCode() const { return m_account; }

    void newDocument();  // BitBtn1, Insert
    void search();       // BitBtn2, F3
    void edit();         // BitBtn3, F2
    void BitBtn4Click(); // save and post
    void BitBtn5Click(); // print
    /// Shows the document of the serial field (namayesh).
    void namayesh();
    /// Home, End, Up, Down in the serial field.
    void navigate(int key);
    /// Escape in the serial field: entry mode ends, the mode is cleared.
    void leaveMode();
    /// The box's account change: its code and groups.
    void accountChanged();
    /// Where prints go (a preview unless told otherwise).
    void setPrintToPdf(const QString &path) { m_pdf = path; }

protected:
    void activated() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Treasury::Documents rules() const;
    void fillAccounts();
    /// The window's own keys in the serial field: Escape, Enter in search mode.
    bool numberKey(QKeyEvent *k);
    void setEditing(bool editing);
    void clearFields();
    void showBalance();

    Treasury::Kind m_kind;
    Kit::DocumentHead *m_head = nullptr;
    Kit::ActionTable m_actions;
    DetailCodeField *m_party = nullptr;
    DetailCodeField *m_staff = nullptr;
    QVector<Treasury::Offered> m_accounts;
    QString m_account;
    QString m_pdf;
    bool m_activatedOnce = false;
};
