#pragma once
// The five treasury lists of one window, each opened from its own menu item
// with its kind ("1" to "5") and checked against its own access rights: the
// lines received into and paid out of the banks, the funds in transit, the
// notes payable and the cheques in collection, printed through
// "daryafti.rav".

#include "DataSet.h"
#include "windows/kit/KitWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TForm_rize_daryafti : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_rize_daryafti(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr; // title
    QLabel *Label2 = nullptr; // the list's kind, "1" to "5"
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QPushButton *BitBtn2 = nullptr; // report
    QPushButton *BitBtn6 = nullptr; // back

    /// Sets the kind (the menu item does before showing).
    void setKind(int kind);
    int kind() const;
    void BitBtn2Click();
    const DataSet &lines() const { return m_lines; }
    void setPrintToPdf(const QString &path) { m_pdf = path; }

protected:
    void activated() override;
    QString registrationVariant() const override;
    QString registrationCaption() const override;

private:
    DataSet m_lines{QStringLiteral("p_daryafti")};
    DataSet m_banks{QStringLiteral("p_bank")};
    QString m_pdf;
    bool m_activatedOnce = false;
};
