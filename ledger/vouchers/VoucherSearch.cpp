#include "vouchers/VoucherSearch.h"

#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"
#include "vouchers/DeletedVoucherCopy.h"
#include "vouchers/VoucherService.h"
#include "vouchers/VoucherTableWriter.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace Vouchers {

QString FoundVoucher::stateName() const { return Vouchers::stateName(flag); }

QVariant FoundVoucher::finalNumber() const { return sanad1.isNull() ? QVariant() : QVariant(number); }

int FoundVoucher::temporaryNumber() const { return sanad1.isNull() ? number : sanad1.toInt(); }

QString SearchText::notFound(const QString &typed)
{
    return QStringLiteral(" سندي به شماره ") + typed + QStringLiteral(" پيدا نشد ");
}

QVector<FoundVoucher> findVouchers(const QSqlDatabase &db, const QString &year, const QString &typed)
{
    const QString text = InputRules::LatinDigits(typed.trimmed());
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || !IsLatinDigits(text))
        throw UserError(SearchText::BadNumber);
    QVector<FoundVoucher> found;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT sanad_no, sanad1, r_date, flag FROM list_asnad WHERE r_year = ? AND "
                                          "(sanad_no = ? OR sanad1 = ?) ORDER BY sanad_no"),
                           {year, number, number});
    while (q.next())
        found.append({q.value(0).toInt(), q.value(1).isNull() ? QVariant() : QVariant(q.value(1).toInt()),
                      q.value(2).toString(), q.value(3).toString()});
    return found;
}

namespace {

// Realigning the states of many lines rewrites entries all over the line
// table's indexes. With SQLite's default page cache (2 MB) most pages were
// written out and read back again within the one statement; the
// connection's cache is raised for the run (pages are taken only as they
// are used) and put back afterwards.
class LargePageCache {
public:
    explicit LargePageCache(const QSqlDatabase &db) : m_db(db)
    {
        if (Db::isPostgres(db))
            return;
        m_previous = Db::scalar(db, QStringLiteral("PRAGMA cache_size"));
        Db::exec(db, QStringLiteral("PRAGMA cache_size = -262144"));
    }
    ~LargePageCache()
    {
        if (!m_previous.isValid())
            return;
        try {
            Db::exec(m_db, QStringLiteral("PRAGMA cache_size = %1").arg(m_previous.toLongLong()));
        } catch (const DbError &) {
            // The connection keeps the larger cache; nothing else depends on it.
        }
    }
    LargePageCache(const LargePageCache &) = delete;
    LargePageCache &operator=(const LargePageCache &) = delete;

private:
    QSqlDatabase m_db;
    QVariant m_previous;
};

} // namespace

int confirmAllTemporary(const QSqlDatabase &db, const QString &year)
{
    const LargePageCache cache(db);
    // A confirmation changes only the lines' state, which no index of the
    // line table holds: on PostgreSQL nearly every line gets its new version
    // on its own page with no new index entry (the pages keep room for it;
    // 198,776 of 200,000 lines of 20,000 vouchers). The year's lines are read
    // once in the order of the table and matched with their heads through a
    // hash of the year's heads, each changed where it was read; sorting the
    // lines by account and reaching each again by its key kept new index
    // entries together and cost more than the whole read (the same
    // confirmation about 1.4 s instead of 3.1-4.8).
    PostgresSettings settings(db,
                              {"enable_nestloop = off", "enable_mergejoin = off", "work_mem = '64MB'", "jit = off"});
    TransactionGuard tx(db);
    const int heads = VoucherTables::confirmTemporaryHeads(db, year);
    VoucherTables::alignLineStates(db, year);
    tx.commit();
    settings.commit();
    return heads;
}

QVector<DeletedRow> deletedVouchers(const QSqlDatabase &db, const QString &year)
{
    QVector<DeletedRow> rows;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT personal, dateDelete, r_year, sanad_no, r_date FROM sanadDelete "
                                          "WHERE r_year = ? ORDER BY dateDelete, sanad_no"),
                           {year.toInt()});
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toDateTime(), q.value(2).toInt(), q.value(3).toInt(),
                     q.value(4).toString()});
    return rows;
}

void restoreDeletedVoucher(const QSqlDatabase &db, const QString &userCode, const DeletedRow &row,
                           const QString &folder)
{
    const QString path = DeletedVoucherFile(folder, row.number);
    if (!QFileInfo(path).isFile())
        throw UserError(SearchText::NoCopy);
    DeletedVoucher copy = ReadDeletedVoucherCopy(path);
    const QString year = QString::number(row.year);
    if (copy.head.year.trimmed() != year || copy.head.number != row.number)
        throw UserError(SearchText::CopyMismatch);
    copy.head.lockedBy = QVariant();
    // The lines stay inside their fiscal year, as typed ones do.
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT start_date, end_date FROM r_year WHERE r_year = ?"), {row.year});
    if (q.next()) {
        const QString start = q.value(0).toString().trimmed(), end = q.value(1).toString().trimmed();
        for (int i = 0; i < copy.lines.size(); ++i) {
            const QString date = copy.lines[i].date;
            if (date < start || date > end)
                throw UserError(SearchText::CopyOutsideYear.arg(row.number)
                                    .arg(i + 1)
                                    .arg(Isolate(date), Isolate(start), Isolate(end)),
                                MessageService::Kind::Error);
        }
    }
    VoucherService service(db, userCode);
    TransactionGuard tx(db);
    service.lockNumbering(year);
    if (service.exists(year, row.number) ||
        Db::scalar(db, QStringLiteral("SELECT 1 FROM mas_doc WHERE r_year = ? AND sanad_no = ? LIMIT 1"),
                   {year, row.number})
            .isValid())
        throw UserError(SearchText::NumberInUse);
    try {
        service.appendVoucher(copy.head, copy.lines);
    } catch (const NumberTaken &) {
        throw UserError(SearchText::NumberInUse);
    }
    // Every row of the number in the year goes: the copy holds its last deletion.
    Db::exec(db, QStringLiteral("DELETE FROM sanadDelete WHERE r_year = ? AND sanad_no = ?"), {row.year, row.number});
    tx.commit();
}

} // namespace Vouchers
