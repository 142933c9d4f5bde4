/*
 * Builds the small widgets and key hooks that the control windows have in common, mostly by
 * handing over to Kit and the text field helpers. A grid from MakeGrid() shows all columns of its
 * model until ShowFields() hides and reorders them by field name.
 */
#include "windows/control/ControlWidgets.h"

#include "DataSet.h"
#include "windows/helpers/TextFields.h"
#include "windows/kit/Controls.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>

namespace ControlUi {

void OnKey(QWidget *widget, std::function<bool(QKeyEvent *)> handler) { Kit::OnKey(widget, std::move(handler)); }

bool IsEnter(const QKeyEvent *event) { return Kit::IsEnter(event); }

void DigitsOnly(QLineEdit *edit, int maxLength) { SetFieldKind(edit, FieldKind::Number, maxLength); }

QLineEdit *ShowBox(QWidget *parent, const char *name)
{
    QLineEdit *e = Kit::Edit(parent, QLatin1String(name));
    e->setReadOnly(true);
    return e;
}

QTableView *MakeGrid(QWidget *parent, const char *name)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->setDefaultSectionSize(24);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Does nothing without a grid or data set. Every column is hidden first, so a field left out of
// the list cannot stay visible from an earlier layout.
void ShowFields(QTableView *grid, const DataSet *dataset, const QStringList &fields)
{
    if (!grid || !dataset)
        return;
    const QStringList names = dataset->fieldNames();
    QHeaderView *header = grid->horizontalHeader();
    for (int c = 0; c < names.size(); ++c)
        grid->setColumnHidden(c, true);
    int visual = 0;
    for (const QString &field : fields) {
        // Names are compared without regard to case, so "T220" also finds "t220".
        const int logical = int(names.indexOf(QRegularExpression(
            QStringLiteral("^%1$").arg(QRegularExpression::escape(field)), QRegularExpression::CaseInsensitiveOption)));
        if (logical < 0)
            continue;
        grid->setColumnHidden(logical, false);
        // The position advances only for fields that were found: with a, b, c wanted and b absent,
        // a goes to 0 and c to 1. visualIndex() is asked anew each time because every move shifts
        // other columns.
        header->moveSection(header->visualIndex(logical), visual++);
    }
}

} // namespace ControlUi
