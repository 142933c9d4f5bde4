/*
 * Holds the captions, column headings, questions and help lines of the cost-centre windows, some
 * of which also serve as field names in error messages. The constants are inline, so all files
 * that include the header share one object for each text.
 */
#pragma once
// Texts of the cost-centre windows, exactly as the program shows them (they
// mix Arabic and Persian forms of yeh and kaf on purpose). Generated; do not
// retype.

#include <QString>

namespace CostText {
inline const QString BasesCaption = QStringLiteral("ويرايش مباني تسهيم سربار");
inline const QString TableCaption = QStringLiteral("جدول تسهيم سربار");
inline const QString MenuBases = QStringLiteral("2-تعريف مراکز هزينه و نوع تسهيم");
inline const QString YearTitle = QStringLiteral(" ثبت مقادير تسهيم سربار در مراکز هزينه");
inline const QString MonthTitle = QStringLiteral(" ثبت مقادير تسهيم سربار در مراکز هزينه ماه ");
inline const QString CentreCode = QStringLiteral("کد مرکز هزينه");
inline const QString CentreName = QStringLiteral("شرح مرکز هزينه");
// Serves as a grid heading and as the field name that CostCentres::priority puts in its refusals,
// so both change together.
inline const QString Priority = QStringLiteral("اولويت");
inline const QString Basis = QStringLiteral("ماخذ تسهيم سربار");
inline const QString CentreType = QStringLiteral("نوع مرکز هزينه");
inline const QString NoteTitle = QStringLiteral("معين حذب يا تسهيم سربار");
// Shares its name with the struct CostCentres::Recheck; code that uses this namespace unqualified
// has to write the struct's name in full.
inline const QString Recheck = QStringLiteral("کنترل مجدد مراکز هزينه");
inline const QString DeleteCentre = QStringLiteral("حذف مرکز هزينه");
// The window adds a line break and the centre's name after this question.
inline const QString DeleteCentreAsk = QStringLiteral("حذف مرکز  هزينه مورد تاييد مي باشد");
inline const QString Help = QStringLiteral("&راهنما");
inline const QString Export = QStringLiteral("انتقال جدول به نرم افزار Excel  ");
inline const QString ExportCaption = QStringLiteral("ارسال به اکسل");
inline const QString QuantityPrefix = QStringLiteral(" مقدار ---");
// Names the field when setQuantity refuses a typed quantity.
inline const QString Quantity = QStringLiteral("مقدار");
inline const QString DateText = QStringLiteral(" تاريخ :");
// The help lines are shown one below the other in numbered order, and some sentences run on into
// the next line, as here into Help2, so none can be moved or dropped alone.
inline const QString Help1 =
    QStringLiteral("با فشردن دکمه کنترل مجدد مراکز هزينه ، مراکز هزينه از قسمت حسابهاي تفصيلي");
inline const QString Help2 = QStringLiteral("به صورت خودکار به اين قسمت افزوده ميگردند.");
inline const QString Help3 = QStringLiteral(" نوع مرکز : توليدي ،  خدماتي يا اداري تشکيلاتي  مي باشد.");
inline const QString Help4 =
    QStringLiteral("ماخذ تسهيم: در اين قسمت بايد مشخص گردد که مرکز هزينه جذب کننده سربار مي باشد");
inline const QString Help5 = QStringLiteral("يا هزينه اين مرکز به يک يا چند مرکز ديگر بايد منتقل گردد.");
inline const QString Help6 = QStringLiteral("بسته به نوع مرکز يکي از حالتهاي تيد انتخاب گردد.سهيم با");
inline const QString Help7 =
    QStringLiteral("اولويت: ترتيب محاسبه هزينه ها و تسهيم در اين قسمت مشخص ميگردد. از اولويت 1 به");
inline const QString Help8 = QStringLiteral("اولويت بزرگ محاسبه انجام ميگردد.");
// The way back out of a report window, as the others name it.
inline const QString Back = QStringLiteral("بازگشت");
} // namespace CostText
