#include "db/Database.h"

#include "db/DataLink.h"
#include "db/DatabaseFiles.h"
#include "db/SaveRefusals.h"
#include "db/SlotSums.h"
#include "db/WalCheckpointer.h"
#include "ui/MessageService.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringEncoder>
#include <QVarLengthArray>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <chrono>
#include <thread>
#include <utility>

namespace {

QString errorText(const QSqlError &e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t;
}

// Nesting depth of transactions per connection name. A connection lives in
// one thread, but names are global, so the table is guarded.
QMutex g_depthMutex;
QHash<QString, int> g_depth;

// What waits for the commit of the outer transaction, per connection name
// (Db::afterCommit); guarded by g_depthMutex with the depths.
struct AfterCommit {
    QString key;
    std::function<void()> work;
};
QHash<QString, QList<AfterCommit>> g_afterCommit;

bool inTransaction(const QSqlDatabase &db)
{
    QMutexLocker lock(&g_depthMutex);
    return g_depth.value(db.connectionName()) > 0;
}

// The statement cache: per connection name, the driver it was prepared on
// and its statements by text. A connection lives in one thread, but names
// are global, so the table is guarded; the statements themselves are used
// only by the connection's thread. Callers share a statement with the cache,
// so emptying the cache never pulls one from under a writer.
struct StatementCache {
    const QSqlDriver *driver = nullptr;
    QHash<QString, std::shared_ptr<QSqlQuery>> statements;
};
QMutex g_cacheMutex;
QHash<QString, StatementCache> g_cache;
// A text built with a variable number of values would grow the cache
// without end; past this many statements it starts again.
constexpr int MaxCachedStatements = 256;

// Forgets the statements of a connection. On an open connection PostgreSQL
// frees them on the server; call it before the connection closes.
void dropStatements(const QString &connectionName)
{
    StatementCache dropped;
    {
        QMutexLocker lock(&g_cacheMutex);
        dropped = g_cache.take(connectionName);
    }
    // destroyed here, outside the lock
}

QtMessageHandler g_previousHandler = nullptr;
void withoutFreeingWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("Unable to free statement")))
        return;
    g_previousHandler(type, context, text);
}

// The statements of a lost connection: the driver's attempt to free them on
// the server that is gone would only print a warning for each.
void dropLostStatements(const QString &connectionName)
{
    static QMutex handlerMutex;
    QMutexLocker lock(&handlerMutex);
    g_previousHandler = qInstallMessageHandler(withoutFreeingWarnings);
    dropStatements(connectionName);
    qInstallMessageHandler(g_previousHandler);
}

// Kept on the driver, which every copy of a connection shares, so that a
// reopened connection is set up as it was first.
const char *const StatementTimeoutProperty = "lodrinStatementTimeout";
const char *const LostProperty = "lodrinConnectionLost";

// The driver's own connection handle when the driver names its type as one
// of `types`; null otherwise.
void *driverHandle(const QSqlDatabase &db, std::initializer_list<const char *> types)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid())
        return nullptr;
    for (const char *type : types)
        if (qstrcmp(handle.typeName(), type) == 0)
            return *static_cast<void *const *>(handle.constData());
    return nullptr;
}

// The driver keeps its connection handle when the server goes away and
// drops it when the program closes the connection.
bool hasHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || !(handle.metaType().flags() & QMetaType::IsPointer))
        return false;
    return *static_cast<void *const *>(handle.constData()) != nullptr;
}

// A PostgreSQL connection that the server no longer serves: it went away
// under us, it said it was ending the session, or an attempt to reopen it
// failed. SQLite has no server.
bool isLost(const QSqlDatabase &db)
{
    if (!db.isValid() || !Db::isPostgres(db))
        return false;
    if (db.driver()->property(LostProperty).toBool())
        return true;
    return !db.isOpen() && hasHandle(db);
}

// Errors with which the server ends the session: the connection may still
// look open until the next statement finds it closed.
bool endsSession(const QSqlError &e)
{
    const QString code = e.nativeErrorCode();
    return code.startsWith(QLatin1String("08")) // connection exception
        || code == QLatin1String("57P01")       // administrator shutdown or pg_terminate_backend
        || code == QLatin1String("57P02")       // crash shutdown
        || code == QLatin1String("57P05")       // idle session timeout
        || code == QLatin1String("25P03");      // idle in transaction timeout
}

void setUpSession(const QSqlDatabase &db)
{
    // Notices ("relation already exists, skipping") would go to standard
    // error; warnings and errors still come back.
    Db::exec(db, QStringLiteral("SET client_min_messages TO warning"));
    // Milliseconds; 0 lets a statement run as long as it takes.
    Db::exec(db, QStringLiteral("SELECT set_config('statement_timeout', ?, false)"),
             {QString::number(qint64(db.driver()->property(StatementTimeoutProperty).toInt()) * 1000)});
}

// Reopens a lost connection on the same handle, so that every copy the
// program holds goes on with it. Never called inside a transaction: what the
// transaction did is gone with the old connection.
void reopen(const QSqlDatabase &db, const QString &statement)
{
    QSqlDatabase handle = db;
    handle.driver()->setProperty(LostProperty, true);
    // Statements prepared on the old connection do not exist on the new one.
    dropLostStatements(db.connectionName());
    handle.close();
    if (!handle.open()) {
        // The client library's reason is English: it goes to the query log,
        // the user reads that the server did not answer.
        const QString reason = errorText(handle.lastError());
        LogEngineText(reason, statement);
        throw DbConnectionLost(QStringLiteral("%1:%2").arg(handle.hostName()).arg(handle.port()), statement);
    }
    handle.driver()->setProperty(LostProperty, QVariant());
    setUpSession(handle);
}

// Before a statement: a lost connection is reopened, unless a transaction
// was running on it.
void ensureOpen(const QSqlDatabase &db, const QString &statement)
{
    if (!isLost(db))
        return;
    if (inTransaction(db))
        throw DbConnectionLost({}, statement);
    reopen(db, statement);
}

// How long a statement waits for another connection's write lock on SQLite.
constexpr int SqliteBusyTimeoutMs = 15000;

[[noreturn]] void fail(const QSqlDatabase &db, const QSqlQuery &q, const QString &statement);

