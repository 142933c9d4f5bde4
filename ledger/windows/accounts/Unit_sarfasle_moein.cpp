/*
 * Maintains the subsidiary accounts under one chosen general account, together with their options
 * and the detail groups allowed at three levels. ShowGeneralAccount picks the general account and
 * fills the window's own list with its accounts; ShowTypedAccount then loads one of them into the
 * boxes and level checks. Saving gathers the boxes into one input for the SubsidiaryAccounts rules
 * and reads the list again. The level boxes live in m_levels, keyed by level and group code, and
 * are rebuilt when the window is shown or the groups change.
 */
#include "Unit_sarfasle_moein.h"

#include "accounts/AccountCodes.h"
#include "accounts/AccountTexts.h"
#include "accounts/GeneralAccounts.h" // moein_for_kol, NatureToShow
#include "windows/FormRegistry.h"
#include "ChangeNotices.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace AccountTexts;
using namespace AccountUi;

namespace {
QLineEdit *lineEdit(QWidget *parent, const char *name, int maxLength)
{
    QLineEdit *e = Kit::Edit(parent, QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}
QCheckBox *checkBox(QWidget *parent, const char *name, const QString &text)
{
    return Kit::Check(parent, QLatin1String(name), text);
}
} // namespace

// Builds the controls first, then the calculated columns, the layout and the key handling. Nothing
// is read for a general account here; that waits for showEvent.
TForm_sarfasle_moein::TForm_sarfasle_moein(QWidget *parent)
    : MasterDataWindow(QStringLiteral("Form_sarfasle_moein"), CaptionMoein, parent)
{
    Edit1 = lineEdit(this, "Edit1", 2);
    DigitsOnly(Edit1, 2);
    Edit2 = lineEdit(this, "Edit2", 50);
    Edit2->setReadOnly(true);
    // The name is only displayed, so Tab passes it by, while a click still allows the text to be
    // selected and copied.
    Edit2->setFocusPolicy(Qt::ClickFocus);
    Edit2->setStyleSheet(QStringLiteral("background: palette(window)"));
    Edit3 = lineEdit(this, "Edit3", 2);
    DigitsOnly(Edit3, 2);
    Edit4 = lineEdit(this, "Edit4", 50);
    Edit7 = lineEdit(this, "Edit7", 50);
    Edit5 = lineEdit(this, "Edit5", 50);
    Edit6 = lineEdit(this, "Edit6", 50);
    CheckBox1 = checkBox(this, "CheckBox1", CheckDueDates);
    CheckBox2 = checkBox(this, "CheckBox2", CheckExpiry);
    CheckBox3 = checkBox(this, "CheckBox3", CheckMatching);
    CheckBox4 = checkBox(this, "CheckBox4", CheckDaryaft);
    CheckBox5 = checkBox(this, "CheckBox5", CheckPardakht);
    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"), LabelTypeMoein);
    ComboBox2 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox2"), LabelExpenseKind);
    for (QComboBox *combo : {ComboBox1, ComboBox2}) {
        // A name may be typed as well as chosen, and NoInsert keeps typed text out of the list.
        // Code that reads these boxes must therefore use the text, not the index.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
    }
    Label11 = Kit::Label(this, QStringLiteral("Label11"), LabelExpenseKind);

    QGroupBox *natures = NatureGroup(this, RadioButton);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    for (const QString &caption : {PageLevel1, PageLevel2, PageLevel3}) {
        auto *page = new QWidget(PageControl1);
        // The count is taken before the page is added, so the names run from TabSheet1 to
        // TabSheet3.
        page->setObjectName(QStringLiteral("TabSheet%1").arg(PageControl1->count() + 1));
        // createLevelBoxes casts the page's layout to QGridLayout without a test, so each page
        // must keep a layout of this type.
        new QGridLayout(page);
        PageControl1->addTab(page, caption);
    }

    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), BtnSave);
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), BtnDelete);
    BitBtn3 = Kit::Button(this, QStringLiteral("BitBtn3"), BtnReturn);

    DBGrid1 = new AccountGrid(QStringLiteral("DBGrid1"),
                              {{QStringLiteral("own"), ColMoein},
                               {QStringLiteral("moein"), ColSharh},
                               {QStringLiteral("mdes"), ColAtf},
                               {QStringLiteral("type_name"), ColTypeName},
                               {QStringLiteral("expense_name"), ColExpenseKind}},
                              this);
    for (auto [column, width] : {std::pair{0, 50}, std::pair{1, 170}, std::pair{2, 110}, std::pair{3, 90}})
        DBGrid1->setColumnWidth(column, width);
    list.setCalculatedFields(
        {QStringLiteral("own"), QStringLiteral("type_name"), QStringLiteral("expense_name")}, [](DataSet &ds) {
            // Both name tables are read once for the whole list, which spares a query for each
            // row.
            QHash<int, QString> types, kinds;
            const QSqlDatabase db = ds.database();
            for (auto [table, into] : {std::pair{"type_moein", &types}, std::pair{"type_hazineh", &kinds}}) {
                QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, name FROM %1").arg(QLatin1String(table)));
                while (q.next())
                    into->insert(q.value(0).toInt(), q.value(1).toString());
            }
            for (int row = 0; row < ds.rowCount(); ++row) {
                // The full code begins with the two characters of the general account; the rest is
                // the own code, so 1105 shows as 05.
                ds.setValue(row, QStringLiteral("own"), ds.value(row, QStringLiteral("code")).toString().mid(2));
                const QVariant t = ds.value(row, QStringLiteral("type_moein"));
                const QVariant k = ds.value(row, QStringLiteral("type_hazineh"));
                // A null would turn into 0 and could pick up the name of an entry with code 0, so
                // it is tested first. A code missing from the table also gives an empty name.
                ds.setValue(row, QStringLiteral("type_name"), t.isNull() ? QString() : types.value(t.toInt()));
                ds.setValue(row, QStringLiteral("expense_name"), k.isNull() ? QString() : kinds.value(k.toInt()));
            }
        });
    DBGrid1->setDataSet(&list);
    setList(DBGrid1);

    // layout
    auto *head = new QGridLayout;
    head->addWidget(new QLabel(ColKol, this), 0, 0);
    head->addWidget(Edit1, 0, 1);
    head->addWidget(Edit2, 0, 2, 1, 3);
    head->addWidget(new QLabel(ColMoein, this), 1, 0);
    head->addWidget(Edit3, 1, 1);
    head->addWidget(Edit4, 1, 2, 1, 3);
    head->addWidget(new QLabel(LabelAtf1, this), 2, 0);
    head->addWidget(Edit7, 2, 1, 1, 2);
    head->addWidget(new QLabel(LabelAtf2, this), 2, 3);
    head->addWidget(Edit5, 2, 4);
    head->addWidget(new QLabel(LabelQty, this), 3, 0);
    head->addWidget(Edit6, 3, 1, 1, 2);
    head->addWidget(new QLabel(LabelTypeMoein, this), 4, 0);
    head->addWidget(ComboBox1, 4, 1, 1, 2);
    head->addWidget(Label11, 4, 3);
    head->addWidget(ComboBox2, 4, 4);
    head->setColumnStretch(2, 1);
    head->setColumnStretch(4, 1);
    auto *checks = new QHBoxLayout;
    for (QCheckBox *c : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5})
        checks->addWidget(c);
    checks->addStretch();
    auto *left = new QVBoxLayout;
    left->addLayout(head);
    left->addLayout(checks);
    left->addWidget(natures);
    left->addWidget(PageControl1, 1);
    left->addLayout(Kit::ButtonRow({BitBtn1, BitBtn2}, {BitBtn3}));
    auto *main = new QHBoxLayout(this);
    main->addLayout(left, 5);
    main->addWidget(DBGrid1, 4);
    resize(1100, 600);

    // behaviour
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_sarfasle_moein::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_sarfasle_moein::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
    // Reacts once two characters form a known general code; a single digit waits for Enter.
    // ShowGeneralAccount writes to Edit1 with setText, which does not raise textEdited, so this
    // handler does not call itself.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &typed) {
        if (!typed.isEmpty() && generalCodes().contains(AccountCodes::generalCode2(typed)) && typed.size() == 2)
            ShowGeneralAccount(typed);
    });
    connect(Edit3, &QLineEdit::textEdited, this, [this](const QString &typed) {
        // The list holds full codes, so the general code goes in front: with general account 11,
        // typing 0 looks for 110 and stops at 1101 if that is the first match.
        const QString prefix = AccountCodes::generalCode2(Edit1->text()) + typed;
        for (int row = 0; row < list.rowCount(); ++row)
            if (list.value(row, QStringLiteral("code")).toString().startsWith(prefix)) {
                DBGrid1->moveTo(row);
                return;
            }
    });
    connect(Edit3, &QLineEdit::editingFinished, this, &TForm_sarfasle_moein::ShowTypedAccount);
    connect(DBGrid1, &QTableView::clicked, this, [this] {
        Edit3->setText(DBGrid1->field(QStringLiteral("own")).toString());
        ShowTypedAccount();
    });
    // Covers both a chosen and a typed type, since either changes the text.
    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { updateExpenseVisibility(); });

    // In the general code box these keys browse the general accounts instead of the list; the
    // numbers are the steps of moveGeneral.
    OnKeyPress(Edit1, [this](QKeyEvent *e) {
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            generalEnter();
            return true;
        case Qt::Key_Home:
            moveGeneral(0);
            return true;
        case Qt::Key_End:
            moveGeneral(1);
            return true;
        case Qt::Key_Up:
            moveGeneral(2);
            return true;
        case Qt::Key_Down:
            moveGeneral(3);
            return true;
        default:
            return false;
        }
    });
    // Enter walks the entry order (the expense kind only when shown); Escape
    // returns to the general code.
    Kit::EnterOrder({Edit3, Edit4, Edit7, Edit5, Edit6, CheckBox1, ComboBox1, ComboBox2, BitBtn1});
    Kit::OnEnter({DBGrid1}, [this] {
        Edit3->setText(DBGrid1->field(QStringLiteral("own")).toString());
        ShowTypedAccount();
    });
    Kit::OnEscape({Edit3, Edit4, Edit7, Edit5, Edit6, CheckBox1, ComboBox1, ComboBox2, DBGrid1, BitBtn1, BitBtn2},
                  [this] { Edit1->setFocus(); });
    // From the entry boxes the first Escape goes to Edit1 and the second closes the window.
    Kit::EscapeCloses(this, {Edit1, BitBtn3, Edit2});
    updateExpenseVisibility();
    // Groups saved while the window is open or hidden are offered at once.
    Changes::listen(this, {Changes::What::DetailGroups}, [this](const Changes::Notice &) {
        if (m_levelsCreated)
            createLevelBoxes();
    });
}

