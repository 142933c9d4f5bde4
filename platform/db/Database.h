#pragma once
// The database layer every subsystem uses: connections opened from data-link
// files, statements with bound values that throw on failure, the dialect
// helper for the few places where SQLite and PostgreSQL differ, and the
// transaction guard.

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class DataLink;
class TransactionGuard;

/// A database error: carries the database's own text, or a Persian message
/// of the program for the failures it names itself.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &text, const QString &statement = {})
        : std::runtime_error(text.toStdString()),
          m_text(text),
          m_statement(statement)
    {}
    QString text() const { return m_text; }
    QString statement() const { return m_statement; }
    /// True when the text is the engine's own (SQLite's or the server's)
    /// rather than a message of the program: the program's messages begin
    /// with a Persian word, the engines' do not. Such a text is never shown
    /// to the user alone (runAction shows a Persian message and sends the
    /// text to the query log).
    bool isEngineText() const
    {
        for (const QChar c : m_text)
            if (c.isLetter())
                return c.script() != QChar::Script_Arabic;
        return true;
    }

private:
    QString m_text;
    QString m_statement;
};

/// The connection to the database server was lost (PostgreSQL: the server
/// restarted, or dropped or ended the connection). The statement was not
/// done, nor was the transaction it ran in; nothing is retried. The next
/// statement outside a transaction reopens the connection with the same
/// data link. The text is a Persian message for the user, whatever the
/// action was. When reopening failed, `reopenError` names the server that
/// did not answer (its host and port) and the text says so; the client
/// library's own reason, English, goes to the query log, never to the text.
class DbConnectionLost : public DbError {
public:
    explicit DbConnectionLost(const QString &reopenError = {}, const QString &statement = {});
    static QString message();
};

enum class SqlDialect { SQLite, PostgreSQL };

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;
struct pg_result;

