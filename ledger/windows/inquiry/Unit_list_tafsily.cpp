/*
 * Finds a detail account within a group and opens its inquiry. Choosing a group stores its code in
 * the combo box's tooltip, from which the account queries take it, and refills the list. Typing
 * moves the list to a matching code; Enter opens an exact code or starts a word search, and F3
 * searches for part of a name. Search results appear in a popup panel, whose chosen code goes back
 * into the box. m_searchPending links these steps: while it is set, Enter on a numeric code opens
 * nothing, and entering the code box again clears it.
 */
#include "windows/inquiry/Unit_list_tafsily.h"

#include "QueryExec.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "inquiry/DetailInquiry.h"
#include "ui/MessageService.h"
#include "windows/accounts/AccountWidgets.h"
#include "windows/inquiry/Unit_hesab_moein_for_tafsily.h"
#include "windows/keyboard/KeyboardLayout.h"
#include "windows/kit/Controls.h"
#include "windows/kit/PopupPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

using namespace AccountUi;

namespace {
// The handlers use bank() directly after this test, so it covers both a missing object and a
// closed connection.
bool connected() { return bank() && bank()->isConnected(); }
} // namespace

TForm_list_tafsily::TForm_list_tafsily(QWidget *parent)
    : KitWindow(QStringLiteral("Form_list_tafsily"), DetailInquiry::Text::FinderCaption, parent)
{
    ComboBox2 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox2"), QStringLiteral("گروه تفضيل"));
    // The tooltip serves as storage for the group code; "0" is the value until a group has been
    // chosen.
    ComboBox2->setToolTip(QStringLiteral("0"));
    Edit1 = Kit::Edit(this, QStringLiteral("Edit1"), QStringLiteral("شماره تفصيلي"), QStringLiteral("F2"));
    Label3 = Kit::Label(this, QStringLiteral("Label3"));
    Label3->setStyleSheet(QStringLiteral("color: navy; font-weight: bold"));
    DBGrid1 = new AccountGrid(QStringLiteral("DBGrid1"),
                              {{QStringLiteral("code"), QStringLiteral("شماره تفصيلي")},
                               {QStringLiteral("name"), QStringLiteral("شرح تفضيل")}},
                              this);
    DBGrid1->setColumnWidth(0, 100);
    DBGrid1->setDataSet(&list);
    Panel4 = new Kit::PopupPanel(this, QStringLiteral("Panel4"));
    Panel4->addGrid(QStringLiteral("DBGrid2"), &search);
    Panel4->resize(360, 220);
    search.setTitle(QStringLiteral("code"), QStringLiteral("کد"));
    search.setTitle(QStringLiteral("name"), QStringLiteral("شرح"));

    auto *grid = new QGridLayout;
    grid->addWidget(Kit::Label(this, QStringLiteral("Label1"), QStringLiteral("گروه تفضيل")), 0, 0);
    grid->addWidget(ComboBox2, 0, 1);
    grid->addWidget(Kit::Label(this, QStringLiteral("Label2"), QStringLiteral("شماره تفصيلي")), 1, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(Label3, 1, 2);
    grid->setColumnStretch(2, 1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addWidget(DBGrid1, 1);
    main->addWidget(MakeNavigator(DBGrid1, QStringLiteral("DBNavigator1"), this));
    resize(520, 520);

    // activated is sent only for a choice by the user, so code that sets the index itself has to
    // call chooseGroup as well.
    connect(ComboBox2, &QComboBox::activated, this, &TForm_list_tafsily::chooseGroup);
    // textEdited is not sent by setText, so places that fill the box from code call applyTyped
    // themselves where the list should follow.
    connect(Edit1, &QLineEdit::textEdited, this, &TForm_list_tafsily::applyTyped);
    Kit::OnEnter({ComboBox2}, [this] { Edit1->setFocus(); });
    Kit::EscapeCloses(this, {ComboBox2, DBGrid1});
    Kit::OnKey(Edit1, [this](QKeyEvent *e) {
        switch (e->key()) {
        // Escape steps back to the group box; it is from there, or from the list, that Escape
        // closes the window.
        case Qt::Key_Escape:
            ComboBox2->setFocus();
            return true;
        case Qt::Key_F3:
            if (connected())
                runAction([this] {
                    search.open(bank()->connection(),
                                QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ? AND name LIKE ? "
                                               "ESCAPE '\\' AND tafgroup = ? ORDER BY code"),
                                {Session().fiscalYear,
                                 QLatin1Char('%') + Db::escapeLike(NormalizeKafYeh(Edit1->text())) + QLatin1Char('%'),
                                 groupCode()});
                    // Marks the code box as waiting for a choice from the panel, which enterCode
                    // checks before it opens a numeric code.
                    m_searchPending = true;
                    Panel4->showUnder(Edit1);
                    Panel4->grid()->setFocus();
                });
            return true;
        default:
            break;
        }
        if (!Kit::IsEnter(e))
            return false;
        enterCode();
        return true;
    });
    Edit1->installEventFilter(this);
    // Copies the current row's code into the box; as setText sends no textEdited, the list does
    // not jump in response.
    Kit::ListKeys(DBGrid1, {Edit1}, [this] { Edit1->setText(DBGrid1->field(QStringLiteral("code")).toString()); });
    Kit::OnKey(DBGrid1, [this](QKeyEvent *e) {
        switch (e->key()) {
        case Qt::Key_Insert:
            return true;
        case Qt::Key_Home:
            DBGrid1->first();
            return true;
        case Qt::Key_End:
            DBGrid1->last();
            return true;
        default:
            break;
        }
        if (Kit::IsEnter(e)) {
            openCurrent();
            return true;
        }
        return false;
    });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { openCurrent(); });
    connect(Panel4, &Kit::PopupPanel::chosen, this, [this](int row) {
        Panel4->hide();
        // The code is written before the focus moves, because the focus event makes eventFilter
        // reload the list and apply whatever the box holds.
        Edit1->setText(search.value(row, QStringLiteral("code")).toString());
        Edit1->setFocus();
        applyTyped();
    });
    Kit::OnKey(Panel4->grid(), [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_Escape)
            return false;
        // Leaves the panel without a choice, so the typed text stays as it was.
        Panel4->hide();
        Edit1->setFocus();
        return true;
    });
}

