// Deleting a whole voucher: its text copy, the log row, the lock and state
// checks, and reading the copy back for the restore.

#include "vouchers_fixture.h"

#include "vouchers/DeletedVoucherCopy.h"
#include "vouchers/VoucherSearch.h"
#include "vouchers/VoucherTexts.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Vouchers;

// Deletes real vouchers through VoucherEntry, then checks the three things a deletion leaves
// behind: the text copy, the log row in sanadDelete and the emptied voucher tables. The restore
// tests go the other way, from the copy back to the tables. GoogleTest builds a new fixture object
// for each test, so each one also gets a temporary folder of its own.
class VoucherCopyTest : public VoucherTest {
protected:
    QTemporaryDir dir;
    // Built by the same function as the first test checks, so with this title the copies land in
    // backup/سال ۱۴۰۲ below the temporary folder.
    QString folder() const { return DeletedVoucherFolder(dir.path(), QStringLiteral("سال ۱۴۰۲"), Year); }

    // Makes a voucher whose texts are hard to keep in a line-based, semicolon-separated file. The
    // head has to be saved first, because the lines are stored under the number it returns.
    int voucherWithTrickyTexts(VoucherEntry &e)
    {
        const int n = e.appendHead(7, QStringLiteral("1402/05/10"), TypeOrdinary, QStringLiteral("سند; با \\ و\nسطر"));
        LineInput a = input(n, QStringLiteral("2101"), QStringLiteral("1,250"), Side::Credit, QStringLiteral("12"));
        // Holds separators, a backslash before an ordinary letter and a CR LF pair. Any of them
        // left as it is would be read back as a field end, an escape or a row end.
        a.description = QStringLiteral("خريد;نقدي;\\x; \r\n ادامه");
        e.saveLine(a);
        LineInput b = input(n, QStringLiteral("1103"), QStringLiteral("1,250"), Side::Debit);
        b.quantity = QStringLiteral("0.1");
        b.expiry = QStringLiteral("1403/01/01");
        // Two plain characters, a backslash and an e, which must come back as typed and not be
        // taken for an escape.
        b.documentsSheet = QStringLiteral("\\e");
        e.saveLine(b);
        Db::exec(db, QStringLiteral("UPDATE mas_doc SET atf1 = '' WHERE moein = '1103'")); // empty, not Null
        return n;
    }
};

// The year's description is free text but has to become one folder name directly below backup.
// Characters a file name cannot carry turn into underscores, and a title that leaves no usable
// name gives way to the year.
TEST_F(VoucherCopyTest, FolderNameIsSafeWhateverTheYearsDescription)
{
    const QString base = QStringLiteral("/prog");
    EXPECT_EQ(DeletedVoucherFolder(base, QStringLiteral("سال ۱۴۰۲"), Year), QStringLiteral("/prog/backup/سال ۱۴۰۲"));
    // The dotted titles would otherwise lead out of backup or to backup itself, and the empty one
    // and the lone slash name nothing. All five give 1402.
    for (const QString &title : {QStringLiteral(".."), QStringLiteral("../.."), QStringLiteral(""),
                                 QStringLiteral(" . "), QStringLiteral("/")})
        EXPECT_EQ(DeletedVoucherFolder(base, title, Year), QStringLiteral("/prog/backup/1402")) << title.toStdString();
    EXPECT_EQ(DeletedVoucherFolder(base, QStringLiteral("1402/1403"), Year), QStringLiteral("/prog/backup/1402_1403"));
    // Both backslashes, the colon and the star become one underscore each. The two dots stay,
    // since inside a longer name they are ordinary characters.
    EXPECT_EQ(DeletedVoucherFolder(base, QStringLiteral("a\\..\\b:c*"), Year),
              QStringLiteral("/prog/backup/a_.._b_c_"));
    EXPECT_EQ(DeletedVoucherFile(QStringLiteral("/x"), 7), QStringLiteral("/x/07.txt"));
}