// Opens a write transaction on SQLite. SQLite's own wait for the write lock
// sleeps ever longer between tries (up to 100 ms), so a writer that waits
// misses the short moments between other writers' transactions and can wait
// seconds while they commit one after another. Waiting writers try again
// after short sleeps of random length instead, so each gets its turn.
void beginImmediate(const QSqlDatabase &db)
{
    static const QString begin = QStringLiteral("BEGIN IMMEDIATE");
    static const QString noWait = QStringLiteral("PRAGMA busy_timeout = 0");
    static const QString wait = QStringLiteral("PRAGMA busy_timeout = %1").arg(SqliteBusyTimeoutMs);
    QSqlQuery q(db);
    q.exec(noWait);
    QElapsedTimer waited;
    waited.start();
    bool begun = q.exec(begin);
    // A statement of this connection still reading (not read to its end nor
    // finished) holds the state of the file at its start. Once another
    // workstation has committed, this connection cannot write on that state:
    // waiting would not help, and the write is refused at once.
    const auto staleRead = [&] {
        sqlite3 *h = Db::sqliteHandle(db);
        return h && sqlite3_extended_errcode(h) == SQLITE_BUSY_SNAPSHOT;
    };
    while (!begun && q.lastError().nativeErrorCode() == QLatin1String("5") // SQLITE_BUSY
           && !staleRead() && waited.elapsed() < SqliteBusyTimeoutMs) {
        std::this_thread::sleep_for(std::chrono::microseconds(QRandomGenerator::global()->bounded(100, 1000)));
        begun = q.exec(begin);
    }
    if (!begun) {
        const bool stale = staleRead();
        QSqlQuery(db).exec(wait);
        if (stale)
            throw DbError(Db::staleReadMessage(), begin);
        fail(db, q, begin);
    }
    q.exec(wait);
}

// PostgreSQL: the client library found the connection broken (a server
// that went away without a word gives no error code of its own).
bool connectionBroken(const QSqlDatabase &db)
{
    if (!db.isValid() || !Db::isPostgres(db))
        return false;
    auto *conn = static_cast<PGconn *>(driverHandle(db, {"pg_conn*", "PGconn*"}));
    return conn && PQstatus(conn) == CONNECTION_BAD;
}

[[noreturn]] void fail(const QSqlDatabase &db, const QSqlQuery &q, const QString &statement)
{
    if (isLost(db) || (Db::isPostgres(db) && (endsSession(q.lastError()) || connectionBroken(db)))) {
        db.driver()->setProperty(LostProperty, true);
        throw DbConnectionLost({}, statement);
    }
    throw DbError(errorText(q.lastError()), statement);
}

} // namespace

QString Db::staleReadMessage()
{
    return QStringLiteral("این عملیات انجام نشد و چیزی ذخیره نشد: خواندنی از بانک اطلاعاتی در همین برنامه هنوز باز است "
                          "و تغییرات ایستگاه دیگر را نمی بیند. پنجره ای را که در حال خواندن است ببندید و عملیات را "
                          "دوباره انجام دهید.");
}

QString DbConnectionLost::message()
{
    return QStringLiteral("ارتباط با سرور بانک اطلاعاتی قطع شد و این عملیات انجام نشد.\n"
                          "عملیات را دوباره انجام دهید؛ ارتباط از نو برقرار می شود.");
}

static QString lostText(const QString &server)
{
    if (server.isEmpty())
        return DbConnectionLost::message();
    return QStringLiteral("ارتباط با سرور بانک اطلاعاتی %1 قطع است و دوباره برقرار نشد؛ این عملیات انجام نشد.\n"
                          "وقتی سرور در دسترس بود، عملیات را دوباره انجام دهید.")
        .arg(Isolate(server));
}

DbConnectionLost::DbConnectionLost(const QString &reopenError, const QString &statement)
    : DbError(lostText(reopenError), statement)
{}

namespace Db {

namespace {

// Opens a PostgreSQL connection whose server, user and options are set, and
// sets its session up; the connection is removed again when either fails.
QSqlDatabase openPostgres(QSqlDatabase &db)
{
    const QString connectionName = db.connectionName();
    if (!db.open()) {
        const QString text = errorText(db.lastError());
        const QString database = db.databaseName(), host = db.hostName();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw DbError(QStringLiteral("ارتباط با بانک اطلاعاتی %1 روی %2 برقرار نشد: %3")
                          .arg(Isolate(database), Isolate(host), Isolate(text)));
    }
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SET client_encoding TO 'UTF8'"));
    }
    try {
        setUpSession(db);
    } catch (const DbError &) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw;
    }
    return db;
}

} // namespace

QSqlDatabase open(const DataLink &link, const QString &connectionName, const QString &password)
{
    dropStatements(connectionName);
    noteDatabaseClosed(connectionName);
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);

    if (link.provider == DataLink::Provider::SQLite) {
        // SQLite's count of the memory it holds takes a process-wide lock on
        // every allocation of every connection; nothing here reads the count.
        // The setting only takes before the library's first use, so the first
        // opening asks for it (later calls are refused, and harmless).
        static const int memoryCountOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        Q_UNUSED(memoryCountOff);
        const QString file = link.sqliteFile();
        const QFileInfo info(file);
        if (!info.absoluteDir().exists())
            throw DbError(QStringLiteral("پوشه بانک اطلاعاتی وجود ندارد: %1")
                              .arg(Isolate(QDir::toNativeSeparators(info.absolutePath()))));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(SqliteBusyTimeoutMs));
        if (!db.open()) {
            const QString text = errorText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            // The engine's reason is English: it goes to the query log.
            LogEngineText(text, QStringLiteral("OPEN"));
            throw DbError(QStringLiteral("بانک اطلاعاتی %1 باز نشد؛ دسترسی به فايل و پوشه آن را بررسی کنید.")
                              .arg(Isolate(QDir::toNativeSeparators(file))));
        }
        // Readers on other connections (the account-tree loaders) must not
        // wait for a writer; WAL gives them a consistent snapshot.
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        q.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        // A voucher's lines land all over the line table's indexes: with
        // SQLite's default page cache of 2 MB a save reads most of those
        // pages again from the file, for every line. The cache is taken as
        // pages are read, up to 64 MB a connection.
        q.exec(QStringLiteral("PRAGMA cache_size = -65536"));
        // The log is copied into the file on a thread of its own, not in
        // the save that happened to fill it.
        WalCheckpointer::attach(sqliteHandle(db));
        addSlotSums(sqliteHandle(db));
        noteDatabaseOpened(connectionName, file);
        return db;
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(link.dataSource);
    db.setPort(link.port);
    db.setDatabaseName(link.database);
    if (!link.user.isEmpty())
        db.setUserName(link.user);
    if (!password.isEmpty())
        db.setPassword(password);
    // Keepalives: a server that went away without a word (a cable pulled, a
    // machine switched off) is noticed instead of being waited for forever.
    db.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=Lodrin;keepalives=1;"
                                        "keepalives_idle=%2;keepalives_interval=10;keepalives_count=6")
                             .arg(link.connectTimeout)
                             .arg(link.keepaliveIdle));
    db.driver()->setProperty(StatementTimeoutProperty, link.statementTimeout);
    return openPostgres(db);
}

