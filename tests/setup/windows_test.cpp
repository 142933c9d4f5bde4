// The five windows as a user meets them: the splash's timer opens the
// welcome, the menu leads to the engine step and the install step, and
// "نصب " installs with a working shortcut.

#include "setup_support.h"

#include "ui/MessageService.h"
#include "windows/SetupForms.h"
#include "windows/Unit_Tondrel3_install.h"
#include "windows/Unit_asli.h"
#include "windows/Unit_main.h"
#include "windows/Unit_page1.h"
#include "windows/Unit_sql_install.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

using namespace SetupTest;

namespace {

// The text must match exactly, trailing spaces included, and hidden buttons are passed over.
// QPushButton::click runs the connected slots before it returns, so a button that opens a modal
// window holds this call until that window closes. A button not found is recorded as a failure
// without stopping the test.
bool click(QWidget *window, const QString &text)
{
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->text() == text && b->isVisible()) {
            b->click();
            return true;
        }
    ADD_FAILURE() << "no button \"" << text.toStdString() << "\" in " << window->objectName().toStdString();
    return false;
}

} // namespace

TEST_F(InstallerTest, AUserClicksThroughToInstallAndGetsAWorkingShortcut)
{
    // The cast throws unless the program running the tests has put the recording service in place.
    // Messages are then collected for the checks at the end.
    auto &messages = dynamic_cast<RecordingMessageService &>(MessageService::instance());
    messages.clear();
    Setup::CreateSetupForms(media());
    QEventLoop loop;
    bool ended = false;
    // Replaces the real end of the program: it notes that the end was reached and releases the
    // loop below.
    Setup::SetEndSetupProgram([&] {
        ended = true;
        loop.quit();
    });
    Setup::Targets targets;
    targets.programFolder = home() + QStringLiteral("/LodrinAccountingSoftware");
    targets.desktopFolder = home() + QStringLiteral("/Desktop");
    targets.applicationsFolder = home() + QStringLiteral("/.local/share/applications");
    // Must be set before the install step, so that everything is written inside the scratch home.
    Setup::Form_Tondrel3_install->setTargets(targets);
    if (usingPostgres()) {
        // The server the engine step checks and the install uses.
        auto *f = Setup::Form_Tondrel3_install;
        f->RadioPostgres->setChecked(true);
        f->EditHost->setText(pgHost());
        f->EditPort->setText(port());
        f->EditDatabase->setText(databaseName());
        f->EditRole->setText(role());
    }

    QStringList met; // the windows in front, in the order the user meets them
    // Each window is handled once per step, however often the poll finds it in front.
    int step = 0;
    // Owns the pending polls: once it is destroyed, Qt drops timers still waiting, whose function
    // refers to the locals of this test.
    QObject context;
    std::function<void()> poll = [&] {
        if (ended)
            return;
        QTimer::singleShot(20, &context, poll); // runs on inside the next window's loop
        QWidget *front = QApplication::activeModalWidget();
        // Between two windows no modal one is active; the next poll, already set above, looks
        // again.
        if (!front)
            return;
        if (step == 0 && front == Setup::Form_main) {
            // Advanced before the click, because the click may not return until the next window
            // has closed. Polls inside that window's loop must already see step 1 to recognise
            // Form_page1.
            step = 1;
            met << front->objectName();
            click(front, QStringLiteral("ادامه"));
        } else if (step == 1 && front == Setup::Form_page1) {
            step = 2;
            met << front->objectName();
            // Brings up the first of the three messages checked below. The second comes from the
            // engine step and the third from the install.
            click(front, QStringLiteral("جزوه آموزشي  "));
            click(front, QStringLiteral("نصب سرور بانک اطلاعاتي"));
        } else if (step == 2 && front == Setup::Form_sql_install) {
            step = 3;
            met << front->objectName();
            click(front, QStringLiteral("مرحله 1 (نصب سرور بانک اطلاعاتي)"));
            click(front, QStringLiteral("بازگشت"));
        } else if (step == 3 && front == Setup::Form_page1) {
            // Form_page1 is in front a second time here but is not added to met, which is why four
            // names are expected.
            step = 4;
            click(front, QStringLiteral("نصب نرم افزار حسابداري"));
        } else if (step == 4 && front == Setup::Form_Tondrel3_install) {
            step = 5;
            met << front->objectName();
            auto *f = Setup::Form_Tondrel3_install;
            const QStringList values = {
                QStringLiteral("10001"),      QStringLiteral("علی"),       QStringLiteral("رضايي"),
                QStringLiteral("manager1"),   QStringLiteral("secret1"),   QStringLiteral("secret1"),
                QStringLiteral("شرکت"),       QStringLiteral("نمونه"),     QStringLiteral("سال 1403"),
                QStringLiteral("1403/01/01"), QStringLiteral("1403/12/29")};
            // Matches values by position, eleven in each list; the fifth and sixth are the
            // password and its repeat. Change both lists together.
            const QList<QLineEdit *> fields = {f->EditPersonnel, f->EditFirstName,     f->EditLastName,
                                               f->EditUserName,  f->EditPassword,      f->EditPasswordRepeat,
                                               f->EditCompany,   f->EditCompanySecond, f->EditYearTitle,
                                               f->EditYearStart, f->EditYearEnd};
            for (int i = 0; i < fields.size(); ++i)
                fields[i]->setText(values[i]);
            click(front, QStringLiteral("نصب "));
            click(front, QStringLiteral("خروج"));
        }
    };
    Setup::Form_asli->show();
    // Started by hand, as the test shows the splash itself; from here the timer leads to the first
    // modal window.
    Setup::Form_asli->Timer1->start();
    EXPECT_EQ(Setup::Form_asli->Timer1->interval(), 200);
    QTimer::singleShot(20, &context, poll);
    // Puts a limit on the wait: when the loop quits this way, ended is still false and the check
    // below fails.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();

    EXPECT_TRUE(ended);
    EXPECT_EQ(met,
              (QStringList{QStringLiteral("Form_main"), QStringLiteral("Form_page1"),
                           QStringLiteral("Form_sql_install"), QStringLiteral("Form_Tondrel3_install")}));
    const QStringList shown = messages.texts();
    // Fatal on purpose, since the checks below index the list.
    ASSERT_EQ(shown.size(), 3) << shown.join(u'\n').toStdString();
    // The tutorial is looked for in the installation folder, not the current one.
    EXPECT_TRUE(shown[0].contains(Setup::tutorialPath(media())) && shown[0].contains(QStringLiteral("پيدا نشد")))
        << shown[0].toStdString();
    // With PostgreSQL the engine step reports that the server answers; without it the text only
    // has to mention the database server.
    EXPECT_TRUE(
        shown[1].contains(usingPostgres() ? QStringLiteral("پاسخ مي دهد") : QStringLiteral("سرور بانک اطلاعاتي")))
        << shown[1].toStdString();
    EXPECT_EQ(shown[2], Setup::DoneText);
    for (QWidget *w : std::initializer_list<QWidget *>{Setup::Form_asli, Setup::Form_main, Setup::Form_page1,
                                                       Setup::Form_sql_install, Setup::Form_Tondrel3_install}) {
        EXPECT_TRUE(w->isRightToLeft()) << w->objectName().toStdString();
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    }
    Setup::DestroySetupForms();
    // The function set earlier refers to loop and ended, so it must not outlive this test.
    Setup::SetEndSetupProgram({});

    // The shortcut starts the installed program in its folder.
    EXPECT_EQ(validateDesktopEntry(desktopEntryPath()), QString());
    // Compares the path after both unescaping passes, so an error in the entry's quoting fails
    // here even if the file was written.
    EXPECT_EQ(execTarget(desktopEntryPath()), targets.programFolder + QStringLiteral("/LodrinAccountingSoftWare"));
    EXPECT_TRUE(QFileInfo(execTarget(desktopEntryPath())).isExecutable());
}
