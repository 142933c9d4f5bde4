// Final registration: the counts, the renumbering after the last final
// voucher with its clashes, the previous numbers kept, and all of it in one
// transaction.

#include "control/ControlTexts.h"
#include "control/FinalRegistration.h"
#include "control_fixture.h"

#include <QSqlQuery>

using namespace ControlText;

// Registers vouchers as final in a test database and compares the whole year before and after. The
// helper heads() folds list_asnad and mas_doc into one string per voucher, so one comparison
// covers the number, the state and the old numbers kept in head and lines. The tests go from the
// counts of prepare(), through the renumbering done by finalize(), to its refusals and a failure
// raised by a trigger. The states are 1 issued, 2 temporary, 3 confirmed and 4 final, and a run
// takes the confirmed vouchers dated up to the given day.
class ControlFinalTest : public ControlTest {
protected:
    // The word final is special in C++ only in certain positions, so it can name a method. Each
    // call builds a new object on the fixture's connection and year.
    FinalRegistration final() const { return FinalRegistration(db, Year); }

    /// "number:flag:sanad1:sanad2:lines" of every head of the year, by number;
    /// lines are "sanad_1/sanad_2" of each line, and must follow their head.
    QStringList heads() const
    {
        // Null and blank both become an empty part, and padding is trimmed, so expected strings
        // can leave an unset number out between two colons.
        auto str = [](const QVariant &v) { return v.isNull() ? QString() : v.toString().trimmed(); };
        QStringList out;
        QVector<QStringList> rows;
        {
            // The heads are read to the end and this query is destroyed before the line queries
            // start on the same connection.
            QSqlQuery q = Db::exec(db,
                                   QStringLiteral("SELECT sanad_no, flag, sanad1, sanad2 FROM list_asnad "
                                                  "WHERE r_year = ? ORDER BY sanad_no"),
                                   {Year});
            while (q.next())
                rows.append({str(q.value(0)), str(q.value(1)), str(q.value(2)), str(q.value(3))});
        }
        for (const QStringList &h : rows) {
            QStringList lines;
            QSqlQuery l = Db::exec(db,
                                   QStringLiteral("SELECT sanad_1, sanad_2, flag FROM mas_doc WHERE r_year = ? "
                                                  "AND sanad_no = ? ORDER BY radif"),
                                   {Year, h.at(0).toInt()});
            while (l.next()) {
                // This has to be an EXPECT: the ASSERT macros return without a value and do not
                // compile in a function that returns a list.
                EXPECT_EQ(str(l.value(2)), h.at(1)) << "line state follows its head " << h.at(0).toStdString();
                lines << str(l.value(0)) + QLatin1Char('/') + str(l.value(1));
            }
            // Voucher 6 in state 3 with no sanad1, sanad2 of 3 and two lines comes out as
            // "6:3::3:/3,/3".
            out << h.join(QLatin1Char(':')) + QLatin1Char(':') + lines.join(QLatin1Char(','));
        }
        return out;
    }
};

