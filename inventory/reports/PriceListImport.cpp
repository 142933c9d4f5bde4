/*
 * Copies an outside list of items and units into the local tables kala and vahed. parseLink()
 * turns the data-link file into a Link, and Remote::connect() opens the database it describes,
 * checks the two remote tables and reads them whole into memory. importItems() and importUnits()
 * then work from those copies, so connect() must have succeeded first, and close() empties them
 * again. Both imports check all rows before the first write, and one refused row stops the whole
 * import with a message listing each refusal.
 */
#include "PriceListImport.h"

#include "Figures.h"
#include "StockReportTexts.h"
#include "db/DataLink.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"

#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <climits>
#include <cmath>

namespace PriceList {

namespace {

// A UTF-16 byte order mark, of either order, selects the UTF-16 decoder, which takes the byte
// order from the mark. Content without one is read as UTF-8.
QString decode(const QByteArray &content)
{
    if (content.startsWith("\xFF\xFE") || content.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringDecoder::Utf16);
        return d(content);
    }
    return QString::fromUtf8(content);
}

/// The init string of the [oledb] section.
QString initString(const QString &text)
{
    bool inSection = false;
    for (const QString &raw : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Any other section header switches reading off again, so lines outside [oledb] are
            // never taken for the connection string.
            inSection = line.compare(QLatin1String("[oledb]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        // The first line that is neither blank nor a ";" comment is the whole string; what follows
        // it in the section is not read.
        if (inSection)
            return line;
    }
    return {};
}

// Prefixes let names with a version suffix through: "SQLOLEDB.1" is lowered to "sqloledb.1" and
// matches. "sql server" has to match in full.
bool isSqlServer(const QString &provider)
{
    const QString p = provider.trimmed().toLower();
    return p.startsWith(QLatin1String("sqloledb")) || p.startsWith(QLatin1String("msoledbsql")) ||
        p == QLatin1String("sql server") || p.startsWith(QLatin1String("sqlncli"));
}

/// A whole number held by a remote value of any type; false when it holds
/// none (null, a fraction, text that is not digits).
bool wholeNumber(const QVariant &v, qint64 &out)
{
    if (v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        out = v.toLongLong();
        return true;
    case QMetaType::Double: {
        const double d = v.toDouble();
        // 12.0 passes and 12.5 does not. Below 9e15 a double holds whole numbers exactly, so the
        // cast neither rounds nor overflows; infinities and NaN are refused first.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9e15)
            return false;
        out = qint64(d);
        return true;
    }
    default: {
        // Remaining types, such as text, are read through their text form with any sign allowed.
        // On failure out keeps its earlier value.
        const auto n = Figures::tryWhole(v.toString(), QString(), Figures::Sign::Any, nullptr);
        if (!n)
            return false;
        out = *n;
        return true;
    }
    }
}

/// A remote table that is not as the import expects: the reason shown.
struct TableProblem : std::exception {
    explicit TableProblem(QString t) : text(std::move(t)) {}
    QString text;
};

/// Checks that the remote table exists and has every expected column (any
/// case); throws TableProblem naming what is missing.
void checkTable(const QSqlDatabase &db, const QString &table, const QStringList &fields)
{
    QSqlQuery probe(db);
    // The condition is never true, so no rows are fetched, yet the result still describes its
    // columns. The table name goes into the SQL as it is, so callers must pass fixed names.
    if (!probe.exec(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0")))
        throw TableProblem(StockReportText::RemoteTableMissing.arg(Isolate(table)));
    const QSqlRecord columns = probe.record();
    QStringList missing;
    for (const QString &f : fields) {
        bool found = false;
        for (int i = 0; i < columns.count() && !found; ++i)
            found = columns.fieldName(i).compare(f, Qt::CaseInsensitive) == 0;
        if (!found)
            missing << f;
    }
    // Missing columns are collected first, so one message names them all.
    if (!missing.isEmpty())
        throw TableProblem(
            StockReportText::RemoteColumnsMissing.arg(Isolate(table), Isolate(missing.join(QStringLiteral(", ")))));
}

QString rowLabel(const QVariant &code, int row)
{
    // Rows count from 0 in the code and from 1 on screen: a row at index 0 without a code is
    // labelled as row 1.
    return code.isNull() ? QStringLiteral("رديف %1").arg(row + 1)
                         : QStringLiteral("کد %1").arg(Isolate(code.toString().trimmed()));
}

} // namespace

// Accepts two kinds of source: a SQL Server described by its address, or a database that the
// shared DataLink reader understands. Throws DataLinkError when the section is empty or a needed
// part is unusable.
Link parseLink(const QByteArray &content, const QString &folder)
{
    const QString text = decode(content);
    const QString init = initString(text);
    if (init.isEmpty())
        throw DataLinkError(
            QStringLiteral("فایل ارتباط با سایت انجمن معتبر نیست: بخش [oledb] یا رشته اتصال وجود ندارد"));
    const auto pairs = parseInitString(init);
    Link link;
    link.folder = folder;
    // An absent or empty value leaves the catalog, and likewise the user below, at what Link
    // starts with.
    if (!pairs.value(QStringLiteral("initial catalog")).isEmpty())
        link.catalog = pairs.value(QStringLiteral("initial catalog"));
    if (!pairs.value(QStringLiteral("user id")).isEmpty())
        link.user = pairs.value(QStringLiteral("user id"));
    const QString provider = pairs.value(QStringLiteral("provider"));
    if (isSqlServer(provider)) {
        link.kind = Link::Kind::SqlServer;
        link.server = pairs.value(QStringLiteral("data source"));
        if (link.server.isEmpty())
            throw DataLinkError(
                QStringLiteral("فایل ارتباط با سایت انجمن معتبر نیست: نشانی سرور (Data Source) مشخص نشده است"));
        // The port is optional, but one that is given must be a number from 1 to 65535; it is not
        // replaced by a default when wrong.
        if (pairs.contains(QStringLiteral("port"))) {
            bool ok = false;
            link.port = pairs.value(QStringLiteral("port")).toInt(&ok);
            if (!ok || link.port <= 0 || link.port > 65535)
                throw DataLinkError(QStringLiteral("فایل ارتباط با سایت انجمن معتبر نیست: شماره درگاه نادرست است"));
        }
        return link;
    }
    // A local copy: the shared data-link reader with the defaults filled in.
    QString local = init;
    // The key is absent in this branch, so link.catalog still holds its default and that is what
    // is appended.
    if (!pairs.contains(QStringLiteral("initial catalog")))
        local += QStringLiteral(";Initial Catalog=") + link.catalog;
    if (!pairs.contains(QStringLiteral("user id")))
        local += QStringLiteral(";User ID=") + link.user;
    // Rebuilt as a UTF-8 section with a single line, whatever the encoding of the original file,
    // because connect() parses this text again.
    link.localLink = "[oledb]\n" + local.toUtf8() + "\n";
    // Parsed here so that a malformed string is refused when the link is read and not at
    // connection time; apart from that only the provider is used.
    const DataLink checked = DataLink::parse(link.localLink, folder); // throws when malformed
    link.kind = checked.provider == DataLink::Provider::SQLite ? Link::Kind::SQLite : Link::Kind::PostgreSQL;
    return link;
}

// The password is not part of this string; connect() sets it on the connection separately.
QString odbcConnectionString(const Link &link)
{
    // FreeTDS takes the port apart from the host; "host,port" and
    // "host\instance" are SQL Server's own ways of writing it.
    QString host = link.server;
    int port = link.port;
    QString instance;
    // A port written after the host wins over link.port: "db1,1444" gives SERVER=db1 and
    // PORT=1444.
    if (const int comma = host.indexOf(QLatin1Char(',')); comma >= 0) {
        port = host.mid(comma + 1).trimmed().toInt();
        host = host.left(comma).trimmed();
    } else if (const int slash = host.indexOf(QLatin1Char('\\')); slash >= 0) {
        // "db1\sales" gives SERVER=db1 and INSTANCE=sales, with no PORT part.
        instance = host.mid(slash + 1);
        host = host.left(slash);
    }
    QStringList parts{QStringLiteral("DRIVER={FreeTDS}"), QStringLiteral("SERVER=") + host};
    // A port that is 0, which is also what toInt() returns for text that is no number, falls back
    // to 1433, SQL Server's usual port.
    if (instance.isEmpty())
        parts << QStringLiteral("PORT=") + QString::number(port > 0 ? port : 1433);
    else
        parts << QStringLiteral("INSTANCE=") + instance;
    parts << QStringLiteral("DATABASE=") + link.catalog << QStringLiteral("UID=") + link.user
          << QStringLiteral("TDS_Version=7.4") << QStringLiteral("ClientCharset=UTF-8");
    return parts.join(QLatin1Char(';')) + QLatin1Char(';');
}

Remote::Remote(QString connectionName) : m_name(std::move(connectionName)) {}

Remote::~Remote() { close(); }

// Empties both lists along with the flag, so rows of an earlier source do not outlive it. The
// check for the name lets it run when no connection was opened, as at the start of connect().
void Remote::close()
{
    items.clear();
    units.clear();
    m_connected = false;
    if (QSqlDatabase::contains(m_name))
        Db::close(m_name);
}

// Failures are shown to the user here and reported as false, not thrown. The connected flag is set
// only after both lists were read to the end.
bool Remote::connect(const Link &link)
{
    close();
    const QStringList itemFields{QStringLiteral("code"),
                                 QStringLiteral("sharh"),
                                 QStringLiteral("unit"),
                                 QStringLiteral("fi"),
                                 QStringLiteral("percent"),
                                 QStringLiteral("pricevahed"),
                                 QStringLiteral("actionprice"),
                                 QStringLiteral("total"),
                                 QStringLiteral("dateUpdate"),
                                 QStringLiteral("AnjomanPercentKala"),
                                 QStringLiteral("AnjomanPercentAction"),
                                 QStringLiteral("contractorpercentaction"),
                                 QStringLiteral("contractorpercentkala")};
    try {
        // Declared inside the try so that this handle and the queries are destroyed before a catch
        // block calls close(); Qt expects no handles in use when a connection is removed.
        QSqlDatabase db;
        if (link.kind == Link::Kind::SqlServer) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
            // An invalid handle means that Qt could not load the ODBC driver.
            if (!db.isValid())
                throw DbError(QStringLiteral("QODBC"));
            db.setDatabaseName(odbcConnectionString(link));
            // Read from the environment on each connect. When the variable is unset or empty, no
            // password is passed.
            const QString password = QProcessEnvironment::systemEnvironment().value(PasswordVariable);
            if (!password.isEmpty())
                db.setPassword(password);
            // Qt applies connect options when the connection opens, so they have to be set before
            // open().
            db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=15;SQL_ATTR_CONNECTION_TIMEOUT=60"));
            if (!db.open())
                throw DbError(db.lastError().text());
        } else {
            db = Db::open(DataLink::parse(link.localLink, link.folder), m_name);
        }
        checkTable(db, QStringLiteral("listkala"), itemFields);
        checkTable(db, QStringLiteral("unit"), {QStringLiteral("code"), QStringLiteral("name")});
        // Fixed statements only; each list is read whole.
        QStringList columns;
        // PERCENT is a reserved word in SQL Server, so this column has to be quoted. The other
        // names go in as they are.
        for (const QString &f : itemFields)
            columns << (f == QLatin1String("percent") ? QStringLiteral("\"percent\"") : f);
        QSqlQuery q(db);
        // Has to be set before exec(). The rows are read once from first to last, so the driver
        // need not keep them for going back.
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM listkala")))
            throw DbError(q.lastError().text());
        QStringList lower;
        // Fields are registered in lower case, so "dateUpdate" has to be addressed as
        // "dateupdate", as the titles below do. Values are stored by position, so the select list
        // and these names must keep the order of itemFields.
        for (const QString &f : itemFields)
            lower << f.toLower();
        items.reset(lower);
        items.setTitle(QStringLiteral("code"), QStringLiteral("کد"));
        items.setTitle(QStringLiteral("sharh"), QStringLiteral("شرح"));
        items.setTitle(QStringLiteral("unit"), QStringLiteral("واحد"));
        items.setTitle(QStringLiteral("fi"), QStringLiteral("فی"));
        items.setTitle(QStringLiteral("dateupdate"), QStringLiteral("تاریخ بروز رسانی"));
        items.beginAppend();
        while (q.next()) {
            const int r = items.appendRow();
            for (int c = 0; c < itemFields.size(); ++c)
                items.setValue(r, c, q.value(c));
        }
        items.endAppend();
        QSqlQuery u(db);
        u.setForwardOnly(true);
        if (!u.exec(QStringLiteral("SELECT code, name FROM unit")))
            throw DbError(u.lastError().text());
        units.reset({QStringLiteral("code"), QStringLiteral("name")});
        units.setTitle(QStringLiteral("code"), QStringLiteral("کد"));
        units.setTitle(QStringLiteral("name"), QStringLiteral("نام"));
        units.beginAppend();
        while (u.next()) {
            const int r = units.appendRow();
            units.setValue(r, 0, u.value(0));
            units.setValue(r, 1, u.value(1));
        }
        units.endAppend();
    } catch (const TableProblem &p) {
        // TableProblem derives from std::exception, so its handler must stand first; otherwise its
        // precise reason would be replaced by the general message below.
        close();
        ShowError(p.text);
        return false;
    } catch (const std::exception &) {
        close();
        ShowError(StockReportText::Unreachable);
        return false;
    }
    // The remote money columns hold rials as the server gives them; the
    // grid shows them as read.
    m_connected = true;
    return true;
}

// The group takes two digits and the remote code is padded to fill the rest: group 12, code 345
// and length 8 give a padded width of 6 and the code 12000345.
QString localCode(int group, qint64 remoteCode, int codeLength)
{
    return QString::number(group) + PadWithZeros(QString::number(remoteCode), codeLength - 2);
}

// Adds or updates items of one year and warehouse. The refusals on the arguments come first, then
// the rows are checked, then everything is written in one transaction.
Outcome importItems(const QSqlDatabase &db, const Remote &remote, const QString &year, int warehouse,
                    const QVariant &group, int codeLength)
{
    if (!remote.isConnected())
        throw UserError(StockReportText::NotConnected);
    if (warehouse <= 0)
        throw UserError(StockReportText::NoWarehouse);
    // localCode() reserves exactly two digits for the group, so only 10 to 99 will do.
    if (group.isNull() || group.toInt() < 10 || group.toInt() > 99)
        throw UserError(StockReportText::NoGroup);
    // The minimum of 3 leaves at least one digit for the remote code after the group.
    if (codeLength < 3 || codeLength > 14)
        throw UserError(StockReportText::CodeLengthInvalid);
    const int g = group.toInt();
    Outcome out;
    struct Good {
        qint64 code;
        QString name;
        qint64 unit;
    };
    QList<Good> good;
    const ReportRows &rows = remote.items;
    const int cCode = rows.fieldIndex(QStringLiteral("code"));
    const int cName = rows.fieldIndex(QStringLiteral("sharh"));
    const int cUnit = rows.fieldIndex(QStringLiteral("unit"));
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QVariant code = rows.value(r, cCode);
        qint64 remoteCode = 0;
        qint64 unit = 0;
        QString reason;
        QString local;
        // Later checks run only while reason is empty, so each row is refused for the first
        // problem found.
        if (!wholeNumber(code, remoteCode) || remoteCode <= 0) {
            reason = QStringLiteral("کد عدد صحيح مثبت نيست");
        } else if ((local = localCode(g, remoteCode, codeLength)).size() > 14) {
            // The size is tested on the finished code, since a long remote code can exceed the
            // width left for it even when codeLength itself is valid.
            reason = QStringLiteral("کد کالا بيش از 14 رقم مي شود");
        }
        // as a typed name is stored: Persian kaf and yeh
        const QString name = NormalizeKafYeh(rows.value(r, cName).toString()).trimmed();
        if (reason.isEmpty() && (name.isEmpty() || name.size() > 200))
            reason = QStringLiteral("شرح خالي يا بيش از 200 حرف است");
        // The unit only has to be a whole number; whether vahed knows it is not checked here.
        if (reason.isEmpty() && !wholeNumber(rows.value(r, cUnit), unit))
            reason = QStringLiteral("واحد شمارش عدد صحيح نيست");
        // The loop goes on after a refusal so that the message can list all bad rows at once.
        if (!reason.isEmpty()) {
            out.refused << rowLabel(code, r) + QStringLiteral(": ") + reason;
            continue;
        }
        // With at most 14 digits the code fits a qint64, so this conversion cannot overflow.
        good.append({local.toLongLong(), name, unit});
    }
    // One bad row refuses the whole list: nothing is written.
    if (!out.refused.isEmpty())
        throw UserError(refusedMessage(out));
    TransactionGuard tx(db);
    // Items are matched by year, warehouse and local code together, so the same code in another
    // warehouse or year is left alone.
    const QString exists = QStringLiteral("SELECT 1 FROM kala WHERE r_year = ? AND anbar = ? AND code = ?");
    // An existing item changes only in name and unit and keeps its fqty and famt; a new one starts
    // with both at 0.
    const QString update =
        QStringLiteral("UPDATE kala SET name = ?, vahed = ? WHERE r_year = ? AND anbar = ? AND code = ?");
    const QString insert =
        QStringLiteral("INSERT INTO kala (r_year, anbar, code, name, fqty, famt, vahed) VALUES (?, ?, ?, ?, 0, 0, ?)");
    for (const Good &item : good) {
        const QVariant code = QVariant::fromValue<qlonglong>(item.code);
        const QVariant unit = QVariant::fromValue<qlonglong>(item.unit);
        if (Db::scalarCached(db, exists, {year, warehouse, code}).isValid()) {
            Db::execCached(db, update, {item.name, unit, year, warehouse, code});
            ++out.updated;
        } else {
            Db::execCached(db, insert, {year, warehouse, code, item.name, unit});
            ++out.added;
        }
    }
    tx.commit();
    return out;
}

// Units carry no year or warehouse: vahed is matched by code alone, so a change here holds for all
// of them.
Outcome importUnits(const QSqlDatabase &db, const Remote &remote)
{
    if (!remote.isConnected())
        throw UserError(StockReportText::NotConnected);
    Outcome out;
    QList<std::pair<qint64, QString>> good;
    for (int r = 0; r < remote.units.rowCount(); ++r) {
        const QVariant code = remote.units.value(r, 0);
        // Names are stored as read, without the trimming and letter changes that importItems()
        // makes, and an empty name is accepted.
        const QString name = remote.units.value(r, 1).toString();
        qint64 c = 0;
        QString reason;
        // The code is narrowed to int when bound below, so a whole number outside that range, such
        // as 3000000000, is refused instead of being cut.
        if (!wholeNumber(code, c) || c < INT_MIN || c > INT_MAX)
            reason = QStringLiteral("کد عدد صحيح نيست");
        else if (name.size() > 50)
            reason = QStringLiteral("نام بيش از 50 حرف است");
        if (!reason.isEmpty()) {
            out.refused << rowLabel(code, r) + QStringLiteral(": ") + reason;
            continue;
        }
        good.append({c, name});
    }
    if (!out.refused.isEmpty())
        throw UserError(refusedMessage(out));
    // Opened only once all rows have passed; the additions and updates are committed together
    // after the last one.
    TransactionGuard tx(db);
    const QString exists = QStringLiteral("SELECT 1 FROM vahed WHERE code = ?");
    for (const auto &[code, name] : good) {
        if (Db::scalarCached(db, exists, {int(code)}).isValid()) {
            Db::execCached(db, QStringLiteral("UPDATE vahed SET name = ? WHERE code = ?"), {name, int(code)});
            ++out.updated;
        } else {
            Db::execCached(db, QStringLiteral("INSERT INTO vahed (code, name) VALUES (?, ?)"), {int(code), name});
            ++out.added;
        }
    }
    tx.commit();
    return out;
}

// Gives the heading and then one refusal per line, or an empty text without refusals. The imports
// throw this text, so an Outcome they return has an empty refused list.
QString refusedMessage(const Outcome &outcome)
{
    if (outcome.refused.isEmpty())
        return {};
    return StockReportText::RowsRefused + QLatin1Char('\n') + outcome.refused.join(QLatin1Char('\n'));
}

} // namespace PriceList
