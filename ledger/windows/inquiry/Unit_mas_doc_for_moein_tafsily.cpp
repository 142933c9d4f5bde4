/*
 * Shows the voucher lines of one account path with their totals, and lets a few cells of each line
 * be edited in place. The opener fills Edit1 to Edit4 and sets Label4 to "1"; showing the window
 * then runs load, which opens the lines and puts LineCellsModel between them and the grid. An edit
 * goes into the data set at once and is also noted by row in the model. saveRow writes the noted
 * cells to the database when the cursor leaves the row, before a voucher is opened and when the
 * window closes. Totals are worked out from the lines in memory.
 */
#include "Unit_mas_doc_for_moein_tafsily.h"

#include "inquiry/AccountInquiry.h"
#include "AccountInquiryForms.h"
#include "windows/FormRegistry.h"
#include "Unit_hesab_moein_for_tafsily.h"
#include "Unit_hesab_tafsily_for_moein.h"
#include "inquiry/InquiryTexts.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "windows/control/Unit_residegi_asnad.h"
#include "db/Database.h"
#include "windows/kit/Actions.h"
#include "windows/kit/HandOut.h"
#include "windows/kit/Controls.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace InquiryTexts;

namespace {

// The names must be in lower case, since isEditable lowers the field name before it looks here.
const QStringList EditableFields{QStringLiteral("qty_bed"), QStringLiteral("qty_bes"), QStringLiteral("sarresid"),
                                 QStringLiteral("engheza")};

QLabel *Value(QWidget *parent, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(140);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setLayoutDirection(Qt::LeftToRight);
    return l;
}

QLineEdit *PathBox(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    // The path is set by the opener and read by load and printCard; the user cannot change it
    // here.
    e->setReadOnly(true);
    e->setMaximumWidth(90);
    e->setLayoutDirection(Qt::LeftToRight);
    return e;
}

} // namespace

LineCellsModel::LineCellsModel(QObject *parent) : QIdentityProxyModel(parent) {}

bool LineCellsModel::isEditable(const QString &field) const { return EditableFields.contains(field.toLower()); }

