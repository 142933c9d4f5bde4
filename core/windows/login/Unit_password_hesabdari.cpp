/*
 * Runs the login as two pages in one frameless dialog, a login page and a first-user page, with
 * one visible at a time. The first show event leads to FormActivate, which picks the page by
 * whether the database has users; a saved first user leads on to the login page. Companies are
 * loaded before years, and both stay open in the tables of bank(), where the login click looks the
 * chosen texts up again. That click authenticates, resolves the company and year rows and hands
 * them to the main window, whose outcome decides between accepting, staying open and ending the
 * program.
 */
#include "windows/login/Unit_password_hesabdari.h"

#include "DataSet.h"
#include "JalaliDate.h"
#include "QueryExec.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "windows/Unit_main_hesabdari.h"
#include "db/Database.h"
#include "windows/helpers/TextFields.h"
#include "login/LoginTexts.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Set by the constructor and cleared by the destructor; it points to the window without owning it.
TForm_password *g_password = nullptr;

QLineEdit *lineEdit(QWidget *parent, const QString &name, bool secret = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    // Right whatever the text's own direction: digits and Latin text too.
    e->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
    e->setMinimumWidth(240);
    if (secret) {
        e->setEchoMode(QLineEdit::Password);
        // The echo mode only masks what is drawn; these hints ask an input method not to predict
        // from the text or keep it.
        e->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    }
    return e;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(true); // Enter on a focused button presses it
    b->setMinimumWidth(110);
    return b;
}

// Covers the main Enter key and the keypad one. The type is tested first because the cast is valid
// only for a key event.
bool isEnterKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The items compare as text, so of 1401 and 1402 the second ends up selected. Sorting can part the
// combo order from the row order of the table, which is why the login finds a year by its text and
// not by its index. An empty combo gives index -1, no selection.
void sortAndSelectLast(QComboBox *combo)
{
    combo->model()->sort(0);
    combo->setCurrentIndex(combo->count() - 1);
}

} // namespace

TForm_password *Form_password() { return g_password; }

// The hook is created empty on first use and returned by reference, so that other code can assign
// it. BitBtn2Click tests it before calling.
std::function<void()> &TForm_password::importFromAnotherDatabase()
{
    static std::function<void()> hook;
    return hook;
}

// The dialog has no Qt parent, so it is a top-level window that the main window does not own
// through the widget tree. Both pages are built here, so the controls of either exist whichever is
// shown.
TForm_password::TForm_password(TForm_main *main) : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint), m_main(main)
{
    g_password = this;
    setObjectName(QStringLiteral("Form_password"));
    setWindowTitle(LoginText::LoginCaption);
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    setWindowModality(Qt::ApplicationModal);

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("LoginFrame"));
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSizeConstraint(QLayout::SetFixedSize); // the window always fits the page shown
    outer->addWidget(frame);

    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(18, 12, 18, 14);
    m_title = new QLabel(LoginText::LoginCaption, frame);
    m_title->setObjectName(QStringLiteral("Caption"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    // A label does not paint its Window colour by itself; without this the colour set below would
    // not show.
    m_title->setAutoFillBackground(true);
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::Window, QColor(0xD6, 0xE4, 0xF5));
    m_title->setPalette(pal);
    // Text height plus 14 pixels: a font 16 pixels high gives a caption of 30.
    m_title->setFixedHeight(m_title->fontMetrics().height() + 14);
    layout->addWidget(m_title);

    // Only the page in use takes room, so the window fits it.
    m_loginPage = buildLoginPage();
    m_firstUserPage = buildFirstUserPage();
    layout->addWidget(m_loginPage);
    layout->addWidget(m_firstUserPage);
    // Hidden explicitly, so that showsFirstUserForm answers false before a page has been chosen.
    m_firstUserPage->hide();
}

TForm_password::~TForm_password()
{
    if (g_password == this)
        g_password = nullptr;
}

