// Text, number and date helpers: folding, grouping, padding, date checks and
// the typing aids of date and amount fields.

#include "Session.h"
#include "windows/helpers/TextFields.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Valid only while the installed service is the recording one, as the cast does not check it.
RecordingMessageService &recorder() { return static_cast<RecordingMessageService &>(MessageService::instance()); }

// Sends a key press without a release. sendEvent returns after the filters and the widget have
// handled it, so the result can be read at once. Keys that type something need their text as well,
// since a line edit inserts the text and not the key code.
void press(QWidget *w, int key, const QString &text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
}

// Works for the digits 0 to 9 only: the distance from '0' is added to Key_0, so "5" becomes Key_5.
void type(QWidget *w, const QString &text)
{
    for (const QChar c : text)
        press(w, Qt::Key_0 + (c.unicode() - '0'), QString(c));
}

} // namespace

// Yeh U+06CC becomes U+064A and kaf U+06A9 becomes U+0643. Blanks at the end are dropped only if
// nothing but blanks follows the last of these letters; a text without either letter comes back as
// it was.
TEST(NormalizeKafYeh, FoldsBothLettersAndDropsBlanksAfterTheLast)
{
    const struct {
        QString in, out;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("   "), QStringLiteral("   ")},
        {QStringLiteral("abc  "), QStringLiteral("abc  ")},                              // neither letter: unchanged
        {QStringLiteral(u"\u0639\u0644\u06CC "), QStringLiteral(u"\u0639\u0644\u064A")}, // trailing blank goes
        {QStringLiteral(u"\u06A9  "), QStringLiteral(u"\u0643")},
        {QStringLiteral(u"  \u06CC\u06A9"), QStringLiteral(u"  \u064A\u0643")}, // leading blanks stay
        {QStringLiteral(u"\u06A9\u062A\u0627\u0628 \u062E\u0648\u0628 "),       // words after the last
         QStringLiteral(u"\u0643\u062A\u0627\u0628 \u062E\u0648\u0628 ")},      // letter keep their spaces
        {QStringLiteral(u"\u0643\u064A"), QStringLiteral(u"\u0643\u064A")},     // already folded
    };
    for (const auto &c : cases)
        EXPECT_EQ(NormalizeKafYeh(c.in), c.out) << c.in.toStdString();

    // Ten thousand letters, all of which change, show that neither the length nor the number of
    // replacements is limited.
    const QString longText = QString(5000, QChar(0x06A9)) + QString(5000, QChar(0x06CC));
    EXPECT_EQ(NormalizeKafYeh(longText), QString(5000, QChar(0x0643)) + QString(5000, QChar(0x064A)));
}

TEST(DigitGrouping, RemovesInsertsAndRegroups)
{
    // The text has 8 characters and 8 / 3 = 2, so two of the six commas are removed and four stay.
    // A properly grouped number never reaches this limit: "1,234,567" may lose three and has two.
    EXPECT_EQ(RemoveThousandSeparators(QStringLiteral("1,,,,,,2")), QStringLiteral("1,,,,2")); // at most len/3
    EXPECT_EQ(RemoveThousandSeparators(QStringLiteral("1,234,567")), QStringLiteral("1234567"));
    EXPECT_EQ(RemoveThousandSeparators(QStringLiteral("-12,345,678.50")), QStringLiteral("-12345678.50"));

    // Old commas are removed before new ones are set, so "12,34567" becomes "1,234,567"; without
    // grouping they are just removed. Only the whole part is grouped: sign, fraction and exponent
    // stay as typed, as in "1234e10", which gives "1,234e10".
    const struct {
        const char *in;
        bool group;
        const char *out;
    } formats[] = {
        {"1234567", true, "1,234,567"},
        {"12,34567", true, "1,234,567"},
        {"-1234.50", true, "-1,234.50"},
        {"12E5", true, "12E5"},
        {"1234e10", true, "1,234e10"},
        {"1,234", false, "1234"},
        {"+1234", true, "+1,234"},
        {"123", true, "123"},
        {"-123", true, "-123"},
        {"", true, ""},
        {"-", true, "-"},
        {"1234567.1234", true, "1,234,567.1234"},
    };
    for (const auto &f : formats)
        EXPECT_EQ(FormatNumberInput(QString::fromLatin1(f.in), f.group), QString::fromLatin1(f.out)) << f.in;
    // Persian digits and marks: the fraction after "٫" is never grouped, "٬" regrouped as ",".
    EXPECT_EQ(FormatNumberInput(QStringLiteral("۱۲۳۴۵۶۷٫۲۵۰۰"), true), QStringLiteral("۱,۲۳۴,۵۶۷٫۲۵۰۰"));
    EXPECT_EQ(FormatNumberInput(QStringLiteral("۱۰٬۰۱۰"), true), QStringLiteral("۱۰,۰۱۰"));

    const struct {
        const char *in, *commas, *grouped;
    } groups[] = {
        {"123", "123", "123"},
        {"1234", "1,234", "1,234"},
        {"123456", "123,456", "123,456"},
        {"1234567", "1,234,567", "1,234,567"},
        {"", "", ""},
    };
    // Both functions agree as long as there is no sign.
    for (const auto &g : groups) {
        EXPECT_EQ(InsertCommas(QString::fromLatin1(g.in)), QString::fromLatin1(g.commas)) << g.in;
        EXPECT_EQ(GroupDigits(QString::fromLatin1(g.in)), QString::fromLatin1(g.grouped)) << g.in;
    }
    // FormatNumberInput keeps the minus in front, so the two cannot be exchanged for negative
    // numbers.
    EXPECT_EQ(GroupDigits(QStringLiteral("-1234")), QStringLiteral("1,234-")); // sign last
    EXPECT_EQ(GroupDigits(QStringLiteral("-5")), QStringLiteral("5-"));
}

