#pragma once
// The grades window "تعريف سطوح دسترسي": a code and a description per
// access grade (grade 0 is the senior manager's). Rules in users/UserRules.h.

#include "DataSet.h"
#include "windows/kit/KitWindow.h"

class QLineEdit;
class QPushButton;
class QTableView;

class Tform_accessGrade : public KitWindow {
    Q_OBJECT
public:
    explicit Tform_accessGrade(QWidget *parent = nullptr);

    QLineEdit *Edit1() const { return m_code; }
    QLineEdit *Edit2() const { return m_name; }
    QTableView *DBGrid1() const { return m_grid; }
    DataSet &grades() { return m_grades; }

    /// "ثبت": a new code is added, an existing one renamed when confirmed;
    /// both fields are emptied afterwards.
    void BitBtn1Click();
    /// "حذف": deletes the grid's current grade when confirmed.
    void BitBtn2Click();
    /// Leaving the code: an existing code fills the description.
    void Edit1Exit();

protected:
    void activated() override;

private:
    void reload();

    DataSet m_grades;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QTableView *m_grid = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_delete = nullptr;
};
