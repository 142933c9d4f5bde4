/*
 * Builds a report from a template and sends it to a preview, a printer or a file. RunReport()
 * catches a UserError and shows it; SendReport() and PrintReport() let it through, and the
 * preview, which calls both, catches it itself. The preview is a modal dialog that keeps the
 * document and paints its pages on request, and its print and save buttons reuse that document
 * instead of building it again. A wait cursor covers building, printing and writing, but not the
 * time spent in a dialog.
 */
#include "windows/report/RunReport.h"

#include "ui/MessageService.h"
#include "windows/ui/FileDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

/// A wait cursor for the length of a scope.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; a copy would
    // restore a second time.
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

void showError(const UserError &e) { MessageService::instance().show(e.kind(), e.message(), {}); }

QString extensionOf(ReportOutput::Kind kind)
{
    switch (kind) {
    case ReportOutput::Kind::Pdf:
        return QStringLiteral("pdf");
    case ReportOutput::Kind::Html:
        return QStringLiteral("html");
    case ReportOutput::Kind::Rtf:
        return QStringLiteral("rtf");
    case ReportOutput::Kind::Text:
        return QStringLiteral("txt");
    default:
        // Preview and Printer write no file and have no extension.
        return {};
    }
}

// Prints on a printer set up by a print dialog (its page range counts).
bool printDocument(const ReportDocument &document, QPrinter &printer)
{
    // Puts the origin at the corner of the paper instead of the printable area. It is set again
    // here because the print dialog has worked on this printer since PrintReport() set it.
    printer.setFullPage(true);
    // Qt gives 0 for both pages when the user chose no range.
    return document.paint(printer, printer.fromPage(), printer.toPage());
}

} // namespace

