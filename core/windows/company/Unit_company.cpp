/*
 * Edits companies, their logos and their fiscal years in one window of two pages. A row chosen in
 * the first grid fills the edits and logo and sets m_shownCoId, which the logo button stores to;
 * saving reloads the grid on the saved code. The second page is filled when it is opened: the
 * chosen company loads its years, and m_hasYears then decides between a first and a further year.
 * Datasets and connection are the shared ones unless the window has its own database, so browsing
 * moves shared cursors until closeEvent puts them back.
 */
#include "windows/company/Unit_company.h"

#include "windows/FormRegistry.h"
#include "QueryExec.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "company/CompanyRules.h"
#include "windows/helpers/TextFields.h"
#include "windows/keyboard/KeyboardLayout.h"
#include "windows/rights/FormAccess.h"
#include "windows/settings/Unit_setting.h"
#include "db/DatabaseFiles.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include "windows/ui/FileDialogs.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// One row ties a control to its database column, label and text length. The grid table below
// reuses the type with an empty name and width 0, as only column and label are read there.
struct CompanyEdit {
    const char *name;
    const char *column;
    const char16_t *label;
    int width;
};
// The twelve edits of the first page, in the order Enter walks them.
const CompanyEdit kEdits[] = {
    {"Edit8", "CoId", u"کد شرکت", 9},
    {"Edit1", "name", u"قسمت اول نام", 50},
    {"Edit2", "last_name", u"قسمت دوم نام", 50},
    {"Edit3", "address", u"آدرس", 100},
    {"Edit4", "telephone", u"تلفن", 20},
    {"Edit5", "fax", u"فاکس", 20},
    {"Edit6", "panevis", u"پانويس فاکتورها", 100},
    {"Edit7", "saite", u"آدرس سايت", 20},
    {"Edit11", "nacode", u"کد اقتصادی/ملی", 50},
    {"Edit12", "CEO", u"مدیر عامل", 50},
    {"Edit13", "financialManagement", u"مدیر مالی", 50},
    {"Edit14", "accountingChief", u"رئیس حسابداری", 50},
};

// Columns of the companies grid and their titles.
const CompanyEdit kGridColumns[] = {
    {"", "CoId", u"کد شرکت", 0},
    {"", "name", u"قسمت اول نام", 0},
    {"", "last_name", u"قسمت دوم نام", 0},
    {"", "address", u"آدرس", 0},
    {"", "telephone", u"تلفن", 0},
    {"", "fax", u"فاکس", 0},
    {"", "panevis", u"پانويس فاکتورها", 0},
    {"", "saite", u"آدرس سايت", 0},
};

// Columns are hidden rather than left out of the query, so code can still read them by name. Names
// are compared without regard to case, and a name the dataset lacks is simply passed over.
void showOnly(QTableView *view, DataSet &ds, const QStringList &fields)
{
    for (int c = 0; c < ds.columnCount(); ++c) {
        const QString f = ds.fieldNames().value(c);
        bool shown = false;
        for (const QString &w : fields)
            shown = shown || f.compare(w, Qt::CaseInsensitive) == 0;
        view->setColumnHidden(c, !shown);
    }
}

QTableView *makeGrid(QWidget *parent, const char *name)
{
    auto *view = new QTableView(parent);
    view->setObjectName(QLatin1String(name));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setDefaultSectionSize(24);
    view->verticalHeader()->hide();
    return view;
}

} // namespace

