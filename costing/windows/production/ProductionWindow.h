#pragma once
// The base of the production-sheet, consigned-material and production-report
// windows: a kit window that neither registers itself nor checks rights on
// activation (the menu's rights decide who opens it), with the session's
// connection and year, and the detail-code fields over a settings group.

#include "windows/kit/KitWindow.h"

#include <QSqlDatabase>
#include <QString>

class DetailCodeField;
class LedgerGrid;
class QLabel;
class QLineEdit;
class QVBoxLayout;

class ProductionWindow : public KitWindow {
    Q_OBJECT
public:
    using KitWindow::KitWindow;

protected:
    bool event(QEvent *event) override;

    static QSqlDatabase database();
    static int year();
    static qint64 userCode();
    /// The right-hand heading of an Excel export: " تاريخ :" and today.
    static QString dateHeading();
    /// A detail-code field over the groups of a settings column.
    DetailCodeField *codeField(QLineEdit *edit, QLabel *nameLabel, const QString &settingColumn);
    /// The lines' grid (DBGrid1) added to `layout`, and under it the total
    /// of the materials used, whose figure label (Label15) goes to `total`
    /// (the sheets, the consigned materials and the reports of them).
    LedgerGrid *addLinesGrid(QVBoxLayout *layout, QLabel *&total);
};
