#pragma once
// What the windows call to print: RunReport lays a template out over the
// values and datasets it is given and sends the pages to a preview, the
// printer or a file. Failures (a missing or malformed template, a dataset
// the template needs but was not given, a file that cannot be written) are
// shown in Persian through the message service; RunReport then returns false.
//
//     RunReport(QStringLiteral("print_hesab.rav"),
//               {{"CompanyName", companyName}, {"FromDate", from}},
//               {{"p_mas_doc", &printSet}, {"p_entegal", &entegalSet}});
//
// The preview keeps a copy of the pages, so the datasets may be closed as
// soon as RunReport returns.

#include "report/ReportEngine.h"

#include <QDialog>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;

struct ReportOutput {
    enum class Kind { Preview, Printer, Pdf, Html, Rtf, Text };
    Kind kind = Kind::Preview;
    QString path; // files only

    static ReportOutput preview() { return {Kind::Preview, {}}; }
    static ReportOutput printer() { return {Kind::Printer, {}}; }
    static ReportOutput pdf(const QString &path) { return {Kind::Pdf, path}; }
    static ReportOutput html(const QString &path) { return {Kind::Html, path}; }
    static ReportOutput rtf(const QString &path) { return {Kind::Rtf, path}; }
    static ReportOutput text(const QString &path) { return {Kind::Text, path}; }
};

/// Builds the report and sends it to `output`. True when it got there (a
/// print dialog the user cancelled counts as false, without a message).
bool RunReport(const QString &templateName, const QVariantMap &values, const ReportDatasets &datasets,
               const ReportOutput &output = ReportOutput::preview(), QWidget *parent = nullptr);

/// Sends a laid-out report to an output; throws UserError when a file
/// cannot be written. False when the user cancelled a print dialog.
bool SendReport(const ReportDocument &document, const ReportOutput &output, QWidget *parent = nullptr);

/// Asks the printer with the print dialog and prints. False when cancelled.
bool PrintReport(const ReportDocument &document, QWidget *parent = nullptr);

/// The preview window: the pages as they will print, with buttons to print
/// and to save as PDF, HTML, RTF or text.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(ReportDocument document, QWidget *parent = nullptr);
    ~ReportPreview() override;

    const ReportDocument &document() const { return m_document; }
    /// Writes the report in the format of `kind` to `path` (what the save
    /// buttons do after asking for the file); shows a message on failure.
    bool saveAs(ReportOutput::Kind kind, const QString &path);

private:
    void askAndSave(ReportOutput::Kind kind);
    void updatePageLabel();

    ReportDocument m_document;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_view = nullptr;
    QLabel *m_pageLabel = nullptr;
};
