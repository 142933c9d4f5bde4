// The keys and focus changes of the voucher window's line area: Enter moves
// through the line's fields to the save, Up/Down step through the lists under
// them, Insert fills a field from the last line or a picker, Escape leaves the
// area.

#include "windows/vouchers/VoucherLinePanel.h"

#include "windows/vouchers/VoucherFields.h"

#include "Procedures.h"
#include "Unit_bank_hesabdari.h"
#include "vouchers/VoucherTexts.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/accounts/Unit_fehreste_hesabhaye_tafsily.h"
#include "windows/kit/PopupPanel.h"
#include "windows/vouchers/VoucherLineHost.h"
#include "windows/vouchers/VoucherGrids.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <exception>

using namespace Vouchers;

// All the work is in filterEvent(), so that an exception from any of its branches, including those
// that query the database, is reported and does not escape into Qt's event loop.
bool VoucherLinePanel::eventFilter(QObject *watched, QEvent *event)
{
    return VoucherFields::filterAsAction(event, [&] { return filterEvent(watched, event); });
}

// Show and focus events are acted on but answered with false, because the widgets must still
// receive them. For keys, true means the key is used up and false lets the field handle it, as
// with ordinary typing.
bool VoucherLinePanel::filterEvent(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        // The look-up list takes the place of the pickers under the fields.
        if (watched == Panel4) {
            Panel5->hide();
            Panel6->hide();
        }
        return false;
    case QEvent::FocusIn:
        focusIn(watched);
        return false;
    case QEvent::FocusOut:
        focusOut(watched);
        return false;
    case QEvent::KeyPress:
        break;
    default:
        return false;
    }
    auto *k = static_cast<QKeyEvent *>(event);
    // The save button has no branch in keyInLineField(), so its Escape is dealt with here; its
    // other keys pass through to the button.
    if (watched == BitBtn1 && k->key() == Qt::Key_Escape) {
        emit left();
        return true;
    }
    return keyInLineField(watched, k);
}

