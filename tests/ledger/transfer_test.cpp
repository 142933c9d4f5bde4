// The transfer from another installation: marked voucher, stock and invoice
// lines with their heads, missing master rows, the marks in the source, the
// log, a rerun that adds nothing, a run cut between its two commits, and a
// source that breaks the rules of what is typed here.

#include "TestDatabase.h"

#include "db/DataLink.h"
#include "db/Database.h"
#include "core/Figures.h"
#include "transfer/Transfer.h"
#include "ui/MessageService.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

// Each test fills two databases, the local db and source, runs the copy between them and compares
// rows, messages and the log file on both sides. SetUp opens the local database first, since the
// name of the source is built from connectionName, and the insert helpers take the database as a
// parameter so that one test can set up both sides. The mark in T220 drives everything: a line
// with 1 is to be brought over, 2 says it has been, and 0 or NULL leaves it alone. Amounts of
// voucher lines are stored as ten-thousandths, so the tests multiply or divide by 10000 when they
// write or read them.
class TransferTest : public DbTest {
protected:
    static inline const QString Year = QStringLiteral("1403");

    void SetUp() override
    {
        DbTest::SetUp();
        sourceName = connectionName + QStringLiteral("_source");
        source = TestDb::create(sourceName);
        // The fatal assertion leaves SetUp at once, and the test body then does not run on a
        // source that failed to open.
        ASSERT_TRUE(source.isOpen());
        // The subsidiary the lines below are posted on exists here, in year 1403.
        Db::exec(db, QStringLiteral("INSERT INTO moein (r_year, code, moein) VALUES ('1403', '1101', 'صندوق')"));
        // The year's bounds decide which dates a run accepts: a voucher line of 1399/01/01 and a
        // stock line of 1404/01/01 are refused further down because they fall outside them.
        Db::exec(db,
                 QStringLiteral("INSERT INTO r_year (r_year, CoId, sharh, start_date, end_date) "
                                "VALUES (1403, 1, 'سال', '1403/01/01', '1403/12/30')"));
    }
    void TearDown() override
    {
        // The member's handle is let go before the connection is destroyed, because Qt wants no
        // QSqlDatabase copy left when a connection is removed.
        source = QSqlDatabase();
        TestDb::destroy(sourceName);
        DbTest::TearDown();
    }

