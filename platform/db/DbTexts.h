#pragma once
// Texts of the database layer shown to the user.

#include <QString>

namespace DbText {

/// A file the user chose is the program's database, or its log, shared
/// memory or journal file: nothing is read from it or written to it.
inline const QString DatabaseFileChosen =
    QStringLiteral("فايل انتخاب شده فايل بانک اطلاعاتي برنامه است؛ فايل ديگري انتخاب کنيد");

} // namespace DbText