QWidget *TForm_password::buildLoginPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("LoginPage"));
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(14);
    personal_code = lineEdit(page, QStringLiteral("personal_code"));
    edit2 = lineEdit(page, QStringLiteral("edit2"), true);
    ComboBox2 = new QComboBox(page);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox1 = new QComboBox(page);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true); // a year's description may be typed
    // Text that is typed and confirmed stays in the edit field and does not become a new item of
    // the list.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // The inner line edit exists only once the combo is editable, so this has to follow
    // setEditable.
    ComboBox1->lineEdit()->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
    for (QWidget *w : std::initializer_list<QWidget *>{personal_code, edit2, ComboBox2, ComboBox1})
        w->setMinimumWidth(260);
    form->addRow(LoginText::UserNameLabel, personal_code);
    form->addRow(LoginText::PasswordLabel, edit2);
    form->addRow(LoginText::CompanyLabel, ComboBox2);
    form->addRow(LoginText::YearLabel, ComboBox1);

    BitBtn2 = button(page, QStringLiteral("BitBtn2"), LoginText::Enter);
    BitBtn3 = button(page, QStringLiteral("BitBtn3"), LoginText::Cancel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    buttons->addStretch(1);

    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(4, 10, 4, 4);
    v->addLayout(form);
    v->addSpacing(8);
    v->addLayout(buttons);

    for (QWidget *w : std::initializer_list<QWidget *>{personal_code, edit2, ComboBox2, ComboBox1})
        w->installEventFilter(this);
    // The inner line edit is an object of its own, and a filter on the combo does not see events
    // delivered to it. eventFilter treats either one as the year field.
    ComboBox1->lineEdit()->installEventFilter(this);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_password::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm_password::BitBtn3Click);
    // Choosing another company reloads the years at once. fillCompanies blocks this signal while
    // it refills the list.
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Enter(); });
    return page;
}