void TForm_sarfasle_moein::FillTypeCombos()
{
    if (!bank() || !bank()->isConnected())
        return;
    for (auto [combo, table] : {std::pair{ComboBox1, "type_moein"}, std::pair{ComboBox2, "type_hazineh"}}) {
        QStringList names;
        QSqlQuery q = Db::exec(bank()->connection(), QStringLiteral("SELECT name FROM %1").arg(QLatin1String(table)));
        while (q.next())
            names << q.value(0).toString();
        // Sorted here by Qt's string order, as the query asks for no order. followLogin, by
        // contrast, keeps the row order of its data sets.
        names.sort();
        combo->clear();
        combo->addItems(names);
        // An empty table gives -1, which means no choice.
        combo->setCurrentIndex(int(names.size()) - 1);
    }
    // The kind box is filled after the type box, so it may hold a text although there is no type;
    // this last call clears and hides it in that case.
    updateExpenseVisibility();
}

// Takes the names from the given bank's sets without a query. Once the type box has entries,
// showEvent does not fill the boxes again.
void TForm_sarfasle_moein::followLogin(Tbank &b)
{
    for (auto [combo, data] : {std::pair{ComboBox1, &b.type_moein}, std::pair{ComboBox2, &b.type_hazineh}}) {
        combo->clear();
        for (int row = 0; row < data->rowCount(); ++row)
            combo->addItem(data->value(row, QStringLiteral("name")).toString());
        combo->setCurrentIndex(combo->count() - 1);
    }
}

