/*
 * Keeps a deleted voucher as a text file and reads it back for a restore. ReadVoucherForCopy()
 * gathers the head and lines as plain value lists, and WriteDeletedVoucherCopy() stores them as
 * one row for the head and one for each line, with values ended by semicolons.
 * ReadDeletedVoucherCopy() decodes the rows and checks them through CopyReader before it returns
 * anything. Values are found by position, so HeadCopyFields() and LineCopyFields() are the file
 * format shared by both directions. The reader itself writes nothing to the database.
 */
#include "vouchers/DeletedVoucherCopy.h"

#include "DataSet.h"
#include "Figures.h"
#include "db/Database.h"
#include "db/DatabaseFiles.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherEntry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QSqlQuery>
#include <limits>

namespace Vouchers {

namespace {

const QString CannotWrite = QStringLiteral("نسخه پشتيبان سند در %1 نوشته نشد");
const QString CannotRead = QStringLiteral("نسخه پشتيبان سند %1 خوانده نشد");
// The refusals of a copy that does not read back whole; %1 the voucher number.
const QString CopyRefused = QStringLiteral("سند %1 بازيابي نشد: %2");
const QString CopyLine = QStringLiteral("سطر %1 نسخه پشتيبان: %2");
const QString CopyHeadCut = QStringLiteral("نسخه پشتيبان در سرفصل سند بريده شده است");
const QString CopyCut = QStringLiteral("نسخه پشتيبان در سطر %1 بريده شده است");
const QString CopyWithoutLines = QStringLiteral("نسخه پشتيبان سطري ندارد");
const QString CopyOtherVoucher = QStringLiteral("سال يا شماره سند با سرفصل نسخه پشتيبان يکي نيست");
const QString CopyRepeatedRadif = QStringLiteral("رديف %1 تکراري است");
const QString CopySumTooLarge = QStringLiteral("جمع %1 سند از حدي که برنامه نگه مي دارد بزرگتر مي شود");
const QString CopyUnbalanced = QStringLiteral("سطرهاي نسخه پشتيبان تراز نيست: جمع بدهکار %1 و جمع بستانکار %2");
const QString DateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Gives one text form per type, whatever the regional settings. Doubles use the shortest digits
// that read back to the same number, so 0.1 is stored as 0.1, and times are cut to whole seconds
// by the format.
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

QString textValue(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

/// A stored time as a date-time, whichever form the driver returned.
QVariant dateTimeValue(const QVariant &v)
{
    if (v.isNull() || v.typeId() == QMetaType::QDateTime)
        return v;
    const QString s = v.toString().trimmed();
    // The stored format is tried first, then the forms with a T or with milliseconds. The whole
    // text must fit a format for it to match.
    for (const QString &format : {DateTimeFormat, QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"),
                                  QStringLiteral("yyyy-MM-ddTHH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")}) {
        const QDateTime t = QDateTime::fromString(s, format);
        if (t.isValid())
            return t;
    }
    // Text that fits no format is handed back unchanged; the restore notices this by the type not
    // being a date-time.
    return v;
}

} // namespace

// The order is the column order of the head row and must also match the SELECT in
// ReadVoucherForCopy(), which copies by index. Moving or inserting a name would make files already
// written read into the wrong fields.
const QStringList &HeadCopyFields()
{
    static const QStringList f{
        QStringLiteral("r_year"),     QStringLiteral("sanad_no"),      QStringLiteral("flag"),
        QStringLiteral("r_date"),     QStringLiteral("personal_sabt"), QStringLiteral("sanad1"),
        QStringLiteral("sanad2"),     QStringLiteral("personal"),      QStringLiteral("date_gatei_kardan"),
        QStringLiteral("type_sanad"), QStringLiteral("sharh"),         QStringLiteral("sharh_type_sanad")};
    return f;
}

// The order is the column order of a line row. As with the head, existing copies depend on it.
const QStringList &LineCopyFields()
{
    static const QStringList f{
        QStringLiteral("r_year"),       QStringLiteral("sanad_no"),    QStringLiteral("radif"),
        QStringLiteral("r_date"),       QStringLiteral("tafsily"),     QStringLiteral("moein"),
        QStringLiteral("name"),         QStringLiteral("bedehkar"),    QStringLiteral("bestankar"),
        QStringLiteral("most_no"),      QStringLiteral("flag"),        QStringLiteral("type_sanad"),
        QStringLiteral("sanad_1"),      QStringLiteral("sanad_2"),     QStringLiteral("personal_sabt"),
        QStringLiteral("date_sabt"),    QStringLiteral("sarresid"),    QStringLiteral("kind"),
        QStringLiteral("sanad_eslah"),  QStringLiteral("radif_eslah"), QStringLiteral("date_eslah"),
        QStringLiteral("tafsily2"),     QStringLiteral("tafsily3"),    QStringLiteral("qty_bed"),
        QStringLiteral("qty_bes"),      QStringLiteral("engheza"),     QStringLiteral("checked"),
        QStringLiteral("mdes"),         QStringLiteral("note"),        QStringLiteral("moein_name"),
        QStringLiteral("tafsily_name"), QStringLiteral("sharh"),       QStringLiteral("mdes2"),
        QStringLiteral("sharhMoein"),   QStringLiteral("atf1")};
    return f;
}

// Makes a folder name out of the year's title. Characters that Windows forbids in file names
// become underscores, so "A/B." ends as "A_B" under backup.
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
    // Windows drops dots and spaces at the end of a name, so they are removed here. The loop
    // handles mixtures: "A. ." loses its last three characters and becomes "A".
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    // A title such as "?.." has become "_" by now and tells nothing, so a name of just dots and
    // underscores gives way to the year code, or to "year" when the code is blank.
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
    // The zero is a fixed prefix, not padding: voucher 15 gives 015.txt and voucher 1500 gives
    // 01500.txt.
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
    // When the voucher has no head row the head list stays empty; no error is raised here.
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
            // The flag is turned into a real bool so that plain() writes True or False, the two
            // words the restore accepts, whichever form the driver returned.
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

// Null becomes nothing at all and an empty text becomes \e, so the two can be told apart on
// reading. Semicolons, backslashes and line breaks are escaped, which keeps a value inside its
// field and a row on one line: a;b is stored as a\;b.
QString EncodeCopyValue(const QVariant &value, bool money)
{
    if (!value.isValid() || value.isNull())
        return {};
    // Amounts go through Money instead of plain(), so they are not written in the floating-point
    // form.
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
    // The loop runs over the field names, not the values, so a short list still gives a full row,
    // with Null in the fields it lacks.
    for (int i = 0; i < fields.size(); ++i) {
        const bool money = fields.at(i) == QLatin1String("bedehkar") || fields.at(i) == QLatin1String("bestankar");
        line += EncodeCopyValue(values.value(i), money);
        line += QLatin1Char(';');
    }
    return line;
}

// Undoes EncodeCopyLine() in one pass: a\;b;;\e; gives the text a;b, then Null, then an empty
// text.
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
            // Without any characters the value is Null unless \e was seen.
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

// Writes the head row first, then the lines in the order of the copy. Every row ends with a line
// break, the last one too; the reader relies on that to notice a file that was cut.
void WriteDeletedVoucherCopy(const QString &path, const VoucherCopy &copy)
{
    Db::refuseDatabaseFile(path);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw UserError(CannotWrite.arg(Isolate(QDir::toNativeSeparators(folder))), MessageService::Kind::Error);
    QString text = EncodeCopyLine(copy.head, HeadCopyFields()) + QStringLiteral("\r\n");
    for (const QVariantList &line : copy.lines)
        text += EncodeCopyLine(line, LineCopyFields()) + QStringLiteral("\r\n");
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write
    // leaves an earlier copy at this path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw UserError(CannotWrite.arg(Isolate(QDir::toNativeSeparators(path))), MessageService::Kind::Error);
}

namespace {

// The checks of a copy read back: every value is read exactly or the restore
// is refused before anything is written, naming the voucher and the line.
class CopyReader {
public:
    explicit CopyReader(const QString &path) : m_path(path) {}

