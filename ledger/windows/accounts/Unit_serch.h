#pragma once
// Finds subsidiary or detail accounts of the fiscal year by a part of their
// description, blanks ignored.

#include "AccountWidgets.h"
#include "DataSet.h"

class QLineEdit;
class QRadioButton;

class TForm_serch : public AccountWindow {
    Q_OBJECT
public:
    explicit TForm_serch(QWidget *parent = nullptr);

    QRadioButton *RadioButton1 = nullptr; // subsidiary accounts
    QRadioButton *RadioButton5 = nullptr; // detail accounts
    QLineEdit *Edit1 = nullptr;
    AccountGrid *DBGrid1 = nullptr;
    DataSet q{QStringLiteral("q")};

    /// Enter in the search box: the search of the checked kind.
    void Search();

protected:
    void activated() override;
};
