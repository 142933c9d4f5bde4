// What only the voucher windows do: the number field's keys and modes, the
// head save into the line stage, a line saved from the line area, the lock
// freed by Escape, and the types and numbering-list windows.

#include "vouchers_fixture.h"

#include "windows/FormRegistry.h"
#include "KeyInput.h"
#include "MessageWatch.h"
#include "Unit_bank_hesabdari.h"
#include "windows/accounts/LedgerAccountForms.h"
#include "windows/accounts/Unit_fehreste_hesabhaye_tafsily.h"
#include "windows/vouchers/Unit_list_asnad_koli.h"
#include "windows/vouchers/Unit_new_sanad.h"
#include "windows/vouchers/VoucherLinePanel.h"
#include "windows/vouchers/Unit_type_sanad.h"
#include "vouchers/VoucherTexts.h"
#include "vouchers/VoucherTypes.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

#include "WorkbookCheck.h"

using namespace Vouchers;

class VoucherWindowTest : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        saved = Session();
        Session().fiscalYear = Year;
        Session().fiscalYearStart = QStringLiteral("1402/01/01");
        Session().fiscalYearEnd = QStringLiteral("1402/12/29");
        Session().fiscalYearTitle = QStringLiteral("1402");
        Session().userCode = User;
        Session().userGrade = 0;
        Session().todayDate = QStringLiteral("1402/05/10");
        module = new Tbank;
        module->useConnection(db);
        setDataModules(module, nullptr);
        module->openStartupDatasets();
        form = new TForm_new_sanad;
        form->setProgramFolder(dir.path());
    }
    void TearDown() override
    {
        delete form;
        setDataModules(nullptr, nullptr);
        delete module;
        Session() = saved;
        VoucherTest::TearDown();
    }
    static void key(QWidget *w, int k, const QString &text = {})
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(w, &press);
    }
    int issued(int number, const QString &date = QStringLiteral("1402/03/01"))
    {
        Head h;
        h.year = Year;
        h.number = number;
        h.date = date;
        VoucherService(db, User).appendHead(h);
        return number;
    }

    SessionContext saved;
    Tbank *module = nullptr;
    TForm_new_sanad *form = nullptr;
    QTemporaryDir dir;
};

TEST_F(VoucherWindowTest, NumberFieldMovesBetweenIssuedVouchersOnly)
{
    for (int n : {2, 5, 9})
        issued(n);
    VoucherService(db, User).appendVoucher(
        [] {
            Head h;
            h.year = QStringLiteral("1402");
            h.number = 7;
            h.flag = FlagTemporary;
            h.date = QStringLiteral("1402/03/01");
            return h;
        }(),
        {});
    form->show();
    EXPECT_TRUE(form->t_mas_doc.rowCount() == 0);
    const QList<QPair<int, int>> steps{{Qt::Key_Home, 2}, {Qt::Key_Down, 5}, {Qt::Key_Down, 9}, {Qt::Key_Down, 9},
                                       {Qt::Key_Up, 5},   {Qt::Key_End, 9},  {Qt::Key_Home, 2}, {Qt::Key_Up, 9}};
    for (const auto &[k, expected] : steps) {
        key(form->Edit1, k);
        EXPECT_EQ(form->Edit1->text().toInt(), expected) << k;
    }
    // outside a mode nothing is typed into the number
    key(form->Edit1, Qt::Key_7, QStringLiteral("7"));
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("9"));
    // search: a temporary voucher is not shown
    key(form->Edit1, Qt::Key_F3);
    EXPECT_EQ(form->mode(), TForm_new_sanad::Mode::Search);
    form->Edit1->setText(QStringLiteral("7"));
    key(form->Edit1, Qt::Key_Return);
    EXPECT_EQ(recorder().last(), VoucherText::VoucherNotFound);
    form->Edit1->setText(QStringLiteral("5"));
    key(form->Edit1, Qt::Key_Return);
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("1402/03/01"));
    EXPECT_EQ(form->mode(), TForm_new_sanad::Mode::None);
}

