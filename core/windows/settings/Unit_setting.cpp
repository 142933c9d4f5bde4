/*
 * Builds the settings window from the table SettingControls() and moves values between its boxes,
 * the values in effect and the stored row. loadFromSettings brings values in with m_loading
 * raised, so the change signals it causes are ignored. An edit reaches Settings::setCurrentValue
 * at once, but the database only when a page button runs save or when a check box whose entry is
 * marked Click is clicked. Controls are found again by object name, so build has to finish before
 * a control can be wired or filled. Form_setting registers the window before asking the registry
 * for it.
 */
#include "windows/settings/Unit_setting.h"

#include "windows/FormRegistry.h"
#include "Settings.h"
#include "Unit_bank_hesabdari.h"
#include "windows/company/Unit_company.h"
#include "windows/keyboard/KeyboardLayout.h"
#include "windows/rights/FormAccess.h"
#include "settings/SettingsRules.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const char *const kSettingFormName = "Form_setting";

// The button of each page: name, and the save it runs (-1: no button).
struct PageButton {
    // Null leaves the page without a button, and save is then not read.
    const char *name;
    int save; // SettingSave as int
};
// Indexed by page number without a range check, so the order must follow SettingTabCaptions() and
// a new page needs an entry here. The fifth entry, tab 4, is the page with no button.
const PageButton kPageButtons[12] = {
    {"Button1", int(SettingSave::Group)},
    {"Button3", int(SettingSave::Group)},
    {"BitBtn1", int(SettingSave::AccountLists)},
    {"Button2", int(SettingSave::Books)},
    {nullptr, -1},
    {"Button4", int(SettingSave::Group)},
    {"Button6", int(SettingSave::Books)},
    {"Button7", int(SettingSave::Group)},
    {"Button8", int(SettingSave::Group)},
    {"Button9", int(SettingSave::Group)},
    {"Button5", int(SettingSave::Group)},
    {"Button10", int(SettingSave::Group)},
};

// Mirrored pairs: typing in either box copies into the other.
QString partnerOf(const QString &control)
{
    // The mapping must stay symmetric: Edit32 gives Edit49 and Edit49 gives Edit32. If one
    // direction were dropped, typing in that box would no longer reach the other.
    if (control == QLatin1String("Edit32"))
        return QStringLiteral("Edit49");
    if (control == QLatin1String("Edit49"))
        return QStringLiteral("Edit32");
    if (control == QLatin1String("Edit42"))
        return QStringLiteral("Edit48");
    if (control == QLatin1String("Edit48"))
        return QStringLiteral("Edit42");
    // Empty means the box has no partner; the callers test for that before looking one up.
    return {};
}

bool digitsOnly(const QString &control)
{
    return control == QLatin1String("Edit10") || control == QLatin1String("Edit4");
}

} // namespace

TForm_setting::TForm_setting(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QLatin1String(kSettingFormName));
    setWindowTitle(QStringLiteral("تنظیمات سیستم"));
    setLayoutDirection(Qt::RightToLeft);
    build();
    resize(860, 540);
}

void TForm_setting::build()
{
    auto *layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    const QStringList captions = SettingTabCaptions();
    // The page number selects both the controls (those whose entry has this tab) and the button.
    // Object names count from one, so tab 0 becomes TabSheet1.
    for (int tab = 0; tab < captions.size(); ++tab) {
        QWidget *page = buildPage(tab);
        page->setObjectName(QStringLiteral("TabSheet%1").arg(tab + 1));
        m_pages->addTab(page, captions.at(tab));
    }
    // Twelve page captions do not fit one row of tabs: the pages are chosen
    // from a list on the right instead, which also shows every caption.
    m_pages->tabBar()->hide();
    m_pages->setDocumentMode(true);
    auto *list = new QListWidget(this);
    list->setObjectName(QStringLiteral("PageList"));
    list->addItems(captions);
    // A tab widget makes its first page current by itself, so choosing row 0 before the signals
    // are connected leaves list and pages agreeing.
    list->setCurrentRow(0);
    int widest = 0;
    for (const QString &c : captions)
        widest = qMax(widest, list->fontMetrics().horizontalAdvance(c.trimmed()));
    list->setFixedWidth(widest + 36);
    for (int i = 0; i < list->count(); ++i) {
        list->item(i)->setText(captions.at(i).trimmed());
        list->item(i)->setSizeHint(QSize(widest, list->fontMetrics().height() + 14));
    }
    // The two connections form a ring that stops by itself: each side signals only when its index
    // really changes, so the answer to a change finds nothing left to do.
    connect(list, &QListWidget::currentRowChanged, m_pages, &QTabWidget::setCurrentIndex);
    connect(m_pages, &QTabWidget::currentChanged, list, [list](int index) { list->setCurrentRow(index); });
    auto *row = new QHBoxLayout;
    row->addWidget(list);
    row->addWidget(m_pages, 1);
    layout->addLayout(row);
    // Wiring waits until all pages exist, because connectControl silently skips a control that
    // findChild cannot find.
    for (const SettingControl &c : SettingControls())
        connectControl(c.controlName());
}

