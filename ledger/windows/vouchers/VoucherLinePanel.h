#pragma once
// The line area of the voucher window (Panel2): the subsidiary, the three
// detail levels, description, amount and side, the fields the subsidiary
// asks for, the pickers that open under its fields, the matching list of
// open items, and saving or editing a line. It reads the voucher through
// VoucherLineHost and tells the window what happened by its signals.
//
// The subsidiary and detail fields look a typed word up as DetailCodeField
// does for the other windows; the lists under them (the subsidiary picker,
// the accounts of the level) follow the typed code.

#include "DataSet.h"
#include "vouchers/VoucherEntry.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <optional>

class DetailCodeField;
class QComboBox;
class QEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;
class QToolButton;
class QTreeWidget;
class VoucherLineHost;
namespace Kit {
class PopupPanel;
}

class VoucherLinePanel : public QFrame {
    Q_OBJECT
public:
    /// The line area, without a parent until the window lays it out.
    explicit VoucherLinePanel(VoucherLineHost &host);

    /// Makes the pop-up panels over `over` (the window).
    void buildPopups(QWidget *over);

    // ---- the line -----------------------------------------------------------
    QLineEdit *Edit4 = nullptr;                                       // subsidiary
    QLineEdit *Edit3 = nullptr;                                       // detail level 1
    QLineEdit *Edit15 = nullptr;                                      // detail level 2
    QLineEdit *Edit16 = nullptr;                                      // detail level 3
    QLabel *Label3 = nullptr, *Label24 = nullptr, *Label25 = nullptr; // their captions
    QLineEdit *Edit5 = nullptr;                                       // description
    QLineEdit *Edit6 = nullptr;                                       // amount
    QComboBox *ComboBox1 = nullptr;                                   // debit / credit
    QLineEdit *Edit10 = nullptr;                                      // documents-sheet number
    QLabel *Label40 = nullptr;
    QLineEdit *Edit8 = nullptr; // reference
    QLabel *Label7 = nullptr, *Label8 = nullptr;
    QLineEdit *Edit11 = nullptr; // due date
    QLabel *Label12 = nullptr;
    QLineEdit *Edit17 = nullptr; // quantity
    QLabel *Label35 = nullptr;
    QLineEdit *Edit18 = nullptr; // expiry
    QLabel *Label36 = nullptr;
    QLabel *Label9 = nullptr;       // running balance
    QPushButton *BitBtn1 = nullptr; // save line
    QPushButton *Button8 = nullptr; // correcting-voucher link
    QToolButton *Image1 = nullptr;  // account lines
    QToolButton *Image2 = nullptr;  // subsidiaries of the detail

    // ---- pop-up panels -----------------------------------------------------
    Kit::PopupPanel *Panel5 = nullptr; // subsidiary picker
    QTableView *DBGrid2 = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;
    Kit::PopupPanel *Panel6 = nullptr; // detail accounts of the level
    QTableView *DBGrid3 = nullptr;
    Kit::PopupPanel *Panel4 = nullptr; // look-up list of the code fields
    QTableView *DBGrid4 = nullptr;
    Kit::PopupPanel *Panel7 = nullptr; // line to edit
    QLineEdit *radif_ = nullptr;
    Kit::PopupPanel *Panel12 = nullptr; // open items
    QTableView *DBGrid5 = nullptr;
    Kit::PopupPanel *Panel11 = nullptr; // subsidiaries of a detail
    QTableView *DBGrid6 = nullptr;
    Kit::PopupPanel *Panel10 = nullptr; // correcting-voucher link
    QLineEdit *Edit12 = nullptr, *Edit13 = nullptr, *Edit14 = nullptr;
    QLabel *Label45 = nullptr;

    DataSet acountent{QStringLiteral("acountent")};
    DataSet check{QStringLiteral("check")};
    DataSet moein_for_tafsil{QStringLiteral("moein_for_tafsil")};

    /// The subsidiaries of the year into the picker's grid, and its tree
    /// (shown as the setting isTreeShow says).
    void showSubsidiaries();
    void loadTree();

    /// Opens the area on a saved head whose description the first line's
    /// Insert offers.
    void begin(const QString &headDescription);
    /// Stops the subsidiary check due and hides the lists over the window.
    void stopChecks();
    /// Hides the area and its pickers; no line is being edited.
    void leave();
    /// No line is being edited: the line-to-edit field is emptied.
    void cancelLineEdit();
    /// The codes typed are cleared (the number field took the focus).
    void clearCodes();
    /// While set, the subsidiary left behind is not checked (a command of
    /// the window runs: delete, release).
    void holdSubsidiaryCheck(bool held) { m_checkHeld = held; }

    void clearLineFields();
    /// Reads the subsidiary in Edit4 and shows the fields it asks for.
    void moein_control();
    /// The running balance of the account path typed.
    void mandehHesab();
    void BitBtn1Click();
    /// A detail code picked for the field named `field`: the level-1
    /// accounts of the subsidiary typed are reloaded (a failure leaves them
    /// as they were) and the code written.
    void takePickedDetail(const QString &field, const QString &code);

signals:
    /// Escape in the area: the window ends the line stage.
    void left();
    /// A line was saved: the window shows the voucher again.
    void lineSaved();
    /// A correcting-voucher link was saved: the window reopens its lines.
    void correctionSaved();
    /// A hint for the status bar.
    void statusChanged(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *makeLabel(const QString &text, const QString &name = {});
    /// A line edit whose keys and focus changes come to the filter.
    QLineEdit *makeEdit(const QString &name, int maxLength, int width = 0);
    bool filterEvent(QObject *watched, QEvent *event);
    void focusIn(QObject *watched);
    void focusOut(QObject *watched);
    /// A key in a control of the area; true when it is taken.
    bool keyInLineField(QObject *watched, QKeyEvent *k);

    void editLineChosen();
    void showMoeinsOfDetail();
    void saveCorrection();
    void ReloadLevel1DetailAccounts();
    void setDetailSources();
    void subsidiaryChanged(const QString &text);
    void detailEntered(int level);
    void detailChanged(int level, const QString &text);
    bool detailLeft(int level);
    void openDetails(int level);
    void chooseSubsidiary(const QString &code);
    void stepSubsidiary(int delta);
    void stepDataSet(DataSet &set, QLineEdit *field, const QString &codeField, int key);
    void referenceEntered();
    void fillFromCandidate(int row);
    void referenceLeft();
    QLineEdit *nextOptionalField(QLineEdit *after) const;
    void focusNextAfterSide();

    VoucherLineHost &m_host;
    DetailCodeField *m_subsidiaryField = nullptr;
    QList<DetailCodeField *> m_detailFields;
    QPointer<QLineEdit> m_detailShown; // the detail field Panel6 was opened for
    QTimer *m_moeinTimer = nullptr;
    bool m_checkHeld = false;
    QString m_lastDescription;
    QString m_lastReference;
    std::optional<int> m_editRadif;
    Vouchers::Side m_matchingSide = Vouchers::Side::None;
    std::optional<Vouchers::Subsidiary> m_subsidiary;
    QString m_controlledMoein; // the code the subsidiary check last ran for
};
