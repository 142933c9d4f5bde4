/*
 * Runs the login against a test database, from the first user of an empty one to two connections
 * logging in at once. Each test starts with a main window and its startup datasets open, seeds
 * companies, years and users, then fills the login window and presses its button. Seeding comes
 * first, because the login window fills its lists when it is activated. Outcomes are read from the
 * global session, the recorded messages, the tables and the files in the program folder.
 * ExitCleanupState tells whether the closing steps ran: 1 before them, 2 after.
 */
#include "ProgramTest.h"

#include "DataSet.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "windows/FormRegistry.h"
#include "windows/Unit_main_hesabdari.h"
#include "credentials/Credentials.h"
#include "db/DataLink.h"
#include "db/Database.h"
#include "login/AccountTreeLoader.h"
#include "login/LoginRules.h"
#include "windows/login/LoginMenuBar.h"
#include "login/LoginTexts.h"
#include "windows/login/Unit_password_hesabdari.h"
#include "windows/main/SessionFollower.h"
#include "windows/rights/MenuRights.h"
#include "ui/MessageService.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Stores a user in the form the login compares with: the user name normalized and then scrambled,
// the password only as a hash. First and last name are scrambled as given, without normalizing.
void addUser(const QSqlDatabase &db, qint64 nacode, const QString &first, const QString &last, const QString &user,
             const QString &password, int grade)
{
    Db::exec(db,
             QStringLiteral("INSERT INTO T110 (nacode, ffname, llname, Fname, pwhash, premission, Lcode) "
                            "VALUES (?, ?, ?, ?, ?, ?, 1)"),
             {QVariant::fromValue<qlonglong>(nacode), ScrambleText(first), ScrambleText(last),
              ScrambleText(CredentialForm(user)), HashPassword(password), grade});
}

// The table and the condition are pasted into the statement as text, so they should be constants
// of the test; values go through the binds. The default condition counts the whole table.
int count(const QSqlDatabase &db, const QString &table, const QString &where = QStringLiteral("1=1"),
          const QVariantList &binds = {})
{
    return Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), binds).toInt();
}

// Waits for a signal (or a condition) while the event loop runs.
template <class Condition> bool waitFor(Condition done, int ms = 60000)
{
    // The condition is tested before the first wait, so one already met returns at once. It is
    // asked again at the end, so a change in the last round still counts; after the time limit the
    // result is false and the test fails instead of hanging.
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        // A short nested loop delivers events, among them results queued from other threads. A
        // plain sleep would hold those back, and the condition might never come true.
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

// Letters beyond ASCII, so that the hashing and the login also run on such text.
const QString Password = QStringLiteral("رمز-عبور-1");

// A program folder, a main window on the test database and a login window.
class LoginTest : public ProgramTest {
protected:
    // The data link is written before the main window is made, and the startup datasets are opened
    // before any login, which relies on both.
    void SetUp() override
    {
        ProgramTest::SetUp();
        // A fixed date inside 1403, from which the first-user form proposes the year 1403/01/01 to
        // 1403/12/30.
        Session().todayDate = QStringLiteral("1403/05/10");
        // The state is global and a closed window leaves it at 2, so each test sets it back to 1.
        ExitCleanupState = 1;
        writeDataLink(QStringLiteral("Tondrel.udl"));
        window = std::make_unique<TForm_main>();
        attachDataModules(window.get())->openStartupDatasets();
        // A counter takes the place of the exit backup, so closing can be checked without making
        // one. The callback keeps a pointer to the fixture, which outlives the window.
        window->exitBackup = [this](TForm_main &) { ++backups; };
    }
    void TearDown() override
    {
        // The login window was built on the main window and has to go before it. The base is torn
        // down last, once neither window can use the database any more.
        login.reset();
        window.reset();
        ProgramTest::TearDown();
    }

    // The first column of a year is its key, the title is what the user sees: key 1355 shows as
    // 1403. That title exists in both companies, so the chosen company decides between 1355 and
    // 1356.
    void seedCompaniesAndYears()
    {
        // The word that is the first company's name is the second one's last name, so a company
        // can be told only by both parts together.
        Db::exec(db, QStringLiteral("INSERT INTO company (CoId, name, last_name) VALUES (1, 'شرکت', 'نمونه')"));
        Db::exec(db, QStringLiteral("INSERT INTO company (CoId, name, last_name) VALUES (2, 'دیگر', 'شرکت')"));
        const struct {
            int year;
            int coId;
            const char *title;
            const char *start;
            const char *end;
        } years[] = {{1354, 1, "1402", "1402/01/01", "1402/12/29"},
                     {1355, 1, "1403", "1403/01/01", "1403/12/30"},
                     {1356, 2, "1403", "1403/01/01", "1403/12/30"}};
        for (const auto &y : years)
            Db::exec(
                db,
                QStringLiteral("INSERT INTO r_year (r_year, CoId, sharh, start_date, end_date) VALUES (?, ?, ?, ?, ?)"),
                {y.year, y.coId, QString::fromUtf8(y.title), QString::fromUtf8(y.start), QString::fromUtf8(y.end)});
        // Only 1355 gets months, so a switch to another year must leave the month list empty.
        for (int m = 1; m <= 12; ++m)
            Db::exec(db, QStringLiteral("INSERT INTO month (r_year, code, name, no_month) VALUES (1355, ?, ?, ?)"),
                     {m, QStringLiteral("ماه %1").arg(m), m});
        // The names are stored with two trailing blanks, which the account tree is expected to
        // drop.
        for (const auto &[code, name] : {std::pair{"11", "صندوق"}, std::pair{"21", "بستانکاران"}})
            Db::exec(db, QStringLiteral("INSERT INTO kol (r_year, code, kol) VALUES ('1355', ?, ?)"),
                     {QString::fromUtf8(code), QString::fromUtf8(name) + QStringLiteral("  ")});
        // One account in 1354 against two in 1355 makes a switch of year visible in the row count.
        Db::exec(db, QStringLiteral("INSERT INTO kol (r_year, code, kol) VALUES ('1354', '31', 'سرمایه')"));
        // The first two digits of each code are the code of the account above it: 1101 and 1102
        // belong under 11, 2101 under 21.
        for (const auto &[code, name] :
             {std::pair{"1101", "صندوق ریالی"}, std::pair{"1102", "تنخواه"}, std::pair{"2101", "حساب های پرداختنی"}})
            Db::exec(db, QStringLiteral("INSERT INTO moein (r_year, code, moein) VALUES ('1355', ?, ?)"),
                     {QString::fromUtf8(code), QString::fromUtf8(name)});
    }

    // Activation is called by hand because the window is never shown here. A second call replaces
    // the earlier login window, and with it that window's count of failed attempts.
    TForm_password &openLogin()
    {
        login = std::make_unique<TForm_password>(window.get());
        login->FormActivate();
        return *login;
    }

    // An open login window is kept, so attempts made through several calls add up in it. An empty
    // company or year leaves the preset choice alone.
    void typeAndPress(const QString &user, const QString &password, const QString &company = QString(),
                      const QString &year = QString())
    {
        if (!login)
            openLogin();
        login->personal_code->setText(user);
        login->edit2->setText(password);
        // The company goes in before the year, because the years on offer depend on it.
        if (!company.isEmpty())
            login->ComboBox2->setCurrentText(company);
        if (!year.isEmpty())
            login->ComboBox1->setCurrentText(year);
        login->BitBtn2Click();
    }

    // The key under which this machine's row is kept in pi_on.
    QString ownKey() { return window->workstation().addressText(); }

    // Members are destroyed in reverse order, so the login window goes before the main window here
    // too, even if the tear-down did not run.
    std::unique_ptr<TForm_main> window;
    std::unique_ptr<TForm_password> login;
    int backups = 0;
};

} // namespace

