#pragma once
// What the subsidiary and detail cards share: a range of accounts typed as
// codes (or as words of a name, which open a pick list under the field), two
// dates, the order of the lines and the kind of print.

#include "DataSet.h"
#include "ReportRows.h"
#include "ReportWindow.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class RangeCardWindow : public ReportWindow {
    Q_OBJECT
public:
    enum class Kind { Subsidiary, Detail };
    RangeCardWindow(Kind kind, const QString &instanceName, const QString &caption, const QString &headingText,
                    QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr; // first and last code, or words
    QLabel *Label6 = nullptr, *Label7 = nullptr;  // names (subsidiary card)
    QLineEdit *Edit3 = nullptr, *Edit4 = nullptr; // dates
    QRadioButton *RadioButton3 = nullptr, *RadioButton4 = nullptr, *RadioButton7 = nullptr; // date, reference, due date
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;                          // continuous, a page each
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    QFrame *Panel4 = nullptr; // the pick list; its caption names the field
    LedgerGrid *DBGrid1 = nullptr;
    DataSet q{QStringLiteral("q")};

    ReportRows print{QStringLiteral("print")};
    ReportRows pairs;
    ReportRows list;
    ReportRows entegal{QStringLiteral("p_entegal")};

    /// Leaving a code field: a number is a code, other text a search.
    void fieldLeft(QLineEdit *field);
    /// Takes the pick list's current code into its field.
    void pickChosen();
    void BitBtn1Click();
    /// "D" by date, "M" by reference (also for the due date).
    QString index() const;

protected:
    void activated() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    virtual void run(const QSqlDatabase &db, const QString &first, const QString &last, const QString &date1,
                     const QString &date2) = 0;
    Kind kind() const { return m_kind; }
    /// Prints the card through `templateName`: the dates, today, the year
    /// and the company as parameters; print, pairs and list under the names
    /// the template gives them, with the hand-over row.
    void printCard(const QString &templateName, const QString &date1, const QString &date2, const QString &printName,
                   const QString &pairsName, const QString &listName);

private:
    QString panelCaption() const;
    void setPanelCaption(const QString &name);
    QLineEdit *panelField() const;

    Kind m_kind;
    bool m_filled = false;
    bool m_leaving = false;
};
