/*
 * Asks for a range of accounts, a period, a sort order and a print kind, and passes the checked
 * range to run(). The Kind chosen at construction decides the table searched, the code width and
 * which controls show. Leaving a code field either looks up the code or, for words, opens a
 * floating pick list whose choice is written back to that field. The field being served is
 * remembered as the list panel's Caption property. The data sets printed by printCard are members,
 * to be filled before it is called.
 */
#include "RangeCardWindow.h"

#include "Figures.h"
#include "HandOver.h"
#include "ReportingTexts.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"

#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace ReportingTexts;

// Builds the same controls for both kinds and hides what one kind does not use, so the member
// pointers are set either way and other methods need no null checks for them.
RangeCardWindow::RangeCardWindow(Kind kind, const QString &instanceName, const QString &caption,
                                 const QString &headingText, QWidget *parent)
    : ReportWindow(instanceName, caption, parent),
      m_kind(kind)
{
    const bool subsidiary = kind == Kind::Subsidiary;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading(headingText, 1.5));

    auto *fields = new QGridLayout;
    fieldRows({{&Edit1, {subsidiary ? FromMoein : FromTafzil, QStringLiteral("Edit1"), FieldKind::Text}},
               {&Edit2, {subsidiary ? ToMoein : ToTafzil, QStringLiteral("Edit2"), FieldKind::Text}}},
              1, fields);
    // The names of the subsidiary accounts beside their codes.
    Label6 = Kit::Named(new QLabel(QStringLiteral("..."), this), QStringLiteral("Label6"));
    Label7 = Kit::Named(new QLabel(QStringLiteral("..."), this), QStringLiteral("Label7"));
    fields->addWidget(Label6, 0, 2);
    fields->addWidget(Label7, 1, 2);
    Label6->setVisible(subsidiary);
    Label7->setVisible(subsidiary);
    fieldRows({{&Edit3, {FromDate, QStringLiteral("Edit3"), FieldKind::Date}},
               {&Edit4, {UpTo, QStringLiteral("Edit4"), FieldKind::Date}}},
              1, fields, 2);
    // The column of account names takes the spare width, leaving the entry fields their size.
    fields->setColumnStretch(2, 1);
    layout->addLayout(fields);

    auto *groups = new QHBoxLayout;
    groups->addWidget(optionColumn(SortedBy,
                                   {{&RadioButton3, QStringLiteral("RadioButton3"), SortDate},
                                    {&RadioButton4, QStringLiteral("RadioButton4"), SortReference},
                                    {&RadioButton7, QStringLiteral("RadioButton7"), SortDueDate}},
                                   0, false));
    // Sorting by due date is offered for subsidiary accounts only.
    RadioButton7->setVisible(subsidiary);
    groups->addWidget(optionColumn(PrintKind,
                                   {{&RadioButton1, QStringLiteral("RadioButton1"), Continuous},
                                    {&RadioButton2, QStringLiteral("RadioButton2"), Separate}}));
    layout->addLayout(groups);

    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), BtnReport);
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), BtnCancel);
    layout->addLayout(buttonRow({BitBtn1, BitBtn2}));

    // The pick list under a code field.
    Panel4 = new QFrame(this);
    // The frame is a child of the window outside its layout, so it can float over the other
    // controls; fieldLeft positions it. The filled background keeps those controls from showing
    // through.
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFrameShape(QFrame::Box);
    Panel4->setAutoFillBackground(true);
    auto *p = new QVBoxLayout(Panel4);
    p->setContentsMargins(2, 2, 2, 2);
    DBGrid1 = new LedgerGrid(QStringLiteral("DBGrid1"), Panel4);
    p->addWidget(DBGrid1);
    Panel4->resize(330, 200);
    Panel4->hide();
    connect(DBGrid1, &LedgerGrid::chosen, this, [this](int) { pickChosen(); });
    LedgerUi::OnKeyPress(DBGrid1, [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_Escape)
            return false;
        // The field is fetched before hiding: hiding the focused list can move the focus to a code
        // field, whose FocusIn clears the caption that panelField reads.
        QLineEdit *field = panelField();
        Panel4->hide();
        if (field)
            field->setFocus();
        // True marks the key as handled, so Escape closes just the list.
        return true;
    });

    connect(BitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    Kit::EnterOrder({Edit1, Edit2, Edit3, Edit4, BitBtn1});
    // Both code fields report their focus changes to eventFilter, which starts the lookup.
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    if (subsidiary)
        Kit::EscapeCloses(this, {Edit1, Edit2, Edit3, Edit4, BitBtn1, BitBtn2});
    resize(560, 330);
}

