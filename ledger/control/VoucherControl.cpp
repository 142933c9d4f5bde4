/*
 * Lets one manager at a time control issued vouchers (flag 1) and move them to the temporary
 * state. A caller passes one ManagerLock to enter, which checks that the voucher is free and
 * issued, takes the lock and runs check; registerTemporary later repeats those tests inside its
 * own transaction before it moves the voucher. The table `error` holds the outcome of the latest
 * check only, because each run empties it first. The lock flag in `setting` is shared by all
 * workstations, so both entry points give it up when they throw.
 */
#include "control/VoucherControl.h"

#include "control/ControlTexts.h"
#include "vouchers/VoucherProcedures.h"
#include "db/Database.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherTableWriter.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QtGlobal>
#include <climits>

// ---- the manager's lock -------------------------------------------------

ManagerLock::ManagerLock(const QSqlDatabase &db) : m_db(db) {}

// Retries a release that failed earlier, since m_held is still true in that case.
ManagerLock::~ManagerLock() { release(); }

bool ManagerLock::isSet(const QSqlDatabase &db)
{
    return Db::toBool(Db::scalar(db, QStringLiteral("SELECT sanad FROM setting ORDER BY k LIMIT 1")));
}

// The whole part counts days from 1899-12-30 and the fraction is the time of day: 1900-01-01 12:00
// gives 2 + 43200000 / 86400000 = 2.5.
double ServerDayCount(const QSqlDatabase &db)
{
    const QVariant now = Db::scalar(db, QStringLiteral("SELECT ") + Db::nowExpr(db));
    QDateTime at = now.toDateTime();
    // The clock may arrive as plain text rather than as a date value, so that form is parsed
    // explicitly.
    if (!at.isValid())
        at = QDateTime::fromString(now.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The workstation's own clock is the last resort, so that a number can still be stamped.
    if (!at.isValid())
        at = QDateTime::currentDateTime();
    static const QDate epoch(1899, 12, 30);
    return double(epoch.daysTo(at.date())) + double(at.time().msecsSinceStartOfDay()) / 86400000.0;
}

bool ManagerLock::take()
{
    // Without this early return a second call would find `sanad` already TRUE, update no row and
    // report the holder's own lock as refused.
    if (m_held)
        return true;
    TransactionGuard tx(m_db);
    // The update below needs a row to change. On an empty `setting` it would count 0 rows, which
    // looks the same as a lock held by someone else.
    Db::exec(m_db,
             QStringLiteral("INSERT INTO setting (k, sanad) SELECT '1', FALSE WHERE NOT EXISTS "
                            "(SELECT 1 FROM setting) ON CONFLICT (k) DO NOTHING"));
    // One conditional update: of two managers only one finds the lock free.
    const int taken = Db::execCount(m_db,
                                    QStringLiteral("UPDATE setting SET sanad = TRUE, time_entegal = ? "
                                                   "WHERE sanad IS NULL OR sanad = FALSE"),
                                    {ServerDayCount(m_db)});
    tx.commit();
    // Set only after the commit: if the commit throws, this holder does not believe it has the
    // lock.
    m_held = taken > 0;
    return m_held;
}

void ManagerLock::release() noexcept
{
    // The update below has no condition on the holder, so without this test an object that was
    // refused the lock would clear another manager's.
    if (!m_held)
        return;
    try {
        Db::exec(m_db, QStringLiteral("UPDATE setting SET sanad = FALSE"));
        // Reached only when the update succeeded. After a failure the flag stays true and the
        // destructor tries again.
        m_held = false;
    } catch (const std::exception &e) {
        qWarning("voucher lock not released: %s", e.what());
    }
}

// ---- the control --------------------------------------------------------

VoucherControl::VoucherControl(const QSqlDatabase &db, const QString &year) : m_db(db), m_year(year) {}

VoucherControl::EnterResult VoucherControl::enter(int number, ManagerLock &lock)
{
    EnterResult r;
    try {
        // A lock kept from an earlier number belongs to this same manager and must not refuse the
        // next one.
        if (!lock.held() && ManagerLock::isSet(m_db))
            throw UserError(ControlText::OtherUserTransferring);
        r.editors = list_asnad_insert_or_edit(m_db, m_year, number, number);
        // Returns before the lock is touched: it is not taken here, and one already held stays
        // held.
        if (!r.editors.isEmpty()) {
            r.kind = EnterResult::Kind::UsersEditing;
            return r;
        }
        checkIssued(number);
        // A refusal is only reported. The checks still run, so the user sees the state of the
        // voucher either way.
        r.lockRefused = !lock.take();
        r.result = check(number);
    } catch (...) {
        // Also gives up a lock that was already held when enter was called, not just one taken in
        // this call.
        lock.release();
        throw;
    }
    return r;
}

void VoucherControl::checkIssued(int number) const
{
    const QVariant flag = Db::scalar(
        m_db, QStringLiteral("SELECT flag FROM list_asnad WHERE r_year = ? AND sanad_no = ?"), {m_year, number});
    // A missing voucher yields an invalid value and a null flag yields an empty text, so both are
    // refused like a voucher in another state.
    if (!flag.isValid() || flag.toString().trimmed() != QLatin1String("1"))
        throw UserError(ControlText::NothingToControl);
}

ControlResult VoucherControl::check(int number)
{
    ControlResult r;
    TransactionGuard tx(m_db);
    Db::exec(m_db, QStringLiteral("DELETE FROM error"));

    // Keeps the returned list, the table `error` and `passed` in step. A problem reported without
    // it would be missing from the check list.
    auto addError = [&](int sanadNo, const QString &radif, const QString &note) {
        r.errors.append({QString::number(sanadNo), radif, note});
        Db::exec(m_db, QStringLiteral("INSERT INTO error (sanad_no, radif, note) VALUES (?, ?, ?)"),
                 {QString::number(sanadNo), radif, note});
        r.passed = false;
    };

    // Look-ups of the year, asked once per code.
    QHash<int, bool> detailExists;
    // Negative answers are kept too: forty lines with the same unknown code cost one query, yet
    // each line gets its own error.
    QHash<QString, bool> moeinExists;
    auto hasDetail = [&](int code) {
        auto it = detailExists.constFind(code);
        if (it != detailExists.constEnd())
            return *it;
        const bool found =
            Db::scalar(m_db, QStringLiteral("SELECT 1 FROM accountent WHERE r_year = ? AND code = ?"), {m_year, code})
                .isValid();
        detailExists.insert(code, found);
        return found;
    };
    auto hasMoein = [&](const QString &code) {
        auto it = moeinExists.constFind(code);
        if (it != moeinExists.constEnd())
            return *it;
        const bool found = !code.isEmpty() &&
            Db::scalar(m_db, QStringLiteral("SELECT 1 FROM moein WHERE r_year = ? AND code = ?"), {m_year, code})
                .isValid();
        moeinExists.insert(code, found);
        return found;
    };

    // The numbers are collected first so that this query is finished before the loop runs others.
    // With no issued voucher the loop is skipped and adds no error, which is why both callers test
    // the flag beforehand.
    QVector<int> heads;
    {
        QSqlQuery q = Db::exec(m_db,
                               QStringLiteral("SELECT sanad_no FROM list_asnad WHERE r_year = ? AND flag = '1' "
                                              "AND sanad_no >= ? AND sanad_no <= ? ORDER BY sanad_no"),
                               {m_year, number, number});
        while (q.next())
            heads.append(q.value(0).toInt());
    }
    for (int sanadNo : heads) {
        ++r.counters.vouchers;
        // A missing sum counts as zero, and a difference that rounds to zero counts as balanced.
        const Money difference = sum_mas_doc_for_sanad_sodor(m_db, m_year, sanadNo).value_or(Money());
        if (!difference.roundedHalfEven().isZero()) {
            addError(sanadNo, {}, ControlText::Unbalanced);
            ++r.counters.unbalanced;
        }

        const QVector<ControlLine> lines = mas_doc_for_sanad_sodor(m_db, m_year, sanadNo);
        for (const ControlLine &line : lines) {
            ++r.counters.lines;
            const QString radif = QString::number(line.radif);
            const QString detail = line.tafsily.trimmed();
            bool numeric = true;
            // An empty detail and "00000" both give 0, meaning no detail account, and pass.
            // "00123" is looked up as 123, while "12a" is not numeric and is an error.
            const int code = detail.isEmpty() ? 0 : detail.toInt(&numeric);
            if (!numeric || (code != 0 && !hasDetail(code))) {
                addError(sanadNo, radif, ControlText::WrongDetail);
                ++r.counters.wrongDetail;
            }
            // Independent of the detail check, so one line can add two rows. It has no counter of
            // its own, only the check list shows it.
            if (!hasMoein(line.moein.trimmed()))
                addError(sanadNo, radif, ControlText::WrongMoein);
        }
        if (lines.isEmpty())
            addError(sanadNo, {}, ControlText::WithoutLines);
    }

    // This count comes from the database procedure and can fail the control by itself, even if the
    // loop above added no error.
    r.counters.withoutLines = sanad_faged_radif(m_db, m_year, number, number);
    if (r.counters.withoutLines > 0)
        r.passed = false;
    // Committed for a failed control as well, otherwise the rows of the check list would be lost.
    tx.commit();
    return r;
}

std::optional<int> VoucherControl::registerTemporary(int number, bool markForTransfer, ManagerLock &lock)
{
    try {
        TransactionGuard tx(m_db);
        {
            // PostgreSQL: the head is held until the commit, so that nobody
            // takes the voucher for editing meanwhile (SQLite: the write lock).
            QSqlQuery head =
                Db::exec(m_db,
                         QStringLiteral("SELECT flag, personal FROM list_asnad WHERE r_year = ? AND sanad_no = ?") +
                             (Db::isPostgres(m_db) ? QStringLiteral(" FOR UPDATE") : QString()),
                         {m_year, number});
            if (!head.next() || head.value(0).toString().trimmed() != QLatin1String("1"))
                throw UserError(ControlText::NothingToControl);
            if (!head.value(1).isNull() && !head.value(1).toString().trimmed().isEmpty())
                throw UserError(ControlText::UsersEditing);
        }
        // The control the user saw was run a while ago; the voucher may have
        // been edited since. It is run again here, under the transaction's
        // lock, and a voucher that no longer passes is not registered.
        if (!check(number).passed)
            throw UserError(ControlText::ChangedSinceControl);
        // Done while the voucher is still issued, because the next call moves it out of that
        // state.
        if (markForTransfer)
            VoucherTables::markIssuedForTransfer(m_db, m_year, number);
        control_and_enteghal(m_db, m_year, number, number);
        tx.commit();
    } catch (...) {
        // Only failure releases the lock. After a successful registration the manager keeps it for
        // the next voucher.
        lock.release();
        throw;
    }
    return nextIssuedAfter(number);
}

std::optional<int> VoucherControl::nextIssuedAfter(int number) const
{
    // With 5 and 8 still issued, 6 leads to 8. After 12 nothing is higher, so the second query
    // gives the largest, again 8.
    QVariant next = Db::scalar(m_db,
                               QStringLiteral("SELECT sanad_no FROM list_asnad WHERE r_year = ? AND sanad_no > ? "
                                              "AND flag = '1' ORDER BY sanad_no LIMIT 1"),
                               {m_year, number});
    if (!next.isValid())
        next = Db::scalar(m_db,
                          QStringLiteral("SELECT sanad_no FROM list_asnad WHERE r_year = ? AND flag = '1' "
                                         "ORDER BY sanad_no DESC LIMIT 1"),
                          {m_year});
    if (!next.isValid())
        return std::nullopt;
    return next.toInt();
}

QString VoucherControl::holderName(const QString &userCode, const QString &staffGroup) const
{
    bool ok = false;
    const qint64 code = userCode.trimmed().toLongLong(&ok);
    // The range is tested before narrowing to int: 4294967297 would otherwise turn into 1 and show
    // the name of another account.
    if (!ok || code < INT_MIN || code > INT_MAX)
        return {};
    QString sql = QStringLiteral("SELECT name FROM accountent WHERE r_year = ? AND code = ?");
    QVariantList binds{m_year, int(code)};
    // A blank group drops the condition, so an account of any group can supply the name.
    if (!staffGroup.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND tafgroup = ?");
        binds.append(staffGroup.trimmed());
    }
    return Db::scalar(m_db, sql, binds).toString().trimmed();
}
