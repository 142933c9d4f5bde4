#include "vouchers/DeletedVoucherCopy.h"

#include "DataSet.h"
#include "db/Database.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherEntry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QSqlQuery>

namespace Vouchers {

namespace {

const QString CannotWrite = QStringLiteral("نسخه پشتيبان سند در %1 نوشته نشد");
const QString CannotRead = QStringLiteral("نسخه پشتيبان سند %1 خوانده نشد");
const QString DateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString plain(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(DateTimeFormat);
    default:
        return v.toString();
    }
}

int intValue(const QVariant &v) { return v.isNull() ? 0 : v.toString().trimmed().toInt(); }
QVariant intOrNull(const QVariant &v)
{
    if (v.isNull())
        return {};
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant();
}
QVariant doubleOrNull(const QVariant &v)
{
    if (v.isNull())
        return {};
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? QVariant(d) : QVariant();
}
Money moneyValue(const QVariant &v)
{
    if (v.isNull())
        return {};
    return Money::parse(v.toString().trimmed()).value_or(Money());
}
QString textValue(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

/// A stored time as a date-time, whichever form the driver returned.
QVariant dateTimeValue(const QVariant &v)
{
    if (v.isNull() || v.typeId() == QMetaType::QDateTime)
        return v;
    const QString s = v.toString().trimmed();
    for (const QString &format : {DateTimeFormat, QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"),
                                  QStringLiteral("yyyy-MM-ddTHH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")}) {
        const QDateTime t = QDateTime::fromString(s, format);
        if (t.isValid())
            return t;
    }
    return v;
}

} // namespace

const QStringList &HeadCopyFields()
{
    static const QStringList f{QStringLiteral("r_year"),        QStringLiteral("sanad_no"),
                               QStringLiteral("flag"),          QStringLiteral("r_date"),
                               QStringLiteral("personal_sabt"), QStringLiteral("sanad1"),
                               QStringLiteral("sanad2"),        QStringLiteral("personal"),
                               QStringLiteral("date_gatei_kardan"), QStringLiteral("type_sanad"),
                               QStringLiteral("sharh"),         QStringLiteral("sharh_type_sanad")};
    return f;
}

const QStringList &LineCopyFields()
{
    static const QStringList f{
        QStringLiteral("r_year"),      QStringLiteral("sanad_no"),    QStringLiteral("radif"),
        QStringLiteral("r_date"),      QStringLiteral("tafsily"),     QStringLiteral("moein"),
        QStringLiteral("name"),        QStringLiteral("bedehkar"),    QStringLiteral("bestankar"),
        QStringLiteral("most_no"),     QStringLiteral("flag"),        QStringLiteral("type_sanad"),
        QStringLiteral("sanad_1"),     QStringLiteral("sanad_2"),     QStringLiteral("personal_sabt"),
        QStringLiteral("date_sabt"),   QStringLiteral("sarresid"),    QStringLiteral("kind"),
        QStringLiteral("sanad_eslah"), QStringLiteral("radif_eslah"), QStringLiteral("date_eslah"),
        QStringLiteral("tafsily2"),    QStringLiteral("tafsily3"),    QStringLiteral("qty_bed"),
        QStringLiteral("qty_bes"),     QStringLiteral("engheza"),     QStringLiteral("checked"),
        QStringLiteral("mdes"),        QStringLiteral("note"),        QStringLiteral("moein_name"),
        QStringLiteral("tafsily_name"), QStringLiteral("sharh"),      QStringLiteral("mdes2"),
        QStringLiteral("sharhMoein"),  QStringLiteral("atf1")};
    return f;
}

QString DeletedVoucherFolder(const QString &programFolder, const QString &yearTitle, const QString &yearCode)
{
    QString name;
    for (const QChar c : yearTitle) {
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c))
            name += QLatin1Char('_');
        else
            name += c;
    }
    name = name.trimmed();
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    bool onlyDots = true;
    for (const QChar c : name)
        if (c != QLatin1Char('.') && c != QLatin1Char('_'))
            onlyDots = false;
    if (name.isEmpty() || onlyDots)
        name = yearCode.trimmed().isEmpty() ? QStringLiteral("year") : yearCode.trimmed();
    return QDir(programFolder).filePath(QStringLiteral("backup/") + name);
}

QString DeletedVoucherFile(const QString &folder, int number)
{
    return QDir(folder).filePath(QStringLiteral("0%1.txt").arg(number));
}

VoucherCopy ReadVoucherForCopy(const QSqlDatabase &db, const QString &year, int number)
{
    VoucherCopy copy;
    QSqlQuery h = Db::exec(db,
                           QStringLiteral("SELECT l.r_year, l.sanad_no, l.flag, l.r_date, l.personal_sabt, l.sanad1, "
                                          "l.sanad2, l.personal, l.date_gatei_kardan, l.type_sanad, l.sharh, "
                                          "t.sharh AS sharh_type_sanad FROM list_asnad l "
                                          "LEFT JOIN type_sanad t ON t.code = l.type_sanad "
                                          "WHERE l.r_year = ? AND l.sanad_no = ?"),
                           {year, number});
    if (h.next())
        for (int i = 0; i < HeadCopyFields().size(); ++i)
            copy.head << h.value(i);
    h.finish();
    DataSet lines;
    VoucherEntry::openLines(lines, db, year, number);
    for (int row = 0; row < lines.rowCount(); ++row) {
        QVariantList values;
        for (const QString &f : LineCopyFields()) {
            QVariant v = lines.value(row, f);
            if (f == QLatin1String("checked") && !v.isNull())
                v = Db::toBool(v);
            else if (f == QLatin1String("date_sabt"))
                v = dateTimeValue(v);
            values << v;
        }
        copy.lines << values;
    }
    return copy;
}