QWidget *TForm_password::buildFirstUserPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("FirstUserPage"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(4, 8, 4, 4);
    auto *intro =
        new QLabel(QStringLiteral("بانک اطلاعاتي هنوز هيچ کاربري ندارد. نخستين کاربر با بالاترين سطح دسترسي "
                                  "(مدير ارشد) ثبت مي شود و سپس با همين نام کاربري و رمز وارد نرم افزار مي شويد."),
                   page);
    intro->setObjectName(QStringLiteral("FirstUserIntro"));
    intro->setWordWrap(true);
    intro->setMinimumWidth(380);
    v->addWidget(intro);

    // One grid for the three parts, so that their labels and fields line up.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    // Both lambdas below capture this counter by reference and take one grid row per call, so the
    // order of the calls is the order on screen.
    int row = 0;
    // A heading with a rule across both columns. The frame is returned so that the caller can hide
    // the heading along with its fields.
    const auto section = [&](const QString &title) {
        auto *frame = new QWidget(page);
        auto *line = new QHBoxLayout(frame);
        // The first heading gets 4 pixels above it, later ones 10 to set the parts apart.
        line->setContentsMargins(0, row == 0 ? 4 : 10, 0, 2);
        auto *label = new QLabel(title, frame);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        auto *rule = new QFrame(frame);
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Sunken);
        line->addWidget(label);
        line->addWidget(rule, 1);
        grid->addWidget(frame, row++, 0, 1, 2);
        return frame;
    };
    QList<QWidget *> companyRows;
    QList<QWidget *> yearRows;
    // Adds a label and its edit as one grid row. With a list given, both are added to it and can
    // be hidden together later; a null list marks a field that is shown whatever the database
    // lacks.
    const auto field = [&](const QString &label, const QString &name, bool secret, QList<QWidget *> *rows) {
        QLineEdit *e = lineEdit(page, name, secret);
        auto *l = new QLabel(label, page);
        l->setBuddy(e);
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row++, 1);
        if (rows)
            *rows << l << e;
        return e;
    };
    section(QStringLiteral("نخستين کاربر"));
    firstUser.personnel = field(LoginText::PersonnelNumber, QStringLiteral("FirstUserEdit1"), false, nullptr);
    firstUser.personnel->setMaxLength(5);
    SetFieldKind(firstUser.personnel, FieldKind::Number);
    firstUser.firstName = field(LoginText::FirstName, QStringLiteral("FirstUserEdit2"), false, nullptr);
    firstUser.lastName = field(LoginText::LastName, QStringLiteral("FirstUserEdit3"), false, nullptr);
    firstUser.userName = field(LoginText::UserNameLabel, QStringLiteral("FirstUserEdit4"), false, nullptr);
    firstUser.password = field(LoginText::Password, QStringLiteral("FirstUserEdit5"), true, nullptr);
    firstUser.passwordRepeat = field(LoginText::PasswordRepeat, QStringLiteral("FirstUserEdit6"), true, nullptr);
    // The heading goes into the same list as its fields; otherwise it would be left standing alone
    // when they are hidden.
    companyRows << section(QStringLiteral("شرکت"));
    firstUser.companyName =
        field(LoginText::CompanyFirstPart, QStringLiteral("FirstCompanyEdit1"), false, &companyRows);
    firstUser.companyLastName =
        field(LoginText::CompanySecondPart, QStringLiteral("FirstCompanyEdit2"), false, &companyRows);
    yearRows << section(QStringLiteral("نخستين سال مالي"));
    firstUser.yearTitle = field(QStringLiteral("شرح"), QStringLiteral("FirstYearEdit1"), false, &yearRows);
    firstUser.yearStart = field(LoginText::YearStart, QStringLiteral("FirstYearEdit2"), false, &yearRows);
    firstUser.yearEnd = field(LoginText::YearEnd, QStringLiteral("FirstYearEdit3"), false, &yearRows);
    for (QLineEdit *d : {firstUser.yearStart, firstUser.yearEnd}) {
        d->setMaxLength(10);
        DateFieldFilter::install(d);
    }
    v->addLayout(grid);
    firstUser.companyRows = companyRows;
    firstUser.yearRows = yearRows;

    firstUser.save = button(page, QStringLiteral("FirstUserSave"), LoginText::Save);
    auto *cancel = button(page, QStringLiteral("FirstUserCancel"), LoginText::Cancel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(firstUser.save);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    v->addSpacing(8);
    v->addLayout(buttons);
    connect(firstUser.save, &QPushButton::clicked, this, &TForm_password::saveFirstUser);
    connect(cancel, &QPushButton::clicked, this, &TForm_password::BitBtn3Click);
    // Enter moves on to the next field, and from the last one to the save button.
    const QList<QLineEdit *> order = {firstUser.personnel,   firstUser.firstName,       firstUser.lastName,
                                      firstUser.userName,    firstUser.password,        firstUser.passwordRepeat,
                                      firstUser.companyName, firstUser.companyLastName, firstUser.yearTitle,
                                      firstUser.yearStart,   firstUser.yearEnd};
    for (QLineEdit *e : order)
        e->installEventFilter(this);
    // eventFilter finds the next field by position in this list, so a new field needs a place here
    // to take part in the Enter order.
    m_firstUserOrder = order;
    return page;
}

// Reads the page's own hidden flag. isVisible would also be false while the dialog itself is not
// on screen.
bool TForm_password::showsFirstUserForm() const { return !m_firstUserPage->isHidden(); }

// Switches pages and fits the window to the new one; the callers set the focus afterwards, when
// the page can take it.
void TForm_password::showPage(QWidget *page)
{
    m_loginPage->setVisible(page == m_loginPage);
    m_firstUserPage->setVisible(page == m_firstUserPage);
    // Lays the window out now, since centre works from the current width and height and would
    // otherwise use those of the previous page.
    layout()->activate();
    centre();
    QTimer::singleShot(0, this, [this] { centre(); }); // once the new size has settled
}

// The available area leaves out taskbars and the like. In an area of 1920 by 1040 at the origin
// the centre is (959, 519), so a window of 400 by 300 is moved to (759, 369). Without a screen the
// window stays where it is.
void TForm_password::centre()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void TForm_password::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_activated) {
        // Set before the call, so that a further show event, even one arriving while FormActivate
        // runs, does not load everything again.
        m_activated = true;
        FormActivate();
    }
    centre(); // on the desktop
}