// One row goes through EncodeCopyLine and DecodeCopyLine. Texts must return character for
// character, while numbers and booleans return as text.
TEST_F(VoucherCopyTest, ValuesReadBackExactly)
{
    // Index 2 is a text without characters and index 3 is no value at all. The copy has to keep
    // the two apart, or a restore would turn one into the other.
    const QVariantList values{QStringLiteral("a;b"),  QStringLiteral("\\;"), QString(), QVariant(),
                              QStringLiteral("\r\n"), QStringLiteral("\\e"), 12,        true};
    QStringList fields;
    for (int i = 0; i < values.size(); ++i)
        fields << QStringLiteral("f%1").arg(i);
    const QString line = EncodeCopyLine(values, fields);
    // The value at index 4 is itself a line break. It has to be escaped, because a row of the copy
    // is one line of the file.
    EXPECT_EQ(line.count(QLatin1Char('\n')), 0);
    // Text after the last separator is not a value: with the tail added the result still has 8
    // values, not 9.
    const QVariantList back = DecodeCopyLine(line + QStringLiteral("ignored tail"));
    ASSERT_EQ(back.size(), values.size());
    EXPECT_EQ(back[0].toString(), QStringLiteral("a;b"));
    EXPECT_EQ(back[1].toString(), QStringLiteral("\\;"));
    EXPECT_FALSE(back[2].isNull()); // empty text stays empty text
    EXPECT_EQ(back[2].toString(), QString());
    EXPECT_TRUE(back[3].isNull());
    EXPECT_EQ(back[4].toString(), QStringLiteral("\r\n"));
    EXPECT_EQ(back[5].toString(), QStringLiteral("\\e"));
    EXPECT_EQ(back[6].toString(), QStringLiteral("12"));
    EXPECT_EQ(back[7].toString(), QStringLiteral("True"));
}

// Compares the voucher before its deletion with the voucher after the restore, and between the two
// looks at the log row and at the file itself.
TEST_F(VoucherCopyTest, DeletionWritesTheCopyAndTheLogAndTheRestoreGetsTheSameVoucher)
{
    VoucherEntry e(context());
    const int n = voucherWithTrickyTexts(e);
    const std::string linesBefore = lines(n);
    // Joins 7 head columns and 20 line columns into one text, so a single comparison covers the
    // voucher. It is a lambda with the number as parameter because it runs again after the
    // restore.
    auto snapshot = [this](int number) {
        QStringList rows;
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT r_year, sanad_no, flag, r_date, personal_sabt, sharh, type_sanad "
                                              "FROM list_asnad WHERE sanad_no = ?"),
                               {number});
        while (q.next())
            for (int i = 0; i < 7; ++i)
                rows << q.value(i).toString();
        QSqlQuery l =
            Db::exec(db,
                     QStringLiteral("SELECT radif, r_date, tafsily, moein, name, bedehkar, bestankar, most_no, flag, "
                                    "type_sanad, personal_sabt, sarresid, tafsily2, tafsily3, qty_bed, qty_bes, "
                                    "engheza, checked, note, atf1 FROM mas_doc WHERE sanad_no = ? ORDER BY radif"),
                     {number});
        // Null is spelled out for the lines, since toString() gives an empty text for it too.
        // Without this, atf1 set to '' and restored as Null would go unnoticed.
        while (l.next())
            for (int i = 0; i < 20; ++i)
                rows << (l.value(i).isNull() ? QStringLiteral("<null>") : l.value(i).toString());
        return rows.join(QLatin1Char('|')).toStdString();
    };
    const std::string before = snapshot(n);
    // Taken from the table and not from the input, because saving normalizes kaf and yeh and the
    // stored text can differ from the typed one.
    const QString description =
        Db::scalar(db, QStringLiteral("SELECT name FROM mas_doc WHERE moein = '2101'")).toString();
    // If saving had dropped the semicolon, the later comparison would say nothing about escaping,
    // so the test stops here.
    ASSERT_TRUE(description.contains(QLatin1Char(';')));

    // The user who made the voucher still holds its edit lock at this point. One's own lock does
    // not stop a deletion.
    const QString path = e.deleteVoucher(n, folder());
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("07.txt"));
    EXPECT_EQ(QFileInfo(path).absolutePath(), folder());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc")), 0);
    QSqlQuery log =
        Db::exec(db, QStringLiteral("SELECT personal, r_year, sanad_no, r_date, dateDelete FROM sanadDelete"));
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(0).toString(), User);
    EXPECT_EQ(log.value(1).toInt(), 1402);
    EXPECT_EQ(log.value(2).toInt(), n);
    EXPECT_EQ(log.value(3).toString(), QStringLiteral("1402/05/10"));
    EXPECT_FALSE(log.value(4).isNull());

    // one text line per row, 12 and 35 values, CR LF endings
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Splitting at CR LF gives one piece per row only because the breaks inside the texts are
    // escaped. One head and two lines make 3; the empty piece after the last break is skipped.
    const QStringList rows = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(DecodeCopyLine(rows[0]).size(), 12);
    EXPECT_EQ(DecodeCopyLine(rows[1]).size(), 35);
    EXPECT_EQ(DecodeCopyLine(rows[2]).value(6).toString(), description);            // ";" and line breaks included
    EXPECT_EQ(DecodeCopyLine(rows[2]).value(30).toString(), QStringLiteral("علي")); // looked-up detail name

    // the restore appends what it reads and gets the same voucher
    const DeletedVoucher back = ReadDeletedVoucherCopy(path);
    EXPECT_EQ(back.head.number, n);
    EXPECT_EQ(back.lines.size(), 2);
    // Number 7 is free again because both tables were emptied. The service runs as user 99, but
    // the snapshot includes personal_sabt, so the restored rows have to keep the value they were
    // copied with.
    VoucherService(db, QStringLiteral("99")).appendVoucher(back.head, back.lines);
    EXPECT_EQ(snapshot(n), before);
    EXPECT_EQ(lines(n), linesBefore);
}

