#include "Unit_sarfasle_kol.h"

#include "accounts/AccountTexts.h"
#include "accounts/AccountTreeCache.h"
#include "accounts/GeneralAccounts.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"
#include "ui/MessageService.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace AccountTexts;
using namespace AccountUi;

TForm_sarfasle_kol::TForm_sarfasle_kol(QWidget *parent)
    : AccountWindow(QStringLiteral("Form_sarfasle_kol"), CaptionKol, parent)
{
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    DigitsOnly(Edit1, 2);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(50);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));

    auto *natures = new QGroupBox(GroupNature, this);
    natures->setObjectName(QStringLiteral("GroupBox1"));
    auto *natureRow = new QHBoxLayout(natures);
    const QString options[5] = {Nature1Option, Nature2Option, Nature3Option, Nature4Option, Nature5Option};
    for (int i = 0; i < 5; ++i) {
        RadioButton[i] = new QRadioButton(options[i], natures);
        RadioButton[i]->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        natureRow->addWidget(RadioButton[i]);
    }
    RadioButton[0]->setChecked(true);

    BitBtn1 = new QPushButton(BtnSave, this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(BtnDelete, this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn4 = new QPushButton(BtnReturn, this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));

    DBGrid1 = new AccountGrid(QStringLiteral("DBGrid1"),
                              {{QStringLiteral("code"), ColKol},
                               {QStringLiteral("kol"), ColSharh},
                               {QStringLiteral("noe_kol"), ColTypeName},
                               {QStringLiteral("sharhmahiat"), ColNature}},
                              this);
    DBGrid1->setColumnWidth(0, 60);
    DBGrid1->setColumnWidth(1, 260);

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(ColKol, this), 0, 0);
    form->addWidget(Edit1, 0, 1);
    form->addWidget(new QLabel(ColSharh, this), 0, 2);
    form->addWidget(Edit2, 0, 3);
    form->addWidget(new QLabel(ColTypeName, this), 1, 0);
    form->addWidget(ComboBox1, 1, 1, 1, 3);
    form->setColumnStretch(3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    buttons->addWidget(BitBtn4);
    auto *main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addWidget(natures);
    main->addLayout(buttons);
    main->addWidget(DBGrid1, 1);
    resize(720, 520);

    if (bank())
        DBGrid1->setDataSet(&bank()->T_kol);

    connect(BitBtn1, &QPushButton::clicked, this, &TForm_sarfasle_kol::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_sarfasle_kol::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &QWidget::close);
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &typed) {
        DataSet *ds = DBGrid1->dataSet();
        if (!ds || typed.isEmpty())
            return;
        for (int row = 0; row < ds->rowCount(); ++row)
            if (ds->value(row, QStringLiteral("code")).toString().startsWith(typed)) {
                DBGrid1->moveTo(row);
                return;
            }
    });
    connect(Edit1, &QLineEdit::editingFinished, this, &TForm_sarfasle_kol::ShowTypedAccount);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] {
        Edit1->setText(DBGrid1->field(QStringLiteral("code")).toString());
        ShowTypedAccount();
    });

    OnKeyPress(Edit1, [this](QKeyEvent *e) {
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: Edit2->setFocus(); return true;
        case Qt::Key_Home: DBGrid1->first(); copyCurrentRow(); return true;
        case Qt::Key_End: DBGrid1->last(); copyCurrentRow(); return true;
        case Qt::Key_Up: DBGrid1->prior(); copyCurrentRow(); return true;
        case Qt::Key_Down: DBGrid1->next(); copyCurrentRow(); return true;
        case Qt::Key_Escape: close(); return true;
        default: return false;
        }
    });
    OnKeyPress(Edit2, [this](QKeyEvent *e) {
        if (IsEnter(e)) {
            ComboBox1->setFocus();
            return true;
        }
        if (e->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        return false;
    });
    OnKeyPress(ComboBox1, [this](QKeyEvent *e) {
        if (IsEnter(e)) {
            BitBtn1->setFocus();
            return true;
        }
        return false;
    });
    for (QWidget *w : {static_cast<QWidget *>(BitBtn1), static_cast<QWidget *>(BitBtn2), static_cast<QWidget *>(BitBtn4),
                       static_cast<QWidget *>(DBGrid1)})
        OnKeyPress(w, [this](QKeyEvent *e) {
            if (e->key() == Qt::Key_Escape) {
                close();
                return true;
            }
            return false;
        });
}

