/*
 * Shows one voucher with its lines and totals, and lets it be confirmed, returned, marked, printed
 * or exported. The number in Edit1 is the key: activation, navigation and search turn it into a
 * head in t_list_asnad, and ShowReviewedVoucher() fills the rest of the window from that head. The
 * head must therefore be loaded before that call. The mode "R" or "N" decides with a setting
 * whether changes are offered. Two further states steer the keys and the grid: m_browse for moving
 * between vouchers or typing a number, and m_hidden for editing lines. Database work goes through
 * runAction() and a short-lived VoucherReview.
 */
#include "windows/control/Unit_residegi_asnad.h"

#include "windows/FormRegistry.h"
#include "windows/vouchers/Unit_new_sanad.h"
#include "Session.h"
#include "Settings.h"
#include "Unit_bank_hesabdari.h"
#include "control/ControlTexts.h"
#include "windows/control/ControlWidgets.h"
#include "windows/control/ReviewLines.h"
#include "windows/kit/Controls.h"
#include "control/VoucherReview.h"
#include "windows/helpers/GridExport.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/report/RunReport.h"
#include "windows/rights/FormAccess.h"
#include "ui/MessageService.h"

#include <QAction>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace ControlText;
using namespace ControlUi;

namespace {

QSqlDatabase sharedDb() { return bank() ? bank()->connection() : QSqlDatabase(); }
bool connected() { return bank() && bank()->isConnected(); }

// DigitsOnly() is called with its default of nine digits, so the largest entry, 999999999, still
// fits an int.
QLineEdit *numberBox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    DigitsOnly(e);
    e->setFixedWidth(90);
    return e;
}

} // namespace