TEST_F(VoucherWindowTest, AConnectionTheServerDroppedIsSaidInPersianAndNothingAfterItFails)
{
    if (!TestDb::usingPostgres())
        GTEST_SKIP() << "SQLite has no server";
    issued(3);
    form->show();
    // The server restarts while the window is open: the first key that
    // queries meets the lost connection and says so.
    TestDb::cutConnection(db);
    EXPECT_NO_THROW(key(form->Edit1, Qt::Key_F3));
    ASSERT_FALSE(recorder().shown.isEmpty());
    EXPECT_EQ(recorder().last(), DbConnectionLost::message());
    // The next one reopens it and works.
    key(form->Edit1, Qt::Key_F3);
    EXPECT_EQ(form->mode(), TForm_new_sanad::Mode::Search);
    form->Edit1->setText(QStringLiteral("3"));
    key(form->Edit1, Qt::Key_Return);
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("1402/03/01"));
    // Dropped again, then the window is closed by its close box.
    TestDb::cutConnection(db);
    recorder().clear();
    EXPECT_NO_THROW(form->close());
    EXPECT_FALSE(form->isVisible());
    for (const QString &t : recorder().texts())
        EXPECT_EQ(t, DbConnectionLost::message());
    // The connection serves the next action.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM list_asnad WHERE sanad_no = 3")).toInt(), 1);
}

// The line area meets a connection the server ended, then a server that
// does not answer: the look-up of the subsidiary and the line's save each
// say it in Persian, no engine text reaches a box (it goes to the query
// log), and the subsidiary typed is never blamed for it.
TEST_F(VoucherWindowTest, ALostConnectionInTheLineAreaIsSaidInPersianAndNeverBlamesTheSubsidiary)
{
    if (!TestDb::usingPostgres())
        GTEST_SKIP() << "SQLite has no server";
    QStringList logged;
    const EngineTextSink previous = SetEngineTextSink([&](const QString &t, const QString &) { logged << t; });
    form->show();
    key(form->Edit1, Qt::Key_Insert);
    recorder().answers = {true};
    key(form->Edit2, Qt::Key_Return);
    ASSERT_TRUE(form->lineStage()) << recorder().last().toStdString();
    form->linePanel()->Edit4->setText(QStringLiteral("1101"));
    form->moein_control();
    const int port = db.port();
    const auto latin = [](const QString &t) {
        return std::any_of(t.cbegin(), t.cend(),
                           [](QChar c) { return c.isLetter() && c.script() == QChar::Script_Latin; });
    };
    form->linePanel()->Edit4->setText(QStringLiteral("1102"));
    form->linePanel()->Edit6->setText(QStringLiteral("1,000"));
    // A connection ended while the server is up is met by
    // AfterTheServerEndedTheConnectionTheSubsidiaryIsLookedUpOnTheNewOne.
    for (const bool serverAway : {true}) {
        for (const bool save : {false, true}) {
            SCOPED_TRACE(std::string(serverAway ? "server away, " : "connection ended, ") +
                         (save ? "save" : "look-up"));
            TestDb::cutConnection(db);
            if (serverAway)
                db.setPort(1); // nothing listens there: reopening fails
            recorder().clear();
            logged.clear();
            // The first action meets the ended connection; with the server
            // away the next one fails to reopen it.
            for (int attempt = 0; attempt < (serverAway ? 2 : 1); ++attempt) {
                if (save)
                    form->BitBtn1Click();
                else
                    key(form->linePanel()->Edit4, Qt::Key_Return);
            }
            db.setPort(port);
            // The look-up reads again at once, so the server that does not
            // answer may be named from the first attempt on.
            ASSERT_EQ(recorder().shown.size(), serverAway ? 2 : 1);
            for (const QString &t : recorder().texts()) {
                EXPECT_TRUE(t.startsWith(QStringLiteral("ارتباط با سرور بانک اطلاعاتی"))) << t.toStdString();
                EXPECT_FALSE(latin(t)) << t.toStdString();
            }
            if (serverAway) {
                EXPECT_TRUE(std::any_of(logged.cbegin(), logged.cend(), latin)) << "the server's reason is logged";
            }
        }
    }
    // The server back, the same look-up names the subsidiary and goes on.
    recorder().clear();
    key(form->linePanel()->Edit4, Qt::Key_Return);
    EXPECT_TRUE(recorder().shown.isEmpty()) << recorder().last().toStdString();
    EXPECT_TRUE(form->linePanel()->Edit3->isVisibleTo(form));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc")), 0);
    SetEngineTextSink(previous);
}

