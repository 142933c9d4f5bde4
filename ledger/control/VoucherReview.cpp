/*
 * Serves the review of vouchers that have left the issued state: it walks through their numbers,
 * loads heads and lines, confirms or returns a voucher, edits single line fields and prepares
 * printing. Reads leave out flag 1. The methods that change vouchers or lines open a transaction,
 * take the numbering lock of the year and only then test what they are about to change, since a
 * final registration could otherwise renumber vouchers between test and write. Lines are found by
 * id and then compared with the number and radif the user saw.
 */
#include "control/VoucherReview.h"

#include "DataSet.h"
#include "control/ControlProcedures.h"
#include "control/ControlTexts.h"
#include "core/Figures.h"
#include "helpers/TextHelpers.h"
#include "db/Database.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherTableWriter.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <climits>
#include <limits>

namespace {

// Heads with the type's name, as the review shows them.
const QString HeadSelect =
    QStringLiteral("SELECT h.r_year, h.sanad_no, h.flag, h.r_date, h.personal_sabt, h.sanad1, h.sanad2, h.personal, "
                   "h.date_gatei_kardan, h.type_sanad, h.premission, h.sharh, t.sharh AS sharh_type_sanad "
                   "FROM list_asnad h LEFT JOIN type_sanad t ON t.code = h.type_sanad ");

// The columns of mas_doc a caller may order the lines by.
const QStringList LineColumns{
    QStringLiteral("radif"),    QStringLiteral("r_date"),     QStringLiteral("tafsily"),      QStringLiteral("moein"),
    QStringLiteral("name"),     QStringLiteral("bedehkar"),   QStringLiteral("bestankar"),    QStringLiteral("most_no"),
    QStringLiteral("flag"),     QStringLiteral("type_sanad"), QStringLiteral("sanad_1"),      QStringLiteral("sanad_2"),
    QStringLiteral("sarresid"), QStringLiteral("tafsily2"),   QStringLiteral("tafsily3"),     QStringLiteral("qty_bed"),
    QStringLiteral("qty_bes"),  QStringLiteral("engheza"),    QStringLiteral("note"),         QStringLiteral("atf1"),
    QStringLiteral("t220"),     QStringLiteral("kind"),       QStringLiteral("personal_sabt")};

// Text made only of spaces counts as blank, like null.
bool isBlank(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// Fills moein_name, mdes, tafsily_name and sharh of every line with two
// look-ups for the whole set.
void calculateLineNames(DataSet &lines)
{
    // The year is read from row 0 below, so an empty set must leave here.
    if (lines.rowCount() == 0)
        return;
    const QSqlDatabase db = lines.database();
    // One year is used for all rows. This holds because loadLines and preparePrint both select
    // lines of a single year; a set mixing years would get wrong names.
    const QString year = lines.value(0, QStringLiteral("r_year")).toString();
    // Keys are trimmed here and again at the look-up, so padding in either table does not hide a
    // match.
    QHash<QString, QPair<QString, QString>> moeins; // code -> name, mdes
    {
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, moein, mdes FROM moein WHERE r_year = ?"), {year});
        while (q.next())
            moeins.insert(q.value(0).toString().trimmed(), {q.value(1).toString(), q.value(2).toString()});
    }
    // A set, so that a code used on many lines takes one placeholder in the query. Zero and text
    // that is not a number are left out.
    QSet<int> codes;
    for (int r = 0; r < lines.rowCount(); ++r) {
        bool ok = false;
        const int code = lines.value(r, QStringLiteral("tafsily")).toString().trimmed().toInt(&ok);
        if (ok && code != 0)
            codes.insert(code);
    }
    QHash<int, QString> details;
    // PostgreSQL rejects an empty IN list, and without codes there is nothing to look up.
    if (!codes.isEmpty()) {
        QVariantList binds{year};
        QStringList marks;
        for (int c : std::as_const(codes)) {
            binds.append(c);
            marks.append(QStringLiteral("?"));
        }
        // Only question marks are put into the text. The values are bound, the year first and then
        // the codes in the order of the marks.
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ? AND code IN (%1)")
                                   .arg(marks.join(QLatin1Char(','))),
                               binds);
        while (q.next())
            details.insert(q.value(0).toInt(), q.value(1).toString());
    }
    for (int r = 0; r < lines.rowCount(); ++r) {
        const auto m = moeins.value(lines.value(r, QStringLiteral("moein")).toString().trimmed());
        const QString detailText = lines.value(r, QStringLiteral("tafsily")).toString().trimmed();
        // Text that is not a number converts to 0, and 0 was never looked up, so the name stays
        // empty instead of being that of some other account.
        const QString detailName = details.value(detailText.toInt());
        lines.setValue(r, QStringLiteral("moein_name"), m.first);
        lines.setValue(r, QStringLiteral("mdes"), m.second);
        lines.setValue(r, QStringLiteral("tafsily_name"), detailName);
        // The description is the detail account's name when the line has one, else the moein name.
        // "00000" therefore shows the moein name, while "00123" shows account 123, or nothing if
        // that account does not exist.
        const bool hasDetail = !detailText.isEmpty() && detailText != QLatin1String("00000");
        lines.setValue(r, QStringLiteral("sharh"), hasDetail ? detailName.trimmed() : m.first.trimmed());
    }
}

} // namespace

