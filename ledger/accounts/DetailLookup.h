#pragma once
// The look-ups behind a detail-code field: the name of a typed code and the
// accounts whose description holds the typed words, over the detail groups
// a window names (a settings list such as setting.hagighi), or over the
// subsidiary accounts of the year.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class DataSet;

namespace DetailLookup {

struct Source {
    enum class Kind { Detail, Subsidiary };
    Kind kind = Kind::Detail;
    /// Detail groups (one-digit codes); an empty list matches nothing.
    QStringList groups;

    /// Detail accounts of the groups of a settings column ("1,3").
    static Source detailsOfSetting(const QString &settingColumn);
    static Source details(const QStringList &groups);
    static Source subsidiaries();
};

/// The account's name when the code (digits) is an account of the year in
/// the source; nothing when it is not, or the text is no code.
std::optional<QString> name(const QSqlDatabase &db, const QString &year, const Source &source, const QString &code);

/// The accounts of the year in the source whose description holds every
/// typed word (blanks ignored), columns `code` and `name`, by code.
void search(DataSet &into, const QSqlDatabase &db, const QString &year, const Source &source, const QString &words);

} // namespace DetailLookup
