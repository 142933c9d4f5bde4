#pragma once
// The allocation quantities window: for each sending centre (one with an
// allocation basis), the quantity of its basis that each later centre takes,
// for the year (Label6 "0") or for one month position (Label6 1 to 12). The
// sender's rows are brought in line with the current priorities each time a
// sender is shown. The year and month modes register as two forms
// (code_form "1019" and "1024").

#include "windows/kit/KitWindow.h"

class QComboBox;
class QLabel;
class QTableWidget;

class TForm_sabt_magadir_tashim_sarbar : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_sabt_magadir_tashim_sarbar(QWidget *parent = nullptr);

    /// The opening protocol: title, mode ("0" or the month position) and
    /// form code label, then the window modally.
    void openFor(const QString &title, const QString &mode, const QString &codeForm);
    /// Fills the sender list and shows the first sender.
    void loadSenders();
    /// Shows the sender the list names: its rows brought in line, then shown.
    void ComboBox1Change();

    QLabel *Label1 = nullptr;    // title
    QLabel *Label6 = nullptr;    // mode (hidden)
    QLabel *code_form = nullptr; // "1019" year, "1024" month (hidden)
    QComboBox *ComboBox1 = nullptr;
    QLabel *Label3 = nullptr; // sender's name
    QLabel *Label5 = nullptr; // sender's priority
    QTableWidget *DBGrid1 = nullptr;

protected:
    void activated() override;
    QString registrationVariant() const override;

private:
    int mode() const;
    bool m_loading = false;
};