void TForm_sarfasle_kol::showEvent(QShowEvent *event)
{
    AccountWindow::showEvent(event);
    if (!bank() || !bank()->isConnected())
        return;
    // The list shows type names through the type look-up.
    if (!bank()->TYPE_KOL.isOpen())
        bank()->TYPE_KOL.open(bank()->connection(), QStringLiteral("SELECT * FROM type_kol ORDER BY code"));
    if (bank()->T_kol.isOpen())
        bank()->T_kol.refresh();
    if (DBGrid1->dataSet() != &bank()->T_kol)
        DBGrid1->setDataSet(&bank()->T_kol);
    ComboBox1->clear();
    QSqlQuery q = Db::exec(bank()->connection(), QStringLiteral("SELECT name FROM type_kol ORDER BY code"));
    while (q.next())
        ComboBox1->addItem(q.value(0).toString());
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
}

int TForm_sarfasle_kol::nature() const
{
    for (int i = 0; i < 5; ++i)
        if (RadioButton[i]->isChecked())
            return i + 1;
    return 1;
}

void TForm_sarfasle_kol::copyCurrentRow()
{
    Edit1->setText(DBGrid1->field(QStringLiteral("code")).toString());
    Edit2->setText(DBGrid1->field(QStringLiteral("kol")).toString());
}

void TForm_sarfasle_kol::ShowTypedAccount()
{
    DataSet *ds = DBGrid1->dataSet();
    if (!ds)
        return;
    const int row = ds->find(QStringLiteral("code"), Edit1->text());
    if (row < 0 || Edit1->text().isEmpty())
        return;
    DBGrid1->moveTo(row);
    Edit2->setText(ds->value(row, QStringLiteral("kol")).toString());
    const int type = ComboBox1->findText(ds->value(row, QStringLiteral("noe_kol")).toString());
    if (type >= 0)
        ComboBox1->setCurrentIndex(type);
    RadioButton[NatureToShow(ds->value(row, QStringLiteral("mahiat"))) - 1]->setChecked(true);
}

void TForm_sarfasle_kol::refreshLists(const QString &code)
{
    // Other windows read the shared lists: reload them after every change.
    bank()->T_kol.refresh();
    AccountTreeCache::refreshShared();
    const int row = bank()->T_kol.find(QStringLiteral("code"), code);
    if (row >= 0)
        DBGrid1->moveTo(row);
}

void TForm_sarfasle_kol::BitBtn1Click()
{
    if (!allowed(BitBtn1) || !bank())
        return;
    const QString code = Edit1->text();
    GeneralAccounts::Saved saved = GeneralAccounts::Saved::Declined;
    const bool ok = runAction([&] {
        saved = GeneralAccounts(bank()->connection(), GetFiscalYear())
                    .save({code, Edit2->text(), ComboBox1->currentText(), nature()});
    });
    if (!ok || saved == GeneralAccounts::Saved::Declined)
        return;
    refreshLists(code);
    Edit1->clear();
    Edit2->clear();
    Edit1->setFocus();
}

void TForm_sarfasle_kol::BitBtn2Click()
{
    if (!allowed(BitBtn2) || !bank() || DBGrid1->current() < 0)
        return;
    const QString code = DBGrid1->field(QStringLiteral("code")).toString();
    const QString name = DBGrid1->field(QStringLiteral("kol")).toString();
    bool removed = false;
    runAction([&] { removed = GeneralAccounts(bank()->connection(), GetFiscalYear()).remove(code, name); });
    if (removed)
        refreshLists(QString());
}