QWidget *TForm_setting::buildPage(int tab)
{
    auto *page = new QWidget(m_pages);
    auto *outer = new QVBoxLayout(page);
    if (tab == 0) {
        auto *heading = new QLabel(QStringLiteral("تنظيمات سيستم"), page);
        heading->setObjectName(QStringLiteral("Label1"));
        QFont f = heading->font();
        f.setBold(true);
        // The application font may be sized in pixels (its point size is then -1).
        if (f.pixelSize() > 0)
            f.setPixelSize(qRound(f.pixelSize() * 1.3));
        else
            f.setPointSizeF(f.pointSizeF() * 1.3);
        heading->setFont(f);
        heading->setAlignment(Qt::AlignCenter);
        outer->addWidget(heading);
    }
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->setHorizontalSpacing(14);
    form->setVerticalSpacing(8);
    // The order of the table is the order of the rows on the page.
    for (const SettingControl &c : SettingControls()) {
        if (c.tab != tab)
            continue;
        const QString name = c.controlName();
        // A check box carries its own caption, so it takes the whole row and gets no label.
        if (c.kind == SettingKind::Bool) {
            QCheckBox *box = Kit::Check(page, name, c.labelText());
            form->addRow(box);
            continue;
        }
        QWidget *field = nullptr;
        // The name decides on a combo box, not the kind. The position of an item is what gets
        // stored, so reordering either item list would change the meaning of rows already saved.
        if (name.startsWith(QLatin1String("ComboBox"))) {
            auto *combo = new QComboBox(page);
            combo->addItems(name == QLatin1String("ComboBox1") ? BookModeItems() : InvoiceLayoutItems());
            combo->setCurrentIndex(0);
            field = combo;
        } else {
            auto *edit = new QLineEdit(page);
            // For a mirror, columnName() holds the name of the partner control, not of a column.
            // Resolving it gives both boxes of a pair the same width.
            const SettingControl *target = c.kind == SettingKind::Mirror ? SettingByControl(c.columnName()) : &c;
            if (target && target->kind == SettingKind::Text)
                Kit::SetKind(edit, FieldKind::Text, target->width);
            // Codes and numbers are typed left to right.
            edit->setLayoutDirection(Qt::LeftToRight);
            // In a left-to-right box this is the physical right edge; in a right-to-left box Qt
            // would flip it to the left.
            edit->setAlignment(Qt::AlignRight);
            field = edit;
        }
        Kit::Name(field, name, c.labelText());
        auto *label = new QLabel(c.labelText(), page);
        label->setBuddy(field);
        form->addRow(label, field);
    }
    outer->addLayout(form);
    outer->addStretch(1);
    const PageButton &pb = kPageButtons[tab];
    if (pb.name) {
        const bool lists = pb.save == int(SettingSave::AccountLists);
        QPushButton *button =
            Kit::Button(page, QLatin1String(pb.name),
                        lists ? QStringLiteral("ثبت و ويرايش") : QStringLiteral("بروز رساني تنظيمات"));
        button->setMinimumWidth(160);
        const int which = pb.save;
        connect(button, &QPushButton::clicked, this, [this, which] { save(which); });
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(button);
        outer->addLayout(row);
    }
    return page;
}

