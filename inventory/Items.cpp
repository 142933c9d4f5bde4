/*
 * Numbers, checks, stores and deletes warehouse items, whose code is the group's two digits
 * followed by a serial. save() does its checks on the input first, then opens a transaction in
 * which it may draw a serial, inserts or updates the row and recomputes the balances. Openings get
 * special care, since the valuation builds on them: they change only under the valuation's lock
 * and stay as stored once openingsFrozen() holds. The small queries before save() supply the next
 * serial, the name clash and the group check.
 */
#include "Items.h"

#include "FigureFields.h"
#include "InventoryMessages.h"
#include "InventoryTexts.h"
#include "db/Database.h"
#include "db/RowEdits.h"
#include "valuation/Valuation.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"

namespace Items {

namespace {

// The first two digits of an item code, as text. Codes are positive.
const QString GroupOfCode = QStringLiteral("SUBSTR(CAST(code AS VARCHAR(20)), 1, 2)");

QVariant optionalNumber(const QString &text, const QString &field, const QString &message)
{
    // A blank limit becomes a typed null, which keeps "not set" apart from a typed 0.
    if (Figures::isBlank(text))
        return QVariant(QMetaType::fromType<double>());
    return FigureFields::quantity(text, field, Figures::Sign::NonNegative, message).toDb();
}

} // namespace

QString nextSerial(const QSqlDatabase &db, const QString &year, int warehouse, int group)
{
    // Takes the digits after the group prefix as a number: with 1200007 as the highest code of
    // group 12, the text "00007" reads as 7 and the next serial is 8, padded to five places. The
    // length condition leaves out codes of two digits or fewer, which have no serial to cast. A
    // group without such codes starts at 1.
    const QVariant max =
        Db::scalar(db,
                   QStringLiteral("SELECT MAX(CAST(SUBSTR(CAST(code AS VARCHAR(20)), 3) AS BIGINT)) FROM kala "
                                  "WHERE r_year = ? AND anbar = ? AND ") +
                       GroupOfCode + QStringLiteral(" = ? AND LENGTH(CAST(code AS VARCHAR(20))) > 2"),
                   {year, warehouse, QString::number(group)});
    const qint64 next = max.isValid() && !max.isNull() ? Db::toInt64(max) + 1 : 1;
    return PadWithZeros(QString::number(next), 5);
}

QVariant lastCode(const QSqlDatabase &db, const QString &year, int warehouse, int group)
{
    const QVariant v = Db::scalar(db,
                                  QStringLiteral("SELECT MAX(code) FROM kala WHERE r_year = ? AND anbar = ? AND ") +
                                      GroupOfCode + QStringLiteral(" = ?"),
                                  {year, warehouse, QString::number(group)});
    // MAX returns one row holding NULL when the group has no items; both that and a missing row
    // become an invalid QVariant.
    return v.isValid() && !v.isNull() ? QVariant(Db::toInt64(v)) : QVariant();
}

QVariant sameNameItem(const QSqlDatabase &db, const QString &year, int warehouse, qint64 code, const QString &name)
{
    // Spaces are removed on both sides, so names differing only in spacing count as the same. The
    // item's own code is excluded, or else saving an existing item again would clash with itself.
    // Of several matches the lowest code is returned.
    const QVariant v = Db::scalar(db,
                                  QStringLiteral("SELECT code FROM kala WHERE r_year = ? AND anbar = ? AND code <> ? "
                                                 "AND REPLACE(name, ' ', '') = ? ORDER BY code LIMIT 1"),
                                  {year, warehouse, code, RemoveSpaces(NormalizeKafYeh(name))});
    return v.isValid() ? QVariant(Db::toInt64(v)) : QVariant();
}

bool openingsFrozen(const QSqlDatabase &db, const QString &year, int warehouse)
{
    // A pure existence test: one matching `inout` row freezes the openings of the whole warehouse
    // for that year, not just those of the item involved.
    return Db::scalar(db,
                      QStringLiteral("SELECT 1 FROM inout WHERE r_year = ? AND anbar = ? AND flag = 3 AND type > 30 "
                                     "LIMIT 1"),
                      {year, warehouse})
        .isValid();
}

bool groupHasItems(const QSqlDatabase &db, const QString &year, int warehouse, int group)
{
    // Compares text with text, since the group is cut out of the code as characters.
    // ItemGroups::remove() relies on this to refuse a group in use.
    return Db::scalar(db,
                      QStringLiteral("SELECT 1 FROM kala WHERE r_year = ? AND anbar = ? AND ") + GroupOfCode +
                          QStringLiteral(" = ? LIMIT 1"),
                      {year, warehouse, QString::number(group)})
        .isValid();
}

void checkGroup(const QSqlDatabase &db, const Input &in)
{
    using namespace InventoryText;
    if (!in.group.isValid() || in.group.isNull() || in.groupCodeEdit.trimmed().isEmpty())
        throw UserError(ItemGroupWrong);
    if (!Db::scalar(db, QStringLiteral("SELECT 1 FROM kala_group WHERE r_year = ? AND anbar = ? AND code = ?"),
                    {in.year.toInt(), in.warehouse, in.group.toInt()})
             .isValid())
        throw UserError(ItemGroupWrong);
}

Saved save(const QSqlDatabase &db, const Input &in, bool autoNumber)
{
    using namespace InventoryText;
    // Comes first because the code, the serial and the lock key below are all built from the group
    // it checks.
    checkGroup(db, in);
    const int group = in.group.toInt();
    const QString groupText = QString::number(group);
    QString serial = Figures::normalized(in.serial);
    const bool automatic = serial.isEmpty() && autoNumber;
    if (!serial.isEmpty()) {
        // The code is read from the joined text, so zeros at the front of the serial keep their
        // place: group 12 with serial 00345 gives 1200345. The limit of 14 digits includes the
        // group's two.
        const std::optional<qint64> typed = FigureFields::wholeNumber(groupText + serial);
        if (!IsLatinDigits(serial) || !typed || (groupText + serial).size() > 14)
            throw UserError(ItemCodeNotNumber);
        const QVariant other = sameNameItem(db, in.year, in.warehouse, *typed, in.name);
        if (other.isValid())
            throw UserError(ItemNameExists + QStringLiteral("\n") + ItemNameExistsCode +
                            QString::number(other.toLongLong()));
    }
    if ((serial.isEmpty() && !automatic) || in.name.trimmed().isEmpty() || in.location.trimmed().isEmpty() ||
        in.openingQuantity.trimmed().isEmpty() || in.openingAmount.trimmed().isEmpty())
        throw UserError(ItemIncomplete);
    if (!in.unit.isValid() || in.unit.isNull())
        throw UserError(ItemUnit);
    if (Figures::normalized(in.groupCodeEdit) != groupText)
        throw UserError(ItemPrefix + QStringLiteral("\n\n") + ItemPrefixEqual + groupText + ItemPrefixTail);
    const Quantity fqty =
        FigureFields::quantity(in.openingQuantity, ItemOpeningQtyCaption, Figures::Sign::NonNegative, ItemOpeningQty);
    const QVariant rmin = optionalNumber(in.minimum, ItemMinCaption, ItemMin);
    const QVariant rmax = optionalNumber(in.maximum, ItemMaxCaption, ItemMax);
    const QVariant limit = optionalNumber(in.reorderLevel, ItemReorderCaption, ItemReorder);
    const Money famt =
        FigureFields::amount(in.openingAmount, ItemOpeningAmountCaption, Figures::Sign::NonNegative, ItemOpeningAmount);
    // The average cost (four places, halves to even) must fit before
    // anything is written.
    const Money average = FigureFields::perUnit(famt, fqty, 4);
    const QVariantList accounts = MasterValues::accounts(in.accounts);
    // Starts as a typed null, so a blank detail account is stored as NULL and not as 0.
    QVariant tafsil(QMetaType::fromType<int>());
    if (!in.detailAccount.trimmed().isEmpty()) {
        const std::optional<qint64> t = FigureFields::wholeNumber(in.detailAccount);
        // The largest value an int can hold; anything above it would not survive the cast below.
        if (!t || *t > 2147483647)
            throw UserError(ItemDetailAccount);
        tafsil = static_cast<int>(*t);
    }
    const QString name = NormalizeKafYeh(in.name).left(200);
    const QString location = in.location.left(30);

    Saved saved;
    TransactionGuard tx(db);
    if (automatic) {
        // The lock is taken before the highest serial is read, so two workstations numbering in
        // the same group cannot draw the same one. The key names year, warehouse and group, which
        // leaves other groups free to number at the same time.
        tx.lockNumbering(QStringLiteral("kala:%1:%2:%3").arg(in.year).arg(in.warehouse).arg(group));
        serial = nextSerial(db, in.year, in.warehouse, group);
        // The length check above covered only typed serials, so a drawn one is measured here.
        if ((groupText + serial).size() > 14)
            throw UserError(ItemCodeNotNumber);
    }
    saved.serial = serial;
    saved.code = (groupText + serial).toLongLong();
    const QVariantList key = {in.year, in.warehouse, saved.code};
    const QVariantList stored = Db::rowCached(
        db, QStringLiteral("SELECT fqty, famt FROM kala WHERE r_year = ? AND anbar = ? AND code = ?"), key);
    saved.added = stored.isEmpty();
    if (saved.added) {
        // The list must follow the column order: eleven values, the five accounts, then four more,
        // for 20 placeholders. The three average columns start from the opening figures.
        Db::exec(
            db,
            QStringLiteral("INSERT INTO kala (r_year, anbar, code, name, location, fqty, famt, rmin, rmax, \"limit\", "
                           "vahed, moeinbes, moeinbed7, moeinbed8, moeinbed9, moeinBedVaredeh, tafsil, eqtyAve, "
                           "eamtAve, fiAve) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            QVariantList{in.year, in.warehouse, saved.code, name, location, fqty.toDb(), famt.toDb(), rmin, rmax, limit,
                         in.unit} +
                accounts + QVariantList{tafsil, fqty.toDb(), famt.toDb(), average.toDb()});
    } else {
        // A NULL opening counts as changed even when 0 is typed, so the 0 gets written in its
        // place.
        bool openingChanged = stored.at(0).isNull() || Quantity::fromDb(stored.at(0)) != fqty ||
            Money::fromDb(stored.at(1)) != famt || stored.at(1).isNull();
        // Say 10 was shown and another workstation has since stored 12. Typing 10 keeps the 12,
        // typing 15 is refused, and typing 12 passes because it already equals what is stored.
        if (in.shownOpening) {
            // An opening typed as it was shown is not the user's change:
            // what another workstation stored meanwhile stays. One changed
            // here and there too is refused.
            const bool asShown = Db::sameStored(fqty.toDb(), in.shownOpening->first) &&
                Db::sameStored(famt.toDb(), in.shownOpening->second);
            if (asShown)
                openingChanged = false;
            else if (openingChanged &&
                     !(Db::sameStored(stored.at(0), in.shownOpening->first) &&
                       Db::sameStored(stored.at(1), in.shownOpening->second)))
                throw UserError(Db::rowChangedMessage());
        }
        if (openingChanged) {
            // The valuation run values the issues from the openings: an
            // opening changes only under the run's lock, taken before
            // anything of the item is written, and not once an issue is
            // valued.
            tx.lockNumbering(Valuation::lockKey(in.year, in.warehouse));
            // Asked only after the lock is held, so a valuation run under the same lock cannot
            // value an issue between this check and the update. A frozen opening is only flagged;
            // the updates below still save the other fields.
            if (openingsFrozen(db, in.year, in.warehouse)) {
                saved.openingFrozen = true;
            } else {
                Db::exec(db,
                         QStringLiteral("UPDATE kala SET fqty = ?, famt = ?, eqtyAve = ?, eamtAve = ?, fiAve = ? "
                                        "WHERE r_year = ? AND anbar = ? AND code = ?"),
                         QVariantList{fqty.toDb(), famt.toDb(), fqty.toDb(), famt.toDb(), average.toDb()} + key);
            }
        }
        Db::exec(db,
                 QStringLiteral("UPDATE kala SET name = ?, location = ? WHERE r_year = ? AND anbar = ? AND code = ?"),
                 QVariantList{name, location} + key);
        Db::exec(
            db,
            QStringLiteral("UPDATE kala SET rmin = ?, rmax = ?, \"limit\" = ?, vahed = ?, moeinbes = ?, moeinbed7 = ?, "
                           "moeinbed8 = ?, moeinbed9 = ?, moeinBedVaredeh = ?, tafsil = ? "
                           "WHERE r_year = ? AND anbar = ? AND code = ?"),
            QVariantList{rmin, rmax, limit, in.unit} + accounts + QVariantList{tafsil} + key);
    }
    // Runs after an insert and after an update, because both can change the opening. The balance
    // is opening plus both `i` columns minus both `o` columns: 10 + 5 + 0 - 3 - 0 gives 12.
    // COALESCE is needed since a single NULL would make the whole sum NULL.
    Db::exec(db,
             QStringLiteral("UPDATE kala SET "
                            "eqty = COALESCE(fqty, 0) + COALESCE(i1qty, 0) + COALESCE(i2qty, 0) - COALESCE(o1qty, 0) "
                            "- COALESCE(o2qty, 0), "
                            "eamt = COALESCE(famt, 0) + COALESCE(i1amt, 0) + COALESCE(i2amt, 0) - COALESCE(o1amt, 0) "
                            "- COALESCE(o2amt, 0) WHERE r_year = ? AND anbar = ? AND code = ?"),
             key);
    tx.commit();
    // Shown after the commit, so the transaction is not held open while the user reads the
    // message.
    if (saved.openingFrozen)
        ShowMessage(ItemFrozen);
    return saved;
}

QString deleteQuestion(qint64 code, const QString &name)
{
    return InventoryText::ItemDelete + QStringLiteral("\n") + QString::number(code) + QStringLiteral("\n") + name;
}

void remove(const QSqlDatabase &db, const QString &year, int warehouse, qint64 code)
{
    Db::exec(db, QStringLiteral("DELETE FROM kala WHERE r_year = ? AND anbar = ? AND code = ?"),
             {year, warehouse, code});
}

} // namespace Items
