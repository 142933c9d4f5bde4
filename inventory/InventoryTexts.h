/*
 * Holds the fixed Persian texts of the inventory windows as shared constants: captions, questions,
 * refusals and fragments of longer messages. The save and question functions of ItemGroups and
 * Items throw them whole or join fragments around codes and names, so leading and trailing spaces
 * in a fragment are part of the finished message. InventoryMessages.h adds to the same namespace
 * and is included beside this header, so a name may be defined in only one of the two.
 */
#pragma once
// Texts of the inventory master windows, exactly as the program shows them
// (they mix Arabic and Persian forms of yeh and kaf on purpose). Generated;
// do not retype. Messages of our own follow the generated block in
// InventoryMessages.h.

#include <QString>

namespace InventoryText {
inline const QString WarehouseCaption = QStringLiteral("تعريف انبار");
inline const QString WarehouseIncomplete = QStringLiteral("اطلاعات را کامل کنيد");
inline const QString WarehouseDuplicate = QStringLiteral("کد تکراري مي باشد.ويرايش مورد تاييد است؟");
inline const QString WarehouseDelete = QStringLiteral("حذف انبار مورد تاييد است؟");
inline const QString WarehouseAccountantSame = QStringLiteral("انباردار و حسابدار يک نفر مي باشند");
inline const QString WarehouseAccountantApart = QStringLiteral("انبار داري و حسابداري انبار مجزا مي باشد");
inline const QString WarehousePriceType = QStringLiteral("نوع قيمت گذاري");
inline const QString WarehouseAccountKind = QStringLiteral("نوع تشخيص حساب");
inline const QString AccountIssueCredit = QStringLiteral("صادره");
inline const QString AccountCredit = QStringLiteral("بستانکار");
inline const QString AccountProductionDebit = QStringLiteral("بدهکار توليدي");
inline const QString AccountServiceDebit = QStringLiteral("بدهکار خدماتي");
inline const QString AccountAdminDebit = QStringLiteral("بدهکار اداري تشکيلاتي");
inline const QString AccountReceipt = QStringLiteral("وارده");
inline const QString UnitsCaption = QStringLiteral("ثبت واحد شمارش");
inline const QString UnitsIncomplete = QStringLiteral("اطلاعات را کامل وارد کنيد");
inline const QString UnitsConfirmEdit = QStringLiteral("ويرايش رديف مورد تاييد است");
inline const QString UnitsConfirmDelete = QStringLiteral("حذف مورد تاييد مي باشد");
inline const QString GroupsCaption = QStringLiteral("فرم ثبت گروه کالا");
// Thrown by ItemGroups::save() when `anbar` has no row with the given warehouse code; this is
// tested before the typed fields are looked at.
inline const QString GroupWarehouse = QStringLiteral("انبار را صحيح انتخاب نماييد");
inline const QString GroupIncomplete = QStringLiteral("اطلاعات را کامل وارد نماييد");
// Answers text that wholeNumber() cannot read, such as "1a" or "-5". A readable number of the
// wrong size gets the next message instead.
inline const QString GroupCodeNotNumber = QStringLiteral("کد بايد عدد باشد");
// Stands for the range 10 to 99 tested in ItemGroups::save(), so 7 and 100 both lead here.
inline const QString GroupCodeNotTwoDigits = QStringLiteral("کد بايد دو رقمي باشد");
// Opens both duplicateQuestion() and deleteQuestion() in ItemGroups, so a change here alters two
// dialogs. The code follows directly, with only the trailing spaces to separate them.
inline const QString GroupDuplicateHead = QStringLiteral("کد  ");
inline const QString GroupDuplicateMid = QStringLiteral(" تکراري مي باشد ");
// Starts the second paragraph of the duplicate question, and the stored name, not the newly typed
// one, is put after it. For code 12 the first paragraph is GroupDuplicateHead, "12" and
// GroupDuplicateMid.
inline const QString GroupDuplicatePrevious = QStringLiteral("شرح قبلي =  ");
inline const QString GroupDuplicateTail = QStringLiteral("        ويرايش مورد تاييد است       ");
// Middle paragraph of the delete question: head and code, a blank line, this with the group's
// name, another blank line, then GroupDeleteTail.
inline const QString GroupDeleteName = QStringLiteral("شرح =  ");
inline const QString GroupDeleteTail = QStringLiteral("       حذف مورد تاييد است       ");
inline const QString ItemsCaption = QStringLiteral("فرم ثبت کالا");
inline const QString ItemsCaptionTail = QStringLiteral(" ثبت کالا");
inline const QString ItemsDefinitionTab = QStringLiteral("تعريف کالا");
// Covers three cases in Items::checkGroup(): no group chosen, a blank group code field, and a
// chosen group with no row for that year and warehouse.
inline const QString ItemGroupWrong = QStringLiteral("گروه کالا را صحيح انتخاب نماييد");
// Items::save() puts a line break, ItemNameExistsCode and the code of the other item after this
// text, so the user can find the item that already has the name.
inline const QString ItemNameExists = QStringLiteral("کالایی با این شرح قبلا ثبت گردیده است");
inline const QString ItemNameExistsCode = QStringLiteral("    کد کالا    ");
inline const QString ItemAutoNumber = QStringLiteral("کد دهي خودکار مورد تاييد مي باشد؟");
// Raised for a blank name, location, opening quantity or opening amount, and for a blank serial
// when automatic numbering was not accepted. The user must therefore type 0 for an item without an
// opening.
inline const QString ItemIncomplete = QStringLiteral("اطلاعات را کامل نماييد");
inline const QString ItemUnit = QStringLiteral("واحد شمارش را از ليست انتخاب نماييد");
// First paragraph of a message in two parts. For group 12 the second one is ItemPrefixEqual, "12"
// and ItemPrefixTail, which tells the user the digits expected.
inline const QString ItemPrefix = QStringLiteral("دو رقم اول کد بايد با گروه کالا همخواني داشته باشد");
inline const QString ItemPrefixEqual = QStringLiteral("دورقم اول بايد برابر = ");
inline const QString ItemPrefixTail = QStringLiteral(" باشد ");
// This text and the three below it answer input that is no number at all. The matching captions
// further down name the field when Figures refuses a number for another reason, so each field
// needs both.
inline const QString ItemOpeningQty = QStringLiteral("تعدادي اول دوره را صحيح وارد نماييد");
inline const QString ItemMin = QStringLiteral("حداقل موجودي را صحيح وارد نماييد");
inline const QString ItemMax = QStringLiteral("حداکثر موجودي را صحيح وارد نماييد");
inline const QString ItemReorder = QStringLiteral("حد سفارش را صحيح وارد نماييد");
// Shown as a notice after the commit, not thrown: the item's other fields have been saved and only
// the opening kept its stored values.
inline const QString ItemFrozen = QStringLiteral("به علت انجام قیمت گذاری تغییر موجودی اول دوره ممکن نمی باشد");
// The wording points to the item below, so Items::deleteQuestion() has to put the code and the
// name on the lines after it.
inline const QString ItemDelete = QStringLiteral("حذف کالاي زير مورد تاييد مي باشد؟");
inline const QString ItemLastCode = QStringLiteral("آخرين کد");
inline const QString ItemLocation = QStringLiteral("مکان");
// This caption and the four after it are passed as the `field` argument when an item's figures are
// read.
inline const QString ItemOpeningQtyCaption = QStringLiteral("تعداد اول دوره");
inline const QString ItemOpeningAmountCaption = QStringLiteral("مبلغ اول دوره");
inline const QString ItemMinCaption = QStringLiteral("حداقل موجودي");
inline const QString ItemMaxCaption = QStringLiteral("حداکثر موجودي");
inline const QString ItemReorderCaption = QStringLiteral("حد سفارش");
inline const QString TypesCaption = QStringLiteral("تنظيمات ورود و خروج انبار");
inline const QString TypesTab =
    QStringLiteral("                  ثبت و تنظيمات ورود و خروج کالا از انبار             ");
inline const QString TemplateTab = QStringLiteral("تنظیمات سند حسابداری وارده یا صادره");
inline const QString TypeIncomplete = QStringLiteral("اطلاعات را کامل نماييد");
// The limits are written out inside this text and the next one, so a change to the accepted code
// ranges has to be made in the wording as well.
inline const QString TypeReceiptRange = QStringLiteral("کد قابل قبول براي ورود بين 11 تا 19 مي باشد");
inline const QString TypeIssueRange = QStringLiteral("کد قابل قبول براي خروج بين 31 تا 39 مي باشد");
// Has the same wording as WarehouseDuplicate but is a separate constant, so editing one leaves the
// other window's question as it was.
inline const QString TypeDuplicate = QStringLiteral("کد تکراري مي باشد.ويرايش مورد تاييد است؟");
inline const QString TypeDelete = QStringLiteral("حذف مورد تاييد است");
inline const QString DirectionIn = QStringLiteral("ورود");
inline const QString DirectionOut = QStringLiteral("خروج");
inline const QString KindPrefix = QStringLiteral(" نوع ");
inline const QString KindMain = QStringLiteral("اصلي");
inline const QString KindOther = QStringLiteral("ساير");
inline const QString RefNone = QStringLiteral("به عطف نياز ندارد");
inline const QString RefRequest = QStringLiteral("به درخواست خريد نياز دارد");
inline const QString RefAdvised = QStringLiteral("بهتر است به عنوان عطف وارد شود");
inline const QString RefOtherType = QStringLiteral("به حالت ديگري از ورود و خروج نياز دارد");
inline const QString PriceManual = QStringLiteral("دستي توسط کاربر");
inline const QString PriceStandard = QStringLiteral("دستي با جدول استاندارد");
inline const QString PriceSystem = QStringLiteral("سيستمي");
inline const QString TafsilyHead = QStringLiteral("تنها در سرفصل سند کافي مي باشد");
inline const QString TafsilyLines = QStringLiteral("در ريز رديف سند ذکر شود");
inline const QString CounterpartyGroup = QStringLiteral("گروه تفصيل");
inline const QString CounterpartyCaption = QStringLiteral("شرح تفضيل");
inline const QString ReferenceCaption = QStringLiteral("شرح عطف");
inline const QString Discount = QStringLiteral("تخفيف");
inline const QString Tax = QStringLiteral("ماليات");
inline const QString Invoice = QStringLiteral("فاکتور");
inline const QString OtherCosts = QStringLiteral("سایر هزینه ها");
inline const QString NotesInHead = QStringLiteral("ملاحظات فوق در سرفصل نمایش داده شوند");
inline const QString LineNoteCaption = QStringLiteral("شرح ملاحظات در ريز رديف");
inline const QString ItemDetail = QStringLiteral("تفصیل کالا");
inline const QString PlaceDetail = QStringLiteral("تفصیل محل");
inline const QString PriceBaseAverage = QStringLiteral("میانگین بها");
inline const QString PriceBaseHighest = QStringLiteral("بیشترین بها");
inline const QString PriceBaseLast = QStringLiteral("آخرین بها");
inline const QString CaseTypes = QStringLiteral("کد حالت وارده یا صادره");
inline const QString CasePercent = QStringLiteral("درصد");
inline const QString DiscountAccount = QStringLiteral("معین تخفیف");
inline const QString OtherCostsAccount = QStringLiteral("معین سایر هزینه ها");
inline const QString InputType = QStringLiteral("کد ورود برای این حالت صادره");
inline const QString Save = QStringLiteral("ثبت");
inline const QString Delete = QStringLiteral("حذف");
inline const QString Back = QStringLiteral("بازگشت");
} // namespace InventoryText
