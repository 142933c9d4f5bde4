/*
 * Checks how companies are saved, how their fiscal years are created and which logo files are
 * taken, first through the rule functions and later through the company window itself. The rule
 * tests call a function, compare its return code or exception, and then read the tables with SQL
 * to see what was really written. The window tests fill the form's fields, run its button handler
 * and compare the recorded messages as well. A company has to be saved before a year is made for
 * it, and several tests reuse a year that already carries a small chart.
 */
#include "KeyInput.h"
#include "Session.h"
#include "TestDatabase.h"
#include "company/CompanyRules.h"
#include "db/DbTexts.h"
#include "windows/company/Unit_company.h"
#include "ui/MessageService.h"

#include <QBuffer>
#include <QFile>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The cast is unchecked, so it holds only while the installed service is a
// RecordingMessageService.
RecordingMessageService &messages() { return static_cast<RecordingMessageService &>(MessageService::instance()); }

// Reads a single value as a number. A NULL or non-numeric value would also come out as 0, so pass
// it COUNT queries only.
int count(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {})
{
    return Db::scalar(db, sql, binds).toInt();
}

class CompanyTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The message service is reached through a shared instance, so texts recorded by an
        // earlier test would otherwise still be there.
        messages().clear();
        // A window test below sets the session's fiscal year; without this reset the next test
        // would start with that year.
        Session() = SessionContext();
    }
    // Goes through SaveCompany rather than a plain INSERT, so the company gets everything a real
    // save writes, such as its row in arm.
    void company(int coId, const QString &name)
    {
        CompanyFields f;
        f.code = QString::number(coId);
        f.name = name;
        SaveCompany(db, f);
    }
    // A year of a company with a small chart, detail accounts and persons.
    int yearWithChart(int coId)
    {
        int code = 0;
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning
        // void and this one returns the year code.
        EXPECT_EQ(CreateFirstYear(db, {}, coId, "1390", "1390/01/01", "1390/12/29", false, &code), 0);
        // The year code is bound as text for kol, moein and accountent and as a number for the
        // other tables; the queries in the tests keep to the same split.
        const QString y = QString::number(code);
        // The balance of 500 and the mahiat of 4 are markers: a copied row must lose the first and
        // keep the second.
        Db::exec(
            db,
            "INSERT INTO kol (r_year, code, kol, bedehkar, flag, TYPE_KOL, mahiat) VALUES (?, '11', 'دارايي', 500, TRUE, 2, 4)",
            {y});
        // Here bedehkar and bodjeh must come out NULL in a new year, while daryaft and
        // damaneh1_start must survive.
        Db::exec(db,
                 "INSERT INTO moein (r_year, code, moein, bedehkar, bodjeh, daryaft, damaneh1_start) "
                 "VALUES (?, '1101', 'صندوق', 700, 90, TRUE, '10000')",
                 {y});
        Db::exec(db, "INSERT INTO tafsily_for_moein (moein, sath, tafsily, r_year) VALUES ('1101', 1, 3, ?)", {code});
        Db::exec(db, "INSERT INTO accountent (code, r_year, name, tafgroup) VALUES (10001, ?, 'علي', '3')", {y});
        Db::exec(db, "INSERT INTO acc (r_year, code, name, tel) VALUES (?, 10001, 'علي', '021')", {code});
        // The changed name shows later whether the months were copied from this year or made
        // afresh.
        Db::exec(db, "UPDATE month SET name = ? WHERE r_year = ? AND code = 1", {QStringLiteral("ماه يک"), code});
        return code;
    }
};

} // namespace