void TForm_sarfasle_moein::createLevelBoxes()
{
    if (!bank() || !bank()->isConnected())
        return;
    QList<QPair<QString, QString>> groups;
    QSqlQuery q = Db::exec(bank()->connection(), QStringLiteral("SELECT code, name FROM tafgroup ORDER BY code"));
    while (q.next())
        groups.append({q.value(0).toString(), q.value(1).toString()});
    q.finish();
    // Built again whenever the groups change: the boxes of the groups that
    // remain keep what they showed (typed or stored).
    struct Shown {
        bool checked = false;
        QString style;
    };
    QMap<QPair<int, int>, Shown> shown;
    for (auto it = m_levels.cbegin(); it != m_levels.cend(); ++it) {
        // The state is kept by level and group code, not by caption, so a renamed group keeps its
        // check and colour.
        shown.insert(it.key(), {it.value()->isChecked(), it.value()->styleSheet()});
        delete it.value();
    }
    m_levels.clear();
    m_levelsCreated = true;
    for (int sath = 1; sath <= 3; ++sath) {
        QWidget *page = PageControl1->widget(sath - 1);
        auto *grid = static_cast<QGridLayout *>(page->layout());
        // An earlier build with another number of groups may have left its stretch on a column
        // that now holds boxes.
        for (int c = 0; c < grid->columnCount(); ++c)
            grid->setColumnStretch(c, 0);
        // Counts the boxes placed, not the groups read, so a skipped group leaves no gap in the
        // grid.
        int i = 0;
        for (const auto &g : groups) {
            // The code becomes the integer key of m_levels, so a group whose code is not all
            // digits gets no box.
            if (!AccountCodes::isDigits(g.first.trimmed()))
                continue;
            const int code = g.first.trimmed().toInt();
            auto *box = new QCheckBox(g.second, page);
            box->setObjectName(QStringLiteral("CheckLevel%1_%2").arg(sath).arg(code));
            if (const auto before = shown.constFind({sath, code}); before != shown.cend()) {
                // Restored before toggled is connected, so the visibility is not worked out for
                // each box while the map is still incomplete.
                box->setChecked(before->checked);
                box->setStyleSheet(before->style);
            }
            // four boxes to a column
            grid->addWidget(box, i % 4, i / 4);
            ++i;
            m_levels.insert({sath, code}, box);
            connect(box, &QCheckBox::toggled, this, &TForm_sarfasle_moein::applyLevelVisibility);
        }
        // Row 4 lies below the four box rows and takes the spare height, keeping the boxes
        // together at the top.
        grid->setRowStretch(4, 1);
        // The division rounds up to the columns in use: 5 boxes give (5 + 3) / 4 = 2, so the empty
        // column 2 takes the spare width. Without boxes it is column 1.
        grid->setColumnStretch(qMax(1, (i + 3) / 4), 1);
    }
    applyLevelVisibility();
}