void TForm_setting::connectControl(const QString &control)
{
    // A name that is not in the table gets no handlers at all.
    const SettingControl *entry = SettingByControl(control);
    if (!entry)
        return;
    if (QCheckBox *box = checkBox(control)) {
        const QString column = entry->columnName();
        // Qt emits toggled before clicked, so the new value is already in effect when flagClicked
        // runs. Also, clicked does not fire for setChecked, so filling the box from code cannot
        // start a write.
        connect(box, &QCheckBox::clicked, this, [this, control](bool checked) { flagClicked(control, checked); });
        connect(box, &QCheckBox::toggled, this, [this, column](bool checked) {
            if (!m_loading)
                Settings::setCurrentValue(column, checked);
        });
        return;
    }
    if (QComboBox *combo = comboBox(control)) {
        const QString column = entry->columnName();
        connect(combo, &QComboBox::currentIndexChanged, this, [this, column](int index) {
            if (!m_loading)
                Settings::setCurrentValue(column, index);
        });
        return;
    }
    QLineEdit *edit = this->edit(control);
    if (!edit)
        return;
    // The filter supplies the mark that mirroring depends on and the key check of the digit boxes.
    edit->installEventFilter(this);
    // A mirror has no column of its own. Its text takes effect through the partner: the copy fires
    // the partner's textChanged, and that call writes the column.
    const QString column = entry->kind == SettingKind::Mirror ? QString() : entry->columnName();
    connect(edit, &QLineEdit::textChanged, this, [this, edit, column](const QString &text) {
        if (m_loading)
            return;
        if (!column.isEmpty())
            Settings::setCurrentValue(column, text);
        // A box marked as the one being typed in copies into its partner.
        const QString partner = partnerOf(edit->objectName());
        // The mark keeps the copy one-way. If the marked box copies "12" into its partner, the
        // partner's handler runs too, but it finds no mark on its own box and copies nothing back.
        if (!partner.isEmpty() && edit->property("Hint").toString() == QLatin1String("*"))
            if (QLineEdit *other = this->edit(partner); other && other->text() != text)
                other->setText(text);
    });
}

void TForm_setting::flagClicked(const QString &control, bool checked)
{
    const SettingControl *entry = SettingByControl(control);
    // Entries saved by a page button stop here; their new value is in effect but waits for that
    // button to be stored.
    if (!entry || entry->save != SettingSave::Click || m_loading)
        return;
    const bool ok = runAction([&] { SaveSettingFlag(database(), entry->columnName(), checked); });
    if (!ok) {
        // Not written: the box shows the stored state again.
        QCheckBox *box = checkBox(control);
        const bool was = Settings::saved().flag(entry->columnName());
        // With the toggled handler muted, the value in effect has to be put back by hand below.
        // Example: stored false, a click makes box and value true, the write fails, and both
        // return to false.
        m_loading = true;
        box->setChecked(was);
        m_loading = false;
        Settings::setCurrentValue(entry->columnName(), was);
    }
}

// These lookups match name and widget type together and give null otherwise, which is how the
// other methods tell what sort of control a name stands for.
QLineEdit *TForm_setting::edit(const QString &name) const { return findChild<QLineEdit *>(name); }
QCheckBox *TForm_setting::checkBox(const QString &name) const { return findChild<QCheckBox *>(name); }
QComboBox *TForm_setting::comboBox(const QString &name) const { return findChild<QComboBox *>(name); }
QString TForm_setting::backupFolder() const { return edit(QStringLiteral("Edit12"))->text().trimmed(); }

void TForm_setting::loadFromSettings()
{
    // Without the flag every setText and setChecked below would be taken for typing and written
    // back as a value in effect.
    m_loading = true;
    const Settings &s = Settings::current();
    for (const SettingControl &c : SettingControls()) {
        const QString name = c.controlName();
        // A mirror is resolved in two steps, first to its partner's entry and then to that entry's
        // column. The partner must be in the table, since the result is used untested.
        const QString column =
            c.kind == SettingKind::Mirror ? SettingByControl(c.columnName())->columnName() : c.columnName();
        if (QCheckBox *box = checkBox(name)) {
            box->setChecked(s.flag(column));
        } else if (QComboBox *combo = comboBox(name)) {
            const int index = s.integer(column, 0);
            // A stored index outside the list shows the first item: with three items, 3 or -1
            // shows item 0. The value in effect is not altered by this.
            combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : 0);
        } else if (QLineEdit *e = edit(name)) {
            e->setText(s.text(column));
            // After a load no box counts as the one being typed in; the next FocusIn sets the mark
            // again.
            e->setProperty("Hint", QString());
        }
    }
    m_loading = false;
}

