/*
 * Collects the choices for a trial balance, has TrialBalance compute it, and sends the rows either
 * to a print template or through a hidden grid to Excel. Both buttons go through mohasebeh(),
 * which refills the kol and moein members, so it must finish before either output uses them. The
 * mode is kept as a property of the title label, set from outside and read back when the input,
 * the template and the export rows are chosen. The column buttons also govern which dates and
 * opening choices are available.
 */
#include "Unit_teraze_kol.h"

#include "HandOver.h"
#include "ReportingTexts.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "windows/rights/FormAccess.h"
#include "db/Database.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace ReportingTexts;

TForm_teraze_kol::TForm_teraze_kol(QWidget *parent)
    : ReportWindow(QStringLiteral("Form_teraze_kol"), TitleTrazKol, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1 = heading(TitleTrazKol, 1.6));
    // Starts in the general accounts mode until setMode() says otherwise.
    Label1->setProperty("Hint", QStringLiteral("1"));

    auto *options = new QHBoxLayout;
    options->addWidget(columnChoice(&RadioButton1, &RadioButton2, &RadioButton3));
    options->addWidget(optionColumn({},
                                    {{&RadioButton5, QStringLiteral("RadioButton5"), WithOpening},
                                     {&RadioButton4, QStringLiteral("RadioButton4"), WithoutOpening},
                                     {&RadioButton6, QStringLiteral("RadioButton6"), AfterClosing}}));
    options->addWidget(optionColumn({},
                                    {{&RadioButton10, QStringLiteral("RadioButton10"), OnlyWithTurnover},
                                     {&RadioButton11, QStringLiteral("RadioButton11"), AllAccounts}}));
    layout->addLayout(options);

    const Kit::FieldRows fields = fieldRows({{&Edit1, {FromDate, QStringLiteral("Edit1"), FieldKind::Date}},
                                             {&Edit2, {ToDate, QStringLiteral("Edit2"), FieldKind::Date}},
                                             {&Edit3, {FromAccount, QStringLiteral("Edit3"), FieldKind::Code, 2}},
                                             {&Edit4, {UpTo, QStringLiteral("Edit4"), FieldKind::Code, 2}},
                                             {&Edit5, {ExceptVouchers, QStringLiteral("Edit5"), FieldKind::Text}}},
                                            2);
    // The exclusion list takes the rest of its row, typed left to right.
    fields.grid->removeWidget(Edit5);
    // The four fields before it fill grid rows 0 and 1 in pairs, so this one sits in row 2,
    // starting at column 1 after its caption and spanning columns 1 to 3.
    fields.grid->addWidget(Edit5, 2, 1, 1, 3);
    Edit5->setLayoutDirection(Qt::LeftToRight);
    layout->addLayout(fields.grid);

    layout->addWidget(sGauge1 = gauge(QStringLiteral("sGauge1")));
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), BtnShow);
    Button1 = Kit::Button(this, QStringLiteral("Button1"), BtnExcel);
    layout->addLayout(buttonRow({BitBtn1, Button1}));

    DBGrid1 = new LedgerGrid(QStringLiteral("DBGrid1"), this);
    DBGrid1->hide();

    // The clicked signal fires for the user's clicks but not for setChecked(), so code that checks
    // one of these buttons must call its handler itself, as activated() does for the four-column
    // choice.
    connect(RadioButton1, &QRadioButton::clicked, this, &TForm_teraze_kol::fourColumnsClicked);
    connect(RadioButton2, &QRadioButton::clicked, this, &TForm_teraze_kol::sixColumnsClicked);
    connect(RadioButton3, &QRadioButton::clicked, this, &TForm_teraze_kol::eightColumnsClicked);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn1Click(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { runAction([this] { Button1Click(); }); });
    Kit::EnterOrder({Edit1, Edit2, Edit3, Edit4, Edit5, BitBtn1});
    Kit::EscapeCloses(this, {Edit1, Edit2});
    resize(620, 420);
}

// Changes the label only; the window title follows at the next activation.
void TForm_teraze_kol::setMode(const QString &caption, const QString &mode)
{
    Label1->setText(caption);
    Label1->setProperty("Hint", mode);
}

// Anything but "2" reads as "1", so a missing or unknown value falls back to the general accounts
// and input() gets 1 or 2.
QString TForm_teraze_kol::mode() const
{
    return Label1->property("Hint").toString() == QLatin1String("2") ? QStringLiteral("2") : QStringLiteral("1");
}

QString TForm_teraze_kol::registrationCaption() const { return Label1->text(); }

void TForm_teraze_kol::activated()
{
    setWindowTitle(Label1->text());
    // Runs before the year test, so the locked start date is renewed on each activation in the
    // four-column layout.
    if (RadioButton1->isChecked())
        fourColumnsClicked();
    const SessionContext &s = Session();
    // While the fiscal year is unchanged, the end date and account range the user typed survive a
    // return to the window. A change of year replaces them.
    if (m_yearShown == s.fiscalYear)
        return;
    m_yearShown = s.fiscalYear;
    Edit1->setText(s.fiscalYearStart);
    const QString today = GetToday();
    // Dates are compared as text, which follows the calendar when they are written year first with
    // padded months and days. For a year from 1402/01/01 to 1402/12/29, a today of 1402/05/10 is
    // used as it is, while 1403/02/01 gives 1402/12/29.
    Edit2->setText(s.fiscalYearStart <= today && today <= s.fiscalYearEnd ? today : s.fiscalYearEnd);
    if (bank() && bank()->isConnected()) {
        QSqlQuery q = Db::exec(bank()->connection(),
                               QStringLiteral("SELECT MIN(code), MAX(code) FROM kol WHERE r_year = ?"), {s.fiscalYear});
        // Unlike the dates, the range depends on a connection. A year without accounts returns
        // NULLs, which empty both fields.
        if (q.next()) {
            Edit3->setText(q.value(0).toString());
            Edit4->setText(q.value(1).toString());
        }
    }
}