TEST_F(ControlFinalTest, InfoAndPrepareCountUpToTheDay)
{
    FinalRegistration f = final();
    EXPECT_FALSE(f.info().lastFinal);
    EXPECT_FALSE(f.info().lastTemporary);
    // With no confirmed voucher in the year, prepare refuses instead of returning zero counts.
    EXPECT_THROW(f.prepare(QStringLiteral("1403/01/31")), UserError);

    voucher(1, QStringLiteral("4"), QStringLiteral("1403/01/01"), pair());
    voucher(2, QStringLiteral("3"), QStringLiteral("1403/01/10"), pair());
    voucher(3, QStringLiteral("2"), QStringLiteral("1403/01/20"), pair());
    voucher(4, QStringLiteral("1"), QStringLiteral("1403/02/05"), pair());
    voucher(6, QStringLiteral("2"), QStringLiteral("1403/01/15"), pair());
    const auto info = f.info();
    ASSERT_TRUE(info.lastFinal && info.lastTemporary);
    EXPECT_EQ(info.lastFinal->number, 1);
    // The last temporary voucher goes by date: 3 is dated 01/20 and wins over 6, which has the
    // larger number but the date 01/15.
    EXPECT_EQ(info.lastTemporary->number, 3);
    EXPECT_EQ(info.lastTemporary->date, QStringLiteral("1403/01/20"));

    // The day itself is included. On 01/05 the only confirmed voucher, 2 of 01/10, is still ahead,
    // so there is nothing to finalize. On 01/15 voucher 6 adds one temporary, by 01/31 voucher 3
    // makes it two, and on 02/05 voucher 4 adds the issued one.
    const struct {
        const char *day;
        int issued, temporary;
        bool nothing;
    } cases[] = {
        {"1403/01/05", 0, 0, true},  {"1403/01/10", 0, 0, false}, {"1403/01/15", 0, 1, false},
        {"1403/01/31", 0, 2, false}, {"1403/02/05", 1, 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day);
        try {
            const auto counts = f.prepare(QString::fromLatin1(c.day));
            EXPECT_FALSE(c.nothing);
            EXPECT_EQ(counts.issued, c.issued);
            EXPECT_EQ(counts.temporary, c.temporary);
            // Any issued or temporary voucher up to the day blocks the registration.
            EXPECT_EQ(counts.allowFinal(), c.issued == 0 && c.temporary == 0);
        } catch (const UserError &e) {
            EXPECT_TRUE(c.nothing);
            EXPECT_EQ(e.message(), NothingToFinalize);
        }
    }
}

TEST_F(ControlFinalTest, RenumbersAfterTheLastFinalVoucherWithoutClashes)
{
    struct V {
        int number;
        const char *flag;
        const char *date;
        const char *sanad2 = nullptr;
    };
    struct Case {
        const char *name;
        QVector<V> vouchers;
        const char *day;
        QStringList expected;
        int movedAside;
    };
    // Numbers are given in date order after the last final one. In the second case 5 becomes 1
    // while 1 is still held by a listed voucher, so that one gives way, keeps its old number in
    // sanad2 and takes it over as sanad1 when it becomes 2; this is not counted as moved aside. In
    // the third case 5 becomes 3, and the later voucher 3 goes to 6, one above the largest number
    // 5, keeping its state.
    const QVector<Case> cases{
        {"numbers already in order keep them",
         {{1, "3", "1403/01/01"}, {2, "3", "1403/01/02"}, {3, "3", "1403/01/03"}},
         "1403/01/31",
         {"1:4:1::1/,1/", "2:4:2::2/,2/", "3:4:3::3/,3/"},
         0},
        {"a later voucher of the list holds a number needed earlier",
         {{5, "3", "1403/01/01"}, {1, "3", "1403/01/02"}, {2, "3", "1403/01/03"}},
         "1403/01/31",
         {"1:4:5::5/,5/", "2:4:1:1:1/1,1/1", "3:4:2:2:2/2,2/2"},
         0},
        {"a voucher outside the list moves after the largest number",
         {{1, "4", "1403/01/01"},
          {2, "4", "1403/01/01"},
          {5, "3", "1403/01/02"},
          {3, "3", "1403/02/10"},
          {4, "1", "1403/02/11"}},
         "1403/01/31",
         {"1:4:::/,/", "2:4:::/,/", "3:4:5::5/,5/", "4:1:::/,/", "6:3::3:/3,/3"},
         1},
        {"an earlier number kept in sanad2 becomes sanad1",
         {{1, "4", "1403/01/01"}, {8, "3", "1403/01/05", "12"}},
         "1403/01/31",
         {"1:4:::/,/", "2:4:12:12:12/12,12/12"},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so both tables are emptied to keep numbers and dates of
        // one case out of the next.
        Db::exec(db, QStringLiteral("DELETE FROM mas_doc"));
        Db::exec(db, QStringLiteral("DELETE FROM list_asnad"));
        for (const V &v : c.vouchers) {
            voucher(v.number, QString::fromLatin1(v.flag), QString::fromLatin1(v.date), pair(), {},
                    v.sanad2 ? QVariant(QString::fromLatin1(v.sanad2)) : QVariant());
            // The fixture writes sanad2 to the head only; the lines need the same earlier number
            // for the case to start consistent.
            if (v.sanad2)
                Db::exec(db, QStringLiteral("UPDATE mas_doc SET sanad_2 = ? WHERE r_year = ? AND sanad_no = ?"),
                         {QString::fromLatin1(v.sanad2), Year, v.number});
        }
        QVector<int> progress;
        const auto out = final().finalize(QString::fromLatin1(c.day), [&](int done, int total) {
            progress.append(done);
            EXPECT_GT(total, 0);
        });
        EXPECT_EQ(heads(), c.expected);
        EXPECT_EQ(out.movedAside, c.movedAside);
        // Progress is reported exactly once for each registered voucher.
        EXPECT_EQ(progress.size(), out.vouchers);
        // The new numbers run without a gap: in the third case first and last are both 3, for one
        // voucher.
        EXPECT_EQ(out.lastNumber - out.firstNumber + 1, out.vouchers);
        // Only registered vouchers carry the day in date_gatei_kardan; one moved aside stays
        // without it.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad WHERE date_gatei_kardan = ?"),
                        {QString::fromLatin1(c.day)}),
                  out.vouchers);
    }
}

