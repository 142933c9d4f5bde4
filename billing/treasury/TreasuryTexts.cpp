/*
 * Builds treasury texts that depend on a value: a message naming an empty setting, and a list
 * title chosen by number.
 */
#include "treasury/TreasuryTexts.h"

namespace TreasuryText {

QString SettingMissing(const QString &tab, const QString &caption)
{
    // One `arg` call fills both places in a single pass, so a "%2" inside the tab's text stays as
    // it is.
    return QStringLiteral("حساب «%1 - %2» در تنظیمات سیستم تعیین نشده است").arg(tab.trimmed(), caption.trimmed());
}

QString ListTitle(int kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("ريز دريافتي ها");
    case 2:
        return QStringLiteral("ريز پرداختي ها");
    case 3:
        return QStringLiteral("ريز وجوه در راه");
    case 4:
        return QStringLiteral("ريز اسناد پرداختني");
    case 5:
        return QStringLiteral("ريز اسناد در جريان وصول");
    default:
        return {};
    }
}

} // namespace TreasuryText
