#pragma once
// Level 3 of the account inquiry's detail levels.

#include "Unit_hesab_tafsily_for_moein.h"

class Tform_hesab_tafsil3y_for_moein : public DetailLevelWindow {
    Q_OBJECT
public:
    explicit Tform_hesab_tafsil3y_for_moein(QWidget *parent = nullptr);
};