TEST_F(CompanyTest, CompanyCodeNameAndOfficersAreCheckedAndStoredWithTheFirstSave)
{
    CompanyFields f;
    f.code = " ۰۰۴۲ "; // Persian digits, leading zeros
    f.name = "تندرل";
    f.ceo = "مدير";
    // Blanks are trimmed, Persian digits converted and leading zeros dropped, so the text becomes
    // 42, which is also the return value.
    EXPECT_EQ(SaveCompany(db, f), 42);
    // SaveCompany writes the cleaned code back into the struct, so the second save below starts
    // from "42".
    EXPECT_EQ(f.code, "42");
    EXPECT_EQ(Db::scalar(db, "SELECT CEO FROM company WHERE CoId = 42").toString(), "مدير");
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM arm WHERE no = 42"), 1);
    f.address = "تهران";
    SaveCompany(db, f); // the same code replaces the row
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM company"), 1);
    EXPECT_EQ(Db::scalar(db, "SELECT address FROM company WHERE CoId = 42").toString(), "تهران");

    // Each row is one input that must be refused with its own message. The last name has 51
    // characters, one over the limit of 50.
    struct Case {
        QString code, name, message;
    } refused[] = {
        {"4x", "الف", CompanyMessages::badCode()},
        {"", "الف", CompanyMessages::badCode()},
        {"-3", "الف", CompanyMessages::badCode()},
        {"7", "  ", CompanyMessages::noName()},
        {"7", QString(51, QChar(u'ب')), CompanyMessages::tooLong("قسمت اول نام", 50)},
    };
    for (const Case &c : refused) {
        CompanyFields bad;
        bad.code = c.code;
        bad.name = c.name;
        try {
            SaveCompany(db, bad);
            // Reached only when SaveCompany did not throw. An exception of another type leaves the
            // loop and fails the test as well.
            ADD_FAILURE() << c.code.toStdString();
        } catch (const UserError &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM company"), 1);
}

TEST_F(CompanyTest, FirstYearGetsCode1354AndMonthsFromItsStartMonth)
{
    company(1, "الف");
    int code = 0;
    ASSERT_EQ(CreateFirstYear(db, {}, 1, "1390-91", "1390/07/01", "1391/06/31", true, &code), 0);
    EXPECT_EQ(code, 1354);
    // Here no_month is the position within the fiscal year and code is the calendar month, so the
    // order shows where the year begins.
    QSqlQuery q = Db::exec(db, "SELECT code, no_month, name FROM month WHERE r_year = 1354 ORDER BY no_month");
    QList<int> codes;
    while (q.next()) {
        codes << q.value(0).toInt();
        EXPECT_FALSE(q.value(2).toString().isEmpty());
    }
    // The year starts on 1390/07/01, so month 7 comes first, the count runs to 12 and then goes on
    // from 1 to 6.
    EXPECT_EQ(codes, (QList<int>{7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Db::scalar(db, "SELECT name FROM month WHERE r_year = 1354 AND code = 7").toString(), "مهر");
    // A company that already has a year is refused the first-year path.
    EXPECT_EQ(CreateFirstYear(db, {}, 1, "دوم", "1391/07/01", "1392/06/31", false), 6);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM r_year"), 1);
}

TEST_F(CompanyTest, FirstYearOfASecondCompanyCopiesTheChartOfTheSessionYearWithoutBalances)
{
    company(1, "الف");
    company(2, "ب");
    const int year = yearWithChart(1);
    int code = 0;
    // The second argument names the year to copy from, here the year of company 1, although the
    // new year belongs to company 2.
    ASSERT_EQ(CreateFirstYear(db, QString::number(year), 2, "1400", "1400/01/01", "1400/12/29", true, &code), 0);
    // Year codes run on across companies: after 1354 for company 1, the first year of company 2
    // gets 1355.
    EXPECT_EQ(code, year + 1);
    const QString y = QString::number(code);
    // One row with a NULL balance proves both that the account was copied and that its 500 was
    // left behind.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM kol WHERE r_year = ? AND bedehkar IS NULL", {y}), 1);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM moein WHERE r_year = ? AND bedehkar IS NULL", {y}), 1);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM tafsily_for_moein WHERE r_year = ?", {code}), 1);
    EXPECT_EQ(Db::scalar(db, "SELECT name FROM month WHERE r_year = ? AND code = 1", {code}).toString(), "ماه يک");
}

TEST_F(CompanyTest, NewYearCarriesTheYearBoundRowsInOneTransaction)
{
    company(1, "الف");
    const int year = yearWithChart(1);
    int code = 0;
    // 1391 is a leap year of the Persian calendar, so 12/30 is a valid last day here.
    ASSERT_EQ(creat_new_year(db, year, "1391", "1391/01/01", "1391/12/30", 1, &code), 0);
    const QString y = QString::number(code);
    EXPECT_EQ(Db::scalar(db, "SELECT CoId FROM r_year WHERE r_year = ?", {code}).toInt(), 1);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM month WHERE r_year = ?", {code}), 12);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM kol WHERE r_year = ? AND bedehkar IS NULL AND mahiat = 4", {y}), 1);
    EXPECT_EQ(count(db,
                    "SELECT COUNT(*) FROM moein WHERE r_year = ? AND bedehkar IS NULL AND bodjeh IS NULL "
                    "AND daryaft = TRUE AND damaneh1_start = '10000'",
                    {y}),
              1);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM tafsily_for_moein WHERE r_year = ?", {code}), 1);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM accountent WHERE r_year = ?", {y}), 1);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM acc WHERE r_year = ? AND tel = '021'", {code}), 1);

    // Refusals: nothing is written.
    struct Case {
        // Refusals come back as a number, and each row expects a different rule to answer, apart
        // from the two date errors that share 3.
        QString sharh, start, end;
        int coId, error;
    } refused[] = {
        {"1391", "1392/01/01", "1392/12/29", 1, 1},     // the description exists
        {"1391 bis", "1391/06/01", "1392/05/31", 1, 2}, // overlaps 1391
        {"1393", "1393/12/30", "1394/12/29", 1, 3},     // 1393 is not a leap year
        {"1393", "1394/01/01", "1393/01/01", 1, 3},     // start after end
        {"1393", "1393/01/01", "1393/12/29", 9, 4},     // no such company
    };
    // Counted after the successful year above, so any refused case that still wrote a row would
    // raise it.
    const int years = count(db, "SELECT COUNT(*) FROM r_year");
    for (const Case &c : refused)
        EXPECT_EQ(creat_new_year(db, year, c.sharh, c.start, c.end, c.coId), c.error) << c.sharh.toStdString();
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM r_year"), years);

    // A failure in the middle (a stray month row of the next code makes the
    // months fail after the chart was copied) leaves no trace of the year.
    Db::exec(db, "INSERT INTO month (r_year, code, name, no_month) VALUES (?, 1, 'x', 1)", {code + 1});
    // A refusal returns a code, but a database failure is thrown. The new year would take code +
    // 1, whose month 1 is already occupied.
    EXPECT_THROW(creat_new_year(db, code, "1392", "1392/01/01", "1392/12/29", 1), DbError);
    Db::exec(db, "DELETE FROM month WHERE r_year = ?", {code + 1});
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM r_year"), years);
    // The chart is copied before the months fail, so zero rows here show that the copy was rolled
    // back too.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM kol WHERE r_year = ?", {QString::number(code + 1)}), 0);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM accountent WHERE r_year = ?", {QString::number(code + 1)}), 0);
}

