/*
 * Each entry point sets up a QFileDialog on the stack and hands it to run(), which attaches the
 * shared icon provider, shows the dialog and returns the first path chosen. The provider derives a
 * regular file's icon and type text from its extension and leaves folders and other entries to Qt.
 */
#include "windows/ui/FileDialogs.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QMimeDatabase>

namespace FileDialogs {

namespace {

class NameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::icon(info);
        const QIcon themed = QIcon::fromTheme(byName(info).iconName());
        // The fallback is the generic file icon, not the base icon(info), which can read the file
        // to find its type.
        return themed.isNull() ? QFileIconProvider::icon(File) : themed;
    }

    QString type(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = byName(info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeType byName(const QFileInfo &info) const
    {
        // MatchExtension goes by the name even where the content differs: a text file called a.png
        // is listed as an image.
        return m_mimes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    }

    QMimeDatabase m_mimes;
};

NameOnlyIconProvider &provider()
{
    // One instance serves the whole program, since dialogs keep only a plain pointer to it and do
    // not own it.
    static NameOnlyIconProvider p;
    return p;
}

QString run(QFileDialog &dialog)
{
    // A desktop's own dialog would look into the files itself (on Windows
    // a handle of another part of the program takes no lock away).
#ifndef Q_OS_WIN
    dialog.setOption(QFileDialog::DontUseNativeDialog);
#endif
    dialog.setIconProvider(&provider());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty string if the list is empty, the same answer as a cancel.
    return dialog.selectedFiles().value(0);
}

} // namespace

QString saveFileName(QWidget *parent, const QString &caption, const QString &path, const QString &filter)
{
    QFileDialog dialog(parent, caption, path, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    return run(dialog);
}

QString openFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog);
}

QString existingDirectory(QWidget *parent, const QString &caption, const QString &folder)
{
    QFileDialog dialog(parent, caption, folder);
    dialog.setFileMode(QFileDialog::Directory);
    // ShowDirsOnly works only together with the Directory file mode.
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return run(dialog);
}

const QAbstractFileIconProvider *iconProvider() { return &provider(); }

} // namespace FileDialogs
