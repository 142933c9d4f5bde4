/*
 * Sets up the shared detail-level window as level 3, under its own name and caption.
 */
#include "Unit_hesab_tafsil3y_for_moein.h"

#include "inquiry/InquiryTexts.h"

Tform_hesab_tafsil3y_for_moein::Tform_hesab_tafsil3y_for_moein(QWidget *parent)
    : DetailLevelWindow(3, QStringLiteral("form_hesab_tafsil3y_for_moein"), InquiryTexts::CaptionTafsily3, parent)
{}