bool PrintReport(const ReportDocument &document, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog is made, so that it starts from the report's paper and orientation.
    printer.setPageLayout(document.pageLayout());
    printer.setDocName(document.title);
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, parent);
    dialog.setLayoutDirection(Qt::RightToLeft);
    dialog.setWindowTitle(QStringLiteral("چاپ %1").arg(document.title));
    // For a document without pages the range is 1 to 1, not the reversed 1 to 0.
    dialog.setMinMax(1, qMax(1, document.pageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // Cancelling is no error: false comes back without a message, while a failed print throws.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Begins after the dialog has closed. When the throw below leaves this scope, the cursor is
    // restored before a caller shows the message.
    BusyCursor busy;
    if (!printDocument(document, printer))
        throw UserError(QStringLiteral("چاپ گزارش آغاز نشد؛ چاپگر را بررسی کنید."), MessageService::Kind::Error);
    return true;
}

// False means the user cancelled the print dialog; a failure arrives as an exception. A preview
// returns true however it was closed.
bool SendReport(const ReportDocument &document, const ReportOutput &output, QWidget *parent)
{
    if (output.kind == ReportOutput::Kind::Preview) {
        ReportPreview preview(document, parent);
        preview.exec();
        return true;
    }
    if (output.kind == ReportOutput::Kind::Printer)
        return PrintReport(document, parent);
    // A path of spaces alone is refused too; otherwise the path is used as given, untrimmed.
    if (output.path.trimmed().isEmpty())
        throw UserError(QStringLiteral("نام فایلی که گزارش در آن نوشته شود داده نشده است."),
                        MessageService::Kind::Error);
    BusyCursor busy;
    switch (output.kind) {
    case ReportOutput::Kind::Pdf:
        document.writePdf(output.path);
        break;
    case ReportOutput::Kind::Html:
        document.writeHtml(output.path);
        break;
    case ReportOutput::Kind::Rtf:
        document.writeRtf(output.path);
        break;
    case ReportOutput::Kind::Text:
        document.writeText(output.path);
        break;
    // Preview and Printer have returned above, so no output kind is lost here.
    default:
        break;
    }
    return true;
}

bool RunReport(const QString &templateName, const QVariantMap &values, const ReportDatasets &datasets,
               const ReportOutput &output, QWidget *parent)
{
    try {
        // The lambda limits the wait cursor to the build: it is restored before a preview or print
        // dialog opens, and also when the build throws.
        ReportDocument document = [&] {
            BusyCursor busy;
            return ReportEngine::build(templateName, values, datasets);
        }();
        // Handled here although SendReport() can do it, because this document is no longer needed
        // and can be moved into the preview; SendReport() has a const reference and must copy.
        if (output.kind == ReportOutput::Kind::Preview) {
            ReportPreview preview(std::move(document), parent);
            preview.exec();
            return true;
        }
        return SendReport(document, output, parent);
    } catch (const UserError &e) {
        // Other exception types are not caught and go on to the caller.
        showError(e);
        return false;
    }
}

ReportPreview::ReportPreview(ReportDocument document, QWidget *parent)
    : QDialog(parent),
      m_document(std::move(document)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("پیش‌نمایش چاپ - %1").arg(m_document.title));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(900, 700);
    setWindowState(windowState() | Qt::WindowMaximized);

    // The printer gets its page layout before the preview widget is made on it, as the widget
    // takes the page size and orientation from the printer.
    m_printer->setPageLayout(m_document.pageLayout());
    m_printer->setFullPage(true);
    m_printer->setDocName(m_document.title);

    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setLayoutDirection(Qt::LeftToRight); // the pages themselves are drawn right to left
    // Sent whenever the widget needs its pages made anew, so m_document must stay valid as long as
    // the dialog.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *printer) { m_document.paint(*printer); });
    // Keeps the page label right when the user scrolls, not just when a page button is used.
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::updatePageLabel);

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto add = [&](const char *name, const QString &caption, auto slot) {
        QAction *a = bar->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("actionPrint", QStringLiteral("چاپ"), [this] {
        // Runs as a slot, and Qt does not support exceptions that pass out of a slot, so the error
        // is shown here.
        try {
            PrintReport(m_document, this);
        } catch (const UserError &e) {
            showError(e);
        }
    });
    bar->addSeparator();
    add("actionSavePdf", QStringLiteral("ذخیره PDF"), [this] { askAndSave(ReportOutput::Kind::Pdf); });
    add("actionSaveHtml", QStringLiteral("ذخیره HTML"), [this] { askAndSave(ReportOutput::Kind::Html); });
    add("actionSaveRtf", QStringLiteral("ذخیره RTF"), [this] { askAndSave(ReportOutput::Kind::Rtf); });
    add("actionSaveText", QStringLiteral("ذخیره متن"), [this] { askAndSave(ReportOutput::Kind::Text); });
    bar->addSeparator();
    add("actionFirstPage", QStringLiteral("صفحه اول"), [this] {
        m_view->setCurrentPage(1);
        updatePageLabel();
    });
    add("actionPreviousPage", QStringLiteral("صفحه قبل"), [this] {
        // On the first page this asks for page 0, which the widget ignores; "next" on the last
        // page is ignored in the same way. Pages count from 1.
        m_view->setCurrentPage(m_view->currentPage() - 1);
        updatePageLabel();
    });
    // Added at this point so that it stands between the previous and next buttons.
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(m_pageLabel);
    add("actionNextPage", QStringLiteral("صفحه بعد"), [this] {
        m_view->setCurrentPage(m_view->currentPage() + 1);
        updatePageLabel();
    });
    add("actionLastPage", QStringLiteral("صفحه آخر"), [this] {
        m_view->setCurrentPage(m_view->pageCount());
        updatePageLabel();
    });
    bar->addSeparator();
    add("actionZoomIn", QStringLiteral("بزرگ‌نمایی"), [this] { m_view->zoomIn(); });
    add("actionZoomOut", QStringLiteral("کوچک‌نمایی"), [this] { m_view->zoomOut(); });
    add("actionFitPage", QStringLiteral("تمام صفحه"), [this] { m_view->fitInView(); });
    add("actionFitWidth", QStringLiteral("پهنای صفحه"), [this] { m_view->fitToWidth(); });
    bar->addSeparator();
    add("actionClose", QStringLiteral("بستن"), [this] { reject(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
    m_view->fitToWidth();
    updatePageLabel();
}

// Defined where QPrinter is a complete type, which unique_ptr needs to delete it.
ReportPreview::~ReportPreview() = default;

void ReportPreview::updatePageLabel()
{
    const int count = m_document.pageCount();
    // The inner qMax keeps the upper bound from falling below the lower one when the document has
    // no pages.
    const int current = qBound(1, m_view->currentPage(), qMax(1, count));
    m_pageLabel->setText(QStringLiteral("صفحه %1 از %2").arg(current).arg(count));
}

// Writes without asking for a name. The preview stays open after a failure, so the user can try
// another path.
bool ReportPreview::saveAs(ReportOutput::Kind kind, const QString &path)
{
    try {
        SendReport(m_document, ReportOutput{kind, path}, this);
        return true;
    } catch (const UserError &e) {
        showError(e);
        return false;
    }
}

void ReportPreview::askAndSave(ReportOutput::Kind kind)
{
    const QString ext = extensionOf(kind);
    QString filter;
    switch (kind) {
    case ReportOutput::Kind::Pdf:
        filter = QStringLiteral("PDF (*.pdf)");
        break;
    case ReportOutput::Kind::Html:
        filter = QStringLiteral("HTML (*.html *.htm)");
        break;
    case ReportOutput::Kind::Rtf:
        filter = QStringLiteral("RTF (*.rtf)");
        break;
    default:
        filter = QStringLiteral("متن (*.txt)");
        break;
    }
    QString name = m_document.title;
    // Replaces characters that file names cannot hold on common systems; a slash would also be
    // read as a folder. A title "Sales 1/2" is offered as "Sales 1_2".
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = FileDialogs::saveFileName(this, QStringLiteral("ذخیره گزارش"),
                                             QDir(folder).filePath(name + QLatin1Char('.') + ext), filter);
    if (path.isEmpty())
        return;
    // "report" becomes "report.pdf" for a PDF, while a suffix the user typed is kept. The format
    // follows `kind`, not the suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + ext;
    saveAs(kind, path);
}