// Adds the editable flag for the permitted fields only. The proxy keeps the source's column order,
// so a column number indexes fieldNames directly; a number out of range gives an empty name, which
// is not editable.
Qt::ItemFlags LineCellsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    // The cast gives null while no data set is attached, as happens for a moment in load.
    auto *set = qobject_cast<DataSet *>(sourceModel());
    if (set && index.isValid() && isEditable(set->fieldNames().value(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

// Records the edit for saveRow and updates the visible line, but writes nothing to the database.
bool LineCellsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    auto *set = qobject_cast<DataSet *>(sourceModel());
    if (!set || role != Qt::EditRole || !index.isValid())
        return false;
    const QString field = set->fieldNames().value(index.column()).toLower();
    if (!isEditable(field))
        return false;
    // Kept by row and field, so a second edit of the same cell replaces the first and one value
    // per cell is saved.
    m_changes[index.row()].insert(field, value.toString());
    // Blank text becomes a null in the line, while the recorded change keeps the text as typed.
    set->setValue(index.row(), field, value.toString().trimmed().isEmpty() ? QVariant() : value);
    return true;
}

TForm_mas_doc_for_moein_tafsily::TForm_mas_doc_for_moein_tafsily(QWidget *parent)
    : LedgerWindow(QStringLiteral("Form_mas_doc_for_moein_tafsily"), CaptionLines, parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *path = new QHBoxLayout;
    Edit1 = PathBox(QStringLiteral("Edit1"), this);
    Edit2 = PathBox(QStringLiteral("Edit2"), this);
    Edit3 = PathBox(QStringLiteral("Edit3"), this);
    Edit4 = PathBox(QStringLiteral("Edit4"), this);
    m_caption3 = LedgerUi::Caption(CaptionLevel2, this);
    m_caption4 = LedgerUi::Caption(CaptionLevel3, this);
    path->addWidget(LedgerUi::Caption(LabelMoein, this));
    path->addWidget(Edit1);
    path->addWidget(LedgerUi::Caption(LabelTafsil, this));
    path->addWidget(Edit2);
    path->addWidget(m_caption3);
    path->addWidget(Edit3);
    path->addWidget(m_caption4);
    path->addWidget(Edit4);
    path->addStretch();
    layout->addLayout(path);
    Label4 = Kit::Hidden<QLabel>(this, QStringLiteral("Label4"));

    DBGrid1 = new LedgerGrid(QStringLiteral("DBGrid1"), this);
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    m_cells = new LineCellsModel(this);
    m_cells->setSourceModel(&lines);
    layout->addWidget(DBGrid1, 1);

    auto *totals = new QGridLayout;
    totals->addWidget(LedgerUi::Caption(HeadTotalDebit, this), 0, 0);
    totals->addWidget(bed = Value(this, QStringLiteral("bed")), 0, 1);
    totals->addWidget(LedgerUi::Caption(ColCredit, this), 0, 2);
    totals->addWidget(bes = Value(this, QStringLiteral("bes")), 0, 3);
    totals->addWidget(LedgerUi::Caption(ColBalance, this), 0, 4);
    totals->addWidget(mandeh = Value(this, QStringLiteral("mandeh")), 0, 5);
    tashkis = new QLabel(this);
    tashkis->setObjectName(QStringLiteral("tashkis"));
    totals->addWidget(tashkis, 0, 6);
    totals->setColumnStretch(7, 1);
    layout->addLayout(totals);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *q = new QGridLayout(Panel2);
    q->setContentsMargins(0, 0, 0, 0);
    q->addWidget(LedgerUi::Caption(QtyIn, Panel2), 0, 0);
    q->addWidget(qtyIn = Value(Panel2, QStringLiteral("qtyIn")), 0, 1);
    q->addWidget(LedgerUi::Caption(QtyOut, Panel2), 0, 2);
    q->addWidget(qtyOut = Value(Panel2, QStringLiteral("qtyOut")), 0, 3);
    q->addWidget(LedgerUi::Caption(QtyStock, Panel2), 0, 4);
    q->addWidget(qtyStock = Value(Panel2, QStringLiteral("qtyStock")), 0, 5);
    q->addWidget(LedgerUi::Caption(UnitPriceIn, Panel2), 1, 0);
    q->addWidget(priceIn = Value(Panel2, QStringLiteral("priceIn")), 1, 1);
    q->addWidget(LedgerUi::Caption(UnitPriceOut, Panel2), 1, 2);
    q->addWidget(priceOut = Value(Panel2, QStringLiteral("priceOut")), 1, 3);
    q->setColumnStretch(6, 1);
    layout->addWidget(Panel2);

    const Kit::ActionTable actions(this,
                                   {{QStringLiteral("BitBtn1"), BtnPrint, 0, [this] { printCard(true); }},
                                    {QStringLiteral("BitBtn2"), BtnAccountCard, 0, [this] { printCard(false); }},
                                    {QStringLiteral("Button1"), OpSendToExcel, 0, [this] { Button1Click(); }}});
    // Pairs the buttons with the members by position, so this list must follow the order of the
    // action table.
    Kit::HandOut(actions.buttons(), {&BitBtn1, &BitBtn2, &Button1});
    layout->addLayout(Kit::ButtonRow({BitBtn1, BitBtn2, Button1}));

    // The row number is ignored because openVoucher takes the grid's current row.
    connect(DBGrid1, &LedgerGrid::chosen, this, [this](int) { runAction([this] { openVoucher(); }); });
    resize(1100, 650);
    Kit::FunctionKeys(this, {{Qt::Key_Escape, [this] { close(); }}});
}

// The choices are stored as well as applied, so that load can apply them again after the grid is
// bound.
void TForm_mas_doc_for_moein_tafsily::setOptionalColumns(bool dueDate, bool expiry, bool quantities)
{
    m_dueDate = dueDate;
    m_expiry = expiry;
    m_quantities = quantities;
    DBGrid1->setFieldVisible(QStringLiteral("sarresid"), dueDate);
    DBGrid1->setFieldVisible(QStringLiteral("engheza"), expiry);
    DBGrid1->setFieldVisible(QStringLiteral("qty_bed"), quantities);
    DBGrid1->setFieldVisible(QStringLiteral("qty_bes"), quantities);
}

void TForm_mas_doc_for_moein_tafsily::showEvent(QShowEvent *event)
{
    LedgerWindow::showEvent(event);
    runAction([this] { load(); });
    DBGrid1->setFocus();
}

void TForm_mas_doc_for_moein_tafsily::load()
{
    // A level code of "00000" stands for an unused level. Clearing it hides the box and makes load
    // pass an empty code to the query.
    for (QLineEdit *e : {Edit3, Edit4})
        if (e->text().trimmed() == QLatin1String("00000"))
            e->clear();
    Edit3->setVisible(!Edit3->text().trimmed().isEmpty());
    // isVisible is false for a child of a window that is not shown, so the captions come out right
    // only when load runs during or after showing, as showEvent does.
    m_caption3->setVisible(Edit3->isVisible());
    Edit4->setVisible(!Edit4->text().trimmed().isEmpty());
    m_caption4->setVisible(Edit4->isVisible());
    // The boxes above are adjusted at each showing, but the lines are read again only when the
    // opener has asked for it. Without a connection the flag stays "1" and the next showing tries
    // again.
    if (Label4->text() != QLatin1String("1") || !bank() || !bank()->isConnected())
        return;
    Label4->setText(QStringLiteral("2"));
    const QSqlDatabase db = bank()->connection();
    const QString moein = Edit1->text().trimmed();
    // The subsidiary account's own nature and quantity label.
    {
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT mahiat, qty_bed FROM moein WHERE r_year = ? AND code = ?"),
                               {GetFiscalYear(), moein});
        // Reset first, so an account that is not found does not keep the nature and quantity panel
        // of the one shown before.
        m_nature = QVariant();
        m_quantityLabel = false;
        if (q.next()) {
            m_nature = q.value(0);
            // Any text in the account's qty_bed turns on the quantity panel; a null or blank one
            // leaves it hidden.
            m_quantityLabel = !q.value(1).toString().trimmed().isEmpty();
        }
    }
    AccountInquiry::openLines(lines, db, GetFiscalYear(), moein, Edit2->text().trimmed(), Edit3->text().trimmed(),
                              Edit4->text().trimmed());
    // Detaching and attaching the source resets the proxy, so it takes up the columns and rows of
    // the newly opened lines.
    m_cells->setSourceModel(nullptr);
    m_cells->setSourceModel(&lines);
    DBGrid1->setModel(m_cells);
    DBGrid1->bind(&lines, QStringLiteral("name"));
    setOptionalColumns(m_dueDate, m_expiry, m_quantities);
    DBGrid1->fitColumns();
    // m_row is the row closeEvent will save; -1 means there are no lines and nothing to save.
    m_row = lines.rowCount() > 0 ? 0 : -1;
    DBGrid1->moveTo(0);
    // A view gets a new selection model along with a new model, and the old connection does not
    // carry over. Comparing with m_watched connects once per selection model, so a row is not
    // saved twice.
    if (DBGrid1->selectionModel() != m_watched) {
        m_watched = DBGrid1->selectionModel();
        connect(m_watched, &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &now, const QModelIndex &before) {
                    // Moving between cells of the same row saves nothing; the row is written when
                    // the cursor leaves it.
                    if (before.isValid() && before.row() != now.row())
                        saveRow(before.row());
                    m_row = now.row();
                });
    }
    showTotals();
}

