#include "settings/SettingsRules.h"

#include "db/Database.h"
#include "ui/MessageService.h"

namespace {

#include "settings/SettingsCatalogue.inc"

// Persian and Arabic-Indic digits read as the digits they are.
QString latinDigits(QString text)
{
    for (QChar &ch : text)
        if (ch.isDigit() && ch.unicode() > 0x7f)
            ch = QChar(u'0' + ch.digitValue());
    return text;
}

QString rowKey()
{
    const QString k = Settings::saved().text(QStringLiteral("k"));
    return k.isEmpty() ? QStringLiteral("1") : k;
}

} // namespace

const QVector<SettingControl> &SettingControls()
{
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

QVariant ConvertSettingValue(const SettingControl &entry, const QVariant &typed)
{
    switch (entry.kind) {
    case SettingKind::Bool:
        return Db::toBool(typed);
    case SettingKind::Text: {
        const QString text = typed.isNull() ? QString() : typed.toString();
        if (entry.width > 0 && text.size() > entry.width)
            throw UserError(QStringLiteral("«%1» حداکثر %2 حرف مي تواند باشد").arg(entry.labelText().trimmed()).arg(entry.width));
        return text;
    }
    case SettingKind::Int: {
        const QString text = typed.isNull() ? QString() : latinDigits(typed.toString().trimmed());
        if (text.isEmpty())
            return QVariant(QMetaType(QMetaType::Int));
        bool ok = false;
        const int n = text.toInt(&ok);
        if (!ok)
            throw UserError(QStringLiteral("«%1» در «%2» عدد صحيح نمي باشد").arg(text, entry.labelText().trimmed()));
        return n;
    }
    case SettingKind::Float: {
        const QString text = typed.isNull() ? QString() : latinDigits(typed.toString().trimmed());
        if (text.isEmpty())
            return QVariant(QMetaType(QMetaType::Double));
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (!ok)
            throw UserError(QStringLiteral("«%1» در «%2» عدد نمي باشد").arg(text, entry.labelText().trimmed()));
        return d;
    }
    case SettingKind::Mirror:
        break;
    }
    return {};
}

void SaveSettings(const QSqlDatabase &db, SettingSave save)
{
    // Every value is checked and converted before anything is written.
    QStringList assignments;
    QVariantList binds;
    Settings stored = Settings::saved();
    for (const SettingControl &c : SettingControls()) {
        if (c.save != save || c.kind == SettingKind::Mirror)
            continue;
        const QVariant value = ConvertSettingValue(c, Settings::current().value(c.columnName()));
        assignments << c.columnName() + QStringLiteral(" = ?");
        binds << value;
        stored.setValue(c.columnName(), value);
    }
    if (assignments.isEmpty())
        return;
    binds << rowKey();
    TransactionGuard tx(db);
    const int changed = Db::execCount(
        db, QStringLiteral("UPDATE setting SET ") + assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE k = ?"),
        binds);
    if (changed != 1)
        throw DbError(QStringLiteral("رديف تنظيمات در بانک اطلاعاتي پيدا نشد"));
    tx.commit();
    Settings::setSaved(stored);
}

void SaveSettingFlag(const QSqlDatabase &db, const QString &column, bool value)
{
    const SettingControl *entry = SettingByColumn(column);
    if (!entry || entry->kind != SettingKind::Bool)
        throw DbError(QStringLiteral("ستون تنظيمات نامعتبر است: ") + column);
    TransactionGuard tx(db);
    const int changed = Db::execCount(db, QStringLiteral("UPDATE setting SET ") + entry->columnName() + QStringLiteral(" = ? WHERE k = ?"),
                                      {value, rowKey()});
    if (changed != 1)
        throw DbError(QStringLiteral("رديف تنظيمات در بانک اطلاعاتي پيدا نشد"));
    tx.commit();
    Settings stored = Settings::saved();
    stored.setValue(entry->columnName(), value);
    Settings::setSaved(stored);
    Settings::setCurrentValue(entry->columnName(), value);
}
