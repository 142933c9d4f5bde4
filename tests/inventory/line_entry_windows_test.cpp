// The line-entry aids in the stock-document window: the offered price after
// the item is left, the live amount with "%" entry, and the grand total.

#include "ModuleWindowsTest.h"
#include "Session.h"
#include "Unit_bank_anbardari.h"
#include "Unit_bank_hesabdari.h"
#include "stock_fixture.h"
#include "windows/FormRegistry.h"
#include "windows/InventoryForms.h"
#include "windows/Unit_kartex.h"
#include "windows/Unit_operation.h"
#include "windows/menu/MenuCommands.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

namespace {

// Sets up one item with documents priced 100 and 120, and a document type whose first sale case
// adds 10 percent; the offered price in the test is worked from these figures.
class LineEntryWindowTest : public ModuleWindowsTest<StockTest> {
protected:
    void SetUp() override
    {
        ModuleWindowsTest::SetUp();
        openYear(QStringLiteral("1403/02/10"));
        RegisterInventoryForms();
        attachDataModules();
        standardTypes();
        // In type 11, percent1 is the surcharge of the first sale case. The two bound values set
        // tafsily to false and factor to true.
        Db::exec(db,
                 QStringLiteral(
                     "UPDATE inout_setting SET typesale1 = 'نقدي', typeprice1 = 1, percent1 = 10, tafgroup1 = '12', "
                     "tafsily = ?, factor = ?, type_price = 0 WHERE anbar = 1 AND code = 11"),
                 {false, true});
        group(1, 21);
        item(1, 2100001, QStringLiteral("پيچ"));
        add({.type = 12, .qty = 1, .fi = 100});
        add({.type = 12, .sanad = 2, .qty = 1, .fi = 120});
    }
};

TEST_F(LineEntryWindowTest, PriceOfferedAmountLiveAndPercentEntry)
{
    ASSERT_TRUE(RunGeneratedCommand(nullptr, QStringLiteral("N218111"), QStringLiteral("خريد")));
    auto *w = FormRegistry::get<TForm_operation>(QStringLiteral("Form_operation"));
    ASSERT_TRUE(w);
    w->BitBtn4Click();
    w->storeHead();
    ASSERT_FALSE(w->linePanel->isHidden());
    ASSERT_FALSE(w->ComboBox2->isHidden());
    w->ComboBox2->setCurrentIndex(0);

    w->Edit21->setText(QStringLiteral("2100001"));
    // setText does not emit editingFinished, so leaving the field is imitated by hand; the offered
    // price appears only after that signal.
    emit w->Edit21->editingFinished();
    EXPECT_EQ(w->Edit23->text(), QStringLiteral("132")); // highest of 100 and 120, plus 10%

    w->Edit22->setText(QStringLiteral("2"));
    w->Edit23->setText(QStringLiteral("1,250.5"));
    // 2 x 1,250.5 = 2,501, where a price cut to 1,250 would give 2,500. No signal is emitted by
    // hand here, so the amount must follow the text as it changes.
    EXPECT_EQ(w->Edit5->text(), QStringLiteral("2,501")); // the decimals count

    w->Edit22->setText(QStringLiteral("3"));
    w->Edit23->setText(QStringLiteral("333"));
    w->Edit3->setText(QStringLiteral("10"));
    QKeyEvent percent(QEvent::KeyPress, Qt::Key_Percent, Qt::ShiftModifier, QStringLiteral("%"));
    // 3 x 333 = 999, and 10 percent of it is 99.9, shown as 99: the fraction is dropped, not
    // rounded. That leaves 999 - 99 = 900. sendEvent returns after the key is handled, so both
    // fields can be read at once.
    QCoreApplication::sendEvent(w->Edit3, &percent);
    EXPECT_EQ(w->Edit3->text(), QStringLiteral("99"));
    EXPECT_EQ(w->Edit5->text(), QStringLiteral("900"));

    w->Edit10->setText(QStringLiteral("10,000"));
    w->Edit7->setText(QStringLiteral("500"));
    w->Edit8->setText(QStringLiteral("1,000"));
    // 10,000 + 500 - 1,000 = 9,500: Edit7 is added and Edit8 is taken off.
    EXPECT_EQ(w->Edit9->text(), QStringLiteral("9,500"));

    // The item's name opens its stock card.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(w->Label14, &release);
    auto *card = FormRegistry::get<TForm_kartex>(QStringLiteral("Form_kartex"));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->Edit1->text(), QStringLiteral("2100001"));
    // The two documents from SetUp; the line typed above was never stored, so it is not on the
    // card.
    EXPECT_EQ(card->lines.rowCount(), 2);
}

} // namespace
