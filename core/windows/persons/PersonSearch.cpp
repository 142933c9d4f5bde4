/*
 * Searches the year's persons and shows a chosen one as a card on a tab. search() fills m_found
 * and a grid model in the same order, so the row number chosen in the popup list is enough for
 * openPerson() to pick its person. openPerson() and newPerson() both get their tab from addCard(),
 * which also connects the card's close request to closeCard(). Panel2, which holds the tabs, is
 * shown with a new card and hidden when the last one closes.
 */
#include "windows/persons/PersonSearch.h"

#include "Session.h"
#include "Settings.h"
#include "Unit_bank_hesabdari.h"
#include "ui/MessageService.h"
#include "windows/FormRegistry.h"
#include "windows/kit/Controls.h"
#include "windows/kit/PopupPanel.h"
#include "windows/menu/MenuCommands.h"
#include "windows/persons/FrameCRM.h"
#include "windows/persons/UnitAcc.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// QPointer turns null by itself when the strip is destroyed, so PersonSearchStrip() gives null
// rather than a dangling pointer, both before the strip is made and after it is gone.
QPointer<TPersonSearch> &strip()
{
    static QPointer<TPersonSearch> s;
    return s;
}
} // namespace

TPersonSearch *PersonSearchStrip() { return strip().data(); }

TPersonSearch::TPersonSearch(QWidget *area) : QFrame(area)
{
    setObjectName(QStringLiteral("Panel1"));
    strip() = this;
    auto *label = Kit::Label(this, QStringLiteral("Label1"), Persons::Text::StripCaption);
    Edit1 = Kit::Edit(this, QStringLiteral("Edit1"), Persons::Text::StripCaption);
    Edit1->setMinimumWidth(260);
    Image2 = Kit::ToolButton(this, QStringLiteral("Image2"), QStringLiteral("جستجو"));
    Image2->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    Image3 = Kit::ToolButton(this, QStringLiteral("Image3"), Persons::Text::NewPerson);
    Image3->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(label);
    row->addWidget(Edit1);
    row->addWidget(Image2);
    row->addWidget(Image3);
    row->addStretch(1);

    // The list of similar rows, over the work area under Edit1.
    Panel4 = new Kit::PopupPanel(area, QStringLiteral("Panel4"));
    auto *head = new QHBoxLayout;
    head->addWidget(Kit::Label(Panel4, QStringLiteral("Label2"), Persons::Text::ResultTitle), 1);
    head->addWidget(Panel4->makeCloseButton());
    Panel4->box()->addLayout(head);
    auto *help = Kit::Label(Panel4, QStringLiteral("Label3"), Persons::Text::ResultHelp);
    help->setWordWrap(true);
    Panel4->box()->addWidget(help);
    DBGrid3 = Panel4->addGrid(QStringLiteral("DBGrid3"));
    m_model = new QStandardItemModel(0, 10, this);
    m_model->setHorizontalHeaderLabels(
        {QStringLiteral("کد تفصیل"), QStringLiteral("نام"), QStringLiteral("نام خانوادگی"), QStringLiteral("تلفن"),
         QStringLiteral("موبایل"), QStringLiteral("ایمیل"), QStringLiteral("کد پستی"), QStringLiteral("آدرس"),
         QStringLiteral("کد ملی"), QStringLiteral("شماره شناسنامه")});
    DBGrid3->setModel(m_model);
    Panel4->resize(760, 260);
    connect(Panel4, &Kit::PopupPanel::chosen, this, [this](int r) { openPerson(r); });
    Kit::OnKey(DBGrid3, [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_Escape)
            return false;
        Panel4->hide();
        Edit1->setFocus();
        return true;
    });

    // The card area, hidden while it has no tab.
    Panel2 = Kit::Named(new QFrame(area), QStringLiteral("Panel2"));
    PageControl2 = Kit::Named(new QTabWidget(Panel2), QStringLiteral("PageControl2"));
    auto *cards = new QVBoxLayout(Panel2);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->addWidget(PageControl2);
    Panel2->hide();

    Kit::OnEnter({Edit1}, [this] { search(); });
    connect(Image2, &QToolButton::clicked, this, [this] { search(); });
    connect(Image3, &QToolButton::clicked, this, [this] { newPerson(); });
}

void TPersonSearch::search()
{
    if (Edit1->text().isEmpty() || !bank() || !bank()->isConnected())
        return;
    // Emptied before the query, so a failed search leaves no persons behind for openPerson() to
    // pick.
    m_found.clear();
    if (!runAction([&] { m_found = Persons::search(bank()->connection(), Session().fiscalYear, Edit1->text()); }))
        return;
    m_model->removeRows(0, m_model->rowCount());
    // The model rows follow m_found one to one, and the values stand in the order of the header
    // labels set in the constructor. Sorting or filtering the model alone would make openPerson()
    // open the wrong person.
    for (const auto &p : m_found) {
        QList<QStandardItem *> items;
        for (const QString &t : {QString::number(p.code), p.name, p.lastName, p.tel, p.mobile, p.email, p.postalCode,
                                 p.address, p.nacode, p.sn})
            items << new QStandardItem(t);
        m_model->appendRow(items);
    }
    Panel4->showUnder(Edit1);
    Panel4->raise();
    if (!m_found.isEmpty())
        DBGrid3->selectRow(0);
    DBGrid3->setFocus();
}

