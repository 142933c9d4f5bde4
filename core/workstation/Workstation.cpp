/*
 * Ties each running workstation to one row of pi_on through a text key made of its host name and
 * addresses. At login registerLogin makes or renews that row, or refuses when its active flag is
 * off; while the program runs runHeartbeat renews the row's time and clears idle ones; at closing
 * removeOwnRow deletes it. registerLogin builds the key itself and the others receive it as text,
 * so a caller must hand them the same addressText() result. The file check in RemoteClose stands
 * apart and touches no database.
 */
#include "workstation/Workstation.h"

#include "db/Database.h"
#include "ui/MessageService.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QTextStream>
#include <algorithm>

namespace {
// Bounds the key text and also the machine name that registerLogin stores beside it.
constexpr int KeyWidth = 500; // pi_on.pi_no
}

QString GetMachineName() { return QHostInfo::localHostName().trimmed(); }

QStringList GetLocalAddresses()
{
    QList<QHostAddress> v4;
    QList<QHostAddress> v6;
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        if (a.isLoopback() || a.isNull())
            continue;
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            v4 << a;
        else if (a.protocol() == QAbstractSocket::IPv6Protocol && !a.isLinkLocal())
            v6 << a;
    }
    // The addresses end up in the row key, so their order must not depend on how the system
    // happens to list its interfaces: another order would be another key and a second row for the
    // same machine.
    std::sort(v4.begin(), v4.end(),
              [](const QHostAddress &x, const QHostAddress &y) { return x.toIPv4Address() < y.toIPv4Address(); });
    // An IPv6 address is 16 bytes with the most significant first, so comparing byte by byte gives
    // numeric order.
    std::sort(v6.begin(), v6.end(), [](const QHostAddress &x, const QHostAddress &y) {
        const Q_IPV6ADDR a = x.toIPv6Address();
        const Q_IPV6ADDR b = y.toIPv6Address();
        return std::lexicographical_compare(a.c, a.c + 16, b.c, b.c + 16);
    });
    QStringList out;
    for (const QHostAddress &a : v4)
        out << a.toString();
    for (const QHostAddress &a : v6)
        out << a.toString();
    out.removeDuplicates();
    return out;
}

QString WorkstationIdentity::addressText() const
{
    const QString lineEnd = QStringLiteral("\r\n");
    QString text = machineName + lineEnd;
    for (const QString &a : addresses) {
        if (text.size() + a.size() + lineEnd.size() > KeyWidth)
            break;
        text += a + lineEnd;
    }
    // Cuts something only when the host name line alone is over the width, as the loop keeps to
    // the limit.
    return text.left(KeyWidth);
}

WorkstationIdentity WorkstationIdentity::current() { return {GetMachineName(), GetLocalAddresses()}; }

