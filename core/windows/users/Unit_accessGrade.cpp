/*
 * Lists the access grades in a grid and adds, renames or deletes them through UserRules on the
 * shared connection. Leaving the code field looks up its description; the save and delete buttons
 * first ask allowed(), then do their work inside runAction and end with reload, so the grid shows
 * what the database holds.
 */
#include "windows/users/Unit_accessGrade.h"

#include "Figures.h"
#include "Unit_bank_hesabdari.h"
#include "users/UserRules.h"
#include "users/UserTexts.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"

#include <limits>
#include <QEvent>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

Tform_accessGrade::Tform_accessGrade(QWidget *parent)
    : KitWindow(QStringLiteral("form_accessGrade"), UserText::GradeCaption, parent)
{
    auto *layout = new QVBoxLayout(this);
    Kit::FieldRows rows = Kit::MakeFieldRows(this,
                                             {
                                                 {UserText::Code, QStringLiteral("Edit1"), FieldKind::Number, 9},
                                                 {UserText::Description, QStringLiteral("Edit2"), FieldKind::Text, 50},
                                             });
    m_code = rows.field(QStringLiteral("Edit1"));
    m_name = rows.field(QStringLiteral("Edit2"));
    layout->addLayout(rows.grid);
    auto *buttons = new QHBoxLayout;
    m_save = Kit::Button(this, QStringLiteral("BitBtn1"), UserText::Save);
    m_delete = Kit::Button(this, QStringLiteral("BitBtn2"), UserText::Delete);
    buttons->addWidget(m_save);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    m_grid = new QTableView(this);
    Kit::Name(m_grid, QStringLiteral("DBGrid1"), UserText::GradeCaption);
    m_grid->setModel(&m_grades);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid, 1);
    m_grades.setTitle(QStringLiteral("code"), UserText::Code);
    m_grades.setTitle(QStringLiteral("name"), UserText::Description);

    Kit::EnterOrder({m_code, m_name, m_save});
    connect(m_save, &QPushButton::clicked, this, &Tform_accessGrade::BitBtn1Click);
    connect(m_delete, &QPushButton::clicked, this, &Tform_accessGrade::BitBtn2Click);
    connect(m_code, &QLineEdit::editingFinished, this, &Tform_accessGrade::Edit1Exit);
    resize(460, 420);
}

void Tform_accessGrade::activated()
{
    m_code->setFocus();
    runAction([this] { reload(); });
}

void Tform_accessGrade::reload()
{
    // Without a connection the grid keeps what it shows.
    if (!bank() || !bank()->isConnected())
        return;
    m_grades.open(bank()->connection(), QStringLiteral("SELECT code, name FROM AccessGrade ORDER BY code"));
}

void Tform_accessGrade::Edit1Exit()
{
    const std::optional<qint64> code = Figures::tryWhole(m_code->text(), {}, Figures::Sign::NonNegative, nullptr);
    // The upper bound is tested before the cast: 2147483648 is a valid whole number here but does
    // not fit an int. Text that gives no code ends the lookup silently.
    if (!code || *code > std::numeric_limits<int>::max() || !bank() || !bank()->isConnected())
        return;
    runAction([&] {
        const QString name = UserRules::gradeName(bank()->connection(), static_cast<int>(*code));
        // An unknown code gives an empty name, and the description already typed is then kept for
        // the new grade.
        if (!name.isEmpty())
            m_name->setText(name);
    });
}

void Tform_accessGrade::BitBtn1Click()
{
    if (!allowed(m_save))
        return;
    runAction([this] {
        // Code and name go over as typed. If the rules throw, the lines after this call are
        // skipped, so both fields keep their text for correction.
        UserRules::saveGrade(bank()->connection(), m_code->text(), m_name->text(),
                             [] { return AskYesNo(UserText::ConfirmGradeEdit); });
        m_code->clear();
        m_name->clear();
        reload();
    });
}

void Tform_accessGrade::BitBtn2Click()
{
    if (!allowed(m_delete))
        return;
    const QModelIndex current = m_grid->currentIndex();
    // With no current row there is nothing to delete, and no question is asked.
    if (!current.isValid())
        return;
    // Read before the question, so the grade deleted is the one that was current when the button
    // was pressed.
    const int code = m_grades.value(current.row(), QStringLiteral("code")).toInt();
    if (!AskYesNo(UserText::ConfirmRowDelete))
        return;
    runAction([&] {
        UserRules::deleteGrade(bank()->connection(), code);
        reload();
    });
}