    // Until the voucher number is known the message names the file; once setNumber() was called it
    // names the voucher. Because this does not return, the methods below may use a parsed value
    // right after their check.
    [[noreturn]] void refuse(const QString &what) const
    {
        if (m_number > 0)
            throw UserError(CopyRefused.arg(m_number).arg(what), MessageService::Kind::Error);
        throw UserError(CannotRead.arg(Isolate(QDir::toNativeSeparators(m_path))) + QLatin1Char('\n') + what,
                        MessageService::Kind::Error);
    }
    [[noreturn]] void refuseLine(const QString &what) const
    {
        refuse(m_line > 0 ? CopyLine.arg(m_line).arg(what) : what);
    }

    void setNumber(int number) { m_number = number; }
    void setLine(int line) { m_line = line; }

    QString text(const QVariant &v) const { return textValue(v); }
    QString required(const QVariant &v, const QString &field) const
    {
        QString t = textValue(v).trimmed();
        if (t.isEmpty())
            refuseLine(Figures::MessageBlank.arg(field));
        return t;
    }
    // Blank gives nullopt, while text that does not read as a whole number is refused. The caller
    // decides whether a blank is allowed.
    std::optional<qint64> whole(const QVariant &v, const QString &field, Figures::Sign sign = Figures::Sign::Any) const
    {
        if (textValue(v).trimmed().isEmpty())
            return std::nullopt;
        QString error;
        const auto n = Figures::tryWhole(textValue(v), field, sign, &error);
        if (!n)
            refuseLine(error);
        return n;
    }
    QVariant intOrNull(const QVariant &v, const QString &field) const
    {
        const auto n = whole(v, field);
        if (!n)
            return {};
        // whole() reads 64 bits but the result is stored as int, so a larger figure is refused
        // here; the cast would otherwise change it.
        if (*n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
            refuseLine(Figures::MessageTooLarge.arg(field));
        return QVariant(int(*n));
    }
    Money amount(const QVariant &v, const QString &field) const
    {
        QString error;
        const auto m = Figures::tryAmount(textValue(v), field, Figures::Sign::Any, &error);
        if (!m)
            refuseLine(error);
        return *m;
    }
    // A blank quantity stays Null and does not become zero.
    QVariant quantity(const QVariant &v, const QString &field) const
    {
        if (textValue(v).trimmed().isEmpty())
            return {};
        QString error;
        const auto q = Figures::tryQuantity(textValue(v), field, Figures::Sign::Any, &error);
        if (!q)
            refuseLine(error);
        return q->toDb();
    }
    QString date(const QVariant &v, const QString &field) const
    {
        QString error;
        const auto d = Figures::tryDate(textValue(v), field, &error);
        if (!d)
            refuseLine(error);
        return *d;
    }
    /// A date that may be empty (Null kept as Null).
    QVariant optionalDate(const QVariant &v, const QString &field) const
    {
        // The value itself is returned, so an empty text also stays an empty text and is not
        // turned into Null.
        if (textValue(v).trimmed().isEmpty())
            return v;
        return date(v, field);
    }

private:
    QString m_path;
    int m_number = 0;
    int m_line = 0; // 0: the head
};

} // namespace

// Reads a copy back into a voucher, or throws without a partial result. The number is read first
// so that later refusals can name the voucher; then come the completeness of the file, the head,
// the lines, and last the balance of the two sums.
DeletedVoucher ReadDeletedVoucherCopy(const QString &path)
{
    Db::refuseDatabaseFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UserError(CannotRead.arg(Isolate(QDir::toNativeSeparators(path))), MessageService::Kind::Error);
    const QByteArray bytes = file.readAll();
    QString all;
    {
        // In stateless mode a character cut off at the end of the bytes is an error as well, so
        // damaged text is refused instead of being read with replacement characters.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        all = utf8(bytes);
        if (utf8.hasError())
            throw UserError(CannotRead.arg(Isolate(QDir::toNativeSeparators(path))), MessageService::Kind::Error);
    }
    // Every row of a copy ends with its line break: a file that stops
    // inside a row was cut short.
    const bool complete = all.endsWith(QLatin1Char('\n'));
    QStringList lines = all.split(QLatin1Char('\n'));
    // Just the row's own carriage return is removed; one that belonged to a value is still in its
    // escaped form at this point.
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        throw UserError(CannotRead.arg(Isolate(QDir::toNativeSeparators(path))), MessageService::Kind::Error);

    CopyReader r(path);
    DeletedVoucher d;
    const QVariantList h = DecodeCopyLine(lines.first());
    // Looks a value up by field name. The name must stand in HeadCopyFields(): an unknown name,
    // like a row that is too short, gives Null and no error.
    auto hv = [&h](const char *field) { return h.value(HeadCopyFields().indexOf(QLatin1String(field))); };
    d.head.number = int(r.whole(hv("sanad_no"), QStringLiteral("شماره سند"), Figures::Sign::Positive).value_or(0));
    // A blank number has become 0 and is refused with the file's path, since there is no voucher
    // to name.
    if (d.head.number <= 0)
        throw UserError(CannotRead.arg(Isolate(QDir::toNativeSeparators(path))), MessageService::Kind::Error);
    r.setNumber(d.head.number);
    if (!complete)
        r.refuse(lines.size() == 1 ? CopyHeadCut : CopyCut.arg(lines.size() - 1));
    d.head.year = r.required(hv("r_year"), QStringLiteral("سال مالي"));
    d.head.flag = r.required(hv("flag"), QStringLiteral("وضعيت سند"));
    if (!QStringList{FlagIssued, FlagTemporary, FlagConfirmed, FlagFinal}.contains(d.head.flag))
        r.refuse(Figures::MessageUnreadable.arg(QStringLiteral("وضعيت سند"), Isolate(d.head.flag)));
    d.head.date = r.date(hv("r_date"), QStringLiteral("تاريخ سند"));
    d.head.createdBy = textValue(hv("personal_sabt"));
    d.head.sanad1 = r.intOrNull(hv("sanad1"), QStringLiteral("شماره موقت سند"));
    // Passed on as a variant, so Null and empty text stay distinct.
    d.head.sanad2 = hv("sanad2");
    d.head.lockedBy = hv("personal");
    d.head.finalDate = hv("date_gatei_kardan");
    d.head.type = r.intOrNull(hv("type_sanad"), QStringLiteral("نوع سند")).toInt();
    d.head.description = textValue(hv("sharh"));
    if (lines.size() < 2)
        r.refuse(CopyWithoutLines);

    QSet<int> radifs;
    Money debit, credit;
    // Row 0 is the head, so the index is also the line number shown in refusals.
    for (int i = 1; i < lines.size(); ++i) {
        r.setLine(i);
        const QVariantList v = DecodeCopyLine(lines.at(i));
        auto lv = [&v](const char *field) { return v.value(LineCopyFields().indexOf(QLatin1String(field))); };
        // Each line repeats the year and number of its voucher; one that differs from the head
        // belongs to another voucher and is refused.
        if (r.required(lv("r_year"), QStringLiteral("سال مالي")) != d.head.year.trimmed() ||
            r.whole(lv("sanad_no"), QStringLiteral("شماره سند")).value_or(0) != d.head.number)
            r.refuseLine(CopyOtherVoucher);
        Line l;
        const auto radif = r.whole(lv("radif"), QStringLiteral("رديف"), Figures::Sign::Positive);
        if (!radif)
            r.refuseLine(Figures::MessageBlank.arg(QStringLiteral("رديف")));
        if (*radif > std::numeric_limits<int>::max())
            r.refuseLine(Figures::MessageTooLarge.arg(QStringLiteral("رديف")));
        l.radif = int(*radif);
        // Numbers must be unique within the voucher, but gaps and any order are accepted.
        if (radifs.contains(l.radif))
            r.refuseLine(CopyRepeatedRadif.arg(l.radif));
        radifs.insert(l.radif);
        l.date = r.date(lv("r_date"), QStringLiteral("تاريخ"));
        const auto detail = [&r](const QVariant &value, const QString &field) {
            const auto code = detailCode(textValue(value));
            if (!code)
                r.refuseLine(Figures::MessageUnreadable.arg(field, Isolate(textValue(value))));
            return *code;
        };
        l.tafsily = detail(lv("tafsily"), QStringLiteral("تفضيل سطح 1"));
        l.moein = r.required(lv("moein"), QStringLiteral("معين"));
        l.name = textValue(lv("name"));
        l.debit = r.amount(lv("bedehkar"), QStringLiteral("بدهکار"));
        l.credit = r.amount(lv("bestankar"), QStringLiteral("بستانکار"));
        // The running sums are guarded one by one so that the refusal can say which side grew too
        // large, and at which line.
        try {
            debit += l.debit;
        } catch (const MoneyOverflow &) {
            r.refuseLine(CopySumTooLarge.arg(QStringLiteral("بدهکار")));
        }
        try {
            credit += l.credit;
        } catch (const MoneyOverflow &) {
            r.refuseLine(CopySumTooLarge.arg(QStringLiteral("بستانکار")));
        }
        l.mostNo = lv("most_no");
        l.flag = textValue(lv("flag")).trimmed();
        // A blank type leaves the value a new Line starts with.
        if (const QVariant t = r.intOrNull(lv("type_sanad"), QStringLiteral("نوع سند")); t.isValid())
            l.type = t.toInt();
        l.sanad_1 = r.intOrNull(lv("sanad_1"), QStringLiteral("شماره موقت سند"));
        l.sanad_2 = lv("sanad_2");
        l.writtenBy = textValue(lv("personal_sabt"));
        if (!textValue(lv("date_sabt")).trimmed().isEmpty()) {
            const QVariant t = dateTimeValue(lv("date_sabt"));
            // dateTimeValue() returns its input when no format fits, so a type other than
            // date-time means the text could not be read.
            if (t.typeId() != QMetaType::QDateTime)
                r.refuseLine(
                    Figures::MessageUnreadable.arg(QStringLiteral("زمان ثبت"), Isolate(textValue(lv("date_sabt")))));
            l.writtenAt = t;
        }
        l.dueDate = r.optionalDate(lv("sarresid"), QStringLiteral("سررسيد"));
        l.kind = r.intOrNull(lv("kind"), QStringLiteral("نوع سطر"));
        l.sanadEslah = r.intOrNull(lv("sanad_eslah"), QStringLiteral("سند اصلاحي"));
        l.radifEslah = r.intOrNull(lv("radif_eslah"), QStringLiteral("رديف اصلاحي"));
        l.dateEslah = lv("date_eslah");
        l.tafsily2 = detail(lv("tafsily2"), QStringLiteral("تفضيل سطح 2"));
        l.tafsily3 = detail(lv("tafsily3"), QStringLiteral("تفضيل سطح 3"));
        l.qtyIn = r.quantity(lv("qty_bed"), QStringLiteral("مقدار وارده"));
        l.qtyOut = r.quantity(lv("qty_bes"), QStringLiteral("مقدار صادره"));
        l.expiry = r.optionalDate(lv("engheza"), QStringLiteral("تاريخ انقضا"));
        const QString checked = textValue(lv("checked")).trimmed();
        // Blank is accepted and counts as not checked; any other word than True or False, in
        // either case of letters, is refused.
        if (!checked.isEmpty() && checked.compare(QLatin1String("True"), Qt::CaseInsensitive) != 0 &&
            checked.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0)
            r.refuseLine(Figures::MessageUnreadable.arg(QStringLiteral("تطبيق"), Isolate(checked)));
        l.checked = checked.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        l.note = lv("note");
        l.sourceTag = lv("atf1");
        d.lines << l;
    }
    // The balance concerns the voucher as a whole, so the line number is cleared and the refusal
    // names just the voucher.
    r.setLine(0);
    // The deletion copied the voucher as it stood; lines that no longer add
    // up were changed since.
    if (debit != credit)
        r.refuse(CopyUnbalanced.arg(debit.toGroupedString(), credit.toGroupedString()));
    return d;
}

} // namespace Vouchers