// Chooses the page from the state of the database. The inner return leaves only the lambda, which
// is enough to skip the login page.
void TForm_password::FormActivate()
{
    runAction([this] {
        const QSqlDatabase db = bank()->connection();
        if (!LoginRules::hasUsers(db)) {
            showFirstUserPage(LoginRules::firstRunNeeds(db));
            return;
        }
        showLoginPage();
    });
}

// Shows just the parts the database lacks. The caller passes the needs in, so this method makes no
// query of its own.
void TForm_password::showFirstUserPage(const LoginRules::FirstRunNeeds &needs)
{
    m_title->setText(QStringLiteral("ثبت نخستين کاربر نرم افزار"));
    for (QWidget *w : firstUser.companyRows)
        w->setVisible(needs.company);
    for (QWidget *w : firstUser.yearRows)
        w->setVisible(needs.year);
    // Only an empty title is filled in, so a year already typed survives another call.
    if (needs.year && firstUser.yearTitle->text().isEmpty()) {
        // The Jalali year of today, whole.
        const QString today = GetToday();
        // The first four characters are the year: 1403/05/20 gives 1403. Text that is not a number
        // gives 0, and the three fields then stay empty.
        const int year = today.left(4).toInt();
        if (year > 0) {
            firstUser.yearTitle->setText(QString::number(year));
            firstUser.yearStart->setText(QStringLiteral("%1/01/01").arg(year));
            // The last month has 29 or 30 days depending on the leap year: 1402 ends on
            // 1402/12/29, 1403 on 1403/12/30.
            firstUser.yearEnd->setText(QStringLiteral("%1/12/%2").arg(year).arg(Jalali::daysInMonth(year, 12)));
        }
    }
    showPage(m_firstUserPage);
    firstUser.personnel->setFocus();
}

// Rereads the companies on each call, so one created a moment ago by saveFirstUser is in the list.
void TForm_password::showLoginPage()
{
    m_title->setText(LoginText::LoginCaption);
    showPage(m_loginPage);
    fillCompanies();
    personal_code->setFocus();
}

// Loads the companies, selects the first and then loads its years. The years are cleared first, so
// none of an earlier company remain if the query fails.
void TForm_password::fillCompanies()
{
    ComboBox1->clear();
    Tbank *b = bank();
    b->t_company.open(b->connection(), QStringLiteral("SELECT * FROM company ORDER BY CoId"));
    // Clearing the list and adding the first item both change the current index, and each change
    // would reload the years. The block lasts to the end of the function, so the explicit call
    // below is what loads them.
    const QSignalBlocker block(ComboBox2);
    ComboBox2->clear();
    for (int row = 0; row < b->t_company.rowCount(); ++row)
        ComboBox2->addItem(b->t_company.value(row, QStringLiteral("sharh")).toString());
    ComboBox2->setCurrentIndex(ComboBox2->count() > 0 ? 0 : -1);
    // -1 means that no years are loaded. If the load below does not finish, the value stays and
    // the next focus on the year combo tries again.
    m_yearsOfCompany = -1;
    ComboBox1Enter();
}

// Reloads the years of the company whose text is shown. With no matching company the combo is left
// empty and the session keeps its company.
void TForm_password::ComboBox1Enter()
{
    runAction([this] {
        Tbank *b = bank();
        ComboBox1->clear();
        ComboBox1->setEditText(QString());
        const int row = b->t_company.find(QStringLiteral("sharh"), ComboBox2->currentText());
        if (row < 0)
            return;
        const int coId = b->t_company.value(row, QStringLiteral("CoId")).toInt();
        ComboBox2->setProperty("Hint", coId);
        // The session takes the company as soon as it is chosen, before anyone has logged in.
        Session().companyId = coId;
        OpenQuery(b->r_year, b->connection(), QStringLiteral("SELECT * FROM r_year WHERE CoId = ? ORDER BY r_year"),
                  {coId});
        // The main window's combo gets the same titles and the same sorting, so both start on the
        // same year. Without a main window only this one is filled.
        QComboBox *mainYears = m_main ? m_main->yearCombo() : nullptr;
        if (mainYears)
            mainYears->clear();
        for (int y = 0; y < b->r_year.rowCount(); ++y) {
            const QString title = b->r_year.value(y, QStringLiteral("sharh")).toString();
            ComboBox1->addItem(title);
            if (mainYears)
                mainYears->addItem(title);
        }
        sortAndSelectLast(ComboBox1);
        if (mainYears)
            sortAndSelectLast(mainYears);
        // Reached only after the titles are in the combo. The focus check in eventFilter compares
        // this value with the chosen company to decide on a reload.
        m_yearsOfCompany = coId;
    });
}

