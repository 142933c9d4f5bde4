// What only the persons windows do: the search strip's list, one card per
// person, the card area hidden with its last card, and the register's save.

#include "TestDatabase.h"

#include "LedgerWindowsTest.h"
#include "db/Database.h"
#include "windows/persons/FrameCRM.h"
#include "windows/persons/PersonSearch.h"
#include "windows/persons/UnitAcc.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

class PersonsWindowsBase : public DbTest {
protected:
    static inline const QString Year = QStringLiteral("1403");
};

class PersonsWindowsTest : public LedgerWindowsTest<PersonsWindowsBase> {
protected:
    void registerForms() override { RegisterPersonsWindows(); }
};

TEST_F(PersonsWindowsTest, OnePersonOneCardAndTheLastCardClosedHidesTheArea)
{
    // The setting and all rows must exist before the strip is built and searched.
    Settings::setCurrentValue(QStringLiteral("hagighi"), QStringLiteral("1"));
    // The account's name differs from the person's own, so the checks on Edit3 and on the tab
    // caption show which table each text comes from.
    Db::exec(
        db,
        QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup) VALUES (10, '1403', 'حساب علي', '1')"));
    Db::exec(db,
             QStringLiteral(
                 "INSERT INTO acc (r_year, code, name, lastName, mobile) VALUES (1403, 10, 'علي', 'احمدي', '0912')"));
    Db::exec(db, QStringLiteral("INSERT INTO acc (r_year, code, name, lastName) VALUES (1403, 11, 'رضا', 'کريمي')"));
    QWidget area;
    TPersonSearch strip(&area);
    area.resize(900, 600);
    // One word is the last name of person 10, the other the name of person 11, so both are found
    // although neither person matches both words.
    strip.Edit1->setText(QStringLiteral("احمدي رضا"));
    strip.search();
    ASSERT_EQ(strip.found().size(), 2);
    strip.Edit1->setText(QStringLiteral("احمدي"));
    strip.search();
    // The argument is a position in the last search result, so each opening needs its own search
    // first. The second search reaches person 10 again by mobile number and must reuse the card
    // already open.
    strip.openPerson(0);
    strip.Edit1->setText(QStringLiteral("0912"));
    strip.search();
    strip.openPerson(0);
    ASSERT_EQ(strip.PageControl2->count(), 1);
    EXPECT_EQ(strip.PageControl2->tabText(0), QStringLiteral("10 علي احمدي"));
    TFrameCRM *card = strip.card(0);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->objectName(), QStringLiteral("NFrameCRM1"));
    EXPECT_EQ(card->Edit3->text(), QStringLiteral("حساب علي"));
    EXPECT_EQ(card->Edit8->text(), QStringLiteral("0912"));
    EXPECT_TRUE(strip.Edit1->text().isEmpty());
    EXPECT_FALSE(strip.Panel2->isHidden());

    // The tab control knows the page, not the card inside it, so the lookup goes through the
    // card's parent.
    EXPECT_EQ(strip.PageControl2->tabText(strip.PageControl2->indexOf(strip.newPerson()->parentWidget())),
              Persons::Text::NewPerson);
    // Closing from the last card down keeps the lower indexes valid while pages disappear.
    for (int i = strip.PageControl2->count() - 1; i >= 0; --i) {
        strip.card(i)->BitBtn1->click();
        QElapsedTimer t;
        t.start();
        // The page may still be there when the click returns, so events are processed until it
        // goes. After two seconds the loop gives up and the count check below fails.
        while (strip.PageControl2->count() > i && t.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(strip.PageControl2->count(), 0);
    EXPECT_TRUE(strip.Panel2->isHidden());
    // The counter does not fall when cards close: person 10 and the new person make 2, and
    // reopening person 10 added nothing.
    EXPECT_EQ(strip.counter(), 2);
}

TEST_F(PersonsWindowsTest, RegisterSavesForTheYearAndFillsFromTheCode)
{
    TformAcc form;
    form.sEdit1->setText(QStringLiteral("12"));
    // Typed with the Persian yeh; the row is expected to hold the Arabic one.
    form.sEdit2->setText(QStringLiteral("مریم"));
    form.save();
    EXPECT_TRUE(form.sEdit1->text().isEmpty());
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT name FROM acc WHERE r_year = 1403 AND code = 12")).toString(),
              QStringLiteral("مريم"));
    form.sEdit1->setText(QStringLiteral("12"));
    // Called directly because the test moves no focus. The save emptied the form, so the name can
    // only come from the stored row.
    form.codeLeft();
    EXPECT_EQ(form.sEdit2->text(), QStringLiteral("مريم"));
}