// The server ended the connection (a restart, pg_terminate_backend) and is
// up again: the subsidiary typed is looked up on the new connection, and the
// line's save either stores the line or says the connection was lost; the
// code typed is never blamed.
TEST_F(VoucherWindowTest, AfterTheServerEndedTheConnectionTheSubsidiaryIsLookedUpOnTheNewOne)
{
    if (!TestDb::usingPostgres())
        GTEST_SKIP() << "SQLite has no server";
    form->show();
    key(form->Edit1, Qt::Key_Insert);
    recorder().answers = {true};
    key(form->Edit2, Qt::Key_Return);
    ASSERT_TRUE(form->lineStage()) << recorder().last().toStdString();
    const QStringList blamed{VoucherText::MoeinIncorrect, VoucherText::MoeinUndefined};
    // 1102 typed and Enter after the connection was ended.
    TestDb::cutConnection(db);
    recorder().clear();
    form->linePanel()->Edit4->setText(QStringLiteral("1102"));
    key(form->linePanel()->Edit4, Qt::Key_Return);
    EXPECT_TRUE(recorder().shown.isEmpty()) << recorder().last().toStdString();
    EXPECT_TRUE(form->linePanel()->Edit3->isVisibleTo(form)) << "the detail level of 1102 asked for";
    // "ثبت رديف" of a line on 1101 after the connection was ended again:
    // stored, or the loss said in Persian and stored at the next press.
    form->linePanel()->Edit4->setText(QStringLiteral("1101"));
    form->moein_control();
    form->linePanel()->Edit6->setText(QStringLiteral("1,000"));
    form->linePanel()->ComboBox1->setCurrentIndex(0);
    TestDb::cutConnection(db);
    recorder().clear();
    form->BitBtn1Click();
    if (!recorder().shown.isEmpty())
        form->BitBtn1Click();
    for (const QString &t : recorder().texts()) {
        EXPECT_FALSE(blamed.contains(t)) << t.toStdString();
        EXPECT_EQ(t, DbConnectionLost::message());
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE moein = '1101'")), 1);
}

TEST_F(VoucherWindowTest, NewVoucherHeadLineAndRelease)
{
    form->show();
    key(form->Edit1, Qt::Key_Insert);
    EXPECT_EQ(form->mode(), TForm_new_sanad::Mode::New);
    EXPECT_EQ(form->Label21->text(), VoucherText::ModeNew);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("2"));
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("1402/05/10"));
    form->Edit19->setText(QStringLiteral("خريد"));
    recorder().answers = {true};
    key(form->Edit2, Qt::Key_Return);
    ASSERT_TRUE(form->lineStage()) << recorder().last().toStdString();
    EXPECT_FALSE(form->Edit1->isEnabled());
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT personal FROM list_asnad WHERE sanad_no = 2")).toString(), User);

    // a line from the line area
    form->linePanel()->Edit4->setText(QStringLiteral("1101"));
    form->moein_control();
    EXPECT_EQ(form->linePanel()->Edit3->text(), NoDetail);    // no detail levels
    EXPECT_FALSE(form->linePanel()->Edit5->text().isEmpty()); // the subsidiary's name as description
    form->linePanel()->Edit6->setText(QStringLiteral("2,500"));
    form->linePanel()->ComboBox1->setCurrentIndex(0);
    form->BitBtn1Click();
    EXPECT_EQ(lines(2), "1:1101:2500:0");
    EXPECT_EQ(form->t_mas_doc.rowCount(), 1);
    EXPECT_EQ(form->Label14->text(), QStringLiteral("2,500"));
    EXPECT_TRUE(form->Edit7->isVisibleTo(form));
    EXPECT_EQ(form->Edit7->text(), QStringLiteral("2,500"));

    // Insert in the amount offers the difference on the other side
    key(form->linePanel()->Edit6, Qt::Key_Insert);
    EXPECT_EQ(form->linePanel()->Edit6->text(), QStringLiteral("2,500"));
    EXPECT_EQ(form->linePanel()->ComboBox1->currentIndex(), 1);

    // Escape frees the lock and leaves the line stage
    key(form->linePanel()->Edit5, Qt::Key_Escape);
    EXPECT_FALSE(form->lineStage());
    EXPECT_TRUE(Db::scalar(db, QStringLiteral("SELECT personal FROM list_asnad WHERE sanad_no = 2")).isNull());
    EXPECT_TRUE(form->Edit1->isEnabled());
}