QSqlDatabase openLike(const QString &of, int statementTimeout, const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::cloneDatabase(of, connectionName);
    db.driver()->setProperty(StatementTimeoutProperty, statementTimeout);
    return openPostgres(db);
}

int statementTimeout(const QSqlDatabase &db) { return db.driver()->property(StatementTimeoutProperty).toInt(); }

void close(const QString &connectionName)
{
    dropStatements(connectionName);
    noteDatabaseClosed(connectionName);
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        // A copy of the log still under way is finished first, so that the
        // last connection to close removes the log as before.
        if (db.isOpen() && !isPostgres(db))
            WalCheckpointer::drain();
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

bool isConnected(const QSqlDatabase &db) { return db.isOpen() || isLost(db); }

SqlDialect dialect(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL") ? SqlDialect::PostgreSQL : SqlDialect::SQLite;
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    if (!db.isValid() || isPostgres(db))
        return nullptr;
    return static_cast<sqlite3 *>(driverHandle(db, {"sqlite3*"}));
}

static void bindAll(QSqlQuery &q, const QVariantList &binds)
{
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
}

QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    ensureOpen(db, sql);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (binds.isEmpty()) {
        // Without values there is nothing to prepare (and PostgreSQL cannot
        // prepare transaction statements).
        if (!q.exec(sql))
            fail(db, q, sql);
        return q;
    }
    if (!q.prepare(sql))
        fail(db, q, sql);
    bindAll(q, binds);
    if (!q.exec())
        fail(db, q, sql);
    return q;
}

QSqlQuery readAgainOnLoss(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    try {
        return exec(db, sql, binds);
    } catch (const DbConnectionLost &) {
        if (inTransaction(db))
            throw;
    }
    return exec(db, sql, binds);
}

QSqlQuery execNamed(const QSqlDatabase &db, const QString &sql, const QVariantMap &binds)
{
    ensureOpen(db, sql);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        fail(db, q, sql);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.bindValue(it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        fail(db, q, sql);
    return q;
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = exec(db, sql, binds);
    if (q.next())
        return q.value(0);
    return {};
}

void execUnprepared(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    Reader r(db, sql, binds);
    while (r.next()) {
    }
}

int execCount(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = exec(db, sql, binds);
    return q.numRowsAffected();
}

bool tableExists(const QSqlDatabase &db, const QString &table)
{
    if (isPostgres(db))
        return scalar(db,
                      QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                     "WHERE table_schema = current_schema() AND table_name = ?"),
                      {table.toLower()})
                   .toInt() > 0;
    return scalar(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND lower(name) = ?"),
                  {table.toLower()})
               .toInt() > 0;
}

