/*
 * Supplies the common parts of a report window: access to the open connection, input checks that
 * hand the field's text to ReportInput, and builders that lay widgets out through the kit. The
 * builders write the created buttons and fields back through the member addresses a subclass
 * passes in, so those members are usable only after the builder has returned. A long run reports
 * through progress(), and runReport() sends the result to the output the window holds.
 */
#include "ReportWindow.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"
#include "ReportInput.h"
#include "ReportingTexts.h"
#include "windows/helpers/TextFields.h"
#include "windows/kit/Controls.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

ReportWindow::ReportWindow(const QString &instanceName, const QString &caption, QWidget *parent)
    : LedgerWindow(instanceName, caption, parent)
{}

QSqlDatabase ReportWindow::database()
{
    // A missing bank object and a closed connection end in the same DbError, so a caller that gets
    // a connection back need not test it for null.
    if (!bank() || !bank()->isConnected())
        throw DbError(QStringLiteral("اتصال به پایگاه داده برقرار نیست."));
    return bank()->connection();
}

// A user code that is not a number comes back as 0, not as an error.
qint64 ReportWindow::userCode() { return GetUserCode().toLongLong(); }

void ReportWindow::progress(QProgressBar *gauge, int done, int total)
{
    if (!gauge->isVisible()) {
        gauge->setMinimum(0);
        gauge->show();
    }
    // A range of 0 to 0 would turn the bar into a busy indicator, so an empty run counts as one
    // step: 0 of 0 shows as 0 of 1. A count past the end is held there, 7 of 5 showing as 5.
    gauge->setMaximum(qMax(1, total));
    gauge->setValue(qBound(0, done, qMax(1, total)));
    // Lets the bar repaint while the run holds the event loop. Clicks and keys stay queued
    // meanwhile, so they cannot start a second run inside this one.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ReportWindow::makeDateField(QLineEdit *edit)
{
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setAlignment(Qt::AlignCenter);
    SetFieldKind(edit, FieldKind::Date);
}

void ReportWindow::makeCodeField(QLineEdit *edit, int length)
{
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setAlignment(Qt::AlignCenter);
    SetFieldKind(edit, FieldKind::Code, length);
}

void ReportWindow::chainEnter(const QList<QWidget *> &chain) { Kit::EnterOrder(chain); }

QString ReportWindow::checkedDate(const QLineEdit *field, const QString &caption)
{
    return ReportInput::date(field->text(), caption);
}

QString ReportWindow::checkedCode(const QLineEdit *field, int digits, const QString &caption)
{
    return ReportInput::code(field->text(), digits, caption);
}

bool ReportWindow::runReport(const QString &templateName, const QVariantMap &values, const ReportDatasets &datasets)
{
    return RunReport(templateName, values, datasets, m_output, this);
}

QGroupBox *ReportWindow::optionColumn(const QString &title, const QList<Choice> &choices, int byDefault, bool stretch)
{
    QList<Kit::Option> options;
    for (const Choice &c : choices)
        options.append({c.name, c.caption});
    const Kit::OptionGroup group = Kit::Radios(this, {}, title, options, byDefault, Qt::Vertical);
    // Relies on the group holding its buttons in the order of `options`: index i then belongs to
    // the choice it was built from.
    for (int i = 0; i < choices.size(); ++i)
        *choices[i].button = static_cast<QRadioButton *>(group[i]);
    // The cast requires the group's layout to be a box layout; a grid or form layout here would be
    // undefined behaviour.
    if (stretch)
        static_cast<QBoxLayout *>(group.box->layout())->addStretch();
    return group.box;
}

QGroupBox *ReportWindow::columnChoice(QRadioButton **four, QRadioButton **six, QRadioButton **eight)
{
    return optionColumn({},
                        {{four, QStringLiteral("RadioButton1"), ReportingTexts::FourColumns},
                         {six, QStringLiteral("RadioButton2"), ReportingTexts::SixColumns},
                         {eight, QStringLiteral("RadioButton3"), ReportingTexts::EightColumns}});
}

Kit::FieldRows ReportWindow::fieldRows(const QList<FieldOf> &fields, int columns, QGridLayout *into, int firstRow)
{
    QList<Kit::Field> table;
    for (const FieldOf &f : fields)
        table.append(f.field);
    Kit::FieldRows rows = Kit::MakeFieldRows(this, table, columns, into, firstRow);
    for (int i = 0; i < fields.size(); ++i) {
        *fields[i].edit = rows[i];
        rows.captions[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (fields[i].field.kind != FieldKind::Text) {
            rows[i]->setLayoutDirection(Qt::LeftToRight);
            rows[i]->setAlignment(Qt::AlignCenter);
        }
    }
    return rows;
}

QLabel *ReportWindow::heading(const QString &text, qreal scale)
{
    // Named only: the accessible name follows the text when a mode retitles it.
    QLabel *label = Kit::Named(new QLabel(text, this), QStringLiteral("Label1"));
    label->setAlignment(Qt::AlignCenter);
    QFont big = label->font();
    // A font has either a pixel size or a point size, and the unset one reads as -1, so only the
    // one in use may be scaled. A 15 pixel font at scale 1.5 becomes 22, the fraction being cut
    // off.
    if (big.pixelSize() > 0)
        big.setPixelSize(int(big.pixelSize() * scale));
    else
        big.setPointSizeF(big.pointSizeF() * scale);
    big.setBold(true);
    label->setFont(big);
    return label;
}

QProgressBar *ReportWindow::gauge(const QString &name)
{
    auto *bar = Kit::Named(new QProgressBar(this), name);
    bar->setFormat(QStringLiteral("%p%"));
    bar->hide();
    return bar;
}

QHBoxLayout *ReportWindow::buttonRow(const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    for (QPushButton *b : buttons)
        row->addWidget(b);
    row->addStretch();
    return row;
}

QRadioButton *Radio(const QString &name, const QString &text, QWidget *parent)
{
    return Kit::Radio(parent, name, text);
}

QLineEdit *Edit(const QString &name, QWidget *parent) { return Kit::Edit(parent, name); }
