/*
 * Copies what the window displays into a print input, writes it as hand-over rows under the user's
 * code, reads them back into a data set and runs the type's report over that set and the grid's
 * open lines. The write has to come before the read, because the report is given the rows read
 * back and not the print input.
 */
#include "OperationPrint.h"

#include "HandOver.h"
#include "InventoryWindows.h"
#include "ReportRows.h"
#include "Session.h"
#include "Unit_operation.h"
#include "documents/StockLines.h"
#include "windows/report/RunReport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

void PrintStockDocument(TForm_operation *w)
{
    const QSqlDatabase db = InventoryWindows::db();
    StockLines::PrintInput p;
    p.warehouseName = w->ComboBox1->currentText();
    p.typeCaption = w->Label1->text();
    p.number = w->Edit1->text();
    p.date = w->Edit17->text();
    // isHidden asks about the field's own setting, so the answer does not depend on the window
    // being on screen.
    p.counterpartyShown = !w->Edit2->isHidden();
    p.counterparty = w->Edit2->text();
    for (size_t i = 0; i < 6; ++i) {
        // Flag, caption and text share one index, so notes and noteLabels must stay in the same
        // order.
        p.noteShown[i] = !w->notes[i]->isHidden();
        p.noteCaptions[i] = w->noteLabels[i]->text();
        p.notes[i] = w->notes[i]->text();
    }
    p.lineNoteCaption = w->Label26->text();
    p.sum = w->Edit10->text();
    p.saleType = w->ComboBox2->currentText();
    const qint64 user = GetUserCode().toLongLong();
    HandOver::write(db, user, StockLines::printHandOver(p));
    // The report gets this local set by address, so it must live until RunReport returns.
    ReportRows entegal(QStringLiteral("p_entegal"));
    HandOver::read(db, user, entegal);
    const QVariantMap values = {
        {QStringLiteral("CompanyName"), Session().companyRecord.value(QStringLiteral("name")).toString()},
        {QStringLiteral("Kharidar"), w->notes[0]->text()},
        {QStringLiteral("Ecode"), w->notes[1]->text()},
        {QStringLiteral("Address"), w->notes[2]->text()},
        {QStringLiteral("Tel"), w->notes[3]->text()},
        {QStringLiteral("TypeSale"), w->ComboBox2->currentText()}};
    RunReport(StockLines::printTemplate(w->typeConfig()), values,
              {{QStringLiteral("p_t_inout"), w->t_inout}, {QStringLiteral("p_entegal"), &entegal}},
              ReportOutput::preview(), w);
}