QCheckBox *TForm_sarfasle_moein::levelBox(int sath, int group) const { return m_levels.value({sath, group}); }

// The map is ordered by its key, so the result comes sorted by level and then by group code.
QList<SubsidiaryAccounts::Level> TForm_sarfasle_moein::checkedLevels() const
{
    QList<SubsidiaryAccounts::Level> out;
    for (auto it = m_levels.cbegin(); it != m_levels.cend(); ++it)
        if (it.value()->isChecked())
            out.append({it.key().first, it.key().second});
    return out;
}

// Level 2 is offered once a box of level 1 is checked, and level 3 once levels 1 and 2 both have
// one. Clearing the last check of level 1 therefore hides both, even if level 2 has checks. Hiding
// does not uncheck a box, so its check comes back into view with it.
void TForm_sarfasle_moein::applyLevelVisibility()
{
    auto anyChecked = [this](int sath) {
        for (auto it = m_levels.cbegin(); it != m_levels.cend(); ++it)
            if (it.key().first == sath && it.value()->isChecked())
                return true;
        return false;
    };
    const bool show2 = anyChecked(1);
    const bool show3 = show2 && anyChecked(2);
    for (auto it = m_levels.cbegin(); it != m_levels.cend(); ++it) {
        if (it.key().first == 2)
            it.value()->setVisible(show2);
        else if (it.key().first == 3)
            it.value()->setVisible(show3);
    }
}

// An expense kind goes only with a type: when the type text is empty, the kind is cleared as well
// as hidden, so no old text is left behind.
void TForm_sarfasle_moein::updateExpenseVisibility()
{
    const bool shown = !ComboBox1->currentText().isEmpty();
    if (!shown)
        ComboBox2->setEditText(QString());
    ComboBox2->setVisible(shown);
    Label11->setVisible(shown);
}

// Asks the database each time, so an account just added in the general accounts window is found at
// once. Without a connection the list is empty, which callers treat as no known code.
QStringList TForm_sarfasle_moein::generalCodes() const
{
    QStringList codes;
    if (!bank() || !bank()->isConnected())
        return codes;
    QSqlQuery q = Db::exec(bank()->connection(), QStringLiteral("SELECT code FROM kol WHERE r_year = ? ORDER BY code"),
                           {GetFiscalYear()});
    while (q.next())
        codes << AccountCodes::generalCode2(q.value(0).toString());
    return codes;
}

int TForm_sarfasle_moein::nature() const
{
    for (int i = 0; i < 5; ++i)
        if (RadioButton[i]->isChecked())
            return i + 1;
    return 1;
}