TEST_F(LoginTest, EmptyDatabaseOffersTheFirstUserOfTheHighestGrade)
{
    TForm_password &form = openLogin();
    ASSERT_TRUE(form.showsFirstUserForm());
    // The form is never shown, so isVisible would be false for every field. isHidden tells whether
    // a field was hidden on purpose.
    EXPECT_FALSE(form.firstUser.companyName->isHidden());
    EXPECT_FALSE(form.firstUser.yearStart->isHidden());
    EXPECT_EQ(form.firstUser.yearStart->text(), QStringLiteral("1403/01/01"));
    EXPECT_EQ(form.firstUser.yearEnd->text(), QStringLiteral("1403/12/30")); // 1403 is a leap year

    form.firstUser.personnel->setText(QStringLiteral("10001"));
    form.firstUser.firstName->setText(QStringLiteral("علی"));
    form.firstUser.lastName->setText(QStringLiteral("رضایی"));
    // The blanks and the Persian yeh are deliberate: the stored name has to come out trimmed and
    // with Arabic yeh.
    form.firstUser.userName->setText(QStringLiteral(" مدیریت "));
    form.firstUser.password->setText(Password);
    // Differs from the password in its last character only, so the first save must be refused and
    // write no user.
    form.firstUser.passwordRepeat->setText(QStringLiteral("رمز-عبور-2"));
    form.firstUser.companyName->setText(QStringLiteral("بازرگانی"));
    form.firstUser.companyLastName->setText(QStringLiteral("نمونه"));
    form.saveFirstUser();
    EXPECT_EQ(messages().last(), LoginText::PasswordMismatch);
    EXPECT_EQ(count(db, QStringLiteral("T110")), 0);
    EXPECT_TRUE(form.firstUser.password->text().isEmpty()); // never left in the form

    // Both password fields are typed again because the refusal emptied the password. The other
    // fields still hold their values.
    form.firstUser.password->setText(Password);
    form.firstUser.passwordRepeat->setText(Password);
    form.saveFirstUser();
    ASSERT_FALSE(form.showsFirstUserForm()) << messages().last().toStdString();

    // The user: grade 0, names scrambled, the password only as a hash.
    QSqlQuery q = Db::exec(
        db, QStringLiteral("SELECT nacode, ffname, llname, Fname, Lname, pwhash, premission, Lcode FROM T110"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), 10001);
    EXPECT_EQ(UnscrambleText(q.value(1).toString()), QStringLiteral("علی"));
    EXPECT_EQ(UnscrambleText(q.value(2).toString()), QStringLiteral("رضایی"));
    // The user name is stored in its normalized form, while the last name above keeps the letters
    // it was typed with.
    EXPECT_EQ(UnscrambleText(q.value(3).toString()), QStringLiteral("مديريت"));
    EXPECT_TRUE(q.value(4).isNull());
    EXPECT_TRUE(VerifyPassword(q.value(5).toString(), Password));
    EXPECT_EQ(q.value(6).toInt(), 0);
    EXPECT_EQ(q.value(7).toInt(), 1);
    EXPECT_EQ(count(db, QStringLiteral("AccessGrade"), QStringLiteral("code = 0")), 1);
    // The first company and year, with the year's twelve months.
    EXPECT_EQ(
        count(db, QStringLiteral("company"), QStringLiteral("CoId = 1 AND name = ?"), {QStringLiteral("بازرگانی")}), 1);
    // The key of a year is not its title: the first year gets key 1354 and carries 1403 as its
    // title.
    EXPECT_EQ(count(db, QStringLiteral("r_year"), QStringLiteral("r_year = 1354 AND CoId = 1 AND sharh = '1403'")), 1);
    EXPECT_EQ(count(db, QStringLiteral("month"), QStringLiteral("r_year = 1354")), 12);
    EXPECT_EQ(count(db, QStringLiteral("arm"), QStringLiteral("no = 1")), 1);

    // A second first user is refused; then the new user logs in.
    EXPECT_THROW(LoginRules::createFirstUser(db, LoginRules::FirstUser{}), UserError);
    // The login field is filled with the name as typed, trimmed but with its Persian yeh, not with
    // the stored form.
    EXPECT_EQ(form.personal_code->text(), QStringLiteral("مدیریت"));
    EXPECT_EQ(form.ComboBox2->currentText(), QStringLiteral("بازرگانی نمونه"));
    EXPECT_EQ(form.ComboBox1->currentText(), QStringLiteral("1403"));
    typeAndPress(QStringLiteral("مديريت"), Password); // Arabic yeh typed this time
    EXPECT_EQ(GetUserCode(), QStringLiteral("10001")) << messages().last().toStdString();
    EXPECT_EQ(GetFiscalYear(), QStringLiteral("1354"));
}

