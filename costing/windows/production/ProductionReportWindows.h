#pragma once
// The production and consumption report windows, the consigned-material
// control and the checklist: filter fields (dates and detail codes over the
// settings groups), an order choice where the report has one, "آماده سازی
// گزارش" filling the grid with one statement, "ارسال به اکسل" and, in the
// two period windows, "چاپ" through the report layer. Entering a filter
// closes the result and clears the total.

#include "windows/production/ProductionWindow.h"

#include "DataSet.h"
#include "production/ProductionReports.h"
#include "windows/report/RunReport.h"

#include <QList>
#include <functional>
#include <optional>

class DetailCodeField;
class LedgerGrid;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class ProductionReportWindow : public ProductionWindow {
    Q_OBJECT
public:
    enum class Role { From, To, Product, Party, Material };
    struct FilterField {
        Role role;
        QString edit;  // Edit1 ...
        QString label; // the name label of a code field
        QString caption;
    };
    struct Column {
        QString field;
        QString title;
    };
    struct Spec {
        QString instance;
        QString caption;
        QList<FilterField> filters;
        QStringList orders; // order captions, empty for none
        int defaultOrder = 0;
        QList<Column> columns;
        bool showsTotal = true;
        QString printTemplate = {}; // empty: no print button
        QString printDataset = {};
        ProductionReports::Codes printCodes = ProductionReports::Codes::ProductPartyMaterial;
    };
    ProductionReportWindow(const Spec &spec, QWidget *parent = nullptr);

    /// "آماده سازی گزارش".
    void prepare();
    /// "ارسال به اکسل"; returns the file written.
    QString toExcel();
    /// "چاپ": the hand-over row, then the template to the window's output.
    bool print();
    void setOutput(const ReportOutput &output) { m_output = output; }

    QLineEdit *edit(Role role) const;
    QLabel *nameLabel(Role role) const;
    DataSet &result() { return m_result; }
    LedgerGrid *DBGrid1 = nullptr;
    QLabel *Label15 = nullptr; // the total
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr; // print
    QList<QAbstractButton *> orderButtons;

protected:
    void activated() override;
    ProductionReports::Filter filter() const;
    int order() const;
    /// The statement the prepare button opens (and the total's, when shown).
    virtual ProductionReports::Query query(const ProductionReports::Filter &filter, int order) = 0;
    virtual std::optional<ProductionReports::Query> totalQuery(const ProductionReports::Filter &, int) { return {}; }
    /// Closes the result list and clears the total.
    void closeResult();
    /// A name label keeps its text when a typed code is not found.
    void keepNames();
    bool eventFilter(QObject *watched, QEvent *event) override;
    QVBoxLayout *mainLayout = nullptr;

    Spec m_spec;
    DataSet m_result{QStringLiteral("result")};
    ReportOutput m_output = ReportOutput::preview();
    struct Bound {
        FilterField spec;
        QLineEdit *edit = nullptr;
        QLabel *label = nullptr;
        DetailCodeField *code = nullptr;
    };
    QList<Bound> m_fields;
};

class TFormReportMahsoolatTolidi : public ProductionReportWindow {
    Q_OBJECT
public:
    explicit TFormReportMahsoolatTolidi(QWidget *parent = nullptr);
    /// Opens the lines of the sheet under the cursor in DBGrid2.
    void showSheetLines();
    LedgerGrid *DBGrid2 = nullptr;

protected:
    ProductionReports::Query query(const ProductionReports::Filter &filter, int order) override;
    std::optional<ProductionReports::Query> totalQuery(const ProductionReports::Filter &filter, int) override;

private:
    DataSet m_lines{QStringLiteral("mavadMasrafi")};
};

class TFormReportMavadMMasrafiDarMahsoolatTolidi : public ProductionReportWindow {
    Q_OBJECT
public:
    explicit TFormReportMavadMMasrafiDarMahsoolatTolidi(QWidget *parent = nullptr);

protected:
    ProductionReports::Query query(const ProductionReports::Filter &filter, int order) override;
    std::optional<ProductionReports::Query> totalQuery(const ProductionReports::Filter &filter, int) override;
};

class TFormReportAmarMavadMMasrafi : public ProductionReportWindow {
    Q_OBJECT
public:
    explicit TFormReportAmarMavadMMasrafi(QWidget *parent = nullptr);

protected:
    ProductionReports::Query query(const ProductionReports::Filter &filter, int order) override;
};

class TFormReportAmarTolidat : public ProductionReportWindow {
    Q_OBJECT
public:
    explicit TFormReportAmarTolidat(QWidget *parent = nullptr);

protected:
    ProductionReports::Query query(const ProductionReports::Filter &filter, int order) override;
};

/// "کنترل مواد امانی ارسالی توسط مشتریان": one party's balance of one
/// material across every fiscal year.
class TFormcontrolMavadAmani : public ProductionReportWindow {
    Q_OBJECT
public:
    explicit TFormcontrolMavadAmani(QWidget *parent = nullptr);

protected:
    ProductionReports::Query query(const ProductionReports::Filter &filter, int order) override;
};

/// The checklist of delivered against consumed per material in the year.
class TFormMavadMasrafiForTafsil : public ProductionReportWindow {
    Q_OBJECT
public:
    explicit TFormMavadMasrafiForTafsil(QWidget *parent = nullptr);

protected:
    ProductionReports::Query query(const ProductionReports::Filter &filter, int order) override;
};
