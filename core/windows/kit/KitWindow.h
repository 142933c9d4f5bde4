#pragma once
// The window base of the kit: a right-to-left top-level window named by its
// instance, that registers itself for access rights (FormCode) on each
// activation, checks its controls' rights through CheckAccess, can be shown
// modally, returning when it is closed, and writes a grid to Excel under the
// company's headings.

#include <QWidget>

class QAbstractButton;
class QTableView;

class KitWindow : public QWidget {
    Q_OBJECT
public:
    KitWindow(const QString &instanceName, const QString &caption, QWidget *parent = nullptr);

    /// The form code (registering the window on first use); empty while
    /// no shared connection is open (tests of the rules alone).
    QString formCode();
    /// CheckAccess for a control of this window (its name and caption);
    /// true without a connection.
    bool allowed(QAbstractButton *button);
    bool allowed(const QString &name, const QString &caption);
    /// Shows the window modally; returns when it is closed.
    void execModal();
    /// Writes the grid to a workbook (ExportGridToExcel) headed by the
    /// company's name and last name, the window's title and `rightHeading`
    /// (a date line); returns the file written, empty when none was.
    QString exportGrid(QTableView *grid, const QString &rightHeading);
    /// The detail-accounts picker hands back the code picked for `field`
    /// (the name of one of this window's code fields): the field takes it.
    virtual void takePickedDetail(const QString &field, const QString &code);

signals:
    void closed();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    /// Each activation, after the registration.
    virtual void activated() {}
    /// What a window opened in variants adds to its name when it registers
    /// (a mode digit), and the caption it registers with.
    virtual QString registrationVariant() const { return {}; }
    virtual QString registrationCaption() const { return windowTitle(); }
};
