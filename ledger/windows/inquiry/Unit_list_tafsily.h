#pragma once
// The detail-account finder: a detail account of a group found by code, by
// part of its name (F3) or by the words of its name, opened in the
// detail-account inquiry.

#include "DataSet.h"
#include "windows/kit/KitWindow.h"

class AccountGrid;
class QComboBox;
class QLabel;
class QLineEdit;
namespace Kit {
class PopupPanel;
}

class TForm_list_tafsily : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_list_tafsily(QWidget *parent = nullptr);

    QComboBox *ComboBox2 = nullptr; // groups; its hint holds the chosen group's code
    QLineEdit *Edit1 = nullptr;     // code, part of a name or words
    QLabel *Label3 = nullptr;       // name of the typed code
    AccountGrid *DBGrid1 = nullptr;
    Kit::PopupPanel *Panel4 = nullptr;

    DataSet list{QStringLiteral("list")};
    DataSet search{QStringLiteral("search")};

    QString groupCode() const;
    void chooseGroup(int index);
    /// The typed text applied: the list moves to the first code that begins
    /// with it, and the name of an exact code is shown.
    void applyTyped();
    /// Enter in the code box.
    void enterCode();
    /// Opens the inquiry for the list's current account (guarded).
    void openCurrent();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reload();
    bool m_filled = false;
    bool m_searchPending = false; // a search panel opened from the code box
};