namespace WorkstationSessions {

bool isSwitchedOff(const QSqlDatabase &db, const QString &addressText)
{
    const QVariant active = Db::scalar(db, QStringLiteral("SELECT active FROM pi_on WHERE pi_no = ?"), {addressText});
    // An invalid value means that no row was found, which counts as not switched off: a first
    // login must be able to pass.
    return active.isValid() && !Db::toBool(active);
}

Registration registerLogin(const QSqlDatabase &db, const WorkstationIdentity &id, const QString &todayDate,
                           const QString &userCode)
{
    const QString key = id.addressText();
    // This is SQL text put into the statements with arg(), not a bound value, so the server
    // evaluates it; both %1 places receive the same expression.
    const QString now = Db::nowExpr(db);
    const QVariant active = Db::scalar(db, QStringLiteral("SELECT active FROM pi_on WHERE pi_no = ?"), {key});
    if (active.isValid()) {
        if (!Db::toBool(active))
            return Registration::Refused;
        Db::exec(db,
                 QStringLiteral("UPDATE pi_on SET start_date = ?, time_start = %1, time_refresh = %1 WHERE pi_no = ?")
                     .arg(now),
                 {todayDate, key});
        return Registration::Renewed;
    }
    // Name and user code are cut to length here; the key already fits, as addressText() bounds it.
    Db::exec(db,
             QStringLiteral("INSERT INTO pi_on (name, pi_no, start_date, time_start, time_refresh, active, user_name) "
                            "VALUES (?, ?, ?, %1, %1, TRUE, ?)")
                 .arg(now),
             {id.machineName.left(KeyWidth), key, todayDate, userCode.left(50)});
    return Registration::Made;
}

// The limit is written with one decimal: 518400 / 1000.0 gives "518.4", about eight and a half
// minutes. Dividing by a whole 1000 would lose the .4.
QString idleCondition(const QSqlDatabase &db)
{
    // Both sides of the comparison are the server's clock in the column's
    // own form (SQLite keeps "yyyy-MM-dd HH:mm:ss" text).
    const QString seconds = QString::number(IdleMilliseconds / 1000.0, 'f', 1);
    if (Db::isPostgres(db))
        return QStringLiteral("time_refresh < LOCALTIMESTAMP - INTERVAL '%1 seconds'").arg(seconds);
    return QStringLiteral("time_refresh < datetime('now','localtime','-%1 seconds')").arg(seconds);
}

void heartbeat(const QSqlDatabase &db, const QString &addressText)
{
    // Refreshing comes before the clean-up: after a long pause this workstation's own row may
    // itself be past the limit, and the delete below would take it.
    Db::exec(db, QStringLiteral("UPDATE pi_on SET time_refresh = %1 WHERE pi_no = ?").arg(Db::nowExpr(db)),
             {addressText});
    // Switched-off rows are kept however old they are, because registerLogin needs the row to
    // refuse the next login.
    Db::exec(db, QStringLiteral("DELETE FROM pi_on WHERE %1 AND active = TRUE").arg(idleCondition(db)));
}

namespace {

// Runs work that nobody waits for (no action of the user's, no transaction):
// a connection the server dropped meanwhile (a restart) is found by the
// first statement and reopened by the next, so the work is run once more.
template <typename Work> auto onceMoreWhenLost(Work work)
{
    try {
        return work();
    } catch (const DbConnectionLost &) {
        // A second loss is not caught here and reaches the caller, as does any other error from
        // either run.
        return work();
    }
}

} // namespace

bool runHeartbeat(const QSqlDatabase &db, const QString &addressText)
{
    try {
        onceMoreWhenLost([&] { heartbeat(db, addressText); });
        return true;
    } catch (const DbConnectionLost &) {
        // The server is still away. Nothing was asked of this workstation:
        // nothing is said; the next heartbeat or the user's next action
        // reopens the connection, and an action says it when it cannot.
    } catch (const DbError &e) {
        ShowMessageOnce(QStringLiteral("workstation-heartbeat"), MessageService::Kind::Error, e.text());
    }
    return false;
}

// Gives the number of rows deleted: 0 when the row is already gone or is switched off.
int removeOwnRow(const QSqlDatabase &db, const QString &addressText)
{
    return onceMoreWhenLost([&] {
        return Db::execCount(db, QStringLiteral("DELETE FROM pi_on WHERE pi_no = ? AND active = TRUE"), {addressText});
    });
}

} // namespace WorkstationSessions

namespace RemoteClose {

Result check(const QString &folder, const QString &machineName)
{
    const QString path = QDir(folder).filePath(QLatin1String(FileName));
    if (!QFile::exists(path))
        return Result::NoFile;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw UserError(QStringLiteral("فايل %1 خوانده نشد: %2")
                            .arg(Isolate(QDir::toNativeSeparators(path)), Isolate(file.errorString())),
                        MessageService::Kind::Error);
    const QString name = machineName.trimmed();
    QTextStream in(&file);
    while (!in.atEnd()) {
        if (in.readLine().trimmed() == name)
            return Result::Listed;
    }
    // A failed read can end the loop just like the end of the file, so the error is checked before
    // NotListed is given; otherwise a half-read list would pass for a complete one.
    if (file.error() != QFileDevice::NoError)
        throw UserError(QStringLiteral("فايل %1 خوانده نشد: %2")
                            .arg(Isolate(QDir::toNativeSeparators(path)), Isolate(file.errorString())),
                        MessageService::Kind::Error);
    return Result::NotListed;
}

} // namespace RemoteClose
