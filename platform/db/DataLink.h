#pragma once
// Data-link files ("Tondrel.udl", "server.udl", "Source.udl").
//
// The file keeps the classic layout: an "[oledb]" section, a comment line and
// one init string of key=value; pairs. The Provider value chooses the engine:
//   Provider=SQLite;Data Source=lodrin.db
//   Provider=PostgreSQL;Data Source=127.0.0.1;Port=5432;Initial Catalog=tondrel;User ID=lodrin
// A relative SQLite path is taken relative to the folder of the data-link file.
// PostgreSQL links may also give, in seconds, "Connect Timeout" (100),
// "Statement Timeout" (300; 0 for none: a statement running longer is
// cancelled) and "Keepalive Idle" (60: how long a connection may stay silent
// before the workstation asks whether the server is still there; a server
// that answers none of six probes ten seconds apart is taken as lost).
// Passwords never live here: PostgreSQL takes them from PGPASSWORD or the
// standard password file (~/.pgpass).

#include <QMap>
#include <QString>
#include <stdexcept>

class DataLinkError : public std::runtime_error {
public:
    explicit DataLinkError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

class DataLink {
public:
    enum class Provider { SQLite, PostgreSQL };
    static constexpr int DefaultStatementTimeout = 300;
    static constexpr int DefaultKeepaliveIdle = 60;

    Provider provider = Provider::SQLite;
    QString dataSource; // SQLite: database file; PostgreSQL: host
    int port = 5432;
    QString database;                               // "Initial Catalog"
    QString user;                                   // "User ID"
    int connectTimeout = 100;                       // seconds
    int statementTimeout = DefaultStatementTimeout; // seconds, 0 = none
    int keepaliveIdle = DefaultKeepaliveIdle;       // seconds
    QString folder;                                 // folder of the file it was read from

    /// Reads and checks a data-link file; throws DataLinkError with a Persian
    /// message when the file is missing, unreadable or malformed.
    static DataLink read(const QString &path);
    /// Parses the text of a data-link file (UTF-8 or UTF-16 with BOM).
    static DataLink parse(const QByteArray &content, const QString &folder = {});
    /// Writes the file in the same layout (UTF-8).
    void write(const QString &path) const;

    QString initString() const;
    /// The SQLite file with a relative path resolved against `folder`.
    QString sqliteFile() const;

    static DataLink sqlite(const QString &file);
    static DataLink postgres(const QString &host, int port, const QString &database, const QString &user);
};

/// Splits an init string into its pairs (keys lower-cased, values trimmed).
QMap<QString, QString> parseInitString(const QString &text);
