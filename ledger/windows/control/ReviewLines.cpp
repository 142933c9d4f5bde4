/*
 * Supplies the column list and the editable model for the voucher lines in the review window. The
 * model passes the window's t_mas_doc through unchanged and asks the window whether the hidden
 * edit mode is on. An edit travels from the grid through setData() to VoucherReview, which writes
 * the database. The voucher is then loaded again, so the grid shows stored values and not the
 * typed text.
 */
#include "windows/control/ReviewLines.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "control/ControlTexts.h"
#include "control/VoucherReview.h"
#include "ui/MessageService.h"
#include "windows/control/Unit_residegi_asnad.h"

#include <QIdentityProxyModel>
#include <QTableView>

using namespace ControlText;

// The columns of the lines grid, in order, with their titles.
const QList<QPair<QString, QString>> &ReviewLineColumns()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const QList<QPair<QString, QString>> columns{
        {QStringLiteral("T220"), ColT220},           {QStringLiteral("radif"), ColRadif},
        {QStringLiteral("tafsily"), ColTafsily},     {QStringLiteral("moein"), ColMoein},
        {QStringLiteral("name"), ColSharh},          {QStringLiteral("bedehkar"), ColBedehkar},
        {QStringLiteral("bestankar"), ColBestankar}, {QStringLiteral("qty_bed"), ColQtyIn},
        {QStringLiteral("qty_bes"), ColQtyOut},      {QStringLiteral("tafsily2"), ColTafsily2},
        {QStringLiteral("tafsily3"), ColTafsily3},   {QStringLiteral("sarresid"), ColSarresid},
        {QStringLiteral("note"), ColNote},           {QStringLiteral("atf1"), ColAtf1}};
    return columns;
}

namespace {

QSqlDatabase sharedDb() { return bank() ? bank()->connection() : QSqlDatabase(); }
bool connected() { return bank() && bank()->isConnected(); }

// The lines as the grid shows them; in the hidden edit mode the editable
// fields write through to the voucher line.
class ReviewLinesModel : public QIdentityProxyModel {
public:
    explicit ReviewLinesModel(TForm_residegi_asnad *form) : QIdentityProxyModel(form), m_form(form) {}

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // A cell becomes editable only while the hidden mode is on and its field is in the rule's
        // list. The grid's edit triggers are switched separately by the window, and both must
        // allow the edit.
        Qt::ItemFlags f = QIdentityProxyModel::flags(index);
        if (m_form->hiddenMode() && VoucherReview::editableLineFields().contains(field(index)))
            f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Amounts are edited in rials, as they are shown.
        if (role == Qt::EditRole && m_form->t_mas_doc.isMoneyField(index.column()))
            return QIdentityProxyModel::data(index, Qt::DisplayRole).toString().remove(QLatin1Char(','));
        return QIdentityProxyModel::data(index, role);
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !m_form->hiddenMode() || !connected())
            return false;
        // The line as it was read: the rule writes it only while it still is.
        const DataSet &lines = m_form->t_mas_doc;
        // The proxy keeps rows and columns as they are in the source, so index.row() can be used
        // on t_mas_doc directly.
        const VoucherReview::LineRead line{lines.value(index.row(), QStringLiteral("sanad_no")).toInt(),
                                           lines.value(index.row(), QStringLiteral("radif")).toInt(),
                                           lines.value(index.row(), QStringLiteral("id")).toLongLong()};
        const QString name = field(index);
        const bool written =
            runAction([&] { VoucherReview(sharedDb(), GetFiscalYear()).writeLineField(line, name, value); });
        // A failed write returns false and skips the reload, so the lines stay as they were read.
        if (written) {
            // Shown again after the editor has closed.
            QMetaObject::invokeMethod(
                m_form,
                [form = m_form, row = index.row()] {
                    form->ShowReviewedVoucher();
                    // The reload selects the first row, so the edited one is selected again
                    // afterwards. Its number was copied because the index does not survive a model
                    // reset.
                    form->DBGrid1->selectRow(row);
                },
                Qt::QueuedConnection);
        }
        return written;
    }

private:
    // Lower-cased so that the spelling of the column name in the query does not matter. A column
    // outside the list gives an empty name.
    QString field(const QModelIndex &index) const
    {
        return m_form->t_mas_doc.fieldNames().value(index.column()).toLower();
    }
    TForm_residegi_asnad *m_form;
};

} // namespace

QIdentityProxyModel *MakeReviewLinesModel(TForm_residegi_asnad *form) { return new ReviewLinesModel(form); }
