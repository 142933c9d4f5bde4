#pragma once
// The persons register window: a person's contact data typed and saved for
// the fiscal year, with the year's persons listed below.

#include "persons/Persons.h"
#include "windows/kit/KitWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

class TformAcc : public KitWindow {
    Q_OBJECT
public:
    explicit TformAcc(QWidget *parent = nullptr);

    QLineEdit *sEdit1 = nullptr; // detail account code
    QLabel *sLabel12 = nullptr;  // its name
    QLineEdit *sEdit2 = nullptr, *sEdit3 = nullptr, *sEdit4 = nullptr, *sEdit5 = nullptr, *sEdit6 = nullptr,
              *sEdit7 = nullptr, *sEdit8 = nullptr, *sEdit9 = nullptr, *sEdit10 = nullptr;
    QPushButton *sBitBtn1 = nullptr;
    QTableView *DBGrid1 = nullptr;

    /// Loads the year's persons into the grid.
    void reload();
    /// Leaving the code: the account's name, and the person's data when the
    /// year has a row for the code.
    void codeLeft();
    /// Saves (sBitBtn1) and empties the boxes.
    void save();

protected:
    void activated() override;

private:
    QList<QLineEdit *> dataBoxes() const;
    QStandardItemModel *m_model = nullptr;
    std::optional<Persons::Person> m_shown; // the person as read into the boxes
};
