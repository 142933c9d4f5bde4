/*
 * Turns the bytes of a data-link file into a checked DataLink and writes one back in the same
 * layout. Reading goes from the file's bytes through decoding and a search for the first init
 * string under [oledb] to key=value pairs, which fill the fields and are then checked for the
 * chosen engine. Failures to open the file, and links that cannot be used, are thrown as
 * DataLinkError. The folder passed along on the way is what later resolves a relative SQLite path.
 */
#include "db/DataLink.h"
#include "ui/MessageService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

// Walks the text pair by pair, with i at the start of the next key. For example, Port=5432;User
// ID="a;b" gives port → 5432 and user id → a;b. Text after the last pair that has no '=' is
// ignored.
QMap<QString, QString> parseInitString(const QString &text)
{
    QMap<QString, QString> pairs;
    // Values may be quoted with " or ' when they hold a ';'.
    int i = 0;
    const int n = text.size();
    while (i < n) {
        int eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            break;
        const QString key = text.mid(i, eq - i).trimmed().toLower();
        int j = eq + 1;
        // Spaces after '=' are skipped first, so that a quote behind them is still seen as an
        // opening quote.
        while (j < n && text[j] == QLatin1Char(' '))
            ++j;
        QString value;
        if (j < n && (text[j] == QLatin1Char('"') || text[j] == QLatin1Char('\''))) {
            const QChar quote = text[j];
            int end = text.indexOf(quote, j + 1);
            // Without a closing quote the value runs to the end of the text, and the loop then
            // stops.
            if (end < 0)
                end = n;
            value = text.mid(j + 1, end - j - 1);
            j = end + 1;
            // Anything between the closing quote and the next ';' is dropped.
            int semi = text.indexOf(QLatin1Char(';'), j);
            i = semi < 0 ? n : semi + 1;
        } else {
            int semi = text.indexOf(QLatin1Char(';'), j);
            if (semi < 0)
                semi = n;
            value = text.mid(j, semi - j).trimmed();
            i = semi + 1;
        }
        // A repeated key keeps its last value, since insert replaces the earlier one.
        if (!key.isEmpty())
            pairs.insert(key, value);
    }
    return pairs;
}

static QString decode(const QByteArray &content)
{
    // The byte order mark picks the UTF-16 order and is cut off before decoding. Left in the text,
    // it could stand before the section name and keep it from matching.
    if (content.startsWith("\xFF\xFE") || content.startsWith("\xFE\xFF")) {
        auto decoder =
            QStringDecoder(content.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return decoder(content.mid(2));
    }
    QByteArray body = content;
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.mid(3);
    return QString::fromUtf8(body);
}

static QString malformed(const QString &detail)
{
    return QStringLiteral("فایل ارتباط با بانک اطلاعاتی معتبر نیست: %1").arg(detail);
}

DataLink DataLink::parse(const QByteArray &content, const QString &folder)
{
    const QString text = decode(content);
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    bool inSection = false;
    bool sawSection = false;
    QString init;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Any other section header switches inSection off again, so lines below it are not
            // taken as the init string.
            inSection = line.compare(QLatin1String("[oledb]"), Qt::CaseInsensitive) == 0;
            sawSection = sawSection || inSection;
            continue;
        }
        // Only the first line that is neither blank nor a comment counts; later ones in the
        // section are ignored.
        if (inSection && init.isEmpty())
            init = line;
    }
    if (!sawSection)
        throw DataLinkError(malformed(QStringLiteral("بخش [oledb] وجود ندارد")));
    if (init.isEmpty())
        throw DataLinkError(malformed(QStringLiteral("رشته اتصال خالی است")));

    const auto pairs = parseInitString(init);
    DataLink link;
    link.folder = folder;
    const QString provider = pairs.value(QStringLiteral("provider")).trimmed();
    const QString p = provider.toLower();
    // Accepts the plain name, the name with a dotted suffix, or Qt's driver name, in any letter
    // case. A missing provider matches neither engine and is refused below.
    if (p == QLatin1String("sqlite") || p.startsWith(QLatin1String("sqlite.")) || p == QLatin1String("qsqlite"))
        link.provider = Provider::SQLite;
    else if (p == QLatin1String("postgresql") || p.startsWith(QLatin1String("postgresql.")) ||
             p == QLatin1String("qpsql"))
        link.provider = Provider::PostgreSQL;
    else
        throw DataLinkError(
            malformed(QStringLiteral("نوع بانک اطلاعاتی «%1» پشتیبانی نمی شود").arg(Isolate(provider))));

    link.dataSource = pairs.value(QStringLiteral("data source"));
    link.database = pairs.value(QStringLiteral("initial catalog"));
    link.user = pairs.value(QStringLiteral("user id"));
    // A port that is given must be a number from 1 to 65535, or the link is refused; without one
    // the field's default stays.
    if (pairs.contains(QStringLiteral("port"))) {
        bool ok = false;
        link.port = pairs.value(QStringLiteral("port")).toInt(&ok);
        if (!ok || link.port <= 0 || link.port > 65535)
            throw DataLinkError(malformed(QStringLiteral("شماره درگاه نادرست است")));
    }
    // Unlike the port, a timeout that is unreadable or out of range is passed over and the default
    // stays.
    if (pairs.contains(QStringLiteral("connect timeout"))) {
        bool ok = false;
        const int t = pairs.value(QStringLiteral("connect timeout")).toInt(&ok);
        if (ok && t > 0)
            link.connectTimeout = t;
    }
    if (pairs.contains(QStringLiteral("statement timeout"))) {
        bool ok = false;
        const int t = pairs.value(QStringLiteral("statement timeout")).toInt(&ok);
        // Zero is accepted here because it means no limit. The upper bound keeps the value in
        // milliseconds within an int: 2147483 s is 2147483000 ms, below 2147483647, while one
        // second more would exceed it.
        if (ok && t >= 0 && t <= 2147483) // the server keeps milliseconds in an int
            link.statementTimeout = t;
    }
    if (pairs.contains(QStringLiteral("keepalive idle"))) {
        bool ok = false;
        const int t = pairs.value(QStringLiteral("keepalive idle")).toInt(&ok);
        if (ok && t > 0)
            link.keepaliveIdle = t;
    }
    if (link.provider == Provider::SQLite && link.dataSource.isEmpty())
        throw DataLinkError(malformed(QStringLiteral("نام فایل بانک اطلاعاتی (Data Source) مشخص نشده است")));
    // The database name is required, but a missing host falls back to this machine.
    if (link.provider == Provider::PostgreSQL) {
        if (link.database.isEmpty())
            throw DataLinkError(malformed(QStringLiteral("نام بانک اطلاعاتی (Initial Catalog) مشخص نشده است")));
        if (link.dataSource.isEmpty())
            link.dataSource = QStringLiteral("localhost");
    }
    return link;
}