QString EncodeCopyValue(const QVariant &value, bool money)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (money)
        return Money::fromDb(value).toPlainString();
    const QString s = plain(value);
    if (s.isEmpty())
        return QStringLiteral("\\e");
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char(';'))
            out += QStringLiteral("\\;");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else
            out += c;
    }
    return out;
}

QString EncodeCopyLine(const QVariantList &values, const QStringList &fields)
{
    QString line;
    for (int i = 0; i < fields.size(); ++i) {
        const bool money = fields.at(i) == QLatin1String("bedehkar") || fields.at(i) == QLatin1String("bestankar");
        line += EncodeCopyValue(values.value(i), money);
        line += QLatin1Char(';');
    }
    return line;
}

QVariantList DecodeCopyLine(const QString &line)
{
    QVariantList values;
    QString current;
    bool empty = false; // "\e": an empty text, not Null
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            const QChar n = line.at(++i);
            if (n == QLatin1Char('r'))
                current += QLatin1Char('\r');
            else if (n == QLatin1Char('n'))
                current += QLatin1Char('\n');
            else if (n == QLatin1Char('e'))
                empty = true;
            else
                current += n;
        } else if (c == QLatin1Char(';')) {
            if (current.isEmpty())
                values << (empty ? QVariant(QStringLiteral("")) : QVariant());
            else
                values << QVariant(current);
            current.clear();
            empty = false;
        } else {
            current += c;
        }
    }
    return values; // text after the last ";" is not a value
}

void WriteDeletedVoucherCopy(const QString &path, const VoucherCopy &copy)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw UserError(CannotWrite.arg(Isolate(QDir::toNativeSeparators(folder))), MessageService::Kind::Error);
    QString text = EncodeCopyLine(copy.head, HeadCopyFields()) + QStringLiteral("\r\n");
    for (const QVariantList &line : copy.lines)
        text += EncodeCopyLine(line, LineCopyFields()) + QStringLiteral("\r\n");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw UserError(CannotWrite.arg(Isolate(QDir::toNativeSeparators(path))), MessageService::Kind::Error);
}

DeletedVoucher ReadDeletedVoucherCopy(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UserError(CannotRead.arg(Isolate(QDir::toNativeSeparators(path))), MessageService::Kind::Error);
    const QString all = QString::fromUtf8(file.readAll());
    QStringList lines = all.split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        throw UserError(CannotRead.arg(Isolate(QDir::toNativeSeparators(path))), MessageService::Kind::Error);

    DeletedVoucher d;
    const QVariantList h = DecodeCopyLine(lines.first());
    auto hv = [&h](const char *field) { return h.value(HeadCopyFields().indexOf(QLatin1String(field))); };
    d.head.year = textValue(hv("r_year"));
    d.head.number = intValue(hv("sanad_no"));
    if (d.head.number <= 0)
        throw UserError(CannotRead.arg(Isolate(QDir::toNativeSeparators(path))), MessageService::Kind::Error);
    d.head.flag = textValue(hv("flag")).trimmed();
    d.head.date = textValue(hv("r_date"));
    d.head.createdBy = textValue(hv("personal_sabt"));
    d.head.sanad1 = intOrNull(hv("sanad1"));
    d.head.sanad2 = hv("sanad2");
    d.head.lockedBy = hv("personal");
    d.head.finalDate = hv("date_gatei_kardan");
    d.head.type = intValue(hv("type_sanad"));
    d.head.description = textValue(hv("sharh"));

    for (int i = 1; i < lines.size(); ++i) {
        const QVariantList v = DecodeCopyLine(lines.at(i));
        auto lv = [&v](const char *field) { return v.value(LineCopyFields().indexOf(QLatin1String(field))); };
        Line l;
        l.radif = intValue(lv("radif"));
        l.date = textValue(lv("r_date"));
        l.tafsily = textValue(lv("tafsily"));
        l.moein = textValue(lv("moein"));
        l.name = textValue(lv("name"));
        l.debit = moneyValue(lv("bedehkar"));
        l.credit = moneyValue(lv("bestankar"));
        l.mostNo = lv("most_no");
        l.flag = textValue(lv("flag")).trimmed();
        if (const QVariant t = intOrNull(lv("type_sanad")); t.isValid())
            l.type = t.toInt();
        l.sanad_1 = intOrNull(lv("sanad_1"));
        l.sanad_2 = lv("sanad_2");
        l.writtenBy = textValue(lv("personal_sabt"));
        if (const QVariant t = dateTimeValue(lv("date_sabt")); t.typeId() == QMetaType::QDateTime)
            l.writtenAt = t;
        l.dueDate = lv("sarresid");
        l.kind = intOrNull(lv("kind"));
        l.sanadEslah = intOrNull(lv("sanad_eslah"));
        l.radifEslah = intOrNull(lv("radif_eslah"));
        l.dateEslah = lv("date_eslah");
        l.tafsily2 = textValue(lv("tafsily2"));
        l.tafsily3 = textValue(lv("tafsily3"));
        l.qtyIn = doubleOrNull(lv("qty_bed"));
        l.qtyOut = doubleOrNull(lv("qty_bes"));
        l.expiry = lv("engheza");
        l.checked = textValue(lv("checked")).trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        l.note = lv("note");
        l.sourceTag = lv("atf1");
        d.lines << l;
    }
    return d;
}

} // namespace Vouchers