QStringList refreshPlannerStatistics(const QSqlDatabase &db, qint64 minRows)
{
    QStringList analysed;
    if (isPostgres(db))
        return analysed;
    // The first number of a table's statistics is its row count then.
    QHash<QString, qint64> counted;
    if (tableExists(db, QStringLiteral("sqlite_stat1"))) {
        QSqlQuery q = exec(db, QStringLiteral("SELECT tbl, MAX(CAST(stat AS INTEGER)) FROM sqlite_stat1 GROUP BY tbl"));
        while (q.next())
            counted.insert(q.value(0).toString().toLower(), q.value(1).toLongLong());
    }
    QStringList tables;
    {
        QSqlQuery q = exec(db,
                           QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                          "'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
        while (q.next())
            tables << q.value(0).toString();
    }
    for (const QString &table : tables) {
        const QString quoted = quotedName(table);
        const qint64 rows = scalar(db, QStringLiteral("SELECT COUNT(*) FROM ") + quoted).toLongLong();
        if (rows < minRows)
            continue;
        const auto before = counted.constFind(table.toLower());
        if (before != counted.cend() && rows <= 2 * *before && 2 * rows >= *before)
            continue;
        exec(db, QStringLiteral("ANALYZE ") + quoted);
        analysed << table;
    }
    return analysed;
}

// ---- statement cache -----------------------------------------------------

namespace {

// The connection's prepared statement for a text, prepared now when the
// cache does not hold it.
std::shared_ptr<QSqlQuery> preparedStatement(const QSqlDatabase &db, const QString &sql)
{
    ensureOpen(db, sql);
    const QString name = db.connectionName();
    StatementCache stale;
    {
        QMutexLocker lock(&g_cacheMutex);
        const auto it = g_cache.find(name);
        if (it != g_cache.end()) {
            if (it->driver == db.driver()) {
                const auto found = it->statements.constFind(sql);
                if (found != it->statements.cend())
                    return *found;
            } else {
                // The name was opened again on another driver: the old
                // statements went with the old driver.
                stale = std::move(*it);
                g_cache.erase(it);
            }
        }
    }
    auto q = std::make_shared<QSqlQuery>(db);
    q->setForwardOnly(true);
    if (!q->prepare(sql))
        fail(db, *q, sql);
    QMutexLocker lock(&g_cacheMutex);
    StatementCache &cache = g_cache[name];
    if (cache.statements.size() >= MaxCachedStatements) {
        std::swap(stale.statements, cache.statements); // destroyed after the lock
        cache.statements.clear();
    }
    cache.driver = db.driver();
    cache.statements.insert(sql, q);
    return q;
}

void runPrepared(const QSqlDatabase &db, QSqlQuery &q, const QString &sql, const QVariantList &binds)
{
    bindAll(q, binds);
    if (!q.exec())
        fail(db, q, sql);
}

} // namespace

int execCached(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    const auto q = preparedStatement(db, sql);
    runPrepared(db, *q, sql, binds);
    const int n = q->numRowsAffected();
    q->finish();
    return n;
}

QVariantList rowCached(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    const auto q = preparedStatement(db, sql);
    runPrepared(db, *q, sql, binds);
    QVariantList row;
    if (q->next()) {
        const int columns = q->record().count();
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << q->value(i);
    }
    // SQLite: a statement left mid-way would hold its read snapshot.
    q->finish();
    return row;
}

QVariant scalarCached(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    const QVariantList row = rowCached(db, sql, binds);
    return row.isEmpty() ? QVariant() : row.first();
}

int cachedStatementCount(const QSqlDatabase &db)
{
    QMutexLocker lock(&g_cacheMutex);
    const auto it = g_cache.constFind(db.connectionName());
    return it == g_cache.cend() || it->driver != db.driver() ? 0 : int(it->statements.size());
}

// ---- bulk-row writer ------------------------------------------------------

namespace {

// Rows sent at a time on PostgreSQL when the rows go by COPY. Measured with
// the legal books' 2,300,000 rows: the server took twice as long over COPYs
// of 1,000 rows as over COPYs of 10,000; 50,000 were no faster.
constexpr int CopyRows = 10000;

PGconn *pgHandle(const QSqlDatabase &db)
{
    // The driver names the type by the library's struct (PGconn is a typedef).
    return static_cast<PGconn *>(driverHandle(db, {"pg_conn*", "PGconn*"}));
}

// The client library's connection, for statements sent through it (the
// driver has no COPY and reads rows through QVariants); lost when there is none.
PGconn *pgConnection(const QSqlDatabase &db, const QString &statement)
{
    PGconn *conn = pgHandle(db);
    if (!conn)
        throw DbConnectionLost({}, statement);
    return conn;
}

// Before a statement sent through the client library: a statement whose
// rows the driver is still reading is settled by the driver first, as it
// does before any statement of its own.
void settleDriver(const QSqlDatabase &db, PGconn *conn)
{
    if (PQtransactionStatus(conn) == PQTRANS_ACTIVE)
        QSqlQuery(db).exec(QStringLiteral("SELECT 1"));
}

void appendCopyText(QByteArray &out, const QString &t);

// A whole number as COPY's text format writes it.
template <typename N> void appendCopyNumber(QByteArray &out, N n)
{
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr - digits);
}

// One value as a field of PostgreSQL's COPY text format, appended to `out`:
// the text the driver sends for a bound value, with the format's escapes.
// False for a type not written so (the rows then go as statements).
bool appendCopyField(QByteArray &out, const QVariant &v)
{
    if (!v.isValid() || v.isNull() ||
        (v.typeId() == QMetaType::QString && static_cast<const QString *>(v.constData())->isNull())) {
        out += "\\N";
        return true;
    }
    const auto number = [&out](auto n) {
        appendCopyNumber(out, n);
        return true;
    };
    switch (v.typeId()) {
    case QMetaType::Int:
        return number(*static_cast<const int *>(v.constData()));
    case QMetaType::LongLong:
        return number(*static_cast<const qlonglong *>(v.constData()));
    case QMetaType::Short:
    case QMetaType::Long:
        return number(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
        return number(v.toULongLong());
    case QMetaType::Bool:
        out += v.toBool() ? 't' : 'f';
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        out += QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
        return true;
    case QMetaType::QString:
        appendCopyText(out, *static_cast<const QString *>(v.constData()));
        return true;
    default:
        return false;
    }
}

// COPY's escapes applied to the UTF-8 text appended to `out` from `at` on.
void escapeCopyText(QByteArray &out, qsizetype at)
{
    // Most texts need none.
    if (std::none_of(out.cbegin() + at, out.cend(),
                     [](char c) { return c == '\\' || c == '\t' || c == '\n' || c == '\r'; }))
        return;
    const QByteArray text = out.mid(at);
    out.truncate(at);
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

// A text as a field of COPY's text format: UTF-8 with the format's escapes.
void appendCopyText(QByteArray &out, const QString &t)
{
    // Encoded in place.
    const qsizetype at = out.size();
    QStringEncoder utf8(QStringEncoder::Utf8);
    out.resize(at + utf8.requiredSpace(t.size()));
    char *end = utf8.appendToBuffer(out.data() + at, t);
    out.truncate(end - out.constData());
    escapeCopyText(out, at);
}

void appendCopyCell(QByteArray &out, const Cell &c)
{
    switch (c.kind()) {
    case Cell::Kind::Null:
        out += "\\N";
        break;
    case Cell::Kind::Integer:
        appendCopyNumber(out, c.integer());
        break;
    case Cell::Kind::Text:
        appendCopyText(out, c.text());
        break;
    case Cell::Kind::Utf8: {
        const qsizetype at = out.size();
        out += c.bytes();
        escapeCopyText(out, at);
        break;
    }
    }
}

QVariant cellValue(const Cell &c)
{
    switch (c.kind()) {
    case Cell::Kind::Integer:
        return QVariant(qlonglong(c.integer()));
    case Cell::Kind::Text:
        return QVariant(c.text());
    case Cell::Kind::Utf8:
        return QVariant(QString::fromUtf8(c.bytes()));
    case Cell::Kind::Null:
        break;
    }
    return QVariant();
}

// Binds as Qt's SQLite driver does, so that what is stored is the same
// whichever way a value goes. A text is bound in place: it must live until
// the statement has run.
int bindSqliteValue(sqlite3_stmt *stmt, int at, const QVariant &v)
{
    const int type = v.userType();
    if (v.isNull() || (type == QMetaType::QString && static_cast<const QString *>(v.constData())->isNull()) ||
        (type == QMetaType::QByteArray && static_cast<const QByteArray *>(v.constData())->isNull()) ||
        (type == QMetaType::QDate && !v.toDate().isValid()) || (type == QMetaType::QTime && !v.toTime().isValid()) ||
        (type == QMetaType::QDateTime && !v.toDateTime().isValid()))
        return sqlite3_bind_null(stmt, at);
    switch (type) {
    case QMetaType::QByteArray: {
        const QByteArray *b = static_cast<const QByteArray *>(v.constData());
        return sqlite3_bind_blob(stmt, at, b->constData(), int(b->size()), SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(stmt, at, v.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, at, v.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(stmt, at, v.toLongLong());
    case QMetaType::QDateTime: {
        const QString t = v.toDateTime().toString(Qt::ISODateWithMs);
        return sqlite3_bind_text16(stmt, at, t.utf16(), int(t.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    case QMetaType::QTime: {
        const QString t = v.toTime().toString(u"hh:mm:ss.zzz");
        return sqlite3_bind_text16(stmt, at, t.utf16(), int(t.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    case QMetaType::QString: {
        const QString *t = static_cast<const QString *>(v.constData());
        return sqlite3_bind_text16(stmt, at, t->utf16(), int(t->size() * sizeof(QChar)), SQLITE_STATIC);
    }
    default: {
        const QString t = v.toString();
        return sqlite3_bind_text16(stmt, at, t.utf16(), int(t.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    }
}

int bindSqliteCell(sqlite3_stmt *stmt, int at, const Cell &c)
{
    switch (c.kind()) {
    case Cell::Kind::Integer:
        return sqlite3_bind_int64(stmt, at, c.integer());
    case Cell::Kind::Text:
        return sqlite3_bind_text16(stmt, at, c.text().utf16(), int(c.text().size() * sizeof(QChar)), SQLITE_STATIC);
    case Cell::Kind::Utf8:
        return sqlite3_bind_text(stmt, at, c.bytes().constData(), int(c.bytes().size()), SQLITE_STATIC);
    case Cell::Kind::Null:
        break;
    }
    return sqlite3_bind_null(stmt, at);
}

// A statement sent through the client library failed: the connection is
// marked lost when the server is gone, otherwise the server's text is thrown.
[[noreturn]] void pgFailed(const QSqlDatabase &db, PGconn *conn, const QString &statement, const QString &error)
{
    if (PQstatus(conn) != CONNECTION_OK) {
        db.driver()->setProperty(LostProperty, true);
        throw DbConnectionLost({}, statement);
    }
    throw DbError(error.trimmed(), statement);
}

// Opens a COPY of rows in text format by the connection's own client
// library (the driver has no COPY); the server parses the rows as it
// parses bound values, without a statement to parse for each batch.
void beginCopy(const QSqlDatabase &db, PGconn *conn, const QString &statement)
{
    PGresult *res = PQexec(conn, statement.toUtf8().constData());
    const bool open = PQresultStatus(res) == PGRES_COPY_IN;
    const QString error = open ? QString() : QString::fromUtf8(PQresultErrorMessage(res));
    PQclear(res);
    if (!open)
        pgFailed(db, conn, statement, error);
}

// Ends an open COPY and takes its outcome, and nothing else, from the
// server. `cancel` (a reason) ends it without storing its rows and throws
// nothing: the caller is leaving on an error of its own.
void endCopy(const QSqlDatabase &db, PGconn *conn, const QString &statement, const char *cancel = nullptr)
{
    QString error;
    if (PQputCopyEnd(conn, cancel) != 1)
        error = QString::fromUtf8(PQerrorMessage(conn));
    while (PGresult *res = PQgetResult(conn)) {
        if (error.isEmpty() && PQresultStatus(res) != PGRES_COMMAND_OK)
            error = QString::fromUtf8(PQresultErrorMessage(res));
        PQclear(res);
    }
    if (!error.isEmpty() && !cancel)
        pgFailed(db, conn, statement, error);
}

// Sends rows to an open COPY; a refusal ends the COPY with its error.
void sendCopy(const QSqlDatabase &db, PGconn *conn, const QString &statement, const QByteArray &rows)
{
    if (PQputCopyData(conn, rows.constData(), int(rows.size())) == 1)
        return;
    const QString error = QString::fromUtf8(PQerrorMessage(conn));
    endCopy(db, conn, statement, "refused");
    pgFailed(db, conn, statement, error);
}

} // namespace

int BulkWriter::batchRows(int valuesPerRow)
{
    // Measured on PostgreSQL 15 through the driver: a 500-line voucher (31
    // values a line) saved into a year of 1,000,000 lines took 227 ms with
    // one row a statement, 58 ms with 10, 53 ms with 25, 75 ms with 50 or
    // 100 and 110 ms with 200 (the driver sends the values as text; longer
    // statements cost more to build and parse than the round trips they
    // save). A statement takes at most 65,535 values.
    constexpr int Measured = 25;
    return std::clamp(65535 / std::max(1, valuesPerRow), 1, Measured);
}

BulkWriter::BulkWriter(const QSqlDatabase &db, const QString &table, const QStringList &columns,
                       const QStringList &values, const QString &tail)
    : m_db(db),
      m_tail(tail.isEmpty() ? QString() : QLatin1Char(' ') + tail)
{
    QStringList exprs;
    exprs.reserve(columns.size());
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString expr = values.value(i).isEmpty() ? QStringLiteral("?") : values.at(i);
        m_valuesPerRow += int(expr.count(QLatin1Char('?')));
        exprs << expr;
    }
    m_head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QStringLiteral(", ")));
    m_row = QLatin1Char('(') + exprs.join(QStringLiteral(", ")) + QLatin1Char(')');
    m_batch = isPostgres(db) ? batchRows(m_valuesPerRow) : 1;
    // On PostgreSQL plain values go by COPY, many rows at a time, instead of
    // a statement of hundreds of values every 25 rows.
    const bool plain =
        std::all_of(exprs.cbegin(), exprs.cend(), [](const QString &e) { return e == QLatin1String("?"); });
    if (isPostgres(db) && plain && m_tail.isEmpty() && !columns.isEmpty()) {
        m_copy = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QStringLiteral(", ")));
        m_batch = CopyRows;
    }
    if (m_copy.isEmpty())
        m_pending.reserve(m_batch * m_valuesPerRow);
    m_tx = std::make_unique<TransactionGuard>(db);
    m_sqlite = sqliteHandle(db);
    if (m_sqlite)
        m_stmt = prepareSqlite(1);
}

// The statement of `rows` rows.
QString BulkWriter::statement(int rows) const
{
    QString sql = m_head;
    sql.reserve(m_head.size() + rows * (m_row.size() + 2) + m_tail.size());
    for (int i = 0; i < rows; ++i) {
        if (i > 0)
            sql += QLatin1String(", ");
        sql += m_row;
    }
    return sql + m_tail;
}

sqlite3_stmt *BulkWriter::prepareSqlite(int rows) const
{
    const QString text = statement(rows);
    const QByteArray sql = text.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_sqlite, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(m_sqlite));
        sqlite3_finalize(stmt);
        throw DbError(error, text);
    }
    return stmt;
}

void BulkWriter::cellsStayInPlace()
{
    if (!m_stmt || m_valuesPerRow == 0)
        return;
    // Measured on SQLite 3.40, a million rows of 14 values into a table
    // without indexes: 0.91 s one row a statement, 0.66 s with 10, 0.62 s
    // with 25 or 50. Below the 999 values a statement older builds take.
    constexpr int Rows = 16, MostValues = 999;
    m_sqliteBatch = std::clamp(MostValues / m_valuesPerRow, 1, Rows);
    m_cells.reserve(std::size_t(m_sqliteBatch) * std::size_t(m_valuesPerRow));
}

BulkWriter::~BulkWriter()
{
    if (m_copyOpen)
        if (PGconn *conn = pgHandle(m_db)) {
            try {
                endCopy(m_db, conn, m_copy, "abandoned");
            } catch (...) {
                // already on the way out of a failure: the transaction it
                // belonged to is rolled back, and a destructor throws nothing
            }
        }
    sqlite3_finalize(m_batchStmt);
    sqlite3_finalize(m_stmt);
}

void BulkWriter::writeSqliteRow(const QVariant *row, qsizetype size)
{
    // Rows of cells given before go first.
    writeSqliteCells();
    int rc = SQLITE_OK;
    for (int i = 0; rc == SQLITE_OK && i < size; ++i)
        rc = bindSqliteValue(m_stmt, i + 1, row[i]);
    stepSqlite(m_stmt, rc, 1);
}

// Writes the rows of cells waiting: a full batch by its statement, fewer
// (at the end) by a statement of their number.
void BulkWriter::writeSqliteCells()
{
    if (m_cellRows == 0)
        return;
    sqlite3_stmt *stmt = m_stmt;
    sqlite3_stmt *once = nullptr;
    if (m_cellRows == m_sqliteBatch && m_cellRows > 1) {
        if (!m_batchStmt)
            m_batchStmt = prepareSqlite(m_cellRows);
        stmt = m_batchStmt;
    } else if (m_cellRows > 1) {
        stmt = once = prepareSqlite(m_cellRows);
    }
    int rc = SQLITE_OK;
    for (std::size_t i = 0; rc == SQLITE_OK && i < m_cells.size(); ++i)
        rc = bindSqliteCell(stmt, int(i) + 1, m_cells[i]);
    const int rows = m_cellRows;
    m_cells.clear();
    m_cellRows = 0;
    try {
        stepSqlite(stmt, rc, rows);
    } catch (...) {
        sqlite3_finalize(once);
        throw;
    }
    sqlite3_finalize(once);
}

// Runs a bound statement of `rows` rows (`rc`: how the binding went) and
// makes it ready for the next rows.
void BulkWriter::stepSqlite(sqlite3_stmt *stmt, int rc, int rows)
{
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    // The error text is read before the reset, which may replace it.
    const QString error = rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(m_sqlite));
    sqlite3_reset(stmt);
    if (rc != SQLITE_OK)
        throw DbError(error, statement(rows));
    m_written += rows;
}

void BulkWriter::checkRowSize(qsizetype size) const
{
    if (size != m_valuesPerRow)
        throw DbError(QStringLiteral("%1 values given for a row of %2").arg(size).arg(m_valuesPerRow), m_head);
}

void BulkWriter::add(const QVariant *row, qsizetype size)
{
    checkRowSize(size);
    if (m_stmt) {
        writeSqliteRow(row, size);
        return;
    }
    if (!m_copy.isEmpty()) {
        // Written out for COPY at once. A value of a type COPY is not given
        // here sends the rows so far, and this row and the rest go as
        // multi-row statements.
        const qsizetype start = m_copyText.size();
        bool carried = true;
        for (qsizetype i = 0; carried && i < size; ++i) {
            carried = appendCopyField(m_copyText, row[i]);
            m_copyText += i + 1 == size ? '\n' : '\t';
        }
        if (carried) {
            if (++m_pendingRows == m_batch)
                flush();
            return;
        }
        m_copyText.truncate(start);
        flush();
        endOpenCopy();
        m_copy.clear();
        m_batch = batchRows(m_valuesPerRow);
    }
    for (qsizetype i = 0; i < size; ++i)
        m_pending.append(row[i]);
    if (++m_pendingRows == m_batch)
        flush();
}

void BulkWriter::addCells(const Cell *row, qsizetype size)
{
    checkRowSize(size);
    if (m_stmt) {
        if (m_sqliteBatch > 1) {
            m_cells.insert(m_cells.end(), row, row + size);
            if (++m_cellRows == m_sqliteBatch)
                writeSqliteCells();
            return;
        }
        int rc = SQLITE_OK;
        for (int i = 0; rc == SQLITE_OK && i < size; ++i)
            rc = bindSqliteCell(m_stmt, i + 1, row[i]);
        stepSqlite(m_stmt, rc, 1);
        return;
    }
    if (!m_copy.isEmpty()) {
        for (qsizetype i = 0; i < size; ++i) {
            appendCopyCell(m_copyText, row[i]);
            m_copyText += i + 1 == size ? '\n' : '\t';
        }
        if (++m_pendingRows == m_batch)
            flush();
        return;
    }
    QVarLengthArray<QVariant, 32> values;
    values.reserve(size);
    for (qsizetype i = 0; i < size; ++i)
        values.append(cellValue(row[i]));
    add(values.constData(), size);
}

void BulkWriter::flush()
{
    if (m_pendingRows == 0)
        return;
    if (!m_copy.isEmpty()) {
        ensureOpen(m_db, m_copy);
        PGconn *conn = pgConnection(m_db, m_copy);
        if (!m_copyOpen) {
            settleDriver(m_db, conn);
            beginCopy(m_db, conn, m_copy);
            m_copyOpen = true;
        }
        try {
            sendCopy(m_db, conn, m_copy, m_copyText);
        } catch (const DbError &) {
            m_copyOpen = false; // ended by the refusal
            throw;
        }
        if (!m_keepCopyOpen)
            endOpenCopy();
        m_written += m_pendingRows;
        m_copyText.truncate(0);
        m_pendingRows = 0;
        return;
    }
    const QString sql = statement(m_pendingRows);
    const auto q = preparedStatement(m_db, sql);
    runPrepared(m_db, *q, sql, m_pending);
    q->finish();
    m_written += m_pendingRows;
    m_pending.clear();
    m_pendingRows = 0;
}

void BulkWriter::endOpenCopy()
{
    if (!m_copyOpen)
        return;
    m_copyOpen = false;
    endCopy(m_db, pgHandle(m_db), m_copy);
}

void BulkWriter::finish()
{
    if (m_finished)
        return;
    writeSqliteCells();
    flush();
    endOpenCopy();
    m_tx->commit();
    m_finished = true;
}

namespace {

// A statement's positional `?` values as PostgreSQL's $1, $2, ... (outside
// quoted texts and names).
QByteArray pgPositional(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++n);
            continue;
        }
        out += c;
    }
    return out.toUtf8();
}

// A bound value as the text PostgreSQL reads for it; null for NULL.
QByteArray pgText(const QVariant &v)
{
    const int type = v.typeId();
    if (!v.isValid() || v.isNull() ||
        (type == QMetaType::QString && static_cast<const QString *>(v.constData())->isNull()))
        return QByteArray();
    switch (type) {
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("t") : QByteArrayLiteral("f");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODateWithMs).toLatin1();
    default: {
        QByteArray text = v.toString().toUtf8();
        if (text.isNull())
            text = QByteArray(""); // an empty text, not NULL
        return text;
    }
    }
}

} // namespace

Reader::Reader(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
    : m_db(db),
      m_sql(sql),
      m_binds(binds)
{
    ensureOpen(db, sql);
    if (sqlite3 *h = sqliteHandle(db)) {
        prepareSqlite(h);
        return;
    }
    m_pg = pgConnection(db, sql);
    settleDriver(db, m_pg);
    QList<QByteArray> texts;
    QVector<const char *> values;
    texts.reserve(binds.size());
    values.reserve(binds.size());
    for (const QVariant &v : binds) {
        texts.append(pgText(v));
        values.append(texts.constLast().isNull() ? nullptr : texts.constLast().constData());
    }
    if (!PQsendQueryParams(m_pg, pgPositional(sql).constData(), int(values.size()), nullptr, values.constData(),
                           nullptr, nullptr, 0) ||
        !PQsetSingleRowMode(m_pg))
        failPostgres(QString::fromUtf8(PQerrorMessage(m_pg)));
}

Reader::Reader(sqlite3 *connection, const QString &sql, const QVariantList &binds) : m_sql(sql), m_binds(binds)
{
    prepareSqlite(connection);
}

void Reader::prepareSqlite(sqlite3 *h)
{
    const QByteArray text = m_sql.toUtf8();
    int rc = sqlite3_prepare_v2(h, text.constData(), int(text.size()), &m_stmt, nullptr);
    // Texts are bound in place: the reader keeps the values.
    for (int i = 0; rc == SQLITE_OK && i < m_binds.size(); ++i)
        rc = bindSqliteValue(m_stmt, i + 1, m_binds.at(i));
    if (rc != SQLITE_OK) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw DbError(error, m_sql);
    }
}

Reader::~Reader()
{
    sqlite3_finalize(m_stmt);
    if (m_pg && !m_done)
        endPostgres();
}

void Reader::endPostgres()
{
    PQclear(m_row);
    m_row = nullptr;
    while (PGresult *r = PQgetResult(m_pg))
        PQclear(r);
    m_done = true;
}

void Reader::failPostgres(const QString &error)
{
    endPostgres();
    pgFailed(m_db, m_pg, m_sql, error);
}

bool Reader::next()
{
    if (m_done)
        return false;
    if (m_stmt) {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        m_done = true;
        if (rc == SQLITE_DONE)
            return false;
        throw DbError(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt))), m_sql);
    }
    PQclear(m_row);
    m_row = PQgetResult(m_pg);
    switch (m_row ? PQresultStatus(m_row) : PGRES_FATAL_ERROR) {
    case PGRES_SINGLE_TUPLE:
        return true;
    case PGRES_TUPLES_OK:
    case PGRES_COMMAND_OK:
        endPostgres();
        return false;
    default: {
        const QString error = QString::fromUtf8(m_row ? PQresultErrorMessage(m_row) : PQerrorMessage(m_pg));
        failPostgres(error);
    }
    }
}

