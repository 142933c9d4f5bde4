// What the user reads when the database engine fails: a Persian message that
// says what failed, never the engine's own text; that text goes to the query
// log through the engine-text sink. The program's own Persian errors are
// shown as they stand.

#include "TestDatabase.h"

#include "db/Database.h"
#include "ui/MessageService.h"

#include <gtest/gtest.h>

namespace {

// Diverts the engine-text sink into two lists for as long as the object lives and puts the
// previous sink back at the end. Both lists grow together, so one index in each belongs to the
// same error. The installed lambda captures this, so the object has to stay where it was built and
// must not be copied.
struct SinkCapture {
    QStringList texts;
    QStringList statements;
    EngineTextSink previous;
    SinkCapture()
    {
        previous = SetEngineTextSink([this](const QString &text, const QString &statement) {
            texts << text;
            statements << statement;
        });
    }
    ~SinkCapture() { SetEngineTextSink(std::move(previous)); }
};

// The cast is unchecked and holds only while the installed instance is a RecordingMessageService.
RecordingMessageService &recorder() { return static_cast<RecordingMessageService &>(MessageService::instance()); }

// Judges by the first letter alone, passing over digits, spaces and punctuation, so a Latin file
// name later in a message does no harm. Text without a letter, the empty text included, gives
// false.
bool startsPersian(const QString &text)
{
    for (const QChar c : text)
        if (c.isLetter())
            return c.script() == QChar::Script_Arabic;
    return false;
}

} // namespace

TEST(EngineErrors, EachEngineTextIsShownAsAPersianMessageAndLoggedOnly)
{
    // SQLite's and PostgreSQL's wordings, and the message each gives.
    const std::pair<const char *, const char *> cases[] = {
        {"UNIQUE constraint failed: mas_doc.r_year, mas_doc.sanad_no, mas_doc.radif", "قبلا"},
        {"ERROR:  duplicate key value violates unique constraint \"mas_doc_pkey\"", "قبلا"},
        {"file is not a database", "خراب"},
        {"database disk image is malformed", "خراب"},
        {"no such table: mas_doc", "ساختار"},
        {"ERROR:  relation \"mas_doc\" does not exist", "ساختار"},
        {"database is locked", "کاربر ديگري"},
        {"ERROR:  deadlock detected", "کاربر ديگري"},
        {"NOT NULL constraint failed: mas_doc.r_year", "خالي"},
        {"attempt to write a readonly database", "اجازه"},
        {"database or disk is full", "ديسک"},
        {"something nobody foresaw", "بانک اطلاعاتي خطا داد"},
    };
    for (const auto &[engine, persian] : cases) {
        const QString text = QString::fromUtf8(engine);
        SCOPED_TRACE(engine);
        // A new sink for each case keeps its lists to one entry; the recorder is shared by all
        // tests and is cleared by hand.
        SinkCapture sink;
        recorder().clear();
        EXPECT_FALSE(runAction([&] { throw DbError(text, QStringLiteral("INSERT INTO t VALUES (?)")); }));
        // Ends the test on an empty list, since last() below needs an element.
        ASSERT_EQ(recorder().shown.size(), 1);
        const QString shown = recorder().last();
        EXPECT_TRUE(startsPersian(shown)) << shown.toStdString();
        // Only a fragment is compared, so the wording around it may change. Wordings of both
        // engines for one failure share a fragment, as the two duplicate-key texts do.
        EXPECT_TRUE(shown.contains(QString::fromUtf8(persian))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(text));
        EXPECT_EQ(recorder().shown.last().kind, MessageService::Kind::Error);
        EXPECT_EQ(sink.texts, QStringList{text});
        EXPECT_EQ(sink.statements, QStringList{QStringLiteral("INSERT INTO t VALUES (?)")});
    }
}

TEST(EngineErrors, TheProgramsOwnPersianErrorsStandAsTheyAre)
{
    // The second text carries a Latin path and an engine reason inside a Persian sentence and
    // still has to count as the program's own.
    const QString texts[] = {
        QStringLiteral("رديف تنظيمات در بانک اطلاعاتي پيدا نشد"),
        QStringLiteral("بانک اطلاعاتی %1 باز نشد: %2")
            .arg(Isolate(QStringLiteral("/x/a.db")), Isolate(QStringLiteral("disk I/O error"))),
        DbConnectionLost::message(),
    };
    for (const QString &text : texts) {
        SinkCapture sink;
        recorder().clear();
        EXPECT_FALSE(DbError(text).isEngineText()) << text.toStdString();
        EXPECT_FALSE(runAction([&] { throw DbError(text); }));
        EXPECT_EQ(recorder().last(), text);
        EXPECT_TRUE(sink.texts.isEmpty());
    }
    // A DbConnectionLost built from an English reason differs from a plain DbError: the user still
    // reads Persian, but nothing goes to the sink.
    SinkCapture sink;
    recorder().clear();
    EXPECT_FALSE(runAction([] { throw DbConnectionLost(QStringLiteral("server closed the connection")); }));
    EXPECT_TRUE(startsPersian(recorder().last()));
    EXPECT_TRUE(sink.texts.isEmpty());
}

class EngineErrorsOnDatabase : public DbTest {};

TEST_F(EngineErrorsOnDatabase, AKeyTakenTwiceIsRefusedInPersianWithTheEngineTextInTheLog)
{
    // Inserted outside the guarded action, so this row outlives the rollback and makes the later
    // insert of code 1 collide.
    Db::exec(db, QStringLiteral("INSERT INTO AccessGrade (code, name) VALUES (1, 'a')"));
    SinkCapture sink;
    recorder().clear();
    // Code 2 goes in, code 1 throws, and commit is never reached. Unwinding destroys the guard,
    // which takes code 2 back, so the count at the end is 1.
    EXPECT_FALSE(runAction([&] {
        TransactionGuard tx(db);
        Db::exec(db, QStringLiteral("INSERT INTO AccessGrade (code, name) VALUES (2, 'b')"));
        Db::exec(db, QStringLiteral("INSERT INTO AccessGrade (code, name) VALUES (1, 'c')"));
        tx.commit();
    }));
    EXPECT_EQ(recorder().last(),
              QStringLiteral("عمليات انجام نشد: رديفي با همين شماره يا کد قبلا در بانک اطلاعاتي ثبت شده است"));
    ASSERT_EQ(sink.texts.size(), 1);
    // The wording depends on the engine in use, so the check is only that it is not Persian.
    EXPECT_FALSE(startsPersian(sink.texts.first()));
    EXPECT_TRUE(sink.statements.first().contains(QStringLiteral("AccessGrade")));
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM AccessGrade")).toInt(), 1);
}