TEST_F(LoginTest, FirstUserChecksTheirMessages)
{
    // A set of values that passes. Each case below spoils one thing in it, so the message that
    // comes back belongs to that change.
    LoginRules::FirstUser good;
    good.personnel = QStringLiteral("10001");
    good.firstName = QStringLiteral("علی");
    good.lastName = QStringLiteral("رضایی");
    good.userName = QStringLiteral("admin");
    good.password = good.passwordRepeat = QStringLiteral("secret");
    good.companyName = QStringLiteral("شرکت");
    good.yearTitle = QStringLiteral("1403");
    good.yearStart = QStringLiteral("1403/01/01");
    good.yearEnd = QStringLiteral("1403/12/30");
    // The first flag asks for a company, the second for a fiscal year. The last checks turn one of
    // them off and expect its fields to be ignored.
    const LoginRules::FirstRunNeeds all{true, true};
    EXPECT_EQ(LoginRules::checkFirstUser(good, all), QString());

    struct Case {
        std::function<void(LoginRules::FirstUser &)> change;
        QString message;
    };
    // Personnel numbers of four and six digits fail where five pass. " adm " has five characters
    // with its blanks and is still too short, so the length counts after trimming. The short
    // password is changed in both fields, or the mismatch could be reported instead, and 46
    // letters is one over the limit.
    const Case cases[] = {
        {[](auto &u) { u.lastName = QStringLiteral("  "); }, LoginText::FillEverything},
        {[](auto &u) { u.companyName.clear(); }, LoginText::FillEverything},
        {[](auto &u) { u.personnel = QStringLiteral("1000a"); }, LoginText::PersonnelInvalid},
        {[](auto &u) { u.password = u.passwordRepeat = QStringLiteral("abcd"); }, LoginText::TooShort},
        {[](auto &u) { u.userName = QStringLiteral(" adm "); }, LoginText::TooShort},
        {[](auto &u) { u.personnel = QStringLiteral("100001"); }, LoginText::PersonnelLength},
        {[](auto &u) { u.personnel = QStringLiteral("1001"); }, LoginText::PersonnelLength},
        {[](auto &u) { u.firstName = QString(46, QChar(0x0628)); },
         QStringLiteral("نام، نام خانوادگي و نام کاربري نبايد بيش از 45 حرف باشد")},
        {[](auto &u) { u.passwordRepeat = QStringLiteral("secreT"); }, LoginText::PasswordMismatch},
        {[](auto &u) { u.yearEnd = QStringLiteral("1402/12/29"); },
         QStringLiteral("تاريخ پايان سال مالي نبايد قبل از تاريخ شروع آن باشد")},
    };
    for (const Case &c : cases) {
        // A fresh copy for each case, so that no change carries over into the next.
        LoginRules::FirstUser u = good;
        c.change(u);
        EXPECT_EQ(LoginRules::checkFirstUser(u, all), c.message) << c.message.toStdString();
    }
    LoginRules::FirstUser noCompany = good;
    noCompany.companyName.clear();
    EXPECT_EQ(LoginRules::checkFirstUser(noCompany, {false, true}), QString());
    LoginRules::FirstUser badDate = good;
    // There is no thirteenth month. The date is refused when a year is needed and passes unnoticed
    // when it is not.
    badDate.yearStart = QStringLiteral("1403/13/01");
    EXPECT_FALSE(LoginRules::checkFirstUser(badDate, all).isEmpty());
    EXPECT_EQ(LoginRules::checkFirstUser(badDate, {true, false}), QString());
}

