/*
 * Shows the vouchers in a read-only grid that is loaded again as a whole when the filter, the type
 * or the order changes. The radio buttons, the type box and the column headers all end in load(),
 * which reads their present state and passes it to VoucherNumbering::load; a reset of the model
 * then calls layoutGrid() to set up the columns and select the first row. Nothing is loaded during
 * construction: the first load comes when the window is activated, and each later activation
 * starts again with all vouchers.
 */
#include "windows/vouchers/Unit_list_asnad_koli.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "windows/helpers/GridExport.h"
#include "windows/helpers/GridHelpers.h"
#include "ui/MessageService.h"
#include "windows/vouchers/VoucherGrids.h"
#include "vouchers/VoucherTexts.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

Tform_list_asnad_koli::Tform_list_asnad_koli(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("form_list_asnad_koli"));
    setWindowTitle(VoucherText::ListCaption);
    setLayoutDirection(Qt::RightToLeft);
    resize(980, 560);
    auto *root = new QVBoxLayout(this);
    auto *title = new QLabel(VoucherText::ListCaption, this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold; color: #1d3c78;"));
    root->addWidget(title);

    auto *filters = new QHBoxLayout;
    const QStringList captions{VoucherText::ListAll,       VoucherText::ListIssued, VoucherText::ListTemporary,
                               VoucherText::ListConfirmed, VoucherText::ListFinal,  VoucherText::ListUnbalanced};
    // These run parallel to `captions`, and filter() relies on the same order: the second button
    // means issued, the sixth unbalanced. A new filter has to be added in all three places.
    QRadioButton **buttons[] = {&RadioButton1, &RadioButton2, &RadioButton3,
                                &RadioButton4, &RadioButton5, &RadioButton6};
    for (int i = 0; i < 6; ++i) {
        auto *b = new QRadioButton(captions[i], this);
        b->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        *buttons[i] = b;
        filters->addWidget(b);
        // `clicked` comes from the user and not from setChecked(), so the constructor and event()
        // can select the first button without causing a load.
        connect(b, &QRadioButton::clicked, this, [this] { load(); });
    }
    filters->addStretch(1);
    filters->addWidget(new QLabel(VoucherText::ListTypeTitle, this));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(160);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        // Refilling the box changes its index too; without this guard event() would load the list
        // several times, with a half-filled box.
        if (!m_filling)
            load();
    });
    filters->addWidget(ComboBox1);
    root->addLayout(filters);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(&list_asnad);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->installEventFilter(this);
    DrawAmountColumns(DBGrid1, QStringLiteral("mand,bed,bes,bedehkar,bestankar,mandeh,"));
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const QString field = GridColumnField(&list_asnad, column);
        // A click on a column that cannot be sorted leaves both the order and the rows as they
        // are.
        if (!VoucherNumbering::isSortColumn(field))
            return;
        m_sort = field.toLower();
        load();
    });
    // The columns are laid out after each reset of the model, so no caller of load() has to do it.
    connect(&list_asnad, &QAbstractItemModel::modelReset, this, &Tform_list_asnad_koli::layoutGrid);
    root->addWidget(DBGrid1, 1);

    auto *bottom = new QHBoxLayout;
    auto nav = [this, bottom](const QString &text, const std::function<void()> &f) {
        auto *b = new QToolButton(this);
        b->setText(text);
        connect(b, &QToolButton::clicked, this, f);
        bottom->addWidget(b);
    };
    // Rows outside the list are ignored: with five rows, a step forward from row 4 asks for row 5
    // and nothing moves. In an empty list even row 0 fails the test.
    auto go = [this](int row) {
        if (row >= 0 && row < list_asnad.rowCount())
            DBGrid1->selectRow(row);
    };
    nav(QStringLiteral("|<"), [go] { go(0); });
    // Without a current row the index is -1, so the step back asks for -2 and is raised to the
    // first row.
    nav(QStringLiteral("<"), [this, go] { go(qMax(0, DBGrid1->currentIndex().row() - 1)); });
    nav(QStringLiteral(">"), [this, go] { go(DBGrid1->currentIndex().row() + 1); });
    nav(QStringLiteral(">|"), [this, go] { go(list_asnad.rowCount() - 1); });
    nav(QStringLiteral("↻"), [this] { load(); });
    bottom->addStretch(1);
    Button1 = new QPushButton(VoucherText::ExcelButton, this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    bottom->addWidget(Button1);
    root->addLayout(bottom);
    RadioButton1->setChecked(true);
}