TFrameCRM *TPersonSearch::card(int index) const
{
    QWidget *page = PageControl2->widget(index);
    return page ? page->findChild<TFrameCRM *>() : nullptr;
}

TFrameCRM *TPersonSearch::addCard(const QString &caption)
{
    // The counter only goes up, so object names stay unique: after cards 1 and 2, closing card 1
    // makes the next one NFrameCRM3, not a second NFrameCRM2.
    ++m_counter;
    Panel2->show();
    auto *page = new QWidget(PageControl2);
    page->setObjectName(QStringLiteral("NTabSheet%1").arg(m_counter));
    // The page must be the frame's direct parent: closeCard() finds the tab through
    // card->parentWidget().
    auto *frame = new TFrameCRM(page);
    frame->setObjectName(QStringLiteral("NFrameCRM%1").arg(m_counter));
    auto *fill = new QVBoxLayout(page);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(frame);
    PageControl2->setCurrentIndex(PageControl2->addTab(page, caption));
    connect(frame, &TFrameCRM::closeRequested, this, &TPersonSearch::closeCard);
    return frame;
}

void TPersonSearch::closeCard(TFrameCRM *card)
{
    QWidget *page = card->parentWidget();
    const int index = PageControl2->indexOf(page);
    if (index >= 0)
        PageControl2->removeTab(index);
    // removeTab() takes the page out without deleting it. The deletion is deferred because this
    // runs inside a signal of the card itself, and the page owns that card.
    page->deleteLater();
    if (PageControl2->count() == 0)
        Panel2->hide();
}

void TPersonSearch::openPerson(int row)
{
    if (row >= 0 && row < m_found.size()) {
        const Persons::Person &p = m_found[row];
        const QString caption = QString::number(p.code) + QLatin1Char(' ') + p.name + QLatin1Char(' ') + p.lastName;
        // An open card is recognised by its whole caption: code 12 with name A and last name B
        // gives "12 A B". On a match the tab is only brought to the front, so text typed in it
        // stays.
        int open = -1;
        for (int i = 0; i < PageControl2->count(); ++i)
            if (PageControl2->tabText(i) == caption)
                open = i;
        if (open >= 0) {
            PageControl2->setCurrentIndex(open);
            if (TFrameCRM *c = card(open))
                c->Edit3->setFocus();
        } else {
            TFrameCRM *c = addCard(caption);
            c->Edit1->setText(Session().todayDate);
            c->Edit2->setText(QString::number(p.code));
            // Only Edit3 needs the database here; without a connection it stays empty and the
            // other boxes are still filled from the found row.
            if (bank() && bank()->isConnected())
                runAction([&] {
                    c->Edit3->setText(Persons::cardName(bank()->connection(), Session().fiscalYear, p.code,
                                                        Settings::current().textList(QStringLiteral("hagighi"))));
                });
            c->Edit4->setText(p.name);
            c->Edit5->setText(p.lastName);
            c->Edit6->setText(p.sn);
            c->Edit7->setText(p.tel);
            c->Edit8->setText(p.mobile);
            c->Edit9->setText(p.email);
            c->Edit10->setText(p.postalCode);
            c->Edit11->setText(p.nacode);
            c->Edit12->setText(p.address);
            c->Edit3->setFocus();
        }
    }
    // Reached for a row out of range as well, which opens no card but still closes the list and
    // empties the search box.
    Panel4->hide();
    Edit1->clear();
}

TFrameCRM *TPersonSearch::newPerson()
{
    // No open tab is looked for here, so several new-person cards can stand side by side.
    TFrameCRM *c = addCard(Persons::Text::NewPerson);
    c->Edit1->setText(Session().todayDate);
    c->Edit1->setFocus();
    return c;
}

void RegisterPersonsWindows()
{
    FormRegistry::registerForm(QStringLiteral("formAcc"), [] { return new TformAcc; });
    MenuCommands::registerCommand(MenuId::CustomerRelations, [](const MenuCommandContext &) {
        // Looked up when the command runs, not at registration, so the strip may be made later or
        // be gone by then.
        TPersonSearch *s = PersonSearchStrip();
        if (!s)
            return;
        QWidget *main = s->window();
        main->show();
        main->raise();
        main->activateWindow();
        s->Edit1->setFocus();
    });
}
