// Browsing numbered documents and the document head of the window kit: the
// moves under a filter and a policy, what a move that finds nothing does,
// the keys of the number field, the mode label and the declared commands.

#include "KeyInput.h"
#include "TestDatabase.h"
#include "db/Database.h"
#include "documents/DocumentBrowse.h"
#include "ui/MessageService.h"
#include "windows/kit/DocumentHead.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using DocumentBrowse::Move;

namespace {

// The cast is unchecked, so a recording service must already be installed as the instance when
// this is called.
RecordingMessageService &messages() { return static_cast<RecordingMessageService &>(MessageService::instance()); }

// Stock documents 3, 5, 9 of warehouse 1 and type 1; others beside them
// that no move of that filter may reach.
class DocumentBrowseTest : public DbTest {
protected:
    // The numbers go in as 5, 9, 3, so the order of insertion cannot pass for the order of
    // numbers. Each neighbour exposes a lost condition: without the type, 4 would come before 5;
    // without the warehouse, 1 and 20 would become the ends; without the year, 100 would be last.
    void SetUp() override
    {
        DbTest::SetUp();
        const struct {
            const char *year;
            int warehouse, type, number;
        } rows[] = {{"1403", 1, 1, 5}, {"1403", 1, 1, 9},  {"1403", 1, 1, 3},  {"1403", 1, 2, 4},
                    {"1403", 2, 1, 1}, {"1403", 2, 1, 20}, {"1402", 1, 1, 100}};
        for (const auto &r : rows)
            Db::exec(db, QStringLiteral("INSERT INTO list_inout (r_year, anbar, type, sanad_no) VALUES (?, ?, ?, ?)"),
                     {QString::fromLatin1(r.year), r.warehouse, r.type, r.number});
    }
    // The type stays 1 whatever the arguments are. Warehouse 7 has no rows and serves as the empty
    // case.
    DocumentBrowse::Target stock(int warehouse = 1, const char *year = "1403") const
    {
        return {"list_inout", "sanad_no", QString::fromLatin1(year), {{"anbar", warehouse}, {"type", 1}}};
    }
};

} // namespace

TEST_F(DocumentBrowseTest, MovesStayInsideTheYearAndFilter)
{
    // With the default policy both Next and Previous land on the last document, 9, when nothing is
    // shown.
    const DocumentBrowse::Policy lastFromNothing{};
    const DocumentBrowse::Policy stockPolicy{.previousFromNothing = Move::Last, .nextFromNothing = Move::First};
    // A move past either end goes to the last document, so Next from 9 stays on 9 while Previous
    // from 3 jumps to 9.
    const DocumentBrowse::Policy voucherPolicy{.lastWhenNoneBeyond = true};
    const struct {
        Move move;
        // No value means that no document is on display, which is where the policy decides the
        // starting point.
        std::optional<qint64> shown;
        DocumentBrowse::Policy policy;
        std::optional<qint64> expected;
    } cases[] = {
        {Move::First, std::nullopt, lastFromNothing, 3},
        {Move::Last, 5, lastFromNothing, 9},
        {Move::Next, 5, lastFromNothing, 9},
        {Move::Previous, 5, lastFromNothing, 3},
        {Move::Next, 4, lastFromNothing, 5}, // a number between documents
        {Move::Next, 9, lastFromNothing, std::nullopt},
        {Move::Previous, 3, lastFromNothing, std::nullopt},
        {Move::Previous, std::nullopt, lastFromNothing, 9},
        {Move::Next, std::nullopt, lastFromNothing, 9},
        {Move::Next, std::nullopt, stockPolicy, 3},
        {Move::Previous, std::nullopt, stockPolicy, 9},
        {Move::Next, 9, voucherPolicy, 9},
        {Move::Previous, 3, voucherPolicy, 9},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DocumentBrowse::step(db, stock(), c.move, c.shown, c.policy), c.expected)
            << int(c.move) << " from " << c.shown.value_or(-1);
    EXPECT_EQ(DocumentBrowse::first(db, stock(2)), 1);
    EXPECT_EQ(DocumentBrowse::last(db, stock(1, "1402")), 100);
    EXPECT_EQ(DocumentBrowse::first(db, stock(7)), std::nullopt);
    // The fallback to the last document has nothing to fall back on when the filter matches no
    // row, so the result is still empty.
    EXPECT_EQ(DocumentBrowse::step(db, stock(7), Move::Previous, 5, voucherPolicy), std::nullopt);
}

