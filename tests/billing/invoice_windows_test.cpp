// The invoice windows: the menu command and the year switch's call, a
// whole invoice made, printed to PDF twice and shown confirmed, the lines
// grid edited in place, the note settings reaching the invoice window, and
// the combined report's result window.

#include "KeyInput.h"
#include "ReportColumns.h"
#include "LedgerWindowsTest.h"
#include "BillingTexts.h"
#include "SourcePath.h"
#include "helpers/NumberToStr.h"
#include "invoice_fixture.h"
#include "vouchers/VoucherTableWriter.h"
#include "windows/invoices/Unit_Factor.h"
#include "windows/invoices/Unit_FactorReport.h"
#include "windows/invoices/Unit_FactorSetting.h"
#include "windows/BillingForms.h"
#include "windows/menu/MenuCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QProcess>
#include "windows/helpers/GridHelpers.h"
#include "WorkbookCheck.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyle>

namespace {

using namespace InvoiceText;

class InvoiceWindows : public LedgerWindowsTest<InvoiceTest> {
protected:
    void registerForms() override
    {
        // The settings row was read again: the groups and accounts once more.
        applySettings();
    }
    void SetUp() override
    {
        LedgerWindowsTest<InvoiceTest>::SetUp();
        m_session = Session();
        Session().fiscalYearStart = QStringLiteral("1403/01/01");
        Session().fiscalYearEnd = QStringLiteral("1403/12/29");
        Session().userCode = User;
        m_cwd = QDir::currentPath();
        const QDir shipped = QFileInfo(TestSourceFile(__FILE__)).dir();
        for (const char *t : {"factor.rav", "factor1.rav"})
            QFile::copy(shipped.absoluteFilePath(QStringLiteral("../../reports/") + QLatin1String(t)),
                        folder.filePath(QLatin1String(t)));
        QDir::setCurrent(folder.path());
        RegisterBillingForms();
    }
    void TearDown() override
    {
        QDir::setCurrent(m_cwd);
        Session() = m_session;
        LedgerWindowsTest<InvoiceTest>::TearDown();
    }
    static void activate(QWidget *w)
    {
        QEvent e(QEvent::WindowActivate);
        QApplication::sendEvent(w, &e);
    }
    TFormFactor *open()
    {
        MenuCommands::run(QStringLiteral("N125"), {});
        auto *w = qobject_cast<TFormFactor *>(FormRegistry::existing(QStringLiteral("FormFactor")));
        if (w)
            activate(w);
        return w;
    }
    void typeLine(TFormFactor *w, int source, const QString &codeOrText, const QString &qty, const QString &fi,
                  const QString &discount, const QString &tax)
    {
        w->ComboBox2->setCurrentIndex(source);
        if (source == 0)
            w->Edit6->setText(codeOrText);
        else {
            w->Edit5->setText(codeOrText);
            w->Edit5->setToolTip(QStringLiteral("601"));
            w->Edit6->setText(QStringLiteral("کالای الف"));
        }
        w->Edit7->setText(qty);
        w->Edit8->setText(fi);
        w->Edit10->setText(discount);
        w->Edit12->setText(tax);
        w->saveLine();
    }
    /// Each sum of the totals row stands right beside its own caption, on
    /// its left (the row reads right to left), not beside the next one.
    static void expectTotalsBesideTheirCaptions(TFormFactor *w)
    {
        w->show();
        QApplication::processEvents();
        const QList<QPair<QString, QLabel *>> pairs = {{QStringLiteral("جمع مبلغ:"), w->Label34},
                                                       {QStringLiteral("جمع تخفیف:"), w->Label35},
                                                       {QStringLiteral("جمع مالیات:"), w->Label36},
                                                       {QStringLiteral("جمع ردیف ها:"), w->Label37}};
        for (const auto &[text, figure] : pairs) {
            QLabel *caption = nullptr;
            for (QLabel *l : w->findChildren<QLabel *>())
                if (l->text() == text)
                    caption = l;
            ASSERT_TRUE(caption) << text.toStdString();
            // Where each text stands in the window: a label may be wider
            // than its text and place it at either end.
            const auto textSpan = [w](QLabel *l) {
                const QRect r(l->mapTo(w, QPoint()), l->size());
                const int width = l->fontMetrics().horizontalAdvance(l->text());
                const Qt::Alignment a = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
                if (a & Qt::AlignRight)
                    return QPair<int, int>(r.right() - width, r.right());
                if (a & Qt::AlignHCenter)
                    return QPair<int, int>(r.center().x() - width / 2, r.center().x() + width / 2);
                return QPair<int, int>(r.left(), r.left() + width);
            };
            const QRect c(caption->mapTo(w, QPoint()), caption->size());
            const QRect f(figure->mapTo(w, QPoint()), figure->size());
            const int captionStart = textSpan(caption).first;
            const int figureEnd = textSpan(figure).second;
            EXPECT_EQ(w->layoutDirection(), Qt::RightToLeft);
            EXPECT_GE(captionStart, figureEnd) << text.toStdString();
            EXPECT_LE(captionStart - figureEnd, 24) << text.toStdString() << " " << figure->text().toStdString();
            EXPECT_TRUE(c.top() < f.bottom() && f.top() < c.bottom()) << text.toStdString();
        }
    }
    static QString pdfText(const QString &pdf)
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        EXPECT_FALSE(tool.isEmpty()) << "pdftotext is missing (poppler-utils; scripts/deps.sh installs it)";
        QProcess p;
        p.start(tool, {pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        QString text = QString::fromUtf8(p.readAllStandardOutput());
        text.remove(QRegularExpression(
            QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]"))); // the extractor's direction marks
        return text;
    }
    QTemporaryDir folder;
    QString m_cwd;
    SessionContext m_session;
};

TEST_F(InvoiceWindows, TheMenuFillsTheBoxesAndTheYearSwitchReachesAval)
{
    TFormFactor *w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->ComboBox2->itemText(0), Services);
    EXPECT_EQ(w->ComboBox2->count(), 2);
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("نقدی"));
    EXPECT_EQ(w->firstActivation(), 2);
    EXPECT_TRUE(QMetaObject::invokeMethod(w, "aval", Qt::DirectConnection, Q_ARG(int, 1)));
    EXPECT_EQ(w->firstActivation(), 1);
    EXPECT_EQ(w->windowTitle(), Caption);
}

TEST_F(InvoiceWindows, AnInvoiceIsMadePrintedTwiceAndShownConfirmed)
{
    TFormFactor *w = open();
    ASSERT_TRUE(w);
    w->create();
    EXPECT_EQ(w->mode(), ModeNew);
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("1"));
    EXPECT_TRUE(w->Edit2->isEnabled());
    w->Edit2->setText(QStringLiteral("1403/02/10"));
    w->Edit3->setText(QStringLiteral("200"));
    for (QLineEdit *e : {w->Edit18, w->Edit19, w->Edit14, w->Edit15, w->Edit17, w->Edit16, w->Edit4})
        e->setText(QStringLiteral("x"));
    w->saveHead();
    ASSERT_FALSE(w->Panel3->isHidden()) << messages().last().toStdString();
    EXPECT_FALSE(w->Edit2->isEnabled());
    EXPECT_TRUE(w->Edit5->isHidden()); // a service line first
    typeLine(w, 0, QStringLiteral("نصب"), QStringLiteral("1"), QStringLiteral("1000"), QStringLiteral("100"),
             QStringLiteral("90"));
    typeLine(w, 1, QStringLiteral("1100001"), QStringLiteral("2.5"), QStringLiteral("1001"), QStringLiteral("1"),
             QStringLiteral("0"));
    typeLine(w, 1, QStringLiteral("1100001"), QStringLiteral("5"), QStringLiteral("200"), QStringLiteral("0"),
             QStringLiteral("0"));
    EXPECT_EQ(w->lines().rowCount(), 3);
    EXPECT_EQ(w->Label37->text(), QStringLiteral("4,491"));
    w->Edit26->setText(QStringLiteral("500"));
    EXPECT_EQ(w->Edit27->text(), QStringLiteral("4,991"));
    expectTotalsBesideTheirCaptions(w);
    const int total = w->lines().fieldIndex(QStringLiteral("TotalPrice"));
    // The grid shows the declared columns under their titles, the keys
    // hidden; the line totals sum, the unit price never; the item code is
    // kept as typed and a fractional quantity reads as typed.
    {
        QAbstractItemModel *m = w->DBGrid1->model();
        const QList<int> shown = VisibleGridColumns(w->DBGrid1);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(m->headerData(shown.first(), Qt::Horizontal).toString(), QStringLiteral("ردیف"));
        EXPECT_EQ(m->headerData(shown.last(), Qt::Horizontal).toString(), QStringLiteral("وضعیت"));
        for (const char *key : {"r_year", "Rno", "r_date", "tafsil", "anbar"})
            EXPECT_TRUE(w->DBGrid1->isColumnHidden(w->lines().fieldIndex(QLatin1String(key)))) << key;
        const int fi = w->lines().fieldIndex(QStringLiteral("fi"));
        const int code = w->lines().fieldIndex(QStringLiteral("code"));
        EXPECT_FALSE(m->headerData(fi, Qt::Horizontal, ReportColumns::SumsRole).toBool());
        EXPECT_TRUE(m->headerData(total, Qt::Horizontal, ReportColumns::SumsRole).toBool());
        EXPECT_EQ(FigureKind(m->headerData(code, Qt::Horizontal, FigureKindRole).toInt()), FigureKind::Code);
        const int tedad = w->lines().fieldIndex(QStringLiteral("tedad"));
        QStringList quantities;
        for (int r = 0; r < m->rowCount(); ++r)
            quantities << m->index(r, tedad).data().toString();
        EXPECT_TRUE(quantities.contains(QStringLiteral("2.5"))) << quantities.join(u'|').toStdString();
    }
    EXPECT_GE(w->DBGrid1->columnWidth(total),
              w->DBGrid1->horizontalHeader()->fontMetrics().horizontalAdvance(
                  w->DBGrid1->model()->headerData(total, Qt::Horizontal).toString()));

