#pragma once
// "گزارشگیری تلفیقی از فروش": the combined sales report's filters over the
// invoice, the line and the note columns, its optional columns and order;
// and its result window "لیست گزارشگیری تلفیقی فروش" with the Excel export.

#include "ReportRows.h"
#include "invoices/SalesReport.h"
#include "windows/kit/KitWindow.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

class TFormlistFactorReport : public KitWindow {
    Q_OBJECT
public:
    explicit TFormlistFactorReport(QWidget *parent = nullptr);
    QTableView *DBGrid1 = nullptr;
    QPushButton *Button1 = nullptr;
    ReportRows &qq() { return m_qq; }
    /// The Excel export; the file written.
    QString exportToExcel();

protected:
    void activated() override;

private:
    ReportRows m_qq{QStringLiteral("qq")};
};

class TFormFactorReportTalfighi : public KitWindow {
    Q_OBJECT
public:
    explicit TFormFactorReportTalfighi(QWidget *parent = nullptr);

    /// Edit1 .. Edit20 (Edit[0] is Edit1): the from and to of each row.
    std::array<QLineEdit *, 20> Edit{};
    /// CheckBox1 .. CheckBox10.
    std::array<QCheckBox *, 10> CheckBox{};
    std::array<QLabel *, 6> l{}, sh{};
    std::array<QLineEdit *, 6> E{}, e1{};
    std::array<QCheckBox *, 6> C{};
    std::array<QRadioButton *, 4> RadioButton{};
    QGroupBox *GroupBox2 = nullptr;
    QPushButton *BitBtn1 = nullptr;

    /// The request the fields make.
    SalesReport::Request request() const;
    /// "گزارشگیری": runs the report into the result window and shows it.
    bool report();
    void setNotes();

protected:
    void activated() override;

private:
    InvoiceNotes::Columns m_notes;
};