VoucherReview::VoucherReview(const QSqlDatabase &db, const QString &year) : m_db(db), m_year(year) {}

// `condition` and `order` go into the statement as they are and must be fixed text. Values belong
// in `binds`, which follow the year in the order of their marks. A null flag fails the comparison
// with '1', so such a voucher is not found either.
std::optional<int> VoucherReview::numberWhere(const QString &condition, const QString &order,
                                              const QVariantList &binds) const
{
    QVariantList all{m_year};
    all += binds;
    const QVariant v = Db::scalar(m_db,
                                  QStringLiteral("SELECT sanad_no FROM list_asnad WHERE r_year = ? AND flag <> '1'") +
                                      condition + QStringLiteral(" ORDER BY ") + order + QStringLiteral(" LIMIT 1"),
                                  all);
    if (!v.isValid())
        return std::nullopt;
    return v.toInt();
}

// The number decides between vouchers of the same day, which keeps the result the same from call
// to call and in line with loadAllHeads.
std::optional<int> VoucherReview::firstByDate() const
{
    return numberWhere({}, QStringLiteral("r_date, sanad_no"), {});
}
std::optional<int> VoucherReview::firstByNumber() const { return numberWhere({}, QStringLiteral("sanad_no"), {}); }
std::optional<int> VoucherReview::lastByNumber() const { return numberWhere({}, QStringLiteral("sanad_no DESC"), {}); }

// With vouchers 3, 7 and 9, up from 7 gives 3. From 3 nothing is lower, so it jumps to the last
// one, 9, as it also does when no voucher is current.
std::optional<int> VoucherReview::up(std::optional<int> current) const
{
    if (current)
        if (auto below = numberWhere(QStringLiteral(" AND sanad_no < ?"), QStringLiteral("sanad_no DESC"), {*current}))
            return below;
    return lastByNumber();
}

// With vouchers 3, 7 and 9, down from 7 gives 9, and down from 9 stays on 9. Without a current
// voucher it starts at the last.
std::optional<int> VoucherReview::down(std::optional<int> current) const
{
    if (current)
        if (auto above = numberWhere(QStringLiteral(" AND sanad_no > ?"), QStringLiteral("sanad_no"), {*current}))
            return above;
    return lastByNumber();
}

// False both for a number that does not exist and for one that is still issued.
bool VoucherReview::isReviewable(int number) const
{
    return numberWhere(QStringLiteral(" AND sanad_no = ?"), QStringLiteral("sanad_no"), {number}).has_value();
}

void VoucherReview::loadHead(DataSet &into, std::optional<int> number) const
{
    // With no number the statement finds nothing (numbers are never null).
    into.open(m_db, HeadSelect + QStringLiteral("WHERE h.r_year = ? AND h.flag <> '1' AND h.sanad_no = ?"),
              {m_year, number ? QVariant(*number) : QVariant(QMetaType(QMetaType::Int))});
    into.first();
}

