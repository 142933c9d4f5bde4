/*
 * Builds the invoice messages that carry a value from the caller, such as an account code, a role
 * or a note's number.
 */
#include "invoices/InvoiceTexts.h"

#include "ui/MessageService.h"

namespace InvoiceText {

// The account's name stands on a line of its own between the explanation and the request to
// complete the data.
QString DetailWithoutPerson(const QString &detailName)
{
    return QStringLiteral("این شماره مربوط به تفصیلی به شرح زیر می باشد") + QLatin1Char('\n') + detailName +
        QLatin1Char('\n') +
        QStringLiteral(
               "سایر اطلاعات آن را کامل نمایید. در زمان ثبت فاکتور اطلاعات این تفصیل در جدول مربوطه ثبت میگردد.");
}

QString PersonExists(const QString &code)
{
    return QStringLiteral("این شخص قبلا با شماره تفصیلی  ") + code + QStringLiteral(" ثبت شده است");
}

QString AccountNotSet(const QString &role)
{
    return QStringLiteral("حساب «%1» در تنظیمات سیستم تعیین نشده است و سند فاکتور ثبت نشد").arg(role);
}

QString NoteCaption(int n) { return QStringLiteral("ملاحظات %1").arg(n); }

// The note's number fills %1, and the sample kind fills %2 through Isolate, as Latin text inside a
// Persian sentence.
QString BadDetailKind(int n)
{
    return QStringLiteral("نوع «ملاحظات %1» باید T و پس از آن کد گروه های تفصیلی با کاما باشد، مثلا: %2")
        .arg(n)
        .arg(Isolate(QStringLiteral("T1,2,5")));
}

QString NoteNameTitle(const QString &label) { return QStringLiteral("شرح ") + label; }

QString FilterNotNumber(const QString &caption) { return QStringLiteral("«%1» باید عدد باشد").arg(caption); }

} // namespace InvoiceText