QString TForm_list_tafsily::groupCode() const { return ComboBox2->toolTip(); }

// The groups are read at the first showing that has a connection; later showings keep the chosen
// group and only apply the typed text again.
void TForm_list_tafsily::showEvent(QShowEvent *event)
{
    KitWindow::showEvent(event);
    KeyboardLayout::activateLatin();
    if (!m_filled && connected()) {
        // Set before the query, so the groups are requested once even if reading them fails.
        m_filled = true;
        runAction([this] {
            ComboBox2->clear();
            for (const auto &g : DetailInquiry::detailGroups(bank()->connection()))
                ComboBox2->addItem(g.name, g.code);
        });
        ComboBox2->setFocus();
        if (ComboBox2->count() > 0) {
            ComboBox2->setCurrentIndex(0);
            // setCurrentIndex does not send activated, so the first group's code and accounts are
            // brought in by hand.
            chooseGroup(0);
        }
    }
    KeyboardLayout::activatePersian();
    applyTyped();
}

bool TForm_list_tafsily::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the code box (not a return to the window): the list is read
    // again for the chosen group, so that an account added meanwhile is
    // found, and the typed code is applied to it.
    if (watched == Edit1 && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Returning from another window or a closing popup menu is not a fresh entry, so it
        // neither reloads the list nor clears the pending search.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            m_searchPending = false;
            reload();
            applyTyped();
        }
    }
    // The event is passed on, so the box still does its normal focus handling.
    return KitWindow::eventFilter(watched, event);
}

void TForm_list_tafsily::chooseGroup(int index)
{
    // The tooltip must change before reload, which reads the group code from it. An index of -1
    // means no choice and falls back to "0".
    ComboBox2->setToolTip(index >= 0 ? ComboBox2->itemData(index).toString() : QStringLiteral("0"));
    reload();
}

void TForm_list_tafsily::reload()
{
    if (!connected())
        return;
    runAction([this] {
        list.open(bank()->connection(),
                  QStringLiteral("SELECT code, name, premission FROM accountent WHERE r_year = ? AND tafgroup = ? "
                                 "ORDER BY code"),
                  {Session().fiscalYear, groupCode()});
    });
}

// Two separate matches: by prefix for the cursor and by number for the name. With codes 5, 12 and
// 120, typing 12 puts the cursor on 12 and shows its name; typing 1 also lands on 12, but no name
// is looked up.
void TForm_list_tafsily::applyTyped()
{
    const QString typed = NormalizeKafYeh(Edit1->text().trimmed());
    if (typed.isEmpty())
        return;
    for (int row = 0; row < list.rowCount(); ++row) {
        const QString code = list.value(row, QStringLiteral("code")).toString();
        if (code.startsWith(typed)) {
            DBGrid1->moveTo(row);
            break;
        }
    }
    const int exact = list.find(QStringLiteral("code"), QVariant(typed.toLongLong()));
    // Text that is not a number converts to 0, so the digit test keeps it from matching an account
    // with code 0.
    if (IsLatinDigits(typed) && exact >= 0)
        Label3->setText(list.value(exact, QStringLiteral("name")).toString());
}

// Digits are taken as an account code and opened directly; other text is searched as words in the
// names.
void TForm_list_tafsily::enterCode()
{
    if (!connected())
        return;
    const QString typed = Edit1->text().trimmed();
    if (typed.isEmpty())
        return;
    if (IsLatinDigits(typed)) {
        if (m_searchPending)
            return;
        const QString name =
            DetailInquiry::detailName(bank()->connection(), Session().fiscalYear, groupCode(), typed.toLongLong());
        // A null name means the code does not exist in this group and year, so nothing opens. An
        // empty name that is not null still passes.
        if (name.isNull())
            return;
        Label3->setText(name);
        // Must come before openCurrent, which opens the row under the cursor and does not look at
        // the typed code.
        applyTyped();
        openCurrent();
        return;
    }
    runAction([&] {
        // The search keeps to the same year and group as the list; its rows reach the code box
        // only through the panel's chosen handler.
        OpenWordSearch(search, bank()->connection(), typed, QStringLiteral("name"),
                       QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ? AND tafgroup = ?"),
                       {Session().fiscalYear, groupCode()});
        m_searchPending = true;
        Panel4->showUnder(Edit1);
        Panel4->grid()->setFocus();
    });
}

void TForm_list_tafsily::openCurrent()
{
    const int row = DBGrid1->current();
    if (row < 0)
        return;
    // The permission check sits here, so Enter in the list, a double click and a typed code all
    // pass through it.
    if (!allowed(DetailInquiry::Text::OpenOperation, DetailInquiry::Text::OpenCaption))
        return;
    ShowDetailAccountMoeins(list.value(row, QStringLiteral("code")).toString(),
                            list.value(row, QStringLiteral("name")).toString());
}