// Same order as firstByDate, so the first row here is the voucher that method returns.
void VoucherReview::loadAllHeads(DataSet &into) const
{
    into.open(m_db, HeadSelect + QStringLiteral("WHERE h.r_year = ? AND h.flag <> '1' ORDER BY h.r_date, h.sanad_no"),
              {m_year});
    into.first();
}

void VoucherReview::loadLines(DataSet &into, std::optional<int> number, const QString &orderField) const
{
    const QString field = orderField.trimmed().toLower();
    // The column name is joined into the statement, so it must come from the fixed list. "
    // Bedehkar " becomes bedehkar, and an unknown name falls back to radif.
    const QString order = LineColumns.contains(field) ? field : QStringLiteral("radif");
    into.setCalculatedFields(
        {QStringLiteral("moein_name"), QStringLiteral("mdes"), QStringLiteral("tafsily_name"), QStringLiteral("sharh")},
        calculateLineNames);
    into.setMoneyFields({QStringLiteral("bedehkar"), QStringLiteral("bestankar")});
    // Flags are compared as text: '2', '3' and '4' are greater than '1'. When another column leads
    // the order, radif follows it so that equal values keep the order of the voucher.
    into.open(m_db,
              QStringLiteral("SELECT * FROM mas_doc WHERE flag > '1' AND r_year = ? AND sanad_no = ? ORDER BY ") +
                  order + (order == QLatin1String("radif") ? QString() : QStringLiteral(", radif")),
              {m_year, number ? QVariant(*number) : QVariant(QMetaType(QMetaType::Int))});
    into.first();
}

// The try block spans the whole body, so a DbError from running the query or from reading its
// result goes through the overflow handling at the end.
VoucherReview::Totals VoucherReview::totals(int number) const
try {
    // TODO(accounts): sum_sanad of the account search procedures once they
    // are in; the same sums, asked here directly.
    QSqlQuery q =
        Db::exec(m_db,
                 QStringLiteral("SELECT %1, %2 FROM mas_doc WHERE flag > '1' AND r_year = ? AND sanad_no = ?")
                     .arg(Db::sumMoney(QStringLiteral("bedehkar")), Db::sumMoney(QStringLiteral("bestankar"))),
                 {m_year, number});
    Totals t;
    // An aggregate without grouping returns one row even if no line matches, so a voucher without
    // lines also comes through here.
    if (q.next()) {
        t.debit = Money::fromDb(q.value(0));
        t.credit = Money::fromDb(q.value(1));
    }
    return t;
} catch (const DbError &e) {
    Db::rethrowSumOverflow(e);
}

// Any other flag, including 1 for an issued voucher, gives an empty name.
QString VoucherReview::stateName(const QString &flag)
{
    const QString f = flag.trimmed();
    if (f == QLatin1String("2"))
        return ControlText::StateTemporary;
    if (f == QLatin1String("3"))
        return ControlText::StateConfirmed;
    if (f == QLatin1String("4"))
        return ControlText::StateFinal;
    return {};
}

// A missing voucher and one with a null flag both give an empty text. The two check methods rely
// on this and report either as missing.
QString VoucherReview::flagOf(int number) const
{
    const QVariant v = Db::scalar(m_db, QStringLiteral("SELECT flag FROM list_asnad WHERE r_year = ? AND sanad_no = ?"),
                                  {m_year, number});
    return v.isValid() ? v.toString().trimmed() : QString();
}

// State 3 is accepted as well as 2, so confirming a voucher twice is not refused here. Final
// vouchers get their own message, and issued ones are treated as missing.
void VoucherReview::checkConfirmable(int number) const
{
    const QString flag = flagOf(number);
    if (flag == QLatin1String("4"))
        throw UserError(ControlText::ConfirmFinalRefused);
    if (flag != QLatin1String("2") && flag != QLatin1String("3"))
        throw UserError(ControlText::VoucherMissing);
}

