/*
 * Shows the voucher types in a grid over the shared data set bank()->t_type_sanad and changes them
 * through VoucherTypes. Saving from the two fields, editing a description in the grid and deleting
 * each run inside runAction, so a refused or failed change is reported and the window stays
 * usable. reload() opens the data set on first use and reads it again later, and it runs whenever
 * the window becomes active.
 */
#include "windows/vouchers/Unit_type_sanad.h"

#include "Unit_bank_hesabdari.h"
#include "db/Database.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/helpers/TextFields.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherTexts.h"
#include "vouchers/VoucherTypes.h"

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

/// In-place edits of a description go through the same save as the fields.
class TypeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A null editor leaves the cell read-only. The code must stay so, because setModelData uses it
    // to say which type is saved.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (GridColumnField(index.model(), index.column()).compare(QLatin1String("sharh"), Qt::CaseInsensitive) != 0)
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *e = qobject_cast<QLineEdit *>(editor);
        // Leaving the editor without a change writes nothing to the database.
        if (!e || !bank() || e->text() == index.data(Qt::EditRole).toString())
            return;
        // Code and text are copied here because the save runs from the event loop, when the editor
        // may be gone and the rows may have moved.
        const int codeColumn = bank()->t_type_sanad.fieldIndex(QStringLiteral("code"));
        const QString code = model->index(index.row(), codeColumn).data(Qt::EditRole).toString();
        const QString text = e->text();
        // The list is read again by the change notice of the save.
        QTimer::singleShot(0, parent(),
                           [code, text] { runAction([&] { VoucherTypes::save(bank()->connection(), code, text); }); });
    }
};

} // namespace

TForm_type_sanad::TForm_type_sanad(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form_type_sanad"));
    setWindowTitle(VoucherText::TypesCaption);
    setLayoutDirection(Qt::RightToLeft);
    resize(460, 420);
    auto *root = new QVBoxLayout(this);
    auto *title = new QLabel(VoucherText::TypesCaption, this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold; color: #1d3c78;"));
    root->addWidget(title);
    auto *fields = new QGridLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    SetFieldKind(Edit1, FieldKind::Code, 9);
    Edit1->setFixedWidth(80);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(50);
    BitBtn1 = new QPushButton(VoucherText::SaveCaption, this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(VoucherText::DeleteCaption, this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    fields->addWidget(new QLabel(VoucherText::CodeTitle, this), 0, 0);
    fields->addWidget(Edit1, 1, 0);
    fields->addWidget(new QLabel(VoucherText::DescriptionLabel, this), 0, 1);
    fields->addWidget(Edit2, 1, 1);
    fields->addWidget(BitBtn1, 1, 2);
    fields->addWidget(BitBtn2, 1, 3);
    root->addLayout(fields);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    DBGrid1->setItemDelegate(new TypeDelegate(DBGrid1));
    root->addWidget(DBGrid1, 1);
    // Without the filter neither Enter nor the look-up of a typed code would reach eventFilter().
    for (QWidget *w : std::initializer_list<QWidget *>{Edit1, Edit2})
        w->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_type_sanad::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_type_sanad::BitBtn2Click);
}

// Keeps the cursor by row position, not by code: with the cursor on row 4 and a list that shrinks
// to 4 rows, qMin(4, 3) selects row 3, the new last one.
void TForm_type_sanad::reload()
{
    if (!bank())
        return;
    DataSet &types = bank()->t_type_sanad;
    // Read before the data set is, because a model reset clears the view's current index.
    const int row = DBGrid1->currentIndex().row();
    runAction([&] {
        if (!types.isOpen())
            types.open(bank()->connection(), QStringLiteral("SELECT * FROM type_sanad ORDER BY code"));
        else
            bank()->readAgain(types);
    });
    types.setTitle(QStringLiteral("code"), VoucherText::CodeTitle);
    types.setTitle(QStringLiteral("sharh"), VoucherText::DescriptionLabel);
    // Attached once, since setModel gives the view a new selection model and so loses the current
    // row.
    if (DBGrid1->model() != &types)
        DBGrid1->setModel(&types);
    if (row >= 0 && types.rowCount() > 0)
        DBGrid1->setCurrentIndex(types.index(qMin(row, types.rowCount() - 1), 0));
}

// Activation also comes back when a dialog over this window closes, so the list can be read again
// in the middle of a click handler that shows one.
bool TForm_type_sanad::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate) {
        reload();
        Edit1->setFocus();
    }
    return QWidget::event(e);
}

// Enter goes from the code to the description and from there to the save button, and is swallowed.
// When the code field loses the focus, the description of a known code is filled in; an unknown
// code leaves Edit2 as it is, so that a new type can be described.
bool TForm_type_sanad::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            (watched == Edit1 ? static_cast<QWidget *>(Edit2) : BitBtn1)->setFocus();
            return true;
        }
    } else if (e->type() == QEvent::FocusOut && watched == Edit1 && bank()) {
        bool ok = false;
        // An empty or non-numeric code leaves ok false, and no query is made.
        const int code = Edit1->text().trimmed().toInt(&ok);
        if (ok) {
            const QString text = VoucherTypes::description(bank()->connection(), code);
            if (!text.isEmpty())
                Edit2->setText(text);
        }
    }
    return false;
}

void TForm_type_sanad::BitBtn1Click()
{
    if (!bank())
        return;
    // The fields are emptied after a successful save only, so a refused entry can be corrected
    // without typing it again.
    if (runAction([this] { VoucherTypes::save(bank()->connection(), Edit1->text(), Edit2->text()); })) {
        Edit1->clear();
        Edit2->clear();
        reload();
    }
    Edit1->setFocus();
}

void TForm_type_sanad::BitBtn2Click()
{
    if (!bank())
        return;
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid())
        return;
    // Taken before the question is asked, because closing it can reload the list and put another
    // type on this row.
    const int code = bank()->t_type_sanad.value(current.row(), QStringLiteral("code")).toInt();
    runAction([&] {
        // The result is not used, so a refusal has to come as an exception; it ends the action
        // before the user is asked about a type that cannot be deleted. Answering no leaves just
        // the lambda, and the list is still read again.
        VoucherTypes::checkRemovable(bank()->connection(), code);
        if (!AskYesNo(VoucherText::TypesAskDelete))
            return;
        VoucherTypes::remove(bank()->connection(), code);
    });
    reload();
}
