#include "KeyInput.h"
#include "Settings.h"
#include "TestDatabase.h"
#include "settings/SettingsRules.h"
#include "windows/keyboard/KeyboardLayout.h"
#include "windows/settings/Unit_setting.h"
#include "ui/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <gtest/gtest.h>

namespace {

RecordingMessageService &messages() { return static_cast<RecordingMessageService &>(MessageService::instance()); }

QVariant column(const QSqlDatabase &db, const QString &name)
{
    return Db::scalar(db, QStringLiteral("SELECT ") + name + QStringLiteral(" FROM setting WHERE k = '1'"));
}

class SettingsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        messages().clear();
        Settings::load(db);
    }
};

} // namespace

TEST_F(SettingsTest, EveryControlNamesOneColumnOfTheRowOnceAndEveryPageHasItsCaption)
{
    EXPECT_EQ(SettingTabCaptions().size(), 12);
    QStringList columns;
    for (const SettingControl &c : SettingControls())
        if (c.kind != SettingKind::Mirror) {
            EXPECT_FALSE(columns.contains(c.columnName(), Qt::CaseInsensitive)) << c.column;
            columns << c.columnName();
        }
    // Every column exists (the row has 64: k, time_entegal, month_end and
    // access_code are not shown).
    EXPECT_EQ(columns.size(), 60);
    Db::exec(db, "SELECT " + columns.join(", ") + " FROM setting");
    // The group save writes all 42 columns of the eight update buttons.
    EXPECT_EQ(SettingSaveColumns(SettingSave::Group).size(), 42);
    EXPECT_EQ(SettingSaveColumns(SettingSave::Books),
              (QStringList{"pagedaftarroznameh", "pagedaftarkol", "typedaftarnevisi", "paygiri"}));
}

TEST_F(SettingsTest, TypedValuesRoundTripThroughEachSave)
{
    Settings::setCurrentValue("daryafti", "1101,1102");
    Settings::setCurrentValue("Edit10-bank", {}); // unknown keys are harmless
    Settings::setCurrentValue("bank", "4");
    Settings::setCurrentValue("mahsooltafsilygroup", " 7 ");
    Settings::setCurrentValue("tax", "9.5");
    Settings::setCurrentValue("factorForosh", 1);
    Settings::setCurrentValue("tt220Select", true);
    Settings::setCurrentValue("Daramad", "");
    Settings::setCurrentValue("m_bank", "1105, 1106");
    Settings::setCurrentValue("pagedaftarkol", "۳۰"); // Persian digits
    Settings::setCurrentValue("typedaftarnevisi", 2);
    Settings::setCurrentValue("paygiri", "2101");

    SaveSettings(db, SettingSave::Group);
    // Only the group's columns are written by the group save.
    EXPECT_TRUE(column(db, "m_bank").isNull());
    EXPECT_EQ(column(db, "pagedaftarkol").toInt(), 26);
    SaveSettings(db, SettingSave::AccountLists);
    SaveSettings(db, SettingSave::Books);

    Settings::load(db);
    const Settings &s = Settings::current();
    EXPECT_EQ(s.text("daryafti"), "1101,1102");
    EXPECT_EQ(s.text("bank"), "4");
    EXPECT_EQ(s.integer("mahsooltafsilygroup"), 7);
    EXPECT_DOUBLE_EQ(s.value("tax").toDouble(), 9.5);
    EXPECT_EQ(s.text("factorForosh"), "1");
    EXPECT_TRUE(s.flag("tt220Select"));
    EXPECT_TRUE(s.value("Daramad").isNull()); // an empty box stores null in an int column
    EXPECT_EQ(s.intList("m_bank"), (QList<int>{1105, 1106}));
    EXPECT_EQ(s.integer("pagedaftarkol"), 30);
    EXPECT_EQ(s.integer("typedaftarnevisi"), 2);
    EXPECT_EQ(s.text("paygiri"), "2101");
    EXPECT_EQ(s.text("access_code"), "36079945831");
}

TEST_F(SettingsTest, ABadValueRefusesTheWholeSaveAndLeavesTheRowAsItWas)
{
    struct Case {
        const char *column;
        QString typed;
        const char *messagePart;
    } cases[] = {
        {"sandoghDaryaft", "11x", "عدد صحيح"},
        {"takfifkharid", "99999999999", "عدد صحيح"},
        {"tax", "نه", "عدد نمي باشد"},
        {"bank", "123", "حداکثر 2 حرف"},
    };
    for (const Case &c : cases) {
        Settings::load(db);
        Settings::setCurrentValue("daryafti", "5555"); // assigned before the bad one in the same save
        Settings::setCurrentValue(c.column, c.typed);
        try {
            SaveSettings(db, SettingSave::Group);
            ADD_FAILURE() << c.column << " was saved";
        } catch (const UserError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.messagePart))) << e.message().toStdString();
        }
        EXPECT_TRUE(column(db, "daryafti").isNull()) << c.column;
        EXPECT_TRUE(Settings::saved().value("daryafti").isNull()) << c.column;
    }
}