TForm_residegi_asnad::TForm_residegi_asnad(QWidget *parent)
    : KitWindow(QStringLiteral("Form_residegi_asnad"), ReviewCaption, parent)
{
    titr = new QLabel(ReviewTitle, this);
    titr->setObjectName(QStringLiteral("titr"));
    titr->setAlignment(Qt::AlignCenter);
    titr->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: navy"));
    // A label has no click signal, so the mouse release is caught in eventFilter().
    titr->installEventFilter(this);
    // This invisible label is the store for the mode; setMode() and mode() only write and read its
    // text.
    input = new QLabel(QStringLiteral("R"), this);
    input->setObjectName(QStringLiteral("input"));
    input->hide();

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    DigitsOnly(Edit1);
    Edit1->setFixedWidth(90);
    Edit1->setReadOnly(true); // browse mode: typing is discarded
    Edit2 = ShowBox(this, "Edit2");
    Edit3 = ShowBox(this, "Edit3");
    Edit7 = ShowBox(this, "Edit7");
    Edit2->setFixedWidth(100);
    Edit7->setFixedWidth(70);
    Edit7->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold"));
    Label17 = new QLabel(this);
    Label17->setObjectName(QStringLiteral("Label17"));
    sLabel1 = new QLabel(this);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    sLabel1->setWordWrap(true);

    // Lines.
    for (const auto &[field, title] : ReviewLineColumns())
        t_mas_doc.setTitle(field, title);
    DBGrid1 = MakeGrid(this, "DBGrid1");
    m_lines = MakeReviewLinesModel(this);
    m_lines->setSourceModel(&t_mas_doc);
    DBGrid1->setModel(m_lines);
    DrawAmountColumns(DBGrid1, AmountFieldList);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    // Runs after every load, since a reset can bring other columns. It is connected after the
    // proxy and the grid, so both have handled the reset before columns are hidden and moved.
    connect(&t_mas_doc, &QAbstractItemModel::modelReset, this, [this] {
        QStringList fields;
        for (const auto &c : ReviewLineColumns())
            fields << c.first;
        ShowFields(DBGrid1, &t_mas_doc, fields);
        DBGrid1->setColumnWidth(t_mas_doc.fieldIndex(QStringLiteral("name")), 220);
    });

    // Heads, shown in the hidden edit mode only.
    t_heads.setTitle(QStringLiteral("sanad_no"), ColVoucherNo);
    t_heads.setTitle(QStringLiteral("r_date"), ColDateHidden);
    t_heads.setTitle(QStringLiteral("sharh"), ColSharh);
    t_heads.setTitle(QStringLiteral("sharh_type_sanad"), ColTypeName);
    DBGrid2 = MakeGrid(this, "DBGrid2");
    DBGrid2->setModel(&t_heads);
    connect(&t_heads, &QAbstractItemModel::modelReset, this, [this] {
        ShowFields(DBGrid2, &t_heads,
                   {QStringLiteral("sanad_no"), QStringLiteral("r_date"), QStringLiteral("sharh"),
                    QStringLiteral("sharh_type_sanad")});
    });
    DBGrid2->hide();

    // The marking commands.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setLayoutDirection(Qt::RightToLeft);
    auto action = [this](const char *name, const QString &text) {
        QAction *a = PopupMenu1->addAction(text);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    N1 = action("N1", MarkOne);
    N2 = action("N2", UnmarkOne);
    N3 = action("N3", MarkAll);
    N4 = action("N4", UnmarkAll);
    // The first argument chooses all lines or just the current one, the second sets or removes the
    // mark.
    connect(N1, &QAction::triggered, this, [this] { markLines(false, true); });
    connect(N2, &QAction::triggered, this, [this] { markLines(false, false); });
    connect(N3, &QAction::triggered, this, [this] { markLines(true, true); });
    connect(N4, &QAction::triggered, this, [this] { markLines(true, false); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // Worked out each time the menu opens, because the mode and the loaded lines can change
        // meanwhile. The menu still appears when nothing is allowed, with its entries disabled.
        const bool allowed = changesAllowed() && !t_mas_doc.isEmpty();
        for (QAction *a : {N1, N2, N3, N4})
            a->setEnabled(allowed);
        PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at));
    });

    // Under the grid.
    LabelTafsily = new QLabel(this);
    LabelMoein = new QLabel(this);
    LabelMdes = new QLabel(this);
    LabelSarresid = new QLabel(this);
    Label6 = new QLabel(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label7 = new QLabel(this);
    Label7->setObjectName(QStringLiteral("Label7"));
    for (QLabel *l : {Label6, Label7})
        l->setStyleSheet(QStringLiteral("font-weight: bold"));

    // Print range.
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    Edit4 = numberBox(Panel2, "Edit4");
    Edit5 = numberBox(Panel2, "Edit5");
    BitBtn3 = Kit::Button(Panel2, QStringLiteral("BitBtn3"), PrintButton);
    Label14 = new QLabel(ClosePrintMark, Panel2);
    Label14->setObjectName(QStringLiteral("Label14"));
    Label14->setCursor(Qt::PointingHandCursor);
    Label14->installEventFilter(this);
    auto *p2 = new QHBoxLayout(Panel2);
    p2->addWidget(Label14);
    p2->addWidget(new QLabel(QStringLiteral("از سند"), Panel2));
    p2->addWidget(Edit4);
    p2->addWidget(new QLabel(QStringLiteral("تا سند"), Panel2));
    p2->addWidget(Edit5);
    p2->addWidget(BitBtn3);
    p2->addStretch();
    Panel2->hide();

    // Buttons.
    auto button = [this](const char *name, const QString &text) {
        QPushButton *b = Kit::Button(this, QLatin1String(name), text);
        b->setAutoDefault(false);
        return b;
    };
    Button1 = button("Button1", ConfirmButton);
    Button2 = button("Button2", ReturnButton);
    Button3 = button("Button3", SearchButton);
    Button5 = button("Button5", ReviewBackButton);
    BitBtn1 = button("BitBtn1", PrintButton);
    BitBtn2 = button("BitBtn2", ExcelButton);

    auto *head = new QGridLayout;
    head->addWidget(new QLabel(ColVoucherNo, this), 0, 0);
    head->addWidget(Edit1, 0, 1);
    head->addWidget(new QLabel(ColDate, this), 0, 2);
    head->addWidget(Edit2, 0, 3);
    head->addWidget(new QLabel(ColTypeName, this), 0, 4);
    head->addWidget(Edit3, 0, 5);
    head->addWidget(new QLabel(QStringLiteral("وضعيت"), this), 0, 6);
    head->addWidget(Edit7, 0, 7);
    head->addWidget(Label17, 1, 0, 1, 2);
    head->addWidget(sLabel1, 1, 2, 1, 6);
    head->setColumnStretch(5, 1);

    auto *under = new QGridLayout;
    under->addWidget(LabelTafsily, 0, 0);
    under->addWidget(LabelMoein, 1, 0);
    under->addWidget(LabelMdes, 0, 1);
    under->addWidget(LabelSarresid, 1, 1);
    under->addWidget(Label6, 0, 2);
    under->addWidget(Label7, 1, 2);
    under->setColumnStretch(0, 1);
    under->setColumnStretch(1, 1);

    auto *body = new QHBoxLayout;
    body->addWidget(DBGrid1, 3);
    body->addWidget(DBGrid2, 1);

    auto *main = new QVBoxLayout(this);
    main->addWidget(titr);
    main->addLayout(head);
    main->addLayout(body, 1);
    main->addLayout(under);
    main->addWidget(Panel2);
    main->addLayout(Kit::ButtonRow({Button1, Button2, Button3, BitBtn1, BitBtn2}, {Button5}));
    resize(1000, 600);

    connect(Button1, &QPushButton::clicked, this, &TForm_residegi_asnad::ConfirmReviewedVoucher);
    connect(Button2, &QPushButton::clicked, this, &TForm_residegi_asnad::ReturnReviewedVoucher);
    connect(Button3, &QPushButton::clicked, this, [this] {
        if (CheckAccess(this, Button3->objectName(), Button3->text()))
            searchMode();
    });
    connect(Button5, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_residegi_asnad::openPrintRange);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_residegi_asnad::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm_residegi_asnad::BitBtn3Click);
    // The selection model is created by setModel(), so this connection has to come after the model
    // is set.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showLine(); });
    // A click on a title loads the lines again in the order of that field. The header reports the
    // logical column, which still matches the field list after ShowFields() has moved the columns.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (!Edit1->text().trimmed().isEmpty())
            reloadLines(t_mas_doc.fieldNames().value(column));
    });
    // t_heads is also loaded outside the hidden mode, each time Edit1 gets the focus. Without the
    // test on m_hidden such a load could switch the voucher on display.
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        if (i.isValid() && m_hidden)
            showNumber(t_heads.value(i.row(), QStringLiteral("sanad_no")).toInt());
    });

    // Keys of the number field.
    OnKey(Edit1, [this](QKeyEvent *k) {
        if (k->key() == Qt::Key_F3) {
            searchMode();
            return true;
        }
        if (IsEnter(k)) {
            if (!m_browse)
                searchEnter();
            return true;
        }
        if (k->key() == Qt::Key_Insert) {
            if (Button1->isVisible())
                ConfirmReviewedVoucher();
            return true;
        }
        if (k->key() == Qt::Key_Delete) {
            if (Button2->isVisible())
                ReturnReviewedVoucher();
            return true;
        }
        if (k->key() == Qt::Key_P && (k->modifiers() & Qt::ControlModifier)) {
            openPrintRange();
            return true;
        }
        // While a number is being typed, Home and End belong to the text cursor; in browse mode
        // they go to the first and last voucher.
        if ((k->key() == Qt::Key_Home || k->key() == Qt::Key_End) && !m_browse)
            return false;
        return handleNavigation(k->key());
    });
    // Other head boxes, the buttons and the lines grid: only moving and Esc.
    for (QWidget *w : std::initializer_list<QWidget *>{Edit2, Edit3, Edit7, Button1, Button2, Button3, Button5, BitBtn1,
                                                       BitBtn2, DBGrid1})
        OnKey(w, [this, w](QKeyEvent *k) {
            if (w == DBGrid1 && m_hidden && k->key() != Qt::Key_Escape)
                return false; // the hidden edit mode works the grid as usual
            if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_Home ||
                k->key() == Qt::Key_End || k->key() == Qt::Key_Escape)
                return handleNavigation(k->key());
            return false;
        });
    // The print range.
    Kit::EnterOrder({Edit4, Edit5, BitBtn3});
    Kit::OnEscape({Edit4, Edit5}, [this] {
        Panel2->hide();
        Edit1->setFocus();
    });
    Edit1->installEventFilter(this);
}

