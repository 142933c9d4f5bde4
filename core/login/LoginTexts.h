/*
 * Holds the Persian captions and messages of the login, the first-user form and the generated
 * menus as shared constants. As inline variables they exist once in the program, however many
 * sources include the header. They are set up during static initialisation, so the initialiser of
 * another global cannot count on finding them ready. Spaces at either end belong to a text, as do
 * the Arabic or Persian forms of its letters.
 */
#pragma once
// Texts of the login, the year switch and the menus built at login.
// Generated from the system's own texts; do not retype them.

#include <QString>

namespace LoginText {
inline const QString LoginCaption = QStringLiteral("شماره پرسنلي و رمز عبور را وارد نماييد");
inline const QString UserNameLabel = QStringLiteral("نام کاربري");
inline const QString PasswordLabel = QStringLiteral("رمز عبور");
inline const QString CompanyLabel = QStringLiteral("شرکت");
inline const QString YearLabel = QStringLiteral("سال مالي");
// One message for both cases, like the single -1 of authenticate(), so it does not tell whether
// the name or the password was wrong.
inline const QString WrongCredentials = QStringLiteral("نام کاربري يا رمز عبور مورد تاييد نمي باشد");
inline const QString WorkstationRefused = QStringLiteral("شما مجوز لازم براي ورود به نرم افزار را نداريد");
inline const QString MainCaption = QStringLiteral("سيستم جامع حسابداري لودرین");
inline const QString YearMissing = QStringLiteral("سال مالي مذکور وجود ندارد");
inline const QString Enter = QStringLiteral("ورود");
inline const QString NextYear = QStringLiteral("سال مالي بعد");
inline const QString PreviousYear = QStringLiteral("سال مالي قبل");
inline const QString Cancel = QStringLiteral("انصراف");
inline const QString CloseSign = QStringLiteral("X");
inline const QString PersonnelNumber = QStringLiteral("شماره پرسنلي");
inline const QString FirstName = QStringLiteral("نام");
inline const QString LastName = QStringLiteral("نام خانوادگي");
inline const QString Password = QStringLiteral("رمز");
inline const QString PasswordRepeat = QStringLiteral("تکرار رمز عبور");
inline const QString Save = QStringLiteral("ثبت");
// The first answer of checkFirstUser(): a required field is empty or holds only spaces.
inline const QString FillEverything = QStringLiteral("اطلاعات را کامل کنيد");
// Given when the text is not a whole number, as with "12a45"; a number of the wrong length, such
// as "1234", gets PersonnelLength in a later check.
inline const QString PersonnelInvalid = QStringLiteral("شماره پرسنلي نامعتبر مي باشد");
// The 5 is written into the text and also stands in checkFirstUser(), so the two have to change
// together.
inline const QString TooShort = QStringLiteral("طول نام کاربري و رمز عبور نبايد از 5 حرف کمتر باشد");
inline const QString PersonnelLength = QStringLiteral("شماره پرسنلي را صحيح وارد نماييد");
// Answers two typed passwords that differ in their credential form; no stored password is
// involved.
inline const QString PasswordMismatch = QStringLiteral("رمز ورود را صحيح وارد نماييد");
inline const QString CompanyFirstPart = QStringLiteral("قسمت اول نام");
inline const QString CompanySecondPart = QStringLiteral("قسمت دوم نام");
inline const QString YearStart = QStringLiteral("شروع");
inline const QString YearEnd = QStringLiteral("پايان");
inline const QString YearTab = QStringLiteral("    سال مالي   ");
inline const QString CompanyTab = QStringLiteral("    ثبت شرکت   ");
inline const QString N105 = QStringLiteral("  انبارداري   ");
inline const QString N400 = QStringLiteral("ورود کالا به انبار");
inline const QString N401 = QStringLiteral("خروج کالا از انبار");
inline const QString N36 = QStringLiteral("درخواست خريد");
inline const QString N500 = QStringLiteral(" گزارشات انبار ");
inline const QString N50 = QStringLiteral("ليست اقلام");
// This text has the Persian yeh (ی) where N50 and N51 have the Arabic one (ي). They are different
// characters, so a plain text comparison across the two spellings fails.
inline const QString N501 = QStringLiteral("ورود یا خروج اقلام بصورت ادواری برای هر تفصیل");
inline const QString N502 = QStringLiteral("ورود یا خروج اقلام بصورت ادواری");
inline const QString N503 = QStringLiteral("خلاصه کاردکس کالا");
inline const QString N504 = QStringLiteral("خلاصه کاردکس کالا ریالی");
inline const QString N51 = QStringLiteral("گزارشگيري تلفيقي از وارده ها و صادره ها");
inline const QString N52 = QStringLiteral("گزارشگيري تلفيقي از اقلام");
inline const QString N53 = QStringLiteral("گزارشگيري تلفيقي از يک حالت وارده با صادره");
inline const QString N521 = QStringLiteral("گزارش سه ستونه کنترلی");
inline const QString N33 = QStringLiteral(" اطلاعات پايه ");
inline const QString N34 = QStringLiteral("گروه کالا");
inline const QString N35 = QStringLiteral(" کالا");
inline const QString N350 = QStringLiteral(" ثبت بهای  فروش ");
inline const QString N37 = QStringLiteral("تنظيمات ورود و خروج کالا از انبار");
inline const QString N371 = QStringLiteral("ثبت فرمول ساخت - برای محصولات تولیدی");
inline const QString N32 = QStringLiteral(" گزارشها ");
inline const QString N800 = QStringLiteral("  حسابداري انبار ");
inline const QString N80 = QStringLiteral("قيمت گذاري اسناد صادره و صدور سند حسابداري انبار");
inline const QString N82 = QStringLiteral("برگشت آخرين سند صادره مالي در انبار");
inline const QString N103 = QStringLiteral("گزارش هاي روز شمار");
inline const QString DayCountTab = QStringLiteral("   گزارشات روزشمار    ");
inline const QString DayCountLabel = QStringLiteral("گزارشات  ويژه");
inline const QString ReportsLabel = QStringLiteral("گزارشات");
// Differs from N50 only by its leading space, yet the two strings are not equal. Btn51 to Btn53
// are shorter wordings of N51 to N53.
inline const QString Btn50 = QStringLiteral(" ليست اقلام");
inline const QString Btn51 = QStringLiteral(" وارده ها و صادره ها");
inline const QString Btn52 = QStringLiteral(" تلفيقي از اقلام");
inline const QString Btn53 = QStringLiteral(" تلفيقي براي يک حالت");
inline const QString BaseLabel = QStringLiteral("اطلاعات پايه");
inline const QString Btn34 = QStringLiteral("گروه کالا");
inline const QString Btn35 = QStringLiteral(" کالا");
// Same words as N400, and IssuesLabel the same as N401, but separate constants: a change to one
// does not reach the other.
inline const QString ReceiptsLabel = QStringLiteral("ورود کالا به انبار");
inline const QString IssuesLabel = QStringLiteral("خروج کالا از انبار");
} // namespace LoginText