TEST_F(DocumentBrowseTest, FilterValuesAreBoundNotWritten)
{
    // Bound as a value, the whole text is compared with the year and equals none. Written into the
    // statement, its quotes would close the literal and the OR would let rows through, so a number
    // would come back.
    const DocumentBrowse::Target hostile{"list_inout", "sanad_no", QStringLiteral("1403' OR '1'='1"), {{"anbar", 1}}};
    EXPECT_EQ(DocumentBrowse::last(db, hostile), std::nullopt);
    EXPECT_EQ(DocumentBrowse::last(db, stock()), 9) << "the table is untouched";
}

TEST_F(DocumentBrowseTest, HeadKeysMoveShowAndRunTheCommands)
{
    QWidget window;
    auto *number = new QLineEdit(&window);
    auto *modeLabel = new QLabel(&window);
    QStringList shown;
    int created = 0;
    // The callbacks hold this flag and the search function by reference, so the test changes their
    // behaviour later without building another head.
    bool windowEatsEnd = false;
    std::function<void()> search = [] {};
    // The head is declared after everything its callbacks refer to and is therefore destroyed
    // before it. The field and the label belong to the window, which is declared first and goes
    // last.
    Kit::DocumentHead head(
        &window,
        {
            .number = number,
            .db = [this] { return db; },
            .target = [this] { return stock(); },
            .noneFound = Kit::DocumentHead::NoneFound::Show,
            .show = [&] { shown << number->text(); },
            .keys = [&](QKeyEvent *k) { return windowEatsEnd && k->key() == Qt::Key_End; },
            .modeLabel = modeLabel,
            .modeTexts = {.create = QStringLiteral("جديد"), .search = QStringLiteral("جستجو")},
            .actions = {{QStringLiteral("BitBtn3"), QStringLiteral("ایجاد"), Qt::Key_Insert, [&] { ++created; }},
                        {QStringLiteral("BitBtn5"), QStringLiteral("جستجو"), Qt::Key_F3, [&] { search(); }}},
        });

    // Moves: each shows what it reached, an end keeps the field as it is.
    for (int key : {Qt::Key_Home, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_End})
        PressKey(number, key);
    // The third Down finds nothing beyond 9, yet the show callback runs again with the unchanged
    // field, which accounts for the second 9. Up then gives 5 and End gives 9.
    EXPECT_EQ(shown, (QStringList{"3", "5", "9", "9", "5", "9"}));

    // What a move that finds nothing does to the field.
    const struct {
        // Every case starts on 9, the last document, so Down must miss. Show and ClearEnds keep
        // the 9 and show it again, Ignore calls nothing, and Clear empties the field before
        // showing it.
        Kit::DocumentHead::NoneFound none;
        int key;
        QStringList shown;
        QString field;
    } misses[] = {
        {Kit::DocumentHead::NoneFound::Show, Qt::Key_Down, {"9"}, "9"},
        {Kit::DocumentHead::NoneFound::Ignore, Qt::Key_Down, {}, "9"},
        {Kit::DocumentHead::NoneFound::Clear, Qt::Key_Down, {""}, ""},
        {Kit::DocumentHead::NoneFound::ClearEnds, Qt::Key_Down, {"9"}, "9"},
    };
    for (const auto &m : misses) {
        auto *field = new QLineEdit(QStringLiteral("9"), &window);
        Kit::DocumentHead h(&window,
                            {.number = field,
                             .db = [this] { return db; },
                             .target = [this] { return stock(); },
                             .noneFound = m.none,
                             .show = [&] { shown << field->text(); }});
        // The list is shared with the first head and the earlier cases, so it has to be emptied
        // before each key.
        shown.clear();
        PressKey(h.numberField(), m.key);
        EXPECT_EQ(shown, m.shown) << int(m.none);
        EXPECT_EQ(h.numberField()->text(), m.field) << int(m.none);
    }
    Kit::DocumentHead empty(&window,
                            {.number = new QLineEdit(QStringLiteral("4"), &window),
                             .db = [this] { return db; },
                             .target = [this] { return stock(7); },
                             .noneFound = Kit::DocumentHead::NoneFound::ClearEnds});
    // Home on an empty filter is the miss that makes ClearEnds clear, unlike Down above. This head
    // has no show callback and must manage without one.
    PressKey(empty.numberField(), Qt::Key_Home);
    EXPECT_TRUE(empty.numberField()->text().isEmpty()) << "Home in a year without documents";

    // The window's own keys come first; the commands run by key and button.
    shown.clear();
    // Once the window's callback returns true for End, the head makes no move, so nothing is
    // shown.
    windowEatsEnd = true;
    PressKey(number, Qt::Key_End);
    EXPECT_TRUE(shown.isEmpty());
    PressKey(number, Qt::Key_Insert);
    head.button(QStringLiteral("BitBtn3"))->click();
    // One run comes from the Insert key and one from the click, both through the same action.
    EXPECT_EQ(created, 2);
    EXPECT_EQ(head.button(QStringLiteral("BitBtn3"))->text(), QStringLiteral("ایجاد"));
    EXPECT_EQ(head.button(QStringLiteral("BitBtn3"))->accessibleDescription(), QStringLiteral("Ins"));
    messages().clear();
    // The error thrown by the command must not leave the key press; its text has to arrive at the
    // message service instead.
    search = [] { throw UserError(QStringLiteral("سند یافت نشد")); };
    PressKey(number, Qt::Key_F3);
    EXPECT_EQ(messages().last(), QStringLiteral("سند یافت نشد"));

    // The mode and its label.
    head.setMode(Kit::DocumentHead::Mode::Search);
    EXPECT_EQ(modeLabel->text(), QStringLiteral("جستجو"));
    // The mode can be read back from the label because the texts differ, and an empty label stands
    // for no mode.
    EXPECT_EQ(head.modeOf(modeLabel->text()), Kit::DocumentHead::Mode::Search);
    head.setMode(Kit::DocumentHead::Mode::None);
    EXPECT_TRUE(modeLabel->text().isEmpty());
    EXPECT_EQ(head.modeOf(QString()), Kit::DocumentHead::Mode::None);

    // A caption that shows its own text carries the mode in its hint; a
    // look-ahead finds a number and shows nothing.
    auto *caption = new QLabel(QStringLiteral("شماره سریال"), &window);
    Kit::DocumentHead hinted(&window,
                             {.number = new QLineEdit(QStringLiteral("5"), &window),
                              .db = [this] { return db; },
                              .target = [this] { return stock(); },
                              .modeLabel = caption,
                              .modeTexts = {.create = QStringLiteral("جدید")},
                              .modeInHint = true});
    hinted.setMode(Kit::DocumentHead::Mode::New);
    EXPECT_EQ(caption->text(), QStringLiteral("شماره سریال"));
    EXPECT_EQ(caption->toolTip(), QStringLiteral("جدید"));
    // The look-ahead starts from the 5 in the field and returns 9, leaving the field alone.
    EXPECT_EQ(hinted.find(Move::Next), 9);
    EXPECT_EQ(hinted.numberField()->text(), QStringLiteral("5"));
}
