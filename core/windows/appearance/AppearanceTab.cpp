/*
 * Lets the user pick a theme and tune its colours, and applies the result to the whole
 * application. Each control's handler ends in applyLook, which rebuilds the palette and style
 * sheet from the check box, the chosen theme and the two scroll bars. The theme list is filled
 * from m_folder, and its first entry opens a folder chooser instead of naming a theme. m_theme
 * holds the accepted theme name and may differ from the list's selection while a choice is being
 * handled. Preferences are loaded by replaying the same handlers and stored by reading the
 * controls.
 */
#include "windows/appearance/AppearanceTab.h"

#include "windows/appearance/Themes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include "windows/ui/FileDialogs.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

const QString AppearanceTab::Caption = QStringLiteral("   تنظيمات نمايش   ");

// Returns a reference to the one shared chooser, so a caller can assign another function and
// replace the folder dialog. An empty result counts as cancelled.
std::function<QString(QWidget *)> &AppearanceTab::chooseFolder()
{
    static std::function<QString(QWidget *)> chooser = [](QWidget *parent) {
        return FileDialogs::existingDirectory(parent, QStringLiteral("Select directory with skins :"));
    };
    return chooser;
}

// The initial states are set before the check box and list are connected, so building the tab does
// not run their handlers.
AppearanceTab::AppearanceTab(const QString &programFolder, QWidget *parent)
    : QWidget(parent),
      m_folder(QDir(programFolder).filePath(Themes::DefaultFolder))
{
    setObjectName(QStringLiteral("TabSheetDisplay"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 4);

    m_skinsOn = new QCheckBox(QStringLiteral("تم فعال گردد"), this);
    m_skinsOn->setObjectName(QStringLiteral("sCheckBox1"));
    m_skinsOn->setChecked(true);
    auto *listLabel = new QLabel(QStringLiteral("تم انتخابي"), this);
    listLabel->setObjectName(QStringLiteral("sLabel1"));
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("sComboBox1"));
    m_list->setMinimumWidth(200);
    // Theme names are Latin: shown left to right, as they are written.
    m_list->setLayoutDirection(Qt::LeftToRight);
    listLabel->setBuddy(m_list);

    auto *saturationLabel = new QLabel(QStringLiteral("شدت رنگ"), this);
    saturationLabel->setObjectName(QStringLiteral("sLabel2"));
    m_saturation = new QScrollBar(Qt::Horizontal, this);
    m_saturation->setObjectName(QStringLiteral("sScrollBar1"));
    m_saturation->setRange(-100, 100);
    m_saturation->setMinimumWidth(160);
    m_saturationLabel = new QLabel(QStringLiteral("0"), this);
    m_saturationLabel->setObjectName(QStringLiteral("sLabel3"));
    auto *hueLabel = new QLabel(QStringLiteral("ترکيب رنگ"), this);
    hueLabel->setObjectName(QStringLiteral("sLabel5"));
    m_hue = new QScrollBar(Qt::Horizontal, this);
    m_hue->setObjectName(QStringLiteral("sScrollBar2"));
    m_hue->setRange(0, 360);
    m_hue->setMinimumWidth(160);
    m_hueLabel = new QLabel(QStringLiteral("0"), this);
    m_hueLabel->setObjectName(QStringLiteral("sLabel4"));
    for (QScrollBar *bar : {m_saturation, m_hue})
        bar->installEventFilter(this);

    m_borders = new QPushButton(QStringLiteral("مشخص ترکردن مرزها"), this);
    m_borders->setObjectName(QStringLiteral("sButton3"));
    m_titles = new QPushButton(QStringLiteral("شيشه اي کردن بالاي فرمها"), this);
    m_titles->setObjectName(QStringLiteral("sButton8"));
    for (QPushButton *b : {m_borders, m_titles}) {
        b->setCheckable(true);
        b->setChecked(true);
        connect(b, &QPushButton::clicked, this, [this] { applyLook(); });
    }
    m_exit = new QPushButton(QStringLiteral("Exit"), this);
    m_exit->setObjectName(QStringLiteral("sBitBtn5"));
    connect(m_exit, &QPushButton::clicked, this, &AppearanceTab::exitRequested);

    grid->addWidget(m_skinsOn, 0, 0);
    grid->addWidget(listLabel, 0, 1);
    grid->addWidget(m_list, 0, 2);
    grid->addWidget(saturationLabel, 0, 3);
    grid->addWidget(m_saturation, 0, 4);
    grid->addWidget(m_saturationLabel, 0, 5);
    grid->addWidget(m_borders, 1, 0, 1, 2);
    grid->addWidget(m_titles, 1, 2);
    grid->addWidget(hueLabel, 1, 3);
    grid->addWidget(m_hue, 1, 4);
    grid->addWidget(m_hueLabel, 1, 5);
    grid->addWidget(m_exit, 0, 6, 2, 1);
    // The empty column 7 takes all spare width, which keeps the controls together at their own
    // sizes.
    grid->setColumnStretch(7, 1);

    connect(m_skinsOn, &QCheckBox::toggled, this, [this] { sCheckBox1Click(); });
    connect(m_list, &QComboBox::currentIndexChanged, this, [this] { sComboBox1Change(); });
    fillList();
}