TForm_residegi_asnad::~TForm_residegi_asnad() = default;

// Made anew for each action, so the connection and fiscal year are those of the moment and nothing
// is carried over between actions.
VoucherReview TForm_residegi_asnad::rules() const { return VoucherReview(sharedDb(), GetFiscalYear()); }

void TForm_residegi_asnad::setMode(const QString &mode) { input->setText(mode); }
QString TForm_residegi_asnad::mode() const { return input->text(); }

// The setting "residegi" opens the changes in view mode too, so mode "N" alone does not mean
// read-only.
bool TForm_residegi_asnad::changesAllowed() const
{
    return mode() == QLatin1String("R") || Settings::current().flag(QStringLiteral("residegi"));
}

// Empty or unreadable text gives no number, which callers treat differently from a number that
// does not exist.
std::optional<int> TForm_residegi_asnad::shownNumber() const
{
    bool ok = false;
    const int n = Edit1->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Loads the voucher whenever the window becomes active. m_activating stops a second load from
// starting inside the first, for instance when a message box closes during it.
bool TForm_residegi_asnad::event(QEvent *e)
{
    if (e->type() == QEvent::Show)
        m_loadFailed = false;
    // A load that failed is not repeated when its message box hands the
    // activation back; showing the window again tries anew.
    if (e->type() == QEvent::WindowActivate && !m_activating && !m_loadFailed && isVisible()) {
        m_activating = true;
        FormCode(this);
        loadOnActivation();
        m_activating = false;
    }
    return KitWindow::event(e);
}

bool TForm_residegi_asnad::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        if (watched == titr) {
            titrClick();
            return true;
        }
        if (watched == Label14) {
            Panel2->hide();
            Edit1->setFocus();
            return true;
        }
    }
    // Refreshes the list of heads when the number field gets the focus. The event is not consumed,
    // so the field still receives it.
    if (watched == Edit1 && e->type() == QEvent::FocusIn && connected())
        runAction([&] { rules().loadAllHeads(t_heads); });
    return QWidget::eventFilter(watched, e);
}

