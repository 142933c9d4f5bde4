/*
 * Builds the install form and turns what is typed in it into calls of install() and probeServer().
 * The constructor lays out the program folder, the database choice and the first user;
 * databaseChoice() reads the database fields afresh at each call, for this form's two actions and
 * for TForm_sql_install. The install button gathers everything into one Request, and the outcome's
 * message is shown as information or as a warning. The form checks nothing itself before these
 * calls, and it stays open after them. Its object lives from CreateSetupForms to
 * DestroySetupForms, so typed values survive closing and reopening it.
 */
#include "Unit_Tondrel3_install.h"

#include "SetupForms.h"
#include "login/LoginTexts.h"
#include "ui/MessageService.h"
#include "windows/ui/InputRuleFilter.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Setup {

namespace {

// Makes a field owned by its parent; `secret` hides the typed characters, while text() still
// returns them.
QLineEdit *edit(QWidget *parent, const QString &name, const QString &text = {}, bool secret = false)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(name);
    if (secret)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

// Fields of Latin text (paths, host names, roles) read left to right.
QLineEdit *latinEdit(QWidget *parent, const QString &name, const QString &text = {}, bool secret = false)
{
    QLineEdit *e = edit(parent, name, text, secret);
    e->setLayoutDirection(Qt::LeftToRight);
    return e;
}

// Fields of digits take Latin, Persian and Arabic-Indic digits alike.
void setKind(QLineEdit *field, FieldKind kind)
{
    // The field is the validator's parent and deletes it, so each field needs a validator of its
    // own.
    field->setValidator(new FieldKindValidator(kind, field));
    InputRules::MarkKind(field, kind);
}

} // namespace