DataLink DataLink::read(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        throw DataLinkError(QStringLiteral("فایل %1 پیدا نشد").arg(Isolate(QDir::toNativeSeparators(path))));
    if (!file.open(QIODevice::ReadOnly))
        throw DataLinkError(QStringLiteral("فایل %1 خوانده نشد: %2")
                                .arg(Isolate(QDir::toNativeSeparators(path)), Isolate(file.errorString())));
    // The absolute folder is kept so that sqliteFile() does not depend on the program's current
    // directory.
    return parse(file.readAll(), QFileInfo(path).absolutePath());
}

// The user, statement timeout and keepalive are left out when empty or at their defaults; parse()
// then fills in the same values. The folder is never written, as read() takes it from the file's
// own place.
QString DataLink::initString() const
{
    QStringList parts;
    if (provider == Provider::SQLite) {
        parts << QStringLiteral("Provider=SQLite") << QStringLiteral("Data Source=%1").arg(dataSource);
    } else {
        parts << QStringLiteral("Provider=PostgreSQL") << QStringLiteral("Data Source=%1").arg(dataSource)
              << QStringLiteral("Port=%1").arg(port) << QStringLiteral("Initial Catalog=%1").arg(database);
        if (!user.isEmpty())
            parts << QStringLiteral("User ID=%1").arg(user);
        parts << QStringLiteral("Connect Timeout=%1").arg(connectTimeout);
        if (statementTimeout != DefaultStatementTimeout)
            parts << QStringLiteral("Statement Timeout=%1").arg(statementTimeout);
        if (keepaliveIdle != DefaultKeepaliveIdle)
            parts << QStringLiteral("Keepalive Idle=%1").arg(keepaliveIdle);
    }
    return parts.join(QLatin1Char(';'));
}

void DataLink::write(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DataLinkError(QStringLiteral("فایل %1 نوشته نشد: %2")
                                .arg(Isolate(QDir::toNativeSeparators(path)), Isolate(file.errorString())));
    // The second line starts with ';', so parse() skips it and takes the init string below it. No
    // byte order mark is written, and decode() reads such a file as UTF-8.
    const QString text =
        QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n%1\r\n").arg(initString());
    file.write(text.toUtf8());
}

QString DataLink::sqliteFile() const
{
    // An absolute path, or any path when no folder is known, is returned unchanged. With folder
    // /data, books.db becomes /data/books.db.
    if (QDir::isAbsolutePath(dataSource) || folder.isEmpty())
        return dataSource;
    return QDir(folder).filePath(dataSource);
}

// The folder stays empty, so sqliteFile() gives back a relative path as it was passed.
DataLink DataLink::sqlite(const QString &file)
{
    DataLink link;
    link.provider = Provider::SQLite;
    link.dataSource = file;
    return link;
}

// Values are taken as given, without parse()'s checks on port and database name; the timeouts keep
// their defaults.
DataLink DataLink::postgres(const QString &host, int port, const QString &database, const QString &user)
{
    DataLink link;
    link.provider = Provider::PostgreSQL;
    link.dataSource = host;
    link.port = port;
    link.database = database;
    link.user = user;
    return link;
}
