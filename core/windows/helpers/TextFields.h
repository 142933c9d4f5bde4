#pragma once
// The typing aids of fields: amount fields that regroup their digits, date
// fields that add their separators, and the kind of a line edit given in one
// call (see helpers/TextHelpers.h for the texts and checks behind them).

#include "helpers/TextHelpers.h"
#include "ui/InputRules.h"

#include <QObject>
#include <QString>
#include <Qt>

class QLineEdit;
class QWidget;

/// FormatNumberInput (helpers/TextHelpers.h) for a control: a line edit's
/// caret is also put at the end.
QString FormatNumberInput(const QString &text, bool group, QWidget *control);

/// Key-down handling shared by the date fields: when the field holds exactly
/// 4 or 7 characters and the key is not Backspace, "/" is appended and the
/// key becomes End (the typed character lands after the separator); then
/// Insert puts the session's date into the field. Works on line edits and
/// editable combo boxes; other controls are left alone.
void DateFieldKeyDown(QWidget *control, int &key, Qt::KeyboardModifiers shift);

/// Gives a line edit its kind in one call: the key filter of the kind (every
/// digit form read as Latin) and its typing aids. Code and Number take
/// `width` as their most characters when it is given; Date takes ten
/// characters and the aids of DateFieldFilter; Amount regroups its digits
/// through NumberInputFormatter. Text leaves the field free.
void SetFieldKind(QLineEdit *field, FieldKind kind, int width = 0);

/// An event filter that gives a line edit or an editable combo box the date
/// typing aids of DateFieldKeyDown, and the key filter of a date field.
/// Owned by the field.
class DateFieldFilter : public QObject {
    Q_OBJECT
public:
    /// Installs the filter on the field; returns it (owned by the field).
    static DateFieldFilter *install(QWidget *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DateFieldFilter(QObject *parent) : QObject(parent) {}
};

/// Makes a line edit an amount field: it takes only what an amount is
/// written with, its digits are regrouped by FormatNumberInput while the
/// user types, and the caret stays behind the same character it followed.
/// Owned by the field.
class NumberInputFormatter : public QObject {
    Q_OBJECT
public:
    static NumberInputFormatter *install(QLineEdit *field, bool group = true);

private:
    NumberInputFormatter(QLineEdit *field, bool group);
    void reformat(const QString &typed);

    QLineEdit *m_field;
    bool m_group;
};
