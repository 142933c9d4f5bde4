#pragma once
// Field rows from a table: each row a caption and a line edit of a kind
// (a code of N digits, a whole number, an amount, a Jalali date, a text of
// N characters), laid out right to left in a grid. Each field gets the key
// filter of its kind through SetFieldKind, and with it the one digit rule.
//
//     Kit::FieldRows rows = Kit::MakeFieldRows(this, {
//         {"کد", "Edit1", FieldKind::Code, 2},
//         {"شرح", "Edit2", FieldKind::Text, 50},
//     });
//     layout->addLayout(rows.grid);

#include "ui/InputRules.h"

#include <QList>
#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace Kit {

/// One row of a field table.
struct Field {
    QString caption;
    QString name;
    FieldKind kind = FieldKind::Text;
    int width = 0; ///< digits of a code or number, characters of a text; 0 leaves it free
};

struct FieldRows {
    QGridLayout *grid = nullptr;
    QList<QLabel *> captions;
    QList<QLineEdit *> fields;

    /// The field named `name`, null when none is.
    QLineEdit *field(const QString &name) const;
    QLineEdit *operator[](int i) const { return fields.at(i); }
};

/// Makes one line edit per row (named, its caption as accessible name, its
/// kind set) and its caption label, `columns` pairs of caption and field to
/// a grid row; the window's right-to-left direction puts the first caption
/// on the right. The rows go into `into` from its row `firstRow` when it is
/// given (a grid that also holds other controls), else into a new grid.
FieldRows MakeFieldRows(QWidget *parent, const QList<Field> &rows, int columns = 1, QGridLayout *into = nullptr,
                        int firstRow = 0);

/// "از تاريخ" (Edit1) and "تا تاريخ" (Edit2), two Jalali dates on one row.
FieldRows DateRangeRows(QWidget *parent);
/// Enter goes from `from` to `to` to `run`; Backspace in an empty `to` goes
/// back to `from`.
void DateRangeKeys(QLineEdit *from, QLineEdit *to, QWidget *run);

/// A line edit of a kind: SetFieldKind, with a text's width as its most
/// characters.
void SetKind(QLineEdit *edit, FieldKind kind, int width = 0);

} // namespace Kit
