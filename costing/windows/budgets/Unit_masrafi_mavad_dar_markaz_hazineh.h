#pragma once
// The consumption window "مصرفي مواد در مرکز هزينه": material consumed per
// centre in a month position (code_form "1025"; rows added, changed and
// deleted in the list), or summed over a range of months (read-only).

#include "windows/kit/KitWindow.h"

class QLabel;
class QPushButton;
class QTableWidget;
namespace BudgetGrid {
class NameListDelegate;
}

class TForm_masrafi_mavad_dar_markaz_hazineh : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_masrafi_mavad_dar_markaz_hazineh(QWidget *parent = nullptr);

    /// A month (position 1 to 12): sets up and shows modally.
    void openForMonth(const QString &monthName, int position);
    /// `count` months from `position`: sets up and shows modally.
    void openForRange(const QString &monthName, int position, int count);
    /// Set-up without showing; `count` 0 for a month.
    void setUp(const QString &title, int position, int count);
    void reload();
    /// Deletes the current row after the question.
    void deleteRow();

    QLabel *Label1 = nullptr;
    QLabel *code_form = nullptr;    // hidden
    QPushButton *BitBtn1 = nullptr; // export
    QTableWidget *DBGrid1 = nullptr;

protected:
    QString registrationVariant() const override;

private:
    void cellEdited(int row, int column);
    bool rangeMode() const { return m_count > 0; }

    int m_position = 1;
    int m_count = 0;
    BudgetGrid::NameListDelegate *m_materials = nullptr;
    BudgetGrid::NameListDelegate *m_centres = nullptr;
    QList<QPair<QString, QString>> m_materialList; // code, name
    QList<QPair<QString, QString>> m_centreList;
};