TEST_F(VoucherWindowTest, ManagersLockAndEditedVoucherAndDeletion)
{
    issued(3);
    form->show();
    key(form->Edit1, Qt::Key_End);
    Db::exec(db, QStringLiteral("UPDATE setting SET sanad = TRUE"));
    key(form->Edit1, Qt::Key_Insert);
    EXPECT_EQ(recorder().last(), VoucherText::ManagerControlling);
    EXPECT_EQ(form->mode(), TForm_new_sanad::Mode::None);
    // the edit passes its checks up to the lock, then stops and leaves edit mode
    key(form->Edit1, Qt::Key_F2);
    EXPECT_EQ(form->mode(), TForm_new_sanad::Mode::Edit);
    form->Button1Click();
    EXPECT_EQ(recorder().last(), VoucherText::VoucherInEditMode);
    key(form->Edit2, Qt::Key_Return);
    EXPECT_EQ(recorder().last(), VoucherText::ManagerControlling);
    EXPECT_EQ(form->mode(), TForm_new_sanad::Mode::None);
    Db::exec(db, QStringLiteral("UPDATE setting SET sanad = FALSE"));

    // deletion of the whole voucher writes its copy
    recorder().answers = {true};
    form->Button2Click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad")), 0);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("backup/1402/03.txt"))));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sanadDelete")), 1);
}

// Answering "No" to the edit question keeps the lock while the window is
// open; closing the window frees it, even after the number was typed over.
TEST_F(VoucherWindowTest, ClosingTheWindowFreesTheLockAfterARefusedEdit)
{
    issued(3);
    auto holder = [this] {
        return Db::scalar(db, QStringLiteral("SELECT personal FROM list_asnad WHERE sanad_no = 3"));
    };
    for (const QString &typed : {QStringLiteral("3"), QStringLiteral("8")}) {
        form->show();
        key(form->Edit1, Qt::Key_End);
        key(form->Edit1, Qt::Key_F2);
        ASSERT_EQ(form->mode(), TForm_new_sanad::Mode::Edit);
        form->Edit1->setText(typed);
        recorder().answers = {false};
        key(form->Edit2, Qt::Key_Return);
        EXPECT_EQ(recorder().last(), VoucherText::AskEditVoucher);
        EXPECT_EQ(holder().toString(), User) << typed.toStdString();
        form->close();
        EXPECT_TRUE(holder().isNull()) << typed.toStdString();
    }
    // another user's lock stays when the window showing the voucher closes
    Db::exec(db, QStringLiteral("UPDATE list_asnad SET personal = '9' WHERE sanad_no = 3"));
    form->show();
    key(form->Edit1, Qt::Key_End);
    form->close();
    EXPECT_EQ(holder().toString(), QStringLiteral("9"));
}

// Enter on a subsidiary code moves on to the next field; leaving the code
// field never runs the word search for a code.
TEST_F(VoucherWindowTest, EnterOnASubsidiaryCodeMovesOnWithoutAWordSearch)
{
    form->show();
    form->activateWindow();
    QApplication::processEvents();
    key(form->Edit1, Qt::Key_Insert);
    recorder().answers = {true};
    key(form->Edit2, Qt::Key_Return);
    ASSERT_TRUE(form->lineStage());
    QApplication::processEvents();
    for (const auto &[code, next] : {std::pair{QStringLiteral("2101"), form->linePanel()->Edit3},
                                     std::pair{QStringLiteral("1101"), form->linePanel()->Edit5}}) {
        form->linePanel()->Edit4->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), form->linePanel()->Edit4);
        form->linePanel()->Edit4->setText(code);
        key(form->linePanel()->Edit4, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(form->linePanel()->Panel4->isVisible()) << code.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), next) << code.toStdString();
    }
    // a typed word still opens the word search
    form->linePanel()->Edit4->setFocus();
    QApplication::processEvents();
    form->linePanel()->Edit4->setText(QStringLiteral("صندوق"));
    key(form->linePanel()->Edit4, Qt::Key_Return);
    EXPECT_TRUE(form->linePanel()->Panel4->isVisible());
}

// After a search that finds nothing the window shows no voucher at all, and
// the commands on the typed number say why they do nothing.
TEST_F(VoucherWindowTest, SearchNumberTypedReplacesTheOneShown)
{
    issued(3);
    issued(7);
    form->show();
    key(form->Edit1, Qt::Key_End);
    ASSERT_EQ(form->Edit1->text(), QStringLiteral("7"));
    key(form->Edit1, Qt::Key_F3);
    TypeText(form->Edit1, QStringLiteral("۳"));
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("3"));
}