TEST_F(SettingsTest, ASaveWritesOnlyWhatChangedHereAndRefusesAColumnAnotherWorkstationChanged)
{
    Db::exec(db, "UPDATE setting SET tax = 9, daryafti = '1101' WHERE k = '1'");
    // Workstation 1 has been running since the morning; its window is open.
    Settings::load(db);
    TForm_setting form;
    form.setDatabase(db);
    form.loadFromSettings();
    const QSqlDatabase other = TestDb::openSecond(connectionName, connectionName + "_other");
    const QString dar = QString::fromUtf16(u"دريافتي بانکها(بدهکار)");

    // Workstation 2 sets the tax rate to 10; workstation 1 changes its
    // receipt accounts in the same group and saves: the rate stays 10 and
    // is in effect here, in the window too.
    Db::exec(other, "UPDATE setting SET tax = 10 WHERE k = '1'");
    form.edit("Edit5")->setText("1101,1102");
    ASSERT_TRUE(form.GroupSave());
    EXPECT_DOUBLE_EQ(column(db, "tax").toDouble(), 10);
    EXPECT_EQ(column(db, "daryafti").toString(), "1101,1102");
    EXPECT_DOUBLE_EQ(Settings::current().value("tax").toDouble(), 10);
    EXPECT_EQ(form.edit("Edit29")->text(), "10");

    // Both change the receipt accounts: the second save is refused naming
    // the field, nothing written; the window shows what is stored and keeps
    // what was typed elsewhere and not saved.
    Db::exec(other, "UPDATE setting SET daryafti = '1105' WHERE k = '1'");
    form.edit("Edit5")->setText("1101,1103");
    form.edit("Edit6")->setText("2201");
    messages().clear();
    EXPECT_FALSE(form.GroupSave());
    EXPECT_EQ(messages().last(), SettingsText::ChangedMeanwhile.arg(dar));
    EXPECT_EQ(column(db, "daryafti").toString(), "1105");
    EXPECT_TRUE(column(db, "pardakht").isNull());
    EXPECT_EQ(form.edit("Edit5")->text(), "1105");
    EXPECT_EQ(form.edit("Edit6")->text(), "2201");
    // Typed again, it is saved; the same value typed on both is no conflict.
    Db::exec(other, "UPDATE setting SET pardakht = '2201' WHERE k = '1'");
    form.edit("Edit5")->setText("1101,1103");
    ASSERT_TRUE(form.GroupSave());
    EXPECT_EQ(column(db, "daryafti").toString(), "1101,1103");
    EXPECT_EQ(column(db, "pardakht").toString(), "2201");

    // Shown again, the window shows what another workstation saved since.
    form.hide();
    Db::exec(other, "UPDATE setting SET tax = 11 WHERE k = '1'");
    form.show();
    EXPECT_EQ(form.edit("Edit29")->text(), "11");
    EXPECT_DOUBLE_EQ(Settings::current().value("tax").toDouble(), 11);
    form.close();
    Db::close(connectionName + "_other");
}

TEST_F(SettingsTest, EveryFieldIsCheckedForWhatItHoldsAndARefusalWritesNothing)
{
    // Each save also carries a good value assigned before the bad one.
    struct Save {
        SettingSave save;
        const char *goodColumn;
        QVariant good;
    };
    const Save group{SettingSave::Group, "drive", "D:\\backup"};
    const Save lists{SettingSave::AccountLists, "m_tankhah", "1001"};
    const Save books{SettingSave::Books, "typedaftarnevisi", 2};
    struct Case {
        Save save;
        const char *column;
        QString typed;
        const char *messagePart;
    } cases[] = {
        {lists, "m_bank", "12ab", "«\u206812ab\u2069» در «حسابهاي بانکي» عدد صحيح نمي باشد"},
        {lists, "m_hazineh", "8101,,8102", "عدد صحيح نمي باشد"},
        {group, "daryafti", "abc", "«\u2068abc\u2069» در «دريافتي بانکها(بدهکار)» عدد صحيح نمي باشد"},
        {group, "markaze_hazineh", "x", "در «مراکز هزینه» عدد صحيح نمي باشد"},
        {group, "hesabdaryafti", "11 02", "عدد صحيح نمي باشد"},
        {group, "bankDaryaft", "-5", "در «بانک» نمي تواند منفي باشد"},
        {group, "tax", "120", "بايد بين 0 و 100 باشد"},
        {books, "pagedaftarkol", "-5", "«\u2068-5\u2069» در «تعداد خط دفتر کل» بايد بزرگتر از صفر باشد"},
        {books, "pagedaftarroznameh", "0", "بايد بزرگتر از صفر باشد"},
        {books, "paygiri", "abcd", "«\u2068abcd\u2069» در «شماره معین مورد استفاده در لیست پیگیری» عدد صحيح نمي باشد"},
    };
    for (const Case &c : cases) {
        Settings::load(db);
        const QVariant goodBefore = column(db, c.save.goodColumn);
        const QVariant badBefore = column(db, c.column);
        Settings::setCurrentValue(c.save.goodColumn, c.save.good);
        Settings::setCurrentValue(c.column, c.typed);
        try {
            SaveSettings(db, c.save.save);
            ADD_FAILURE() << c.column << " was saved";
        } catch (const UserError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.messagePart))) << e.message().toStdString();
        }
        EXPECT_EQ(column(db, c.save.goodColumn), goodBefore) << c.column;
        EXPECT_EQ(column(db, c.column), badBefore) << c.column;
    }

    // Codes typed in Persian digits or with spaces are stored as the readers
    // use them.
    Settings::load(db);
    Settings::setCurrentValue("m_bank", "۱۱۰۵ , 1106");
    Settings::setCurrentValue("paygiri", " ۲۱۰۱");
    Settings::setCurrentValue("pagedaftarroznameh", "40");
    SaveSettings(db, SettingSave::AccountLists);
    SaveSettings(db, SettingSave::Books);
    EXPECT_EQ(column(db, "m_bank").toString(), "1105,1106");
    EXPECT_EQ(column(db, "paygiri").toString(), "2101");

    // The window shows the refusal of its follow-up tab's button.
    TForm_setting form;
    form.setDatabase(db);
    form.loadFromSettings();
    form.edit("Edit26")->setText("abcd");
    form.findChild<QPushButton *>("Button6")->click();
    EXPECT_TRUE(messages().last().contains("عدد صحيح نمي باشد"));
    EXPECT_EQ(column(db, "paygiri").toString(), "2101");
}

