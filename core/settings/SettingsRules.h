#pragma once
// The rules of the settings window without the window: which control holds
// which column of the `setting` row, of what type and width, which of the
// window's saves writes it, and the saves themselves. A save first checks
// and converts every value it writes and then writes them in one statement,
// so a value that is not a number (or is too long) refuses the save with a
// message and leaves the row exactly as it was.

#include "Settings.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

namespace SettingsText {
/// A save refused: columns it changes were saved by another workstation
/// since the settings were read (their labels).
inline const QString ChangedMeanwhile =
    QStringLiteral("تنظيمات ذخيره نشد: «%1» پس از خوانده شدن تنظيمات در ايستگاه ديگري تغيير کرده است؛ "
                   "مقدار ذخيره شده اکنون نمايش داده مي شود، تغيير خود را دوباره وارد کنيد");
} // namespace SettingsText

enum class SettingKind { Text, Int, Float, Bool, Mirror };
/// The save that writes a control: its own click (check boxes), the group
/// save of the eight "update settings" buttons, the subsidiary-account lists
/// save, or the legal books save (which also writes the follow-up account).
enum class SettingSave { None, Click, Group, AccountLists, Books };

struct SettingControl {
    const char *control; // objectName in the settings window
    const char *column;  // column of `setting`; for a mirror, the partner control
    int tab;             // page of the window, 0..11
    const char16_t *label;
    SettingKind kind;
    int width; // characters of a text column
    SettingSave save;

    QString controlName() const { return QString::fromLatin1(control); }
    QString columnName() const { return QString::fromLatin1(column); }
    QString labelText() const { return QString::fromUtf16(label); }
};

/// Every control of the window, page by page, in the order shown.
const QVector<SettingControl> &SettingControls();
/// The captions of the twelve pages.
QStringList SettingTabCaptions();
/// The entry of a control or of a column (null when none).
const SettingControl *SettingByControl(const QString &control);
const SettingControl *SettingByColumn(const QString &column);
/// The columns a save writes, in the order the window assigns them.
QStringList SettingSaveColumns(SettingSave save);

/// Items of the two lists (legal books mode, sales invoice layout).
QStringList BookModeItems();
QStringList InvoiceLayoutItems();

/// Converts one value as the save stores it; throws UserError with the
/// control's label when it is not a number or does not fit its column.
QVariant ConvertSettingValue(const SettingControl &entry, const QVariant &typed);

/// Writes the columns of a save from the values in effect
/// (Settings::current()); on success Settings::saved() takes them too.
void SaveSettings(const QSqlDatabase &db, SettingSave save);
/// Writes one switch at once (the check boxes saved by their click).
void SaveSettingFlag(const QSqlDatabase &db, const QString &column, bool value);
