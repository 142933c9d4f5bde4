// The keys and focus changes of the voucher window: the number field's
// moves and commands, Enter through the head to the date, Escape out of the
// line stage or the window. The line area's fields are its own
// (VoucherLinePanel).

#include "windows/vouchers/Unit_new_sanad.h"

#include "windows/FormRegistry.h"
#include "vouchers/VoucherTexts.h"
#include "windows/kit/Controls.h"
#include "windows/kit/DocumentHead.h"
#include "windows/vouchers/VoucherLinePanel.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <exception>

using namespace Vouchers;

void TForm_new_sanad::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else if (Kit::IsEnter(event) && BitBtn1->isVisible() && BitBtn1->isEnabled())
        BitBtn1->click();
    else
        KitWindow::keyPressEvent(event);
}

bool TForm_new_sanad::keyInNumber(QKeyEvent *k)
{
    const int key = k->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (mode() == Mode::Idle) {
        if (key == Qt::Key_Escape) {
            if (lineStage())
                ReleaseVoucherLock();
            else
                close();
            return true;
        }
        // The head's moves and commands; nothing is typed here outside a mode.
        static const QList<int> headKeys{Qt::Key_Insert, Qt::Key_F2,  Qt::Key_F3,     Qt::Key_F4,
                                         Qt::Key_F10,    Qt::Key_Tab, Qt::Key_Backtab};
        return !Kit::DocumentHead::moveOfKey(key) && !headKeys.contains(key);
    }
    if (enter) {
        numberEntered();
        return true;
    }
    if (key == Qt::Key_F2 && mode() == Mode::Search) {
        Button7Click(); // edits the shown voucher, or says why it cannot
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (lineStage()) {
            ReleaseVoucherLock();
        } else {
            setMode(Mode::Idle);
            showButtons(true);
        }
        return true;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Tab)
        return false;
    const QString t = k->text();
    if (t.size() == 1 && (t.at(0).isDigit() || t == QLatin1String("/")))
        return false;
    return true;
}

bool TForm_new_sanad::eventFilter(QObject *watched, QEvent *event)
{
    // The keys and focus changes of the fields query the database: each runs
    // as an action, so that a lost connection is said in Persian and the
    // window goes on. A key whose handling failed is not typed.
    try {
        return filterEvent(watched, event);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        runAction([&] { std::rethrow_exception(failure); });
        return event->type() == QEvent::KeyPress;
    }
}

bool TForm_new_sanad::filterEvent(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == Edit1) {
            m_lines->clearCodes();
            setStatus(VoucherText::NumberFieldStatus);
        } else if (watched == Edit2 && mode() == Mode::Search) {
            setMode(Mode::Idle);
            QTimer::singleShot(0, Edit1, [this] { Edit1->setFocus(); });
        } else if (watched == Button2) {
            m_lines->holdSubsidiaryCheck(true); // a delete does not check the subsidiary left
        }
        return false;
    }
    if (event->type() == QEvent::FocusOut) {
        if (watched == Edit1)
            m_lines->holdSubsidiaryCheck(false);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *k = static_cast<QKeyEvent *>(event);
    const int key = k->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool escape = key == Qt::Key_Escape;

    if (watched == Edit1)
        return false; // the head's keys
    // Enter moves through the head to the date, which saves it; Escape leaves
    // the line stage or closes the window.
    const bool inHead = watched == ComboBox2 || watched == Edit19 || watched == Edit2;
    if (inHead && escape) {
        if (lineStage())
            ReleaseVoucherLock();
        else
            close();
        return true;
    }
    if (inHead && enter) {
        if (watched == Edit2)
            headSaved();
        else
            (watched == ComboBox2 ? Edit19 : Edit2)->setFocus();
        return true;
    }
    if (watched == ComboBox2)
        return !(key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Tab || key == Qt::Key_Backtab);
    if (watched == Edit2) {
        if (key == Qt::Key_Backspace && Edit2->text().isEmpty()) {
            Edit1->setFocus();
            return true;
        }
        // typing only while a voucher is being made or changed
        return mode() != Mode::New && mode() != Mode::Edit && !k->text().isEmpty() && key != Qt::Key_Tab;
    }
    if (watched == DBGrid1) {
        if (key == Qt::Key_F1) {
            if (QWidget *search = FormRegistry::form(QStringLiteral("Form_serch"))) {
                search->show();
                search->raise();
            }
            return true;
        }
        if (escape) {
            if (lineStage())
                ReleaseVoucherLock();
            else
                Edit1->setFocus();
            return true;
        }
        return false;
    }
    if (escape && qobject_cast<QPushButton *>(watched)) {
        if (lineStage())
            ReleaseVoucherLock();
        else
            close();
        return true;
    }
    return false;
}