bool Reader::isNull(int column) const
{
    if (m_stmt)
        return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
    return PQgetisnull(m_row, 0, column);
}

qint64 Reader::toInt64(int column) const
{
    if (m_stmt) {
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(m_stmt, column);
        case SQLITE_NULL:
            return 0;
        case SQLITE_FLOAT:
            return Db::toInt64(sqlite3_column_double(m_stmt, column));
        default:
            return Db::toInt64(toString(column));
        }
    }
    if (PQgetisnull(m_row, 0, column))
        return 0;
    const char *text = PQgetvalue(m_row, 0, column);
    const char *end = text + PQgetlength(m_row, 0, column);
    qint64 n = 0;
    const auto [at, ec] = std::from_chars(text, end, n);
    if (ec == std::errc() && at == end)
        return n;
    return Db::toInt64(QString::fromLatin1(text, end - text)); // numeric, or beyond 64 bits
}

double Reader::toDouble(int column) const
{
    if (m_stmt) {
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_NULL:
            return 0;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_stmt, column);
        default:
            return toString(column).toDouble();
        }
    }
    if (PQgetisnull(m_row, 0, column))
        return 0;
    // The server's shortest text of the value reads back as that value;
    // infinities and NaN are spelt out.
    const QByteArrayView text = utf8(column);
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (ok)
        return d;
    if (text == "Infinity")
        return std::numeric_limits<double>::infinity();
    if (text == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    if (text == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    return 0;
}

QString Reader::toString(int column) const
{
    if (m_stmt) {
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_NULL:
            return QString();
        case SQLITE_INTEGER:
            return QString::number(sqlite3_column_int64(m_stmt, column));
        case SQLITE_FLOAT:
            return QString::number(sqlite3_column_double(m_stmt, column), 'g', QLocale::FloatingPointShortest);
        default:
            break;
        }
    }
    return QString::fromUtf8(utf8(column));
}