// Three reasons to refuse: another user holds the voucher, it is no longer issued, or its copy
// cannot be written. After each the voucher must still be there, with no log row.
TEST_F(VoucherCopyTest, VoucherLeftTheIssuedStateOrHeldIsNotDeleted)
{
    VoucherEntry e(context());
    const int n = e.appendHead(7, QStringLiteral("1402/05/10"), TypeOrdinary, {});
    e.saveLine(input(n, QStringLiteral("1101"), QStringLiteral("10"), Side::Debit));
    Db::exec(db, QStringLiteral("UPDATE list_asnad SET personal = '8'"));
    EXPECT_THROW(e.deleteVoucher(n, folder()), UserError);
    // Frees the lock in the same statement, so the next refusal can only come from the state.
    Db::exec(db, QStringLiteral("UPDATE list_asnad SET personal = NULL, flag = '2'"));
    try {
        e.deleteVoucher(n, folder());
        FAIL() << "deleted a temporary voucher";
    } catch (const UserError &err) {
        // Both refusals are UserErrors, so the text is compared to tell them apart. A voucher that
        // is not issued counts as not found.
        EXPECT_EQ(err.message(), VoucherText::VoucherNotFound);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sanadDelete")), 0);
    EXPECT_FALSE(QFile::exists(DeletedVoucherFile(folder(), n)));

    // a copy that cannot be written stops the deletion
    Db::exec(db, QStringLiteral("UPDATE list_asnad SET flag = '1'"));
    // A plain file stands where a folder would be needed, so blocked/sub cannot be created
    // whatever rights the test runs with.
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(e.deleteVoucher(n, dir.filePath(QStringLiteral("blocked/sub"))), UserError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sanadDelete")), 0);
}

// A real deletion writes a good copy, each case overwrites it with a damaged one, and the restore
// must refuse it. At the end the good text is put back and restored, which shows that the refusals
// left nothing in the way.
TEST_F(VoucherCopyTest, ACopyThatDoesNotReadBackWholeIsRefusedNamingTheLineAndNothingIsWritten)
{
    // Voucher 7: debit 1,000 on 1101 (line 1), credit 1,000 on 2101 (line 2).
    VoucherEntry e(context());
    const int n = e.appendHead(7, QStringLiteral("1402/05/10"), TypeOrdinary, QStringLiteral("سند"));
    e.saveLine(input(n, QStringLiteral("2101"), QStringLiteral("1,000"), Side::Credit, QStringLiteral("12")));
    e.saveLine(input(n, QStringLiteral("1101"), QStringLiteral("1,000"), Side::Debit));
    const QString path = e.deleteVoucher(n, folder());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString good = QString::fromUtf8(f.readAll());
    f.close();
    const QStringList rows = good.split(QStringLiteral("\r\n"));
    // Empty pieces are kept this time, so joining the rows again gives the file's exact text with
    // its last break.
    ASSERT_EQ(rows.size(), 4); // head, two lines, and the empty text after the last break
    const int debit = LineCopyFields().indexOf(QStringLiteral("bedehkar"));
    // Line `line` (1 or 2) with one value replaced; the texts hold no ";".
    const auto with = [&rows](int line, int field, const QString &value) {
        // Starts from the good rows on every call, so a case has one fault only. That also means
        // two calls cannot be chained to change two lines.
        QStringList out = rows;
        QStringList values = out[line].split(QLatin1Char(';'));
        values[field] = value;
        out[line] = values.join(QLatin1Char(';'));
        return out.join(QStringLiteral("\r\n"));
    };
    // The log row tells the restore which voucher to bring back. It is read once, because a
    // refused restore leaves it in place. value(0) of an empty list is a default row, hence the
    // check of its number.
    const DeletedRow row = deletedVouchers(db, Year).value(0);
    ASSERT_EQ(row.number, n);
    // Both lines debit 900,000,000,000,000 rials: each fits, their sum does not.
    const QString huge = QStringLiteral("900000000000000");
    QString twoHuge = with(1, debit, huge);
    {
        // Changes row 2 on top of the text that already has the first large debit. Amounts keep
        // 10,000 units a rial, so one debit is 9 × 10^18 units, within a signed 64-bit number, and
        // two are 1.8 × 10^19, beyond it.
        QStringList out = twoHuge.split(QStringLiteral("\r\n"));
        QStringList values = out[2].split(QLatin1Char(';'));
        values[debit] = huge;
        out[2] = values.join(QLatin1Char(';'));
        twoHuge = out.join(QStringLiteral("\r\n"));
    }

    struct Case {
        const char *what;
        QString text;
        QStringList says; // what the refusal names
    };
    const QString voucher = QStringLiteral("سند 7");
    // Each text is good except for what its name says, so the check meant for it has to catch it.
    // A debit of 1001 is a valid figure, for example, and only the comparison with the credit of
    // 1,000 shows that it is wrong.
    const Case cases[] = {
        {"debit 1x0",
         with(1, debit, QStringLiteral("1x0")),
         {voucher, QStringLiteral("سطر 1"), QStringLiteral("بدهکار")}},
        {"debit of 27 nines",
         with(1, debit, QString(27, QLatin1Char('9'))),
         {voucher, QStringLiteral("سطر 1"), QStringLiteral("بدهکار"), QStringLiteral("بزرگتر")}},
        {"cut at half", good.left(good.size() / 2), {voucher, QStringLiteral("بريده")}},
        {"cut after the head's number", QStringLiteral("1402;7;"), {voucher, QStringLiteral("بريده")}},
        {"a head without lines", rows[0] + QStringLiteral("\r\n"), {voucher, QStringLiteral("سطري ندارد")}},
        {"a flipped digit",
         with(1, debit, QStringLiteral("1001")),
         {voucher, QStringLiteral("تراز"), QStringLiteral("1,001")}},
        {"a repeated line number",
         with(2, LineCopyFields().indexOf(QStringLiteral("radif")), QStringLiteral("1")),
         {voucher, QStringLiteral("سطر 2"), QStringLiteral("رديف 1 تکراري")}},
        {"an impossible date",
         with(2, LineCopyFields().indexOf(QStringLiteral("r_date")), QStringLiteral("1402/13/40")),
         {voucher, QStringLiteral("سطر 2"), QStringLiteral("تاريخ")}},
        {"a line of another voucher",
         with(2, LineCopyFields().indexOf(QStringLiteral("sanad_no")), QStringLiteral("8")),
         {voucher, QStringLiteral("سطر 2")}},
        {"a line dated in another year",
         with(2, LineCopyFields().indexOf(QStringLiteral("r_date")), QStringLiteral("1401/05/10")),
         {voucher, QStringLiteral("سطر 2"), QStringLiteral("1401/05/10"), QStringLiteral("رنج سال مالي")}},
        {"debits whose sum passes the money type",
         twoHuge,
         {voucher, QStringLiteral("سطر 2"), QStringLiteral("جمع بدهکار")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.text.toUtf8());
        // Closing flushes the text to disk; the restore opens the file by its own path and could
        // otherwise read an incomplete one.
        out.close();
        try {
            restoreDeletedVoucher(db, User, row, folder());
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "restored";
        } catch (const UserError &err) {
            for (const QString &part : c.says)
                EXPECT_TRUE(err.message().contains(part)) << err.message().toStdString() << " / " << part.toStdString();
        }
        // The tables stay empty and the log row stays, so the voucher can still be restored. The
        // next case relies on this.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sanadDelete")), 1);
    }

    // The copy as written comes back.
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(good.toUtf8());
    out.close();
    restoreDeletedVoucher(db, User, row, folder());
    // A completed restore also removes the log row, as the next check shows.
    EXPECT_EQ(lines(n), "1:1101:1000:0 2:2101:0:1000");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sanadDelete")), 0);
}