TEST_F(LoginTest, TypedNamesAndPasswordsAreComparedInTheirStoredForm)
{
    // This user is added before 20001, so the order of adding differs from the order of the
    // personnel numbers.
    addUser(db, 20002, QStringLiteral("زهرا"), QStringLiteral("کریمی"), QStringLiteral("كاربر"), Password, 1);
    // Two users share one name and one password. The lower personnel number must win, whatever the
    // order of adding.
    addUser(db, 20001, QStringLiteral("اول"), QStringLiteral("همنام"), QStringLiteral("twin"),
            QStringLiteral("same-pass"), 1);
    addUser(db, 20003, QStringLiteral("دوم"), QStringLiteral("همنام"), QStringLiteral("twin"),
            QStringLiteral("same-pass"), 1);
    // A user name stored with a trailing space never matches.
    Db::exec(db, QStringLiteral("INSERT INTO T110 (nacode, Fname, pwhash, premission) VALUES (20004, ?, ?, 1)"),
             {ScrambleText(QStringLiteral("spaced ")), HashPassword(QStringLiteral("spaced-pass"))});

    struct Case {
        QString user;
        QString password;
        qint64 nacode; // 0: refused
    };
    // Besides the plain match, the cases cover blanks around both entries, the Persian keheh typed
    // for the stored kaf, and an empty pair. A typed "spaced " is trimmed to "spaced" and so never
    // equals the stored name with its blank.
    const Case cases[] = {
        {QStringLiteral("كاربر"), Password, 20002},
        {QStringLiteral("  کاربر "), QStringLiteral(" ") + Password, 20002}, // keheh for kaf, blanks
        {QStringLiteral("كاربر"), QStringLiteral("رمز-عبور-2"), 0},
        {QStringLiteral("كاربر2"), Password, 0},
        {QStringLiteral("زهرا"), Password, 0},                        // the first name is not the user name
        {QStringLiteral("twin"), QStringLiteral("same-pass"), 20001}, // the first in personnel order
        {QStringLiteral("spaced"), QStringLiteral("spaced-pass"), 0},
        {QStringLiteral("spaced "), QStringLiteral("spaced-pass"), 0},
        {QString(), QString(), 0},
    };
    // One dataset serves all the cases, so each call has to replace what the call before it left
    // there.
    DataSet users;
    for (const Case &c : cases) {
        // The result is the user's row in the dataset, or -1 for a refusal. On success the dataset
        // also stands on that row.
        const int row = LoginRules::authenticate(users, db, c.user, c.password);
        if (c.nacode == 0) {
            EXPECT_EQ(row, -1) << c.user.toStdString();
            continue;
        }
        ASSERT_GE(row, 0) << c.user.toStdString();
        EXPECT_EQ(users.recNo(), row);
        EXPECT_EQ(users.value(row, QStringLiteral("nacode")).toLongLong(), c.nacode);
        // A negative index means the dataset has no such column.
        EXPECT_LT(users.fieldIndex(QStringLiteral("pwhash")), 0); // the hash never reaches the record
        EXPECT_LT(users.fieldIndex(QStringLiteral("Lname")), 0);
    }

    // Every refusal costs at least one full hash verification, whether the
    // user name exists or not, so failures are never cheaper than the hash.
    for (const QString &user : {QStringLiteral("كاربر"), QStringLiteral("nobody"), QString()}) {
        // The counter runs for the whole program, so only its growth during the one call says
        // anything.
        const quint64 before = PasswordVerifications();
        EXPECT_EQ(LoginRules::authenticate(users, db, user, QStringLiteral("wrong")), -1);
        EXPECT_GE(PasswordVerifications(), before + 1) << user.toStdString();
    }

    // The query log holds the statement and no password.
    QFile log(QDir::current().filePath(QStringLiteral("sql.sql")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("T110")));
    EXPECT_FALSE(logged.contains(QStringLiteral("wrong")));
    EXPECT_FALSE(logged.contains(QStringLiteral("pwhash")));
}