TEST_F(VoucherWindowTest, SearchThatFindsNothingShowsNoVoucher)
{
    issued(3);
    VoucherService(db, User).appendLines(Year, 3, {[] {
                                             Line l;
                                             l.moein = QStringLiteral("1101");
                                             l.name = QStringLiteral("رديف");
                                             l.debit = Money::fromRials(500000);
                                             return l;
                                         }()});
    Head temporary;
    temporary.year = Year;
    temporary.number = 7;
    temporary.flag = FlagTemporary;
    temporary.date = QStringLiteral("1402/03/02");
    temporary.description = QStringLiteral("موقت");
    VoucherService(db, User).appendHead(temporary);
    form->show();
    key(form->Edit1, Qt::Key_End);
    form->Edit19->setText(QStringLiteral("شرح سه")); // as shown
    EXPECT_EQ(form->Edit7->text(), QStringLiteral("500,000"));
    EXPECT_EQ(form->Label14->text(), QStringLiteral("500,000"));

    struct Case {
        const char *typed;
        QString f2, deletion;
    };
    for (const Case &c : {Case{"7", VoucherText::EditNotIssued, VoucherText::DeleteNotIssued},
                          Case{"40", VoucherText::VoucherNotFound, VoucherText::VoucherNotFound}}) {
        key(form->Edit1, Qt::Key_F3);
        form->Edit1->setText(QString::fromLatin1(c.typed));
        key(form->Edit1, Qt::Key_Return);
        EXPECT_EQ(recorder().last(), VoucherText::VoucherNotFound);
        EXPECT_EQ(form->Edit1->text(), QString::fromLatin1(c.typed));
        for (const QString &shown :
             {form->Edit2->text(), form->Edit19->text(), form->Label14->text(), form->Label17->text()})
            EXPECT_TRUE(shown.isEmpty()) << c.typed << " " << shown.toStdString();
        EXPECT_FALSE(form->Edit7->isVisibleTo(form));
        EXPECT_EQ(form->t_mas_doc.rowCount(), 0);

        recorder().clear();
        key(form->Edit1, Qt::Key_F2);
        EXPECT_EQ(recorder().last(), c.f2) << c.typed;
        EXPECT_NE(form->mode(), TForm_new_sanad::Mode::Edit);
        recorder().clear();
        recorder().answers = {true};
        form->Button2Click();
        EXPECT_EQ(recorder().last(), c.deletion) << c.typed;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad")), 2);
}

// The box that says a searched voucher does not exist stands over an empty
// window, not over the voucher shown before under the typed number.
TEST_F(VoucherWindowTest, NotFoundBoxStandsOverAnEmptyWindow)
{
    Head head;
    head.year = Year;
    head.number = 3;
    head.date = QStringLiteral("1402/03/01");
    head.description = QStringLiteral("شرح سه");
    VoucherService(db, User).appendHead(head);
    form->show();
    key(form->Edit1, Qt::Key_End);
    ASSERT_EQ(form->Edit19->text(), QStringLiteral("شرح سه"));
    QStringList behindTheBox;
    MessageWatch watch([&](const QString &) {
        behindTheBox << form->Edit2->text() + form->Edit19->text() + QString::number(form->t_mas_doc.rowCount());
    });
    key(form->Edit1, Qt::Key_F3);
    form->Edit1->setText(QStringLiteral("40"));
    key(form->Edit1, Qt::Key_Return);
    EXPECT_EQ(behindTheBox, QStringList{QStringLiteral("0")});
}

// An account created through the picker (Insert in a detail field) comes
// back into the field with its name, and the level's list offers it.
TEST_F(VoucherWindowTest, AccountCreatedThroughThePickerIsOfferedAtOnce)
{
    RegisterLedgerAccountForms();
    FormRegistry::registerForm(QStringLiteral("Form_new_sanad"), [this] { return form; });
    ASSERT_EQ(FormRegistry::form(QStringLiteral("Form_new_sanad")), form);
    form->show();
    key(form->Edit1, Qt::Key_Insert);
    recorder().answers = {true};
    key(form->Edit2, Qt::Key_Return);
    ASSERT_TRUE(form->lineStage());
    form->linePanel()->Edit4->setText(QStringLiteral("2101"));
    form->moein_control();
    QTimer::singleShot(0, [] {
        auto *p =
            FormRegistry::get<TForm_fehreste_hesabhaye_tafsily>(QStringLiteral("Form_fehreste_hesabhaye_tafsily"));
        p->Edit1->setText(QStringLiteral("14"));
        p->Edit2->setText(QStringLiteral("حسين"));
        p->BitBtn1Click();
        p->close();
    });
    key(form->linePanel()->Edit3, Qt::Key_Insert);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM accountent WHERE code = 14")), 1);
    EXPECT_EQ(form->linePanel()->Edit3->text(), QStringLiteral("14"));
    EXPECT_EQ(form->linePanel()->Edit3->toolTip(), QStringLiteral("حسين"));
    EXPECT_GE(form->linePanel()->acountent.find(QStringLiteral("code"), 14), 0);
    form = nullptr; // the registry owns it now
    FormRegistry::reset();
}

// F3 on a word in a detail field lists the accounts of that level of the
// subsidiary only; Enter in the list writes the code back into the field.
TEST_F(VoucherWindowTest, AWordInADetailFieldListsTheAccountsOfItsLevel)
{
    form->show();
    form->activateWindow();
    QApplication::processEvents();
    key(form->Edit1, Qt::Key_Insert);
    recorder().answers = {true};
    key(form->Edit2, Qt::Key_Return);
    ASSERT_TRUE(form->lineStage());
    form->linePanel()->Edit4->setText(QStringLiteral("1102")); // level 1: group 1, level 2: group 2
    form->moein_control();
    const struct {
        QLineEdit *field;
        QString word;
        QStringList codes;
    } cases[] = {{form->linePanel()->Edit3, QStringLiteral("علي"), {QStringLiteral("12")}},
                 {form->linePanel()->Edit3, QStringLiteral("پروژه"), {}},
                 {form->linePanel()->Edit15, QStringLiteral("پروژه"), {QStringLiteral("10001")}}};
    for (const auto &c : cases) {
        c.field->show();
        c.field->setText(c.word);
        key(c.field, Qt::Key_F3);
        ASSERT_TRUE(form->linePanel()->Panel4->isVisible()) << c.word.toStdString();
        QStringList codes;
        for (int r = 0; r < form->linePanel()->DBGrid4->model()->rowCount(); ++r)
            codes << form->linePanel()->DBGrid4->model()->index(r, 0).data().toString().trimmed();
        EXPECT_EQ(codes, c.codes) << c.word.toStdString();
        if (!codes.isEmpty()) {
            form->linePanel()->DBGrid4->setCurrentIndex(form->linePanel()->DBGrid4->model()->index(0, 0));
            key(form->linePanel()->DBGrid4, Qt::Key_Return);
            EXPECT_EQ(c.field->text(), c.codes.first());
            EXPECT_FALSE(form->linePanel()->Panel4->isVisible());
        }
        form->linePanel()->Panel4->hide();
    }
}

TEST_F(VoucherWindowTest, TypesWindowKeepsTheShippedTypes)
{
    TForm_type_sanad types;
    types.show();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&types, &activate);
    struct Case {
        const char *code;
        const char *text;
        QString message;
    };
    const QList<Case> cases{{"98", "x", VoucherText::TypesReserved},
                            {"1", "x", VoucherText::TypesReserved},
                            {"", "x", VoucherText::TypesIncomplete},
                            {"ab", "x", VoucherText::TypesCodeIncorrect},
                            {"5", "", VoucherText::TypesIncomplete}};
    for (const Case &c : cases) {
        types.Edit1->setText(QString::fromUtf8(c.code));
        types.Edit2->setText(QString::fromUtf8(c.text));
        recorder().clear();
        types.BitBtn1Click();
        EXPECT_EQ(recorder().last(), c.message) << c.code;
    }
    types.Edit1->setText(QStringLiteral("5"));
    types.Edit2->setText(QStringLiteral("اصلاحي"));
    recorder().clear();
    types.BitBtn1Click();
    EXPECT_TRUE(recorder().shown.isEmpty());
    EXPECT_TRUE(types.Edit1->text().isEmpty());
    EXPECT_EQ(VoucherTypes::description(db, 5), QStringLiteral("اصلاحي"));

    // a type used by a voucher of an earlier year stays
    Db::exec(db,
             QStringLiteral("INSERT INTO list_asnad (r_year, sanad_no, flag, type_sanad) VALUES ('1401', 2, '4', 5)"));
    const int row = module->t_type_sanad.find(QStringLiteral("code"), 5);
    ASSERT_GE(row, 0);
    types.DBGrid1->setCurrentIndex(module->t_type_sanad.index(row, 0));
    types.BitBtn2Click();
    EXPECT_EQ(recorder().last(), VoucherText::TypesInUse);
    Db::exec(db, QStringLiteral("DELETE FROM list_asnad"));
    recorder().answers = {true};
    types.BitBtn2Click();
    EXPECT_TRUE(VoucherTypes::description(db, 5).isEmpty());
    // a shipped row is refused before any count
    types.DBGrid1->setCurrentIndex(
        module->t_type_sanad.index(module->t_type_sanad.find(QStringLiteral("code"), 99), 0));
    types.BitBtn2Click();
    EXPECT_EQ(recorder().last(), VoucherText::TypesReserved);
}

