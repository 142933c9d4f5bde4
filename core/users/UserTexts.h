/*
 * Holds the Persian wording of the users, grades, password-change and active-workstations windows,
 * apart from the rules and widgets. The fixed texts are inline QStrings, so the source files that
 * include this header share one object per text. They are built at program start, so a static
 * initialiser in another source file must not count on them being ready. The spelling uses the
 * Arabic yeh (ي), which QString treats as a different letter from the Persian one (ی); keep to it
 * in new texts, or searches and comparisons will not match. The limit MaxNameLength sits here
 * beside the message that quotes it.
 */
#pragma once
// Texts of the users, grades and password-change windows and of the
// active-workstations window.

#include <QString>

namespace UserText {
// Users window.
inline const QString OperatorCaption = QStringLiteral("تنظيمات کاربران");
// The blanks around this and the next three tab captions are part of the text and widen the tabs.
inline const QString NewUserTab = QStringLiteral("     ثبت کاربر جديد    ");
inline const QString RightsTab = QStringLiteral("     تعريف سطوح دسترسي    ");
inline const QString OperationsTab = QStringLiteral("      عملکردها   ");
inline const QString MenusTab = QStringLiteral("    منوها    ");
inline const QString Personnel = QStringLiteral("شماره پرسنلي");
inline const QString FirstName = QStringLiteral("نام");
inline const QString LastName = QStringLiteral("نام خانوادگي");
inline const QString UserName = QStringLiteral("نام کاربري");
inline const QString Password = QStringLiteral("رمز");
inline const QString PasswordRepeat = QStringLiteral("تکرار رمز عبور");
inline const QString Grade = QStringLiteral("سطح دسترسي");
inline const QString Save = QStringLiteral("ثبت");
inline const QString CheckUserName = QStringLiteral("کنترل وجود نام کاربري");
// Goes with NameCheck::Free, and the next text with NameCheck::Taken; the state NotTested has no
// text here.
inline const QString UserNameFree = QStringLiteral("استفاده مجاز مي باشد");
inline const QString UserNameTaken = QStringLiteral("اجازه استفاده وجود ندارد");
inline const QString SaveDefaultRights = QStringLiteral("ثبت سطح دسترسي پيش فرض");
inline const QString DeleteUser = QStringLiteral("حذف کاربر");
inline const QString FormColumn = QStringLiteral("نام فرم");
inline const QString Allowed = QStringLiteral("مجاز مي باشد");
inline const QString Grant = QStringLiteral("اعطاي مجوز");
inline const QString Revoke = QStringLiteral("ابطال مجوز");
// Explains the colour to the user: a menu shown in red is one that may not be seen. The colour
// used for refused menus and this sentence have to change together.
inline const QString RedMeansRefused = QStringLiteral("رنگ قرمز نشانه عدم اجازه مشاهده منو مي باشد");

inline const QString FillEverything = QStringLiteral("اطلاعات را کامل کنيد");
// Concerns the user name alone; NameRepeated below concerns the pair of first and last name.
inline const QString UserNameRepeated = QStringLiteral("نام کاربري تکراري مي باشد");
inline const QString PersonnelInvalid = QStringLiteral("شماره پرسنلي نامعتبر مي باشد");
// The 5 is written into the text, here and in NewUserNameShort and NewPasswordShort, so a new
// minimum length has to reach all three.
inline const QString TooShort = QStringLiteral("طول نام کاربري و رمز عبور نبايد از 5 حرف کمتر باشد");
inline const QString PersonnelLength = QStringLiteral("شماره پرسنلي را صحيح وارد نماييد");
inline const QString NameRepeated = QStringLiteral("کاربري با اين نام و نام خانوادگي قبلا ثبت شده است");
inline const QString PasswordMismatch = QStringLiteral("رمز ورود را صحيح وارد نماييد");
inline const QString GradeInvalid = QStringLiteral("سطح دسترسي را صحيح انتخاب نماييد");
inline const QString ConfirmEdit = QStringLiteral("ويرايش اطلاعات مورد تاييد است");
// saveDefaultRights() takes no confirmEdit callback, unlike saveUser(), so this question has to be
// answered before it is called. The same holds for ConfirmDeleteUser and deleteUser().
inline const QString ConfirmDefaultRights = QStringLiteral("ثبت سطح دسترسي کاربر به عنوان پيش فرض مورد تاييد است");
inline const QString ConfirmDeleteUser = QStringLiteral("حذف کاربر مورد تاييد است");
inline const QString UserLine = QStringLiteral("کاربر  ");
inline const QString GradeLine = QStringLiteral("سطح دسترسي  ");

// Grades window.
inline const QString GradeCaption = QStringLiteral("تعريف سطوح دسترسي");
inline const QString Code = QStringLiteral("کد");
inline const QString Description = QStringLiteral("شرح");
inline const QString Delete = QStringLiteral("حذف");
inline const QString FillFields = QStringLiteral("اطلاعات را کامل وارد نماييد");
inline const QString CodeNotNumber = QStringLiteral("کد بايد عدد باشد");
inline const QString ConfirmGradeEdit = QStringLiteral("ويرايش مورد تاييد است");
inline const QString ConfirmRowDelete = QStringLiteral("حذف رديف مورد تاييد است");

// Password change.
inline const QString PasswordCaption = QStringLiteral("تغيير رمز عبور");
inline const QString CurrentUserName = QStringLiteral("نام کاربري فعلي");
inline const QString NewUserName = QStringLiteral("نام کاربري جديد");
// Tells the user to leave the field empty to keep the present name, which is how
// PasswordChange::newUserName is read.
inline const QString NewUserNameHint = QStringLiteral("درصورت عدم نياز به تغيير در اين قسمت چيزي ننويسيد");
inline const QString OldPassword = QStringLiteral("رمز قبلي");
inline const QString NewPassword = QStringLiteral("رمز جديد");
inline const QString NewPasswordRepeat = QStringLiteral("تکرار رمز");
inline const QString SaveChanges = QStringLiteral("ثبت تغييرات");
inline const QString Cancel = QStringLiteral("انصراف");
// One text for a wrong name and a wrong password, so it does not tell which of the two failed.
inline const QString WrongCurrent = QStringLiteral("نام کاربري يا رمز فعلي صحيح نمي باشد");
inline const QString NewUserNameRepeated = QStringLiteral("نام کاربري جديد تکراري مي باشد");
inline const QString NewUserNameShort = QStringLiteral("نام  کاربري نبايد کمتر از 5 حرف باشد");
inline const QString NewPasswordShort = QStringLiteral("کلمه عبور نبايد کمتر از 5 حرف باشد");
inline const QString RepeatPassword = QStringLiteral("رمز را مجدد وارد کنيد");
inline const QString PasswordChanged = QStringLiteral("رمز با موفقيت تغيير يافت");

// Names are stored scrambled, eleven letters a character, in 500-character
// columns: longer names do not fit.
constexpr int MaxNameLength = 45;
// A function because the number is put in at run time: %1 becomes 45, and the message follows
// MaxNameLength. At eleven letters a character, 45 characters take 495 of the 500 places, while 46
// would need 506.
inline QString NameTooLong()
{
    return QStringLiteral("نام، نام خانوادگي و نام کاربري نبايد بيش از %1 حرف باشد").arg(MaxNameLength);
}

// Active workstations.
inline const QString ActiveCaption = QStringLiteral("ليست کاربران فعال نرم افزار");
inline const QString SwitchOff = QStringLiteral("غير فعال کردن کاربر");
inline const QString SwitchOn = QStringLiteral("فعال کردن کاربر");
// Worded like DeleteUser but kept apart, so that the workstation list and the users window can
// change their texts separately.
inline const QString RemoveRow = QStringLiteral("حذف کاربر");
inline const QString CannotSwitchOffSelf = QStringLiteral("شما مجاز به غير فعال کردن خود نمي باشيد");
inline const QString CannotRemoveSelf = QStringLiteral("شما مجاز به حذف کردن خود نمي باشيد");
} // namespace UserText