    static void line(const QSqlDatabase &on, int sanad, int radif, const QVariant &mark, qint64 debit, qint64 credit,
                     const QString &moein = QStringLiteral("1101"), const QString &tafsily = QStringLiteral("00012"))
    {
        Db::exec(on,
                 QStringLiteral(
                     "INSERT INTO mas_doc (r_year, sanad_no, radif, r_date, moein, tafsily, tafsily2, tafsily3, name, "
                     "bedehkar, bestankar, flag, type_sanad, most_no, T220, id) "
                     "VALUES ('1403', ?, ?, '1403/02/01', ?, ?, '00000', '00000', 'شرح', ?, ?, '3', 0, 'R1', ?, ?)"),
                 {sanad, radif, moein, tafsily, debit * 10000, credit * 10000, mark, sanad * 100 + radif});
        TestDb::settleLineGroups(on);
    }
    // The head carries flag '3' like the lines. A voucher that comes in gets flag 1 instead, which
    // the first test checks.
    static void head(const QSqlDatabase &on, int sanad)
    {
        Db::exec(
            on,
            QStringLiteral(
                "INSERT INTO list_asnad (r_year, sanad_no, flag, r_date, type_sanad) VALUES ('1403', ?, '3', '1403/01/10', 0)"),
            {sanad});
    }
    // The type is fixed at 11, so two heads with the same number differ only by warehouse. The
    // note tells afterwards whether a head is the local one or came from the source.
    static void stockHead(const QSqlDatabase &on, int anbar, int number, const QString &note)
    {
        Db::exec(on,
                 QStringLiteral("INSERT INTO list_inout (r_year, anbar, type, sanad_no, r_date, tafsil, flag, note1) "
                                "VALUES ('1403', ?, 11, ?, '1403/03/01', '00012', 2, ?)"),
                 {anbar, number, note});
    }
    // The voucher link sanad_m is filled with 77 on purpose, so that a copy which took it along
    // would show. The line's own r_date is left out and stays NULL, which a run accepts for stock
    // lines though not for voucher lines.
    static void stockLine(const QSqlDatabase &on, int anbar, int number, int radif, const QVariant &mark, double qty)
    {
        Db::exec(
            on,
            QStringLiteral("INSERT INTO inout (r_year, anbar, type, sanad_no, radif, code, tedad, fi, sanad_m, T220) "
                           "VALUES ('1403', ?, 11, ?, ?, 1010001, ?, 50000, 77, ?)"),
            {anbar, number, radif, qty, mark});
    }
    // Besides counts this reads single whole numbers, such as the voucher number on an invoice
    // line. NULL or a missing row reads as 0, so an expected 0 does not tell these apart from a
    // real zero.
    qint64 count(const QSqlDatabase &on, const QString &sql, const QVariantList &binds = {})
    {
        return Db::scalar(on, sql, binds).toLongLong();
    }
    Transfer::Result run()
    {
        return Transfer::run(db, source, Year, QStringLiteral("7"), logDir.filePath(QStringLiteral("Source.txt")));
    }
    QStringList logFile()
    {
        QFile f(logDir.filePath(QStringLiteral("Source.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<none>")};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QSqlDatabase source;
    QString sourceName;
    QTemporaryDir logDir;
};

TEST_F(TransferTest, BringsMarkedDocumentsRenumberingATakenVoucherAndARerunAddsNothing)
{
    // Source voucher 12: three marked lines, one unmarked, one transferred.
    head(source, 12);
    // The lines go in as 3, 1, 2, so their order in the copy has to come from radif and not from
    // insertion. The three marked ones balance by themselves, 100 + 200 against 300; the 5 and the
    // 6 below would upset that if they were counted.
    line(source, 12, 3, 1, 0, 300);
    line(source, 12, 1, 1, 100, 0);
    // Account 1102 is not in the local moein table, only in the source, where it is inserted
    // further down. The voucher is accepted because the missing account comes over in the same
    // run.
    line(source, 12, 2, 1, 200, 0, QStringLiteral("1102"), QStringLiteral("00013"));
    // A QVariant with a type but no value binds as NULL, the state of a line that was never
    // marked.
    line(source, 12, 4, QVariant(QMetaType(QMetaType::Int)), 5, 0);
    line(source, 12, 5, 2, 6, 0);
    // Source voucher 15: free here, keeps its number.
    head(source, 15);
    line(source, 15, 1, 1, 9, 0);
    line(source, 15, 2, 1, 0, 9);
    // Here: 12 is taken and 39 is the largest, so 12 comes in as 40.
    head(db, 12);
    // Numbers 12 and 39 exist here as heads without lines, so both the clash and the largest
    // number have to be found in list_asnad: 39 + 1 gives 40.
    head(db, 39);

    // Stock: warehouse 1 document 5 exists here with one line; warehouse 2
    // document 5 (same type and number) is new.
    stockHead(source, 1, 5, QStringLiteral("منبع"));
    stockLine(source, 1, 5, 1, 1, 2.5);
    // A mark of 0 counts as unmarked just like NULL, so the 9 pieces must stay behind and this
    // line must keep its 0.
    stockLine(source, 1, 5, 2, 0, 9);
    stockHead(source, 2, 5, QStringLiteral("انبار دو"));
    stockLine(source, 2, 5, 1, 1, 4);
    stockHead(db, 1, 5, QStringLiteral("محلي"));
    // The local line takes radif 1, the same number as the incoming line, which therefore has to
    // move to 2.
    stockLine(db, 1, 5, 1, QVariant(QMetaType(QMetaType::Int)), 1);

    // Invoice 7 names source voucher 12 and 15.
    Db::exec(
        source,
        QStringLiteral(
            "INSERT INTO listfactor (r_year, Rno, R_date, tafsil, name, flag, sanadmali) VALUES (1403, 7, '1403/04/01', 12, 'خريدار', 2, 12)"));
    // The two lines name different vouchers, 12 and 15, so the translation of old to new numbers
    // is tested for each line and not just for the invoice as a whole.
    Db::exec(
        source,
        QStringLiteral(
            "INSERT INTO factor (r_year, Rno, radif, code, tedad, price, sanadmali, T220) VALUES (1403, 7, 1, '1010001', 2, 40000, 12, 1)"));
    Db::exec(
        source,
        QStringLiteral(
            "INSERT INTO factor (r_year, Rno, radif, code, tedad, price, sanadmali, T220) VALUES (1403, 7, 2, '1010002', 1, 10000, 15, 1)"));

    // Masters: 12 exists here under another name; 13 and the rest are new.
    Db::exec(
        db,
        QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup) VALUES (12, '1403', 'نام محلي', '1')"));
    // The names differ on purpose: code 12 exists on both sides, and the local name must survive
    // the run.
    Db::exec(source,
             QStringLiteral(
                 "INSERT INTO accountent (code, r_year, name, tafgroup, falg) VALUES (12, '1403', 'نام منبع', '1', ?)"),
             {true});
    Db::exec(source,
             QStringLiteral(
                 "INSERT INTO accountent (code, r_year, name, tafgroup, falg) VALUES (13, '1403', 'جديد', '1', ?)"),
             {false});
    Db::exec(source,
             QStringLiteral("INSERT INTO moein (r_year, code, moein, checked) VALUES ('1403', '1102', 'مشتريان', ?)"),
             {true});
    Db::exec(source, QStringLiteral("INSERT INTO acc (r_year, code, name) VALUES (1403, 13, 'جديد')"));
    Db::exec(source,
             QStringLiteral(
                 "INSERT INTO kala (r_year, anbar, code, name, \"limit\") VALUES ('1403', 1, 1010001, 'کالا', 3)"));
    // The same item code in two warehouses makes two rows. Warehouse 1 already has its row here,
    // so only the row of warehouse 2 is missing, and comparing codes alone would skip it.
    Db::exec(source,
             QStringLiteral("INSERT INTO kala (r_year, anbar, code, name) VALUES ('1403', 2, 1010001, 'کالا دو')"));
    Db::exec(db,
             QStringLiteral("INSERT INTO kala (r_year, anbar, code, name) VALUES ('1403', 1, 1010001, 'کالا محلي')"));

    const Transfer::Result r = run();
    // Two vouchers (12 and 15), two stock documents (number 5 in each of two warehouses) and one
    // invoice. A stock document counts even when its lines join a head that was already here.
    EXPECT_EQ(r.vouchers, 2);
    EXPECT_EQ(r.stockDocuments, 2);
    EXPECT_EQ(r.invoices, 1);

    // Voucher 40: the source's lines in their order, issued, described.
    QSqlQuery h =
        Db::exec(db, QStringLiteral("SELECT sharh, flag FROM list_asnad WHERE r_year = '1403' AND sanad_no = 40"));
    ASSERT_TRUE(h.next());
    // The description names the number the voucher had in the source, the only trace of it here
    // once it has become 40.
    EXPECT_EQ(h.value(0).toString(), QStringLiteral(" بابت سند12  سیستم مبدا "));
    EXPECT_EQ(h.value(1).toString(), QStringLiteral("1"));
    QStringList lines;
    // NULL and 0 both come out as unmarked. A copy that kept the 1 would look here like a line
    // still waiting for transfer.
    QSqlQuery l = Db::exec(
        db,
        QStringLiteral(
            "SELECT radif, moein, bedehkar, flag, CASE WHEN COALESCE(T220, 0) = 0 THEN 'unmarked' END FROM mas_doc WHERE r_year = '1403' AND sanad_no = 40 ORDER BY radif"));
    while (l.next())
        lines << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(l.value(0).toInt())
                     .arg(l.value(1).toString())
                     .arg(l.value(2).toLongLong() / 10000)
                     .arg(l.value(3).toString(), l.value(4).toString());
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("1 1101 100 1 unmarked"), QStringLiteral("2 1102 200 1 unmarked"),
                           QStringLiteral("3 1101 0 1 unmarked")}));
    // Voucher 15 kept its number, so it gets no description; the text about the source number
    // belongs to renumbered vouchers.
    EXPECT_EQ(
        count(
            db,
            QStringLiteral(
                "SELECT COUNT(*) FROM list_asnad WHERE r_year = '1403' AND sanad_no = 15 AND (sharh IS NULL OR sharh = '')")),
        1);
    // Three lines of voucher 12 and two of voucher 15 have just been marked, and one of voucher 12
    // had a 2 from the start: 3 + 2 + 1 = 6. The NULL line is untouched.
    EXPECT_EQ(count(source, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE T220 = 2")), 6);
    EXPECT_EQ(count(source, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE T220 IS NULL")), 1);

    // Stock: lines join document 1/5 after its own line; 2/5 gets its head;
    // the source's voucher link is not copied.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM list_inout WHERE anbar = 1 AND note1 = 'محلي'")), 1);
    EXPECT_EQ(
        count(
            db,
            QStringLiteral(
                "SELECT COUNT(*) FROM inout WHERE anbar = 1 AND sanad_no = 5 AND radif = 2 AND tedad = 2.5 AND sanad_m IS NULL")),
        1);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM inout WHERE anbar = 1")), 2);
    EXPECT_EQ(
        count(db,
              QStringLiteral("SELECT COUNT(*) FROM list_inout WHERE anbar = 2 AND note1 = 'انبار دو' AND flag = 2")),
        1);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM inout WHERE anbar = 2 AND radif = 1 AND tedad = 4")), 1);
    EXPECT_EQ(count(source, QStringLiteral("SELECT COUNT(*) FROM inout WHERE T220 = 2")), 2);
    EXPECT_EQ(count(source, QStringLiteral("SELECT COUNT(*) FROM inout WHERE T220 = 0")), 1);

    // Invoice: a line naming renumbered voucher 12 names 40; 15 stays.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM listfactor WHERE Rno = 7 AND name = 'خريدار'")), 1);
    // The voucher number is changed only where the voucher itself was: 12 became 40 in this run,
    // while 15 came in under its own number.
    EXPECT_EQ(count(db, QStringLiteral("SELECT sanadmali FROM factor WHERE Rno = 7 AND radif = 1")), 40);
    EXPECT_EQ(count(db, QStringLiteral("SELECT sanadmali FROM factor WHERE Rno = 7 AND radif = 2")), 15);
    EXPECT_EQ(count(source, QStringLiteral("SELECT COUNT(*) FROM factor WHERE T220 = 2")), 2);

    // Masters: only what is missing, matched on the whole key.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT name FROM accountent WHERE code = 12")).toString(),
              QStringLiteral("نام محلي"));
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM accountent WHERE code = 13")), 1);
    // The source row has checked set to true, so this shows that a missing master row comes over
    // with its other columns, not just its key and name.
    EXPECT_TRUE(Db::toBool(Db::scalar(db, QStringLiteral("SELECT checked FROM moein WHERE code = '1102'"))));
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM acc WHERE code = 13 AND r_year = 1403")), 1);
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT name FROM kala WHERE anbar = 1")).toString(),
              QStringLiteral("کالا محلي"));
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT name FROM kala WHERE anbar = 2")).toString(),
              QStringLiteral("کالا دو"));

    // One entry per written row, with the new number 40 for the renumbered voucher. Voucher heads
    // are not listed, while stock and invoice heads are. The first inout 5 has no list_inout
    // before it because the head of warehouse 1 was already here. Only master rows that were
    // missing appear, hence a single kala entry.
    EXPECT_EQ(logFile(),
              (QStringList{QStringLiteral("mas_doc 40"), QStringLiteral("mas_doc 40"), QStringLiteral("mas_doc 40"),
                           QStringLiteral("mas_doc 15"), QStringLiteral("mas_doc 15"), QStringLiteral("inout 5"),
                           QStringLiteral("list_inout 5"), QStringLiteral("inout 5"), QStringLiteral("listfactor 7"),
                           QStringLiteral("factor 7"), QStringLiteral("factor 7"), QStringLiteral("accountent 13"),
                           QStringLiteral("moein 1102"), QStringLiteral("acc 13"), QStringLiteral("kala 1010001")}));

    // The second run finds no line with mark 1 and no master row missing, so it has nothing to
    // write. The five voucher lines counted below are the 3 + 2 of the first run.
    const Transfer::Result again = run();
    EXPECT_EQ(again.vouchers + again.stockDocuments + again.invoices + again.masterRows, 0);
    EXPECT_TRUE(again.log.isEmpty());
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc")), 5);
}