QByteArrayView Reader::utf8(int column) const
{
    if (m_stmt) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return text ? QByteArrayView(text, sqlite3_column_bytes(m_stmt, column)) : QByteArrayView();
    }
    if (PQgetisnull(m_row, 0, column))
        return {};
    return QByteArrayView(PQgetvalue(m_row, 0, column), PQgetlength(m_row, 0, column));
}

QVariant Reader::textValue(int column) const
{
    return isNull(column) ? QVariant(QMetaType::fromType<QString>()) : QVariant(toString(column));
}

QVariant Reader::integerValue(int column) const
{
    return isNull(column) ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(qlonglong(toInt64(column)));
}

QString nowExpr(const QSqlDatabase &db)
{
    return isPostgres(db) ? QStringLiteral("LOCALTIMESTAMP(0)") : QStringLiteral("datetime('now','localtime')");
}

QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString escapeLike(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString sumMoney(const QString &expr, const QString &filter)
{
    if (filter.isEmpty())
        return QStringLiteral("CAST(COALESCE(SUM(%1),0) AS BIGINT)").arg(expr);
    return QStringLiteral("CAST(COALESCE(SUM(%1) FILTER (WHERE %2),0) AS BIGINT)").arg(expr, filter);
}

QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1String(", "));
}

