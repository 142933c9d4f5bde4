#pragma once
// The report window base of the window kit, which the card and trial-balance
// windows sit on: options laid out with the kit (Kit::Radios), date and code
// fields with their key filters, what the user typed checked through
// ReportInput, the progress gauge of a long run, the grid, printing through
// RunReport to the window's output (a preview unless told otherwise) and the
// grid written to Excel under the company's headings (KitWindow::exportGrid).

#include "windows/inquiry/LedgerWindow.h"
#include "windows/kit/FieldRows.h"
#include "windows/report/RunReport.h"

#include <QGroupBox>
#include <QSqlDatabase>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

/// A radio button or edit box of a report window, named as its control.
QRadioButton *Radio(const QString &name, const QString &text, QWidget *parent);
QLineEdit *Edit(const QString &name, QWidget *parent);

class ReportWindow : public LedgerWindow {
    Q_OBJECT
public:
    ReportWindow(const QString &instanceName, const QString &caption, QWidget *parent = nullptr);

    /// Where the next reports go (a preview by default; a file for tests).
    void setOutput(const ReportOutput &output) { m_output = output; }
    const ReportOutput &output() const { return m_output; }

    /// The shared connection; throws DbError when there is none.
    static QSqlDatabase database();
    static qint64 userCode();

protected:
    /// Shows the gauge from 0 to `total`, redrawn while the run goes on.
    void progress(QProgressBar *gauge, int done, int total);
    /// A date field: only digits and "/", "/" typed for the user, Insert
    /// puts today's date.
    static void makeDateField(QLineEdit *edit);
    /// A code field: digits only (of any form, read as Latin), at most
    /// `length`.
    static void makeCodeField(QLineEdit *edit, int length);
    /// Enter in each widget moves the focus to the next one of the list that
    /// is visible and enabled (Kit::EnterOrder).
    void chainEnter(const QList<QWidget *> &chain);

    /// The date typed into `field`, checked (ReportInput::date); throws
    /// UserError naming `caption`.
    static QString checkedDate(const QLineEdit *field, const QString &caption);
    /// The code typed into `field`, checked and zero-padded to `digits`
    /// (ReportInput::code); throws UserError naming `caption`.
    static QString checkedCode(const QLineEdit *field, int digits, const QString &caption);
    /// RunReport to this window's output.
    bool runReport(const QString &templateName, const QVariantMap &values, const ReportDatasets &datasets);

    /// A radio button of an option column and the member that holds it.
    struct Choice {
        QRadioButton **button;
        QString name;
        QString caption;
    };
    /// A column of radio buttons in a group box (Kit::Radios), the
    /// `byDefault`-th checked, closed by a stretch when `stretch`.
    QGroupBox *optionColumn(const QString &title, const QList<Choice> &choices, int byDefault = 0, bool stretch = true);
    /// The trial balances' choice of four, six or eight columns
    /// (RadioButton1 .. RadioButton3), four checked.
    QGroupBox *columnChoice(QRadioButton **four, QRadioButton **six, QRadioButton **eight);

    /// A field of a report window's table and the member that holds it.
    struct FieldOf {
        QLineEdit **edit;
        Kit::Field field;
    };
    /// The fields in `columns` pairs of caption and field a row
    /// (Kit::MakeFieldRows), the captions set against their fields as
    /// LedgerUi::Caption does, codes and dates typed left to right, centred.
    Kit::FieldRows fieldRows(const QList<FieldOf> &fields, int columns, QGridLayout *into = nullptr, int firstRow = 0);

    /// The window's heading `Label1`: bold, `scale` times the font, centred.
    QLabel *heading(const QString &text, qreal scale);
    /// The progress gauge `name`, hidden until a run shows it.
    QProgressBar *gauge(const QString &name);
    /// The buttons in a row from the right, the rest of it left empty.
    static QHBoxLayout *buttonRow(const QList<QPushButton *> &buttons);

private:
    ReportOutput m_output = ReportOutput::preview();
};