TEST_F(TransferTest, AFailingDocumentLeavesNoHalfAndItsSourceLinesMarked)
{
    head(source, 3);
    line(source, 3, 1, 1, 10, 0);
    line(source, 3, 2, 1, 0, 10);
    // The invoice comes after the voucher in a run, so voucher 3 is finished by the time the
    // invoice fails.
    Db::exec(source,
             QStringLiteral("INSERT INTO listfactor (r_year, Rno, R_date, flag) VALUES (1403, 8, '1403/04/01', 1)"));
    Db::exec(source, QStringLiteral("INSERT INTO factor (r_year, Rno, radif, code, T220) VALUES (1403, 8, 1, '1', 1)"));
    // The local invoice lines cannot be written: the head must not stay,
    // and the message names the invoice and what came in before it.
    Db::exec(db, QStringLiteral("DROP TABLE factor"));
    QStringList logged;
    // The sink is global and the lambda holds a reference to the local list, so the old sink has
    // to be put back before the test ends. ADD_FAILURE does not leave the function, which keeps
    // that line reachable when no error is thrown.
    const EngineTextSink previous = SetEngineTextSink([&logged](const QString &t, const QString &) { logged << t; });
    try {
        run();
        ADD_FAILURE() << "the run went through";
    } catch (const UserError &e) {
        // The message has three parts: the invoice that was not written, a readable reason in
        // place of the engine's own text, and what was finished before it, here 1 voucher, 0 stock
        // documents and 0 invoices.
        EXPECT_EQ(e.message(),
                  Transfer::Text::NotWritten.arg(Transfer::Text::Invoice.arg(8)) + QLatin1Char('\n') +
                      QStringLiteral("ساختار بانک اطلاعاتي با اين نسخه برنامه نمي خواند") + QLatin1Char('\n') +
                      Transfer::Text::DoneBefore.arg(1).arg(0).arg(0).arg(Isolate(Transfer::Text::LogFile)));
    }
    SetEngineTextSink(previous);
    EXPECT_EQ(logged.size(), 1); // the engine's text, for the log only
    // Each document is committed by itself, so the voucher stays here and is marked in the source.
    // The invoice's head was undone with its lines, and its source line keeps mark 1 for a later
    // run.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE sanad_no = 3")), 2);
    EXPECT_EQ(count(source, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE T220 = 2")), 2);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM listfactor")), 0);
    EXPECT_EQ(count(source, QStringLiteral("SELECT COUNT(*) FROM factor WHERE T220 = 1")), 1);
    // The log is written even though the run ended with an error, and it lists only rows that
    // stayed.
    EXPECT_EQ(logFile(), (QStringList{QStringLiteral("mas_doc 3"), QStringLiteral("mas_doc 3")}));
}