// Adapts title and buttons to the mode, then loads the head and shows it. It is also called
// directly when the window is already visible, so it must not depend on an activation event.
void TForm_residegi_asnad::loadOnActivation()
{
    if (!connected())
        return;
    const bool review = mode() == QLatin1String("R");
    titr->setText(review ? ReviewTitle : ViewTitle);
    const bool buttons = changesAllowed();
    Button1->setVisible(buttons);
    Button2->setVisible(buttons);
    // The mode can change from "R" to "N" while lines are being edited; the edit mode must end
    // then, because the model looks only at m_hidden.
    if (!buttons && m_hidden)
        setHiddenMode(false);
    m_loadFailed = !runAction([&] {
        const VoucherReview r = rules();
        // With 15 in the box voucher 15 is loaded; with an empty box the first one by date.
        const auto number = shownNumber();
        r.loadHead(t_list_asnad, number ? number : r.firstByDate());
    });
    if (!m_loadFailed)
        m_loadFailed = !ShowReviewedVoucher();
}

// Draws the window from the head already in t_list_asnad and loads only the totals and lines
// itself. Returns false without a connection or when the action fails, which loadOnActivation()
// uses to stop repeated attempts.
bool TForm_residegi_asnad::ShowReviewedVoucher()
{
    if (!connected())
        return false;
    return runAction([&] {
        const VoucherReview r = rules();
        // Edit1 is left alone here, so a number that was typed but not found stays visible for
        // correction.
        if (t_list_asnad.isEmpty()) {
            // No voucher: nothing of the one shown before stays.
            Label17->setText(TempNumberPrefix);
            Edit2->clear();
            sLabel1->clear();
            Edit3->clear();
            Edit7->clear();
            Label6->setText(TotalDebitPrefix + QStringLiteral("0"));
            Label7->setText(TotalCreditPrefix + QStringLiteral("0"));
            r.loadLines(t_mas_doc, std::nullopt);
            showLine();
            return;
        }
        t_list_asnad.first();
        const int number = t_list_asnad.field(QStringLiteral("sanad_no")).toInt();
        const QVariant before = t_list_asnad.field(QStringLiteral("sanad1"));
        // A head without an earlier number shows just the prefix.
        Label17->setText(TempNumberPrefix + (before.isNull() ? QString() : before.toString()));
        Edit1->setText(QString::number(number));
        Edit2->setText(t_list_asnad.field(QStringLiteral("r_date")).toString());
        sLabel1->setText(t_list_asnad.field(QStringLiteral("sharh")).toString());
        Edit3->setText(t_list_asnad.field(QStringLiteral("sharh_type_sanad")).toString());
        const QString state = VoucherReview::stateName(t_list_asnad.field(QStringLiteral("flag")).toString());
        if (!state.isEmpty())
            Edit7->setText(state);
        // The sums come from the rule and not from the grid rows; the rounding touches only the
        // text on the labels.
        const VoucherReview::Totals totals = r.totals(number);
        Label6->setText(TotalDebitPrefix + totals.debit.roundedHalfEven().toGroupedString());
        Label7->setText(TotalCreditPrefix + totals.credit.roundedHalfEven().toGroupedString());
        r.loadLines(t_mas_doc, number);
        if (!t_mas_doc.isEmpty())
            DBGrid1->selectRow(0);
        // Called directly because an empty voucher produces no row change that would clear the
        // labels of the previous one.
        showLine();
    });
}