    const QString pdf = folder.filePath(QStringLiteral("invoice.pdf"));
    ASSERT_TRUE(w->print(pdf)) << messages().last().toStdString();
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    EXPECT_EQ(w->Label6->text(), QStringLiteral("موقت"));
    EXPECT_TRUE(w->print(pdf));
    // The print's text: the figures as stored, grouped and in typed order,
    // and the grand total in words.
    const QString printed = pdfText(pdf);
    for (const QString &figure : {QStringLiteral("4,491"), QStringLiteral("4,991"), QStringLiteral("2,501"),
                                  QStringLiteral("1,001"), QStringLiteral("2.5"), QStringLiteral("500")})
        EXPECT_TRUE(printed.contains(figure)) << figure.toStdString() << "\n" << printed.toStdString();
    EXPECT_TRUE(printed.contains(AmountToWords(QStringLiteral("4991")) + BillingText::Rial)) << printed.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE atf1 = 'factor1'")), 3 + 2 + 1 + 2 + 1 + 2);
    EXPECT_EQ(rials(QStringLiteral("SELECT SUM(bedehkar) - SUM(bestankar) FROM mas_doc"), {}), 0);

    // F2 opens the voucher number for typing a link and says nothing in
    // English to a user who hovers over it
    PressKey(w->Edit20, Qt::Key_F2);
    EXPECT_FALSE(w->Edit20->isReadOnly());
    EXPECT_EQ(w->Edit20->toolTip(), QString());