void VoucherReview::confirm(int number)
{
    TransactionGuard tx(m_db);
    // The final registration renumbers the year's vouchers under this lock:
    // the number checked below still names the same voucher when it is
    // confirmed.
    tx.lockNumbering(QStringLiteral("list_asnad:") + m_year);
    checkConfirmable(number);
    // Only a voucher still temporary or confirmed, head and lines alike.
    if (VoucherTables::confirmHead(m_db, m_year, number) != 1)
        throw UserError(ControlText::VoucherMissing);
    // Reached only when exactly one head was changed. Otherwise the exception leaves before the
    // commit, so head and lines do not end up in different states.
    VoucherTables::confirmLines(m_db, m_year, number);
    tx.commit();
}

// Accepts the same states as checkConfirmable, but explains the refusal of a final voucher in two
// lines.
void VoucherReview::checkReturnable(int number) const
{
    const QString flag = flagOf(number);
    if (flag == QLatin1String("4"))
        throw UserError(ControlText::ReturnFinalRefused1 + QLatin1Char('\n') + ControlText::ReturnFinalRefused2);
    if (flag != QLatin1String("2") && flag != QLatin1String("3"))
        throw UserError(ControlText::VoucherMissing);
}

void VoucherReview::returnToIssued(int number)
{
    TransactionGuard tx(m_db);
    tx.lockNumbering(QStringLiteral("list_asnad:") + m_year);
    // Tested after the lock is taken, for the same reason as in confirm: the number must still
    // mean the same voucher when it is changed.
    checkReturnable(number);
    // A count of 0 means that nothing was moved back. It is reported as a missing voucher rather
    // than as success.
    if (control_and_vakahi(m_db, m_year, number) == 0)
        throw UserError(ControlText::VoucherMissing);
    tx.commit();
}

int VoucherReview::setMark(const QList<LineRead> &lines, bool selected)
{
    TransactionGuard tx(m_db);
    // Final registration renumbers the year under this lock: while it is
    // held, the lines found below stay where they are. A line no longer the
    // one read (renumbered, deleted) refuses the whole mark: a voucher
    // number read before may now name another's voucher.
    tx.lockNumbering(QStringLiteral("list_asnad:") + m_year);
    // The first pass only compares and the second one writes. If the third of three chosen lines
    // has changed, the first two are not marked either.
    for (const LineRead &line : lines) {
        QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT sanad_no, radif FROM mas_doc WHERE r_year = ? AND id = ?"),
                               {m_year, QVariant::fromValue<qlonglong>(line.id)});
        if (!q.next())
            throw UserError(ControlText::VoucherMissing);
        // The id finds the row, but renumbering can change the voucher number on it, so both
        // visible values must still match what the user read.
        if (q.value(0).toInt() != line.number || q.value(1).toInt() != line.radif)
            throw UserError(ControlText::LineChangedMeanwhile);
    }
    // Adds up what each update reports, so the caller learns how many lines were really changed.
    int changed = 0;
    for (const LineRead &line : lines)
        changed += VoucherTables::setTransferMark(m_db, m_year, line.id, selected);
    tx.commit();
    return changed;
}

bool VoucherReview::accessCodeMatches(const QString &typed) const
{
    // Digits of any form: the secret box keeps them as typed.
    return InputRules::SameCode(
        typed, Db::scalar(m_db, QStringLiteral("SELECT access_code FROM setting ORDER BY k LIMIT 1")).toString());
}

// Names are in lower case because writeLineField lowers its argument before searching here. The
// columns that identify a line or carry its state (sanad_no, radif, flag) are absent, so a review
// edit cannot change them.
const QStringList &VoucherReview::editableLineFields()
{
    static const QStringList fields{QStringLiteral("t220"),     QStringLiteral("tafsily"),  QStringLiteral("moein"),
                                    QStringLiteral("name"),     QStringLiteral("bedehkar"), QStringLiteral("bestankar"),
                                    QStringLiteral("qty_bed"),  QStringLiteral("qty_bes"),  QStringLiteral("tafsily2"),
                                    QStringLiteral("tafsily3"), QStringLiteral("sarresid"), QStringLiteral("note"),
                                    QStringLiteral("atf1")};
    return fields;
}

