#include "RangeCardWindow.h"

#include "HandOver.h"
#include "ReportInput.h"
#include "ReportingTexts.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"

#include <QFocusEvent>
#include <QFrame>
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

using namespace ReportingTexts;

RangeCardWindow::RangeCardWindow(Kind kind, const QString &instanceName, const QString &caption, const QString &heading,
                                 QWidget *parent)
    : ReportWindow(instanceName, caption, parent), m_kind(kind)
{
    const bool subsidiary = kind == Kind::Subsidiary;
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(heading, this);
    title->setObjectName(QStringLiteral("Label1"));
    title->setAlignment(Qt::AlignCenter);
    QFont big = title->font();
    if (big.pixelSize() > 0)
        big.setPixelSize(int(big.pixelSize() * 1.5));
    else
        big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title);

    auto *fields = new QGridLayout;
    fields->addWidget(LedgerUi::Caption(subsidiary ? FromMoein : FromTafzil, this), 0, 0);
    fields->addWidget(Edit1 = Edit(QStringLiteral("Edit1"), this), 0, 1);
    fields->addWidget(LedgerUi::Caption(subsidiary ? ToMoein : ToTafzil, this), 1, 0);
    fields->addWidget(Edit2 = Edit(QStringLiteral("Edit2"), this), 1, 1);
    Label6 = new QLabel(QStringLiteral("..."), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label7 = new QLabel(QStringLiteral("..."), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    fields->addWidget(Label6, 0, 2);
    fields->addWidget(Label7, 1, 2);
    Label6->setVisible(subsidiary);
    Label7->setVisible(subsidiary);
    fields->addWidget(LedgerUi::Caption(FromDate, this), 2, 0);
    fields->addWidget(Edit3 = Edit(QStringLiteral("Edit3"), this), 2, 1);
    fields->addWidget(LedgerUi::Caption(UpTo, this), 3, 0);
    fields->addWidget(Edit4 = Edit(QStringLiteral("Edit4"), this), 3, 1);
    fields->setColumnStretch(2, 1);
    layout->addLayout(fields);
    makeDateField(Edit3);
    makeDateField(Edit4);

    auto *groups = new QHBoxLayout;
    auto *order = new QGroupBox(SortedBy, this);
    auto *o = new QVBoxLayout(order);
    o->addWidget(RadioButton3 = Radio(QStringLiteral("RadioButton3"), SortDate, order));
    o->addWidget(RadioButton4 = Radio(QStringLiteral("RadioButton4"), SortReference, order));
    RadioButton7 = Radio(QStringLiteral("RadioButton7"), SortDueDate, order);
    o->addWidget(RadioButton7);
    RadioButton7->setVisible(subsidiary);
    RadioButton3->setChecked(true);
    groups->addWidget(order);
    auto *kindBox = new QGroupBox(PrintKind, this);
    auto *k = new QVBoxLayout(kindBox);
    k->addWidget(RadioButton1 = Radio(QStringLiteral("RadioButton1"), Continuous, kindBox));
    k->addWidget(RadioButton2 = Radio(QStringLiteral("RadioButton2"), Separate, kindBox));
    k->addStretch();
    RadioButton1->setChecked(true);
    groups->addWidget(kindBox);
    layout->addLayout(groups);

    auto *buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(BtnReport, this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(BtnCancel, this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    layout->addLayout(buttons);

    // The pick list under a code field.
    Panel4 = new QFrame(this);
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
        QLineEdit *field = panelField();
        Panel4->hide();
        if (field)
            field->setFocus();
        return true;
    });

    connect(BitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    chainEnter({Edit1, Edit2, Edit3, Edit4, BitBtn1});
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    if (subsidiary)
        for (QWidget *w : QList<QWidget *>{Edit1, Edit2, Edit3, Edit4, BitBtn1, BitBtn2})
            LedgerUi::OnKeyPress(w, [this](QKeyEvent *e) {
                if (e->key() != Qt::Key_Escape)
                    return false;
                close();
                return true;
            });
    resize(560, 330);
}

QString RangeCardWindow::panelCaption() const
{
    return Panel4->property("Caption").toString();
}

void RangeCardWindow::setPanelCaption(const QString &name)
{
    Panel4->setProperty("Caption", name);
}

QLineEdit *RangeCardWindow::panelField() const
{
    const QString name = panelCaption();
    return name.isEmpty() ? nullptr : findChild<QLineEdit *>(name);
}

void RangeCardWindow::activated()
{
    if (!m_filled && bank() && bank()->isConnected()) {
        m_filled = true;
        const SessionContext &s = Session();
        QSqlQuery qq = Db::exec(bank()->connection(),
                                m_kind == Kind::Subsidiary ? QStringLiteral("SELECT MIN(code), MAX(code) FROM moein WHERE r_year = ?")
                                                           : QStringLiteral("SELECT MIN(code), MAX(code) FROM accountent WHERE r_year = ?"),
                                {s.fiscalYear});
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
            setPanelCaption({});
            if (field == Edit1 && m_kind == Kind::Subsidiary)
                Label6->clear();
        } else if (event->type() == QEvent::FocusOut && !Panel4->isVisible() && !m_leaving) {
            m_leaving = true;
            runAction([&] { fieldLeft(field); });
            m_leaving = false;
        }
    }
    return ReportWindow::eventFilter(watched, event);
}

void RangeCardWindow::fieldLeft(QLineEdit *field)
{
    if (!bank() || !bank()->isConnected())
        return;
    const QString text = ReportInput::latinDigits(field->text());
    if (text.isEmpty())
        return;
    const QSqlDatabase db = bank()->connection();
    bool number = false;
    text.toInt(&number);
    if (number) {
        if (m_kind == Kind::Subsidiary) {
            const QVariant name = Db::scalar(db, QStringLiteral("SELECT moein FROM moein WHERE r_year = ? AND code = ?"),
                                             {GetFiscalYear(), PadWithZeros(text, 4)});
            if (name.isValid())
                (field == Edit1 ? Label6 : Label7)->setText(name.toString().trimmed());
        }
        return;
    }
    // Words of a name: every account whose name holds them, blanks aside.
    const QString pattern = QLatin1Char('%') + Db::escapeLike(RemoveSpaces(NormalizeKafYeh(field->text().trimmed()))) + QLatin1Char('%');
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
    DBGrid1->bind(&q, {{ColKod, ColKod}, {ColSharh, ColSharh}}, {}, ColSharh);
    DBGrid1->fitColumns();
    setPanelCaption(field->objectName());
    const QRect g = field->geometry();
    const QPoint below = field->parentWidget()->mapTo(this, QPoint(g.left(), g.bottom() + 10));
    int x = below.x();
    if (m_kind == Kind::Subsidiary)
        x = field->parentWidget()->mapTo(this, g.topRight()).x() - Panel4->width();
    Panel4->move(qMax(0, x), below.y());
    Panel4->raise();
    Panel4->show();
    DBGrid1->setFocus();
    DBGrid1->moveTo(0);
}

void RangeCardWindow::pickChosen()
{
    QLineEdit *field = panelField();
    Panel4->hide();
    const int row = DBGrid1->current();
    if (q.rowCount() > 0 && row >= 0 && field) {
        field->setText(q.value(row, 0).toString().trimmed());
        field->setFocus();
        return;
    }
    Edit1->setFocus();
}

QString RangeCardWindow::index() const
{
    return RadioButton3->isChecked() ? QStringLiteral("D") : QStringLiteral("M");
}

void RangeCardWindow::BitBtn1Click()
{
    const QSqlDatabase db = database();
    const int width = m_kind == Kind::Subsidiary ? 4 : 5;
    const QString first = ReportInput::code(Edit1->text(), width, m_kind == Kind::Subsidiary ? FromMoein : FromTafzil);
    const QString last = ReportInput::code(Edit2->text(), width, m_kind == Kind::Subsidiary ? ToMoein : ToTafzil);
    const QString date1 = ReportInput::date(Edit3->text(), FromDate);
    const QString date2 = ReportInput::date(Edit4->text(), UpTo);
    HandOver::read(db, userCode(), entegal);
    run(db, first, last, date1, date2);
}
