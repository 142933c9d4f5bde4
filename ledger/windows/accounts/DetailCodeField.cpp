/*
 * Turns a line edit into an account code box with lookup by code and search by words. When the box
 * is left, digits or nothing go to lookUp, which sets the name label, and other text goes to
 * openGrid, which lists matches in a popup. The fields of one window share that popup, and its
 * servesField property says which of them it works for at the moment. A chosen row comes back
 * through choose, which writes its code into the box.
 */
#include "DetailCodeField.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "Unit_fehreste_hesabhaye_tafsily.h"
#include "accounts/AccountCodes.h"
#include "ui/InputRules.h"
#include "windows/kit/Controls.h"
#include "windows/kit/PopupPanel.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace {

const char *const kPanelName = "PanelDetailLookup";
const char *const kServes = "servesField";

QSqlDatabase connection() { return bank() ? bank()->connection() : QSqlDatabase(); }

} // namespace

// The edit is the parent, so this object is deleted with it. The edit must already sit in its
// final window, because the signal and the event filter are attached to the panel of the window
// found now.
DetailCodeField::DetailCodeField(QLineEdit *edit, QLabel *nameLabel, const DetailLookup::Source &source)
    : QObject(edit),
      m_edit(edit),
      m_label(nameLabel),
      m_source(source)
{
    m_rows.setTitle(QStringLiteral("code"), QStringLiteral("کد"));
    m_rows.setTitle(QStringLiteral("name"), QStringLiteral("شرح"));
    edit->installEventFilter(this);
    Kit::PopupPanel *p = panel();
    connect(p, &Kit::PopupPanel::chosen, this, [this](int row) {
        // The shared panel tells each field of the window about a chosen row; without this test
        // they would all react to it.
        if (panel()->property(kServes).value<QObject *>() == m_edit)
            choose(row);
    });
    p->grid()->installEventFilter(this);
}

Kit::PopupPanel *DetailCodeField::panel() const
{
    QWidget *window = m_edit->window();
    if (auto *existing = window->findChild<Kit::PopupPanel *>(QLatin1String(kPanelName)))
        return existing;
    auto *p = new Kit::PopupPanel(window, QLatin1String(kPanelName));
    p->addGrid(QStringLiteral("DBGridDetailLookup"));
    p->addCloseButton();
    p->resize(360, 220);
    return p;
}

// Persian digits come back as Latin ones; text that is not a number gives an empty string, the
// same as an empty box.
QString DetailCodeField::code() const
{
    const QString typed = InputRules::LatinDigits(m_edit->text().trimmed());
    return AccountCodes::isDigits(typed) ? typed : QString();
}

bool DetailCodeField::lookUp()
{
    const QString typed = m_edit->text().trimmed();
    m_lastLooked = typed;
    std::optional<QString> found;
    if (!typed.isEmpty())
        found = DetailLookup::name(connection(), Session().fiscalYear, m_source, typed);
    m_found = found.has_value();
    m_name = found.value_or(QString());
    // With m_keepName set, a typed code that is not found leaves the old name standing; an empty
    // box clears it in either case.
    if (m_label && (m_found || typed.isEmpty() || !m_keepName))
        m_label->setText(m_name);
    emit lookedUp(m_found);
    return m_found;
}

void DetailCodeField::openGrid(const QString &words)
{
    DetailLookup::search(m_rows, connection(), Session().fiscalYear, m_source, words);
    Kit::PopupPanel *p = panel();
    p->setProperty(kServes, QVariant::fromValue<QObject *>(m_edit.data()));
    p->grid()->setModel(&m_rows);
    p->grid()->setColumnWidth(0, 90);
    // Shown before the grid takes the focus: the focus-out handler must find a visible panel
    // holding the focus, or it would treat this as leaving the box.
    p->showUnder(m_edit);
    p->grid()->setFocus();
    if (!m_rows.isEmpty())
        Kit::MoveListTo(p->grid(), 0);
}

void DetailCodeField::choose(int row)
{
    if (row < 0 || row >= m_rows.rowCount())
        return;
    panel()->hide();
    m_edit->setText(m_rows.value(row, QStringLiteral("code")).toString().trimmed());
    m_edit->setFocus();
    // The name is not looked up here; that follows when the box is left, unless a listener does it
    // earlier.
    emit chosen(m_edit->text());
}

void DetailCodeField::leave()
{
    const QString typed = m_edit->text().trimmed();
    if (typed.isEmpty() || AccountCodes::isDigits(InputRules::LatinDigits(typed)))
        lookUp();
    else
        openGrid(typed);
}

bool DetailCodeField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::FocusOut) {
            // Leaving for the grid the field opened is not leaving it.
            Kit::PopupPanel *p = panel();
            const bool toGrid = p->isVisible() && p->isAncestorOf(QApplication::focusWidget());
            if (!toGrid)
                leave();
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // A search key of 0 switches the search off.
            if (m_searchKey && key->key() == m_searchKey) {
                openGrid(m_edit->text().trimmed());
                return true;
            }
            if (key->key() == Qt::Key_Insert && !m_pickerTag.isEmpty()) {
                DetailPickRequest request;
                request.tag = m_pickerTag;
                request.target = m_edit->objectName();
                // For this tag the groups go along as one comma-separated text, such as "11,12".
                if (m_pickerTag == QStringLiteral("operation"))
                    request.moein = m_source.groups.join(QLatin1Char(','));
                PickDetailAccount(request);
                m_edit->setFocus();
                return true;
            }
        }
    } else if (event->type() == QEvent::KeyPress && panel()->property(kServes).value<QObject *>() == m_edit &&
               watched == panel()->grid()) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Each field filters the same shared grid, so the condition above lets only the served one
        // act on Escape. Without m_escapeCloses the key passes on unhandled.
        if (key->key() == Qt::Key_Escape && m_escapeCloses) {
            panel()->hide();
            m_edit->setFocus();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
