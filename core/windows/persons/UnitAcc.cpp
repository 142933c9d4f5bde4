/*
 * Edits one person at a time by account code and lists the fiscal year's persons in a grid.
 * Leaving the code box runs codeLeft(), which shows the account's name and, when a person is
 * stored under the code, fills the boxes and keeps that record in m_shown. save() passes the typed
 * values together with m_shown to Persons::save, then empties the form and calls reload().
 * Database work goes through runAction() and is skipped while the bank is not connected.
 */
#include "windows/persons/UnitAcc.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"
#include "windows/kit/HandOut.h"
#include "windows/kit/FieldRows.h"
#include "windows/kit/PopupPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

TformAcc::TformAcc(QWidget *parent) : KitWindow(QStringLiteral("formAcc"), Persons::Text::RegisterCaption, parent)
{
    const Kit::FieldRows rows = Kit::MakeFieldRows(
        this,
        {{QStringLiteral("شماره تفصيل"), QStringLiteral("sEdit1"), FieldKind::Code, 9},
         {QStringLiteral("نام"), QStringLiteral("sEdit2"), FieldKind::Text, 50},
         {QStringLiteral("نام حانوادگي/ قسمت دوم نام شرکت"), QStringLiteral("sEdit3"), FieldKind::Text, 50},
         {QStringLiteral("تلفن"), QStringLiteral("sEdit4"), FieldKind::Text, 50},
         {QStringLiteral("موبايل"), QStringLiteral("sEdit5"), FieldKind::Text, 50},
         {QStringLiteral("ايميل"), QStringLiteral("sEdit6"), FieldKind::Text, 100},
         {QStringLiteral("کد پستي"), QStringLiteral("sEdit7"), FieldKind::Text, 20},
         {QStringLiteral("آدرس"), QStringLiteral("sEdit8"), FieldKind::Text, 200},
         {QStringLiteral("کد ملي/ کد اقتصادي"), QStringLiteral("sEdit9"), FieldKind::Text, 20},
         {QStringLiteral("شماره شناسنامه / شماره ثبت"), QStringLiteral("sEdit10"), FieldKind::Text, 50}},
        2);
    // Handed out by position, so this list has to keep the order of the field definitions above.
    Kit::HandOut(rows.fields,
                 {&sEdit1, &sEdit2, &sEdit3, &sEdit4, &sEdit5, &sEdit6, &sEdit7, &sEdit8, &sEdit9, &sEdit10});
    sLabel12 = Kit::Label(this, QStringLiteral("sLabel12"));
    sBitBtn1 = Kit::Button(this, QStringLiteral("sBitBtn1"), QStringLiteral("ثبت "));

    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    m_model = new QStandardItemModel(0, 10, this);
    m_model->setHorizontalHeaderLabels(
        {QStringLiteral("شماره تفصيل"), QStringLiteral("نام"), QStringLiteral("نام خانوادگي"), QStringLiteral("تلفن"),
         QStringLiteral("موبايل"), QStringLiteral("ايميل"), QStringLiteral("کد پستي"), QStringLiteral("آدرس"),
         QStringLiteral("کد ملي"), QStringLiteral("شماره شناسنامه")});
    DBGrid1->setModel(m_model);

    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(sLabel12, 1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(rows.grid);
    main->addLayout(codeRow);
    main->addLayout(Kit::ButtonRow({sBitBtn1}));
    main->addWidget(DBGrid1, 1);
    resize(900, 560);

    // The name belongs to the code last looked up, so a change of the code wipes it; clearing
    // sEdit1 in save() empties the label this way too.
    connect(sEdit1, &QLineEdit::textChanged, this, [this] { sLabel12->clear(); });
    connect(sEdit1, &QLineEdit::editingFinished, this, [this] { codeLeft(); });
    connect(sBitBtn1, &QPushButton::clicked, this, [this] { save(); });
    Kit::EnterOrder({sEdit1, sEdit2, sEdit3, sEdit4, sEdit5, sEdit6, sEdit7, sEdit8, sEdit9, sEdit10, sBitBtn1});
    Kit::EscapeCloses(
        this, {sEdit1, sEdit2, sEdit3, sEdit4, sEdit5, sEdit6, sEdit7, sEdit8, sEdit9, sEdit10, sBitBtn1, DBGrid1});
}

// The order is a contract with codeLeft(), which fills these boxes by index: index 0 is sEdit2 for
// the name, index 8 is sEdit10 for sn. sEdit1 is left out because it holds the code the person is
// looked up by.
QList<QLineEdit *> TformAcc::dataBoxes() const
{
    return {sEdit2, sEdit3, sEdit4, sEdit5, sEdit6, sEdit7, sEdit8, sEdit9, sEdit10};
}

void TformAcc::activated() { reload(); }

void TformAcc::reload()
{
    // Emptied before the connection check, so a missing connection or a failed query leaves an
    // empty grid instead of old rows.
    m_model->removeRows(0, m_model->rowCount());
    if (!bank() || !bank()->isConnected())
        return;
    QVector<Persons::Person> people;
    runAction([&] { people = Persons::all(bank()->connection(), Session().fiscalYear); });
    for (const auto &p : people) {
        QList<QStandardItem *> items;
        for (const QString &t : {QString::number(p.code), p.name, p.lastName, p.tel, p.mobile, p.email, p.postalCode,
                                 p.address, p.nacode, p.sn}) {
            auto *item = new QStandardItem(t);
            // A QStandardItem is editable by default, and an edit made in the grid would change
            // only the model, not the stored person.
            item->setEditable(false);
            items << item;
        }
        m_model->appendRow(items);
    }
}

void TformAcc::codeLeft()
{
    const QString typed = InputRules::LatinDigits(sEdit1->text()).trimmed();
    if (typed.isEmpty() || !bank() || !bank()->isConnected())
        return;
    runAction([&] {
        const qint64 code = Persons::parseCode(typed);
        const QSqlDatabase db = bank()->connection();
        const QString name = Persons::registerName(db, Session().fiscalYear, code);
        if (!name.isNull())
            sLabel12->setText(name);
        // Reset before the lookup, so for a code with no stored person save() passes null; the
        // boxes then keep what was typed.
        m_shown.reset();
        if (const auto p = Persons::find(db, Session().fiscalYear, code)) {
            m_shown = *p;
            const QStringList values{p->name,       p->lastName, p->tel,    p->mobile, p->email,
                                     p->postalCode, p->address,  p->nacode, p->sn};
            const QList<QLineEdit *> boxes = dataBoxes();
            for (int i = 0; i < boxes.size(); ++i)
                boxes[i]->setText(values[i]);
        }
    });
}

void TformAcc::save()
{
    if (!bank() || !bank()->isConnected())
        return;
    Persons::Person p;
    p.name = sEdit2->text();
    p.lastName = sEdit3->text();
    p.tel = sEdit4->text();
    p.mobile = sEdit5->text();
    p.email = sEdit6->text();
    p.postalCode = sEdit7->text();
    p.address = sEdit8->text();
    p.nacode = sEdit9->text();
    p.sn = sEdit10->text();
    // Points into m_shown, so the optional must stay untouched until Persons::save returns; null
    // means no stored person was loaded into the boxes.
    const Persons::Person *shown = m_shown ? &*m_shown : nullptr;
    if (!runAction([&] { Persons::save(bank()->connection(), Session().fiscalYear, sEdit1->text(), p, shown); })) {
        // On failure the boxes and m_shown stay as they are, so the entry can be corrected and
        // saved again.
        sEdit1->setFocus();
        return;
    }
    m_shown.reset();
    sEdit1->clear();
    for (QLineEdit *box : dataBoxes())
        box->clear();
    reload();
    sEdit1->setFocus();
}