// The usual way to switch vouchers: load the head, then redraw. Without a number the request still
// goes to loadHead(), and an empty head leads to the blank display.
void TForm_residegi_asnad::showNumber(std::optional<int> number)
{
    if (!connected())
        return;
    runAction([&] { rules().loadHead(t_list_asnad, number); });
    ShowReviewedVoucher();
}

// Changes the order of the lines only; head fields and totals belong to the same voucher and stay.
void TForm_residegi_asnad::reloadLines(const QString &order)
{
    const auto number = shownNumber();
    runAction([&] { rules().loadLines(t_mas_doc, number, order); });
    showLine();
}

void TForm_residegi_asnad::showLine()
{
    // Uses the current row, or the first one if the grid has none yet. With no lines the row is -1
    // and every value below becomes empty.
    const int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : (t_mas_doc.isEmpty() ? -1 : 0);
    auto value = [&](const char *field) {
        return row >= 0 ? t_mas_doc.value(row, QLatin1String(field)).toString().trimmed() : QString();
    };
    LabelTafsily->setText(QStringLiteral("تفصيلي: ") + value("tafsily_name"));
    LabelMoein->setText(QStringLiteral("معين: ") + value("moein_name"));
    // Without "mdes" the whole label is blank, so no lone colon or number appears.
    LabelMdes->setText(value("mdes").isEmpty() ? QString() : value("mdes") + QStringLiteral(": ") + value("most_no"));
    LabelSarresid->setText(ColSarresid + QStringLiteral(": ") + value("sarresid"));
}

