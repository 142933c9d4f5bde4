// The voucher window's commands on its lines: renumbering, the line area's
// checks and save handed to VoucherLinePanel, the detail code picked for a
// line, swapping a line's sides, the lines' order, and the line shown under
// the grid.

#include "windows/vouchers/Unit_new_sanad.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherService.h"
#include "vouchers/VoucherTexts.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/vouchers/VoucherGrids.h"
#include "windows/vouchers/VoucherLinePanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>

using namespace Vouchers;
// A typed number of zero or less ends the command before the service is reached.
void TForm_new_sanad::radif()
{
    const int number = typedNumber();
    if (number <= 0)
        return;
    runAction([&] { VoucherService(db(), Session().userCode).renumber(year(), number); });
}

void TForm_new_sanad::moein_control() { m_lines->moein_control(); }

void TForm_new_sanad::mandehHesab() { m_lines->mandehHesab(); }

void TForm_new_sanad::BitBtn1Click() { m_lines->BitBtn1Click(); }

void TForm_new_sanad::takePickedDetail(const QString &field, const QString &code)
{
    m_lines->takePickedDetail(field, code);
}

// The head is reopened by its typed number before namayesh() redraws. bank() may be null and its
// tree may be closed, so both are tested before the refresh.
void TForm_new_sanad::lineSaved()
{
    runAction([this] {
        openHead(typedNumber());
        namayesh();
        if (bank() && bank()->TreeHesabyear.isOpen())
            bank()->TreeHesabyear.refresh();
    });
}

void TForm_new_sanad::swapSides()
{
    const int row = CurrentGridRow(DBGrid1);
    if (row < 0)
        return;
    // The line is identified by its radif value, not its grid position, because sortLines() can
    // put the rows in another order.
    const int line = t_mas_doc.value(row, QStringLiteral("radif")).toInt();
    runAction([&] { entry().swapSides(typedNumber(), line); });
    namayesh();
    // Selects the row position read before the reload.
    SelectGridRow(DBGrid1, row);
}

void TForm_new_sanad::sortLines(const QString &field)
{
    // A field that isSortableColumn refuses leaves both m_orderBy and the shown order as they
    // were.
    if (!VoucherEntry::isSortableColumn(field))
        return;
    m_orderBy = field.toLower();
    runAction([this] { openLines(m_orderBy); });
}

void TForm_new_sanad::explainNotShown(int number, const QString &notIssued)
{
    std::optional<QString> flag;
    runAction([&] { flag = VoucherService(db(), Session().userCode).flagOf(year(), number); });
    // A flag other than FlagIssued shows the caller's text; an empty flag, or FlagIssued itself,
    // shows VoucherNotFound.
    ShowMessage(flag && *flag != FlagIssued ? notIssued : VoucherText::VoucherNotFound);
}

void TForm_new_sanad::updateLineInfo()
{
    const int row = CurrentGridRow(DBGrid1);
    // The grid's row is also checked against the row count, so a position past the end clears the
    // label.
    LabelLineInfo->setText(row < 0 || row >= t_mas_doc.rowCount() ? QString() : VoucherLineInfo(t_mas_doc, row));
}
