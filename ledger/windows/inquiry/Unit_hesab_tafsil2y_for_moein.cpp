/*
 * Sets up the shared detail-level window as level 2, under its own name and caption.
 */
#include "Unit_hesab_tafsil2y_for_moein.h"

#include "inquiry/InquiryTexts.h"

Tform_hesab_tafsil2y_for_moein::Tform_hesab_tafsil2y_for_moein(QWidget *parent)
    : DetailLevelWindow(2, QStringLiteral("form_hesab_tafsil2y_for_moein"), InquiryTexts::CaptionTafsily2, parent)
{}
