/*
 * Turns typed ranges and ticked sort keys into a line request, and sends the resulting rows either
 * to a report template or to an Excel workbook. A subclass supplies the request, the template name
 * and the dataset name, and calls layOutBody to place the controls that the constructor creates.
 * Both outputs go through openLines, which refills the same lines member from the current state of
 * the fields. The ranges are recognised by their position in filters, and the sort order lives in
 * ranks, which the tick boxes keep up to date.
 */
#include "LineReportWindow.h"

#include "HandOver.h"
#include "Session.h"
#include "helpers/ExcelExport.h"
#include "launch/Launch.h"
#include "ui/MessageService.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/Controls.h"
#include "xlsx/XlsxWriter.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using CombinedReport::Key;

LineReportWindow::LineReportWindow(const QString &instanceName, const QString &caption, bool oneType, QWidget *parent)
    : StockWindow(instanceName, caption, parent),
      m_oneType(oneType)
{
    // The object name of the row set depends on the kind of report, as does the extra sort key in
    // sortGroup.
    lines.setObjectName(oneType ? QStringLiteral("p_ditail_report_anbar_1") : QStringLiteral("p_ditail_report_anbar"));
    CheckBox1 = Kit::Check(this, QStringLiteral("CheckBox1"),
                           QStringLiteral("جمع گيري بر اساس اولين ستون مرتب سازي شده انجام شود"));
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("گزارشگيري"));
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), QStringLiteral("ارسال به اکسل"));
    BitBtn3 = Kit::Button(this, QStringLiteral("BitBtn3"), QStringLiteral("جديد"));
    DBGrid1 = rowsGrid(QStringLiteral("DBGrid1"), &lines);
    DBGrid1->hide();
    connect(BitBtn1, &QPushButton::clicked, this, &LineReportWindow::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &LineReportWindow::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &LineReportWindow::BitBtn3Click);
}

// Field names follow from how many filters exist already: the first call makes Edit1 and Edit2,
// the second Edit3 and Edit4. The row only sets the place in the grid and the name of the label,
// while the order of the calls decides which range of the request a pair fills.
void LineReportWindow::addRange(QGridLayout *grid, int row, const QString &caption)
{
    const int n = int(filters.size());
    auto *from = Kit::Edit(this, QStringLiteral("Edit%1").arg(n + 1), QStringLiteral("از ") + caption);
    auto *to = Kit::Edit(this, QStringLiteral("Edit%1").arg(n + 2), QStringLiteral("تا ") + caption);
    grid->addWidget(Kit::Label(this, QStringLiteral("LabelRange%1").arg(row), caption), row, 0);
    grid->addWidget(Kit::Label(this, {}, QStringLiteral("از")), row, 1);
    grid->addWidget(from, row, 2);
    grid->addWidget(Kit::Label(this, {}, QStringLiteral("تا")), row, 3);
    grid->addWidget(to, row, 4);
    filters << from << to;
}

void LineReportWindow::layOutBody(QVBoxLayout *layout, const QStringList &captions,
                                  const std::function<QList<QLineEdit *>(QGridLayout *)> &extra)
{
    auto *middle = new QHBoxLayout;
    auto *grid = new QGridLayout;
    for (int i = 0; i < captions.size(); ++i)
        addRange(grid, i, captions.at(i));
    // The key order is taken from filters before extra runs, so fields that extra creates join it
    // only by being returned.
    QList<QWidget *> order;
    for (QLineEdit *e : filters)
        order << e;
    if (extra)
        for (QLineEdit *e : extra(grid))
            order << e;
    order << BitBtn1;
    middle->addLayout(grid, 1);
    middle->addWidget(sortGroup());
    layout->addLayout(middle);
    layout->addWidget(CheckBox1);
    layout->addLayout(Kit::ButtonRow({BitBtn1, BitBtn2, BitBtn3}));
    layout->addWidget(DBGrid1);
    layout->addStretch(1);
    Kit::EnterOrder(order);
    Kit::EscapeCloses(this, order);
}

// Fills sortBoxes and rankLabels, one entry for each key. The numbers in the names follow the
// position: the voucher box is CheckBoxSort6, or CheckBoxSort7 when the note key is put in before
// it.
QGroupBox *LineReportWindow::sortGroup()
{
    auto *box = Kit::Named(new QGroupBox(QStringLiteral("مرتب شده بر اساس"), this), QStringLiteral("GroupBox3"));
    auto *grid = new QGridLayout(box);
    QList<std::pair<Key, QString>> keys{{Key::Code, QStringLiteral("کد کالا")},
                                        {Key::Document, QStringLiteral("سند انبار")},
                                        {Key::Date, QStringLiteral("تاريخ")},
                                        {Key::Detail, QStringLiteral("تفصيل")},
                                        {Key::Account, QStringLiteral("معين")}};
    if (m_oneType)
        keys.append({Key::Note, QStringLiteral("ملاحضات")});
    keys.append({Key::Voucher, QStringLiteral("سند مالي")});
    int n = 0;
    for (const auto &[key, caption] : keys) {
        auto *check = Kit::Check(box, QStringLiteral("CheckBoxSort%1").arg(n + 1), caption);
        auto *rank = Kit::Label(box, QStringLiteral("LabelRank%1").arg(n + 1), QStringLiteral("0"));
        grid->addWidget(check, n, 0);
        grid->addWidget(rank, n, 1);
        sortBoxes.insert(key, check);
        rankLabels.insert(key, rank);
        // A plain copy, because lambdas cannot capture a structured binding before C++20.
        const Key k = key;
        connect(check, &QCheckBox::toggled, this, [this, k](bool on) {
            if (on)
                ranks.tick(k);
            else
                ranks.untick(k);
            // All labels are rewritten, not just the one of the toggled key, since a change to one
            // key can move the ranks of others.
            for (auto it = rankLabels.begin(); it != rankLabels.end(); ++it)
                it.value()->setText(QString::number(ranks.rank(it.key())));
            rankLabels.first()->setProperty("hint", ranks.count());
        });
        ++n;
    }
    return box;
}

