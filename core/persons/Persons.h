#pragma once
// The persons register: the contact data of a detail account within a
// fiscal year (table `acc`), its save, and the search by the words of any of
// its nine text columns. Names and search words pass through
// NormalizeKafYeh; every value is bound.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <optional>

namespace Persons {

struct Person {
    qint64 code = 0;
    QString name;
    QString lastName;
    QString tel;
    QString mobile;
    QString email;
    QString postalCode;
    QString address;
    QString nacode;
    QString sn;
};

/// The nine searched columns, in order.
const QStringList &SearchColumns();
/// The most words a search takes; the rest of the text is ignored.
inline constexpr int MaxSearchWords = 10;

/// " AND ((...) OR (...))": a person is found when any word of the text
/// (split at each space, at most ten pieces, the first always put in, the
/// later blank ones skipped) occurs in any of the nine columns, spaces of the
/// stored values ignored. LIKE patterns escaped and bound.
struct Condition {
    QString sql;
    QVariantList binds;
};
Condition SearchCondition(const QString &text);

/// The persons of the year matching the text, by code.
QVector<Person> search(const QSqlDatabase &db, const QString &year, const QString &text);
/// The year's person with this code.
std::optional<Person> find(const QSqlDatabase &db, const QString &year, qint64 code);
/// The year's persons by code.
QVector<Person> all(const QSqlDatabase &db, const QString &year);
/// Replaces the year's row of the code or appends it. The code must be a
/// whole number (UserError otherwise). With `shown`, the person as the
/// window read it, only the fields changed since are written; one changed
/// meanwhile elsewhere refuses the save (Db::rowChangedMessage()).
void save(const QSqlDatabase &db, const QString &year, const QString &typedCode, Person person,
          const Person *shown = nullptr);
/// The code as a number, UserError when it is not one.
qint64 parseCode(const QString &typed);

/// The name of the year's detail account of group 1 (the register's label),
/// null when there is none.
QString registerName(const QSqlDatabase &db, const QString &year, qint64 code);
/// The name of the year's detail account among the persons groups
/// (`setting.hagighi`), null when there is none.
QString cardName(const QSqlDatabase &db, const QString &year, qint64 code, const QStringList &groups);

namespace Text {
inline const QString RegisterCaption = QStringLiteral("ثبت مشخصات اشخاص حقيقي و حقوقي");
inline const QString StripCaption = QStringLiteral("جستجوی اشخاص");
inline const QString ResultTitle = QStringLiteral("لیست موارد مشابه");
inline const QString ResultHelp = QStringLiteral(
    "برای بازگشت به پنجره جستجو کلید Esc و برای انتخاب ردیف روی ردیف کلید Enter را فشرده با دابل کلیک کنید.");
inline const QString NewPerson = QStringLiteral("شخص جدید");
} // namespace Text

} // namespace Persons