// Returns true when the key has been dealt with, also when there was no voucher to move to. Escape
// comes before the connection test, so the window can be closed without a database.
bool TForm_residegi_asnad::handleNavigation(int key)
{
    if (key == Qt::Key_Escape) {
        close();
        return true;
    }
    if (!connected())
        return false;
    // Two results are kept apart: move says whether the key is a navigation key at all, target
    // whether it leads somewhere. If up() finds nothing, move stays true and target empty, so the
    // key is used up and the display does not change.
    std::optional<int> target;
    bool move = true;
    runAction([&] {
        const VoucherReview r = rules();
        switch (key) {
        case Qt::Key_Up:
            // Moves from the number in the box, so a number typed in search mode also serves as
            // the starting point.
            target = r.up(shownNumber());
            break;
        case Qt::Key_Down:
            target = r.down(shownNumber());
            break;
        case Qt::Key_Home:
            if (m_browse)
                target = r.firstByNumber();
            else
                move = false;
            break;
        case Qt::Key_End:
            if (m_browse)
                target = r.lastByNumber();
            else
                move = false;
            break;
        default:
            move = false;
        }
    });
    if (!move)
        return false;
    // Nothing to move to: the form keeps showing what it shows.
    if (target)
        showNumber(target);
    return true;
}

// Opens the number field for typing. Browse mode returns only after searchEnter() has found a
// voucher, so a failed search leaves the field open.
void TForm_residegi_asnad::searchMode()
{
    m_browse = false;
    Edit1->setReadOnly(false);
    Edit1->setFocus();
    Edit1->selectAll();
}

void TForm_residegi_asnad::searchEnter()
{
    if (!connected())
        return;
    const auto number = shownNumber();
    bool found = false;
    // An empty box counts as not found without a query, because the number is tested first.
    runAction([&] { found = number && rules().isReviewable(*number); });
    if (!found) {
        // The head is closed before the redraw so that ShowReviewedVoucher() takes its empty
        // branch. The lines are closed after it, since that branch loads them once more.
        t_list_asnad.close(); // the typed number stays, nothing else of a voucher, behind the box too
        ShowReviewedVoucher();
        t_mas_doc.close();
        ShowMessage(VoucherNotFound);
        Edit1->setFocus();
        return;
    }
    // Back to browsing before the voucher is shown, so Home and End work on vouchers again.
    m_browse = true;
    Edit1->setReadOnly(true);
    showNumber(number);
}

// Reached by the button and by Insert, so visibility, mode and rights are tested here and not left
// to the caller. An empty head means nothing is on display, and then nothing is confirmed even if
// the box holds a number.
void TForm_residegi_asnad::ConfirmReviewedVoucher()
{
    if (!connected() || !Button1->isVisible() || !changesAllowed() ||
        !CheckAccess(this, Button1->objectName(), Button1->text()))
        return;
    const auto number = shownNumber();
    if (!number || t_list_asnad.isEmpty())
        return;
    runAction([&] {
        VoucherReview r = rules();
        // The check comes before the question, so the user is not asked about a voucher the rule
        // refuses.
        r.checkConfirmable(*number);
        if (!AskYesNo(AskConfirm))
            return;
        r.confirm(*number);
        Edit7->setText(StateConfirmed);
        // The voucher stays on display after confirming. Its head is read again so that a later
        // redraw shows the new state.
        t_list_asnad.refresh();
    });
}

