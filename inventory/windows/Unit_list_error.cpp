/*
 * Lists a warehouse's rows of the error table, optionally narrowed by class and by note, and
 * exports them. The constructor sets up the titles, number fields and calculated type name once,
 * before a query is opened. open() first loads the names of the document types into m_typeNames
 * and then the rows; the calculated field looks each type up in that map, so this order must stay.
 */
#include "Unit_list_error.h"

#include "InventoryWindows.h"
#include "QueryExec.h"
#include "Session.h"
#include "db/Database.h"
#include "ui/MessageService.h"
#include "valuation/ValuationTexts.h"
#include "windows/kit/Controls.h"
#include "windows/kit/PopupPanel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

TForm_list_error::TForm_list_error(QWidget *parent)
    : KitWindow(QStringLiteral("Form_list_error"), ValuationText::ErrorListCaption, parent)
{
    auto *layout = new QVBoxLayout(this);
    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setModel(&m_rows);
    layout->addWidget(DBGrid1, 1);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("اکسل"));
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), QStringLiteral("چاپ"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_list_error::BitBtn1Click);
    // The name of each row's document type; 11 stands for an empty type.
    m_rows.setCalculatedFields({QStringLiteral("type_name")}, [this](DataSet &ds) {
        for (int row = 0; row < ds.rowCount(); ++row) {
            // Trimmed so that padded text still meets the map keys, which open() builds from
            // integers: code 3 is stored under "3".
            QString t = ds.value(row, QStringLiteral("type")).toString().trimmed();
            if (t.isEmpty())
                t = QStringLiteral("11");
            // A type missing from the map gets an empty name, because QHash::value then returns a
            // default string.
            ds.setValue(row, QStringLiteral("type_name"), m_typeNames.value(t));
        }
    });
    const std::pair<const char *, QString> titles[] = {
        {"type_name", QStringLiteral("نوع سند")}, {"sanad_no", QStringLiteral("شماره سند")},
        {"radif", QStringLiteral("رديف")},        {"note", QStringLiteral("شرح خطا")},
        {"code", QStringLiteral("کد کالا")},      {"kala", QStringLiteral("شرح کالا")}};
    for (const auto &[field, title] : titles)
        m_rows.setTitle(QLatin1String(field), title);
    m_rows.setFieldKind({QStringLiteral("sanad_no"), QStringLiteral("radif"), QStringLiteral("code")},
                        FigureKind::Number);
    resize(760, 460);
}

void TForm_list_error::open(int warehouse, std::optional<int> cls, const QStringList &notes)
{
    m_warehouse = warehouse;
    runAction([&] {
        const QSqlDatabase db = InventoryWindows::db();
        // Type names belong to a warehouse, so names left from the previous one must not remain
        // for codes the new one lacks.
        m_typeNames.clear();
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, name FROM inout_setting WHERE anbar = ?"), {warehouse});
        while (q.next())
            m_typeNames.insert(QString::number(q.value(0).toInt()), q.value(1).toString());
        // Releases the first result before the next query runs on the same connection.
        q.finish();
        QString sql =
            QStringLiteral("SELECT type, sanad_no, radif, note, code, kala, error, anbar FROM error WHERE anbar = ?");
        // Values are bound in the order of their placeholders, so each added condition must append
        // its values at the same point. Class 2 with two notes gives "anbar = ? AND error = ? AND
        // note IN (?, ?)" bound to the warehouse, 2 and the two notes.
        QVariantList binds{warehouse};
        if (cls) {
            sql += QStringLiteral(" AND error = ?");
            binds << *cls;
        }
        // Skipped for an empty list, which would leave "IN ()" without a value. The note condition
        // adds to the class condition and does not replace it.
        if (!notes.isEmpty()) {
            sql += QStringLiteral(" AND note IN (");
            for (int i = 0; i < notes.size(); ++i) {
                sql += i ? QStringLiteral(", ?") : QStringLiteral("?");
                binds << notes.at(i);
            }
            sql += QStringLiteral(")");
        }
        OpenQuery(m_rows, db, sql, binds);
        // Hidden after the query, when the fields have their positions. The type column stays in
        // the data because the type name is calculated from it.
        for (const char *hidden : {"type", "error", "anbar"})
            DBGrid1->setColumnHidden(m_rows.fieldIndex(QLatin1String(hidden)), true);
        // moveSection works on visual positions, so the field index is converted first. On a later
        // open the column may already stand in front, and the move then changes nothing.
        DBGrid1->horizontalHeader()->moveSection(
            DBGrid1->horizontalHeader()->visualIndex(m_rows.fieldIndex(QStringLiteral("type_name"))), 0);
        DBGrid1->resizeColumnsToContents();
    });
    // The result of runAction is not consulted, so the window comes to the front also when the
    // load reports failure.
    show();
    raise();
    activateWindow();
}

void TForm_list_error::BitBtn1Click()
{
    runAction([this] { exportGrid(DBGrid1, QStringLiteral(" تاريخ :") + GetToday()); });
}
