/*
 * Builds the window that lists detail accounts by balance and last movement, and lets the user
 * mark rows and replace their detail codes with another. prepare() passes the criteria to
 * FollowUp::prepare() for the current user and fiscal year, then reload() reads that user's rows
 * back into m_rows and the grid. Grid row n stands for m_rows[n], and marking, opening and
 * counting all rely on this, so the two must be rebuilt together. A mark is stored as soon as its
 * cell changes, and replaceChosen() works on the marked rows after checking the new code and
 * asking the user.
 */
#include "windows/followup/Unit_paygiri.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"
#include "windows/helpers/TextFields.h"
#include "windows/inquiry/Unit_hesab_moein_for_tafsily.h"
#include "windows/kit/Controls.h"
#include "windows/kit/PopupPanel.h"
#include "windows/Unit_main_hesabdari.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include "FigureKind.h"
#include "Money.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Numbers the grid columns. The header labels, the widths and the cells appended in reload()
// follow the same order, so a new column has to be added in all four places, before ColumnCount.
enum Column { ColTel, ColChosen, ColCode, ColName, ColBed, ColBes, ColMan, ColDateBed, ColDateBes, ColumnCount };

QStandardItem *readOnly(const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

// Shows a negative amount in parentheses in place of a minus sign: minus 500 reads as 500 within
// parentheses. The sign is removed before formatting so that it does not appear as well.
QStandardItem *amount(qint64 raw)
{
    const Money m = Money::fromRaw(raw);
    QString text = (m.isNegative() ? -m : m).toGroupedString();
    if (m.isNegative())
        text = QStringLiteral("(") + text + QStringLiteral(")");
    auto *item = readOnly(text);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

} // namespace

TForm_paygiri::TForm_paygiri(QWidget *parent)
    : KitWindow(QStringLiteral("Form_paygiri"), FollowUp::Text::Caption, parent)
{
    sEdit1 = Kit::Edit(this, QStringLiteral("sEdit1"), QStringLiteral("معين"));
    sEdit2 = Kit::Edit(this, QStringLiteral("sEdit2"), QStringLiteral("باقيمانده"));
    SetFieldKind(sEdit2, FieldKind::Amount);
    sEdit2->setText(QStringLiteral("0"));
    ComboBox2 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox2"), QStringLiteral("ماهیت مانده"));
    // prepare() reads this box by position: 0 is debit, 1 is credit, and the empty third entry
    // leaves the side open.
    ComboBox2->addItems({QStringLiteral("بد"), QStringLiteral("بس"), QString()});
    ComboBox3 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox3"), QStringLiteral("آخرين گردش"));
    ComboBox3->addItems({QStringLiteral("بد"), QStringLiteral("بس")});
    sEdit3 = Kit::Edit(this, QStringLiteral("sEdit3"), QStringLiteral("تاريخ"));
    SetFieldKind(sEdit3, FieldKind::Date);
    Edit1 = Kit::Edit(this, QStringLiteral("Edit1"), QStringLiteral("شرح تفصیل"));
    sBitBtn1 = Kit::Button(this, QStringLiteral("sBitBtn1"), QStringLiteral("آماده سازي"));

    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    // These triggers apply to the whole grid, but only the mark column opens an editor, because
    // reload() makes the cells of the other columns read-only.
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    m_model = new QStandardItemModel(0, ColumnCount, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("شماره همراه"), QStringLiteral("انتخاب"),
                                        QStringLiteral("کد تفصيل"), QStringLiteral("شرح"), QStringLiteral("بد"),
                                        QStringLiteral("بس"), QStringLiteral("مانده"), QStringLiteral("آخرين گردش  بد"),
                                        QStringLiteral("آخرین گردش بس")});
    for (int c : {ColBed, ColBes, ColMan}) // the amounts as rials, for the workbook
        m_model->setHeaderData(c, Qt::Horizontal, int(FigureKind::RialsText), FigureKindRole);
    DBGrid1->setModel(m_model);
    const int widths[ColumnCount] = {110, 45, 70, 180, 110, 110, 110, 95, 95};
    for (int c = 0; c < ColumnCount; ++c)
        DBGrid1->setColumnWidth(c, widths[c]);

    Edit2 = Kit::Edit(this, QStringLiteral("Edit2"), QStringLiteral("شماره تفصیل جایگزین برای ردیفهای انتخاب شده"));
    SetFieldKind(Edit2, FieldKind::Code, 5);
    Edit2->setMaximumWidth(90);
    Button2 = Kit::Button(this, QStringLiteral("Button2"), FollowUp::Text::ReplaceCaption);
    Button1 = Kit::Button(this, QStringLiteral("Button1"), QStringLiteral("خروجي جدول در Excel"));

    // The criteria read as one sentence, right to left.
    auto *sentence = new QGridLayout;
    int col = 0;
    // Places each widget in the next column of the given row. col is shared between calls, so it
    // has to go back to 0 before the second row starts.
    auto put = [&](QWidget *w, int row) { sentence->addWidget(w, row, col++); };
    put(new QLabel(QStringLiteral("افرادي که در حساب معين"), this), 0);
    put(sEdit1, 0);
    put(new QLabel(QStringLiteral("به شماره"), this), 0);
    put(new QLabel(QStringLiteral("داراي باقيمانده حساب  بيشتر از"), this), 0);
    put(sEdit2, 0);
    put(new QLabel(QStringLiteral("ريال "), this), 0);
    put(ComboBox2, 0);
    col = 0;
    put(new QLabel(QStringLiteral("داشته و آخرين گردش حساب "), this), 1);
    put(ComboBox3, 1);
    put(new QLabel(QStringLiteral("آنها قبل از تاريخ"), this), 1);
    put(sEdit3, 1);
    put(new QLabel(QStringLiteral("مي باشند"), this), 1);
    put(new QLabel(QStringLiteral("شرح تفصیل"), this), 1);
    put(Edit1, 1);
    put(sBitBtn1, 1);

    auto *replaceRow = new QHBoxLayout;
    replaceRow->addWidget(new QLabel(Edit2->accessibleName(), this));
    replaceRow->addWidget(Edit2);
    replaceRow->addWidget(Button2);
    replaceRow->addStretch(1);
    replaceRow->addWidget(Button1);

    auto *main = new QVBoxLayout(this);
    main->addLayout(sentence);
    main->addWidget(DBGrid1, 1);
    main->addLayout(replaceRow);
    resize(1000, 560);

    connect(sBitBtn1, &QPushButton::clicked, this, [this] { prepare(); });
    connect(Button2, &QPushButton::clicked, this, [this] { replaceChosen(); });
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (allowed(Button1))
            exportGrid(DBGrid1, QStringLiteral(" تاريخ :") + Session().todayDate);
    });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        // A double click in the mark column starts editing the mark, so it must not open the
        // account as well.
        if (index.column() != ColChosen)
            openCurrent();
    });
    Kit::OnEnter({DBGrid1}, [this] { openCurrent(); });
    connect(m_model, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
        // m_loading keeps changes made during reload() from being stored as the user's marks, and
        // the row check keeps the lookup in m_rows within its bounds.
        if (m_loading || item->column() != ColChosen || item->row() >= m_rows.size())
            return;
        // Any text other than blanks counts as a mark. Typing "x" stores the row as chosen and
        // puts "*" in m_rows, while clearing the cell or leaving a space unmarks it.
        const QString chosen = item->text().trimmed();
        runAction([&] {
            FollowUp::setChosen(bank()->connection(), Session().userCode, m_rows[item->row()].tafsily,
                                !chosen.isEmpty());
        });
        // Keeps the copy in memory in step with the mark, since replaceChosen() counts from m_rows
        // without reading the rows again.
        m_rows[item->row()].entekhab = chosen.isEmpty() ? QStringLiteral(" ") : QStringLiteral("*");
    });
    Kit::EnterOrder({sEdit1, sEdit2, ComboBox2, ComboBox3, sEdit3, Edit1, sBitBtn1});
    Kit::EscapeCloses(this, {sEdit1, sEdit2, ComboBox2, ComboBox3, sEdit3, Edit1, sBitBtn1, Edit2, Button2, Button1});
}