TEST_F(VoucherWindowTest, NumberingListFiltersSortsAndExports)
{
    VoucherEntry e(context());
    const int balanced = e.appendHead(0, QStringLiteral("1402/04/01"), TypeOrdinary, QStringLiteral("ب"));
    e.saveLine(input(balanced, QStringLiteral("1101"), QStringLiteral("987654321098.25"), Side::Debit));
    e.saveLine(
        input(balanced, QStringLiteral("2101"), QStringLiteral("987654321098.25"), Side::Credit, QStringLiteral("12")));
    const int oneSided = e.appendHead(0, QStringLiteral("1402/02/01"), TypeClosing, QStringLiteral("الف"));
    e.saveLine(input(oneSided, QStringLiteral("1101"), QStringLiteral("40"), Side::Debit));
    e.appendHead(0, QStringLiteral("1402/03/01"), TypeOrdinary, QStringLiteral("ج")); // no lines

    Tform_list_asnad_koli list;
    list.show();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&list, &activate);
    EXPECT_EQ(list.ComboBox1->currentText(), QString());
    EXPECT_EQ(list.list_asnad.rowCount(), 3);
    list.RadioButton6->click();
    ASSERT_EQ(list.list_asnad.rowCount(), 1);
    EXPECT_EQ(list.list_asnad.value(0, QStringLiteral("sanad_no")).toInt(), oneSided);
    EXPECT_EQ(Money::fromDb(list.list_asnad.value(0, QStringLiteral("mandeh"))), Money::fromRials(40));
    EXPECT_EQ(list.list_asnad.value(0, QStringLiteral("vaziat")).toString(), VoucherText::StateIssued);

    list.RadioButton1->click();
    list.ComboBox1->setCurrentIndex(list.ComboBox1->findText(QStringLiteral("سند اختتاميه")));
    EXPECT_EQ(list.list_asnad.rowCount(), 1);
    list.ComboBox1->setCurrentIndex(list.ComboBox1->count() - 1);
    // ordering by date survives a change of filter
    list.DBGrid1->horizontalHeader()->sectionClicked(list.list_asnad.fieldIndex(QStringLiteral("r_date")));
    list.RadioButton2->click();
    QStringList dates;
    for (int r = 0; r < list.list_asnad.rowCount(); ++r)
        dates << list.list_asnad.value(r, QStringLiteral("r_date")).toString();
    EXPECT_EQ(dates.join(QLatin1Char(' ')).toStdString(), "1402/02/01 1402/03/01 1402/04/01");

    Session().fiscalYearTitle = QStringLiteral("1405"); // the year's code is another
    const QString written = list.Button1Click(dir.filePath(QStringLiteral("list.xlsx")));
    EXPECT_TRUE(QFile::exists(written)) << recorder().last().toStdString();
    // the grid's titles and rows, the amounts in rials with their fraction
    if (const XlsxReadback book = readXlsx(written); book.available) {
        EXPECT_GE(WorkbookCheck::expectGrid(book, list.DBGrid1), 3);
        EXPECT_TRUE(book.cells.values().contains(QStringLiteral("987654321098.25")));
    }
}