// Follows the same guards as confirming, but leaves the voucher afterwards and moves on to the
// first one by date.
void TForm_residegi_asnad::ReturnReviewedVoucher()
{
    if (!connected() || !Button2->isVisible() || !changesAllowed() ||
        !CheckAccess(this, Button2->objectName(), Button2->text()))
        return;
    const auto number = shownNumber();
    if (!number)
        return;
    runAction([&] {
        VoucherReview r = rules();
        r.loadAllHeads(t_heads);
        // The voucher window, when open, shows the returned number next.
        if (auto *vouchers = qobject_cast<TForm_new_sanad *>(FormRegistry::existing(QStringLiteral("Form_new_sanad"))))
            vouchers->Edit1->setText(QString::number(*number));
        if (!r.isReviewable(*number)) {
            ShowMessage(VoucherMissing);
            // The number in the box is no longer reviewable, so the window goes back to the head
            // it last loaded, or to the blank display if there is none.
            showNumber(t_list_asnad.isEmpty()
                           ? std::nullopt
                           : std::optional<int>(t_list_asnad.field(QStringLiteral("sanad_no")).toInt()));
            return;
        }
        r.checkReturnable(*number);
        if (!AskYesNo(AskReturn))
            return;
        r.returnToIssued(*number);
        // Chosen after the return is written, so firstByDate() already sees the changed state. If
        // it gives no number, the window goes blank.
        showNumber(r.firstByDate());
    });
}

// Marks or unmarks through the rule and then refreshes the lines, so the grid shows what was
// stored.
void TForm_residegi_asnad::markLines(bool all, bool selected)
{
    const auto number = shownNumber();
    if (!connected() || !changesAllowed() || !number || t_mas_doc.isEmpty())
        return;
    const QModelIndex current = DBGrid1->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    // The lines as read: found again by their ids.
    QList<VoucherReview::LineRead> lines;
    // With all unset and row 4 the loop runs for 4 alone; with all set and ten lines it runs from
    // 0 to 9.
    for (int r = all ? 0 : row; r < (all ? t_mas_doc.rowCount() : row + 1); ++r)
        lines.append({t_mas_doc.value(r, QStringLiteral("sanad_no")).toInt(),
                      t_mas_doc.value(r, QStringLiteral("radif")).toInt(),
                      t_mas_doc.value(r, QStringLiteral("id")).toLongLong()});
    // Painting is held back during the refresh and the new selection. It has to be switched on
    // again on every path, so no return may be added in between.
    DBGrid1->setUpdatesEnabled(false);
    runAction([&] {
        rules().setMark(lines, selected);
        t_mas_doc.refresh();
    });
    // The refresh can drop the selection, so the row noted before it is selected again.
    DBGrid1->selectRow(row);
    DBGrid1->setUpdatesEnabled(true);
}

// Both ends start at the shown number, so with 12 on display pressing Enter through the fields
// prints just voucher 12.
void TForm_residegi_asnad::openPrintRange()
{
    Edit4->setText(Edit1->text());
    Edit5->setText(Edit1->text());
    Panel2->show();
    Edit4->setFocus();
    Edit4->selectAll();
}

void TForm_residegi_asnad::BitBtn3Click()
{
    // Tested under the name of BitBtn1, so opening the range and printing it share one right.
    if (!connected() || !CheckAccess(this, BitBtn1->objectName(), BitBtn1->text()))
        return;
    // The report receives the addresses of these three sets, so they have to outlive the
    // RunReport() call.
    DataSet heads(QStringLiteral("p_list_asnad_residegi"));
    DataSet lines(QStringLiteral("p_mas_doc_residegi"));
    DataSet entegal(QStringLiteral("p_entegal"));
    std::optional<int> first;
    const bool ready = runAction([&] {
        rules().preparePrint(heads, lines, Edit4->text(), Edit5->text(), GetUserCode(), Edit1->text(), Edit2->text());
        // Set only once preparePrint() has succeeded. If the query after it fails, first still
        // holds a value and the window moves to that voucher although nothing is printed.
        first = heads.value(0, QStringLiteral("sanad_no")).toInt();
        entegal.open(sharedDb(), QStringLiteral("SELECT * FROM entegal WHERE personel = ?"),
                     {QVariant::fromValue<qlonglong>(GetUserCode().toLongLong())});
    });
    if (!ready) {
        if (heads.isEmpty())
            Edit1->clear();
    } else {
        RunReport(QStringLiteral("print_sanad.rav"),
                  {{QStringLiteral("CompanyName"), Session().companyName}, {QStringLiteral("Today"), GetToday()}},
                  {{QStringLiteral("p_list_asnad_residegi"), &heads},
                   {QStringLiteral("p_mas_doc_residegi"), &lines},
                   {QStringLiteral("p_entegal"), &entegal}},
                  ReportOutput::preview(), this);
    }
    Panel2->hide();
    // After printing, the window shows the first voucher of the range; without one it redraws the
    // head it already had.
    if (first)
        showNumber(first);
    else
        ShowReviewedVoucher();
}