void TForm_paygiri::activated() { sEdit1->setFocus(); }

void TForm_paygiri::prepare()
{
    if (!bank() || !bank()->isConnected())
        return;
    // The defaults are written into the fields themselves, so the user sees which limit and date
    // the list was made with.
    if (sEdit2->text().trimmed().isEmpty())
        sEdit2->setText(QStringLiteral("0"));
    if (sEdit3->text().trimmed().isEmpty())
        sEdit3->setText(Session().todayDate);
    FollowUp::Criteria c;
    c.moeins = sEdit1->text();
    c.limit = sEdit2->text();
    c.side = ComboBox2->currentIndex() == 0 ? FollowUp::Side::Debit
        : ComboBox2->currentIndex() == 1    ? FollowUp::Side::Credit
                                            : FollowUp::Side::Any;
    c.beforeDate = sEdit3->text();
    c.nameWords = Edit1->text();
    const bool done = runAction([&] {
        QProgressBar *gauge = Form_main() ? Form_main()->sGauge1() : nullptr;
        // Hides the progress bar in a destructor, so that it disappears when the preparation
        // throws as well as when it returns. The main window may be absent, so the pointer can be
        // null here and in the progress callback.
        struct Hide {
            QProgressBar *g;
            ~Hide()
            {
                if (g)
                    g->hide();
            }
        } hide{gauge};
        FollowUp::prepare(bank()->connection(), Session().fiscalYear, Session().userCode, c, Session().todayDate,
                          [&](int d, int total) {
                              if (!gauge)
                                  return;
                              gauge->setMaximum(total);
                              gauge->setValue(d);
                              gauge->show();
                          });
    });
    // Sends the user back to the account field when the preparation failed and that field is
    // empty.
    if (!done && sEdit1->text().trimmed().isEmpty())
        sEdit1->setFocus();
    // Runs after a failure too, so the grid shows the rows that are held for this user at that
    // moment.
    reload();
}