// Gives an empty text for a key without a tick box, such as the note when the report is not of one
// type.
QString LineReportWindow::keyCaption(Key key) const
{
    const QCheckBox *box = sortBoxes.value(key);
    return box ? box->text() : QString();
}

// Fills the parts of the request that the base class knows; a subclass can start its own request
// from it.
CombinedReport::LineRequest LineReportWindow::baseRequest() const
{
    CombinedReport::LineRequest r;
    r.year = GetFiscalYear();
    r.warehouse = warehouse();
    // The order of this array is the contract with the captions given to layOutBody. Filters 0 and
    // 1 become the code range, 2 and 3 the date range, and so on up to the note.
    CombinedReport::Range *ranges[] = {&r.code,    &r.date,  &r.document, &r.detail,
                                       &r.account, &r.price, &r.voucher,  &r.note};
    // Steps over the filters in pairs and stops at the eighth range. With four filters only code
    // and date are set, and the other ranges keep their defaults.
    for (int i = 0; i + 1 < filters.size() && i / 2 < 8; i += 2)
        *ranges[i / 2] = {filters.at(i)->text(), filters.at(i + 1)->text()};
    r.keys = ranks.ordered();
    r.subtotals = CheckBox1->isChecked();
    return r;
}

void LineReportWindow::openLines()
{
    CombinedReport::openLines(lines, db(), request());
    ShowDeclaredColumns(DBGrid1);
}

// The values that travel to the report beside the lines. The caption under "h" is that of the
// first ranked key, and is filled only when subtotals are on and a key is ticked; the count is
// tested first because first() must not be called on an empty list.
QVariantMap LineReportWindow::handOver() const
{
    const SessionContext &s = Session();
    QVariantMap v{{QStringLiteral("a"), s.companyRecord.value(QStringLiteral("name")).toString()},
                  {QStringLiteral("g"), GetToday()},
                  {QStringLiteral("h"),
                   CheckBox1->isChecked() && ranks.count() > 0 ? keyCaption(ranks.ordered().first()) : QString()}};
    return v;
}

// Reads the lines afresh, stores the hand-over values under the user's code, reads them back as a
// row set and gives both sets to the report.
void LineReportWindow::BitBtn1Click()
{
    if (!allowed(BitBtn1))
        return;
    runAction([this] {
        openLines();
        const qint64 user = Session().userCode.toLongLong();
        HandOver::write(db(), user, handOver());
        // A local row set passed by address, so it has to outlive the RunReport call.
        ReportRows entegal;
        HandOver::read(db(), user, entegal);
        RunReport(templateName(CheckBox1->isChecked()), {},
                  {{datasetName(), &lines}, {QStringLiteral("p_entegal"), &entegal}}, m_output, this);
    });
}

void LineReportWindow::BitBtn2Click()
{
    if (!allowed(BitBtn2))
        return;
    runAction([this] {
        // Loads the lines again, so the workbook follows the present fields even if nothing was
        // printed before.
        openLines();
        // One writer with and without subtotals: the amounts as stored
        // (the lines keep money in ten-thousandths of a rial).
        const SessionContext &s = Session();
        const QString path = ExcelExportPath(windowTitle());
        try {
            // Subtotals are grouped on column c1; an empty column name is passed when the switch
            // is off.
            CombinedReport::writeSubtotalWorkbook(path, lines,
                                                  CheckBox1->isChecked() ? QStringLiteral("c1") : QString(),
                                                  {s.companyRecord.value(QStringLiteral("name")).toString(),
                                                   s.companyRecord.value(QStringLiteral("last_name")).toString(),
                                                   windowTitle(), WorkbookFiscalYear(), GetToday()});
        } catch (const Xlsx::XlsxError &e) {
            // Turns the writer's exception into a UserError that names the path and carries the
            // writer's own text.
            throw UserError(QStringLiteral("ساختن فايل اکسل ممکن نشد:\n%1\n%2")
                                .arg(Isolate(QDir::toNativeSeparators(path)), Isolate(QString::fromUtf8(e.what()))));
        }
        // The workbook is already written here. If it cannot be opened, the user is at least told
        // where it lies.
        if (!LaunchFile(path))
            ShowMessage(
                QStringLiteral("فايل اکسل در اين مسير ذخيره شد:\n%1").arg(Isolate(QDir::toNativeSeparators(path))));
    });
}

// Clears line edits called Edit1 to Edit30, wherever they sit below the window. The number is read
// from the fifth character on, so Edit12 gives 12, while a name with no number there fails the
// conversion and is left alone. Tick boxes and ranks stay as they are.
void LineReportWindow::BitBtn3Click()
{
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        bool ok = false;
        const int n = e->objectName().mid(4).toInt(&ok);
        if (e->objectName().startsWith(QLatin1String("Edit")) && ok && n >= 1 && n <= 30)
            e->clear();
    }
}