// Both pages are built before the tab signal is connected, because its handler uses the company
// box of the second page.
TForm_company::TForm_company(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form_company"));
    setWindowTitle(QStringLiteral("ثبت شرکتها و سال مالي"));
    setLayoutDirection(Qt::RightToLeft);

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("ثبت اطلاعات اصلي شرکت"), this);
    title->setObjectName(QStringLiteral("Label13"));
    QFont f = title->font();
    f.setBold(true);
    // The application font may be sized in pixels (its point size is then -1).
    if (f.pixelSize() > 0)
        f.setPixelSize(qRound(f.pixelSize() * 1.3));
    else
        f.setPointSizeF(f.pointSizeF() * 1.3);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    auto *companyPage = new QWidget(m_pages);
    companyPage->setObjectName(QStringLiteral("TabSheet1"));
    auto *yearPage = new QWidget(m_pages);
    yearPage->setObjectName(QStringLiteral("TabSheet2"));
    buildCompanyPage(companyPage);
    buildYearPage(yearPage);
    m_pages->addTab(companyPage, QStringLiteral("    ثبت شرکت   "));
    m_pages->addTab(yearPage, QStringLiteral("    سال مالي   "));
    layout->addWidget(m_pages);
    // The company box is refilled each time the second page is opened, so a company just saved on
    // the first page is in it.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1) {
            fillCompanyCombo();
            m_company->setFocus();
        }
    });
    resize(900, 640);
}