// Source voucher n: debit 3,000 on 1101 against credit 3,000.
static void fiveVouchers(const QSqlDatabase &source)
{
    for (int n = 1; n <= 5; ++n) {
        Db::exec(source,
                 QStringLiteral("INSERT INTO list_asnad (r_year, sanad_no, flag, r_date, type_sanad) "
                                "VALUES ('1403', ?, '3', '1403/01/10', 0)"),
                 {n});
        for (int radif : {1, 2})
            Db::exec(source,
                     QStringLiteral("INSERT INTO mas_doc (r_year, sanad_no, radif, r_date, moein, tafsily, bedehkar, "
                                    "bestankar, flag, type_sanad, T220, id) "
                                    "VALUES ('1403', ?, ?, '1403/02/01', '1101', '00000', ?, ?, '3', 0, 1, ?)"),
                     {n, radif, radif == 1 ? 30000000 : 0, radif == 1 ? 0 : 30000000, n * 100 + radif});
    }
    TestDb::settleLineGroups(source);
}

TEST_F(TransferTest, ARunCutBetweenItsTwoCommitsIsFinishedByTheNextWithoutCopyingTwice)
{
    fiveVouchers(source);
    // The source refuses the mark of voucher 2 after its copy was committed
    // here, as a full disk or a lost connection would.
    if (TestDb::usingPostgres()) {
        // PostgreSQL needs a function for its trigger to call, while SQLite takes the body inside
        // the trigger. In both, only an update of T220 on voucher 2 fails, so reading the source
        // and marking voucher 1 still work.
        Db::exec(source,
                 QStringLiteral("CREATE FUNCTION cut_mark() RETURNS trigger LANGUAGE plpgsql AS "
                                "$$ BEGIN RAISE EXCEPTION 'could not extend file: No space left on device'; "
                                "END $$"));
        Db::exec(source,
                 QStringLiteral("CREATE TRIGGER cut_mark BEFORE UPDATE OF T220 ON mas_doc FOR EACH ROW "
                                "WHEN (NEW.sanad_no = 2) EXECUTE FUNCTION cut_mark()"));
    } else {
        Db::exec(source,
                 QStringLiteral("CREATE TRIGGER cut_mark BEFORE UPDATE OF T220 ON mas_doc "
                                "WHEN NEW.sanad_no = 2 BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    }
    try {
        run();
        ADD_FAILURE() << "the run went through";
    } catch (const UserError &e) {
        // The beginning and the end are checked separately, so the text between them is left open.
        // Only voucher 1 counts as finished: voucher 2 is named as copied but not marked.
        EXPECT_TRUE(e.message().startsWith(Transfer::Text::NotMarked.arg(Transfer::Text::Voucher.arg(2)).arg(2)))
            << e.message().toStdString();
        EXPECT_TRUE(
            e.message().endsWith(Transfer::Text::DoneBefore.arg(1).arg(0).arg(0).arg(Isolate(Transfer::Text::LogFile))))
            << e.message().toStdString();
    }
    // Vouchers 1 and 2 are both here, because the local commit comes before the mark in the
    // source. The lines of voucher 2 still say 1, so the next run meets them again and must
    // recognise its own copy.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM list_asnad")), 2);
    EXPECT_EQ(count(source, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE T220 = 1 AND sanad_no = 2")), 2);

    // The two engines differ in syntax: PostgreSQL wants the table named when a trigger is
    // dropped.
    Db::exec(source,
             TestDb::usingPostgres() ? QStringLiteral("DROP TRIGGER cut_mark ON mas_doc")
                                     : QStringLiteral("DROP TRIGGER cut_mark"));
    const Transfer::Result r = run();
    EXPECT_EQ(r.vouchers, 3); // 3, 4 and 5; voucher 2 is only marked
    // The log holds this run's rows only. Voucher 2 is missing from it because nothing was written
    // here for it, and the rows of voucher 1 belong to the run before.
    EXPECT_EQ(logFile(),
              (QStringList{QStringLiteral("mas_doc 3"), QStringLiteral("mas_doc 3"), QStringLiteral("mas_doc 4"),
                           QStringLiteral("mas_doc 4"), QStringLiteral("mas_doc 5"), QStringLiteral("mas_doc 5")}));
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM list_asnad")), 5);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc")), 10);
    EXPECT_EQ(count(db, QStringLiteral("SELECT SUM(bedehkar) FROM mas_doc")) / 10000, 15000);
    // Had voucher 2 been taken for a new document, its number would have been in use and it would
    // have come in as a sixth voucher with a description. A largest number of 5 and no filled
    // sharh rule that out.
    EXPECT_EQ(count(db, QStringLiteral("SELECT MAX(sanad_no) FROM list_asnad")), 5);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM list_asnad WHERE sharh <> ''")), 0);
    EXPECT_EQ(count(source, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE T220 = 2")), 10);

    const Transfer::Result again = run();
    EXPECT_EQ(again.vouchers, 0);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc")), 10);
}

// What is written where: every local table the run writes, and the source's
// transferred marks.
static QString writtenState(const QSqlDatabase &local, const QSqlDatabase &source)
{
    QStringList out;
    for (const char *table : {"list_asnad", "mas_doc", "list_inout", "inout", "listfactor", "factor", "accountent",
                              "moein", "acc", "kala", "TreeHesabyear"})
        out << QStringLiteral("%1=%2")
                   .arg(QLatin1String(table))
                   .arg(Db::scalar(local, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
                            .toLongLong());
    for (const char *table : {"mas_doc", "inout", "factor"})
        out << QStringLiteral("source %1 marked 2=%2")
                   .arg(QLatin1String(table))
                   .arg(Db::scalar(source,
                                   QStringLiteral("SELECT COUNT(*) FROM %1 WHERE T220 = 2").arg(QLatin1String(table)))
                            .toLongLong());
    return out.join(QLatin1Char(' '));
}

TEST_F(TransferTest, OneValueThatDoesNotReadRefusesTheWholeRunBeforeAnythingIsWritten)
{
    // On typed columns the faulty UPDATE of a case would itself fail in PostgreSQL before the run
    // could see it. SQLite needs no change, since its columns accept text even when declared
    // numeric.
    if (TestDb::usingPostgres()) {
        // Cells of another installation that hold what these columns cannot:
        // the source's columns take any text.
        for (const char *column :
             {"mas_doc ALTER COLUMN bedehkar", "inout ALTER COLUMN tedad", "factor ALTER COLUMN price",
              "factor ALTER COLUMN tedad", "mas_doc ALTER COLUMN moein", "mas_doc ALTER COLUMN note",
              "kala ALTER COLUMN fqty", "kala ALTER COLUMN famt"})
            Db::exec(source, QStringLiteral("ALTER TABLE %1 TYPE TEXT").arg(QLatin1String(column)));
    }
    // A sound run: voucher 3, stock document 5 of warehouse 1, invoice 7.
    head(source, 3);
    line(source, 3, 1, 1, 100, 0);
    line(source, 3, 2, 1, 0, 100);
    stockHead(source, 1, 5, QStringLiteral("منبع"));
    stockLine(source, 1, 5, 1, 1, 2.5);
    Db::exec(source,
             QStringLiteral("INSERT INTO listfactor (r_year, Rno, R_date, flag) VALUES (1403, 7, '1403/04/01', 2)"));
    Db::exec(
        source,
        QStringLiteral(
            "INSERT INTO factor (r_year, Rno, radif, code, tedad, price, T220) VALUES (1403, 7, 1, '1', 2, 40000, 1)"));
    Db::exec(source,
             QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup) VALUES (13, '1403', 'جديد', '1')"));
    // An item missing here, with its openings as the item window types them.
    Db::exec(source,
             QStringLiteral("INSERT INTO kala (r_year, anbar, code, name, fqty, famt) "
                            "VALUES ('1403', 1, 1010009, 'کالا', 5, 500000)"));
    // Taken after the whole source is set up, as the measure for every case below.
    const QString before = writtenState(db, source);

    struct Case {
        const char *what;
        const char *fault; // run on the source, undone after the case
        QStringList says;
        bool postgresOnly = false; // SQLite keeps a text of any length in any column
    };
    // The prefix ends in a blank so that a case can add its line number: a voucher case must name
    // the exact line, not just voucher 3.
    const QString voucher = QStringLiteral("سند 3 سيستم مبدا، رديف ");
    // The last placeholder is filled with nothing, so that this text can be sought inside a
    // message that goes on with the reason.
    const QString item = Transfer::Text::MasterRow.arg(
        Isolate(QStringLiteral("kala")),
        Transfer::Text::ItemRow.arg(Isolate(QStringLiteral("1010009")), Isolate(QStringLiteral("1"))), QString());
    // Each fault changes one thing in a source that is otherwise in order. The expected parts name
    // the document or row first, then the column or the value, so a refusal for another reason
    // does not pass for the right one.
    const Case cases[] = {
        {"a debit beyond an amount",
         "UPDATE mas_doc SET bedehkar = '99999999999999999999999999' WHERE radif = 1",
         {voucher + QStringLiteral("1"), QStringLiteral("بدهکار"), QStringLiteral("بزرگتر")}},
        {"a debit that is not a figure",
         "UPDATE mas_doc SET bedehkar = 'abc' WHERE radif = 1",
         {voucher + QStringLiteral("1"), QStringLiteral("بدهکار"), QStringLiteral("abc")}},
        {"a line without its date",
         "UPDATE mas_doc SET r_date = NULL WHERE radif = 2",
         {voucher + QStringLiteral("2"), QStringLiteral("تاريخ")}},
        {"an impossible date",
         "UPDATE mas_doc SET r_date = '1403/13/40' WHERE radif = 2",
         {voucher + QStringLiteral("2"), QStringLiteral("تاريخ")}},
        {"an account that exists nowhere",
         "UPDATE mas_doc SET moein = '99999' WHERE radif = 2",
         {voucher + QStringLiteral("2"), QStringLiteral("99999")}},
        {"a stock quantity that is not a figure",
         "UPDATE inout SET tedad = 'abc'",
         {QStringLiteral("سند انبار 5 سيستم مبدا (انبار 1، نوع 11)، رديف 1"), QStringLiteral("تعداد")}},
        {"a stock quantity beyond range",
         "UPDATE inout SET tedad = '1e26'",
         {QStringLiteral("سند انبار 5"), QStringLiteral("تعداد")}},
        {"an invoice amount that is not a figure",
         "UPDATE factor SET price = 'abc'",
         {QStringLiteral("فاکتور 7 سيستم مبدا، رديف 1"), QStringLiteral("مبلغ")}},
        {"an invoice quantity beyond range",
         "UPDATE factor SET tedad = '1e26'",
         {QStringLiteral("فاکتور 7 سيستم مبدا، رديف 1"), QStringLiteral("تعداد")}},
        // What could not be typed here.
        {"a voucher that does not balance",
         "UPDATE mas_doc SET bedehkar = CASE WHEN radif = 1 THEN 22345678 ELSE 0 END, "
         "bestankar = CASE WHEN radif = 2 THEN 12345678 ELSE 0 END",
         {QStringLiteral("سند 3 سيستم مبدا تراز نيست"), QStringLiteral("2,234.5678"), QStringLiteral("1,234.5678")}},
        {"a line with neither amount",
         "UPDATE mas_doc SET bedehkar = NULL, bestankar = NULL WHERE radif = 1",
         {voucher + QStringLiteral("1"), Transfer::Text::NoSide}},
        {"a line with both amounts",
         "UPDATE mas_doc SET bestankar = 1000000 WHERE radif = 1",
         {voucher + QStringLiteral("1"), Transfer::Text::BothSides}},
        {"a negative debit",
         "UPDATE mas_doc SET bedehkar = -1000000, bestankar = 0 WHERE radif = 1",
         {voucher + QStringLiteral("1"), QStringLiteral("بدهکار")}},
        {"a voucher line dated in another year",
         "UPDATE mas_doc SET r_date = '1399/01/01' WHERE radif = 2",
         {voucher + QStringLiteral("2"), QStringLiteral("1399/01/01"), QStringLiteral("رنج سال مالي")}},
        {"a stock line dated in another year",
         "UPDATE inout SET r_date = '1404/01/01'",
         {QStringLiteral("سند انبار 5 سيستم مبدا (انبار 1، نوع 11)، رديف 1"), QStringLiteral("1404/01/01")}},
        {"a stock quantity of -1",
         "UPDATE inout SET tedad = -1",
         {QStringLiteral("سند انبار 5 سيستم مبدا (انبار 1، نوع 11)، رديف 1"), QStringLiteral("تعداد")}},
        {"a stock quantity of five decimals",
         "UPDATE inout SET tedad = 0.12345",
         {QStringLiteral("سند انبار 5 سيستم مبدا (انبار 1، نوع 11)، رديف 1"),
          Figures::MessageDecimals.arg(QStringLiteral("تعداد")).arg(4)}},
        {"an invoice quantity of -1",
         "UPDATE factor SET tedad = -1",
         {QStringLiteral("فاکتور 7 سيستم مبدا، رديف 1"), QStringLiteral("تعداد")}},
        // Master rows copied when missing here, by the rules of the item window.
        {"an item's opening quantity of -5", "UPDATE kala SET fqty = -5", {item, QStringLiteral("تعداد اول دوره")}},
        {"an item's opening quantity of five decimals",
         "UPDATE kala SET fqty = 0.12345",
         {item, Figures::MessageDecimals.arg(QStringLiteral("تعداد اول دوره")).arg(4)}},
        {"an item's opening quantity that is text",
         "UPDATE kala SET fqty = 'abc'",
         {item, QStringLiteral("تعداد اول دوره")}},
        {"an item's opening amount beyond an amount",
         "UPDATE kala SET famt = '1e19'",
         {item, QStringLiteral("مبلغ اول دوره")}},
        {"an item's opening amount below zero",
         "UPDATE kala SET famt = -50000",
         {item, QStringLiteral("مبلغ اول دوره")}},
        {"a text longer than its column here",
         "UPDATE mas_doc SET note = 'یادداشتی که در اين سيستم جا نمي گيرد؛ ده حرف ده حرف ده حرف ده حرف ده حرف ده حرف' "
         "WHERE radif = 2",
         {voucher + QStringLiteral("2"), QStringLiteral("يادداشت"), QStringLiteral("50")},
         true},
    };
    // The faults are made and undone on the same connection the run reads from, so the run sees
    // the uncommitted change. Without the rollback each case would inherit the faults of those
    // before it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.postgresOnly && !TestDb::usingPostgres())
            continue;
        TransactionGuard fault(source); // rolled back at the end of the case
        Db::exec(source, QString::fromUtf8(c.fault));
        try {
            run();
            ADD_FAILURE() << "the run went through";
        } catch (const UserError &e) {
            // With an empty argument this is only the opening of the refusal. The particulars are
            // looked for one by one with contains, in whatever order they come.
            EXPECT_TRUE(e.message().startsWith(Transfer::Text::Refused.arg(QString()))) << e.message().toStdString();
            for (const QString &part : c.says)
                EXPECT_TRUE(e.message().contains(part)) << e.message().toStdString() << " / " << part.toStdString();
        }
        // The comparison happens while the fault is still in place, so it shows that the refused
        // run itself added no row here and set no mark in the source, even for the documents that
        // were in order.
        EXPECT_EQ(writtenState(db, source), before);
        EXPECT_EQ(logFile(), QStringList{QStringLiteral("<none>")});
    }

    // Without the faults the same source comes in whole.
    const Transfer::Result r = run();
    // One voucher, one stock document and one invoice. This run proves that the refusals above
    // came from the faults and not from something in the shared setup.
    EXPECT_EQ(r.vouchers + r.stockDocuments + r.invoices, 3);
    EXPECT_EQ(TestDb::rowsAsText(db, QStringLiteral("SELECT fqty, famt FROM kala WHERE code = 1010009")),
              QStringList{QStringLiteral("5 500000")}); // 50 rials, as stored
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT tedad FROM inout WHERE anbar = 1 AND sanad_no = 5")).toDouble(),
              2.5);
    // The price is compared as stored, without the division by 10000, to show that it is copied
    // unchanged.
    EXPECT_EQ(count(db, QStringLiteral("SELECT price FROM factor WHERE Rno = 7")), 40000);
}

TEST_F(TransferTest, ASourceThatIsNoDatabaseOfThisSystemIsRefusedInPersian)
{
    // Both engines: a source without the voucher lines table.
    Db::exec(source, QStringLiteral("DROP TABLE mas_doc"));
    try {
        run();
        ADD_FAILURE() << "the run went through";
    } catch (const UserError &e) {
        EXPECT_EQ(
            e.message(),
            Transfer::Text::Refused.arg(Transfer::Text::SourceTableMissing.arg(Isolate(QStringLiteral("mas_doc")))));
    }
    if (TestDb::usingPostgres())
        return;
    // SQLite: a file that is not a database, and a database cut short.
    QTemporaryDir dir;
    QFile text(dir.filePath(QStringLiteral("text.db")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // These 8192 bytes lack the header that an SQLite file begins with, so SQLite rejects the file
    // as soon as it reads it.
    text.write(QByteArray(8192, 'x'));
    text.close();
    const QString cut = dir.filePath(QStringLiteral("cut.db"));
    {
        // The inner block ends the life of this handle before the connection is closed. It also
        // has to be closed before the file is cut, so that the pages are written out and nobody
        // holds the file.
        const QSqlDatabase whole = Db::open(DataLink::sqlite(cut), QStringLiteral("transfer_cut"));
        // A rollback journal keeps the committed data in the database file itself, whereas a
        // write-ahead log would hold part of it in a second file that the cut does not touch.
        Db::exec(whole, QStringLiteral("PRAGMA journal_mode = DELETE"));
        Db::exec(whole, QStringLiteral("CREATE TABLE filler (a TEXT)"));
        // 50 rows of 500 characters make 25,000 characters, far more than the 4096 bytes left
        // after the cut. The beginning of the file survives with its header, but the pages it
        // refers to are gone.
        for (int i = 0; i < 50; ++i)
            Db::exec(whole, QStringLiteral("INSERT INTO filler VALUES (?)"), {QString(500, QLatin1Char('a' + i % 26))});
        // The tables bear names that the run looks for, so the expected answer is that the source
        // cannot be read, not that a table is missing.
        for (const char *table :
             {"mas_doc", "list_inout", "inout", "listfactor", "factor", "accountent", "moein", "acc", "kala"})
            Db::exec(whole,
                     QStringLiteral("CREATE TABLE %1 (r_year TEXT, sanad_no INTEGER, T220 INTEGER, code TEXT)")
                         .arg(QLatin1String(table)));
    }
    Db::close(QStringLiteral("transfer_cut"));
    QFile::resize(cut, 4096);
    for (const QString &file : {text.fileName(), cut}) {
        SCOPED_TRACE(file.toStdString());
        QStringList logged;
        const EngineTextSink previous =
            SetEngineTextSink([&logged](const QString &t, const QString &) { logged << t; });
        {
            // Opening stands outside the try. SQLite does not read the file until a statement
            // needs it, so the error is expected from the run.
            const QSqlDatabase bad = Db::open(DataLink::sqlite(file), QStringLiteral("transfer_bad"));
            try {
                Transfer::run(db, bad, Year, QStringLiteral("7"));
                ADD_FAILURE() << "the run went through";
            } catch (const UserError &e) {
                EXPECT_EQ(e.message(), Transfer::Text::Refused.arg(Transfer::Text::SourceUnreadable));
            }
        }
        Db::close(QStringLiteral("transfer_bad"));
        SetEngineTextSink(previous);
        // The user gets the same Persian text for both files, while the engine's own words go once
        // to the sink. They differ by file, so either wording is accepted. The sink is already put
        // back here, because this assertion can leave the test.
        ASSERT_EQ(logged.size(), 1);
        EXPECT_TRUE(logged.first().contains(QStringLiteral("not a database")) ||
                    logged.first().contains(QStringLiteral("malformed")))
            << logged.first().toStdString();
    }
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc")), 0);
}

TEST_F(TransferTest, ASourceThatIsThisVeryDatabaseIsRefusedAndNothingIsWritten)
{
    // Source.udl copied from Tondrel.udl: another connection to this very
    // database, with three marked vouchers.
    for (int sanad : {1, 2, 3}) {
        head(db, sanad);
        line(db, sanad, 1, 1, 1000, 0);
        line(db, sanad, 2, 1, 0, 1000);
    }
    const QSqlDatabase itself = TestDb::openSecond(connectionName, connectionName + QStringLiteral("_itself"));
    // Local and source are the same database here, so db is passed for both and the marks are
    // counted on it too.
    const QString before = writtenState(db, db);
    try {
        Transfer::run(db, itself, Year, QStringLiteral("7"), logDir.filePath(QStringLiteral("Source.txt")));
        ADD_FAILURE() << "the run went through";
    } catch (const UserError &e) {
        EXPECT_EQ(e.message(), Transfer::Text::Refused.arg(Transfer::Text::SourceIsThisDatabase));
    }
    EXPECT_EQ(writtenState(db, db), before);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM list_asnad")), 3);
    // Three vouchers of two lines each: the marks are still 1, so the refusal came before the
    // first mark was set.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE T220 = 1")), 6);
    EXPECT_EQ(logFile(), QStringList{QStringLiteral("<none>")});
    Db::close(connectionName + QStringLiteral("_itself"));
    // A copy of it elsewhere (the source of the other tests is made from the
    // same template and so names the same installation) is another database.
    EXPECT_EQ(Db::scalar(source, QStringLiteral("SELECT MIN(id) FROM installation")).toString(),
              Db::scalar(db, QStringLiteral("SELECT MIN(id) FROM installation")).toString());
    // Equal installation ids must not be enough for a refusal, or a copied database could never be
    // a source. Nothing is marked in this source, which also shows that a run with nothing to
    // bring ends without an error.
    EXPECT_NO_THROW(run());
}

#include "LedgerWindowsTest.h"
#include "db/DataLink.h"
#include "windows/transfer/TransferCommand.h"

#include <QDir>
#include <QWidget>

// Adds the window command to the fixture above: the command asks first, finds the source through
// Source.udl in the given folder and reports by message instead of throwing. The folder is logDir,
// so the Source.txt it writes is the one logFile reads.
class TransferCommandTest : public LedgerWindowsTest<TransferTest> {
protected:
    void registerForms() override {}
    // The cast is unchecked and holds only while the message service in place is the recording
    // one. It gives access to the prepared answers and to the texts that were shown.
    static RecordingMessageService &recorder()
    {
        return static_cast<RecordingMessageService &>(MessageService::instance());
    }
};

TEST_F(TransferCommandTest, NoReadsNothingAndAMissingSourceIsReported)
{
    head(source, 3);
    line(source, 3, 1, 1, 10, 0);
    line(source, 3, 2, 1, 0, 10);
    QWidget owner;
    owner.setObjectName(QStringLiteral("Form_main"));
    const QString folder = logDir.path();
    // The link names a file that does not exist, so the first half of the test works on a source
    // that cannot be opened.
    DataLink::sqlite(QDir(folder).filePath(QStringLiteral("missing.db")))
        .write(QDir(folder).filePath(QStringLiteral("Source.udl")));

    recorder().clear();
    recorder().answers = {false};
    // Answering no ends the command after the question. If it had gone on, the missing source
    // would have added a second text.
    EXPECT_FALSE(ImportFromDifrentDatabase(folder, &owner));
    EXPECT_EQ(recorder().texts(), QStringList{Transfer::Text::Question});
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("Source.txt"))));

    recorder().clear();
    recorder().answers = {true};
    EXPECT_FALSE(ImportFromDifrentDatabase(folder, &owner));
    // The question, then the report. The file must still be missing afterwards: SQLite by default
    // creates a database it is asked to open, and an empty one would then stand where the source
    // was expected.
    EXPECT_EQ(recorder().texts().size(), 2);
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("missing.db"))));
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc")), 0);
    EXPECT_EQ(count(source, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE T220 = 1")), 2);

    // The source named by the data link: the voucher comes in, the log is written.
    QFile udl(QDir(folder).filePath(QStringLiteral("Source.udl")));
    // Truncate removes the earlier link, so that no rest of it remains behind the new text. The
    // first two lines are the fixed opening of a data link file, and the connection string follows
    // on the third.
    ASSERT_TRUE(udl.open(QIODevice::WriteOnly | QIODevice::Truncate));
    udl.write("[oledb]\n; Everything after this line is an OLE DB initstring\n" +
              TestDb::dataLinkText(sourceName).toUtf8() + "\n");
    udl.close();
    recorder().answers = {true};
    // This is the same voucher that the two earlier attempts left marked with 1, so a failed or
    // declined attempt does not stop a later one.
    EXPECT_TRUE(ImportFromDifrentDatabase(folder, &owner));
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE sanad_no = 3")), 2);
    EXPECT_EQ(logFile(), (QStringList{QStringLiteral("mas_doc 3"), QStringLiteral("mas_doc 3")}));
}

TEST_F(TransferCommandTest, ASourceThatIsNotADatabaseIsReportedInPersianAndNothingIsWritten)
{
    head(source, 3);
    line(source, 3, 1, 1, 10, 0);
    QWidget owner;
    owner.setObjectName(QStringLiteral("Form_main"));
    const QString folder = logDir.path();
    QFile junk(QDir(folder).filePath(QStringLiteral("junk.db")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(8192, 'x'));
    junk.close();
    // The file exists this time, so the command gets past opening it and the refusal has to come
    // from reading it.
    DataLink::sqlite(junk.fileName()).write(QDir(folder).filePath(QStringLiteral("Source.udl")));

    recorder().clear();
    recorder().answers = {true};
    EXPECT_FALSE(ImportFromDifrentDatabase(folder, &owner));
    // The command shows the run's own message unchanged after the question. No log is left,
    // because the refusal comes before the first row is written.
    EXPECT_EQ(recorder().texts(),
              (QStringList{Transfer::Text::Question, Transfer::Text::Refused.arg(Transfer::Text::SourceUnreadable)}));
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("Source.txt"))));
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc")), 0);
}