TEST_F(CompanyTest, OnlyABitmapIsKeptAsTheLogo)
{
    company(1, "الف");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The order matters: the BMP is stored first, so the empty logo expected after the JPG means
    // that a refused picture also leaves the earlier one gone.
    for (const char *format : {"BMP", "JPG"}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, format));
        const bool bitmap = QByteArray(format) == "BMP";
        EXPECT_EQ(StoreCompanyLogo(db, 1, bytes, QByteArray(format).toLower() == "jpg" ? "jpeg" : "bmp"), bitmap);
        EXPECT_EQ(CompanyLogo(db, 1).isEmpty(), !bitmap) << format;
    }
}

TEST_F(CompanyTest, WindowChecksTheNewYearAndCreatesTheFirstAndTheSecondYear)
{
    company(1, "الف");
    TForm_company form;
    form.setDatabase(db);
    form.PageControl1()->setCurrentIndex(1);
    auto *company = form.findChild<QComboBox *>("ComboBox2");
    auto *sharh = form.findChild<QComboBox *>("ComboBox3");
    ASSERT_EQ(company->count(), 1);
    // The combo box shows the company's name and keeps its code in the Hint property.
    EXPECT_EQ(company->property("Hint").toString(), "1");

    sharh->setEditText("1402");
    form.edit("Edit9")->setText("1402/01/01");
    // Start and end on the same day count as a wrong order, so a year must end after it starts.
    form.edit("Edit10")->setText("1402/01/01");
    form.BitBtn2Click();
    EXPECT_EQ(messages().last(), CompanyMessages::dateOrder());
    form.edit("Edit10")->setText("1402/13/01");
    form.BitBtn2Click();
    EXPECT_NE(messages().last(), CompanyMessages::dateOrder()); // the date check's own message
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM r_year"), 0);

    form.edit("Edit10")->setText("1402/12/29");
    messages().clear();
    form.BitBtn2Click(); // the first year: no message but the question
    // Comparing the whole list, not just the last text, proves that no success or error message
    // followed the question.
    EXPECT_EQ(messages().texts(), QStringList{CompanyMessages::confirmNewYear()});
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM r_year WHERE CoId = 1"), 1);
    EXPECT_EQ(sharh->currentText(), "1402");

    // 1354 is the code the first year received. With a session year set, the same button now
    // creates a following year.
    Session().fiscalYear = "1354";
    sharh->setEditText("1403");
    form.edit("Edit9")->setText("1403/01/01");
    form.edit("Edit10")->setText("1403/12/30");
    form.BitBtn2Click();
    EXPECT_EQ(messages().last(), CompanyMessages::newYearCreated());
    sharh->setEditText("1403");
    form.BitBtn2Click();
    // The description 1403 is taken by now, so the window reports error 1, the same number
    // creat_new_year returns for a repeated description.
    EXPECT_EQ(messages().last(), CompanyMessages::newYearFailed(1));
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM r_year WHERE CoId = 1"), 2);
}