TEST_F(LoginTest, ASuccessfulLoginSetsUpTheWholeSession)
{
    seedCompaniesAndYears();
    addUser(db, 10001, QStringLiteral("علی"), QStringLiteral("رضایی"), QStringLiteral("user1"), Password, 2);
    Db::exec(db, QStringLiteral("INSERT INTO anbar (code, name) VALUES (1, 'مرکزی'), (2, 'فرعی')"));
    Db::exec(db,
             QStringLiteral("INSERT INTO inout_setting (anbar, code, name) VALUES (1, 11, 'رسید'), (2, 11, 'رسید')"));
    // The only rights row is a FALSE for 999402. It must take N402 away from this user and leave
    // N401, as the menu and tree checks below expect.
    Db::exec(db,
             QStringLiteral("INSERT INTO OpAccess (opcode, ocode, lcode, flag) VALUES (10001, '999402', 1, FALSE)"));
    bool changed = false;
    QObject::connect(window.get(), &TForm_main::loggedIn, [&] { changed = true; });

    TForm_password &form = openLogin();
    EXPECT_FALSE(form.showsFirstUserForm());
    // Two companies are on offer, and of the three years only the two of the preset company.
    EXPECT_EQ(form.ComboBox2->count(), 2);
    EXPECT_EQ(form.ComboBox2->currentText(), QStringLiteral("شرکت نمونه"));
    EXPECT_EQ(form.ComboBox1->count(), 2);
    EXPECT_EQ(form.ComboBox1->currentText(), QStringLiteral("1403")); // the last year
    EXPECT_EQ(window->yearCombo()->count(), 2);

    typeAndPress(QStringLiteral("user1"), Password);
    // Nothing below makes sense without a login, so the test stops here and prints the last
    // message as the reason.
    ASSERT_EQ(GetUserCode(), QStringLiteral("10001")) << messages().last().toStdString();
    EXPECT_TRUE(changed);
    EXPECT_TRUE(messages().texts().isEmpty()) << messages().last().toStdString();
    EXPECT_TRUE(form.edit2->text().isEmpty());
    // The field keeps the typed user name; the personnel number is held beside it in a property.
    EXPECT_EQ(form.personal_code->property("Hint").toString(), QStringLiteral("10001"));

    // The session context.
    const SessionContext &s = Session();
    // The session holds both sides of the year: the key 1355 for queries and the title 1403 for
    // display.
    EXPECT_EQ(GetFiscalYear(), QStringLiteral("1355"));
    EXPECT_EQ(s.fiscalYearTitle, QStringLiteral("1403"));
    EXPECT_EQ(s.fiscalYearStart, QStringLiteral("1403/01/01"));
    EXPECT_EQ(s.fiscalYearEnd, QStringLiteral("1403/12/30"));
    EXPECT_EQ(s.userName, QStringLiteral("علی رضایی"));
    EXPECT_EQ(s.userGrade, 2);
    EXPECT_EQ(GetCompanyId(), 1);
    EXPECT_EQ(s.companyName, QStringLiteral("شرکت"));
    EXPECT_EQ(window->statusPanel(4)->text(), QStringLiteral("1403"));
    EXPECT_EQ(window->statusPanel(6)->text(), QStringLiteral("علی رضایی"));
    EXPECT_TRUE(window->windowTitle().startsWith(LoginText::MainCaption));
    // The caption ends with the company's last name, 25 blanks and the year's title, not its key.
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("نمونه") + QString(25, QLatin1Char(' ')) +
                                               QStringLiteral("1403")));

    // The year's datasets, the months and the hand-over row.
    Tbank *b = bank();
    // The two accounts and three subaccounts of 1355. A third account here would be the one of
    // 1354 slipping through.
    EXPECT_EQ(b->T_kol.rowCount(), 2);
    EXPECT_EQ(b->t_moein.rowCount(), 3);
    EXPECT_EQ(bank_sanati()->month.rowCount(), 12);
    EXPECT_EQ(window->monthCombo()->count(), 12);
    EXPECT_EQ(window->monthCombo()->currentText(), QStringLiteral("ماه 1"));
    EXPECT_EQ(b->t_entegal.rowCount(), 1);
    // The hand-over row carries the title of the year, 1403, and not its key.
    EXPECT_EQ(count(db, QStringLiteral("entegal"), QStringLiteral("personel = 10001 AND b20 = '1403'")), 1);
    // Once the user is known, the query log goes to a file whose name begins with the personnel
    // number.
    EXPECT_TRUE(QFile::exists(QDir::current().filePath(QStringLiteral("10001sql.sql"))));

    // The session row, the timers, the menu and its tree.
    EXPECT_EQ(count(db, QStringLiteral("pi_on"), QStringLiteral("pi_no = ? AND active = TRUE AND user_name = '10001'"),
                    {ownKey()}),
              1);
    EXPECT_TRUE(window->heartbeatTimer().isActive());
    EXPECT_TRUE(window->isEnabled());
    // The menu exists only after a successful login, and the next lines use it without a null
    // check.
    ASSERT_TRUE(window->MainMenu1());
    EXPECT_EQ(window->menuBar(), window->MainMenu1());
    EXPECT_TRUE(FindMenuItem(window->MainMenu1(), QStringLiteral("N401"))->isEnabled());
    EXPECT_FALSE(FindMenuItem(window->MainMenu1(), QStringLiteral("N402"))->isEnabled());
    EXPECT_TRUE(window->PageControl1()->findChild<QWidget *>(QStringLiteral("tabsheeta1")));
    EXPECT_FALSE(window->PageControl1()->findChild<QWidget *>(QStringLiteral("tabsheeta2")));
    EXPECT_EQ(window->PageControl1()->currentIndex(), 0);
    // The menu is also written to TreeTable under the user's number. The refused N402 has to be
    // missing there, not merely disabled.
    EXPECT_GT(count(db, QStringLiteral("TreeTable")), 0);
    EXPECT_EQ(count(db, QStringLiteral("TreeTable"), QStringLiteral("personal <> 10001")), 0);
    EXPECT_EQ(count(db, QStringLiteral("TreeTable"), QStringLiteral("child = 'N401'")), 1);
    EXPECT_EQ(count(db, QStringLiteral("TreeTable"), QStringLiteral("child IN ('N402', 'N40012')")), 0);

    // The account tree arrives on the window thread, from the login's year.
    AccountTreeLoader *loader = window->accountTreeLoader();
    QThread *deliveredOn = nullptr;
    // There is no receiver object, so the function runs in the thread that emits the signal, and
    // the current thread tells which one that is.
    QObject::connect(loader, &AccountTreeLoader::loaded, [&] { deliveredOn = QThread::currentThread(); });
    // The tree may have arrived before the connection was made, so the year already loaded counts
    // as well. In that case no thread was recorded and the thread check is skipped.
    ASSERT_TRUE(waitFor([&] { return deliveredOn != nullptr || loader->fiscalYear() == QStringLiteral("1355"); }));
    EXPECT_EQ(loader->fiscalYear(), QStringLiteral("1355"));
    if (deliveredOn) {
        EXPECT_EQ(deliveredOn, window->thread());
    }
    QStringList texts;
    for (const AccountTreeNode &n : loader->nodes())
        texts << n.parent + QLatin1Char('>') + n.text;
    // Each account is followed by its own subaccounts. The text is the code, two blanks and the
    // name for an account, three blanks for a subaccount, and the stored trailing blanks are gone.
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral(">11  صندوق"), QStringLiteral("11>1101   صندوق ریالی"),
                           QStringLiteral("11>1102   تنخواه"), QStringLiteral(">21  بستانکاران"),
                           QStringLiteral("21>2101   حساب های پرداختنی")}));

    // Closing deletes the session row and takes the exit backup once.
    window->close();
    EXPECT_EQ(ExitCleanupState, 2);
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(count(db, QStringLiteral("pi_on")), 0);
    EXPECT_TRUE(QFile::exists(QDir::current().filePath(QStringLiteral("setting.txt"))));
}