// Each field has its own branch, which ends with a return, so a key is never handled for two
// fields. The result has the same meaning as in filterEvent(). New keys belong inside the branch
// of their field, before its closing return.
bool VoucherLinePanel::keyInLineField(QObject *watched, QKeyEvent *k)
{
    const int key = k->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool escape = key == Qt::Key_Escape;

    if (watched == Edit4) {
        if (enter) {
            // Enter has three outcomes: a whole number is looked up and must exist, any other text
            // opens the list for that word, and an empty field just swallows the key and keeps the
            // focus.
            const QString t = Edit4->text().trimmed();
            if (IsWholeNumber(t)) {
                bool known = false;
                // A look-up that failed (a lost connection) has said so; the
                // code typed is not blamed for it.
                if (!runAction([&] { known = m_host.entry().subsidiary(t).has_value(); }))
                    return true;
                if (!known) {
                    ShowMessage(VoucherText::MoeinUndefined);
                    return true;
                }
                Panel5->hide();
                // Drops a check that an earlier loss of focus may have queued, since the code is
                // checked right below.
                m_moeinTimer->stop();
                moein_control();
            } else if (!t.isEmpty()) {
                m_subsidiaryField->openGrid(t);
            }
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepSubsidiary(key == Qt::Key_Up ? -1 : 1);
            return true;
        }
        // F2 changes from entering a new line to choosing an existing one: the code is cleared and
        // the line number is asked for in radif_.
        if (key == Qt::Key_F2) {
            Edit4->clear();
            Panel5->hide();
            Panel7->showCentred(geometry().bottom() + 4);
            radif_->setFocus();
            return true;
        }
        if (escape) {
            emit left();
            return true;
        }
        return false;
    }
    // Levels count from 1 and the array from 0, so details[level] is the field after the current
    // one: at level 1, field is Edit3 and details[1] is Edit15.
    QLineEdit *details[] = {Edit3, Edit15, Edit16};
    for (int level = 1; level <= 3; ++level) {
        QLineEdit *field = details[level - 1];
        if (watched != field)
            continue;
        if (enter) {
            if (level < 3) {
                QLineEdit *next = details[level];
                // The deeper level is emptied each time Enter reaches it, so a code left from
                // before cannot be saved unseen under a new upper level.
                next->clear();
                next->show();
                (level == 1 ? Label24 : Label25)->show();
                next->setFocus();
            } else {
                Edit5->setFocus();
            }
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepDataSet(acountent, field, QStringLiteral("code"), key);
            return true;
        }
        if (key == Qt::Key_Insert) {
            DetailPickRequest request;
            request.moein = Edit4->text().trimmed();
            request.level = level;
            request.tag = QStringLiteral("new_sanad");
            request.target = field->objectName();
            const QString code = PickDetailAccount(request);
            // Reading the list runs as an action of its own: if it fails, that is reported and the
            // picked code is still written below. An empty code means nothing was picked and
            // leaves the field's text alone.
            runAction([&] { openDetails(level); });
            if (!code.isEmpty())
                field->setText(code);
            detailChanged(level, field->text()); // the name, also when the code was written back already
            field->setFocus();
            return true;
        }
        if (key == Qt::Key_F10) {
            Image1->click();
            return true;
        }
        if (escape) {
            // Unlike in the other fields of the line, Escape here also removes the typed code
            // before leaving.
            field->clear();
            emit left();
            return true;
        }
        // The test is on Edit3 at all three levels; once the first detail has a code, Right only
        // moves the text cursor.
        if (key == Qt::Key_Right && Edit3->text().isEmpty()) {
            Edit4->setFocus();
            return true;
        }
        return false;
    }
    if (watched == Edit5) {
        if (enter) {
            Edit6->setFocus();
            return true;
        }
        if (key == Qt::Key_Insert) {
            Edit5->setText(m_lastDescription);
            Edit6->setFocus();
            return true;
        }
        if (escape) {
            emit left();
            return true;
        }
        return false;
    }
    if (watched == Edit6) {
        if (enter) {
            ComboBox1->setFocus();
            return true;
        }
        if (key == Qt::Key_Insert) {
            const EntryContext c = m_host.entry().context();
            // The sign of the sum chooses the side and its absolute value the amount: 250 fills in
            // 250 as credit (index 1), and -250 fills in 250 as debit (index 0). A missing sum
            // counts as zero and gives debit.
            const Money d = sum_mas_doc_for_sanad_sodor(c.db, c.year, m_host.voucherNumber()).value_or(Money());
            Edit6->setText(d.abs().roundedHalfEven().toGroupedString());
            ComboBox1->setCurrentIndex(d > Money() ? 1 : 0);
            return true;
        }
        if (escape) {
            emit left();
            return true;
        }
        return false;
    }
    if (watched == ComboBox1) {
        if (enter) {
            focusNextAfterSide();
            return true;
        }
        if (escape) {
            emit left();
            return true;
        }
        if (k->text() == VoucherText::DebitKey) {
            ComboBox1->setCurrentIndex(0);
            return true;
        }
        if (k->text() == VoucherText::CreditKey) {
            ComboBox1->setCurrentIndex(1);
            return true;
        }
        // Keys other than the arrows and Tab are swallowed, because a combo box would otherwise
        // search its items by the typed letter and change the side unnoticed.
        return !(key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Tab || key == Qt::Key_Backtab);
    }
    if (watched == Edit10 || watched == Edit11 || watched == Edit17 || watched == Edit18) {
        auto *field = static_cast<QLineEdit *>(watched);
        if (enter) {
            // Whether the due date and the expiry are asked for depends on the chosen subsidiary,
            // so both are shown or hidden before the next field is looked for.
            if (field == Edit10 && m_subsidiary) {
                Edit11->setVisible(m_subsidiary->dueShown());
                Label12->setVisible(m_subsidiary->dueShown());
                Edit18->setVisible(m_subsidiary->expiryShown());
                Label36->setVisible(m_subsidiary->expiryShown());
            }
            if (QLineEdit *next = nextOptionalField(field))
                next->setFocus();
            else
                BitBtn1->setFocus();
            return true;
        }
        if (escape) {
            emit left();
            return true;
        }
        return false;
    }
    if (watched == Edit8) {
        if (enter) {
            // Called here so that the reference is settled before the next field is chosen. Moving
            // the focus then calls it again through focusOut(), so it has to bear two calls in a
            // row.
            referenceLeft();
            if (QLineEdit *next = nextOptionalField(Edit8))
                next->setFocus();
            else
                BitBtn1->setFocus();
            return true;
        }
        if (key == Qt::Key_Insert) {
            Edit8->setText(m_lastReference);
            // The last reference is taken over and then treated as if Enter had been pressed, so
            // both keys share one path.
            QKeyEvent enterKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            return keyInLineField(Edit8, &enterKey);
        }
        if (Panel12->isVisible() &&
            (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End)) {
            // Steps stop at the ends: with 5 rows, Down on row 4 stays on 4 and Up on row 0 stays
            // on 0. With no current row (-1) both go to row 0. The focus stays in Edit8.
            int row = CurrentGridRow(DBGrid5);
            if (key == Qt::Key_Up)
                row = qMax(0, row - 1);
            else if (key == Qt::Key_Down)
                row = qMin(check.rowCount() - 1, row + 1);
            else if (key == Qt::Key_Home)
                row = 0;
            else
                row = check.rowCount() - 1;
            fillFromCandidate(row);
            return true;
        }
        if (escape) {
            // The first Escape closes the list of candidates, and a second one leaves the line
            // area.
            if (Panel12->isVisible())
                Panel12->hide();
            else
                emit left();
            return true;
        }
        if (Panel12->isVisible() && !k->text().isEmpty()) {
            // The key gets into the field only after this filter returns, so the search waits for
            // the event loop. Run at once, typing "3" after "12" would still look for "12" instead
            // of "123". The first candidate that starts with the text is selected, and with no
            // match the selection stays.
            QTimer::singleShot(0, this, [this] {
                const QString typed = Edit8->text().trimmed();
                for (int row = 0; row < check.rowCount(); ++row)
                    if (check.value(row, QStringLiteral("most_no")).toString().startsWith(typed)) {
                        SelectGridRow(DBGrid5, row);
                        break;
                    }
            });
        }
        return false;
    }
    if (watched == radif_) {
        if (enter) {
            editLineChosen();
            return true;
        }
        if (escape) {
            radif_->clear();
            Panel7->hide();
            // Forgets the line being changed together with its number, so that later entry does
            // not go on as a change of that line.
            m_editRadif.reset();
            Edit4->setFocus();
            return true;
        }
        return false;
    }
    if (watched == DBGrid5) {
        if (enter) {
            // The candidate is taken over before its list is hidden, and the focus then skips any
            // remaining optional fields to the save.
            fillFromCandidate(CurrentGridRow(DBGrid5));
            Panel12->hide();
            BitBtn1->setFocus();
            return true;
        }
        if (escape) {
            Panel12->hide();
            Edit8->setFocus();
            return true;
        }
        return false;
    }
    if (watched == DBGrid6 && escape) {
        Panel11->hide();
        return true;
    }
    if (watched == Edit12 || watched == Edit13 || watched == Edit14) {
        if (escape) {
            Panel10->hide();
            return true;
        }
        if (enter) {
            // Enter walks through Edit12, Edit13 and Edit14 and saves the correction from the last
            // one.
            if (watched == Edit14)
                saveCorrection();
            else
                (watched == Edit12 ? Edit13 : Edit14)->setFocus();
            return true;
        }
        return false;
    }
    if (watched == DBGrid2 || watched == TreeView1) {
        if (escape) {
            Panel5->hide();
            Edit4->setFocus();
            return true;
        }
        // The grid's row number is used directly as a row of t_moein, so the grid has to show that
        // data set in its own order. Enter in the tree is left to the tree.
        if (enter && watched == DBGrid2 && bank()) {
            chooseSubsidiary(
                bank()->t_moein.value(CurrentGridRow(DBGrid2), QStringLiteral("code")).toString().trimmed());
            return true;
        }
        return false;
    }
    return false;
}

