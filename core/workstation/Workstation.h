#pragma once
// Workstation sessions: who is logged in where (table pi_on), the heartbeat
// that keeps a live session's row fresh and removes rows of workstations that
// stopped without closing, and the remote-close file "exit.txt".
//
// A workstation is identified by its host name and its non-loopback
// addresses in a stable order, so that two machines never share a row.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

/// This computer's name as the platform reports it.
QString GetMachineName();
/// This computer's non-loopback addresses: IPv4 first, then IPv6 (link-local
/// IPv6 addresses left out), each group in ascending order.
QStringList GetLocalAddresses();

struct WorkstationIdentity {
    QString machineName;
    QStringList addresses;

    /// The session-row key: the host name and every address, each followed
    /// by a line break ("\r\n"). Whole lines are dropped from the end when the
    /// text would not fit the 500 characters of the key column.
    QString addressText() const;

    /// This computer.
    static WorkstationIdentity current();
};

namespace WorkstationSessions {

/// A row not refreshed for longer than this (0.006 of a day) belongs to a
/// workstation that stopped without closing.
constexpr qint64 IdleMilliseconds = 518400;

enum class Registration {
    Made,    // no row existed: a new active row
    Renewed, // the active row of an earlier run: dates renewed, name and user kept
    Refused  // the row has been switched off by an administrator
};

/// True when this workstation's row exists and has been switched off.
bool isSwitchedOff(const QSqlDatabase &db, const QString &addressText);
/// Makes or renews the row of a workstation at login, with the database
/// server's clock (like the heartbeat, so that a workstation whose own clock
/// is behind is never taken for idle). Runs inside the login's transaction.
Registration registerLogin(const QSqlDatabase &db, const WorkstationIdentity &id, const QString &todayDate,
                           const QString &userCode);
/// The condition that selects rows idle for longer than IdleMilliseconds.
QString idleCondition(const QSqlDatabase &db);
/// One heartbeat: refreshes this workstation's row (never makes one) and
/// deletes the active rows idle for longer than IdleMilliseconds, measured
/// on the database server's clock. Throws DbError.
void heartbeat(const QSqlDatabase &db, const QString &addressText);
/// The heartbeat of the running program: a database error is shown once,
/// never stacked while its box is still open; returns false on error. A
/// connection the server dropped while the workstation was idle (a restart)
/// is reopened quietly; while the server stays away nothing is shown.
bool runHeartbeat(const QSqlDatabase &db, const QString &addressText);
/// Deletes this workstation's row at closing; a switched-off row stays. A
/// connection the server dropped meanwhile is reopened for it.
int removeOwnRow(const QSqlDatabase &db, const QString &addressText);

} // namespace WorkstationSessions

namespace RemoteClose {

constexpr const char *FileName = "exit.txt";

enum class Result { NoFile, Listed, NotListed };

/// Reads "exit.txt" in the folder: NotListed when the file exists and no
/// line, trimmed, equals the trimmed machine name (letter case counts).
/// Throws UserError when the file exists but cannot be read.
Result check(const QString &folder, const QString &machineName);

} // namespace RemoteClose
