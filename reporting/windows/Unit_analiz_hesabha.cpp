/*
 * Lists the lines of an account for a typed period, pairs them automatically, prints them and
 * exports the grid. Listing and pairing both fill the data set Q, which the grid shows through a
 * proxy model that opens two columns for editing and stores a change in the database before it
 * reaches Q. Printing fills a separate set, g, and passes its values to the report through a
 * hand-over row kept under the user's code. The button handlers run inside runAction.
 */
#include "Unit_analiz_hesabha.h"

#include "HandOver.h"
#include "ReportRows.h"
#include "ReportingTexts.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"
#include "ui/MessageService.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace AccountAnalysis;

namespace {

// The comparison is case sensitive, so callers pass the field name in lower case.
bool editable(const QString &field) { return field == QLatin1String("most_no") || field == QLatin1String("sarresid"); }

} // namespace

Qt::ItemFlags AnalysisCellsModel::flags(const QModelIndex &index) const
{
    // The edit flag is decided here whatever the source says: added for the two open columns,
    // removed for the rest. Without a DataSet as source nothing can be edited.
    Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    auto *set = qobject_cast<DataSet *>(sourceModel());
    if (set && index.isValid() && editable(set->fieldNames().value(index.column()).toLower()))
        return f | Qt::ItemIsEditable;
    return f & ~Qt::ItemIsEditable;
}

bool AnalysisCellsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    auto *set = qobject_cast<DataSet *>(sourceModel());
    // setData can be called without the flags having been asked for, so the conditions are tested
    // again here before anything is stored.
    if (!set || role != Qt::EditRole || !index.isValid() || !bank())
        return false;
    const QString field = set->fieldNames().value(index.column()).toLower();
    if (!editable(field))
        return false;
    const int row = index.row();
    // The database is written first and Q only on success, so a refused value leaves the grid
    // showing what it showed before.
    const bool ok = runAction([&] {
        saveCell(bank()->connection(), GetFiscalYear(), set->value(row, QStringLiteral("id")).toLongLong(),
                 set->value(row, QStringLiteral("sanad_no")).toInt(), set->value(row, QStringLiteral("radif")).toInt(),
                 field, value.toString());
    });
    // saveCell gets the text as entered, Q the trimmed form: " 125 " shows as "125", and an entry
    // of blanks alone becomes a null value, not an empty string.
    if (ok)
        set->setValue(row, field,
                      value.toString().trimmed().isEmpty() ? QVariant() : QVariant(value.toString().trimmed()));
    return ok;
}