void TForm_sarfasle_moein::showEvent(QShowEvent *event)
{
    MasterDataWindow::showEvent(event);
    if (!bank() || !bank()->isConnected())
        return;
    createLevelBoxes();
    // Boxes that were already filled keep their entries and their choice from one showing to the
    // next.
    if (ComboBox1->count() == 0)
        FillTypeCombos();
    moveGeneral(0);
    Edit1->setFocus();
}

// Moves stop at both ends without wrapping: with 11, 12 and 13, next from 13 gives min(2, 3) = 2
// and stays on 13. If the code in Edit1 is unknown, indexOf gives -1 and prior or next goes to the
// first account.
void TForm_sarfasle_moein::moveGeneral(int step)
{
    const QStringList codes = generalCodes();
    if (codes.isEmpty())
        return;
    int at = int(codes.indexOf(AccountCodes::generalCode2(Edit1->text())));
    switch (step) {
    case 0:
        at = 0;
        break;
    case 1:
        at = int(codes.size()) - 1;
        break;
    case 2:
        at = at < 0 ? 0 : qMax(0, at - 1);
        break;
    default:
        at = at < 0 ? 0 : qMin(int(codes.size()) - 1, at + 1);
        break;
    }
    ShowGeneralAccount(codes.at(at));
}

void TForm_sarfasle_moein::ShowGeneralAccount(const QString &code)
{
    if (!bank() || !bank()->isConnected())
        return;
    const QString year = GetFiscalYear();
    // Looks up the code in the form the table holds, since the query below compares it exactly. A
    // null means there is no such account, and the window keeps what it showed.
    const QString stored = SubsidiaryAccounts(bank()->connection(), year).storedGeneralCode(code);
    if (stored.isNull())
        return;
    QSqlQuery q = Db::exec(bank()->connection(),
                           QStringLiteral("SELECT kol, mahiat FROM kol WHERE r_year = ? AND code = ?"), {year, stored});
    if (!q.next())
        return;
    m_general = AccountCodes::generalCode2(stored);
    Edit1->setText(m_general);
    Edit2->setText(q.value(0).toString());
    RadioButton[NatureToShow(q.value(1)) - 1]->setChecked(true);
    moein_for_kol(list, bank()->connection(), year, m_general);
    // Only puts the first own code into the box; the account's details are loaded by
    // ShowTypedAccount.
    Edit3->setText(list.isEmpty() ? QString() : list.value(0, QStringLiteral("own")).toString());
}

// A known code shows its account and passes on to the own code box; for another one the user is
// offered the general accounts window to register it.
void TForm_sarfasle_moein::generalEnter()
{
    if (generalCodes().contains(AccountCodes::generalCode2(Edit1->text())) && !Edit1->text().isEmpty()) {
        ShowGeneralAccount(Edit1->text());
        Edit3->setFocus();
        return;
    }
    // Removes the name of the account shown before, which does not belong to the unknown code.
    Edit2->clear();
    if (AskYesNo(MsgKolNotRegistered + QLatin1Char('\n') + MsgRegisterIt)) {
        if (QWidget *kol = FormRegistry::form(QStringLiteral("Form_sarfasle_kol"))) {
            kol->show();
            kol->raise();
            kol->activateWindow();
        }
    }
}

