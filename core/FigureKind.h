#pragma once
// What a column of a table model holds, as the one workbook export reads it:
// a model answers headerData(column, Qt::Horizontal, FigureKindRole) with
// the FigureKind of the column (as an int). A column that answers nothing is
// written as its values come: numbers as numbers, the rest as text.

#include <Qt>

enum class FigureKind {
    Unknown = 0,
    Text,      ///< written as the text the grid shows
    Amount,    ///< money as stored: a 64-bit integer of ten-thousandths of a rial
    RialsText, ///< money kept as the text of rials ("2000000", "-1250.25")
    Quantity,  ///< a quantity of four decimals (a number or its plain text)
    Number,    ///< a document number, a count, a priority, a time: a number at its stored places
    Code,      ///< a code kept as typed ("08", "0801", "00012"): text, its leading zeros kept
    Date,      ///< a Jalali date ("1405/01/15"): text
};

inline constexpr int FigureKindRole = Qt::UserRole + 0x4b46;