// Creates the edits from kEdits. The object names matter: edit(), the Enter order in eventFilter
// and the access check all find controls by them, so renaming one means changing those places too.
void TForm_company::buildCompanyPage(QWidget *page)
{
    auto *outer = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    for (const CompanyEdit &e : kEdits) {
        QLineEdit *edit = Kit::Edit(page, QLatin1String(e.name), QString::fromUtf16(e.label));
        Kit::SetKind(edit, FieldKind::Text, e.width);
        // Lets eventFilter see Enter and move to the next field.
        edit->installEventFilter(this);
        form->addRow(new QLabel(QString::fromUtf16(e.label), page), edit);
    }
    // This has to follow the loop, which gives every edit the Text kind.
    SetFieldKind(this->edit(QStringLiteral("Edit8")), FieldKind::Code);
    // The web address and the economic code are typed in Latin letters.
    for (const char *latin : {"Edit7", "Edit11"}) {
        QLineEdit *edit = this->edit(QLatin1String(latin));
        edit->setLayoutDirection(Qt::LeftToRight);
        KeyboardLayout::markLatinField(edit, true);
    }
    QPushButton *save = Kit::Button(page, QStringLiteral("BitBtn1"), QStringLiteral("ثبت و ويرايش"));
    connect(save, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    form->addRow(QString(), save);
    top->addLayout(form, 3);

    QGroupBox *logoBox = Kit::Named(new QGroupBox(page), QStringLiteral("GroupBox2"), QStringLiteral("آرم شرکت"));
    auto *logoLayout = new QVBoxLayout(logoBox);
    m_logo = new QLabel(logoBox);
    m_logo->setObjectName(QStringLiteral("DBImage1"));
    // The fixed size is also the box that showLogo and chooseLogoFile scale pictures into.
    m_logo->setFixedSize(220, 180);
    m_logo->setFrameShape(QFrame::StyledPanel);
    m_logo->setAlignment(Qt::AlignCenter);
    logoLayout->addWidget(m_logo, 0, Qt::AlignHCenter);
    auto *buttons = new QHBoxLayout;
    QPushButton *choose = Kit::Button(logoBox, QStringLiteral("Button2"), QStringLiteral("..."));
    QPushButton *store = Kit::Button(logoBox, QStringLiteral("Button3"), QStringLiteral("ثبت تصوير"));
    connect(choose, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(store, &QPushButton::clicked, this, [this] { Button3Click(); });
    buttons->addWidget(store);
    buttons->addWidget(choose);
    logoLayout->addLayout(buttons);
    logoLayout->addStretch(1);
    top->addWidget(logoBox, 1);
    outer->addLayout(top);

    m_grid1 = makeGrid(page, "DBGrid1");
    outer->addWidget(m_grid1, 1);
}

// Creates the year page. The company box starts empty and is filled only when the page is opened.
void TForm_company::buildYearPage(QWidget *page)
{
    auto *outer = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_company = Kit::Named(new QComboBox(page), QStringLiteral("ComboBox2"), QStringLiteral("شرکت"));
    m_company->installEventFilter(this);
    m_yearName = Kit::Named(new QComboBox(page), QStringLiteral("ComboBox3"), QStringLiteral("شرح سال مالي"));
    m_yearName->setEditable(true);
    // A typed year name is used as text only; Enter must not add it to the list of existing years.
    m_yearName->setInsertPolicy(QComboBox::NoInsert);
    m_yearName->installEventFilter(this);
    // In an editable box the inner line edit gets the keys and the focus, so it needs the filter
    // as well as the box.
    m_yearName->lineEdit()->installEventFilter(this);
    QLineEdit *start = Kit::Edit(page, QStringLiteral("Edit9"), QStringLiteral("شروع"));
    QLineEdit *end = Kit::Edit(page, QStringLiteral("Edit10"), QStringLiteral("پايان"));
    for (QLineEdit *date : {start, end}) {
        date->setLayoutDirection(Qt::LeftToRight);
        date->setPlaceholderText(QStringLiteral("1403/01/01"));
        date->installEventFilter(this);
        Kit::SetKind(date, FieldKind::Date);
    }
    form->addRow(QStringLiteral("شرکت"), m_company);
    form->addRow(QStringLiteral("شرح سال مالي"), m_yearName);
    form->addRow(QStringLiteral("شروع"), start);
    form->addRow(QStringLiteral("پايان"), end);
    outer->addLayout(form);

    m_chartGroup = Kit::Named(new QGroupBox(page), QStringLiteral("GroupBox1"),
                              QStringLiteral("ايجاد کدينگ حسابها بصورت پيش فرض"));
    auto *group = new QHBoxLayout(m_chartGroup);
    m_copyChart = Kit::Check(m_chartGroup, QStringLiteral("CheckBox1"), QStringLiteral("حساب ايجاد شود"));
    m_copyChart->installEventFilter(this);
    m_template = Kit::Named(new QComboBox(m_chartGroup), QStringLiteral("ComboBox1"),
                            QStringLiteral("ايجاد کدينگ حسابها بصورت پيش فرض"));
    m_template->installEventFilter(this);
    group->addWidget(m_copyChart);
    group->addWidget(m_template, 1);
    outer->addWidget(m_chartGroup);

    QPushButton *create = Kit::Button(page, QStringLiteral("BitBtn2"), QStringLiteral("ثبت سال جديد"));
    connect(create, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(create);
    outer->addLayout(row);

    m_grid2 = makeGrid(page, "DBGrid2");
    outer->addWidget(m_grid2, 1);

    // Connected last, since companyChosen uses the year box, the grid and the chart group created
    // above.
    connect(m_company, &QComboBox::currentIndexChanged, this, [this] { companyChosen(); });
}

// Returns null for an unknown name, and the callers use the result without a check, so the names
// they pass must match those given in the two build methods.
QLineEdit *TForm_company::edit(const QString &name) const { return findChild<QLineEdit *>(name); }

// A database set on the window itself wins over the shared connection. With neither, the result is
// invalid and the loading methods return early.
QSqlDatabase TForm_company::database() const
{
    if (m_db.isValid())
        return m_db;
    return bank() ? bank()->connection() : QSqlDatabase();
}

// Gives the shared dataset only when the window has no database of its own and the shared one is
// connected; years() follows the same rule. Moving in the shared dataset moves it for the rest of
// the program too.
DataSet &TForm_company::companies()
{
    return !m_db.isValid() && bank() && bank()->isConnected() ? bank()->t_company : m_ownCompanies;
}

DataSet &TForm_company::years()
{
    return !m_db.isValid() && bank() && bank()->isConnected() ? bank()->r_year : m_ownYears;
}

bool TForm_company::guard(QWidget *control)
{
    // Without the shared connection (tests) there is no one to ask.
    if (!bank() || !bank()->isConnected() || m_db.isValid())
        return true;
    QString caption;
    if (auto *b = qobject_cast<QPushButton *>(control))
        caption = b->text();
    // Starts as false, so a check that ends in an error counts as a refusal.
    bool allowed = false;
    runAction([&] { allowed = CheckAccess(this, control->objectName(), caption); });
    return allowed;
}

// Loads or refreshes the companies and selects the one with keepCoId. Selecting it makes its row
// current, and the grid's signal then fills the edits. If that company is not in the list, no row
// is selected here and the edits stay as they are.
void TForm_company::reloadCompanies(int keepCoId)
{
    DataSet &ds = companies();
    const QSqlDatabase db = database();
    if (!db.isValid())
        return;
    // A dataset still open on another connection is opened again, because a refresh would read
    // from the old one.
    if (!ds.isOpen() || ds.database().connectionName() != db.connectionName())
        ds.open(db, QStringLiteral("SELECT * FROM company ORDER BY CoId"));
    else
        ds.refresh();
    // setModel creates a new selection model, so the signal is connected after it and only when
    // the model changes; connecting on each reload would fill the edits several times per click.
    if (m_grid1->model() != &ds) {
        m_grid1->setModel(&ds);
        connect(m_grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &current) {
                    if (current.isValid())
                        fillEditsFromRow(current.row());
                });
    }
    QStringList shown;
    for (const CompanyEdit &c : kGridColumns) {
        ds.setTitle(QLatin1String(c.column), QString::fromUtf16(c.label));
        shown << QLatin1String(c.column);
    }
    // Titles and visible columns are set again after each load.
    showOnly(m_grid1, ds, shown);
    const int row = ds.find(QStringLiteral("CoId"), keepCoId);
    if (row >= 0) {
        ds.moveTo(row);
        m_grid1->selectRow(row);
    }
}

// Shows one row in the edits and moves the dataset to it. A row out of range changes nothing.
void TForm_company::fillEditsFromRow(int row)
{
    DataSet &ds = companies();
    if (row < 0 || row >= ds.rowCount())
        return;
    ds.moveTo(row);
    for (const CompanyEdit &e : kEdits)
        edit(QLatin1String(e.name))->setText(ds.value(row, QLatin1String(e.column)).toString());
    // A picture chosen but not yet stored belonged to the company shown before, so it is dropped
    // here and cannot be saved under the new one.
    m_logoChosen = false;
    showLogo(ds.value(row, QStringLiteral("CoId")).toInt());
}

void TForm_company::showLogo(int coId)
{
    // Set before the picture is read, so the company counts as shown even when it has no logo or
    // the read fails. In both cases the label is emptied instead of keeping the previous company's
    // logo.
    m_shownCoId = coId;
    QPixmap picture;
    const QSqlDatabase db = database();
    if (db.isValid())
        runAction([&] { picture.loadFromData(CompanyLogo(db, coId)); });
    m_logo->setPixmap(picture.isNull() ? QPixmap()
                                       : picture.scaled(m_logo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

int TForm_company::currentCompanyId() const { return m_shownCoId; }

// Does its one-time setup on the first showing and loads the companies on every showing. Without a
// valid database the window stays empty.
void TForm_company::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    const QSqlDatabase db = database();
    if (!db.isValid())
        return;
    if (!m_registered) {
        // Set before the work, so a failed setup shows its error once and is not tried again on
        // later showings.
        m_registered = true;
        runAction([&] {
            if (bank() && bank()->isConnected() && !m_db.isValid())
                FormCode(this);
            // The template names are read once per window; the first is preselected, and -1 means
            // none when the table is empty.
            QSqlQuery q = OpenQuery(db, QStringLiteral("SELECT name FROM CoDefault"));
            m_template->clear();
            while (q.next())
                m_template->addItem(q.value(0).toString());
            m_template->setCurrentIndex(m_template->count() > 0 ? 0 : -1);
        });
    }
    // Each time it is shown: the session's company in the edits, first page.
    runAction([&] {
        // The current row's code is read before the reload, which may move the dataset. A closed
        // dataset, or one standing past its end, falls back on the session's company.
        const int current = companies().isOpen() && !companies().eof()
            ? companies().field(QStringLiteral("CoId")).toInt()
            : GetCompanyId();
        reloadCompanies(current);
        const int row = companies().find(QStringLiteral("CoId"), current);
        // Selecting a row that is already current sends no signal, so the edits are filled
        // directly as well.
        if (row >= 0)
            fillEditsFromRow(row);
    });
    m_pages->setCurrentIndex(0);
    edit(QStringLiteral("Edit8"))->setFocus();
}

void TForm_company::closeEvent(QCloseEvent *event)
{
    // Browsing here does not change the session: the shared datasets are set
    // back on the session's company and its years.
    if (!m_db.isValid() && bank() && bank()->isConnected()) {
        runAction([] {
            Tbank *b = bank();
            // The order counts: the companies are read again before the session's one is located
            // among them, and the years are then narrowed to that company. An error here is
            // handled by runAction and does not keep the window open.
            b->readAgain(b->t_company);
            b->t_company.locate(QStringLiteral("CoId"), GetCompanyId());
            b->ensureLogoRow(GetCompanyId());
            OpenQuery(b->r_year, b->connection(), QStringLiteral("SELECT * FROM r_year WHERE CoId = ? ORDER BY r_year"),
                      {GetCompanyId()});
        });
    }
    QWidget::closeEvent(event);
}

// Collects the edits, saves them and reloads the grid on the saved company. After a failed save
// nothing is reloaded, so the typed values stay for correction.
void TForm_company::BitBtn1Click()
{
    if (!guard(findChild<QPushButton *>(QStringLiteral("BitBtn1"))))
        return;
    auto t = [this](const char *name) { return edit(QLatin1String(name))->text(); };
    // Names, address and other words get their Kaf and Yeh letters normalized; the code,
    // telephone, fax, web address and economic code are passed as typed.
    auto words = [&](const char *name) { return NormalizeKafYeh(t(name)); };
    // Filled by position, so the order here must follow the members of CompanyFields and not the
    // order on the page.
    CompanyFields f{t("Edit8"),     words("Edit1"), words("Edit2"), words("Edit3"),  t("Edit4"),      t("Edit5"),
                    words("Edit6"), t("Edit7"),     t("Edit11"),    words("Edit12"), words("Edit13"), words("Edit14")};
    int code = 0;
    bool codeRead = false;
    const bool ok = runAction([&] {
        // A code that can be read is written back to its field as a plain number.
        codeRead = ParseCompanyCode(f.code, code);
        if (codeRead)
            edit(QStringLiteral("Edit8"))->setText(QString::number(code));
        // SaveCompany receives the code as typed, whether or not it was read above. The code it
        // returns replaces the parsed one and selects the row in the reload.
        code = SaveCompany(database(), f);
    });
    if (!ok)
        return;
    ShowMessage(CompanyMessages::saved());
    runAction([&] { reloadCompanies(code); });
    // Set even if the reload failed or did not find the row, so that a logo stored next goes to
    // the company just saved.
    m_shownCoId = code;
}

void TForm_company::Button2Click()
{
    if (!guard(findChild<QPushButton *>(QStringLiteral("Button2"))))
        return;
    const QString path = FileDialogs::openFileName(this, QStringLiteral("انتخاب تصوير"));
    if (!path.isEmpty())
        chooseLogoFile(path);
}

// Checks a file and shows it as a preview; the database is not touched until Button3Click. The
// members change only after every check has passed, so a refused file leaves an earlier choice as
// it was.
bool TForm_company::chooseLogoFile(const QString &path)
{
    // Nothing but the database's own connection opens its files.
    if (Db::isDatabaseFile(path)) {
        ShowError(Db::databaseFileMessage(path));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(QStringLiteral("فايل «%1» باز نشد").arg(Isolate(QDir::toNativeSeparators(path))));
        return false;
    }
    const QByteArray bytes = file.readAll();
    // The picture is decoded from the same bytes that will be stored, so what is shown and what is
    // saved cannot differ if the file changes meanwhile.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // With no file name given to the reader, the format is found from the content. It is asked for
    // before read() moves through the buffer.
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull()) {
        ShowError(QStringLiteral("فايل انتخاب شده تصوير نمي باشد"));
        return false;
    }
    m_logoFile = bytes;
    m_logoFormat = format;
    m_logoChosen = true;
    m_logo->setPixmap(QPixmap::fromImage(image).scaled(m_logo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return true;
}

void TForm_company::Button3Click()
{
    if (!guard(findChild<QPushButton *>(QStringLiteral("Button3"))))
        return;
    // Nothing happens without a newly chosen picture or while no company is shown, which is what
    // id 0 stands for.
    if (!m_logoChosen || m_shownCoId == 0)
        return;
    const int coId = m_shownCoId;
    // The choice is dropped only after a successful store, so a failed one can be tried again.
    // showLogo then reads the picture back from the database, replacing the preview with what was
    // really stored.
    if (runAction([&] { StoreCompanyLogo(database(), coId, m_logoFile, m_logoFormat); })) {
        m_logoChosen = false;
        showLogo(coId);
    }
}

void TForm_company::fillCompanyCombo()
{
    const QSqlDatabase db = database();
    if (!db.isValid())
        return;
    QList<CompanyEntry> list;
    runAction([&] { list = CompanyList(db); });
    // Clearing and filling would otherwise run companyChosen, and with it a query, for
    // intermediate selections. It is called once at the end instead.
    const QSignalBlocker block(m_company);
    m_company->clear();
    for (const CompanyEntry &c : list)
        m_company->addItem(c.sharh, c.coId);
    // If the list could not be read, the box is empty with index -1, and companyChosen then only
    // clears the year names.
    m_company->setCurrentIndex(m_company->count() > 0 ? 0 : -1);
    companyChosen();
}

// Loads the years of the company in the box and sets the page up for a first or a further year. It
// also runs when the year field gets the focus, and then replaces text typed there earlier.
void TForm_company::companyChosen()
{
    m_yearName->clear();
    const QString chosen = m_company->currentText();
    int coId = 0;
    bool found = false;
    for (int i = 0; i < m_company->count() && !found; ++i)
        if (m_company->itemText(i) == chosen) {
            coId = m_company->itemData(i).toInt();
            found = true;
        }
    // The hint below keeps its earlier value in this case, which is why BitBtn2Click also checks
    // the index of the box.
    if (!found)
        return;
    // The id travels to BitBtn2Click as a text property of the box.
    m_company->setProperty("Hint", QString::number(coId));
    DataSet &ds = years();
    const bool ok = runAction([&] {
        OpenQuery(ds, database(), QStringLiteral("SELECT * FROM r_year WHERE CoId = ? ORDER BY r_year"), {coId});
    });
    if (!ok)
        return;
    if (m_grid2->model() != &ds)
        m_grid2->setModel(&ds);
    ds.setTitle(QStringLiteral("sharh"), QStringLiteral("شرح سال مالي"));
    ds.setTitle(QStringLiteral("start_date"), QStringLiteral("شروع"));
    ds.setTitle(QStringLiteral("end_date"), QStringLiteral("پايان"));
    showOnly(m_grid2, ds, {QStringLiteral("sharh"), QStringLiteral("start_date"), QStringLiteral("end_date")});
    const bool hasYears = ds.rowCount() > 0;
    // Remembered for BitBtn2Click and for the Enter order. The chart group is shown, and its box
    // ticked, only for a company without years.
    m_hasYears = hasYears;
    m_chartGroup->setVisible(!hasYears);
    m_chartGroup->setEnabled(!hasYears);
    m_copyChart->setChecked(!hasYears);
    for (int r = 0; r < ds.rowCount(); ++r)
        m_yearName->addItem(ds.value(r, QStringLiteral("sharh")).toString());
    // Selects the last year in r_year order: index 2 of three years, or -1 when there are none.
    m_yearName->setCurrentIndex(m_yearName->count() - 1);
}

// Checks the input, asks for confirmation and creates the year. The checks run from dates to name
// to company, and the first that fails ends the command with nothing written.
void TForm_company::BitBtn2Click()
{
    const QString start = edit(QStringLiteral("Edit9"))->text();
    const QString end = edit(QStringLiteral("Edit10"))->text();
    if (!ValidateDate(start) || !ValidateDate(end))
        return;
    const QString sharh = NormalizeKafYeh(m_yearName->currentText());
    if (const QString message = NewYearInputMessage(sharh, start, end); !message.isEmpty()) {
        ShowMessage(message);
        return;
    }
    bool ok = false;
    const int coId = m_company->property("Hint").toString().toInt(&ok);
    // Both tests are needed: the property may be missing, or may be left over from an earlier
    // choice while the box has no selection.
    if (!ok || m_company->currentIndex() < 0) {
        ShowMessage(CompanyMessages::noCompany());
        return;
    }
    if (!AskYesNo(CompanyMessages::confirmNewYear()))
        return;
    // Taken from the last companyChosen. A further year starts from the session's fiscal year; a
    // first year takes the tick of the chart box instead.
    const bool further = m_hasYears;
    int result = 0;
    if (!runAction([&] {
            result = further
                ? creat_new_year(database(), GetFiscalYear().toInt(), sharh, start, end, coId)
                : CreateFirstYear(database(), GetFiscalYear(), coId, sharh, start, end, m_copyChart->isChecked());
        }))
        return;
    // A further year closes the window whether it succeeded or not, which also sets the shared
    // datasets back. Result 0 means success; another value goes into the failure message.
    if (further) {
        ShowMessage(result != 0 ? CompanyMessages::newYearFailed(result) : CompanyMessages::newYearCreated());
        close();
        return;
    }
    // A failed first year keeps the window open with its input.
    if (result != 0) {
        ShowMessage(CompanyMessages::newYearFailed(result));
        return;
    }
    // The first year of the company: no message; the list shows it.
    companyChosen();
}

// Does two jobs: it reloads the years when the year field gets the focus, and it makes Enter walk
// through the fields.
bool TForm_company::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && (watched == m_yearName || watched == m_yearName->lineEdit())) {
        // When the drop-down list closes or the window becomes active again, the focus returns
        // too. Reloading then would replace the year just picked with the last one.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason &&
            static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason)
            companyChosen();
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QWidget::eventFilter(watched, event);
    QWidget *w = qobject_cast<QWidget *>(watched);
    // The inner line edit is treated as its box, because the order below knows only the name
    // ComboBox3.
    if (w == m_yearName->lineEdit())
        w = m_yearName;
    const QString name = w ? w->objectName() : QString();
    static const QStringList firstPage = {QStringLiteral("Edit8"),  QStringLiteral("Edit1"),  QStringLiteral("Edit2"),
                                          QStringLiteral("Edit3"),  QStringLiteral("Edit4"),  QStringLiteral("Edit5"),
                                          QStringLiteral("Edit6"),  QStringLiteral("Edit7"),  QStringLiteral("Edit11"),
                                          QStringLiteral("Edit12"), QStringLiteral("Edit13"), QStringLiteral("Edit14"),
                                          QStringLiteral("BitBtn1")};
    QString next;
    // Enter in Edit7 finds index 7 and goes to Edit11 at index 8. Controls of the second page give
    // -1 and fall through to the name tests.
    const int at = firstPage.indexOf(name);
    if (at >= 0 && at + 1 < firstPage.size())
        next = firstPage.at(at + 1);
    else if (name == QLatin1String("ComboBox2"))
        next = QStringLiteral("ComboBox3");
    else if (name == QLatin1String("ComboBox3"))
        next = QStringLiteral("Edit9");
    else if (name == QLatin1String("Edit9"))
        next = QStringLiteral("Edit10");
    else if (name == QLatin1String("Edit10"))
        next = m_hasYears ? QStringLiteral("BitBtn2") : QStringLiteral("CheckBox1");
    else if (name == QLatin1String("CheckBox1"))
        next = QStringLiteral("ComboBox1");
    else if (name == QLatin1String("ComboBox1"))
        next = QStringLiteral("BitBtn2");
    // A control outside the order keeps its normal handling of Enter.
    if (next.isEmpty())
        return QWidget::eventFilter(watched, event);
    if (auto *target = findChild<QWidget *>(next))
        target->setFocus();
    // The key is used up here, so the field itself does not act on Enter as well.
    return true;
}

TForm_company *Form_company()
{
    // The windows must be registered before the registry is asked for one by name.
    RegisterCoreSettingsWindows();
    return FormRegistry::get<TForm_company>(QStringLiteral("Form_company"));
}