TEST_F(LoginTest, WrongCredentialsGiveOneMessageAndTheThirdEndsTheProgram)
{
    seedCompaniesAndYears();
    addUser(db, 10001, QStringLiteral("علی"), QStringLiteral("رضایی"), QStringLiteral("user1"), Password, 2);

    // A wrong password and an unknown user give the same message, so the answer does not tell
    // which part was wrong. Both attempts count in the same login window.
    typeAndPress(QStringLiteral("user1"), QStringLiteral("wrong"));
    typeAndPress(QStringLiteral("nobody"), Password);
    EXPECT_EQ(messages().texts(), (QStringList{LoginText::WrongCredentials, LoginText::WrongCredentials}));
    EXPECT_TRUE(login->edit2->text().isEmpty());
    EXPECT_EQ(count(db, QStringLiteral("pi_on")), 0);
    EXPECT_TRUE(GetUserCode().isEmpty());
    EXPECT_EQ(ExitCleanupState, 1);

    // The third refusal shows its message like the others and then closes the main window, which
    // moves the state to 2.
    typeAndPress(QStringLiteral("nobody"), QStringLiteral("x"));
    EXPECT_EQ(messages().texts().size(), 3);
    EXPECT_EQ(ExitCleanupState, 2); // the main window closed
    EXPECT_EQ(count(db, QStringLiteral("pi_on")), 0);
}

TEST_F(LoginTest, ACorrectLoginAfterTwoWrongOnesSucceeds)
{
    seedCompaniesAndYears();
    addUser(db, 10001, QStringLiteral("علی"), QStringLiteral("رضایی"), QStringLiteral("user1"), Password, 0);
    typeAndPress(QStringLiteral("user1"), QStringLiteral("x1"));
    typeAndPress(QStringLiteral("user1"), QStringLiteral("x2"));
    // The third attempt is the correct one, so two failures must not lock the user out. It also
    // picks the other company, whose only year is 1356.
    typeAndPress(QStringLiteral("user1"), Password, QStringLiteral("دیگر شرکت"));
    EXPECT_EQ(GetUserCode(), QStringLiteral("10001"));
    EXPECT_EQ(GetCompanyId(), 2);
    EXPECT_EQ(GetFiscalYear(), QStringLiteral("1356")); // the year of the chosen company
    EXPECT_EQ(ExitCleanupState, 1);
}

TEST_F(LoginTest, ADatabaseErrorDuringTheLoginLeavesNoSession)
{
    seedCompaniesAndYears();
    addUser(db, 10001, QStringLiteral("علی"), QStringLiteral("رضایی"), QStringLiteral("user1"), Password, 2);
    // With the table gone, the login fails after its earlier writes. The empty pi_on and entegal
    // below show that those were taken back with it.
    Db::exec(db, QStringLiteral("DROP TABLE TreeTable")); // the last write of the login fails

    typeAndPress(QStringLiteral("user1"), Password);
    // The failure is reported once, as an error, and does not escape from the button's handler.
    ASSERT_EQ(messages().shown.size(), 1);
    EXPECT_EQ(messages().shown.last().kind, MessageService::Kind::Error);
    EXPECT_EQ(count(db, QStringLiteral("pi_on")), 0);
    EXPECT_EQ(count(db, QStringLiteral("entegal")), 0);
    EXPECT_TRUE(GetUserCode().isEmpty());
    EXPECT_TRUE(GetFiscalYear().isEmpty());
    // The menu and the heartbeat belong to a login that went through, so a failed one must leave
    // both untouched.
    EXPECT_FALSE(window->MainMenu1());
    EXPECT_FALSE(window->heartbeatTimer().isActive());
    EXPECT_NE(login->result(), QDialog::Accepted);
    EXPECT_EQ(ExitCleanupState, 1); // the login window stays; the user may cancel
}

TEST_F(LoginTest, AYearThatTheCompanyLacksEndsTheProgramWithoutASession)
{
    seedCompaniesAndYears();
    addUser(db, 10001, QStringLiteral("علی"), QStringLiteral("رضایی"), QStringLiteral("user1"), Password, 2);
    // The credentials are right, but 1399 is no year of the company. The program ends with its
    // closing steps and the backup, and neither table gets a row.
    typeAndPress(QStringLiteral("user1"), Password, QString(), QStringLiteral("1399"));
    EXPECT_EQ(ExitCleanupState, 2);
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(count(db, QStringLiteral("pi_on")), 0);
    EXPECT_EQ(count(db, QStringLiteral("entegal")), 0);
}