// A QFrame has no caption of its own, so the text is kept as a dynamic property; before the first
// set it reads as empty.
QString RangeCardWindow::panelCaption() const { return Panel4->property("Caption").toString(); }

void RangeCardWindow::setPanelCaption(const QString &name) { Panel4->setProperty("Caption", name); }

// The caption holds the object name of the field that opened the list. The empty test matters
// because findChild with a null name would return whichever line edit it meets first.
QLineEdit *RangeCardWindow::panelField() const
{
    const QString name = panelCaption();
    return name.isEmpty() ? nullptr : findChild<QLineEdit *>(name);
}

void RangeCardWindow::activated()
{
    // The defaults are filled in once, so coming back to the window keeps what was typed. Without
    // a connection the flag stays false and the next activation tries again.
    if (!m_filled && bank() && bank()->isConnected()) {
        m_filled = true;
        const SessionContext &s = Session();
        QSqlQuery qq = Db::exec(bank()->connection(),
                                m_kind == Kind::Subsidiary
                                    ? QStringLiteral("SELECT MIN(code), MAX(code) FROM moein WHERE r_year = ?")
                                    : QStringLiteral("SELECT MIN(code), MAX(code) FROM accountent WHERE r_year = ?"),
                                {s.fiscalYear});
        // An aggregate query returns one row even for a year without accounts; both values are
        // then null and the fields become empty.
        if (qq.next()) {
            Edit1->setText(qq.value(0).toString());
            Edit2->setText(qq.value(1).toString());
        }
        Edit3->setText(s.fiscalYearStart);
        Edit4->setText(GetToday());
    }
    Edit1->setFocus();
}

bool RangeCardWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (field && (field == Edit1 || field == Edit2)) {
        if (event->type() == QEvent::FocusIn) {
            // Entering a code field ends the service of any earlier pick list.
            setPanelCaption({});
            if (field == Edit1 && m_kind == Kind::Subsidiary)
                Label6->clear();
        } else if (event->type() == QEvent::FocusOut && !Panel4->isVisible() && !m_leaving) {
            // The lookup can itself move the focus, to the list for instance, and cause another
            // FocusOut; the flag stops fieldLeft from being entered a second time.
            m_leaving = true;
            runAction([&] { fieldLeft(field); });
            m_leaving = false;
        }
    }
    // The event is passed on in both cases, so the line edit still does its own focus handling.
    return ReportWindow::eventFilter(watched, event);
}

