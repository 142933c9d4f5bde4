/*
 * Runs the manual backup, the restore and the exit backup on top of the Backup functions. Each
 * command puts the keyboard on Latin, reads the data link afresh from the main window's link file
 * and shows errors itself, so none reach the caller. The restore first saves the present state and
 * goes on only when that succeeded; the main window closes only after a completed restore. The
 * backup folder comes from the settings row or the open settings window, with the program folder
 * as the fallback.
 */
#include "windows/backup/BackupCommands.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "backup/Backup.h"
#include "db/DataLink.h"
#include "ui/MessageService.h"
#include "windows/FormRegistry.h"
#include "windows/Unit_main_hesabdari.h"
#include "windows/keyboard/KeyboardLayout.h"
#include "windows/menu/MenuCommands.h"
#include "windows/settings/Unit_setting.h"

#include <QDir>
#include "windows/ui/FileDialogs.h"
#include <QFileInfo>
#include <QTime>
#include <optional>

namespace BackupCommands {

namespace {

const QString AskBackup = QStringLiteral("آيا از ديتابيس پشتيبان تهيه گردد");
const QString BackupDone = QStringLiteral("عمليلت پشتيبان گيري با موفقيت به اتمام رسيد");
const QString AskRestore = QStringLiteral("بازيابي فايل پشتيبان قبلي مورد تاييد مي باشد");
const QString AskRestoreAgain = QStringLiteral("درصورت تاييد مجدد اطلاعات فايل پشتيبان جايگزين اطلاعات حاضر ميگردد");

// The backup folder of the settings row, as last read.
QString settingDrive()
{
    Tbank *b = bank();
    if (!b || !b->isConnected())
        return {};
    // The first use opens the dataset and later ones read it again, so a folder saved since then
    // is seen. Without a connection or a row the result is empty. A database error passes to the
    // caller, which is why the commands wrap this in runAction.
    if (!b->t_setting.isOpen())
        b->t_setting.open(b->connection(), QStringLiteral("SELECT * FROM setting"));
    else
        b->readAgain(b->t_setting);
    return b->t_setting.rowCount() > 0 ? b->t_setting.value(0, QStringLiteral("drive")).toString().trimmed()
                                       : QString();
}

// The backup-folder field of the settings window as loaded or since typed.
QString settingsWindowDrive()
{
    // Only a settings window that already exists is asked; none is created for this. Its field may
    // differ from the stored row while an edit is unsaved.
    if (auto *form = qobject_cast<TForm_setting *>(FormRegistry::existing(QStringLiteral("Form_setting"))))
        return form->backupFolder();
    return settingDrive();
}

// Without a backup folder the backups go to the program folder (never to
// the root of the file system).
QString orProgramFolder(const QString &folder, const TForm_main &main)
{
    return folder.isEmpty() ? main.currentdirectory() : folder;
}

DataLink backupLink(const TForm_main &main) { return DataLink::read(main.serverUdlPath()); }

// The data link of a backup or restore; nullopt, its error shown, when it
// does not read.
std::optional<DataLink> shownBackupLink(const TForm_main &main)
{
    // Only link errors are caught here; backup errors are left to the commands, which handle them
    // around the backup itself.
    try {
        return backupLink(main);
    } catch (const DataLinkError &e) {
        ShowError(e.message());
        return std::nullopt;
    }
}

QString today() { return Session().todayDate; }

} // namespace

std::function<QString(QWidget *)> &chooseBackupFile()
{
    static std::function<QString(QWidget *)> chooser = [](QWidget *parent) {
        return FileDialogs::saveFileName(parent, QStringLiteral("گرفتن فايل پشتيبان"), QString(),
                                         QStringLiteral("*.bak"));
    };
    return chooser;
}

std::function<QString(QWidget *)> &chooseRestoreFile()
{
    static std::function<QString(QWidget *)> chooser = [](QWidget *parent) {
        return FileDialogs::openFileName(parent, QStringLiteral("بازيابي فايل پشتيباني"), QString(),
                                         QStringLiteral("*.bak;;*"));
    };
    return chooser;
}

void registerCommands()
{
    // The main window is looked up when the command is chosen, not when it is registered, so
    // registering may come before the window exists.
    MenuCommands::registerDefault(MenuId::Backup, [](const MenuCommandContext &) {
        if (TForm_main *main = Form_main())
            N91Click(*main);
    });
    MenuCommands::registerDefault(MenuId::Restore, [](const MenuCommandContext &) {
        if (TForm_main *main = Form_main())
            N92Click(*main);
    });
}

void N91Click(TForm_main &main)
{
    KeyboardLayout::activateLatin();
    if (!AskYesNo(AskBackup))
        return;
    const QString file = chooseBackupFile()(&main);
    if (file.isEmpty())
        return;
    try {
        // The link is read inside the try, so a link that does not read and a backup that fails
        // both end in a message, and the success text is not reached.
        Backup::backup(backupLink(main), file);
    } catch (const Backup::BackupError &e) {
        ShowError(e.text());
        return;
    } catch (const DataLinkError &e) {
        ShowError(e.message());
        return;
    }
    ShowMessage(BackupDone);
}

void N92Click(TForm_main &main)
{
    // From here on the closing rewrites only the preferences file, whatever
    // is answered.
    ExitCleanupState = 2;
    QString drive;
    if (!runAction([&] { drive = settingDrive(); }))
        return;
    // mkdir makes one level only, so the parent must exist. Its result is not looked at.
    if (!drive.isEmpty() && !QFileInfo(drive).isDir())
        QDir().mkdir(drive);
    KeyboardLayout::activateLatin();
    // Both questions need a yes; a no to the first skips the second.
    if (!AskYesNo(AskRestore) || !AskYesNo(AskRestoreAgain))
        return;
    // Taken once, before the work starts, so both attempts below write to the same file name.
    const QTime now = QTime::currentTime();
    KeyboardLayout::activateLatin();
    // This uses the folder shown in the settings window, which can differ from the stored one
    // created above.
    const QString folderField = orProgramFolder(settingsWindowDrive(), main);
    const QString databaseName = main.preferences().database;
    const QString folder = Backup::backupFolder(folderField, databaseName);
    if (!QFileInfo(folder).isDir())
        QDir().mkdir(folder);

    const std::optional<DataLink> link = shownBackupLink(main);
    if (!link)
        return;
    // The state before the restore, tried twice.
    const QString before = Backup::beforeRestoreFile(folderField, databaseName, today(), now);
    // Holds the error of the latest attempt and decides whether the restore goes on. If the first
    // attempt fails and the second succeeds, it is cleared again and nothing is shown; if both
    // fail, the second text is shown and the database is left as it was.
    QString failure;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            Backup::backup(*link, before);
            failure.clear();
            break;
        } catch (const Backup::BackupError &e) {
            failure = e.text();
        }
    }
    if (!failure.isEmpty()) {
        ShowError(failure);
        return;
    }
    // The file is asked for only after the present state is saved. Cancelling here keeps that
    // saved file and leaves the database and the main window untouched.
    const QString file = chooseRestoreFile()(&main);
    if (file.isEmpty())
        return;
    try {
        Backup::restore(*link, file);
    } catch (const Backup::BackupError &e) {
        ShowError(e.text());
        return;
    }
    // Set before close(), because closing runs the exit steps that this value steers.
    ExitCleanupState = 2;
    main.close();
}

void ExitBackup(TForm_main &main)
{
    QString drive;
    if (!runAction([&] { drive = settingDrive(); }))
        return;
    const QTime now = QTime::currentTime();
    KeyboardLayout::activateLatin();
    const std::optional<DataLink> link = shownBackupLink(main);
    if (!link)
        return;
    // Only the Failed result is reported; any other outcome passes silently, so closing the
    // program asks and says nothing more.
    if (Backup::takeExitBackup(*link, orProgramFolder(drive, main), main.preferences().database, today(), now) ==
        Backup::ExitBackup::Failed)
        ShowError(Backup::exitBackupFailedMessage());
}

} // namespace BackupCommands