// Clears the level checks first, so none remain from the account shown before. For a code that is
// not in the list the name and option boxes stay as they are, which lets a new account be entered.
void TForm_sarfasle_moein::ShowTypedAccount()
{
    for (QCheckBox *box : std::as_const(m_levels)) {
        // With signals on, each change would run applyLevelVisibility over all boxes; it is called
        // once below instead.
        box->blockSignals(true);
        box->setChecked(false);
        box->setStyleSheet(QStringLiteral("color: black"));
        box->blockSignals(false);
    }
    if (!bank() || !bank()->isConnected())
        return;
    const QString year = GetFiscalYear();
    const QString code = AccountCodes::subsidiaryCode(Edit1->text(), Edit3->text());
    if (!Edit3->text().isEmpty()) {
        for (const SubsidiaryAccounts::Level &l : SubsidiaryAccounts(bank()->connection(), year).levels(code))
            if (QCheckBox *box = levelBox(l.sath, l.group)) {
                box->blockSignals(true);
                box->setChecked(true);
                // Blue marks the levels stored for the account, while boxes checked later by hand
                // stay black. createLevelBoxes carries the colour over when it rebuilds.
                box->setStyleSheet(QStringLiteral("color: blue"));
                box->blockSignals(false);
            }
        applyLevelVisibility();
        RadioButton[NatureToShow(DBGrid1->field(QStringLiteral("mahiat"))) - 1]->setChecked(true);
    }
    const int row = list.find(QStringLiteral("code"), code);
    if (row < 0 || Edit3->text().isEmpty())
        return;
    DBGrid1->moveTo(row);
    auto text = [&](const char *f) { return list.value(row, QLatin1String(f)).toString(); };
    Edit4->setText(text("moein"));
    Edit7->setText(text("mdes2"));
    Edit5->setText(text("mdes"));
    Edit6->setText(text("qty_bed"));
    // This column is read as text: anything but blanks counts as checked. The four options below
    // go through Db::toBool.
    CheckBox1->setChecked(!text("sarresid").trimmed().isEmpty());
    CheckBox2->setChecked(Db::toBool(list.value(row, QStringLiteral("engheza"))));
    CheckBox3->setChecked(Db::toBool(list.value(row, QStringLiteral("checked"))));
    CheckBox4->setChecked(Db::toBool(list.value(row, QStringLiteral("daryaft"))));
    CheckBox5->setChecked(Db::toBool(list.value(row, QStringLiteral("pardakht"))));
    ComboBox1->setEditText(text("type_name"));
    updateExpenseVisibility();
    // Set after the visibility update, because an empty type makes that update clear this box.
    ComboBox2->setEditText(text("expense_name"));
}

void TForm_sarfasle_moein::BitBtn1Click()
{
    if (!bank())
        return;
    SubsidiaryAccounts::Input in;
    in.generalCode = Edit1->text();
    in.generalName = Edit2->text();
    in.ownCode = Edit3->text();
    in.name = Edit4->text();
    in.atf1 = Edit7->text();
    in.atf2 = Edit5->text();
    in.quantityLabel = Edit6->text();
    in.dueDates = CheckBox1->isChecked();
    in.expiry = CheckBox2->isChecked();
    in.matching = CheckBox3->isChecked();
    in.daryaft = CheckBox4->isChecked();
    in.pardakht = CheckBox5->isChecked();
    in.typeName = ComboBox1->currentText();
    // isVisibleTo asks whether the box itself is hidden within the window, so the answer does not
    // depend on the window being on screen.
    in.expenseShown = ComboBox2->isVisibleTo(this);
    in.expenseName = ComboBox2->currentText();
    in.nature = nature();
    in.levels = checkedLevels();
    SubsidiaryAccounts::Saved saved = SubsidiaryAccounts::Saved::Declined;
    if (!saveRecord(BitBtn1, {},
                    [&] {
                        const SubsidiaryAccounts rules(bank()->connection(), GetFiscalYear());
                        // The first call may not overwrite; if it is declined, a yes from the user
                        // repeats it with the same input, gathered before the question was asked.
                        saved = rules.save(in, false);
                        if (saved == SubsidiaryAccounts::Saved::Declined && AskYesNo(MsgEditExisting))
                            saved = rules.save(in, true);
                    }) ||
        saved == SubsidiaryAccounts::Saved::Declined)
        return;
    // Built from the saved input, as the full code is needed to find the row again in the list.
    const QString code = AccountCodes::subsidiaryCode(in.generalCode, in.ownCode);
    // This list belongs to the window, so it is read again here before the saved account is looked
    // up.
    list.refresh();
    const int row = list.find(QStringLiteral("code"), code);
    if (row >= 0)
        DBGrid1->moveTo(row);
    // The general account stays in place, so the next subsidiary account can be typed under it
    // straight away.
    Edit3->clear();
    Edit4->clear();
    Edit5->clear();
    CheckBox1->setChecked(false);
    Edit3->setFocus();
}

void TForm_sarfasle_moein::BitBtn2Click()
{
    if (!bank())
        return;
    // The account the list stands on is the one deleted, whatever the boxes hold.
    const QString code = DBGrid1->field(QStringLiteral("code")).toString();
    bool removed = false;
    removeRecord(BitBtn2, {}, [&] {
        const SubsidiaryAccounts rules(bank()->connection(), GetFiscalYear());
        // No current row means a blank code; removed stays false and the list is not read again.
        if (code.trimmed().isEmpty())
            return;
        // Comes before the question, so the user is not asked about an account that cannot go. Its
        // result is not used, so it can stop the deletion only by throwing.
        rules.checkRemovable(code);
        removed = AskYesNo(MsgDeleteMoeinQuestion) && rules.remove(code, true);
    });
    if (!removed)
        return;
    list.refresh();
}
