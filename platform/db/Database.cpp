#include "db/Database.h"
#include "ui/MessageService.h"

#include "db/DataLink.h"
#include "ui/MessageService.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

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

} // namespace

namespace Db {

QSqlDatabase open(const DataLink &link, const QString &connectionName)
{
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);

    if (link.provider == DataLink::Provider::SQLite) {
        const QString file = link.sqliteFile();
        const QFileInfo info(file);
        if (!info.absoluteDir().exists())
            throw DbError(QStringLiteral("پوشه بانک اطلاعاتی وجود ندارد: %1").arg(Isolate(QDir::toNativeSeparators(info.absolutePath()))));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
        if (!db.open()) {
            const QString text = errorText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw DbError(QStringLiteral("بانک اطلاعاتی %1 باز نشد: %2").arg(Isolate(QDir::toNativeSeparators(file)), Isolate(text)));
        }
        // Readers on other connections (the account-tree loaders) must not
        // wait for a writer; WAL gives them a consistent snapshot.
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        q.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        return db;
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(link.dataSource);
    db.setPort(link.port);
    db.setDatabaseName(link.database);
    if (!link.user.isEmpty())
        db.setUserName(link.user);
    db.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=Lodrin").arg(link.connectTimeout));
    if (!db.open()) {
        const QString text = errorText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw DbError(QStringLiteral("ارتباط با بانک اطلاعاتی %1 روی %2 برقرار نشد: %3")
                          .arg(Isolate(link.database), Isolate(link.dataSource), Isolate(text)));
    }
    QSqlQuery q(db);
    q.exec(QStringLiteral("SET client_encoding TO 'UTF8'"));
    return db;
}

void close(const QString &connectionName)
{
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

SqlDialect dialect(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL") ? SqlDialect::PostgreSQL : SqlDialect::SQLite;
}

static void bindAll(QSqlQuery &q, const QVariantList &binds)
{
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
}

QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (binds.isEmpty()) {
        // Without values there is nothing to prepare (and PostgreSQL cannot
        // prepare transaction statements).
        if (!q.exec(sql))
            throw DbError(errorText(q.lastError()), sql);
        return q;
    }
    if (!q.prepare(sql))
        throw DbError(errorText(q.lastError()), sql);
    bindAll(q, binds);
    if (!q.exec())
        throw DbError(errorText(q.lastError()), sql);
    return q;
}

QSqlQuery execNamed(const QSqlDatabase &db, const QString &sql, const QVariantMap &binds)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(errorText(q.lastError()), sql);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.bindValue(it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        throw DbError(errorText(q.lastError()), sql);
    return q;
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = exec(db, sql, binds);
    if (q.next())
        return q.value(0);
    return {};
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

QString nowExpr(const QSqlDatabase &db)
{
    return isPostgres(db) ? QStringLiteral("LOCALTIMESTAMP(0)") : QStringLiteral("datetime('now','localtime')");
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

QString sumMoney(const QString &expr)
{
    return QStringLiteral("CAST(COALESCE(SUM(%1),0) AS BIGINT)").arg(expr);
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

QString sumTooLargeMessage()
{
    return QStringLiteral("جمع مبالغ از حد مجاز بيشتر است");
}

void refuseSumTooLarge()
{
    throw UserError(sumTooLargeMessage(), MessageService::Kind::Error);
}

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
    return t.contains(QLatin1String("integer overflow"), Qt::CaseInsensitive)
        || t.contains(QLatin1String("bigint out of range"), Qt::CaseInsensitive);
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

TransactionGuard::TransactionGuard(const QSqlDatabase &db) : m_db(db)
{
    const QString name = db.connectionName();
    {
        QMutexLocker lock(&g_depthMutex);
        m_outer = g_depth.value(name) == 0;
    }
    if (m_outer) {
        Db::exec(m_db, Db::isPostgres(m_db) ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
    }
    QMutexLocker lock(&g_depthMutex);
    g_depth[name] += 1;
}

TransactionGuard::~TransactionGuard()
{
    const QString name = m_db.connectionName();
    {
        QMutexLocker lock(&g_depthMutex);
        if (--g_depth[name] <= 0)
            g_depth.remove(name);
    }
    if (m_outer && !m_done) {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("ROLLBACK"));
    }
}

void TransactionGuard::lockNumbering(const QString &key)
{
    if (Db::isPostgres(m_db))
        Db::exec(m_db, QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"), {key});
}

void TransactionGuard::commit()
{
    if (m_done)
        return;
    if (m_outer)
        Db::exec(m_db, QStringLiteral("COMMIT"));
    m_done = true;
}