qint64 toInt64(const QVariant &v)
{
    if (v.isNull())
        return 0;
    // A double is checked before any conversion: Qt would clamp or wrap one
    // beyond 64 bits.
    auto inRange = [](double d) {
        // 2^63 is exact in a double; the range is [-2^63, 2^63).
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
            refuseSumTooLarge();
        return d;
    };
    const int type = v.typeId();
    if (type == QMetaType::Double || type == QMetaType::Float)
        return qRound64(inRange(v.toDouble())); // as QVariant itself converts
    bool ok = false;
    if (type != QMetaType::QString && type != QMetaType::QByteArray) {
        const qint64 n = v.toLongLong(&ok);
        if (ok)
            return n;
    }
    // numeric returned as text: "12345", "-12345.0000", or beyond 64 bits
    const QString s = v.toString().trimmed();
    const qint64 m = s.toLongLong(&ok);
    if (ok)
        return m;
    // Plain decimal text is read by its whole part; one that does not fit
    // is refused (through a double it could round back into the range).
    static const QRegularExpression plain(QStringLiteral("^([-+]?\\d+)(\\.\\d*)?$"));
    const QRegularExpressionMatch match = plain.match(s);
    if (match.hasMatch()) {
        const qint64 whole = match.captured(1).toLongLong(&ok);
        if (!ok)
            refuseSumTooLarge();
        return whole;
    }
    const double d = s.toDouble(&ok);
    if (!ok)
        return 0;
    return static_cast<qint64>(inRange(d));
}