void TForm_paygiri::reload()
{
    // Stays set until the rows and the model agree again, so that the itemChanged handler ignores
    // everything in between.
    m_loading = true;
    m_model->removeRows(0, m_model->rowCount());
    // Both lists are emptied before the connection is checked; without one, the window shows
    // nothing and m_rows has no leftovers.
    m_rows.clear();
    if (bank() && bank()->isConnected())
        runAction([&] { m_rows = FollowUp::rows(bank()->connection(), Session().userCode); });
    // The mark is the one cell built as a plain QStandardItem, which is editable by default.
    for (const auto &r : m_rows)
        m_model->appendRow({readOnly(r.tel), new QStandardItem(r.entekhab), readOnly(QString::number(r.tafsily)),
                            readOnly(r.name), amount(r.bed), amount(r.bes), amount(r.man), readOnly(r.datebed),
                            readOnly(r.datebes)});
    m_loading = false;
    if (!m_rows.isEmpty())
        DBGrid1->selectRow(0);
}

void TForm_paygiri::replaceChosen()
{
    if (!bank() || !bank()->isConnected() || !allowed(Button2))
        return;
    const QSqlDatabase db = bank()->connection();
    const QString year = Session().fiscalYear;
    qint64 target = 0;
    // The code is checked before anything is counted or asked, and the checked number comes back
    // in target. If the check fails, the focus returns to the field and nothing has been changed.
    if (!runAction([&] { target = FollowUp::checkReplacementCode(db, year, Edit2->text()); })) {
        Edit2->setFocus();
        return;
    }
    int chosen = 0;
    // Unmarked rows hold a space, hence the trim. A marked row that already has the target code
    // needs no replacing and is not counted: with target 205 and rows 201, 205 and 207 marked, the
    // question names 2 rows.
    for (const auto &r : m_rows)
        if (!r.entekhab.trimmed().isEmpty() && r.tafsily != target)
            ++chosen;
    if (chosen == 0)
        return;
    if (!AskYesNo(QStringLiteral("کد تفصیل %1 ردیف انتخاب شده با تفصیل %2 جایگزین شود؟")
                      .arg(Isolate(QString::number(chosen)), Isolate(QString::number(target)))))
        return;
    FollowUp::Replaced done;
    // The call receives the user code and not m_rows, so it cannot see marks that exist only in
    // this window. This is why each mark is stored at the moment it changes.
    if (!runAction([&] { done = FollowUp::replace(db, year, Session().userCode, Edit2->text()); }))
        return;
    // Lists the detail codes that are still in use this year and so were not deleted; with none
    // left over, a plain confirmation is shown.
    if (!done.kept.isEmpty()) {
        QStringList codes;
        for (qint64 k : done.kept)
            codes << QString::number(k);
        ShowMessage(QStringLiteral("حسابهای تفصیلی %1 هنوز در این سال به کار رفته اند و حذف نشدند.")
                        .arg(Isolate(codes.join(QStringLiteral("، ")))));
    } else {
        ShowMessage(QStringLiteral("جایگزینی انجام شد."));
    }
}

void TForm_paygiri::openCurrent()
{
    const int row = Kit::ListRow(DBGrid1);
    // Covers both an empty grid with no current row and a row number beyond m_rows.
    if (row < 0 || row >= m_rows.size())
        return;
    ShowDetailAccountMoeins(QString::number(m_rows[row].tafsily), m_rows[row].name);
}