// Exports the grid as it stands and needs no connection, since the company names come from the
// session.
void TForm_residegi_asnad::BitBtn2Click()
{
    if (!CheckAccess(this, BitBtn2->objectName(), BitBtn2->text()))
        return;
    const QSqlRecord &company = Session().companyRecord;
    ExportGridToExcel(DBGrid1, this, company.value(QStringLiteral("name")).toString(), ExcelDatePrefix + GetToday(),
                      windowTitle(), company.value(QStringLiteral("last_name")).toString());
}

// A click on the title turns on line editing after the mode, the rights and the access code have
// all been passed. A further click while it is on does nothing; closing the window ends it.
void TForm_residegi_asnad::titrClick()
{
    if (!connected() || m_hidden)
        return;
    // Changing lines is a review action: not in view mode, and only for a
    // user whom the rights allow.
    if (!changesAllowed() || !CheckAccess(this, titr->objectName(), QStringLiteral("ويرايش رديفهاي سند")))
        return;
    QString typed;
    if (!MessageService::instance().askText(AccessCodeTitle, AccessCodePrompt, typed, true))
        return;
    // Starts false, so a comparison that fails with an error leaves the edit mode off.
    bool matches = false;
    runAction([&] { matches = rules().accessCodeMatches(typed); });
    if (matches)
        setHiddenMode(true);
}

// Switches everything that depends on the mode together: the flag the lines model reads, the grid
// of heads and the edit triggers. Setting m_hidden alone would make cells editable in the model
// while the grid still refused to open an editor.
void TForm_residegi_asnad::setHiddenMode(bool on)
{
    m_hidden = on;
    DBGrid2->setVisible(on);
    DBGrid1->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed
                                : QAbstractItemView::NoEditTriggers);
    if (on && connected())
        runAction([&] { rules().loadAllHeads(t_heads); });
}

// Ends line editing so that the next opening starts read-only. Edit1 keeps its number, so a window
// shown again begins with the same voucher.
void TForm_residegi_asnad::closeEvent(QCloseEvent *event)
{
    setHiddenMode(false);
    Panel2->hide();
    t_list_asnad.close();
    KitWindow::closeEvent(event);
}

// Opens the review window or brings it forward. An empty mode keeps the one already set, and a
// missing number keeps the content of the number box.
void ShowVoucherReview(std::optional<int> number, const QString &mode, bool modal)
{
    auto *form = FormRegistry::get<TForm_residegi_asnad>(QStringLiteral("Form_residegi_asnad"));
    if (!form)
        return;
    if (!mode.isEmpty())
        form->setMode(mode);
    // Must be set before the window is shown or loaded, because loading takes the number from this
    // field.
    if (number)
        form->Edit1->setText(QString::number(*number));
    // A visible window may already be active and then gets no activation event, so it is loaded
    // directly. The modal request is not applied in this case.
    if (form->isVisible()) {
        form->loadOnActivation();
        form->raise();
        form->activateWindow();
        return;
    }
    if (modal) {
        form->setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
        form->show();
        // Holds the caller until the window is hidden, while events are still handled; the flag
        // lets the loop sleep when there are none.
        while (form->isVisible())
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        // Set back because the same window can be opened again without blocking the others.
        form->setWindowModality(Qt::NonModal);
        return;
    }
    form->show();
    form->raise();
    form->activateWindow();
}