void VoucherReview::writeLineField(const LineRead &line, const QString &fieldName, const QVariant &value)
{
    // The value is converted and validated in full before the transaction starts, so bad input is
    // refused without waiting for the numbering lock.
    const QString field = fieldName.trimmed().toLower();
    if (!editableLineFields().contains(field))
        throw UserError(QStringLiteral("اين ستون قابل ويرايش نمي باشد"));
    const QString text = value.toString().trimmed();
    QVariant bound;
    // Figures are read exactly (any digits and marks) or refused naming the
    // column; nothing that does not read becomes 0.
    if (field == QLatin1String("bedehkar") || field == QLatin1String("bestankar")) {
        const QString caption =
            field == QLatin1String("bedehkar") ? QStringLiteral("بدهکار") : QStringLiteral("بستانکار");
        // A blank amount is stored as zero, unlike a blank quantity or mark below, which is stored
        // as null.
        bound = Figures::amountOrZeroIfBlank(text, caption, Figures::Sign::NonNegative).toDb();
    } else if (field == QLatin1String("qty_bed") || field == QLatin1String("qty_bes")) {
        const QString caption =
            field == QLatin1String("qty_bed") ? QStringLiteral("مقدار وارده") : QStringLiteral("مقدار صادره");
        const auto quantity = Figures::optionalQuantity(text, caption, Figures::Sign::NonNegative);
        // The null carries the type Double so that the parameter fits the column although it has
        // no value.
        bound = quantity ? quantity->toDb() : QVariant(QMetaType(QMetaType::Double));
    } else if (field == QLatin1String("t220")) {
        const auto mark = Figures::optionalWhole(text, QStringLiteral("T220"), Figures::Sign::Any);
        // Tested before the cast to int: 3000000000 is above 2147483647 and is refused instead of
        // wrapping to a negative mark.
        if (mark && (*mark < std::numeric_limits<int>::min() || *mark > std::numeric_limits<int>::max()))
            throw UserError(Figures::MessageTooLarge.arg(QStringLiteral("T220")));
        bound = mark ? QVariant(int(*mark)) : QVariant(QMetaType(QMetaType::Int));
    } else if (field == QLatin1String("sarresid") && !text.isEmpty()) {
        // A due date is a Jalali date that exists.
        const QString date = InputRules::LatinDigits(text);
        // The date is checked and stored with Latin digits, whatever digits were typed. A blank
        // date skips this branch and becomes null in the last one.
        if (const QString wrong = DateValidationMessage(date); !wrong.isEmpty())
            throw UserError(wrong);
        bound = date;
    } else {
        // Must list each editable column that reaches this branch. For a name not in the table
        // value() returns 0, and the text would be cut to nothing.
        static const QHash<QString, int> widths{{QStringLiteral("tafsily"), 5},   {QStringLiteral("moein"), 5},
                                                {QStringLiteral("name"), 100},    {QStringLiteral("tafsily2"), 10},
                                                {QStringLiteral("tafsily3"), 10}, {QStringLiteral("sarresid"), 10},
                                                {QStringLiteral("note"), 50},     {QStringLiteral("atf1"), 50}};
        // Longer text is shortened without a message: "1234567" entered for tafsily is stored as
        // "12345". Blank input becomes null, not an empty text.
        bound = isBlank(value) ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text.left(widths.value(field)));
    }
    TransactionGuard tx(m_db);
    // Final registration renumbers the year under this lock: while it is
    // held, the line read below stays where it is.
    tx.lockNumbering(QStringLiteral("list_asnad:") + m_year);
    QSqlQuery q =
        Db::exec(m_db, QStringLiteral("SELECT sanad_no, radif, flag FROM mas_doc WHERE r_year = ? AND id = ?"),
                 {m_year, QVariant::fromValue<qlonglong>(line.id)});
    if (!q.next())
        throw UserError(ControlText::VoucherMissing);
    // Refuses the edit when the line has moved to another voucher or position since it was shown,
    // even though its id still exists.
    if (q.value(0).toInt() != line.number || q.value(1).toInt() != line.radif)
        throw UserError(ControlText::LineChangedMeanwhile);
    const QString flag = q.value(2).toString().trimmed();
    // The state is read from the line itself inside the transaction, so a voucher made final since
    // the window was opened is refused here.
    if (flag == QLatin1String("4"))
        throw UserError(ControlText::EditFinalRefused);
    if (flag != QLatin1String("2") && flag != QLatin1String("3"))
        throw UserError(ControlText::VoucherMissing); // issued: not under review
    // Ends the read before the same connection updates the row.
    q.finish();
    // The field name comes from the fixed list above.
    if (VoucherTables::setReviewedLineColumn(m_db, m_year, line.id, line.number, line.radif, field, bound) != 1)
        throw UserError(ControlText::LineChangedMeanwhile);
    tx.commit();
}

