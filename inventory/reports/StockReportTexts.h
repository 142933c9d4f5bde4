/*
 * Holds the Persian texts for users as inline constants, so that including files share one
 * definition of each. Some are complete messages, while others are templates with numbered places
 * to fill or endings to be joined to a caption.
 */
#pragma once
// Captions and messages of the stock reports and the price-list import.

#include <QString>

namespace StockReportText {
// StockCard::open passes this text together with OpeningCaption when it reads the opening
// quantity.
inline const QString OpeningNotNumber = QStringLiteral("موجودي اول دوره کالا عدد نمي باشد");
inline const QString OpeningCaption = QStringLiteral("موجودي اول دوره");
inline const QString SubtotalWithoutKey = QStringLiteral("براي جمع گيري، حداقل يک ستون مرتب سازي را انتخاب نماييد");
inline const QString ColumnWithoutTypes = QStringLiteral("براي هر ستون حداقل يک حالت را انتخاب نماييد");
inline const QString SalesmanNotValid = QStringLiteral("تفصیل را صحیح وارد نمایید");
inline const QString CodesAndDatesRequired = QStringLiteral("کدها و تاريخها را کامل و صحيح وارد نماييد");
inline const QString CopyWholeYearOnly =
    QStringLiteral("اصلاح موجودي تنها براي کل سال مالي (از ابتدا تا پايان سال) امکان پذير است");
inline const QString CopyQuestion = QStringLiteral("ارقام اقلام انبار از خلاصه کاردکس اصلاح گردد؟");
inline const QString Unreachable = QStringLiteral("ارتباط به اينترنت در دسترس نمي باشد");
// %1 the table; %2 the columns it lacks
inline const QString RemoteTableMissing = QStringLiteral("جدول %1 در پايگاه انجمن وجود ندارد");
// The table name must be filled in before the list of columns.
inline const QString RemoteColumnsMissing = QStringLiteral("جدول %1 در پايگاه انجمن ستونهاي مورد انتظار را ندارد: %2");
inline const QString NotConnected = QStringLiteral("ابتدا برقراری اتصال را انجام دهيد");
inline const QString NoGroup = QStringLiteral("گروه کالا را انتخاب نماييد");
inline const QString NoWarehouse = QStringLiteral("انبار را انتخاب نماييد");
inline const QString CodeLengthInvalid = QStringLiteral("تعداد کرکتر مجاز کد کالا را صحيح وارد نماييد");
// Ends in a colon because the refused rows are to follow it.
inline const QString RowsRefused = QStringLiteral("رديفهاي زير پذيرفته نشد:");
// This and the next text begin with a space and have no subject: the caption of the field goes in
// front.
inline const QString FilterNotNumber = QStringLiteral(" را به صورت عدد وارد نماييد");
inline const QString FilterNotDate = QStringLiteral(" را صحيح وارد نماييد");

// Stock list and card
inline const QString CaptionList = QStringLiteral("ليست موجودي اقلام");
inline const QString TitleList = QStringLiteral("ليست اقلام انبار");
} // namespace StockReportText