TEST_F(SettingsTest, ListsAreParsedOnceAndBoundNeverPasted)
{
    Settings s = Settings::current();
    s.setValue("m_hazineh", "8101, 8102,,x;1 ,8103");
    EXPECT_EQ(s.intList("m_hazineh"), (QList<int>{8101, 8102, 8103}));
    s.setValue("m_hazineh", "8104"); // a new value is parsed again
    EXPECT_EQ(s.intList("m_hazineh"), (QList<int>{8104}));

    s.setValue("bank", "3') OR 1=1 --");
    const SqlInList in = s.textInList("bank");
    EXPECT_EQ(in.placeholders, "?");
    Db::exec(db, "INSERT INTO tafgroup (code, name) VALUES ('3', 'bank')");
    EXPECT_EQ(Db::scalar(db, "SELECT COUNT(*) FROM tafgroup WHERE code IN (" + in.placeholders + ")", in.binds).toInt(),
              0);

    s.setValue("m_bank", "");
    const SqlInList none = s.intInList("m_bank");
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(Db::scalar(db, "SELECT COUNT(*) FROM tafgroup WHERE 1 IN (" + none.placeholders + ")").toInt(), 0);
}

TEST_F(SettingsTest, WindowPutsTypedValuesInEffectMirrorsPairsAndSavesSwitchesAtOnce)
{
    TForm_setting form;
    form.setDatabase(db);
    form.loadFromSettings();
    // Without X11 the layout switch does nothing and stops nothing.
    EXPECT_FALSE(KeyboardLayout::activateLatin());
    form.show();
    form.close();
    EXPECT_EQ(form.comboBox("ComboBox1")->currentIndex(), 0);

    // Typing in either box of a pair copies into the other.
    QLineEdit *e42 = form.edit("Edit42");
    QLineEdit *e48 = form.edit("Edit48");
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(e48, &in);
    e48->setText("2105");
    EXPECT_EQ(e42->text(), "2105");
    QApplication::sendEvent(e42, &in);
    e42->setText("2106");
    EXPECT_EQ(e48->text(), "2106");
    // In effect before it is saved; the group save writes it from Edit42.
    EXPECT_EQ(Settings::current().integer("hesabPardakht"), 2106);
    EXPECT_TRUE(column(db, "hesabPardakht").isNull());
    ASSERT_TRUE(form.GroupSave());
    EXPECT_EQ(column(db, "hesabPardakht").toInt(), 2106);

    // Only digits reach the person group box.
    QLineEdit *e4 = form.edit("Edit4");
    e4->clear();
    for (const QString &key : {QString("1"), QString("a"), QString("۲"), QString("2")}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QApplication::sendEvent(e4, &press);
    }
    EXPECT_EQ(e4->text(), "12");

    // The voucher-control lock is written by its click alone.
    form.checkBox("CheckBox2")->click();
    EXPECT_TRUE(Db::toBool(column(db, "sanad")));
    EXPECT_TRUE(Settings::current().flag("sanad"));

    // A bad value: the message is shown and the row keeps its value.
    form.edit("Edit37")->setText("بانک");
    EXPECT_FALSE(form.GroupSave());
    EXPECT_TRUE(messages().last().contains("بانک"));
    EXPECT_EQ(column(db, "hesabPardakht").toInt(), 2106);
}

TEST_F(SettingsTest, EscapeClosesTheWindowFromAnyFieldAndButton)
{
    TForm_setting form;
    form.setDatabase(db);
    form.loadFromSettings();
    for (QWidget *focus : std::initializer_list<QWidget *>{form.edit("Edit4"), form.checkBox("CheckBox2")}) {
        form.show();
        PressKey(focus, Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible()) << focus->objectName().toStdString();
    }
}
