// The invoice windows: the menu command and the year switch's call, a
// whole invoice made, printed to PDF twice and shown confirmed, the lines
// grid edited in place, the note settings reaching the invoice window, and
// the combined report's result window.

#include "LedgerWindowsTest.h"
#include "SourcePath.h"
#include "invoice_fixture.h"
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
    typeLine(w, 0, QStringLiteral("نصب"), QStringLiteral("1"), QStringLiteral("1000"), QStringLiteral("100"), QStringLiteral("90"));
    typeLine(w, 1, QStringLiteral("1100001"), QStringLiteral("2.5"), QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("0"));
    typeLine(w, 1, QStringLiteral("1100001"), QStringLiteral("5"), QStringLiteral("200"), QStringLiteral("0"), QStringLiteral("0"));
    EXPECT_EQ(w->lines().rowCount(), 3);
    EXPECT_EQ(w->Label37->text(), QStringLiteral("4,491"));
    w->Edit26->setText(QStringLiteral("500"));
    EXPECT_EQ(w->Edit27->text(), QStringLiteral("4,991"));

    const QString pdf = folder.filePath(QStringLiteral("invoice.pdf"));
    ASSERT_TRUE(w->print(pdf)) << messages().last().toStdString();
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    EXPECT_EQ(w->Label6->text(), QStringLiteral("موقت"));
    EXPECT_TRUE(w->print(pdf));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE atf1 = 'factor1'")), 3 + 2 + 1 + 2 + 1 + 2);
    EXPECT_EQ(rials(QStringLiteral("SELECT SUM(bedehkar) - SUM(bestankar) FROM mas_doc"), {}), 0);

    Db::exec(db, QStringLiteral("UPDATE list_asnad SET flag = '3'"));
    w->namayesh(QStringLiteral("1"));
    EXPECT_EQ(w->Label6->text(), QStringLiteral("تایید"));
    EXPECT_TRUE(w->BitBtn6->isHidden());
    EXPECT_TRUE(w->BitBtn4->isHidden());
    EXPECT_EQ(refusal([&] { w->edit(); }), OnlyIssuedEditable);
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
}

TEST_F(InvoiceWindows, TheCombinedReportFillsItsResultWindow)
{
    const int n = newInvoice();
    addLine(n, serviceLine(QStringLiteral("1"), QStringLiteral("1000")));
    addLine(n, goodsLine(QStringLiteral("1"), QStringLiteral("500")));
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
}

} // namespace
