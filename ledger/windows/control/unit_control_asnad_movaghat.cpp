/*
 * Checks the vouchers of one number in a modal dialog and leads to the step that fits the result:
 * the error list when the check fails, the temporary registration when it passes. The number comes
 * from the caller or from Edit2, and Edit2Enter passes it to VoucherControl, whose counters fill
 * the boxes. m_controlled carries the checked number on to Button2Click, and m_registered and
 * m_next carry the outcome back to ShowVoucherControl. The manager lock is prepared in showEvent,
 * handed to both the check and the registration, and released on every way out. One dialog object
 * serves many openings, so showEvent resets what the last one left.
 */
#include "windows/control/unit_control_asnad_movaghat.h"

#include "windows/FormRegistry.h"
#include "Session.h"
#include "Settings.h"
#include "Unit_bank_hesabdari.h"
#include "control/ControlTexts.h"
#include "windows/control/ControlWidgets.h"
#include "windows/kit/Controls.h"
#include "db/Database.h"
#include "ui/MessageService.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace ControlText;
using namespace ControlUi;

namespace {

QSqlDatabase sharedDb() { return bank() ? bank()->connection() : QSqlDatabase(); }

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

TForm_control_asnad_movaghat::TForm_control_asnad_movaghat(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_control_asnad_movaghat"));
    setWindowTitle(ControlCaption);
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    DigitsOnly(Edit2);
    Edit2->setFixedWidth(110);
    Edit3 = ShowBox(this, "Edit3");
    Edit4 = ShowBox(this, "Edit4");
    Edit6 = ShowBox(this, "Edit6");
    Edit8 = ShowBox(this, "Edit8");
    Edit9 = ShowBox(this, "Edit9");
    for (QLineEdit *e : {Edit3, Edit4, Edit6, Edit8, Edit9})
        e->setFixedWidth(90);

    Button1 = Kit::Button(this, QStringLiteral("Button1"), ControlListButton);
    Button2 = Kit::Button(this, QStringLiteral("Button2"), TemporaryButton);
    Button3 = Kit::Button(this, QStringLiteral("Button3"), BackButton);
    for (QPushButton *b : {Button1, Button2, Button3}) {
        // In a QDialog an auto-default button is pressed by Enter. Here Enter in Edit2 has to
        // start the check and nothing else.
        b->setAutoDefault(false);
        b->setMinimumWidth(120);
    }
    Button1->hide();
    Button2->hide();

    auto *title = new QLabel(ControlCaption, this);
    title->setObjectName(QStringLiteral("Label1"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold; color: navy"));

    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(caption(VoucherLabel, this));
    numberRow->addWidget(Edit2);
    numberRow->addStretch();

    auto *counters = new QGridLayout;
    const QList<QPair<QString, QLineEdit *>> boxes{{VoucherCountCaption, Edit8},
                                                   {LineCountCaption, Edit6},
                                                   {Unbalanced, Edit3},
                                                   {WrongDetailCaption, Edit4},
                                                   {WithoutLinesCaption, Edit9}};
    for (int i = 0; i < boxes.size(); ++i) {
        counters->addWidget(caption(boxes.at(i).first, this), i, 0);
        counters->addWidget(boxes.at(i).second, i, 1);
    }
    counters->setColumnStretch(2, 1);

    // The users entering or editing vouchers of the number.
    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFrameShape(QFrame::StyledPanel);
    DBGrid1 = MakeGrid(Panel4, "DBGrid1");
    // showEditors casts the model of this grid back to QStandardItemModel without a test, so the
    // class must stay the same in both places.
    auto *editors = new QStandardItemModel(0, 4, DBGrid1);
    editors->setHorizontalHeaderLabels({ColVoucherNo, ColDate, ColPersonnelNo, ColFullName});
    DBGrid1->setModel(editors);
    auto *p4 = new QVBoxLayout(Panel4);
    p4->addWidget(DBGrid1);
    Panel4->hide();

    // The check list.
    Panel6 = new QFrame(this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFrameShape(QFrame::StyledPanel);
    auto *listTitle = new QLabel(ErrorListTitle, Panel6);
    listTitle->setAlignment(Qt::AlignCenter);
    listTitle->setStyleSheet(QStringLiteral("font-weight: bold; color: maroon"));
    DBGrid2 = MakeGrid(Panel6, "DBGrid2");
    // The names are the columns of the SELECT in showEvent; a change there has to be repeated
    // here.
    t_error.setTitle(QStringLiteral("sanad_no"), ColVoucherNo);
    t_error.setTitle(QStringLiteral("radif"), ColRadif);
    t_error.setTitle(QStringLiteral("note"), ColError);
    DBGrid2->setModel(&t_error);
    auto *p6 = new QVBoxLayout(Panel6);
    p6->addWidget(listTitle);
    p6->addWidget(DBGrid2);
    Panel6->hide();

    auto *main = new QVBoxLayout(this);
    main->addWidget(title);
    main->addLayout(numberRow);
    main->addLayout(counters);
    main->addLayout(Kit::ButtonRow({Button1, Button2}, {Button3}));
    // Hidden panels take no room in the layout, so the stretch at the end fills the window until
    // one of them is opened.
    main->addWidget(Panel4, 3);
    main->addWidget(Panel6, 3);
    main->addStretch(1);
    resize(560, 300);

    connect(Button1, &QPushButton::clicked, this, &TForm_control_asnad_movaghat::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm_control_asnad_movaghat::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);

    Kit::OnEnter({Edit2}, [this] { Edit2Enter(); });
    // F2 opens the error list even while Button1 is hidden, because Button1Click asks only that
    // t_error is open.
    for (QWidget *w : {static_cast<QWidget *>(Edit2), static_cast<QWidget *>(Button1), static_cast<QWidget *>(Button3)})
        OnKey(w, [this](QKeyEvent *k) {
            if (k->key() == Qt::Key_F2) {
                Button1Click();
                return true;
            }
            return false;
        });
    // Escape would otherwise reach QDialog and reject the whole window; in the list it just hides
    // the panel and returns to Edit2.
    OnKey(DBGrid2, [this](QKeyEvent *k) {
        if (k->key() != Qt::Key_Escape)
            return false;
        Panel6->hide();
        Edit2->setFocus();
        return true;
    });
    // Works as in the error list, and also reports Insert as handled so that the key does nothing
    // in this grid.
    OnKey(DBGrid1, [this](QKeyEvent *k) {
        if (k->key() == Qt::Key_Escape) {
            Panel4->hide();
            Edit2->setFocus();
            return true;
        }
        return k->key() == Qt::Key_Insert;
    });
}

TForm_control_asnad_movaghat::~TForm_control_asnad_movaghat() { releaseLock(); }

// A number of 0 or less empties the field, and with an empty field showEvent starts no check by
// itself.
void TForm_control_asnad_movaghat::setVoucher(int number)
{
    Edit2->setText(number > 0 ? QString::number(number) : QString());
}

void TForm_control_asnad_movaghat::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A caller that opens the window through the registry hands the number
    // over as a property (ShowVoucherControl sets it directly).
    const QVariant handed = property("voucherNumber");
    // The property is used once. Setting an invalid QVariant removes it, so the next opening does
    // not pick up the old number.
    if (handed.isValid()) {
        setVoucher(handed.toInt());
        setProperty("voucherNumber", QVariant());
    }
    // ShowVoucherControl reports the outcome after the dialog ends; without this reset a cancelled
    // opening would return the result of an earlier one.
    m_registered = false;
    m_next.reset();
    Button1->hide();
    Button2->hide();
    Panel4->hide();
    Panel6->hide();
    resize(width(), 300);
    clearCounters();
    const QSqlDatabase db = sharedDb();
    if (!Db::isConnected(db)) // a lost connection is reopened by the control below
        return;
    // A lock still held is kept. Otherwise a new one is made on the current connection and
    // replaces the old object.
    if (!m_lock || !m_lock->held())
        m_lock = std::make_unique<ManagerLock>(db);
    runAction([&] {
        // Opened once per opening and closed in done(); the check and Button1Click only refresh
        // it.
        t_error.open(db, QStringLiteral("SELECT sanad_no, radif, note FROM error"));
        bank()->readAgain(bank()->t_accountent);
    });
    Edit2->setFocus();
    // As if Enter had been pressed, once the window stands.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !Edit2->text().trimmed().isEmpty())
            Edit2Enter();
    });
}

// Runs the check for the number in Edit2. The result picks one button: Button2 to register when
// the check passed, Button1 for the error list when it did not.
void TForm_control_asnad_movaghat::Edit2Enter()
{
    const QSqlDatabase db = sharedDb();
    bool ok = false;
    // The conversion also fails on an empty field and on digits beyond the int range, such as
    // 3000000000; both end in the message below.
    const int number = Edit2->text().trimmed().toInt(&ok);
    if (!db.isValid() || !m_lock)
        return;
    if (!ok) {
        ShowMessage(NothingToControl);
        return;
    }
    // Hidden before the check, so if it fails or stops at the editing users, no button of an
    // earlier result is left. Button2Click relies on this.
    Button1->hide();
    Button2->hide();
    clearCounters();
    VoucherControl control(db, GetFiscalYear());
    runAction([&] {
        const VoucherControl::EnterResult r = control.enter(number, *m_lock);
        // While users are editing there is no result to display: m_controlled keeps its old value
        // and both buttons stay hidden. The users are listed only if the answer is yes.
        if (r.kind == VoucherControl::EnterResult::Kind::UsersEditing) {
            if (AskYesNo(UsersEditing + QLatin1Char('\n') + AskShowUsers))
                showEditors(r.editors);
            return;
        }
        // A refused lock is reported, but the counters and the result of the check are still
        // displayed.
        if (r.lockRefused)
            ShowMessage(OtherUserTransferring);
        Panel4->hide();
        // Registration uses this number and not the text of Edit2, which may be changed after the
        // check.
        m_controlled = number;
        showCounters(r.result.counters);
        t_error.refresh();
        if (r.result.passed) {
            Button2->show();
            Button1->hide();
            Button2->setFocus();
        } else {
            Button2->hide();
            Button1->show();
            Button1->setFocus();
        }
    });
}

void TForm_control_asnad_movaghat::Button1Click()
{
    if (!t_error.isOpen())
        return;
    runAction([&] { t_error.refresh(); });
    Panel6->show();
    // Grows the window without shrinking it: a height of 300 becomes 520, while 700 stays 700.
    resize(width(), qMax(height(), 520));
    DBGrid2->setFocus();
    if (t_error.rowCount() > 0)
        DBGrid2->selectRow(0);
}

// Registers the number checked last. The visible Button2 stands for a passed check, so the method
// does nothing without it, or without a lock or a checked number.
void TForm_control_asnad_movaghat::Button2Click()
{
    const QSqlDatabase db = sharedDb();
    if (!db.isValid() || !m_lock || m_controlled <= 0 || !Button2->isVisible())
        return;
    const bool mark = Settings::current().flag(QStringLiteral("tt220Select"));
    VoucherControl control(db, GetFiscalYear());
    std::optional<int> next;
    const bool done = runAction([&] { next = control.registerTemporary(m_controlled, mark, *m_lock); });
    // Hidden on failure too: another attempt then needs a new check first.
    Button2->hide();
    if (!done)
        return;
    // The outcome is stored before the signal goes out, so a slot called directly already finds
    // it. In the signal, 0 means that there is no next number.
    m_registered = true;
    m_next = next;
    clearCounters();
    // The general accounts of the data module now count the voucher: read
    // again by the change notice of the registration.
    emit voucherRegistered(m_controlled, next.value_or(0));
    // Ends in done(), so the lock is released after directly connected slots have run.
    accept();
}

void TForm_control_asnad_movaghat::showCounters(const ControlCounters &c)
{
    Edit3->setText(QString::number(c.unbalanced));
    Edit8->setText(QString::number(c.vouchers));
    Edit4->setText(QString::number(c.wrongDetail));
    Edit6->setText(QString::number(c.lines));
    Edit9->setText(QString::number(c.withoutLines));
}

// Empty boxes mean that no result is available, unlike a counted 0.
void TForm_control_asnad_movaghat::clearCounters()
{
    for (QLineEdit *e : {Edit3, Edit4, Edit6, Edit8, Edit9})
        e->clear();
}

// Fills the grid anew with one row for each held voucher, so a second call leaves no rows of the
// first. The name in the last column is looked up for each row from the personnel number and the
// "personal" setting.
void TForm_control_asnad_movaghat::showEditors(const QVector<HeldVoucher> &editors)
{
    auto *model = static_cast<QStandardItemModel *>(DBGrid1->model());
    model->removeRows(0, model->rowCount());
    const QSqlDatabase db = sharedDb();
    VoucherControl control(db, GetFiscalYear());
    const QString staff = Settings::current().text(QStringLiteral("personal"));
    for (const HeldVoucher &h : editors) {
        QList<QStandardItem *> row{new QStandardItem(QString::number(h.number)), new QStandardItem(h.date),
                                   new QStandardItem(h.personal),
                                   new QStandardItem(control.holderName(h.personal, staff))};
        for (QStandardItem *i : row)
            i->setEditable(false);
        model->appendRow(row);
    }
    Panel4->show();
    resize(width(), qMax(height(), 480));
    DBGrid1->setFocus();
    if (model->rowCount() > 0)
        DBGrid1->selectRow(0);
}

// Can run more than once for one opening, for example from closeEvent and then from done(). The
// lock object itself is kept, and showEvent asks it whether it is still held. It is null until the
// window has been opened with a connection.
void TForm_control_asnad_movaghat::releaseLock()
{
    if (m_lock)
        m_lock->release();
}

// accept() and reject() both pass through here, which makes it the common place to give up the
// lock and close the error list.
void TForm_control_asnad_movaghat::done(int result)
{
    releaseLock();
    Panel4->hide();
    Panel6->hide();
    t_error.close();
    QDialog::done(result);
}

void TForm_control_asnad_movaghat::closeEvent(QCloseEvent *event)
{
    releaseLock();
    QDialog::closeEvent(event);
}

// Blocks until the dialog is closed and returns whether the voucher was registered and the next
// number, if any. Without a form in the registry the outcome is the default one.
ControlOutcome ShowVoucherControl(int number, QWidget *parent)
{
    auto *form = FormRegistry::get<TForm_control_asnad_movaghat>(QStringLiteral("Form_control_asnad_movaghat"));
    if (!form)
        return {};
    // The flags are passed along because setParent with the parent alone drops the window type,
    // and the dialog would become a plain child inside the parent. From then on the new parent
    // also owns the dialog.
    if (parent && form->parentWidget() != parent)
        form->setParent(parent, form->windowFlags());
    // Has to come before exec(), since showEvent reads the field to decide whether to start the
    // check at once.
    form->setVoucher(number);
    form->exec();
    return {form->registered(), form->nextIssued()};
}
