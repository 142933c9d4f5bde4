#pragma once
// Shared set-up of the billing tests: a fresh database with a small chart
// (subsidiary accounts and detail accounts of the groups the settings name),
// the complex's tables as the main menu makes them, and row writers.

#include "AnsweringTest.h"
#include "Settings.h"
#include "db/Database.h"
#include "ui/MessageService.h"

#include <QVariantList>

class BillingTest : public AnsweringTest {
protected:
    void SetUp() override
    {
        AnsweringTest::SetUp();
        setDetailGroups();
    }
    /// The detail groups the billing tests' rows belong to, in the settings.
    static void setDetailGroups()
    {
        Settings s = Settings::current();
        s.setValue(QStringLiteral("hagighi"), QStringLiteral("2"));
        s.setValue(QStringLiteral("personal"), QStringLiteral("3"));
        s.setValue(QStringLiteral("markaze_hazineh"), QStringLiteral("4"));
        s.setValue(QStringLiteral("Amvaltafgroup"), QStringLiteral("5"));
        Settings::setCurrent(s);
    }

    void subsidiary(const QString &code, const QString &name = QStringLiteral("معین"), const QString &year = Year)
    {
        Db::exec(db, QStringLiteral("INSERT INTO moein (r_year, code, moein) VALUES (?, ?, ?)"), {year, code, name});
    }
    void detail(int code, const QString &group, const QString &name, const QString &year = Year)
    {
        Db::exec(db, QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup) VALUES (?, ?, ?, ?)"),
                 {code, year, name, group});
    }
    /// The complex's tables as the main menu's items make them.
    void complexTables()
    {
        Db::exec(
            db,
            QStringLiteral("CREATE TABLE DunkaroSetting (r_year INTEGER NOT NULL, daramadcharge INTEGER NULL, "
                           "daramadEjareh INTEGER NULL, bedehkaran INTEGER NULL, bedehkariVahedKhali INTEGER NULL, "
                           "PRIMARY KEY (r_year))"));
        Db::exec(db,
                 QStringLiteral(
                     "CREATE TABLE Dunkaro (r_year INTEGER NOT NULL, tabagheh INTEGER NOT NULL, vahed VARCHAR(50) "
                     "NOT NULL, tafsilMalek INTEGER NULL, sharhMalek VARCHAR(100), tafsilMostajer INTEGER NULL, "
                     "sharhMostajer VARCHAR(100), Datestart VARCHAR(10), DateEnd VARCHAR(10), Ejareh BIGINT NULL, "
                     "sharg BIGINT NULL, PRIMARY KEY (r_year, tabagheh, vahed))"));
    }
};