TEST_F(VoucherWindowTest, PersianAndArabicIndicDigitsWorkAndDigitFieldsFilterKeys)
{
    issued(5);
    form->show();
    // the number search
    key(form->Edit1, Qt::Key_F3);
    form->Edit1->clear();
    TypeText(form->Edit1, QStringLiteral("۵"));
    recorder().clear();
    key(form->Edit1, Qt::Key_Return);
    EXPECT_TRUE(recorder().shown.isEmpty()) << recorder().last().toStdString();
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("1402/03/01"));

    // a new voucher dated in Arabic-Indic digits, its subsidiary in Persian ones
    key(form->Edit1, Qt::Key_Insert);
    form->Edit2->clear();
    TypeText(form->Edit2, QStringLiteral("١٤٠٢/٠٥/١١"));
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("1402/05/11"));
    form->Edit19->setText(QStringLiteral("خريد"));
    recorder().answers = {true};
    key(form->Edit2, Qt::Key_Return);
    ASSERT_TRUE(form->lineStage()) << recorder().last().toStdString();
    recorder().clear();
    TypeText(form->linePanel()->Edit4, QStringLiteral("۱۱۰۱"));
    key(form->linePanel()->Edit4, Qt::Key_Return);
    EXPECT_TRUE(recorder().shown.isEmpty()) << recorder().last().toStdString();
    EXPECT_EQ(form->linePanel()->Edit3->text(), NoDetail);

    // the amount takes no letters
    form->linePanel()->Edit6->clear();
    TypeText(form->linePanel()->Edit6, QStringLiteral("abc٢٥٠٠"));
    EXPECT_EQ(form->linePanel()->Edit6->text(), QStringLiteral("2,500"));
    key(form->linePanel()->Edit5, Qt::Key_Escape);
}