namespace Db {

/// Opens (and, for SQLite, creates) the database a data link names, under
/// the given connection name. Throws DbError with a Persian message. A
/// PostgreSQL password typed by the user (the setup program) serves this
/// connection only; without one the server takes it from PGPASSWORD or the
/// password file.
QSqlDatabase open(const DataLink &link, const QString &connectionName, const QString &password = {});
/// Closes and removes a named connection.
void close(const QString &connectionName);
/// PostgreSQL: a further connection to the server, database and user of the
/// open connection `of`, set up as open() sets up its own, under the name
/// `connectionName`; for the thread that calls this only. Throws DbError.
QSqlDatabase openLike(const QString &of, int statementTimeout, const QString &connectionName);
/// The statement timeout, in seconds, the connection was opened with.
int statementTimeout(const QSqlDatabase &db);
/// True while a connection is open, or lost and to be reopened by its next
/// statement; false for one that was never opened or was closed.
bool isConnected(const QSqlDatabase &db);

SqlDialect dialect(const QSqlDatabase &db);
inline bool isPostgres(const QSqlDatabase &db) { return dialect(db) == SqlDialect::PostgreSQL; }
/// The SQLite engine's own handle of an open SQLite connection; null for
/// PostgreSQL or a closed connection.
sqlite3 *sqliteHandle(const QSqlDatabase &db);

/// Prepares, binds (positional `?` values in order) and runs a statement.
/// Throws DbError when preparing or running fails, DbConnectionLost when the
/// connection is lost. The query is forward-only.
QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
/// A read made outside a transaction: when the server had ended the
/// connection (a restart, pg_terminate_backend) it is read again once on the
/// reopened connection, since nothing of it was done and a read changes
/// nothing. Inside a transaction, or when the server does not answer, the
/// loss is thrown (DbConnectionLost).
QSqlQuery readAgainOnLoss(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
/// The same with named `:name` values.
QSqlQuery execNamed(const QSqlDatabase &db, const QString &sql, const QVariantMap &binds);
/// The first column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
/// Runs a statement and returns the number of rows it changed.
int execCount(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
/// Runs a statement with bound values that PostgreSQL takes only unprepared
/// (CREATE TABLE ... AS SELECT with `?` values): sent with its values in one
/// message, as Reader sends its query. Throws as exec().
void execUnprepared(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});

bool tableExists(const QSqlDatabase &db, const QString &table);

/// SQLite: gathers the query planner's statistics (ANALYZE) for each table of
/// at least `minRows` rows that has none yet, or has doubled or halved since
/// they were gathered. Without them SQLite chooses indexes by rule of thumb,
/// and on a large year it often walks the year in a wide index that covers
/// a statement's columns instead of reaching a voucher by its key. Returns
/// the tables analysed. PostgreSQL gathers its own: nothing is done there.
QStringList refreshPlannerStatistics(const QSqlDatabase &db, qint64 minRows = 10000);

// ---- statement cache ------------------------------------------------------
// Statements run many times (the rows of a voucher, the same look-up for
// every line) are prepared once per connection and text and run again with
// new values: SQLite keeps the compiled statement, PostgreSQL the server's
// prepared statement, so each run is one round trip. The cache belongs to the
// connection: Db::close() and the reopening of a lost connection empty it.
// A statement's rows are read before the call returns. The texts are fixed
// fragments of the program: one built with a varying number of values would
// only fill the cache.

/// Runs a cached statement and returns the number of rows it changed.
int execCached(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
/// The first row of a cached statement (its columns in order), empty when
/// there is no row.
QVariantList rowCached(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
/// The first column of the first row of a cached statement, or an invalid
/// QVariant when there is no row.
QVariant scalarCached(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
/// How many statements a connection holds prepared (0 for one closed).
int cachedStatementCount(const QSqlDatabase &db);

/// One value of a row given to BulkWriter::addCells: an integer, a text or
/// NULL, without a QVariant (the rows of a year's books are millions of
/// values). A text is held by reference and must outlive the call it is
/// given to, as a temporary written in its braces does. A text written many
/// times can be given already encoded (Cell::utf8), so that it is encoded
/// once instead of once a row.
class Cell {
public:
    enum class Kind : unsigned char { Null, Integer, Text, Utf8 };
    Cell() = default;
    Cell(int v) : m_kind(Kind::Integer), m_integer(v) {}
    Cell(qint64 v) : m_kind(Kind::Integer), m_integer(v) {}
    Cell(const QString &t) : m_kind(t.isNull() ? Kind::Null : Kind::Text), m_text(&t) {}
    // Not integers here: a QVariant row writes them.
    Cell(bool) = delete;
    Cell(double) = delete;
    /// A text as UTF-8 bytes; a null array is NULL.
    static Cell utf8(const QByteArray &bytes)
    {
        Cell c;
        if (!bytes.isNull()) {
            c.m_kind = Kind::Utf8;
            c.m_bytes = &bytes;
        }
        return c;
    }
    Kind kind() const { return m_kind; }
    qint64 integer() const { return m_integer; }
    const QString &text() const { return *m_text; }
    const QByteArray &bytes() const { return *m_bytes; }

private:
    Kind m_kind = Kind::Null;
    qint64 m_integer = 0;
    union {
        const QString *m_text = nullptr;
        const QByteArray *m_bytes;
    };
};

/// The one way many rows go into a table. Rows are written in the order
/// given, inside the caller's transaction (or a transaction of the writer's
/// own, committed by finish(), when the caller has none): on SQLite each row
/// by one reused single-row statement (several rows a statement after
/// cellsStayInPlace()); on PostgreSQL plain values by COPY in
/// batches, rows with value expressions or a tail as multi-row statements,
/// each batch size prepared once per connection.
///
///   Db::BulkWriter w(db, "t", {"a", "b", "c"});
///   for (...) w.add({a, b, c});
///   w.finish();
///
/// `values` gives a column's value expression where it is not a plain `?`
/// (such as "COALESCE(?, CURRENT_TIMESTAMP)" or a sub-select with its own
/// `?` values); a row carries one value for each `?` in order. `tail` is
/// added after the rows (such as an ON CONFLICT clause). Expressions and
/// tail are fixed fragments of the program; values are always bound. An
/// expression never reads the table being written: on PostgreSQL the rows of
/// one statement do not see each other. Rows not yet written when the writer
/// is destroyed without finish() are dropped, and with them the writer's own
/// transaction.
class BulkWriter {
public:
    BulkWriter(const QSqlDatabase &db, const QString &table, const QStringList &columns, const QStringList &values = {},
               const QString &tail = {});
    ~BulkWriter();
    BulkWriter(const BulkWriter &) = delete;
    BulkWriter &operator=(const BulkWriter &) = delete;

    /// Queues or writes one row; throws DbError when a row is refused.
    void add(const QVariantList &row) { add(row.constData(), row.size()); }
    /// The same for a row written in braces, w.add({a, b, c}): no list is
    /// made for each row.
    void add(std::initializer_list<QVariant> row) { add(row.begin(), qsizetype(row.size())); }
    /// The same for a row of integers and texts given as cells,
    /// w.addCells({n, text, Cell()}): on SQLite and by COPY each value goes
    /// as it is, with no QVariant made or read.
    void addCells(std::initializer_list<Cell> row) { addCells(row.begin(), qsizetype(row.size())); }
    /// The same for `size` cells kept elsewhere.
    void addCells(const Cell *row, qsizetype size);
    /// The caller runs no other statement on this connection until
    /// finish(): on PostgreSQL the COPY of the rows then stays open from the
    /// first batch to finish(), and the server stores each batch while the
    /// next one is made. For writers of a million rows.
    void keepCopyOpen() { m_keepCopyOpen = true; }
    /// The texts of the cells given to addCells() stay where they are until
    /// finish(): on SQLite the rows then go several to a statement, bound
    /// as they are, instead of one a statement. For writers of a million
    /// rows whose texts are kept apart from the rows.
    void cellsStayInPlace();
    /// Writes what is queued and commits the writer's own transaction.
    void finish();
    /// Rows written so far.
    int written() const { return m_written; }
    /// Rows per statement on PostgreSQL for a row of this many values.
    static int batchRows(int valuesPerRow);

private:
    void add(const QVariant *row, qsizetype size);
    void checkRowSize(qsizetype size) const;
    void flush();
    void endOpenCopy();

    QSqlDatabase m_db;
    QString m_head; // INSERT INTO t (cols) VALUES
    QString m_row;  // (?, ?, ...)
    QString m_tail;
    QString m_copy;        // PostgreSQL: the COPY that takes the rows, when they go so
    QByteArray m_copyText; // and the rows not yet sent, in its text format
    bool m_copyOpen = false;
    bool m_keepCopyOpen = false;
    int m_valuesPerRow = 0;
    int m_batch = 1;
    QVariantList m_pending;
    int m_pendingRows = 0;
    int m_written = 0;
    bool m_finished = false;
    std::unique_ptr<TransactionGuard> m_tx;
    // SQLite: the row statement, bound and stepped through the engine's own
    // interface (Qt's binding of each value costs more than the row's write).
    sqlite3 *m_sqlite = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    // With cellsStayInPlace(): the rows of cells waiting for their
    // statement, and the statement of a full batch of them.
    std::vector<Cell> m_cells;
    int m_cellRows = 0;
    int m_sqliteBatch = 1;
    sqlite3_stmt *m_batchStmt = nullptr;
    QString statement(int rows) const;
    sqlite3_stmt *prepareSqlite(int rows) const;
    void writeSqliteRow(const QVariant *row, qsizetype size);
    void writeSqliteCells();
    void stepSqlite(sqlite3_stmt *stmt, int rc, int rows);
};

/// The rows of one SELECT read value by value through the engine's own
/// interface, without the driver's QVariants: for the loops over a year of
/// lines. Forward only; a row's values are read before the next call of
/// next(). On PostgreSQL the rows come one at a time as the server sends
/// them, and the connection runs nothing else until they are all read or
/// the reader is destroyed (the rest are then read and dropped).
///
///   Db::Reader r(db, "SELECT sanad_no, moein FROM mas_doc WHERE r_year = ?", {year});
///   while (r.next()) use(r.toInt(0), r.toString(1));
class Reader {
public:
    /// Runs the statement (positional `?` values, bound). Throws DbError,
    /// DbConnectionLost when the connection is lost.
    Reader(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
    /// The same on a SQLite connection of the program's own, opened apart
    /// from the named connections (a piece of readSideBySide()).
    Reader(sqlite3 *connection, const QString &sql, const QVariantList &binds = {});
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    /// Moves to the next row; false after the last (at once for a statement
    /// that returns no rows). Throws as the constructor.
    bool next();
    bool isNull(int column) const;
    /// An integer column; NULL reads 0, and a value beyond 64 bits refuses
    /// the action as toInt64() does.
    qint64 toInt64(int column) const;
    int toInt(int column) const { return int(toInt64(column)); }
    /// A floating-point column as the driver's value would convert it; NULL
    /// reads 0.
    double toDouble(int column) const;
    /// A column as text; NULL reads a null QString.
    QString toString(int column) const;
    /// A text column's UTF-8 bytes as the engine holds them, without a
    /// copy: valid until next(). NULL reads a null view.
    QByteArrayView utf8(int column) const;
    /// The same as QVariants for rows kept so, NULL as a null of the type.
    QVariant textValue(int column) const;
    QVariant integerValue(int column) const;

private:
    void prepareSqlite(sqlite3 *connection);
    void endPostgres();
    [[noreturn]] void failPostgres(const QString &error);

    QSqlDatabase m_db;
    QString m_sql;
    QVariantList m_binds;
    sqlite3_stmt *m_stmt = nullptr;
    pg_conn *m_pg = nullptr;
    pg_result *m_row = nullptr;
    bool m_done = false;
};

// ---- dialect fragments -------------------------------------------------
/// Expression for the server's local date and time.
QString nowExpr(const QSqlDatabase &db);
/// Escapes % _ and \ for a LIKE pattern; use with `LIKE ? ESCAPE '\'`.
QString escapeLike(const QString &text);
/// A name of the schema (a table the engine itself listed) quoted as an
/// identifier, its double quotes doubled.
QString quotedName(const QString &name);
/// Sum of a money column as a 64-bit integer (0 when no rows); with a
/// `filter`, of the rows that meet it only (SUM ... FILTER (WHERE ...)).
QString sumMoney(const QString &expr, const QString &filter = {});
/// `n` positional marks for an IN list: "?, ?, ?".
QString placeholders(qsizetype n);

/// Reads a 64-bit integer whatever numeric type the driver returned. A value
/// beyond 64 bits (a PostgreSQL numeric sum) refuses the action with
/// sumTooLargeMessage() instead of wrapping.
qint64 toInt64(const QVariant &v);

// ---- sums of amounts ----------------------------------------------------
/// The refusal shown when a sum of amounts does not fit the money type.
QString sumTooLargeMessage();
/// Throws the refusal (a UserError): the action stops and its transaction
/// rolls back.
[[noreturn]] void refuseSumTooLarge();
/// a + b and a - b of raw amounts; a result that does not fit refuses the action.
qint64 addSums(qint64 a, qint64 b);
qint64 subtractSums(qint64 a, qint64 b);
/// Whether a database error is a sum or an addition of integers that went
/// past 64 bits (SQLite "integer overflow", PostgreSQL "bigint out of range").
bool isSumOverflow(const DbError &e);
/// Rethrows a database error, as the refusal when it is such an overflow.
[[noreturn]] void rethrowSumOverflow(const DbError &e);
/// Reads a boolean column (SQLite 0/1, PostgreSQL true/false).
bool toBool(const QVariant &v);

/// Runs `work` when the outermost transaction open on the connection
/// commits, and never when it rolls back (the guard's destructor drops it);
/// with no transaction open, when the program is back in its event loop
/// (after the statement that follows the call), in the main thread. The works of one transaction run in the
/// order given, after COMMIT succeeded; a work with a non-empty `key` that is
/// already waiting is not added again. The change notices are built on it.
void afterCommit(const QSqlDatabase &db, std::function<void()> work, const QString &key = {});

} // namespace Db

/// Guards a write transaction. The transaction is rolled back unless commit()
/// is called. SQLite takes the write lock at once (BEGIN IMMEDIATE), so a
/// "largest plus one" number read inside is safe; on PostgreSQL call
/// lockNumbering() with a key naming the numbering before reading the largest
/// number. Guards nest: an inner guard joins the outer transaction. What
/// Db::afterCommit() was given inside runs after the outer guard's commit.
class TransactionGuard {
public:
    explicit TransactionGuard(const QSqlDatabase &db);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    /// Serialises this transaction with every other one that takes the same
    /// key (PostgreSQL transaction-scoped advisory lock; nothing on SQLite,
    /// where the immediate transaction already holds the write lock).
    void lockNumbering(const QString &key);
    void commit();
    bool isOuter() const { return m_outer; }

private:
    QSqlDatabase m_db;
    bool m_outer = false;
    bool m_done = false;
};

/// Server settings for a few readings on PostgreSQL, each "name = value"
/// (fixed texts of the program, such as "jit = off"): they hold, by SET
/// LOCAL, in a transaction of their own (or the caller's) until commit() or
/// the end of the scope. Nothing on SQLite.
class PostgresSettings {
public:
    PostgresSettings(const QSqlDatabase &db, std::initializer_list<const char *> settings);
    /// The statements that follow, until commit(), all read the state of
    /// the database the first of them sees (repeatable read), where the
    /// transaction is the settings' own; in the caller's transaction they
    /// read as it does.
    void readOneState();
    void commit();

private:
    QSqlDatabase m_db;
    std::optional<TransactionGuard> m_tx;
};
