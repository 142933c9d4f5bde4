#pragma once
// The line stage of the voucher window: the line area under the head (the
// subsidiary, the three detail levels, description, amount and side, and
// the fields the subsidiary asks for), the pickers that open under its
// fields, the matching list of open items, and saving or editing a line.
// It works on the window's controls, which the window shows and tests
// drive; the window hands it the keys and focus changes of its fields.
//
// The subsidiary and detail fields look a typed word up as DetailCodeField
// does for the other windows; the lists under them (the subsidiary picker,
// the accounts of the level) follow the typed code.

#include "DataSet.h"
#include "vouchers/VoucherEntry.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <optional>

class DetailCodeField;
class QBoxLayout;
class QEvent;
class QKeyEvent;
class QLineEdit;
class QTimer;
class TForm_new_sanad;

class VoucherLineStage : public QObject {
    Q_OBJECT
public:
    explicit VoucherLineStage(TForm_new_sanad &window);

    /// Makes the line area (Panel2) into the window's layout.
    void buildLineArea(QBoxLayout *root);
    /// Makes the pop-up panels over the window.
    void buildPanels();
    /// The subsidiaries of the year into the picker's grid, and its tree
    /// (shown as the setting isTreeShow says).
    void showSubsidiaries();
    void loadTree();

    void clearLineFields();
    /// Reads the subsidiary in Edit4 and shows the fields it asks for.
    void moein_control();
    /// The running balance of the account path typed.
    void mandehHesab();
    void BitBtn1Click();
    /// Enter in the line-to-edit field: the line's values into the fields.
    void editLineChosen();
    void showMoeinsOfDetail();
    /// Saves the correcting-voucher link typed for the current line.
    void saveCorrection();
    /// Reloads the level-1 detail accounts of the subsidiary in Edit4; a
    /// failure leaves the list as it was.
    void ReloadLevel1DetailAccounts();

    /// Focus changes of the line stage's controls.
    void focusIn(QObject *watched);
    void focusOut(QObject *watched);
    /// A key in a control of the line stage; true when it is taken.
    bool keyInLineField(QObject *watched, QKeyEvent *k);

    /// Set while a command of the window runs that must not check the
    /// subsidiary left behind (delete, release).
    bool pickerInUse = false;
    QString lastDescription;
    std::optional<int> editRadif;
    QTimer *moeinTimer = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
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

    TForm_new_sanad &w;
    DetailCodeField *m_subsidiaryField = nullptr;
    QList<DetailCodeField *> m_detailFields;
    QPointer<QLineEdit> m_detailShown; // the detail field Panel6 was opened for
    QString m_lastReference;
    Vouchers::Side m_matchingSide = Vouchers::Side::None;
    std::optional<Vouchers::Subsidiary> m_subsidiary;
    QString m_controlledMoein; // the code the subsidiary check last ran for
};