TEST_F(CompanyTest, FiscalYearDatesTakeEveryDigitFormAndNothingButDates)
{
    company(1, "الف");
    TForm_company form;
    form.setDatabase(db);
    form.PageControl1()->setCurrentIndex(1);
    form.findChild<QComboBox *>("ComboBox3")->setEditText("1402");
    QLineEdit *start = form.edit("Edit9");
    QLineEdit *end = form.edit("Edit10");
    start->clear();
    end->clear();
    TypeText(start, "۱۴۰۲/۰۱/۰۱");
    // Arabic digits with a stray letter: the x is dropped while typing and the slashes stay.
    TypeText(end, "١٤٠٢x/١٢/٢٩");
    EXPECT_EQ(start->text(), "1402/01/01");
    EXPECT_EQ(end->text(), "1402/12/29");
    messages().clear();
    form.BitBtn2Click();
    EXPECT_EQ(messages().texts(), QStringList{CompanyMessages::confirmNewYear()});
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM r_year WHERE start_date = '1402/01/01' AND end_date = '1402/12/29'"), 1);

    QLineEdit *code = form.edit("Edit8");
    code->clear();
    // Mixes a Persian 4, a letter and an Arabic 2; only the digits remain, in Latin form.
    TypeText(code, "۴a٢");
    EXPECT_EQ(code->text(), "42");
}

TEST_F(CompanyTest, TheDatabaseByAnyOfItsNamesIsNotReadAsALogo)
{
    if (TestDb::usingPostgres())
        GTEST_SKIP() << "PostgreSQL's files are the server's";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = db.databaseName();
    // The hard link is made beside the database because a hard link cannot cross file systems, and
    // the temporary folder may be on another one.
    const QString hard = file + QStringLiteral(".bmp");
    const QString soft = dir.filePath(QStringLiteral("logo.bmp"));
    std::filesystem::create_hard_link(file.toStdString(), hard.toStdString());
    std::filesystem::create_symlink(file.toStdString(), soft.toStdString());
    TForm_company form;
    form.setDatabase(db);
    // SQLite keeps its write-ahead log and shared memory in the -wal and -shm files, so these
    // names must be refused like the database itself.
    for (const QString &name : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm"), hard, soft}) {
        messages().clear();
        EXPECT_FALSE(form.chooseLogoFile(name));
        EXPECT_TRUE(messages().last().startsWith(DbText::DatabaseFileChosen)) << name.toStdString();
    }
    // This link lies outside the temporary folder, which removes only its own contents. Deleting
    // it drops one name and leaves the database file in place.
    QFile::remove(hard);
    // A picture is still taken.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("red.bmp"))));
    EXPECT_TRUE(form.chooseLogoFile(dir.filePath(QStringLiteral("red.bmp"))));
}