// Fields are constructed in the order a user fills them, because Qt's default Tab order follows
// construction and not the place in a layout. A new field therefore belongs at the matching point
// of the sequence, not at the end.
TForm_Tondrel3_install::TForm_Tondrel3_install(QWidget *parent) : QDialog(parent), m_targets(defaultTargets())
{
    QVBoxLayout *v = SetupDialog(this, QStringLiteral("Form_Tondrel3_install"), QStringLiteral("install_Tondrel"),
                                 {20, 16, 20, 16}, 8);

    QLabel *where = SetupLabel(this, QStringLiteral("Label1"), QStringLiteral("محل نصب نرم فزار   حسابداري مالي"));
    QFont bold = where->font();
    bold.setBold(true);
    where->setFont(bold);
    v->addWidget(where);
    // Shows only the programFolder of m_targets; the rest of the targets has no field in this
    // window.
    Edit1 = latinEdit(this, QStringLiteral("Edit1"), m_targets.programFolder);
    Edit1->setMinimumWidth(420);
    where->setBuddy(Edit1);
    v->addWidget(Edit1);

    auto *database = new QGroupBox(QStringLiteral("بانک اطلاعاتي"), this);
    database->setObjectName(QStringLiteral("GroupBox1"));
    auto *dv = new QVBoxLayout(database);
    RadioSqlite = new QRadioButton(QStringLiteral("بانک اطلاعاتي SQLite در شاخه برنامه"), database);
    RadioSqlite->setObjectName(QStringLiteral("RadioButton1"));
    RadioPostgres = new QRadioButton(QStringLiteral("سرور PostgreSQL موجود"), database);
    RadioPostgres->setObjectName(QStringLiteral("RadioButton2"));
    // SQLite is the starting choice. The toggled signal is not connected yet, so this line does
    // not update the server fields.
    RadioSqlite->setChecked(true);
    dv->addWidget(RadioSqlite);
    dv->addWidget(RadioPostgres);
    // Holds the server fields in one widget, so that showDatabaseKind can enable or disable them,
    // labels included, with a single call.
    m_server = new QWidget(database);
    auto *server = new QFormLayout(m_server);
    server->setContentsMargins(18, 0, 0, 0);
    // A default-constructed DatabaseChoice fills in host, port and database name, so the form
    // repeats no default values of its own. The role and its password start empty.
    const DatabaseChoice defaults;
    EditHost = latinEdit(m_server, QStringLiteral("Edit2"), defaults.host);
    EditPort = latinEdit(m_server, QStringLiteral("Edit3"), QString::number(defaults.port));
    EditDatabase = latinEdit(m_server, QStringLiteral("Edit4"), defaults.name);
    EditRole = latinEdit(m_server, QStringLiteral("Edit5"));
    EditRolePassword = latinEdit(m_server, QStringLiteral("Edit6"), {}, true);
    server->addRow(QStringLiteral("نشاني سرور"), EditHost);
    server->addRow(QStringLiteral("درگاه"), EditPort);
    server->addRow(QStringLiteral("نام بانک اطلاعاتي"), EditDatabase);
    server->addRow(QStringLiteral("نقش (کاربر) بانک اطلاعاتي"), EditRole);
    server->addRow(QStringLiteral("رمز نقش"), EditRolePassword);
    dv->addWidget(m_server);
    v->addWidget(database);

    auto *user = new QGroupBox(QStringLiteral("نخستين کاربر (اگر بانک اطلاعاتي کاربري نداشته باشد)"), this);
    user->setObjectName(QStringLiteral("GroupBox2"));
    // Two columns: the user beside the company and the year, so that the
    // window fits a small screen.
    auto *columns = new QHBoxLayout(user);
    auto *uf = new QFormLayout;
    auto *cf = new QFormLayout;
    columns->addLayout(uf);
    columns->addSpacing(16);
    columns->addLayout(cf);
    EditPersonnel = edit(user, QStringLiteral("Edit7"));
    // Limits typing to five characters; the kind set further down decides which characters are
    // accepted.
    EditPersonnel->setMaxLength(5);
    EditFirstName = edit(user, QStringLiteral("Edit8"));
    EditLastName = edit(user, QStringLiteral("Edit9"));
    EditUserName = edit(user, QStringLiteral("Edit10"));
    EditPassword = edit(user, QStringLiteral("Edit11"), {}, true);
    EditPasswordRepeat = edit(user, QStringLiteral("Edit12"), {}, true);
    EditCompany = edit(user, QStringLiteral("Edit13"));
    EditCompanySecond = edit(user, QStringLiteral("Edit14"));
    EditYearTitle = edit(user, QStringLiteral("Edit15"));
    EditYearStart = latinEdit(user, QStringLiteral("Edit16"));
    EditYearEnd = latinEdit(user, QStringLiteral("Edit17"));
    // Ten characters hold a date with a four-digit year and separators, such as 1403/01/01.
    EditYearStart->setMaxLength(10);
    EditYearEnd->setMaxLength(10);
    setKind(EditPersonnel, FieldKind::Number);
    setKind(EditPort, FieldKind::Number);
    setKind(EditYearStart, FieldKind::Date);
    setKind(EditYearEnd, FieldKind::Date);
    uf->addRow(LoginText::PersonnelNumber, EditPersonnel);
    uf->addRow(LoginText::FirstName, EditFirstName);
    uf->addRow(LoginText::LastName, EditLastName);
    uf->addRow(LoginText::UserNameLabel, EditUserName);
    uf->addRow(LoginText::Password, EditPassword);
    uf->addRow(LoginText::PasswordRepeat, EditPasswordRepeat);
    cf->addRow(QStringLiteral("شرکت، ") + LoginText::CompanyFirstPart, EditCompany);
    cf->addRow(QStringLiteral("شرکت، ") + LoginText::CompanySecondPart, EditCompanySecond);
    cf->addRow(QStringLiteral("سال مالي، شرح"), EditYearTitle);
    cf->addRow(QStringLiteral("سال مالي، ") + LoginText::YearStart, EditYearStart);
    cf->addRow(QStringLiteral("سال مالي، ") + LoginText::YearEnd, EditYearEnd);
    v->addWidget(user);

    BitBtn1 = SetupButton(this, QStringLiteral("BitBtn1"), QStringLiteral("نصب "));
    BitBtn2 = SetupButton(this, QStringLiteral("BitBtn2"), QStringLiteral("SQL"));
    BitBtn3 = SetupButton(this, QStringLiteral("BitBtn3"), QStringLiteral("بازگشت"));
    BitBtn4 = SetupButton(this, QStringLiteral("BitBtn4"), QStringLiteral("خروج"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn4);
    v->addSpacing(6);
    v->addLayout(buttons);

    // One signal covers both buttons: radio buttons with the same parent exclude each other, so
    // choosing either one toggles RadioSqlite.
    connect(RadioSqlite, &QRadioButton::toggled, this, &TForm_Tondrel3_install::showDatabaseKind);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_Tondrel3_install::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_Tondrel3_install::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm_Tondrel3_install::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm_Tondrel3_install::BitBtn4Click);
    // Brings the server fields in line with the initial SQLite choice, since no toggled signal has
    // reached the slot so far. Without it they would start enabled.
    showDatabaseKind();
}

