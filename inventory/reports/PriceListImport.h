#pragma once
// The association's price list: its item list `listkala` and unit list
// `unit`, read through a connection of the window's own named by the
// data-link file "Pelmoz.udl", then copied into the items of a warehouse
// and group and into the units. The remote database is only read, by fixed
// statements; each remote row is checked before anything is written.
//
// Pelmoz.udl keeps the layout of the other data-link files. Its provider
// chooses the engine: SQL Server ("SQLOLEDB.1", "SQLOLEDB", "MSOLEDBSQL" or
// "SQL Server") through Qt's ODBC driver and FreeTDS, or "PostgreSQL" or
// "SQLite" for a local copy of the association's tables. "Initial Catalog"
// and "User ID" default to "Pelmoz". The password is never in the file: SQL
// Server takes it from LODRIN_PELMOZ_PASSWORD or from the ODBC/FreeTDS
// configuration, PostgreSQL from PGPASSWORD or the password file.

#include "ReportRows.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace PriceList {

inline const QString LinkFile = QStringLiteral("Pelmoz.udl");
inline const QString PasswordVariable = QStringLiteral("LODRIN_PELMOZ_PASSWORD");

struct Link {
    enum class Kind { SqlServer, PostgreSQL, SQLite };
    Kind kind = Kind::SqlServer;
    QString server; // SQL Server host, "host,port" or "host\instance"
    int port = 1433;
    QString catalog = QStringLiteral("Pelmoz");
    QString user = QStringLiteral("Pelmoz");
    QByteArray localLink; // PostgreSQL or SQLite: the data-link text as DataLink reads it
    QString folder;
};
/// Reads a Pelmoz.udl text; throws DataLinkError when it is malformed.
Link parseLink(const QByteArray &content, const QString &folder = {});
/// The ODBC connection string of a SQL Server link (FreeTDS driver); it
/// never holds a password.
QString odbcConnectionString(const Link &link);

/// The remote lists on a connection of their own.
class Remote {
public:
    explicit Remote(QString connectionName = QStringLiteral("pelmoz"));
    ~Remote();
    Remote(const Remote &) = delete;
    Remote &operator=(const Remote &) = delete;

    /// "برقراری اتصال": closes what was open, connects and reads both
    /// tables whole. A table that is missing or lacks an expected column is
    /// reported naming it (and the columns); any other failure shows
    /// "ارتباط به اينترنت در دسترس نمي باشد". A failure leaves both lists
    /// empty and returns false.
    bool connect(const Link &link);
    void close();
    bool isConnected() const { return m_connected; }

    ReportRows items{QStringLiteral("listkala")};
    ReportRows units{QStringLiteral("unit")};

private:
    QString m_name;
    bool m_connected = false;
};

struct Outcome {
    int added = 0;
    int updated = 0;
    QStringList refused; // one text per refused remote row
};

/// The local code of a remote item: the group's two digits and the remote
/// code padded with zeros to codeLength - 2 (unpadded when longer).
QString localCode(int group, qint64 remoteCode, int codeLength);

/// "بروز رسانی اقلام": every remote item into the items of the year,
/// warehouse and group (name trimmed and with Persian kaf and yeh as typed
/// names are stored, unit; new items with zero opening),
/// in one transaction. The list is checked whole first: a row with a code
/// that is not a positive whole number or whose local code passes 14
/// digits, a name empty or longer than 200 characters after trimming, or a
/// unit that is not a whole number refuses the whole list (UserError with
/// refusedMessage listing every such row), nothing written. Refuses the
/// action before connecting or without a group.
Outcome importItems(const QSqlDatabase &db, const Remote &remote, const QString &year, int warehouse,
                    const QVariant &group, int codeLength);
/// "بروز رسانی واحد شمارش": every remote unit into the units (code a
/// whole number, name at most 50 characters), in one transaction; one bad
/// row refuses the whole list as importItems does.
Outcome importUnits(const QSqlDatabase &db, const Remote &remote);
/// The message that lists the refused rows (empty when none).
QString refusedMessage(const Outcome &outcome);

} // namespace PriceList