// Called after loading and after each successful save, so edited quantities reach the sums, the
// stock and the unit prices.
void TForm_mas_doc_for_moein_tafsily::showTotals()
{
    const AccountInquiry::LinesSummary s = AccountInquiry::summarize(lines);
    bed->setText(LedgerUi::Grouped(s.bed));
    bes->setText(LedgerUi::Grouped(s.bes));
    tashkis->setText(AccountInquiry::sideText(s.bed, s.bes));
    mandeh->setText(AccountInquiry::balanceText(m_nature, s.bed, s.bes));
    Panel2->setVisible(m_quantityLabel);
    if (m_quantityLabel) {
        qtyIn->setText(LedgerUi::Quantity(s.qtyIn));
        qtyOut->setText(LedgerUi::Quantity(s.qtyOut));
        // Stock is what came in less what went out: 100 in and 40 out leave 60.
        qtyStock->setText(LedgerUi::Quantity(s.qtyIn - s.qtyOut));
        priceIn->setText(AccountInquiry::unitPrice(s.bed, s.qtyIn));
        priceOut->setText(AccountInquiry::unitPrice(s.bes, s.qtyOut));
    }
}

// Returns true if the row is stored or had nothing to store, and false if the save failed and the
// lines were read again.
bool TForm_mas_doc_for_moein_tafsily::saveRow(int row)
{
    const QHash<QString, QString> changes = m_cells->changes(row);
    if (changes.isEmpty() || !bank())
        return true;
    const int sanad = lines.value(row, QStringLiteral("sanad_no")).toInt();
    const int radif = lines.value(row, QStringLiteral("radif")).toInt();
    const qint64 id = lines.value(row, QStringLiteral("id")).toLongLong();
    const bool ok = runAction([&] {
        // All changed cells of the row go into one transaction, and commit is reached only after
        // each has been written, so a row is not left half saved.
        TransactionGuard guard(bank()->connection());
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            AccountInquiry::saveLineCell(bank()->connection(), GetFiscalYear(), id, sanad, radif, it.key(), it.value());
        guard.commit();
    });
    // Dropped whether or not the save worked, so a refused value is not sent again at the next row
    // change.
    m_cells->forget(row);
    if (!ok) {
        // Show the line as it is stored.
        const int keep = DBGrid1->current();
        lines.refresh();
        // The cursor returns to the row number it had before the refresh.
        DBGrid1->moveTo(keep);
        return false;
    }
    showTotals();
    return true;
}

