// The voucher tables are written only by their writers: a source file
// outside them that inserts, updates or deletes heads or lines fails here.

#include "SourcePath.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The files allowed to write list_asnad and mas_doc, from the source root.
const QStringList Writers{QStringLiteral("ledger/vouchers/VoucherService.cpp"),
                          QStringLiteral("ledger/vouchers/VoucherTableWriter.cpp")};
// Folders not scanned: tests and benchmarks fill the tables with their own
// rows, the schema creates them; build folders hold generated code.
const QStringList Skipped{QStringLiteral("tests"), QStringLiteral("bench"), QStringLiteral("schema"),
                          QStringLiteral(".git")};

// The writes of a text, one line of the text's own numbering each. Adjacent
// string literals are joined first, so a statement split over lines is found.
QStringList writesIn(const QString &text)
{
    static const QRegularExpression joins(QStringLiteral("\"\\s*\""));
    static const QRegularExpression write(
        QStringLiteral("\\b(?:INSERT\\s+(?:OR\\s+\\w+\\s+)?INTO|UPDATE|DELETE\\s+FROM)\\s+(?:list_asnad|mas_doc)\\b"
                       "|BulkWriter\\b[^;]*\"(?:list_asnad|mas_doc)\""),
        QRegularExpression::CaseInsensitiveOption);
    QString joined = text;
    joined.replace(joins, QString());
    QStringList found;
    auto it = write.globalMatch(joined);
    while (it.hasNext())
        found << it.next().captured(0).simplified();
    return found;
}

QDir sourceRoot()
{
    QDir dir = QFileInfo(TestSourceFile(__FILE__)).dir();
    dir.cd(QStringLiteral("../.."));
    return dir;
}

} // namespace

TEST(VoucherWriters, FindsWritesInTheirUsualForms)
{
    const struct {
        const char *text;
        int writes;
    } cases[] = {
        {R"c(Db::exec(db, QStringLiteral("UPDATE mas_doc SET kind = NULL WHERE r_year = ?"), {y});)c", 1},
        {R"c(QStringLiteral("update   list_asnad set flag = '3'"))c", 1},
        {"QStringLiteral(\"DELETE FROM \"\n    \"mas_doc WHERE r_year = ?\")", 1},
        {R"c(QStringLiteral("INSERT INTO mas_doc (r_year) SELECT 1 ON CONFLICT DO UPDATE SET flag = 1"))c", 1},
        {R"c(QStringLiteral("INSERT OR REPLACE INTO list_asnad VALUES (?)"))c", 1},
        {R"c(Db::BulkWriter rows(m_db, QStringLiteral("mas_doc"), LineColumns, values);)c", 1},
        {R"c(QStringLiteral("SELECT * FROM mas_doc d JOIN list_asnad h ON h.sanad_no = d.sanad_no"))c", 0},
        {R"c(QStringLiteral("DELETE FROM mas_doc_staged"))c", 0},
        {R"c(QStringLiteral("UPDATE list_asnad_for_daftar SET a = 1"))c", 0},
        {R"c(QStringLiteral("SELECT flag FROM list_asnad WHERE r_year = ? FOR UPDATE"))c", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(writesIn(QString::fromUtf8(c.text)).size(), c.writes) << c.text;
}

TEST(VoucherWriters, OnlyTheWritersWriteVoucherTables)
{
    const QDir root = sourceRoot();
    ASSERT_TRUE(root.exists(Writers.first())) << root.absolutePath().toStdString();
    QStringList offenders;
    int writerStatements = 0;
    QDirIterator it(root.absolutePath(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        const QString top = relative.section(QLatin1Char('/'), 0, 0);
        if (Skipped.contains(top) || top.startsWith(QLatin1String("build")))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QStringList writes = writesIn(QString::fromUtf8(file.readAll()));
        if (Writers.contains(relative))
            writerStatements += int(writes.size());
        else
            for (const QString &w : writes)
                offenders << relative + QStringLiteral(": ") + w;
    }
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
    // The scan reached the writers and recognised their statements.
    EXPECT_GT(writerStatements, 30);
}

// ---- the state group of each line --------------------------------------------

#include "TestDatabase.h"
#include "inquiry/LedgerSql.h"
#include "vouchers/VoucherService.h"
#include "vouchers/VoucherTableWriter.h"

#include <QSqlQuery>

namespace {

class LineStateGroup : public DbTest {
protected:
    const QString Year = QStringLiteral("1402");

    int voucher(const QString &flag)
    {
        Vouchers::Head h;
        h.year = Year;
        h.flag = flag;
        h.date = QStringLiteral("1402/02/01");
        Vouchers::Line debit, credit;
        debit.moein = credit.moein = QStringLiteral("1101");
        debit.tafsily = credit.tafsily = QStringLiteral("00000");
        debit.debit = credit.credit = Money::fromRials(100);
        return Vouchers::VoucherService(db, QStringLiteral("7")).appendVoucher(h, {debit, credit});
    }
    // Each voucher's lines as "number:group" (one entry when its lines agree),
    // and the lines whose group is not their state's.
    QStringList groups()
    {
        QStringList out;
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT sanad_no, MIN(state_group), MAX(state_group) FROM mas_doc "
                                              "GROUP BY sanad_no ORDER BY sanad_no"));
        while (q.next())
            out << QStringLiteral("%1:%2")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1) == q.value(2) ? q.value(1).toString() : QStringLiteral("mixed"));
        return out;
    }
    int astray()
    {
        const QString differs = Db::isPostgres(db) ? QStringLiteral("IS DISTINCT FROM") : QStringLiteral("IS NOT");
        return Db::scalar(db,
                          QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE state_group %1 (%2)")
                              .arg(differs, LedgerSql::stateGroupOf(QStringLiteral("flag"))))
            .toInt();
    }
};

} // namespace

// The reports read a line's state group (0 issued, 1 temporary or
// confirmed, 2 final) instead of its state: it follows the state through
// every writer, on SQLite by the line writer and a trigger, on PostgreSQL as
// a computed column.
TEST_F(LineStateGroup, FollowsTheStateThroughTheWriters)
{
    const int issued = voucher(Vouchers::FlagIssued), temporary = voucher(Vouchers::FlagTemporary),
              final = voucher(Vouchers::FlagFinal);
    EXPECT_EQ(groups(),
              (QStringList{QStringLiteral("%1:0").arg(issued), QStringLiteral("%1:1").arg(temporary),
                           QStringLiteral("%1:2").arg(final)}));

    TransactionGuard tx(db);
    VoucherTables::makeTemporary(db, Year, issued, issued);
    EXPECT_EQ(groups().first(), QStringLiteral("%1:1").arg(issued));
    VoucherTables::confirmHead(db, Year, issued);
    VoucherTables::confirmLines(db, Year, issued);
    EXPECT_EQ(groups().first(), QStringLiteral("%1:1").arg(issued));
    VoucherTables::makeIssued(db, Year, issued);
    EXPECT_EQ(groups().first(), QStringLiteral("%1:0").arg(issued));
    // A line that strayed from its head is put back by the realignment.
    Db::exec(db, QStringLiteral("UPDATE list_asnad SET flag = '4' WHERE sanad_no = ?"), {temporary});
    VoucherTables::alignLineStates(db, Year);
    EXPECT_EQ(groups().at(1), QStringLiteral("%1:2").arg(temporary));
    VoucherTables::setLineColumn(db, Year, final, 1, QStringLiteral("flag"), Vouchers::FlagIssued);
    EXPECT_EQ(groups().at(2), QStringLiteral("%1:mixed").arg(final));
    EXPECT_EQ(astray(), 0);
    tx.commit();
}