TEST_F(VoucherWindowTest, TypesWindowTakesDigitCodesAndClosesOnEscape)
{
    TForm_type_sanad types;
    types.show();
    TypeText(types.Edit1, QStringLiteral("۱x٢"));
    EXPECT_EQ(types.Edit1->text(), QStringLiteral("12"));
    for (QWidget *focus : std::initializer_list<QWidget *>{types.Edit1, types.BitBtn1, types.DBGrid1}) {
        types.show();
        PressKey(focus, Qt::Key_Escape);
        EXPECT_FALSE(types.isVisible()) << focus->objectName().toStdString();
    }
}

// Insert after an opening or closing voucher begins an ordinary voucher; any
// other type is kept for the next voucher, and what the box shows is what the
// head stores.
TEST_F(VoucherWindowTest, NewVoucherAfterAnOpeningOrClosingOneIsOrdinary)
{
    form->show();
    const struct {
        int typed, next;
    } cases[] = {{TypeOpening, TypeOrdinary},
                 {TypeClosing, TypeOrdinary},
                 {TypeSubLedger, TypeSubLedger},
                 {TypeOrdinary, TypeOrdinary}};
    auto typeText = [&](int code) {
        return Db::scalar(db, QStringLiteral("SELECT sharh FROM type_sanad WHERE code = ?"), {code}).toString();
    };
    auto storedType = [&] {
        return Db::scalar(db, QStringLiteral("SELECT type_sanad FROM list_asnad WHERE r_year = ? AND sanad_no = ?"),
                          {Year, form->Edit1->text().toInt()})
            .toInt();
    };
    for (const auto &c : cases) {
        key(form->Edit1, Qt::Key_Insert);
        ASSERT_EQ(form->mode(), TForm_new_sanad::Mode::New);
        form->ComboBox2->setCurrentIndex(form->ComboBox2->findText(typeText(c.typed)));
        recorder().answers = {true};
        key(form->Edit2, Qt::Key_Return);
        ASSERT_TRUE(form->lineStage()) << recorder().last().toStdString();
        EXPECT_EQ(storedType(), c.typed);
        key(form->linePanel()->Edit5, Qt::Key_Escape);
        ASSERT_FALSE(form->lineStage());

        key(form->Edit1, Qt::Key_Insert); // the next voucher, Enter through its head
        EXPECT_EQ(form->ComboBox2->currentText(), typeText(c.next)) << c.typed;
        recorder().answers = {true};
        key(form->Edit2, Qt::Key_Return);
        ASSERT_TRUE(form->lineStage());
        EXPECT_EQ(storedType(), c.next) << c.typed;
        key(form->linePanel()->Edit5, Qt::Key_Escape);
    }
}

// A type saved in the types window is offered by the open voucher window at
// once: the window hears the notice, nobody refreshes its list by hand.
TEST_F(VoucherWindowTest, ATypeSavedElsewhereIsOfferedAtOnce)
{
    form->show();
    const int before = form->ComboBox2->count();
    VoucherTypes::save(db, QStringLiteral("7"), QStringLiteral("سند ماهانه"));
    EXPECT_EQ(form->ComboBox2->count(), before + 1);
    EXPECT_GE(form->ComboBox2->findText(QStringLiteral("سند ماهانه")), 0);
}