void VoucherReview::preparePrint(DataSet &heads, DataSet &lines, const QString &fromText, const QString &toText,
                                 const QString &userCode, const QString &shownNumber, const QString &shownDate) const
{
    bool okFrom = false;
    bool okTo = false;
    // Both ends accept any digit form. A range given backwards, such as 9 to 5, matches no voucher
    // and ends in the refusal below.
    const int from = InputRules::LatinDigits(fromText.trimmed()).toInt(&okFrom);
    const int to = InputRules::LatinDigits(toText.trimmed()).toInt(&okTo);
    if (!okFrom || !okTo)
        throw UserError(ControlText::VoucherMissing);
    heads.open(m_db,
               HeadSelect +
                   QStringLiteral("WHERE h.r_year = ? AND h.sanad_no >= ? AND h.sanad_no <= ? AND h.flag <> '1' "
                                  "ORDER BY h.sanad_no"),
               {m_year, from, to});
    // Refused before the hand-over row is written, so a failed request leaves the row of the
    // previous print as it was.
    if (heads.isEmpty())
        throw UserError(ControlText::VoucherMissing);
    heads.first();
    lines.setCalculatedFields(
        {QStringLiteral("moein_name"), QStringLiteral("mdes"), QStringLiteral("tafsily_name"), QStringLiteral("sharh")},
        calculateLineNames);
    lines.setMoneyFields({QStringLiteral("bedehkar"), QStringLiteral("bestankar")});
    // Sorted by voucher first, like the heads, so the lines of one voucher stay together across
    // the range.
    lines.open(m_db,
               QStringLiteral("SELECT * FROM mas_doc WHERE flag > '1' AND r_year = ? AND sanad_no >= ? "
                              "AND sanad_no <= ? ORDER BY sanad_no, radif"),
               {m_year, from, to});

    // The user's hand-over row: shown voucher, its date, the user's own
    // detail-account name and the number of lines.
    bool okUser = false;
    const qint64 user = userCode.trimmed().toLongLong(&okUser);
    QString userName;
    // A code outside the int range gets no name, because narrowing it could match another account.
    if (okUser && user >= INT_MIN && user <= INT_MAX)
        userName = Db::scalar(m_db, QStringLiteral("SELECT name FROM accountent WHERE r_year = ? AND code = ?"),
                              {m_year, int(user)})
                       .toString()
                       .trimmed();
    // The texts are cut to 100, 50 and 50 characters. The count covers the lines of all vouchers
    // in the range, not only those of the shown one.
    const QVariantList values{shownNumber.left(100), shownDate.left(50), userName.left(50),
                              QString::number(lines.rowCount())};
    TransactionGuard tx(m_db);
    // A user code that is not a number is filed under 0, so all such users share one row.
    const QVariant personel = QVariant::fromValue<qlonglong>(okUser ? user : 0);
    // Keeps one row per `personel`: the first print inserts it and later prints overwrite its four
    // values.
    Db::exec(m_db,
             QStringLiteral("INSERT INTO entegal (a, b, z, f, personel) VALUES (?, ?, ?, ?, ?) ON CONFLICT (personel) "
                            "DO UPDATE SET a = excluded.a, b = excluded.b, z = excluded.z, f = excluded.f"),
             values + QVariantList{personel});
    tx.commit();
}