    Db::exec(db, QStringLiteral("UPDATE list_asnad SET flag = '3'"));
    w->namayesh(QStringLiteral("1"));
    EXPECT_EQ(w->Label6->text(), QStringLiteral("تایید"));
    EXPECT_TRUE(w->BitBtn6->isHidden());
    EXPECT_TRUE(w->BitBtn4->isHidden());
    EXPECT_EQ(refusal([&] { w->edit(); }), OnlyIssuedEditable);
}

TEST_F(InvoiceWindows, TheVoucherFieldFollowsTheLinesAndTheLinkTakesOnlyAnOpenVoucher)
{
    const int n = newInvoice();
    addLine(n, serviceLine(QStringLiteral("1"), QStringLiteral("1000")));
    TFormFactor *w = open();
    ASSERT_TRUE(w);
    w->Edit1->setText(QString::number(n));
    w->namayesh(w->Edit1->text());
    const QString pdf = folder.filePath(QStringLiteral("invoice.pdf"));
    ASSERT_TRUE(w->print(pdf)) << messages().last().toStdString();
    const int day = w->Edit20->text().toInt();
    ASSERT_GT(day, 0);
    // The voucher window gives the day's voucher another number and a
    // voucher confirmed since takes the old one: the invoice is not frozen
    // by it, and shows where its lines are.
    VoucherTables::rewriteHead(db, Year, day, 30, QStringLiteral("1403/02/10"), Vouchers::TypeSubLedger,
                               QStringLiteral("بابت"));
    Db::exec(db,
             QStringLiteral("INSERT INTO list_asnad (r_year, sanad_no, flag, r_date, type_sanad) VALUES "
                            "(?, ?, '3', '1403/03/01', 0)"),
             {Year, day});
    w->namayesh(w->Edit1->text());
    EXPECT_EQ(w->Edit20->text(), QStringLiteral("30"));
    EXPECT_EQ(w->Label6->text(), QStringLiteral("موقت"));
    EXPECT_FALSE(w->BitBtn6->isHidden());

    // F2, the confirmed voucher's number, Enter: refused by name, nothing linked.
    auto link = [&](int voucher) {
        w->Edit20->setFocus();
        PressKey(w->Edit20, Qt::Key_F2);
        w->Edit20->setText(QString::number(voucher));
        PressKey(w->Edit20, Qt::Key_Return);
    };
    messages().clear();
    link(day);
    EXPECT_EQ(messages().last(), LinkVoucherClosed(day));
    EXPECT_EQ(w->Edit20->text(), QStringLiteral("30"));
    // A temporary voucher of another date: asked, linked, and the next
    // print moves the lines there.
    Db::exec(db,
             QStringLiteral("INSERT INTO list_asnad (r_year, sanad_no, flag, r_date, type_sanad) VALUES "
                            "(?, 31, '2', '1403/03/01', 0)"),
             {Year});
    messages().answers = {true};
    link(31);
    EXPECT_EQ(w->Edit20->text(), QStringLiteral("31"));
    EXPECT_EQ(w->Label6->text(), QStringLiteral("موقت"));
    // LODRIN_SHOTS keeps the window for a look.
    if (const QString keep = qEnvironmentVariable("LODRIN_SHOTS"); !keep.isEmpty())
        w->grab().save(QDir(keep).filePath(QStringLiteral("invoice_linked.png")));
    ASSERT_TRUE(w->print(pdf)) << messages().last().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE atf1 = ? AND sanad_no = 30"),
                    {QStringLiteral("factor%1").arg(n)}),
              0);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE atf1 = ? AND sanad_no = 31"),
                    {QStringLiteral("factor%1").arg(n)}),
              0);
}

