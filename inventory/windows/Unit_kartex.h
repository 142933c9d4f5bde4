#pragma once
// The stock card "ليست موجودي اقلام" of one item: its lines in date order
// with the running quantity, opened from the stock list, the stock-card
// summary and line entry. The mode chooses the lines and, 100 ms after
// opening, whether the value columns show.

#include "reports/StockCard.h"
#include "windows/kit/KitWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

class TForm_kartex : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_kartex(QWidget *parent = nullptr);

    struct Opening {
        int warehouse = 0;
        qint64 item = 0;
        QString name;
        QString quantity; // opening quantity as text; empty counts 0
        QString value;    // opening value as text
        QString mode;     // "Bt00", "Br00", "lt<type>", "lr<type>", "kolaset…", "kolaser…"
        QString fromDate, toDate;
    };
    /// Fills the parameters, shows the card and starts its timer.
    void showCard(const Opening &opening);

    QLabel *Label2 = nullptr; // warehouse
    QLabel *Label3 = nullptr; // mode
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLabel *Label6 = nullptr; // opening quantity
    QLabel *Label9 = nullptr; // opening value
    QLabel *Label8 = nullptr; // its caption
    QPushButton *BitBtn1 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QTimer *Timer1 = nullptr;
    ReportRows lines{QStringLiteral("inout")};

    void Timer1Timer();
    bool valuesShown() const;

protected:
    QString registrationVariant() const override;

private:
    /// Shows or hides the value columns and the opening value.
    void showValues(bool show);
    Opening m_opening;
};