TEST_F(LoginTest, ASwitchedOffWorkstationIsRefused)
{
    seedCompaniesAndYears();
    addUser(db, 10001, QStringLiteral("علی"), QStringLiteral("رضایی"), QStringLiteral("user1"), Password, 0);
    // A row for this machine already exists and is marked inactive. The user's name, password and
    // grade 0 are all in order, so the refusal can only come from this row.
    Db::exec(
        db,
        QStringLiteral(
            "INSERT INTO pi_on (name, pi_no, start_date, active, user_name) VALUES ('X', ?, '1402/01/01', FALSE, '5')"),
        {ownKey()});
    typeAndPress(QStringLiteral("user1"), Password);
    EXPECT_EQ(messages().texts(), QStringList{LoginText::WorkstationRefused});
    EXPECT_EQ(ExitCleanupState, 2);
    // The inactive row survives with its old start date. If it were deleted or renewed, the next
    // login from this machine would be let in.
    EXPECT_EQ(count(db, QStringLiteral("pi_on"), QStringLiteral("active = FALSE AND start_date = '1402/01/01'")), 1);
    EXPECT_EQ(count(db, QStringLiteral("entegal")), 0);
}

TEST_F(LoginTest, TheYearSwitchChangesOnlyTheYear)
{
    seedCompaniesAndYears();
    addUser(db, 10001, QStringLiteral("علی"), QStringLiteral("رضایی"), QStringLiteral("user1"), Password, 0);
    typeAndPress(QStringLiteral("user1"), Password);
    ASSERT_EQ(GetFiscalYear(), QStringLiteral("1355"));
    // The loader's result reaches the window thread after its thread ends.
    ASSERT_TRUE(waitFor([&] {
        // Both conditions are needed: the thread may have ended while its result still waits in
        // the queue. A late result could otherwise arrive in the middle of the switch.
        return !window->accountTreeLoader()->isRunning() &&
            window->accountTreeLoader()->fiscalYear() == QStringLiteral("1355");
    }));
    // Collects each announced year, so that repeated and refused switches can be told apart at the
    // end.
    QStringList switched;
    QObject::connect(window.get(), &TForm_main::fiscalYearChanged, [&](const QString &y) { switched << y; });

    window->showYearPanel();
    EXPECT_FALSE(window->yearPanel()->isHidden());
    QComboBox *years = window->yearCombo();
    ASSERT_EQ(years->count(), 2);
    EXPECT_EQ(years->currentText(), QStringLiteral("1403"));
    // Button4 steps forward. At the last year it stays there, but the switch still runs and
    // announces 1355 again.
    window->Button4Click(); // already the last year: the same year again
    EXPECT_EQ(GetFiscalYear(), QStringLiteral("1355"));
    // Button5 steps back by one, from 1355 to 1354, and the status panel, hand-over row, accounts
    // and months follow.
    window->Button5Click();
    EXPECT_EQ(GetFiscalYear(), QStringLiteral("1354"));
    EXPECT_EQ(Session().fiscalYearTitle, QStringLiteral("1402"));
    EXPECT_EQ(window->statusPanel(4)->text(), QStringLiteral("1402"));
    EXPECT_EQ(count(db, QStringLiteral("entegal"), QStringLiteral("personel = 10001 AND b20 = '1402'")), 1);
    // 1354 has a single account and no months, so both lists must have been read again.
    EXPECT_EQ(bank()->T_kol.rowCount(), 1);
    EXPECT_EQ(window->monthCombo()->count(), 0);
    EXPECT_TRUE(window->yearPanel()->isHidden());
    EXPECT_EQ(switched, (QStringList{QStringLiteral("1355"), QStringLiteral("1354")}));
    // The rest of the login stays: the account tree keeps the login's year.
    EXPECT_EQ(window->accountTreeLoader()->fiscalYear(), QStringLiteral("1355"));
    // The switch neither adds a session row nor removes the one made at the login.
    EXPECT_EQ(count(db, QStringLiteral("pi_on")), 1);

    // A year that exists in the list but not in the database. Applying it must give the message,
    // keep 1354 and announce nothing.
    years->addItem(QStringLiteral("1399"));
    years->setCurrentIndex(years->count() - 1);
    window->BitBtn2Click();
    EXPECT_EQ(messages().last(), LoginText::YearMissing);
    EXPECT_EQ(GetFiscalYear(), QStringLiteral("1354"));
    EXPECT_EQ(switched.size(), 2);
}

TEST_F(LoginTest, CancelEndsTheProgramWithoutItsClosingSteps)
{
    seedCompaniesAndYears();
    addUser(db, 10001, QStringLiteral("علی"), QStringLiteral("رضایی"), QStringLiteral("user1"), Password, 0);
    // Cancelling ends the program before any session exists, so there is no backup, no
    // setting.txt, and the state stays at 1.
    openLogin().BitBtn3Click();
    EXPECT_TRUE(login->cancelled());
    EXPECT_EQ(ExitCleanupState, 1);
    EXPECT_EQ(backups, 0);
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("setting.txt"))));
}