// The width is a minimum: shorter codes get zeros on the left and longer ones are not cut.
// RemoveSpaces takes out blanks everywhere in the text but leaves a tab.
TEST(CodeText, PadsAndRemovesSpaces)
{
    EXPECT_EQ(PadWithZeros(QStringLiteral("123"), 5), QStringLiteral("00123"));
    EXPECT_EQ(PadWithZeros(QStringLiteral("123456"), 5), QStringLiteral("123456"));
    EXPECT_EQ(PadWithZeros(QString(), 5), QStringLiteral("00000"));
    EXPECT_EQ(RemoveSpaces(QStringLiteral(" 1 2\t3 ")), QStringLiteral("12\t3"));
}

// The checks run in the order empty, format, month, day and stop at the first failure, so a bad
// date brings up one message and a valid one none.
TEST(ValidateDate, ShowsTheFirstFailureOnly)
{
    using Kind = MessageService::Kind;
    const QString empty = QStringLiteral("تاريخ را وارد نمائيد");
    const QString format = QStringLiteral("تاريخ را تصحيح کنيد");
    const QString month = QStringLiteral("تاريخ  بي اعتبار است   ماه را تصحيح کنيد");
    const QString day = QStringLiteral("تاريخ  بي اعتبار است   روز را تصحيح نمائيد");
    // A letter in the year is a format error, but one in the month or day passes the format and is
    // reported for that part, as with "1403/x1/01". Months 1 to 6 have 31 days, 7 to 11 have 30,
    // and month 12 has 30 in a leap year, otherwise 29. The kind is not looked at for valid dates.
    const struct {
        const char *date;
        QString message; // empty: valid
        Kind kind;
    } cases[] = {
        {"", empty, Kind::Question},          {"1403-01-01", format, Kind::Error},
        {"1390/7/01", format, Kind::Error},   // one-digit month
        {"1403/01/1", format, Kind::Error},   // nine characters
        {"1403/01/011", format, Kind::Error}, // eleven
        {"14a3/01/01", format, Kind::Error},  // the year is four digits
        {"1403/00/10", month, Kind::Error},   {"1403/13/01", month, Kind::Error},
        {"1403/x1/01", month, Kind::Error},   {"1403/01/00", day, Kind::Error},
        {"1403/01/32", day, Kind::Error},     {"1403/06/31", {}, Kind::Error},
        {"1403/07/31", day, Kind::Error},     {"1403/07/30", {}, Kind::Error},
        {"1403/11/30", {}, Kind::Error},      {"1403/12/30", {}, Kind::Error}, // 1403 is a leap year
        {"1399/12/30", {}, Kind::Error},                                       // so is 1399
        {"1402/12/30", day, Kind::Error},                                      // 1402 is not: the day does not exist
        {"1402/12/29", {}, Kind::Error},      {"1403/01/1x", day, Kind::Error},
    };
    for (const auto &c : cases) {
        // Messages of the previous date would spoil the count.
        recorder().clear();
        const bool ok = ValidateDate(QString::fromLatin1(c.date));
        EXPECT_EQ(ok, c.message.isEmpty()) << c.date;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(recorder().shown.isEmpty()) << c.date;
        } else {
            // Must stop the test on failure, because first() needs an entry.
            ASSERT_EQ(recorder().shown.size(), 1) << c.date;
            EXPECT_EQ(recorder().shown.first().text, c.message) << c.date;
            EXPECT_EQ(recorder().shown.first().kind, c.kind) << c.date;
        }
    }
}