void AppearanceTab::fillList()
{
    // Signals stay blocked for the whole refill: adding the first item to an empty combo box makes
    // index 0 current, which would otherwise run sComboBox1Change and open the folder chooser.
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const QString &entry : Themes::listEntries(m_folder)) {
        m_list->addItem(entry);
        // A long folder lets the window repaint between entries.
        if (m_list->count() % 50 == 0)
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Selects the theme in force again after the refill; findText gives -1, no selection, when the
    // new list lacks it.
    m_list->setCurrentIndex(m_list->findText(m_theme));
}

void AppearanceTab::applyPreferences(const Preferences &prefs)
{
    // Line 1: the entry of that name (none when missing), applied; then the
    // change command once, which opens the chooser for the folder entry.
    m_suppress = true;
    // Changing the index emits a signal only if the index really differs. Suppressing the handler
    // here and calling it below makes it run exactly once in either case.
    m_list->setCurrentIndex(m_list->findText(prefs.skin));
    m_suppress = false;
    applyTheme(m_list->currentIndex() >= 0 ? prefs.skin : QString());
    sComboBox1Change();
    // Lines 2 and 3, then line 4.
    m_saturation->setValue(prefs.saturation);
    // Setting a value from code sends no mouse release, so the handler is called directly to
    // update the label and the look. The bar clamps to its range first: a stored saturation of 150
    // becomes 100, and the label shows 100.
    sScrollBar1MouseUp();
    m_hue->setValue(prefs.hue);
    sScrollBar2MouseUp();
    m_skinsOn->setChecked(prefs.skinsOn);
    // setChecked emits toggled only on a change; the direct call makes sure the list's enabled
    // state and the look are set even when the stored state equals the current one.
    sCheckBox1Click();
}

void AppearanceTab::storePreferences(Preferences &prefs) const
{
    prefs.skin = m_list->currentText();
    prefs.saturation = m_saturation->value();
    prefs.hue = m_hue->value();
    prefs.skinsOn = m_skinsOn->isChecked();
}

void AppearanceTab::sComboBox1Change()
{
    if (m_suppress)
        return;
    if (m_list->currentIndex() > 0) {
        applyTheme(m_list->currentText());
        return;
    }
    // Index -1 means no selection and leaves everything as it is; only index 0 goes on to the
    // folder chooser.
    if (m_list->currentIndex() != 0)
        return;
    const QString folder = chooseFolder()(this);
    if (folder.isEmpty()) {
        // Cancelled: the theme in force stays selected.
        const QSignalBlocker block(m_list);
        // Moving off index 0 also lets the user pick the folder entry again, since choosing the
        // index already current emits no change. The blocker keeps this step from applying the
        // theme a second time.
        m_list->setCurrentIndex(m_list->findText(m_theme));
        return;
    }
    m_folder = folder;
    fillList();
}

void AppearanceTab::sCheckBox1Click()
{
    m_list->setEnabled(m_skinsOn->isChecked());
    applyLook();
}

void AppearanceTab::sScrollBar1MouseUp()
{
    m_saturationLabel->setText(QString::number(m_saturation->value()));
    applyLook();
}

void AppearanceTab::sScrollBar2MouseUp()
{
    m_hueLabel->setText(QString::number(m_hue->value()));
    applyLook();
}

// Accepts a name only if it is a built-in theme or is found in the current folder; any other name
// leaves m_theme empty, and applyLook then falls back to the standard look.
void AppearanceTab::applyTheme(const QString &name)
{
    m_theme = (Themes::find(name) || Themes::folderThemes(m_folder).contains(name)) ? name : QString();
    applyLook();
}

void AppearanceTab::applyLook()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    // A built-in theme wins over a folder theme of the same name. Built-in themes work through the
    // palette, with saturation and hue applied; folder themes work through a style sheet, which
    // the two bars do not affect.
    const Theme *builtIn = Themes::find(m_theme);
    // Starting from the standard palette and an empty sheet makes each call undo the previous
    // look, so switching themes off or changing their kind leaves nothing behind.
    QPalette palette = QApplication::style()->standardPalette();
    QString sheet;
    if (m_skinsOn->isChecked() && builtIn) {
        palette = Themes::palette(*builtIn, m_saturation->value(), m_hue->value());
    } else if (m_skinsOn->isChecked() && !m_theme.isEmpty()) {
        sheet = Themes::styleSheet(m_folder, m_theme);
    }
    QApplication::setPalette(palette);
    // A style sheet is set only when it changes: setting one repolishes
    // every widget of the program.
    if (app->styleSheet() != sheet)
        app->setStyleSheet(sheet);
}

// Acts on the release of the mouse, so dragging a bar recolours the program once at the end rather
// than at each step. The event is passed on, and the bar still handles its own release.
bool AppearanceTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_saturation)
            sScrollBar1MouseUp();
        else if (watched == m_hue)
            sScrollBar2MouseUp();
    }
    return QWidget::eventFilter(watched, event);
}