VoucherNumbering::Filter Tform_list_asnad_koli::filter() const
{
    using F = VoucherNumbering::Filter;
    if (RadioButton2->isChecked())
        return F::Issued;
    if (RadioButton3->isChecked())
        return F::Temporary;
    if (RadioButton4->isChecked())
        return F::Confirmed;
    if (RadioButton5->isChecked())
        return F::Final;
    if (RadioButton6->isChecked())
        return F::Unbalanced;
    return F::All;
}

void Tform_list_asnad_koli::load()
{
    if (!bank())
        return;
    // Left empty, this means vouchers of all types. That is the case for the blank entry of the
    // box and also for a text that is not found among the types.
    std::optional<int> type;
    const QString chosen = ComboBox1->currentText();
    DataSet &types = bank()->t_type_sanad;
    if (!chosen.isEmpty()) {
        const int row = types.find(QStringLiteral("sharh"), chosen);
        if (row >= 0)
            type = types.value(row, QStringLiteral("code")).toInt();
    }
    runAction([&] {
        VoucherNumbering::load(list_asnad, bank()->connection(), Session().fiscalYear, filter(), type, m_sort);
    });
}

void Tform_list_asnad_koli::layoutGrid()
{
    ShowGridFields(DBGrid1, list_asnad,
                   {{QStringLiteral("sanad_no"), VoucherText::ListNumberTitle},
                    {QStringLiteral("sanad1"), VoucherText::ListTempNumberTitle},
                    {QStringLiteral("r_date"), VoucherText::DateTitle},
                    {QStringLiteral("sharh"), VoucherText::ListDescriptionTitle},
                    {QStringLiteral("bedehkar"), VoucherText::Debit},
                    {QStringLiteral("bestankar"), VoucherText::Credit},
                    {QStringLiteral("mandeh"), VoucherText::DifferenceLabel},
                    {QStringLiteral("vaziat"), VoucherText::ListStateTitle},
                    {QStringLiteral("sharh_type_sanad"), VoucherText::ListTypeTitle}});
    DBGrid1->resizeColumnsToContents();
    if (list_asnad.rowCount() > 0)
        DBGrid1->selectRow(0);
}

bool Tform_list_asnad_koli::event(QEvent *e)
{
    // Coming back from another window also activates this one, so the types and the list are
    // fresh, but the chosen filter and type are lost. The order in m_sort survives.
    if (e->type() == QEvent::WindowActivate && bank()) {
        m_filling = true;
        runAction([this] {
            FillComboFromDataSet(&bank()->t_type_sanad, QStringLiteral("sharh"), ComboBox1, true);
            // The blank entry at the end stands for no restriction by type, and it is selected so
            // that the load below covers all of them.
            ComboBox1->addItem(QString());
            ComboBox1->setCurrentIndex(ComboBox1->count() - 1);
        });
        m_filling = false;
        RadioButton1->setChecked(true);
        load();
        DBGrid1->setFocus();
    }
    return QWidget::event(e);
}

bool Tform_list_asnad_koli::eventFilter(QObject *watched, QEvent *e)
{
    // The grid receives the key while it has the focus, so Escape is caught here to close the
    // window.
    if (watched == DBGrid1 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

QString Tform_list_asnad_koli::Button1Click(const QString &path)
{
    const QSqlRecord &company = Session().companyRecord;
    QString name = company.value(QStringLiteral("name")).toString();
    QString lastName = company.value(QStringLiteral("last_name")).toString();
    if (name.isEmpty() && bank() && !bank()->t_company.isEmpty()) {
        // A company that is not found gives -1, which is raised to 0, so the heading takes its
        // names from the first company instead of staying empty. The session's own record comes
        // first; the table is used when that has no name.
        const int row = qMax(0, bank()->t_company.find(QStringLiteral("CoId"), Session().companyId));
        name = bank()->t_company.value(row, QStringLiteral("name")).toString();
        lastName = bank()->t_company.value(row, QStringLiteral("last_name")).toString();
    }
    return ExportGridToExcel(DBGrid1, this, name, VoucherText::ExcelDatePrefix + Session().todayDate, windowTitle(),
                             lastName, path);
}
