#pragma once
// What the card and trial-balance windows share: the progress gauge of a
// long run, the destination of their reports (a preview unless told
// otherwise), the session values they print, and the typing aids of their
// date and code fields.

#include "windows/inquiry/LedgerWindow.h"
#include "windows/report/RunReport.h"

#include <QSqlDatabase>

class QLineEdit;
class QProgressBar;

class QLineEdit;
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
    /// is visible and enabled.
    void chainEnter(const QList<QWidget *> &chain);

private:
    ReportOutput m_output = ReportOutput::preview();
};