// A blank field is left alone, a whole number is taken as a code, and anything else is searched as
// part of a name.
void RangeCardWindow::fieldLeft(QLineEdit *field)
{
    if (!bank() || !bank()->isConnected())
        return;
    if (Figures::isBlank(field->text()))
        return;
    const QSqlDatabase db = bank()->connection();
    const std::optional<qint64> code = Figures::tryWhole(field->text(), {}, Figures::Sign::NonNegative, nullptr);
    if (code) {
        // Going through the number drops typed zeros before padding: "12" and "0012" both become
        // 12 and are looked up as "0012". A code without a name leaves the label unchanged; for
        // the other kind the number is accepted here without a lookup.
        const QString text = QString::number(*code);
        if (m_kind == Kind::Subsidiary) {
            const QVariant name =
                Db::scalar(db, QStringLiteral("SELECT moein FROM moein WHERE r_year = ? AND code = ?"),
                           {GetFiscalYear(), PadWithZeros(text, 4)});
            if (name.isValid())
                (field == Edit1 ? Label6 : Label7)->setText(name.toString().trimmed());
        }
        return;
    }
    // Words of a name: every account whose name holds them, blanks aside.
    const QString pattern =
        QLatin1Char('%') + Db::escapeLike(RemoveSpaces(NormalizeKafYeh(field->text().trimmed()))) + QLatin1Char('%');
    // Blanks are removed on both sides, so typing "ab c" finds a stored "a bc". The pattern is
    // bound as a parameter, and the ESCAPE clause goes with escapeLike so that a typed % or _ is
    // meant literally. Only the fixed column titles enter the SQL text, as aliases.
    if (m_kind == Kind::Subsidiary)
        q.open(db,
               QStringLiteral("SELECT code AS \"%1\", moein AS \"%2\" FROM moein WHERE r_year = ? "
                              "AND REPLACE(moein, ' ', '') LIKE ? ESCAPE '\\' ORDER BY code")
                   .arg(ColKod, ColSharh),
               {GetFiscalYear(), pattern});
    else
        q.open(db,
               QStringLiteral("SELECT code AS \"%1\", name AS \"%2\" FROM accountent WHERE r_year = ? "
                              "AND REPLACE(name, ' ', '') LIKE ? ESCAPE '\\' ORDER BY code")
                   .arg(ColKod, ColSharh),
               {GetFiscalYear(), pattern});
    // The column keys are the aliases of the query and must stay identical to them. The grid is
    // given the address of q, hence a member and not a local.
    DBGrid1->bind(&q, {{ColKod, ColKod}, {ColSharh, ColSharh}}, {}, ColSharh);
    DBGrid1->fitColumns();
    setPanelCaption(field->objectName());
    const QRect g = field->geometry();
    // A field's geometry is relative to its own parent while Panel4 is placed relative to the
    // window, so the point is mapped first; the list opens 10 pixels below the field.
    const QPoint below = field->parentWidget()->mapTo(this, QPoint(g.left(), g.bottom() + 10));
    int x = below.x();
    // Here the list's right edge follows the field's: a right edge at 500 and a width of 330 give
    // x = 170. At 300 the result would be -30, and qMax below makes it 0.
    if (m_kind == Kind::Subsidiary)
        x = field->parentWidget()->mapTo(this, g.topRight()).x() - Panel4->width();
    Panel4->move(qMax(0, x), below.y());
    Panel4->raise();
    Panel4->show();
    // The list must already be visible to take the focus, and its visibility also keeps
    // eventFilter from starting another lookup.
    DBGrid1->setFocus();
    DBGrid1->moveTo(0);
}

void RangeCardWindow::pickChosen()
{
    // Read before hiding, for the same reason as in the Escape handler.
    QLineEdit *field = panelField();
    Panel4->hide();
    const int row = DBGrid1->current();
    // An empty list, no current row or a cleared caption leaves the fields unchanged and returns
    // to Edit1.
    if (q.rowCount() > 0 && row >= 0 && field) {
        // The field now holds a code instead of words, so leaving it next time takes the number
        // branch of fieldLeft.
        field->setText(q.value(row, 0).toString().trimmed());
        field->setFocus();
        return;
    }
    Edit1->setFocus();
}

// Any choice other than RadioButton3 gives "M", RadioButton7 included.
QString RangeCardWindow::index() const { return RadioButton3->isChecked() ? QStringLiteral("D") : QStringLiteral("M"); }

void RangeCardWindow::BitBtn1Click()
{
    const QSqlDatabase db = database();
    // The width of 4 matches the padding used for the lookup in fieldLeft; the other kind has
    // codes of 5.
    const int width = m_kind == Kind::Subsidiary ? 4 : 5;
    const QString first = checkedCode(Edit1, width, m_kind == Kind::Subsidiary ? FromMoein : FromTafzil);
    const QString last = checkedCode(Edit2, width, m_kind == Kind::Subsidiary ? ToMoein : ToTafzil);
    const QString date1 = checkedDate(Edit3, FromDate);
    const QString date2 = checkedDate(Edit4, UpTo);
    // Loaded before run() because printCard passes these rows to the report.
    HandOver::read(db, userCode(), entegal);
    run(db, first, last, date1, date2);
}

// The caller names the template and its three data sets, since these differ between cards; the
// hand-over set has a fixed name. The sets go in by address, so print, pairs and list must already
// hold the rows of this run.
void RangeCardWindow::printCard(const QString &templateName, const QString &date1, const QString &date2,
                                const QString &printName, const QString &pairsName, const QString &listName)
{
    const SessionContext &s = Session();
    runReport(templateName,
              {{QStringLiteral("FromDate"), date1},
               {QStringLiteral("ToDate"), date2},
               {QStringLiteral("Today"), GetToday()},
               {QStringLiteral("FiscalYear"), s.fiscalYearTitle},
               {QStringLiteral("CompanyName"), s.companyRecord.value(QStringLiteral("name"))}},
              {{printName, &print}, {pairsName, &pairs}, {listName, &list}, {QStringLiteral("p_entegal"), &entegal}});
}