TEST(DateField, TypesSeparatorsAndInsertsToday)
{
    // The session is shared with other tests, so its date is put back at the end. The checks in
    // between do not leave the test early.
    const QString savedToday = Session().todayDate;
    Session().todayDate = QStringLiteral("1403/05/20");

    QLineEdit edit;
    DateFieldFilter::install(&edit);
    // Eight digits become ten characters: the slashes are added by the filter once four and seven
    // characters are there.
    type(&edit, QStringLiteral("14030115"));
    EXPECT_EQ(edit.text(), QStringLiteral("1403/01/15"));

    edit.clear();
    // In an empty field Insert enters the session's date, not that of the computer clock.
    press(&edit, Qt::Key_Insert);
    EXPECT_EQ(edit.text(), QStringLiteral("1403/05/20"));

    // four characters: Insert adds the separator instead of today's date
    edit.setText(QStringLiteral("1403"));
    press(&edit, Qt::Key_Insert);
    EXPECT_EQ(edit.text(), QStringLiteral("1403/"));

    // an arrow key also adds it and leaves the caret at the end
    edit.setText(QStringLiteral("1403/01"));
    // The caret starts away from the end on purpose: an ordinary Left would move it to 1, so 8
    // shows that the filter placed it.
    edit.setCursorPosition(2);
    press(&edit, Qt::Key_Left);
    EXPECT_EQ(edit.text(), QStringLiteral("1403/01/"));
    EXPECT_EQ(edit.cursorPosition(), 8);

    // Backspace never adds one, so a separator can be deleted
    edit.setText(QStringLiteral("1403/"));
    press(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("1403"));
    // The field has four characters again, the length at which Insert above added a slash.
    press(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("140"));

    // an editable combo box gets the same aids; a read-only combo is left alone
    QComboBox combo;
    // Comes before install, because a combo box has a line edit only while it is editable.
    combo.setEditable(true);
    DateFieldFilter::install(&combo);
    // The keys are sent to the combo box itself and not to its line edit.
    type(&combo, QStringLiteral("14030115"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("1403/01/15"));
    int key = Qt::Key_1;
    QComboBox fixed;
    // This combo box was never made editable. The key is held in a variable so that a change made
    // by the handler would show.
    DateFieldKeyDown(&fixed, key, Qt::NoModifier);
    EXPECT_EQ(key, Qt::Key_1);

    Session().todayDate = savedToday;
}

TEST(NumberInput, RegroupsWhileTypingAndKeepsTheCaret)
{
    QLineEdit edit;
    NumberInputFormatter::install(&edit);
    // The text is regrouped as it grows, for example from 123 to 1,234 with the fourth digit, and
    // the caret has to stay behind the last digit although commas are added before it.
    type(&edit, QStringLiteral("1234567"));
    EXPECT_EQ(edit.text(), QStringLiteral("1,234,567"));
    EXPECT_EQ(edit.cursorPosition(), edit.text().size());

    edit.setCursorPosition(1); // behind the "1"
    type(&edit, QStringLiteral("9"));
    EXPECT_EQ(edit.text(), QStringLiteral("19,234,567"));
    EXPECT_EQ(edit.cursorPosition(), 2); // still behind the typed "9"

    // The three steps are 1,923,456, then 192,345, then 19,234: the commas move with each
    // deletion, and none of the three key presses is spent on a comma.
    edit.setCursorPosition(edit.text().size());
    press(&edit, Qt::Key_Backspace);
    press(&edit, Qt::Key_Backspace);
    press(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("19,234"));
}