// Disabling keeps the text, so switching to SQLite and back loses nothing that was typed.
void TForm_Tondrel3_install::showDatabaseKind() { m_server->setEnabled(RadioPostgres->isChecked()); }

// Replaces all the targets, not just the visible folder, and overwrites whatever was typed in
// Edit1.
void TForm_Tondrel3_install::setTargets(const Targets &targets)
{
    m_targets = targets;
    Edit1->setText(targets.programFolder);
}

// Reads the server fields even when SQLite is chosen; `kind` tells the receiver which choice is
// meant. It also works while the window is closed, which TForm_sql_install relies on.
DatabaseChoice TForm_Tondrel3_install::databaseChoice() const
{
    DatabaseChoice d;
    d.kind = RadioPostgres->isChecked() ? DatabaseChoice::Kind::PostgreSQL : DatabaseChoice::Kind::SQLite;
    d.host = EditHost->text().trimmed();
    bool ok = false;
    const int port = EditPort->text().trimmed().toInt(&ok);
    // Text that is not a number becomes port 0: "5433" gives 5433, an empty field gives 0.
    d.port = ok ? port : 0;
    d.name = EditDatabase->text().trimmed();
    d.role = EditRole->text().trimmed();
    // Not trimmed, unlike the other fields, because spaces can be part of a password.
    d.password = EditRolePassword->text();
    return d;
}

// Copies the fields into a Request and runs install() within the click, so the handler goes on
// only when the installation has finished or failed.
void TForm_Tondrel3_install::BitBtn1Click()
{
    Request request;
    request.mediaFolder = MediaFolder();
    request.targets = m_targets;
    // Only the request's copy takes the typed folder; m_targets keeps the one it was given.
    request.targets.programFolder = Edit1->text().trimmed();
    request.database = databaseChoice();
    // A reference, so the assignments below fill the request itself. The values go in as typed,
    // untrimmed, whether or not the database already has a user.
    LoginRules::FirstUser &u = request.firstUser;
    u.personnel = EditPersonnel->text();
    u.firstName = EditFirstName->text();
    u.lastName = EditLastName->text();
    u.userName = EditUserName->text();
    u.password = EditPassword->text();
    u.passwordRepeat = EditPasswordRepeat->text();
    u.companyName = EditCompany->text();
    u.companyLastName = EditCompanySecond->text();
    u.yearTitle = EditYearTitle->text();
    u.yearStart = EditYearStart->text();
    u.yearEnd = EditYearEnd->text();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Outcome outcome = install(request);
    // Each setOverrideCursor needs one restoreOverrideCursor, as Qt stacks them. It is restored
    // before the message, which would otherwise appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (outcome.done)
        ShowMessage(outcome.message);
    else
        ShowWarning(outcome.message);
}

// Passes on the current choice whichever radio button is checked, and installs nothing.
void TForm_Tondrel3_install::BitBtn2Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Probe probe = probeServer(databaseChoice());
    QApplication::restoreOverrideCursor();
    if (probe.answers)
        ShowMessage(probe.message);
    else
        ShowWarning(probe.message);
}

// Ends this dialog's exec(), which returns control to the menu in TForm_page1::BitBtn2Click.
void TForm_Tondrel3_install::BitBtn3Click() { close(); }

void TForm_Tondrel3_install::BitBtn4Click()
{
    close();
    EndSetupProgram();
}

} // namespace Setup