TEST_F(ControlFinalTest, RefusesWithNothingWrittenWhenTheDayIsNotClosed)
{
    voucher(1, QStringLiteral("3"), QStringLiteral("1403/01/01"), pair());
    voucher(2, QStringLiteral("3"), QStringLiteral("1403/01/02"), pair());
    FinalRegistration f = final();
    ASSERT_TRUE(f.prepare(QStringLiteral("1403/01/31")).allowFinal());
    const QStringList before = heads();

    // Counted again at the moment of registering: a voucher entered since.
    voucher(3, QStringLiteral("1"), QStringLiteral("1403/01/15"), pair());
    EXPECT_THROW(f.finalize(QStringLiteral("1403/01/31")), UserError);
    // Taking the late voucher out again leaves the year as it was, so any other difference from
    // before would be a write of the refused run.
    Db::exec(db, QStringLiteral("DELETE FROM mas_doc WHERE sanad_no = 3"));
    Db::exec(db, QStringLiteral("DELETE FROM list_asnad WHERE sanad_no = 3"));
    EXPECT_EQ(heads(), before);

    EXPECT_THROW(f.finalize(QStringLiteral("1403/13/01")), UserError) << "invalid date";

    // A voucher that must move aside while a user edits it.
    voucher(4, QStringLiteral("3"), QStringLiteral("1403/01/03"), pair());
    // The list is 1, 2 and 4, so 4 needs number 3. Its holder is dated after the day and has
    // personal set, which stops the whole run, including vouchers 1 and 2 that had no clash.
    voucher(3, QStringLiteral("3"), QStringLiteral("1403/02/01"), pair(), QStringLiteral("42"));
    EXPECT_THROW(f.finalize(QStringLiteral("1403/01/31")), UserError);
    EXPECT_EQ(headFlag(4), QStringLiteral("3"));
    EXPECT_EQ(headFlag(1), QStringLiteral("3"));
}

TEST_F(ControlFinalTest, FailureInsideTheLoopRollsEverythingBack)
{
    // By date 5, 1 and 9 become 1, 2 and 3. The trigger therefore strikes at the third voucher,
    // when the first two already have new numbers to be undone.
    voucher(5, QStringLiteral("3"), QStringLiteral("1403/01/01"), pair());
    voucher(1, QStringLiteral("3"), QStringLiteral("1403/01/02"), pair());
    voucher(9, QStringLiteral("3"), QStringLiteral("1403/01/03"), pair());
    const QStringList before = heads();
    // The last voucher of the list cannot be written.
    failUpdates(QStringLiteral("list_asnad"), QStringLiteral("NEW.flag = '4' AND NEW.sanad_no = 3"));
    EXPECT_THROW(final().finalize(QStringLiteral("1403/01/31")), DbError);
    EXPECT_EQ(heads(), before);
}