TEST_F(InvoiceWindows, TheGridEditsALineInPlaceAndNotesFollowTheSettings)
{
    const int n = newInvoice();
    addLine(n, serviceLine(QStringLiteral("1"), QStringLiteral("1001"), QStringLiteral("1")));
    InvoiceNotes::Columns notes;
    notes[1] = {QStringLiteral("بارنامه"), QStringLiteral("T2")};
    InvoiceNotes::save(db, Year, notes);
    TFormFactor *w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->E[0]->isHidden());
    EXPECT_FALSE(w->E[1]->isHidden());
    EXPECT_EQ(w->L[1]->text(), QStringLiteral("بارنامه"));
    EXPECT_FALSE(w->DBGrid1->isColumnHidden(w->lines().fieldIndex(QStringLiteral("snote2"))));
    EXPECT_TRUE(w->DBGrid1->isColumnHidden(w->lines().fieldIndex(QStringLiteral("note1"))));

    QAbstractItemModel *m = w->DBGrid1->model();
    const int qty = w->lines().fieldIndex(QStringLiteral("tedad"));
    const int radif = w->lines().fieldIndex(QStringLiteral("radif"));
    EXPECT_FALSE(m->flags(m->index(0, qty)) & Qt::ItemIsEditable); // read-only until a head is saved
    // The head edited and saved again makes the grid editable.
    w->Edit1->setText(QString::number(n));
    w->edit();
    EXPECT_EQ(w->mode(), ModeEdit);
    w->saveHead();
    ASSERT_TRUE(m->flags(m->index(0, qty)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(0, radif)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->setData(m->index(0, qty), QStringLiteral("2.5")));
    EXPECT_EQ(rials(QStringLiteral("SELECT TotalPrice FROM factor WHERE Rno = ?"), {n}), 2501);
    EXPECT_EQ(w->Label37->text(), QStringLiteral("2,501"));

    // A new label in the settings reaches the window at its next activation.
    auto *settings = FormRegistry::get<TFormFactorSetting>(QStringLiteral("FormFactorSetting"));
    ASSERT_TRUE(settings);
    activate(settings);
    EXPECT_EQ(settings->Edit[2]->text(), QStringLiteral("بارنامه"));
    settings->Edit[0]->setText(QStringLiteral("راننده"));
    ASSERT_TRUE(settings->save());
    EXPECT_EQ(w->firstActivation(), 1);
    activate(w);
    EXPECT_FALSE(w->E[0]->isHidden());
    EXPECT_EQ(w->L[0]->text(), QStringLiteral("راننده"));

    // Reading the lines again keeps the note columns as set: every column
    // shown under a title of the user's, the unused notes hidden.
    for (const QString &number : {QString::number(n), QStringLiteral("999")}) {
        w->namayesh(number);
        QStringList shown;
        for (int c : VisibleGridColumns(w->DBGrid1))
            shown << m->headerData(c, Qt::Horizontal).toString();
        EXPECT_TRUE(shown.contains(QStringLiteral("راننده")));
        EXPECT_TRUE(shown.contains(QStringLiteral("بارنامه")));
        for (const QString &title : shown)
            EXPECT_FALSE(title.contains(QRegularExpression(QStringLiteral("^[A-Za-z_0-9]+$")))) << title.toStdString();
        EXPECT_TRUE(w->DBGrid1->isColumnHidden(w->lines().fieldIndex(QStringLiteral("note3"))));
        EXPECT_TRUE(w->DBGrid1->isColumnHidden(w->lines().fieldIndex(QStringLiteral("snote1"))));
    }
}