TForm_analiz_hesabha::TForm_analiz_hesabha(QWidget *parent)
    : LedgerWindow(QStringLiteral("Form_analiz_hesabha"), QStringLiteral("آناليز حسابها"), parent)
{
    auto *layout = new QVBoxLayout(this);
    const Kit::FieldRows rows =
        Kit::MakeFieldRows(this,
                           {{QStringLiteral("حساب"), QStringLiteral("moein"), FieldKind::Number, 0},
                            {QStringLiteral("تفصيل"), QStringLiteral("tafsily"), FieldKind::Number, 0},
                            {QStringLiteral("از تاريخ"), QStringLiteral("Edit2"), FieldKind::Date, 0},
                            {QStringLiteral("لغايت"), QStringLiteral("Edit3"), FieldKind::Date, 0}},
                           2);
    moein = rows.field(QStringLiteral("moein"));
    tafsily = rows.field(QStringLiteral("tafsily"));
    Edit2 = rows.field(QStringLiteral("Edit2"));
    Edit3 = rows.field(QStringLiteral("Edit3"));
    layout->addLayout(rows.grid);
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), QStringLiteral("گزارشگيري"));
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("کدگزاري خودکار"));
    layout->addLayout(Kit::ButtonRow({BitBtn2, BitBtn1}));

    DBGrid1 = new LedgerGrid(QStringLiteral("DBGrid1"), this);
    // With AnyKeyPressed, typing on a cell starts editing at once; the proxy's flags() keeps the
    // other columns closed to it.
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    m_cells = new AnalysisCellsModel(this);
    layout->addWidget(DBGrid1, 1);

    BitBtn3 = Kit::Button(this, QStringLiteral("BitBtn3"), QStringLiteral("گزارشگيري از اقلام باز"));
    BitBtn4 = Kit::Button(this, QStringLiteral("BitBtn4"), QStringLiteral("گزارشگيري از اقلام پاس شده"));
    BitBtn5 = Kit::Button(this, QStringLiteral("BitBtn5"), QStringLiteral("گزارشگيري از کل اقلام"));
    Button1 = Kit::Button(this, QStringLiteral("Button1"), QStringLiteral("خروجي جدول در Excel"));
    BitBtn6 = Kit::Button(this, QStringLiteral("BitBtn6"), QStringLiteral("بازگشت"));
    layout->addLayout(Kit::ButtonRow({BitBtn3, BitBtn4, BitBtn5, Button1}, {BitBtn6}));

    connect(BitBtn2, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn2Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn1Click(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { runAction([this] { print(BitBtn3, Items::Open); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { runAction([this] { print(BitBtn4, Items::Matched); }); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { runAction([this] { print(BitBtn5, Items::All); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { runAction([this] { Button1Click(); }); });
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
    Kit::DeclareKeys(this,
                     {.enterOrder = {moein, tafsily, Edit2, Edit3, BitBtn2},
                      .escapeCloses = {moein, tafsily, Edit2, Edit3, BitBtn6}});
    // Backspace in an empty field goes back to the one before.
    const QList<std::pair<QWidget *, QWidget *>> back{
        {tafsily, moein}, {Edit2, tafsily}, {Edit3, Edit2}, {BitBtn2, Edit3}};
    for (const auto &[field, previous] : back) {
        // Plain pointers are copied out because not every compiler lets a lambda capture a
        // structured binding.
        QWidget *prev = previous;
        QWidget *self = field;
        Kit::OnKey(field, [self, prev](QKeyEvent *e) {
            auto *edit = qobject_cast<QLineEdit *>(self);
            // On the button the cast gives null, so Backspace there moves back at once. A field
            // moves back only when it is already empty; until then false leaves the key to delete
            // text as usual.
            if (e->key() != Qt::Key_Backspace || (edit && !edit->text().isEmpty()))
                return false;
            prev->setFocus();
            return true;
        });
    }
    resize(1100, 650);
}

void TForm_analiz_hesabha::activated() { moein->setFocus(); }

// Read from the fields at each call, so pairing and printing follow what is typed at that moment,
// even if the grid was filled for an earlier period.
Filter TForm_analiz_hesabha::filter() const
{
    return {InputRules::LatinDigits(moein->text()), InputRules::LatinDigits(tafsily->text()),
            InputRules::LatinDigits(Edit2->text()), InputRules::LatinDigits(Edit3->text())};
}

void TForm_analiz_hesabha::bindGrid()
{
    // Detaching and attaching again resets the proxy, so the grid rereads the rows and columns Q
    // holds after being refilled.
    m_cells->setSourceModel(nullptr);
    m_cells->setSourceModel(&Q);
    DBGrid1->setModel(m_cells);
    DBGrid1->bind(&Q, QStringLiteral("name"));
}

void TForm_analiz_hesabha::BitBtn2Click()
{
    if (!allowed(BitBtn2) || !bank())
        return;
    list(Q, bank()->connection(), GetFiscalYear(), filter());
    bindGrid();
}

void TForm_analiz_hesabha::BitBtn1Click()
{
    // Pairing also needs the right to list, since its result is shown as the list that BitBtn2
    // guards.
    if (!allowed(BitBtn1) || !allowed(BitBtn2) || !bank())
        return;
    autoPair(Q, bank()->connection(), GetFiscalYear(), filter());
    bindGrid();
}

void TForm_analiz_hesabha::print(QPushButton *button, Items items)
{
    if (!allowed(button) || !bank())
        return;
    const QSqlDatabase db = bank()->connection();
    const qint64 user = GetUserCode().toLongLong();
    // Fills g with the lines to print and returns the values for the hand-over row. The button's
    // caption goes along, so changing that caption changes what is passed to the print.
    const QVariantMap values = preparePrint(g, db, GetFiscalYear(), filter(), items, button->text(), GetToday());
    QVariantMap fitted;
    // Each value is fitted under its own key, so the names returned by preparePrint must be the
    // ones HandOver knows.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        fitted.insert(it.key(), HandOver::fit(it.key(), it.value().toString()));
    // The row must be written before it is read back under the same user code; the report gets
    // what was stored, not the map built above.
    HandOver::write(db, user, fitted);
    ReportRows entegal(QStringLiteral("p_entegal"));
    HandOver::read(db, user, entegal);
    RunReport(QStringLiteral("analiz_hesabha.rav"), {},
              {{QStringLiteral("p_analiz_hesabha"), &g}, {QStringLiteral("p_entegal"), &entegal}}, m_output, this);
}

void TForm_analiz_hesabha::Button1Click()
{
    // The caption passed here is not the text on the button, so the two have to be changed
    // separately.
    if (!allowed(QStringLiteral("Button1"), QStringLiteral("ارسال به اکسل")))
        return;
    exportGrid(DBGrid1, ReportingTexts::DateHeading + GetToday());
}
