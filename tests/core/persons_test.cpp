// The persons register: save per fiscal year and the search by the words
// of the nine contact columns.

#include "TestDatabase.h"

#include "db/Database.h"
#include "db/RowEdits.h"
#include "persons/Persons.h"
#include "ui/MessageService.h"

using Persons::Person;

class PersonsTest : public DbTest {
protected:
    static inline const QString Year = QStringLiteral("1403");

    void add(qint64 code, const QString &name, const QString &last, const QString &tel = {},
             const QString &address = {})
    {
        Person p;
        p.name = name;
        p.lastName = last;
        p.tel = tel;
        p.address = address;
        Persons::save(db, Year, QString::number(code), p);
    }
    QList<qint64> found(const QString &text)
    {
        QList<qint64> out;
        for (const Person &p : Persons::search(db, Year, text))
            out << p.code;
        return out;
    }
};

TEST_F(PersonsTest, SearchFindsAnyWordInAnyColumnSpacesIgnored)
{
    add(10, QStringLiteral("علي"), QStringLiteral("احمدي"), QStringLiteral("021 555"));
    add(11, QStringLiteral("رضا"), QStringLiteral("کريمي"), {}, QStringLiteral("تهران، خيابان 50% تخفيف"));
    add(12, QStringLiteral("مريم"), QStringLiteral("سلطاني"), QStringLiteral("0311"));
    Persons::save(db, QStringLiteral("1404"), QStringLiteral("13"),
                  Person{0, QStringLiteral("علي"), {}, {}, {}, {}, {}, {}, {}, {}});

    struct Case {
        QString text;
        QList<qint64> expected;
    } cases[] = {
        {QStringLiteral("احمدي سلطاني"), {10, 12}}, // either word, another year ignored
        {QStringLiteral(" "), {10, 11, 12}},        // a leading space matches every person
        {QStringLiteral("021555"), {10}},           // spaces of the stored value ignored
        {QStringLiteral("کریمی"), {11}},            // Persian kaf and yeh typed, Arabic stored
        {QStringLiteral("50%"), {11}},              // LIKE characters are plain text
        {QStringLiteral("%"), {11}},
        {QStringLiteral("_"), {}},
        {QStringLiteral("x x x x x x x x x x مريم"), {}}, // the eleventh word is not taken
        {QStringLiteral("x  x x x x x x x مريم"), {12}},  // the tenth piece is
        {QStringLiteral("') OR 1=1 --"), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(found(c.text), c.expected) << c.text.toStdString();
}

TEST_F(PersonsTest, SaveReplacesTheYearsRowOrAppendsItNormalised)
{
    add(10, QStringLiteral("علی"), QStringLiteral("یکم"));
    add(10, QStringLiteral("کاوه"), QStringLiteral("دوم"), QStringLiteral("021"));
    Persons::save(db, QStringLiteral("1404"), QStringLiteral("۱۰"),
                  Person{0, QStringLiteral("سال بعد"), {}, {}, {}, {}, {}, {}, {}, {}});
    const auto p = Persons::find(db, Year, 10);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->name, QStringLiteral("كاوه"));
    EXPECT_EQ(p->tel, QStringLiteral("021"));
    EXPECT_EQ(Persons::all(db, Year).size(), 1);
    EXPECT_EQ(Persons::find(db, QStringLiteral("1404"), 10)->name, QStringLiteral("سال بعد"));
    for (const QString &bad : {QString(), QStringLiteral("12a"), QStringLiteral("1 OR 1=1")})
        EXPECT_THROW(Persons::save(db, Year, bad, Person{}), UserError) << bad.toStdString();
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM acc")).toInt(), 2);
}

TEST_F(PersonsTest, AnEditWritesOnlyWhatTheWindowChangedAndRefusesAFieldChangedMeanwhile)
{
    add(10, QStringLiteral("خريدار"), QStringLiteral("يکم"), QStringLiteral("021"), QStringLiteral("قديم"));
    // The window shows person 10; meanwhile an invoice on another
    // workstation records the buyer's national code, address and phone.
    const Person shown = *Persons::find(db, Year, 10);
    const QSqlDatabase other = TestDb::openSecond(connectionName, connectionName + QStringLiteral("_other"));
    Db::exec(other,
             QStringLiteral("UPDATE acc SET nacode = '0012345678', address = 'تازه', tel = '022' WHERE code = 10"));
    // The window changes the mobile only: the invoice's data stay.
    Person typed = shown;
    typed.mobile = QStringLiteral("0912");
    Persons::save(db, Year, QStringLiteral("10"), typed, &shown);
    Person now = *Persons::find(db, Year, 10);
    EXPECT_EQ(now.mobile, QStringLiteral("0912"));
    EXPECT_EQ(now.nacode, QStringLiteral("0012345678"));
    EXPECT_EQ(now.address, QStringLiteral("تازه"));
    EXPECT_EQ(now.tel, QStringLiteral("022"));
    // A field the window changed and the other workstation changed too:
    // refused, nothing written; the same value on both is no conflict.
    typed.tel = QStringLiteral("023");
    typed.email = QStringLiteral("a@b.c");
    try {
        Persons::save(db, Year, QStringLiteral("10"), typed, &shown);
        ADD_FAILURE() << "saved over the other workstation's phone";
    } catch (const UserError &e) {
        EXPECT_EQ(e.message(), Db::rowChangedMessage());
    }
    now = *Persons::find(db, Year, 10);
    EXPECT_EQ(now.tel, QStringLiteral("022"));
    EXPECT_TRUE(now.email.isEmpty());
    typed.tel = QStringLiteral("022");
    Persons::save(db, Year, QStringLiteral("10"), typed, &shown);
    EXPECT_EQ(Persons::find(db, Year, 10)->email, QStringLiteral("a@b.c"));
    Db::close(connectionName + QStringLiteral("_other"));
}
