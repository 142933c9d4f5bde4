/*
 * Checks the settings typed in memory and writes them to their row in `setting`. The catalogue
 * ties each control to a column, a type and a save group; ConvertSettingValue uses such an entry
 * to turn typed text into the stored type. SaveSettings runs the entries of one group through it,
 * then weighs three states of a column against each other: as last read, as now in effect, and as
 * the row holds it at that moment. SaveSettingFlag is the short path for a single switch and makes
 * no such comparison.
 */
#include "settings/SettingsRules.h"

#include "Figures.h"
#include "helpers/TextHelpers.h"
#include "ChangeNotices.h"
#include "db/Database.h"
#include "db/RowEdits.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>

namespace {

#include "settings/SettingsCatalogue.inc"

// What a value must look like beyond its column's type. Accounts and groups
// are codes the readers put into their SQL conditions: a code is digits, a
// list is codes separated by ","; line counts are above zero; a percent
// lies between 0 and 100. Paths and server names are free text.
enum class SettingFormat { Free, Code, CodeList, Count, Percent };

// The kind is asked before most names: a Float is a Percent whatever its column, and an Int
// outside the counts is a Code unless it is typedaftarnevisi. The name lists therefore matter
// mainly for text columns, where an unlisted name without the "m_" prefix is Free.
SettingFormat formatOf(const SettingControl &entry)
{
    static const QStringList codes = {
        QStringLiteral("markaze_hazineh"), QStringLiteral("personal"),
        QStringLiteral("hagighi"),         QStringLiteral("bank"),
        QStringLiteral("Amvaltafgroup"),   QStringLiteral("paygiri"),
        QStringLiteral("comport"),         QStringLiteral("takhfifforosh"),
        QStringLiteral("hesabdaryafti"),   QStringLiteral("sandogh"),
        QStringLiteral("forosh"),          QStringLiteral("taxdaryafti"),
    };
    static const QStringList lists = {
        QStringLiteral("daryafti"),          QStringLiteral("pardakht"),          QStringLiteral("dar_rah"),
        QStringLiteral("asnad_pardakhtani"), QStringLiteral("dar_jaryane_vosol"), QStringLiteral("tankah"),
    };
    static const QStringList counts = {QStringLiteral("pagedaftarroznameh"), QStringLiteral("pagedaftarkol")};
    const QString column = entry.columnName();
    if (entry.kind == SettingKind::Float)
        return SettingFormat::Percent;
    // Must come before the Int rule: as a Code, an Int line count of 0 would be accepted.
    if (counts.contains(column))
        return SettingFormat::Count;
    if (entry.kind == SettingKind::Int)
        return column == QLatin1String("typedaftarnevisi") ? SettingFormat::Free : SettingFormat::Code;
    if (codes.contains(column))
        return SettingFormat::Code;
    if (lists.contains(column) || column.startsWith(QLatin1String("m_")))
        return SettingFormat::CodeList;
    return SettingFormat::Free;
}

QString label(const SettingControl &entry) { return entry.labelText().trimmed(); }

// Being noreturn, it lets callers use a value right after the test that refused the bad case, as
// ConvertSettingValue does with *n.
[[noreturn]] void refuse(const SettingControl &entry, const QString &typed, const char16_t *what)
{
    throw UserError(QStringLiteral("«%1» در «%2» %3").arg(Isolate(typed), label(entry), QString::fromUtf16(what)));
}

// A code or a list of codes in Latin digits; empty stays empty.
QString checkedCodes(const SettingControl &entry, const QString &typed, bool list)
{
    QString text = InputRules::LatinDigits(typed.trimmed());
    if (text.isEmpty())
        return text;
    // Each piece is trimmed and the list joined again without blanks, so "12, 13" is stored as
    // "12,13". If a refused piece is blank, the message quotes the whole typed text, since the
    // piece would show nothing.
    QStringList parts = list ? text.split(QLatin1Char(',')) : QStringList{text};
    for (QString &part : parts) {
        part = part.trimmed();
        if (!IsLatinDigits(part))
            refuse(entry, part.isEmpty() ? typed.trimmed() : part, u"عدد صحيح نمي باشد");
    }
    return parts.join(QLatin1Char(','));
}

// The key of the row that both saves write; "1" when the settings read hold no key.
QString rowKey()
{
    const QString k = Settings::saved().text(QStringLiteral("k"));
    return k.isEmpty() ? QStringLiteral("1") : k;
}

} // namespace

const QVector<SettingControl> &SettingControls()
{
    // Built once and never changed, so the pointers the two lookups return, and those SaveSettings
    // keeps, stay valid for the whole run.
    static const QVector<SettingControl> all(std::begin(kControls), std::end(kControls));
    return all;
}

