/*
 * Turns a table of field descriptions into caption and line edit pairs in a grid, returning the
 * grid and both widget lists in table order. MakeFieldRows creates each edit and passes it to
 * SetKind for its input limits; DateRangeRows is a ready table of two dates built on it.
 * DateRangeKeys is a separate call, made once the widget that follows the two dates exists.
 */
#include "FieldRows.h"

#include "windows/helpers/TextFields.h"
#include "windows/kit/Controls.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace Kit {

QLineEdit *FieldRows::field(const QString &name) const
{
    for (QLineEdit *f : fields)
        if (f->objectName() == name)
            return f;
    return nullptr;
}

void SetKind(QLineEdit *edit, FieldKind kind, int width)
{
    if (kind == FieldKind::Text) {
        if (width > 0)
            edit->setMaxLength(width);
        return;
    }
    SetFieldKind(edit, kind, width);
}

FieldRows DateRangeRows(QWidget *parent)
{
    return MakeFieldRows(parent,
                         {{QStringLiteral("از تاريخ"), QStringLiteral("Edit1"), FieldKind::Date, 10},
                          {QStringLiteral("تا تاريخ"), QStringLiteral("Edit2"), FieldKind::Date, 10}},
                         2);
}

void DateRangeKeys(QLineEdit *from, QLineEdit *to, QWidget *run)
{
    EnterOrder({from, to, run});
    OnKey(to, [from, to](QKeyEvent *k) {
        if (k->key() != Qt::Key_Backspace || !to->text().isEmpty())
            return false;
        from->setFocus();
        return true;
    });
}

FieldRows MakeFieldRows(QWidget *parent, const QList<Field> &rows, int columns, QGridLayout *into, int firstRow)
{
    FieldRows made;
    made.grid = into ? into : new QGridLayout;
    // A count of 0 would divide by zero in the cell arithmetic below.
    columns = qMax(1, columns);
    for (int i = 0; i < rows.size(); ++i) {
        const Field &f = rows[i];
        QLineEdit *edit = Edit(parent, f.name, f.caption);
        SetKind(edit, f.kind, f.width);
        auto *caption = new QLabel(f.caption, parent);
        caption->setBuddy(edit);
        // A pair takes two grid columns: with columns = 2, i = 3 lands in row firstRow + 1,
        // caption in column 2 and edit in column 3.
        made.grid->addWidget(caption, firstRow + i / columns, 2 * (i % columns));
        made.grid->addWidget(edit, firstRow + i / columns, 2 * (i % columns) + 1);
        made.captions.append(caption);
        made.fields.append(edit);
    }
    return made;
}

} // namespace Kit
