#pragma once
// The production sheet window "ثبت آمار تولیدات": a sheet's head (number,
// date, product, party, quantity produced, note) and the raw materials it
// consumed. Browsing keys in the number field move between the year's
// sheets; Insert starts a new sheet, F2 edits the one shown; Enter in the
// note saves the head and opens the material lines.

#include "windows/production/ProductionWindow.h"

#include "DataSet.h"
#include "windows/kit/Actions.h"

class DetailCodeField;
namespace Kit {
class DocumentHead;
}
class LedgerGrid;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormAmarTolid : public ProductionWindow {
    Q_OBJECT
public:
    explicit TFormAmarTolid(QWidget *parent = nullptr);

    /// Shows the sheet whose number is in Edit1 (empties the fields without one).
    void namayesh();
    void sum();
    /// The head check; shows the first failure.
    bool chekmahsoolvalue();
    void startEdit();
    void EndEdit();
    void newSheet();   // "جدید", Insert
    void editSheet();  // "ویرایش", F2
    void saveHead();   // Enter in the note
    void addLine();    // "ثبت"
    void deleteLine(); // "حذف"
    /// "=" or "%" in the consumed quantity.
    void applyRate(QChar key);

    QLineEdit *Edit1 = nullptr; // number
    QLineEdit *Edit2 = nullptr; // date
    QLineEdit *Edit3 = nullptr; // product
    QLabel *Label8 = nullptr;
    QLineEdit *Edit4 = nullptr; // party
    QLabel *Label7 = nullptr;
    QLineEdit *Edit5 = nullptr; // quantity produced
    QLineEdit *Edit7 = nullptr; // note
    QLabel *Label13 = nullptr;  // mode
    QFrame *Panel2 = nullptr;   // material panel
    QLineEdit *Edit6 = nullptr; // material
    QLabel *Label10 = nullptr;
    QLineEdit *Edit8 = nullptr; // quantity consumed
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    LedgerGrid *DBGrid1 = nullptr;
    QLabel *Label15 = nullptr;
    QFrame *Panel3 = nullptr; // command panel
    QPushButton *BitBtn6 = nullptr;
    QPushButton *BitBtn5 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn4 = nullptr;

    DetailCodeField *product = nullptr;
    DetailCodeField *party = nullptr;
    DetailCodeField *material = nullptr;

protected:
    void activated() override;
    void showEvent(QShowEvent *event) override;

private:
    void goToLines();
    bool escape();
    void setHeadEditable(bool editable);

    DataSet m_lines{QStringLiteral("mavadMasrafi")};
    Kit::DocumentHead *m_head = nullptr;
    Kit::ActionTable m_lineActions;
};