QStringList SettingTabCaptions()
{
    QStringList out;
    for (const char16_t *c : kTabCaptions)
        out << QString::fromUtf16(c);
    return out;
}

const SettingControl *SettingByControl(const QString &control)
{
    for (const SettingControl &c : SettingControls())
        if (control.compare(QLatin1String(c.control), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Mirrors are skipped because their column field names a partner control; matching them could
// return an entry that has no column to write.
const SettingControl *SettingByColumn(const QString &column)
{
    for (const SettingControl &c : SettingControls())
        if (c.kind != SettingKind::Mirror && column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QStringList SettingSaveColumns(SettingSave save)
{
    QStringList out;
    for (const SettingControl &c : SettingControls())
        if (c.save == save && c.kind != SettingKind::Mirror)
            out << c.columnName();
    return out;
}

QStringList BookModeItems()
{
    return {QStringLiteral("ريز اسناد"), QStringLiteral("خلاصه براي حساب معين"), QStringLiteral("خلاصه براي حساب کل")};
}

QStringList InvoiceLayoutItems() { return {QStringLiteral("ساده"), QStringLiteral("پیشرفته")}; }

// Returns the value in the type of its column or throws UserError. SaveSettings calls it for the
// typed value and for the one last read, so both are compared in the same form.
QVariant ConvertSettingValue(const SettingControl &entry, const QVariant &typed)
{
    switch (entry.kind) {
    case SettingKind::Bool:
        return Db::toBool(typed);
    case SettingKind::Text: {
        QString text = typed.isNull() ? QString() : typed.toString();
        const SettingFormat format = formatOf(entry);
        // Cleaned before the width test, so the limit applies to what is stored: "12, 13" has six
        // characters typed but counts as five.
        if (format == SettingFormat::Code || format == SettingFormat::CodeList)
            text = checkedCodes(entry, text, format == SettingFormat::CodeList);
        if (entry.width > 0 && text.size() > entry.width)
            throw UserError(QStringLiteral("«%1» حداکثر %2 حرف مي تواند باشد").arg(label(entry)).arg(entry.width));
        return text;
    }
    case SettingKind::Int: {
        const QString text = typed.isNull() ? QString() : typed.toString().trimmed();
        // A blank number becomes a null of the right type, not 0, so the column can tell "not set"
        // from zero.
        if (Figures::isBlank(text))
            return QVariant(QMetaType(QMetaType::Int));
        const std::optional<qint64> n = Figures::tryWhole(text, label(entry), Figures::Sign::Any, nullptr);
        // The range is tested before the cast below: 3000000000 fits qint64 but not int and would
        // be stored as another number.
        if (!n || *n > std::numeric_limits<int>::max() || *n < std::numeric_limits<int>::min())
            refuse(entry, text, u"عدد صحيح نمي باشد");
        const SettingFormat format = formatOf(entry);
        if (format == SettingFormat::Count && *n <= 0)
            refuse(entry, text, u"بايد بزرگتر از صفر باشد");
        // Zero passes for a code; only a Count has to be above it.
        if (format == SettingFormat::Code && *n < 0)
            refuse(entry, text, u"نمي تواند منفي باشد");
        return static_cast<int>(*n);
    }
    case SettingKind::Float: {
        const QString text = typed.isNull() ? QString() : typed.toString().trimmed();
        if (Figures::isBlank(text))
            return QVariant(QMetaType(QMetaType::Double));
        // read exactly to four places: no exponent, no "inf" or "nan"
        const std::optional<Quantity> d = Figures::tryQuantity(text, label(entry), Figures::Sign::Any, nullptr);
        if (!d)
            refuse(entry, text, u"عدد نمي باشد");
        // Both ends are allowed: 0 and 100 pass, 100.5 is refused.
        if (formatOf(entry) == SettingFormat::Percent && (d->isNegative() || *d > Quantity::fromWhole(100)))
            refuse(entry, text, u"بايد بين 0 و 100 باشد");
        return d->toDouble();
    }
    // A mirror has no value of its own and yields an invalid QVariant; SaveSettings skips mirrors
    // before converting.
    case SettingKind::Mirror:
        break;
    }
    return {};
}

// Example for one column last read as 5: typed 5 and stored 9 leaves 9; typed 7 and stored 5
// writes 7; typed 7 and stored 9 is a conflict; typed 7 and stored 7 is no conflict, since both
// sides agree.
void SaveSettings(const QSqlDatabase &db, SettingSave save)
{
    // Every value is checked and converted before anything is written.
    struct Typed {
        const SettingControl *entry;
        QVariant value;
    };
    QList<Typed> typed;
    for (const SettingControl &c : SettingControls()) {
        if (c.save != save || c.kind == SettingKind::Mirror)
            continue;
        typed.append({&c, ConvertSettingValue(c, Settings::current().value(c.columnName()))});
    }
    if (typed.isEmpty())
        return;
    // The row is read again inside the save: only the columns changed here
    // since it was read are written, so that what another workstation saved
    // in the same group meanwhile stays. A column changed here and there
    // refuses the save naming it, nothing written.
    QStringList conflicts;
    {
        TransactionGuard tx(db);
        // On PostgreSQL, FOR UPDATE holds the row until the transaction ends, so no other save can
        // change it between the comparison and the UPDATE.
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT * FROM setting WHERE k = ?") +
                                   (Db::isPostgres(db) ? QStringLiteral(" FOR UPDATE") : QString()),
                               {rowKey()});
        if (!q.next())
            throw DbError(QStringLiteral("رديف تنظيمات در بانک اطلاعاتي پيدا نشد"));
        const QSqlRecord stored = q.record();
        QStringList assignments;
        QVariantList binds;
        for (const Typed &t : std::as_const(typed)) {
            const QString column = t.entry->columnName();
            const QVariant shown = Settings::saved().value(column);
            // The value last read is converted too, so a mere difference of form, such as "12, 13"
            // against "12,13", is not taken for a change. If the rules refuse it, the value is
            // compared as it was read.
            QVariant shownAsSaved = shown;
            try {
                shownAsSaved = ConvertSettingValue(*t.entry, shown);
            } catch (const UserError &) {
            }
            if (Db::sameStored(shownAsSaved, t.value) || Db::sameStored(shown, t.value))
                continue; // not changed here: what is stored stays
            const QVariant now = stored.value(stored.indexOf(column));
            if (!Db::sameStored(now, shown) && !Db::sameStored(now, t.value)) {
                conflicts << t.entry->labelText().trimmed();
                // The loop goes on after a conflict so that the message can name all the columns
                // concerned.
                continue;
            }
            assignments << column + QStringLiteral(" = ?");
            binds << t.value;
        }
        // With a conflict the guard goes out of scope without a commit, and the columns that had
        // no conflict are not written either.
        if (conflicts.isEmpty()) {
            if (!assignments.isEmpty()) {
                Changes::announce(db, {.what = Changes::What::Settings});
                // Column names come from the catalogue and values are bound; the row key is
                // appended last to match the final placeholder.
                Db::exec(db,
                         QStringLiteral("UPDATE setting SET ") + assignments.join(QStringLiteral(", ")) +
                             QStringLiteral(" WHERE k = ?"),
                         binds << rowKey());
            }
            tx.commit();
        }
    }
    // What the other workstations saved is in effect from now on; a column
    // refused shows what is stored.
    QStringList refused;
    for (const Typed &t : std::as_const(typed))
        if (conflicts.contains(t.entry->labelText().trimmed()))
            refused << t.entry->columnName();
    // Runs before the throw, so memory is brought up to date after a refused save as well.
    Settings::refresh(db, refused);
    if (!conflicts.isEmpty())
        throw UserError(SettingsText::ChangedMeanwhile.arg(conflicts.join(QStringLiteral("، "))),
                        MessageService::Kind::Error);
}

void SaveSettingFlag(const QSqlDatabase &db, const QString &column, bool value)
{
    const SettingControl *entry = SettingByColumn(column);
    // The column name becomes part of the SQL text, so only one found in the catalogue as a Bool
    // gets through, and the catalogue's spelling is used.
    if (!entry || entry->kind != SettingKind::Bool)
        throw DbError(QStringLiteral("ستون تنظيمات نامعتبر است: ") + Isolate(column));
    TransactionGuard tx(db);
    Changes::announce(db, {.what = Changes::What::Settings});
    const int changed = Db::execCount(
        db, QStringLiteral("UPDATE setting SET ") + entry->columnName() + QStringLiteral(" = ? WHERE k = ?"),
        {value, rowKey()});
    if (changed != 1)
        throw DbError(QStringLiteral("رديف تنظيمات در بانک اطلاعاتي پيدا نشد"));
    tx.commit();
    // Memory changes only after the commit, so a failed write leaves it as it was. Both the saved
    // and the current settings take the value; otherwise the switch would look like an unsaved
    // change.
    Settings stored = Settings::saved();
    stored.setValue(entry->columnName(), value);
    Settings::setSaved(stored);
    Settings::setCurrentValue(entry->columnName(), value);
}
