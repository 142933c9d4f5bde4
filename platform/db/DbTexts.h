#pragma once
// Texts of the database layer shown to the user.

#include <QString>

namespace DbText {

/// A file the user chose is the program's database, or its log, shared
/// memory or journal file: nothing is read from it or written to it.
inline const QString DatabaseFileChosen =
    QStringLiteral("فايل انتخاب شده فايل بانک اطلاعاتي برنامه است؛ فايل ديگري انتخاب کنيد");

/// A database or a backup made by a newer program: its schema version, then
/// the newest this program knows, both as the migration files number them.
inline const QString NewerDatabase =
    QStringLiteral("بانک اطلاعاتي از نسخه %1 است و اين برنامه تا نسخه %2 را مي شناسد؛ نسخه جديدتر برنامه را نصب کنيد");
inline const QString NewerBackup = QStringLiteral("فايل پشتيبان از نسخه %1 بانک اطلاعاتي است و اين برنامه تا نسخه %2 "
                                                  "را مي شناسد؛ آن را با نسخه جديدتر برنامه بازيابي کنيد");
/// A schema version as the migration files number it ("0227").
inline QString SchemaVersion(int version) { return QStringLiteral("%1").arg(version, 4, 10, QLatin1Char('0')); }

} // namespace DbText