TEST_F(LoginTest, TwoWorkstationsLogInAtOnceEachWithItsOwnRow)
{
    // A second connection to the same database plays the other workstation. Its name is built from
    // the first one's, so the two cannot collide.
    const QString second = connectionName + QStringLiteral("_w2");
    {
        QSqlDatabase other = TestDb::openSecond(connectionName, second);
        const WorkstationIdentity a{QStringLiteral("PC-A"), {QStringLiteral("10.1.1.1")}};
        const WorkstationIdentity b{QStringLiteral("PC-B"), {QStringLiteral("10.1.1.2")}};
        // A menu with a single item makes each login write one tree row, which keeps the counts
        // below easy to follow.
        QMenuBar menuA;
        menuA.addAction(QStringLiteral("خروج"))->setObjectName(QStringLiteral("N48"));
        QMenuBar menuB;
        menuB.addAction(QStringLiteral("خروج"))->setObjectName(QStringLiteral("N48"));
        // The commit step is called directly with made-up identities, because one program has only
        // one workstation of its own.
        EXPECT_EQ(LoginRules::commitLogin(db, a, QStringLiteral("1403/01/01"), QStringLiteral("10001"),
                                          QStringLiteral("1403"), &menuA),
                  WorkstationSessions::Registration::Made);
        EXPECT_EQ(LoginRules::commitLogin(other, b, QStringLiteral("1403/01/01"), QStringLiteral("10002"),
                                          QStringLiteral("1402"), &menuB),
                  WorkstationSessions::Registration::Made);
        EXPECT_EQ(
            count(db, QStringLiteral("pi_on"), QStringLiteral("pi_no = ? AND user_name = '10001'"), {a.addressText()}),
            1);
        EXPECT_EQ(count(other, QStringLiteral("pi_on"), QStringLiteral("pi_no = ? AND user_name = '10002'"),
                        {b.addressText()}),
                  1);
        // The hand-over rows are kept per user, so both remain, while the tree holds only the
        // later login's row.
        EXPECT_EQ(count(db, QStringLiteral("entegal")), 2);
        // The tree belongs to the last login on any workstation.
        EXPECT_EQ(count(db, QStringLiteral("TreeTable"), QStringLiteral("personal = 10002")), 1);
        EXPECT_EQ(count(db, QStringLiteral("TreeTable")), 1);
        // Each heartbeat goes through its own connection, and neither may remove the other
        // workstation's row.
        WorkstationSessions::heartbeat(db, a.addressText());
        WorkstationSessions::heartbeat(other, b.addressText());
        EXPECT_EQ(count(db, QStringLiteral("pi_on")), 2);
    }
    // The handle named other ended with the block above. Qt complains when a connection is removed
    // while a handle to it is still alive.
    Db::close(second);
}

namespace {

// Stands in for the invoice and weighbridge windows of billing: the tax
// percent into Edit26 (where there is one), aval(1) at the year switch.
class BillingStandIn : public QWidget, public SessionFollower {
    Q_OBJECT
public:
    void followLogin(Tbank &b) override
    {
        if (auto *percent = findChild<QLineEdit *>(QStringLiteral("Edit26")))
            percent->setText(b.t_setting.value(0, QStringLiteral("tax")).toString());
    }
    void followYearSwitch() override { firstActivation = 1; }
    int firstActivation = 0;
};

} // namespace

TEST_F(LoginTest, TheBillingWindowsHearTheLoginAndTheYearSwitch)
{
    seedCompaniesAndYears();
    addUser(db, 10001, QStringLiteral("علی"), QStringLiteral("رضایی"), QStringLiteral("user1"), Password, 0);
    // The UPDATE below changes existing rows only, so an empty table needs a row first.
    if (count(db, QStringLiteral("setting")) == 0)
        Db::exec(db, QStringLiteral("INSERT INTO setting (k) VALUES ('1')"));
    Db::exec(db, QStringLiteral("UPDATE setting SET tax = 9"));
    // The dataset is opened after the update, so its first row holds the tax of 9 that the login
    // passes on.
    bank()->t_setting.open(db, QStringLiteral("SELECT * FROM setting"));
    FormRegistry::registerForm(QStringLiteral("FormBaskool"), [] {
        auto *w = new BillingStandIn;
        (new QLineEdit(w))->setObjectName(QStringLiteral("Edit26"));
        return w;
    });
    FormRegistry::registerForm(QStringLiteral("FormFactor"), [] { return new BillingStandIn; });
    // Both windows are created before the login, since they have to exist in order to hear of it.
    auto *ticket = FormRegistry::get<BillingStandIn>(QStringLiteral("FormBaskool"));
    auto *invoice = FormRegistry::get<BillingStandIn>(QStringLiteral("FormFactor"));

    typeAndPress(QStringLiteral("user1"), Password);
    ASSERT_EQ(GetFiscalYear(), QStringLiteral("1355"));
    EXPECT_EQ(ticket->findChild<QLineEdit *>(QStringLiteral("Edit26"))->text(), QStringLiteral("9"));
    // The login alone must not set this value; only the year switch does.
    EXPECT_EQ(invoice->firstActivation, 0);

    window->showYearPanel();
    window->Button5Click();
    EXPECT_EQ(GetFiscalYear(), QStringLiteral("1354"));
    EXPECT_EQ(invoice->firstActivation, 1);
    FormRegistry::reset();
}

#include "login_test.moc"