// Entering a field closes the lists that belong to other fields, so that they do not cover each
// other.
void VoucherLinePanel::focusIn(QObject *watched)
{
    if (watched == Edit4) {
        m_checkHeld = false;
        Panel4->hide();
        Panel6->hide();
        emit statusChanged(VoucherText::MoeinStatus);
        Panel5->showUnder(Edit4);
    } else if (watched == Edit3) {
        detailEntered(1);
    } else if (watched == Edit15) {
        detailEntered(2);
    } else if (watched == Edit16) {
        detailEntered(3);
    } else if (watched == Edit5) {
        Panel5->hide();
        Panel6->hide();
    } else if (watched == Edit8) {
        referenceEntered();
    }
}

void VoucherLinePanel::focusOut(QObject *watched)
{
    if (watched == Edit4) {
        // A code is checked once; a word is looked up by the field.
        const QString t = Edit4->text().trimmed();
        // With 1101 already checked, passing through the field again starts nothing; changing it
        // to 1102 starts the timer.
        if (IsWholeNumber(t) && t != m_controlledMoein)
            m_moeinTimer->start();
    } else if (watched == Edit3) {
        detailLeft(1);
    } else if (watched == Edit15) {
        detailLeft(2);
    } else if (watched == Edit16) {
        detailLeft(3);
    } else if (watched == Edit6) {
        emit statusChanged({});
    } else if (watched == Edit8) {
        // Also reached when Enter has already settled the reference.
        referenceLeft();
    } else if (watched == radif_ && radif_->text().trimmed().isEmpty()) {
        Panel7->hide();
    } else if (watched == BitBtn1) {
        // A button outside a dialog stops being the default when it loses
        // the focus; the line's save stays it.
        QTimer::singleShot(0, BitBtn1, [this] { BitBtn1->setDefault(true); });
    }
}