bool TForm_password::eventFilter(QObject *watched, QEvent *event)
{
    // The cast gives null for anything but a line edit, and the list holds no null, so other
    // widgets fall through to the login page's rules.
    if (isEnterKey(event) && m_firstUserOrder.contains(qobject_cast<QLineEdit *>(watched))) {
        QLineEdit *from = qobject_cast<QLineEdit *>(watched);
        for (qsizetype i = m_firstUserOrder.indexOf(from) + 1; i < m_firstUserOrder.size(); ++i) {
            // Fields of hidden parts are skipped. With a company present and no year, Enter in
            // passwordRepeat goes straight to yearTitle; with neither part shown it goes to the
            // save button.
            if (m_firstUserOrder.at(i)->isVisibleTo(this)) {
                m_firstUserOrder.at(i)->setFocus();
                return true;
            }
        }
        firstUser.save->setFocus();
        return true;
    }
    // On the login page Enter runs from user name to password, company, year and then the enter
    // button, which needs a further Enter to be pressed.
    if (isEnterKey(event)) {
        if (watched == personal_code)
            edit2->setFocus();
        else if (watched == edit2)
            ComboBox2->setFocus();
        else if (watched == ComboBox2)
            ComboBox1->setFocus();
        else if (watched == ComboBox1 || watched == ComboBox1->lineEdit())
            BitBtn2->setFocus();
        else
            return QDialog::eventFilter(watched, event);
        return true; // the Enter key itself is swallowed
    }
    if (event->type() == QEvent::FocusIn && watched == ComboBox1) {
        // The years follow the company chosen.
        const int row = bank() ? bank()->t_company.find(QStringLiteral("sharh"), ComboBox2->currentText()) : -1;
        const int coId = row >= 0 ? bank()->t_company.value(row, QStringLiteral("CoId")).toInt() : -1;
        // Reloading only on a difference keeps a year that was typed or picked when the focus
        // returns to the combo. An unknown company gives -1, which equals the unloaded state.
        if (coId != m_yearsOfCompany)
            ComboBox1Enter();
    }
    return QDialog::eventFilter(watched, event);
}

// QDialog sends both Escape and a close request here, so an empty body disables the two together.
void TForm_password::reject()
{
    // No close box and no Escape: the login ends only by its two buttons.
}

// The cancel buttons of both pages come here. Unlike endProgram it does not close the main window
// but tells the event loop to finish; the flag is set first so that cancelled() already holds by
// then.
void TForm_password::BitBtn3Click()
{
    m_cancelled = true;
    hide();
    QApplication::exit(0);
}

// Ends the run through the main window's own close, used after a refused login.
void TForm_password::endProgram()
{
    hide();
    if (m_main)
        m_main->close();
}

// Passes the texts on as typed and leaves the checks to createFirstUser. On success the user still
// has to log in; nothing here opens a session.
void TForm_password::saveFirstUser()
{
    LoginRules::FirstUser in;
    in.personnel = firstUser.personnel->text();
    in.firstName = firstUser.firstName->text();
    in.lastName = firstUser.lastName->text();
    in.userName = firstUser.userName->text();
    in.password = firstUser.password->text();
    in.passwordRepeat = firstUser.passwordRepeat->text();
    in.companyName = firstUser.companyName->text();
    in.companyLastName = firstUser.companyLastName->text();
    in.yearTitle = firstUser.yearTitle->text();
    in.yearStart = firstUser.yearStart->text();
    in.yearEnd = firstUser.yearEnd->text();
    const bool saved = runAction([&] { LoginRules::createFirstUser(bank()->connection(), in); });
    // Both password fields are emptied whether or not the save worked. The other fields keep their
    // text, so after an error only the passwords are typed again.
    firstUser.password->clear();
    firstUser.passwordRepeat->clear();
    if (!saved) {
        // Someone else may have made the first user meanwhile.
        runAction([this] {
            if (LoginRules::hasUsers(bank()->connection()))
                showLoginPage();
        });
        return;
    }
    ShowMessage(QStringLiteral("نخستين کاربر ثبت شد. اکنون با نام کاربري و رمز خود وارد شويد."));
    showLoginPage();
    // Shown without outer blanks: a name typed as " ali " appears as "ali".
    personal_code->setText(in.userName.trimmed());
    // Moves the focus on from the user name, where showLoginPage put it, as that field is now
    // filled.
    edit2->setFocus();
}