void TForm_mas_doc_for_moein_tafsily::openVoucher()
{
    const int row = DBGrid1->current();
    if (row < 0)
        return;
    // Saved first, so the review reads the voucher with the edits just made on this line.
    saveRow(row);
    // View mode; the review is modal here because this window may be.
    ShowVoucherReview(lines.value(row, QStringLiteral("sanad_no")).toInt(), QStringLiteral("M"), true);
}

void TForm_mas_doc_for_moein_tafsily::printCard(bool printAtOnce)
{
    const PrintAccountCardFn print = PrintAccountCardHandler();
    if (!print)
        return;
    const QString detail = Edit2->text().trimmed();
    // The key is the subsidiary code followed by the detail code padded to five digits: "101" and
    // "12" give "10100012", and an empty detail gives "10100000". Levels 2 and 3 do not enter into
    // it.
    print(Edit1->text().trimmed() + PadWithZeros(detail.isEmpty() ? QStringLiteral("0") : detail, 5), printAtOnce);
}

void TForm_mas_doc_for_moein_tafsily::Button1Click()
{
    if (!allowed(Button1))
        return;
    exportGrid(DBGrid1, DateHeading + GetToday());
}

void TForm_mas_doc_for_moein_tafsily::closeEvent(QCloseEvent *event)
{
    // The current row has had no row change to save it, so it is saved here. This must happen
    // before lines.close(), because saveRow reads the line's keys from the data set.
    if (m_row >= 0)
        saveRow(m_row);
    LedgerWindow::closeEvent(event);
    lines.close();
    if (auto *details = qobject_cast<TForm_hesab_tafsily_for_moein *>(
            FormRegistry::existing(QStringLiteral("Form_hesab_tafsily_for_moein"))))
        details->Label4->setText(QStringLiteral("0"));
    if (auto *moeins = qobject_cast<TForm_hesab_moein_for_tafsily *>(
            FormRegistry::existing(QStringLiteral("Form_hesab_moein_for_tafsily"))))
        moeins->Label4->setText(QStringLiteral("0"));
}