TEST_F(InvoiceWindows, TheCombinedReportFillsItsResultWindow)
{
    const int n = newInvoice();
    addLine(n, serviceLine(QStringLiteral("1.2345"), QStringLiteral("987654321098.25")));
    addLine(n, goodsLine(QStringLiteral("1"), QStringLiteral("500")));
    // an item code kept as typed, its zeros in front
    Db::exec(db, QStringLiteral("UPDATE factor SET code = '0042' WHERE Rno = ? AND radif = 1"), {n});
    InvoiceNotes::Columns notes;
    notes[2] = {QStringLiteral("توضیح"), QString()};
    InvoiceNotes::save(db, Year, notes);
    auto *w = FormRegistry::get<TFormFactorReportTalfighi>(QStringLiteral("FormFactorReportTalfighi"));
    ASSERT_TRUE(w);
    activate(w);
    EXPECT_FALSE(w->GroupBox2->isHidden());
    EXPECT_FALSE(w->E[2]->isHidden());
    EXPECT_TRUE(w->e1[2]->isHidden()); // free text: a substring, no range
    EXPECT_TRUE(w->E[0]->isHidden());
    w->Edit[8]->setText(QStringLiteral("x")); // quantity from: letters refused
    EXPECT_FALSE(w->report());
    EXPECT_EQ(messages().last(), FilterNotNumber(ColQuantity));
    w->Edit[8]->clear();
    w->Edit[10]->setText(QStringLiteral("600")); // unit price from
    ASSERT_TRUE(w->report());
    auto *list = qobject_cast<TFormlistFactorReport *>(FormRegistry::existing(QStringLiteral("FormlistFactorReport")));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->qq().rowCount(), 1);
    EXPECT_EQ(list->qq().value(0, QStringLiteral("sharh")).toString(), QStringLiteral("نصب"));
    EXPECT_EQ(list->qq().headerData(0, Qt::Horizontal).toString(), ColNumber);

    // Its workbook: the quantity of four decimals, the amounts in rials
    // with their fraction, under the year the user knows.
    const QString savedTitle = Session().fiscalYearTitle;
    Session().fiscalYearTitle = QStringLiteral("1405");
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    const QString path = list->exportToExcel();
    qputenv("HOME", oldHome);
    if (const XlsxReadback book = readXlsx(path); book.available) {
        EXPECT_GE(WorkbookCheck::expectGrid(book, list->DBGrid1), 2);
        const QStringList values = book.cells.values();
        EXPECT_TRUE(values.contains(QStringLiteral("1.2345")));
        EXPECT_TRUE(values.contains(QStringLiteral("987654321098.25")));
        const QString code = book.cells.key(QStringLiteral("0042"));
        ASSERT_FALSE(code.isEmpty());
        EXPECT_FALSE(book.isNumber(code));
    }
    Session().fiscalYearTitle = savedTitle;
}

} // namespace

TEST_F(InvoiceWindows, AWindowClosedForGoodInSearchModeLooksNothingUp)
{
    // The number typed in search mode is looked up when the field loses the
    // focus; the window's own destruction takes it last, after its lines.
    TFormFactor *w = open();
    ASSERT_TRUE(w);
    w->show();
    QApplication::setActiveWindow(w);
    w->search();
    TypeText(w->Edit1, QStringLiteral("7"));
    ASSERT_TRUE(w->Edit1->hasFocus());
    messages().clear();
    delete w;
    EXPECT_TRUE(messages().texts().isEmpty()) << messages().last().toStdString();
}