// Goes from credentials to company, year, workstation and finally the main window. A failed
// database step returns with the window still open, while a missing year or a refused workstation
// ends the program.
void TForm_password::BitBtn2Click()
{
    // Counted before anything is checked, so a wrong pair on the third click ends the program.
    ++m_attempts;
    Tbank *b = bank();
    const QSqlDatabase db = b->connection();
    const QString typedUser = personal_code->text();
    const QString typedPassword = edit2->text();

    // Two results are kept apart: runAction returns false when the check itself failed, and a row
    // of -1 means that it ran and found no match.
    int userRow = -1;
    if (!runAction([&] { userRow = LoginRules::authenticate(b->q_user, db, typedUser, typedPassword); }))
        return;
    if (userRow < 0) {
        edit2->clear();
        ShowMessage(LoginText::WrongCredentials);
        if (m_attempts >= 3) {
            endProgram();
            return;
        }
        personal_code->setFocus();
        return;
    }
    // The password is not needed past this point and does not go into the choice.
    edit2->clear();

    // The rows are positions in the open tables of bank(), so they hold only while those tables
    // are not reopened.
    TForm_main::LoginChoice choice;
    choice.userRecord = b->q_user.record(userRow);
    choice.userRow = userRow;
    // The company chosen: the first whose display text matches.
    choice.companyRow = b->t_company.find(QStringLiteral("sharh"), ComboBox2->currentText());
    if (choice.companyRow >= 0)
        choice.companyId = b->t_company.value(choice.companyRow, QStringLiteral("CoId")).toInt();
    ComboBox2->setProperty("Hint", choice.companyId > 0 ? QVariant(choice.companyId) : QVariant());
    // Opens the years afresh, so that the row found below belongs to the company of this choice
    // whatever was loaded before.
    if (choice.companyId > 0 && !runAction([&] {
            OpenQuery(b->r_year, db, QStringLiteral("SELECT * FROM r_year WHERE CoId = ? ORDER BY r_year"),
                      {choice.companyId});
        }))
        return;
    choice.yearRow =
        choice.companyId > 0 ? LoginRules::findYear(b->r_year, ComboBox1->currentText(), choice.companyId) : -1;
    if (choice.yearRow < 0) {
        // No such year of the company: the program ends, no session is made.
        endProgram();
        return;
    }

    // Refusal can come from the check here or from completeLogin; both end in the same message
    // below.
    bool refused = false;
    if (!runAction([&] { refused = WorkstationSessions::isSwitchedOff(db, m_main->workstation().addressText()); }))
        return;
    if (!refused) {
        switch (m_main->completeLogin(choice)) {
        case TForm_main::LoginOutcome::Done:
            // An offer of the ledger, once the session names the user and
            // the year; nothing happens until it is installed.
            if (QFile::exists(QDir::current().filePath(QStringLiteral("Source.udl"))) && importFromAnotherDatabase())
                importFromAnotherDatabase()();
            // Read after completeLogin has succeeded, when the session already names the user.
            personal_code->setProperty("Hint", GetUserCode());
            accept();
            return;
        case TForm_main::LoginOutcome::Failed:
            return; // reported; nothing registered, the window stays
        case TForm_main::LoginOutcome::Refused:
            refused = true;
            break;
        }
    }
    ShowMessage(LoginText::WorkstationRefused);
    endProgram();
}
