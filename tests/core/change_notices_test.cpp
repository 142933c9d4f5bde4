// Change notices: delivered once when the outermost transaction commits,
// never after a rollback; the data module's shared lists read again what a
// notice names; and no window reads a shared list of the module again by
// hand.

#include "ChangeNotices.h"
#include "TestDatabase.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The notices delivered while it lives.
struct Heard {
    Heard()
    {
        connection = QObject::connect(&Changes::Notifier::instance(), &Changes::Notifier::changed,
                                      [this](const Changes::Notice &n) { notices << n; });
    }
    ~Heard() { QObject::disconnect(connection); }
    Heard(const Heard &) = delete;
    Heard &operator=(const Heard &) = delete;
    QList<Changes::Notice> notices;
    QMetaObject::Connection connection;
};

const Changes::Notice Groups{.what = Changes::What::DetailGroups};

} // namespace

class ChangeNoticesTest : public DbTest {
protected:
    void insertGroup(const char *code)
    {
        Db::exec(db, QStringLiteral("INSERT INTO tafgroup (code, name) VALUES (?, ?)"),
                 {QString::fromLatin1(code), QStringLiteral("گروه")});
        Changes::announce(db, Groups);
    }
    int groups() const { return Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM tafgroup")).toInt(); }
};

// Committed: once, after the commit, only by the outermost guard; the same
// notice twice in one transaction goes out once. Rolled back, or a commit
// that throws: nothing, and nothing left over for the next transaction.
TEST_F(ChangeNoticesTest, OnlyTheOutermostCommitDeliversAndARollbackDeliversNothing)
{
    Heard heard;
    const int before = groups();
    {
        TransactionGuard outer(db);
        {
            TransactionGuard inner(db);
            insertGroup("4");
            insertGroup("5");
            inner.commit();
        }
        EXPECT_TRUE(heard.notices.isEmpty()) << "an inner commit delivers nothing";
        outer.commit();
    }
    ASSERT_EQ(heard.notices.size(), 1);
    EXPECT_EQ(heard.notices.first(), Groups);

    heard.notices.clear();
    try {
        TransactionGuard tx(db);
        insertGroup("6");
        throw std::runtime_error("a check failed");
    } catch (const std::runtime_error &) {
    }
    {
        TransactionGuard outer(db);
        TransactionGuard inner(db);
        insertGroup("7");
        inner.commit();
        // the outer guard never commits
    }
    EXPECT_EQ(groups(), before + 2);
    EXPECT_TRUE(heard.notices.isEmpty());

    // What a rolled-back transaction announced does not ride on the next one.
    {
        TransactionGuard tx(db);
        Changes::announce(db, {.what = Changes::What::Settings});
        tx.commit();
    }
    ASSERT_EQ(heard.notices.size(), 1);
    EXPECT_EQ(heard.notices.first().what, Changes::What::Settings);
}

// Outside a transaction the notice waits for the event loop, so that a writer
// may announce before its statement.
TEST_F(ChangeNoticesTest, OutsideATransactionTheNoticeFollowsTheStatement)
{
    Heard heard;
    int seen = -1;
    const QMetaObject::Connection c = Changes::listen(&Changes::Notifier::instance(), {Changes::What::DetailGroups},
                                                      [&](const Changes::Notice &) { seen = groups(); });
    Changes::announce(db, Groups);
    Db::exec(db, QStringLiteral("INSERT INTO tafgroup (code, name) VALUES ('8', 'گروه')"));
    EXPECT_TRUE(heard.notices.isEmpty());
    QCoreApplication::processEvents();
    QObject::disconnect(c);
    ASSERT_EQ(heard.notices.size(), 1);
    EXPECT_EQ(seen, groups());
}

// The data module reads again the list a notice names, when it is open.
TEST_F(ChangeNoticesTest, TheDataModuleReadsAgainTheListsANoticeNames)
{
    Tbank module;
    module.useConnection(db);
    module.t_tafsily_group.open(db, QStringLiteral("SELECT * FROM tafgroup ORDER BY code"));
    module.t_type_sanad.open(db, QStringLiteral("SELECT * FROM type_sanad ORDER BY code"));
    const int groupsBefore = module.t_tafsily_group.rowCount();
    const int typesBefore = module.t_type_sanad.rowCount();
    {
        TransactionGuard tx(db);
        insertGroup("9");
        Db::exec(db, QStringLiteral("INSERT INTO type_sanad (code, sharh) VALUES (77, 'نوع')"));
        tx.commit();
    }
    EXPECT_EQ(module.t_tafsily_group.rowCount(), groupsBefore + 1);
    EXPECT_EQ(module.t_type_sanad.rowCount(), typesBefore) << "no notice of the types: not read";
}

// The shared lists of the data module are read again by the module itself
// (on a notice, or by readAgain); no other source file refreshes one, by its
// name or through a reference to it.
TEST(ChangeNoticesSources, NoWindowRefreshesASharedListByHand)
{
    const QString root = QStringLiteral(LODRIN_TEST_SOURCE_DIR);
    QFile header(root + QStringLiteral("/core/Unit_bank_hesabdari.h"));
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    const QString module = QString::fromUtf8(header.readAll());
    QStringList lists;
    static const QRegularExpression member(QStringLiteral(R"(\bDataSet (\w+)\{)"));
    for (const auto &m : member.globalMatch(module))
        lists << m.captured(1);
    ASSERT_GT(lists.size(), 20);
    const QString names = lists.join(QLatin1Char('|'));
    const QRegularExpression direct(QStringLiteral(R"((->|\.)\s*(%1)\s*\.\s*refresh\s*\()").arg(names));
    const QRegularExpression alias(
        QStringLiteral(R"(DataSet\s*[&*]\s*(\w+)\s*=\s*&?\s*[\w()]+\s*->\s*(%1)\b)").arg(names));
    QStringList found;
    for (const QString &folder :
         {QStringLiteral("app"), QStringLiteral("core"), QStringLiteral("ledger"), QStringLiteral("reporting"),
          QStringLiteral("costcentres"), QStringLiteral("inventory"), QStringLiteral("billing"),
          QStringLiteral("costing"), QStringLiteral("setup")}) {
        QDirIterator it(root + QLatin1Char('/') + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QLatin1String("core/Unit_bank_hesabdari.cpp")))
                continue;
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(f.readAll());
            if (direct.match(text).hasMatch())
                found << path.mid(root.size() + 1);
            for (const auto &m : alias.globalMatch(text))
                if (QRegularExpression(QStringLiteral(R"(\b%1\s*(\.|->)\s*refresh\s*\()").arg(m.captured(1)))
                        .match(text)
                        .hasMatch())
                    found << path.mid(root.size() + 1);
        }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(QStringLiteral(", ")).toStdString();
}
