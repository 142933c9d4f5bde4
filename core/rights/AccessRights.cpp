/*
 * Gives windows and their guarded actions numbers in the database and decides whether a user may
 * run an action. The code returned by RegisterForm is what CheckAccess later takes as formCode;
 * the operation gets its own number on its first check, and both numbers joined as text form the
 * key looked up in OpAccess. The short overloads pass the shared connection, and for checks the
 * session's user, to the full ones.
 */
#include "rights/AccessRights.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"
#include "ui/MessageService.h"

#include <QVariant>

QString AccessRefusedMessage() { return QStringLiteral("سطح دسترسي محدود شده مي باشد"); }

QString RegisterForm(const QSqlDatabase &db, const QString &formName, const QString &caption)
{
    TransactionGuard tx(db);
    // Taken before the lookup, so that two callers registering the same new window cannot both
    // miss it and insert it twice.
    tx.lockNumbering(QStringLiteral("FormList"));
    const QVariant code = Db::scalar(db, QStringLiteral("SELECT Fcode FROM FormList WHERE name = ?"), {formName});
    // A known window keeps its code, so rights stored under that code still apply.
    if (code.isValid()) {
        Db::exec(db, QStringLiteral("UPDATE FormList SET caption = ? WHERE Fcode = ?"), {caption.left(200), code});
        tx.commit();
        return code.toString();
    }
    // An empty table gives 111 + 1 = 112; a largest code of 120 gives 121.
    const int next = Db::scalar(db, QStringLiteral("SELECT COALESCE(MAX(Fcode), 111) + 1 FROM FormList")).toInt();
    Db::exec(db, QStringLiteral("INSERT INTO FormList (Fcode, name, caption) VALUES (?, ?, ?)"),
             {next, formName.left(50), caption.left(200)});
    tx.commit();
    return QString::number(next);
}

QString RegisterForm(const QString &formName, const QString &caption)
{
    return RegisterForm(bank()->connection(), formName, caption);
}

bool CheckAccess(const QSqlDatabase &db, const QString &userCode, int userGrade, const QString &formCode,
                 const QString &operationName, const QString &operationCaption)
{
    bool ok = false;
    const int fcode = formCode.toInt(&ok);
    if (!ok)
        throw DbError(QStringLiteral("کد فرم برای بررسی دسترسی نامعتبر است"));
    int bcode = 0;
    {
        // The block ends the transaction before the decision, so no lock is held while a refusal
        // message waits for the user.
        TransactionGuard tx(db);
        tx.lockNumbering(QStringLiteral("OperationList"));
        const QVariant found = Db::scalar(
            db, QStringLiteral("SELECT bcode FROM OperationList WHERE name = ? AND Fcode = ?"), {operationName, fcode});
        if (found.isValid()) {
            bcode = found.toInt();
        } else {
            // Numbers run per form: the first is 10 + 1 = 11, and after 11 and 12 comes 13.
            bcode =
                Db::scalar(db, QStringLiteral("SELECT COALESCE(MAX(bcode), 10) + 1 FROM OperationList WHERE Fcode = ?"),
                           {fcode})
                    .toInt();
            Db::exec(db, QStringLiteral("INSERT INTO OperationList (Fcode, bcode, name, caption) VALUES (?, ?, ?, ?)"),
                     {fcode, bcode, operationName.left(50), operationCaption.left(200)});
        }
        tx.commit();
    }
    // Decided only after registration, so an operation first used by grade 0 is still listed.
    if (userGrade == 0)
        return true;
    const QVariant flag = Db::scalar(db, QStringLiteral("SELECT flag FROM OpAccess WHERE opcode = ? AND ocode = ?"),
                                     {userCode.toLongLong(), QString::number(fcode) + QString::number(bcode)});
    if (!flag.isValid() || Db::toBool(flag))
        return true;
    ShowMessage(AccessRefusedMessage());
    return false;
}

bool CheckAccess(const QString &formCode, const QString &operationName, const QString &operationCaption)
{
    return CheckAccess(bank()->connection(), Session().userCode, Session().userGrade, formCode, operationName,
                       operationCaption);
}