QString sumTooLargeMessage() { return QStringLiteral("جمع مبالغ از حد مجاز بيشتر است"); }

void refuseSumTooLarge() { throw UserError(sumTooLargeMessage(), MessageService::Kind::Error); }

qint64 addSums(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_add_overflow(a, b, &r))
        refuseSumTooLarge();
    return r;
}

qint64 subtractSums(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_sub_overflow(a, b, &r))
        refuseSumTooLarge();
    return r;
}

bool isSumOverflow(const DbError &e)
{
    const QString t = e.text();
    return t.contains(QLatin1String("integer overflow"), Qt::CaseInsensitive) ||
        t.contains(QLatin1String("bigint out of range"), Qt::CaseInsensitive);
}

void rethrowSumOverflow(const DbError &e)
{
    if (isSumOverflow(e))
        refuseSumTooLarge();
    throw e;
}

bool toBool(const QVariant &v)
{
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString s = v.toString().trimmed().toLower();
    if (s == QLatin1String("true") || s == QLatin1String("t"))
        return true;
    if (s == QLatin1String("false") || s == QLatin1String("f") || s.isEmpty())
        return false;
    return s.toLongLong() != 0;
}

} // namespace Db

void Db::afterCommit(const QSqlDatabase &db, std::function<void()> work, const QString &key)
{
    {
        QMutexLocker lock(&g_depthMutex);
        const QString name = db.connectionName();
        if (g_depth.value(name) > 0) {
            QList<AfterCommit> &waiting = g_afterCommit[name];
            if (key.isEmpty() ||
                std::none_of(waiting.cbegin(), waiting.cend(), [&](const AfterCommit &w) { return w.key == key; }))
                waiting.append({key, std::move(work)});
            return;
        }
    }
    // Outside a transaction the statement may still be to come: the work
    // runs when the program is back in its event loop, in its main thread.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
    else
        work();
}

TransactionGuard::TransactionGuard(const QSqlDatabase &db) : m_db(db)
{
    const QString name = db.connectionName();
    {
        QMutexLocker lock(&g_depthMutex);
        m_outer = g_depth.value(name) == 0;
    }
    if (m_outer) {
        if (Db::isPostgres(m_db))
            Db::exec(m_db, QStringLiteral("BEGIN"));
        else
            beginImmediate(m_db);
    }
    QMutexLocker lock(&g_depthMutex);
    g_depth[name] += 1;
}

TransactionGuard::~TransactionGuard()
{
    const QString name = m_db.connectionName();
    QList<AfterCommit> waiting;
    {
        QMutexLocker lock(&g_depthMutex);
        if (--g_depth[name] <= 0)
            g_depth.remove(name);
        // Rolled back (or its commit failed), what waited for it never runs;
        // committed, it runs once the transaction is no longer open, so that
        // a work that writes opens a transaction of its own.
        if (m_outer)
            waiting = g_afterCommit.take(name);
        if (!m_done)
            waiting.clear();
    }
    for (const AfterCommit &w : std::as_const(waiting)) {
        try {
            w.work();
        } catch (...) {
            // What follows a commit never undoes it nor leaves the destructor.
        }
    }
    // A lost connection took its transaction with it.
    if (m_outer && !m_done && m_db.isOpen() && !isLost(m_db)) {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("ROLLBACK"));
    }
}

void TransactionGuard::lockNumbering(const QString &key)
{
    if (Db::isPostgres(m_db))
        Db::execCached(m_db, QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"), {key});
}

QString Db::notStoredMessage()
{
    return QStringLiteral("تغییرات این عملیات در بانک اطلاعاتی ثبت نشد و هیچ بخشی از آن ذخیره نشد؛ "
                          "عملیات را دوباره انجام دهید.");
}

namespace {

// The transaction did not end as a commit: nothing of it is stored. The
// user reads that in Persian; the reason (the engine's text or the layer's
// own finding, both English) goes to the query log.
[[noreturn]] void notStored(const QString &reason)
{
    const QString statement = QStringLiteral("COMMIT");
    if (!reason.trimmed().isEmpty())
        LogEngineText(reason.trimmed(), statement);
    throw DbError(Db::notStoredMessage(), statement);
}

// Whether the connection is still inside a transaction, as the engine
// itself tells (not as the program believes).
bool engineInTransaction(const QSqlDatabase &db)
{
    if (sqlite3 *h = Db::sqliteHandle(db))
        return !sqlite3_get_autocommit(h);
    if (PGconn *conn = Db::pgHandle(db))
        return PQtransactionStatus(conn) != PQTRANS_IDLE;
    return false;
}

} // namespace

void TransactionGuard::commit()
{
    if (m_done)
        return;
    if (!m_outer) {
        m_done = true;
        return;
    }
    // A statement that failed inside, its error caught and the work gone on,
    // leaves PostgreSQL's transaction aborted: COMMIT then rolls it back and
    // reports no error. SQLite rolls a transaction back by itself on some
    // errors (a full disk, an I/O error), and COMMIT would then find none.
    PGconn *conn = Db::isPostgres(m_db) ? Db::pgHandle(m_db) : nullptr;
    if (conn && PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) == PQTRANS_INERROR)
        notStored(QStringLiteral("a statement of the transaction failed"));
    if ((conn && PQstatus(conn) == CONNECTION_OK) || Db::sqliteHandle(m_db))
        if (!engineInTransaction(m_db))
            notStored(QStringLiteral("the transaction was ended before its commit"));
    try {
        Db::exec(m_db, QStringLiteral("COMMIT"));
    } catch (const DbConnectionLost &) {
        throw;
    } catch (const DbError &e) {
        notStored(e.text());
    }
    // A commit that did not end the transaction stored nothing (the guard
    // rolls it back).
    if (engineInTransaction(m_db))
        notStored(QStringLiteral("the transaction is still open after COMMIT"));
    m_done = true;
}

PostgresSettings::PostgresSettings(const QSqlDatabase &db, std::initializer_list<const char *> settings)
{
    if (!Db::isPostgres(db))
        return;
    m_db = db;
    m_tx.emplace(db);
    for (const char *setting : settings)
        Db::exec(db, QStringLiteral("SET LOCAL ") + QLatin1String(setting));
}

void PostgresSettings::readOneState()
{
    if (m_tx && m_tx->isOuter())
        Db::exec(m_db, QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
}

void PostgresSettings::commit()
{
    if (m_tx)
        m_tx->commit();
}
