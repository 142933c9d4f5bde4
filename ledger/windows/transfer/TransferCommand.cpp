/*
 * Guards and starts the import of another installation's data into the database the program has
 * open. The checks run in order: connection, access right, the user's consent, then the link file
 * and the database it names, and a failed one returns false before the source is opened. After
 * that the source is opened under a fixed connection name and handed to Transfer::run with the
 * current year and user, while two callbacks move the main window's gauges.
 */
#include "windows/transfer/TransferCommand.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "db/DataLink.h"
#include "db/Database.h"
#include "db/DatabaseFiles.h"
#include "transfer/Transfer.h"
#include "ui/MessageService.h"
#include "windows/Unit_main_hesabdari.h"
#include "windows/login/Unit_password_hesabdari.h"
#include "windows/rights/FormAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>

namespace {

const QString SourceConnection = QStringLiteral("Source");

QProgressBar *gauge(int n)
{
    TForm_main *main = Form_main();
    if (!main)
        return nullptr;
    return n == 1 ? main->sGauge1() : main->sGauge2();
}

std::function<void(int, int)> show(int n)
{
    // The gauge is looked up at each call instead of being captured, so without a main window the
    // progress is merely dropped.
    return [n](int done, int total) {
        if (QProgressBar *g = gauge(n)) {
            // A QProgressBar with the range 0 to 0 shows a busy animation, so an empty step gets
            // the maximum 1.
            g->setMaximum(qMax(total, 1));
            g->setValue(done);
            g->show();
            // With 120 rows the window repaints at 50, 100 and 120; user input stays queued, so no
            // click can start another action in mid-transfer.
            if (done == total || done % 50 == 0)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
}

} // namespace

bool ImportFromDifrentDatabase(const QString &folder, QWidget *accessOwner)
{
    if (!accessOwner)
        accessOwner = Form_main();
    if (!bank() || !bank()->isConnected() || !accessOwner)
        return false;
    // A failed check and a refused right both have to stop the import, so the answer is kept apart
    // from runAction's own result.
    bool mayRun = false;
    if (!runAction(
            [&] { mayRun = CheckAccess(accessOwner, Transfer::Text::Operation, Transfer::Text::OperationCaption); }) ||
        !mayRun)
        return false;
    if (!AskYesNo(Transfer::Text::Question))
        return false;

    const QString udl = QDir(folder).filePath(Transfer::Text::SourceLink);
    if (Db::isDatabaseFile(udl)) {
        ShowError(Db::databaseFileMessage(udl));
        return false;
    }
    DataLink link;
    try {
        link = DataLink::read(udl);
    } catch (const DataLinkError &e) {
        ShowError(e.message());
        return false;
    }
    if (link.provider == DataLink::Provider::SQLite && !QFileInfo::exists(link.sqliteFile())) {
        ShowError(QStringLiteral("پایگاه داده سیستم مبدا پیدا نشد: %1").arg(Isolate(link.sqliteFile())));
        return false;
    }
    // The program's own database is no other installation's.
    if (link.provider == DataLink::Provider::SQLite && Db::isFileOf(link.sqliteFile(), bank()->connection())) {
        ShowError(Db::databaseFileMessage(link.sqliteFile()));
        return false;
    }
    // Its destructor runs on leaving the function, also after a failed transfer. `source` lives
    // inside the lambda below, so that handle is gone before the connection is closed by name.
    struct Hide {
        ~Hide()
        {
            for (int n : {1, 2})
                if (QProgressBar *g = gauge(n))
                    g->hide();
            Db::close(SourceConnection);
        }
    } hide;
    return runAction([&] {
        const QSqlDatabase source = Db::open(link, SourceConnection);
        Transfer::run(bank()->connection(), source, Session().fiscalYear, Session().userCode,
                      QDir(folder).filePath(Transfer::Text::LogFile), {show(1), show(2)});
    });
}

void RegisterTransferHook()
{
    TForm_password::importFromAnotherDatabase() = [] { ImportFromDifrentDatabase(QDir::currentPath()); };
}