QSqlDatabase TForm_setting::database() const
{
    // A connection given through setDatabase wins. With neither that nor a bank the result is
    // invalid, which event() tests before refreshing.
    if (m_db.isValid())
        return m_db;
    return bank() ? bank()->connection() : QSqlDatabase();
}

bool TForm_setting::save(int which)
{
    const bool ok = runAction([&] { SaveSettings(database(), SettingSave(which)); });
    // The save read the row again: what other workstations saved (and, on a
    // refusal, the stored value of the column refused) is shown. The shared
    // list hears the save's notice.
    loadFromSettings();
    return ok;
}

bool TForm_setting::GroupSave() { return save(int(SettingSave::Group)); }
bool TForm_setting::AccountListsSave() { return save(int(SettingSave::AccountLists)); }
bool TForm_setting::BooksSave() { return save(int(SettingSave::Books)); }

bool TForm_setting::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (!field)
        return QWidget::eventFilter(watched, event);
    const QString name = field->objectName();
    if (event->type() == QEvent::FocusIn) {
        const QString partner = partnerOf(name);
        if (!partner.isEmpty()) {
            // Marking this box and clearing its partner keeps at most one of the pair as the
            // source of the copy.
            field->setProperty("Hint", QStringLiteral("*"));
            if (QLineEdit *other = edit(partner))
                other->setProperty("Hint", QString());
        }
    } else if (event->type() == QEvent::KeyPress && digitsOnly(name)) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter moves on to Edit3 and is consumed, so the line edit does not see it.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (QLineEdit *next = edit(QStringLiteral("Edit3")))
                next->setFocus();
            return true;
        }
        const QString text = key->text();
        // Backspace, arrows and shortcuts carry no text or a control character and pass through.
        // Printable characters must lie between '0' and '9', so Persian digits are swallowed as
        // well as letters.
        if (!text.isEmpty() && text.at(0).isPrint()) {
            const QChar ch = text.at(0);
            if (!(ch >= QLatin1Char('0') && ch <= QLatin1Char('9')))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TForm_setting::event(QEvent *event)
{
    // Before a first load there is nothing to refresh. When the refresh fails, the boxes keep what
    // they show.
    if (event->type() == QEvent::Show && database().isValid() && Settings::saved().isLoaded()) {
        // Opened again: what other workstations saved since is shown, what
        // was typed here and not saved stays.
        if (runAction([this] { Settings::refresh(database()); }))
            loadFromSettings();
    }
    if (event->type() == QEvent::WindowActivate) {
        KeyboardLayout::activateLatin();
        if (!m_registered && bank() && bank()->isConnected()) {
            // Set before the call, so FormCode is tried once per window even if it fails.
            // Activations without a connected bank do not use up that one try.
            m_registered = true;
            runAction([this] { FormCode(this); });
        }
    }
    return QWidget::event(event);
}

// The counterpart of the Latin layout chosen on activation. Values typed but not saved stay in
// effect after closing.
void TForm_setting::closeEvent(QCloseEvent *event)
{
    // Closing does not save.
    KeyboardLayout::activatePersian();
    QWidget::closeEvent(event);
}

void RegisterCoreSettingsWindows()
{
    static bool done = false;
    // Both tests are needed: the flag makes the first call register, and the registry test
    // registers again if the entry has since gone.
    if (done && FormRegistry::has(QLatin1String(kSettingFormName)))
        return;
    done = true;
    // Only a factory is handed over, so registering builds no window.
    FormRegistry::registerForm(QLatin1String(kSettingFormName), [] { return new TForm_setting; });
    FormRegistry::registerForm(QStringLiteral("Form_company"), [] { return new TForm_company; });
}

TForm_setting *Form_setting()
{
    RegisterCoreSettingsWindows();
    return FormRegistry::get<TForm_setting>(QLatin1String(kSettingFormName));
}

TForm_setting *LoadSettingsIntoForm(const QSqlDatabase &db)
{
    // Loading comes first because the boxes are filled from what it read. If it throws, the window
    // is neither requested nor filled here.
    Settings::load(db);
    TForm_setting *form = Form_setting();
    form->loadFromSettings();
    return form;
}
