/*
 * Creates the installer's windows, holds the pointers and the folder they share, ends the program
 * for them and gives their widgets one look. CreateSetupForms has to run before a window is used,
 * because the windows reach each other through the global pointers. DestroySetupForms comes last,
 * once the event loop has returned.
 */
#include "SetupForms.h"

#include "Unit_Tondrel3_install.h"
#include "Unit_asli.h"
#include "Unit_main.h"
#include "Unit_page1.h"
#include "Unit_sql_install.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Setup {

TForm_asli *Form_asli = nullptr;
TForm_main *Form_main = nullptr;
TForm_Tondrel3_install *Form_Tondrel3_install = nullptr;
TForm_page1 *Form_page1 = nullptr;
TForm_sql_install *Form_sql_install = nullptr;

namespace {
QString g_media;
// Empty unless SetEndSetupProgram stored a function, which then runs in place of
// QCoreApplication::exit(0).
std::function<void()> g_end;
} // namespace

void CreateSetupForms(const QString &mediaFolder)
{
    g_media = mediaFolder;
    // Has to come first, as it is passed as parent to the other four.
    Form_asli = new TForm_asli;
    Form_main = new TForm_main(Form_asli);
    Form_Tondrel3_install = new TForm_Tondrel3_install(Form_asli);
    Form_page1 = new TForm_page1(Form_asli);
    Form_sql_install = new TForm_sql_install(Form_asli);
}

void DestroySetupForms()
{
    delete Form_asli; // owns the others
    // Cleared so that a later EndSetupProgram skips the windows instead of closing deleted ones.
    Form_asli = nullptr;
    Form_main = nullptr;
    Form_Tondrel3_install = nullptr;
    Form_page1 = nullptr;
    Form_sql_install = nullptr;
}

QString MediaFolder() { return g_media; }

void SetEndSetupProgram(std::function<void()> end) { g_end = std::move(end); }

void EndSetupProgram()
{
    // One exit can come here twice: an exit button calls it, then Timer1Timer does when
    // Form_main->exec() returns. Closing a closed window again changes nothing.
    for (QWidget *w :
         std::initializer_list<QWidget *>{Form_sql_install, Form_Tondrel3_install, Form_page1, Form_main, Form_asli})
        if (w)
            w->close();
    if (g_end)
        g_end();
    else
        QCoreApplication::exit(0);
}

QFont SetupFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Arabic Transparent"), QStringLiteral("Vazirmatn"), QStringLiteral("Nazli"),
                      QStringLiteral("DejaVu Sans")});
    font.setPixelSize(15);
    return font;
}

QVBoxLayout *SetupDialog(QDialog *dialog, const QString &name, const QString &title, const QMargins &margins,
                         int spacing)
{
    dialog->setObjectName(name);
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setFont(SetupFont());
    dialog->setModal(true);
    if (!title.isEmpty())
        dialog->setWindowTitle(title);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

QLabel *SetupLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QPushButton *SetupButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // QDialog would otherwise let Enter in a field press an auto-default button; a dialog that
    // wants this calls setDefault itself, as TForm_main does.
    button->setAutoDefault(false);
    button->setMinimumWidth(110);
    return button;
}

} // namespace Setup
