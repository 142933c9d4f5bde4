/*
 * Reports the lines of one chosen document type, with up to six extra note filters whose captions
 * belong to that type. prepare() fills the type box for the warehouse and ComboBox1Change() then
 * fits the captions, the visible filters and the note wording to the selection. request() adds the
 * type and the note texts to the filters gathered by the base window.
 */
#include "Unit_report_talphighi_1_inout.h"

#include "db/Database.h"
#include "windows/kit/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QGroupBox>
#include <QTableView>
#include <QSqlQuery>
#include <QVBoxLayout>

TForm_report_talphighi_1_inout::TForm_report_talphighi_1_inout(QWidget *parent)
    : LineReportWindow(QStringLiteral("Form_report_talphighi_1_inout"),
                       QStringLiteral("گزارشگيري تلفيقي از يک حالت ورود يا خروج"), true, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    auto *top = new QHBoxLayout;
    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"), QStringLiteral("حالت"));
    ComboBox1->setMinimumWidth(220);
    top->addWidget(Kit::Label(this, QStringLiteral("Label3"), QStringLiteral("حالت")));
    top->addWidget(ComboBox1);
    top->addStretch(1);
    layout->addLayout(top);
    const QStringList captions{QStringLiteral("کد کالا"),  QStringLiteral("تاريخ"),  QStringLiteral("سند انبار"),
                               QStringLiteral("تفصيل"),    QStringLiteral("معين"),   QStringLiteral("في"),
                               QStringLiteral("سند مالي"), QStringLiteral("ملاحظات")};
    // The eight captions take grid rows 0 to 7, so the note caption is looked up at row 7 and the
    // six extra filters start at row 8, named Edit17 to Edit22. If nothing sits at row 7,
    // LabelNote stays null. The new fields are returned so that layOutBody() gets them along with
    // its own.
    layOutBody(layout, captions, [this](QGridLayout *grid) {
        LabelNote = grid->itemAtPosition(7, 0) ? qobject_cast<QLabel *>(grid->itemAtPosition(7, 0)->widget()) : nullptr;
        QList<QLineEdit *> fields;
        for (int n = 0; n < 6; ++n) {
            noteLabels[size_t(n)] = Kit::Label(this, QStringLiteral("LabelK%1").arg(n + 1));
            notes[size_t(n)] = Kit::Edit(this, QStringLiteral("Edit%1").arg(17 + n));
            grid->addWidget(noteLabels[size_t(n)], 8 + n, 0);
            grid->addWidget(notes[size_t(n)], 8 + n, 2, 1, 3);
            fields << notes[size_t(n)];
        }
        return fields;
    });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm_report_talphighi_1_inout::ComboBox1Change);
    resize(900, 640);
}

void TForm_report_talphighi_1_inout::prepare()
{
    // Without the blocker, clearing and refilling would run ComboBox1Change() in the middle of the
    // fill. It is called once at the end instead, also when the warehouse has no types.
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT code, name FROM inout_setting WHERE anbar = ? ORDER BY code"),
                           {warehouse()});
    while (q.next())
        ComboBox1->addItem(q.value(1).toString(), q.value(0));
    ComboBox1Change();
}

void TForm_report_talphighi_1_inout::ComboBox1Change()
{
    // Stays empty when no type is selected; the code below then hides all six filters and falls
    // back to the default note caption.
    QVariantList row;
    if (ComboBox1->currentIndex() >= 0)
        row = Db::rowCached(
            db(),
            QStringLiteral("SELECT k1, k2, k3, k4, k5, k6, sharhnote FROM inout_setting WHERE anbar = ? AND code = ?"),
            {warehouse(), ComboBox1->currentData()});
    // A blank caption means the type doesn't use that note. Its field is cleared as well as
    // hidden, so text typed for the previous type is gone if a later type shows the field again.
    for (int n = 0; n < 6; ++n) {
        const QString caption = row.isEmpty() ? QString() : row.at(n).toString().trimmed();
        noteLabels[size_t(n)]->setText(caption);
        noteLabels[size_t(n)]->setVisible(!caption.isEmpty());
        notes[size_t(n)]->setVisible(!caption.isEmpty());
        if (caption.isEmpty())
            notes[size_t(n)]->clear();
    }
    // Column 6 is sharhnote, the type's own wording for the note. When it is blank the standard
    // caption is used, for both the filter label and the sort box.
    const QString note =
        !row.isEmpty() && !row.at(6).toString().trimmed().isEmpty() ? row.at(6).toString() : QStringLiteral("ملاحظات");
    if (LabelNote)
        LabelNote->setText(note);
    if (QCheckBox *box = sortBoxes.value(CombinedReport::Key::Note))
        box->setText(note);
}

CombinedReport::LineRequest TForm_report_talphighi_1_inout::request() const
{
    CombinedReport::LineRequest r = baseRequest();
    if (ComboBox1->currentIndex() >= 0)
        r.type = ComboBox1->currentData().toInt();
    else
        r.type = -1; // no type chosen: nothing matches
    // isVisible() is false for as long as the window itself isn't shown, so isHidden() decides
    // then: a field that ComboBox1Change() has not hidden still gives its text. Hidden fields give
    // an empty filter.
    for (int n = 0; n < 6; ++n)
        r.notes[size_t(n)] =
            notes[size_t(n)]->isVisible() || !notes[size_t(n)]->isHidden() ? notes[size_t(n)]->text() : QString();
    return r;
}

QString TForm_report_talphighi_1_inout::templateName(bool subtotals) const
{
    return subtotals ? QStringLiteral("report_anbar_master_ditail_1.rav") : QStringLiteral("report_anbar_ditai_1l.rav");
}

// Extends the base window's values with a title under b11 that names the selected type.
QVariantMap TForm_report_talphighi_1_inout::handOver() const
{
    QVariantMap v = LineReportWindow::handOver();
    v.insert(QStringLiteral("b11"), QStringLiteral("گزارش ") + ComboBox1->currentText());
    return v;
}