// This layout counts from the start of the fiscal year, so the date is put back, in case another
// layout changed it, and locked. Focus goes to the end date because a disabled field cannot take
// it.
void TForm_teraze_kol::fourColumnsClicked()
{
    RadioButton4->setEnabled(true);
    Edit1->setText(Session().fiscalYearStart);
    Edit1->setEnabled(false);
    Edit2->setFocus();
}

// Undoes the locks of the other two layouts; the start date keeps its text and becomes editable.
void TForm_teraze_kol::sixColumnsClicked()
{
    RadioButton4->setEnabled(true);
    Edit1->setEnabled(true);
    Edit1->setFocus();
}

void TForm_teraze_kol::eightColumnsClicked()
{
    Edit1->setEnabled(true);
    // The choice is moved to RadioButton5 before RadioButton4 is disabled. Otherwise RadioButton4
    // could stay checked while greyed out, and input() would still read it as without opening.
    RadioButton5->setChecked(true);
    RadioButton4->setEnabled(false);
    Edit1->setFocus();
}

// With no button checked in a group, the last branch applies: four columns, with opening. Texts
// are passed as typed, and TrialBalance::check() turns them into the request.
TrialBalance::Input TForm_teraze_kol::input() const
{
    TrialBalance::Input in;
    in.mode = mode().toInt();
    in.layout = RadioButton3->isChecked() ? TrialBalance::Layout::Eight
        : RadioButton2->isChecked()       ? TrialBalance::Layout::Six
                                          : TrialBalance::Layout::Four;
    in.opening = RadioButton4->isChecked() ? TrialBalance::Opening::WithoutOpening
        : RadioButton6->isChecked()        ? TrialBalance::Opening::AfterClosing
                                           : TrialBalance::Opening::WithOpening;
    in.fromDate = Edit1->text();
    in.toDate = Edit2->text();
    in.fromKol = Edit3->text();
    in.toKol = Edit4->text();
    in.excluded = Edit5->text();
    in.onlyWithTurnover = RadioButton10->isChecked();
    return in;
}

void TForm_teraze_kol::mohasebeh(bool handOver)
{
    const QSqlDatabase db = database();
    const SessionContext &s = Session();
    // Comes before the gauge and the computation, so both work from a checked request.
    const TrialBalance::Request request = TrialBalance::check(input(), s.fiscalYear, userCode(), s.fiscalYearStart);
    // The destructor hides the gauge on every way out of this method, an exception included.
    struct HideGauge {
        QProgressBar *g;
        ~HideGauge() { g->hide(); }
    } hide{sGauge1};
    TrialBalance::mohasebeh(
        db, request, [this](int done, int total) { progress(sGauge1, done, total); },
        [&] {
            // The row is written and then read back, so entegal holds what was stored. Without the
            // hand-over, entegal keeps its earlier content.
            if (handOver) {
                HandOver::write(db, request.userCode,
                                {{QStringLiteral("a"), HandEndingAt + Edit2->text().trimmed()},
                                 {QStringLiteral("b"),
                                  Edit5->text().trimmed().isEmpty() ? QString() : HandExcept + Edit5->text().trimmed()},
                                 {QStringLiteral("b20"), HandFiscalYear + s.fiscalYearTitle},
                                 {QStringLiteral("i"), HandDate + GetToday()},
                                 {QStringLiteral("m"), request.fromDate},
                                 {QStringLiteral("n"), request.toDate}});
                HandOver::read(db, request.userCode, entegal);
            }
            // Both sets are loaded whatever the mode is; the callers decide which of them to use.
            TrialBalance::openKolRows(kol, db, request.userCode);
            TrialBalance::openMoeinRows(moein, db, request.userCode);
        });
}

void TForm_teraze_kol::BitBtn1Click()
{
    // Has to run first, as the three sets passed to the report are filled by it.
    mohasebeh(true);
    const TrialBalance::Input in = input();
    runReport(TrialBalance::templateName(in.mode, in.layout), {},
              {{QStringLiteral("p_terazkol"), &kol},
               {QStringLiteral("p_qmkartmoein"), &moein},
               {QStringLiteral("p_entegal"), &entegal}});
}

void TForm_teraze_kol::Button1Click()
{
    // The export takes nothing from the hand-over row, so the user's row is left untouched.
    mohasebeh(false);
    const bool subsidiary = mode() == QLatin1String("2");
    // Mode "2" exports the subsidiary rows, mode "1" the general ones. The column list comes from
    // the same mode and the chosen layout, and is declared before the grid is bound to the rows.
    DataSet *rows = subsidiary ? &moein : &kol;
    rows->declare(TrialBalance::columns(subsidiary, input().layout));
    DBGrid1->bind(rows);
    exportGrid(DBGrid1, DateHeading + GetToday());
}

// Closes the window for an Escape that reaches the form itself, since the constructor declares the
// key only for the two date fields. It returns at once, so the base class does not handle the key
// again.
void TForm_teraze_kol::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    ReportWindow::keyPressEvent(event);
}
