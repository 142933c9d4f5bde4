// The keys and focus changes of the voucher window's line stage: Enter moves
// through the line's fields to the save, Up/Down step through the lists under
// them, Insert fills a field from the last line or a picker, Escape leaves the
// stage. The window hands them over from its event filter.

#include "windows/vouchers/VoucherLineStage.h"

#include "Procedures.h"
#include "Unit_bank_hesabdari.h"
#include "vouchers/VoucherTexts.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/accounts/Unit_fehreste_hesabhaye_tafsily.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/PopupPanel.h"
#include "windows/vouchers/Unit_new_sanad.h"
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

using namespace Vouchers;

bool VoucherLineStage::keyInLineField(QObject *watched, QKeyEvent *k)
{
    const int key = k->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool escape = key == Qt::Key_Escape;

    if (watched == w.Edit4) {
        if (enter) {
            const QString t = w.Edit4->text().trimmed();
            if (IsWholeNumber(t)) {
                bool known = false;
                // A look-up that failed (a lost connection) has said so; the
                // code typed is not blamed for it.
                if (!runAction([&] { known = w.entry().subsidiary(t).has_value(); }))
                    return true;
                if (!known) {
                    ShowMessage(VoucherText::MoeinUndefined);
                    return true;
                }
                w.Panel5->hide();
                moeinTimer->stop();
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
        if (key == Qt::Key_F2) {
            w.Edit4->clear();
            w.Panel5->hide();
            w.Panel7->showCentred(w.Panel2->geometry().bottom() + 4);
            w.radif_->setFocus();
            return true;
        }
        if (escape) {
            w.ReleaseVoucherLock();
            return true;
        }
        return false;
    }
    QLineEdit *details[] = {w.Edit3, w.Edit15, w.Edit16};
    for (int level = 1; level <= 3; ++level) {
        QLineEdit *field = details[level - 1];
        if (watched != field)
            continue;
        if (enter) {
            if (level < 3) {
                QLineEdit *next = details[level];
                next->clear();
                next->show();
                (level == 1 ? w.Label24 : w.Label25)->show();
                next->setFocus();
            } else {
                w.Edit5->setFocus();
            }
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepDataSet(w.acountent, field, QStringLiteral("code"), key);
            return true;
        }
        if (key == Qt::Key_Insert) {
            DetailPickRequest request;
            request.moein = w.Edit4->text().trimmed();
            request.level = level;
            request.tag = QStringLiteral("new_sanad");
            request.target = field->objectName();
            const QString code = PickDetailAccount(request);
            runAction([&] { openDetails(level); });
            if (!code.isEmpty())
                field->setText(code);
            detailChanged(level, field->text()); // the name, also when the code was written back already
            field->setFocus();
            return true;
        }
        if (key == Qt::Key_F10) {
            w.Image1->click();
            return true;
        }
        if (escape) {
            field->clear();
            w.ReleaseVoucherLock();
            return true;
        }
        if (key == Qt::Key_Right && w.Edit3->text().isEmpty()) {
            w.Edit4->setFocus();
            return true;
        }
        return false;
    }
    if (watched == w.Edit5) {
        if (enter) {
            w.Edit6->setFocus();
            return true;
        }
        if (key == Qt::Key_Insert) {
            w.Edit5->setText(lastDescription);
            w.Edit6->setFocus();
            return true;
        }
        if (escape) {
            w.ReleaseVoucherLock();
            return true;
        }
        return false;
    }
    if (watched == w.Edit6) {
        if (enter) {
            w.ComboBox1->setFocus();
            return true;
        }
        if (key == Qt::Key_Insert) {
            const Money d = sum_mas_doc_for_sanad_sodor(w.db(), w.year(), w.typedNumber()).value_or(Money());
            w.Edit6->setText(d.abs().roundedHalfEven().toGroupedString());
            w.ComboBox1->setCurrentIndex(d > Money() ? 1 : 0);
            return true;
        }
        if (escape) {
            w.ReleaseVoucherLock();
            return true;
        }
        return false;
    }
    if (watched == w.ComboBox1) {
        if (enter) {
            focusNextAfterSide();
            return true;
        }
        if (escape) {
            w.ReleaseVoucherLock();
            return true;
        }
        if (k->text() == VoucherText::DebitKey) {
            w.ComboBox1->setCurrentIndex(0);
            return true;
        }
        if (k->text() == VoucherText::CreditKey) {
            w.ComboBox1->setCurrentIndex(1);
            return true;
        }
        return !(key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Tab || key == Qt::Key_Backtab);
    }
    if (watched == w.Edit10 || watched == w.Edit11 || watched == w.Edit17 || watched == w.Edit18) {
        auto *field = static_cast<QLineEdit *>(watched);
        if (enter) {
            if (field == w.Edit10 && m_subsidiary) {
                w.Edit11->setVisible(m_subsidiary->dueShown());
                w.Label12->setVisible(m_subsidiary->dueShown());
                w.Edit18->setVisible(m_subsidiary->expiryShown());
                w.Label36->setVisible(m_subsidiary->expiryShown());
            }
            if (QLineEdit *next = nextOptionalField(field))
                next->setFocus();
            else
                w.BitBtn1->setFocus();
            return true;
        }
        if (escape) {
            w.ReleaseVoucherLock();
            return true;
        }
        return false;
    }
    if (watched == w.Edit8) {
        if (enter) {
            referenceLeft();
            if (QLineEdit *next = nextOptionalField(w.Edit8))
                next->setFocus();
            else
                w.BitBtn1->setFocus();
            return true;
        }
        if (key == Qt::Key_Insert) {
            w.Edit8->setText(m_lastReference);
            QKeyEvent enterKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            return keyInLineField(w.Edit8, &enterKey);
        }
        if (w.Panel12->isVisible() &&
            (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End)) {
            int row = CurrentGridRow(w.DBGrid5);
            if (key == Qt::Key_Up)
                row = qMax(0, row - 1);
            else if (key == Qt::Key_Down)
                row = qMin(w.check.rowCount() - 1, row + 1);
            else if (key == Qt::Key_Home)
                row = 0;
            else
                row = w.check.rowCount() - 1;
            fillFromCandidate(row);
            return true;
        }
        if (escape) {
            if (w.Panel12->isVisible())
                w.Panel12->hide();
            else
                w.ReleaseVoucherLock();
            return true;
        }
        if (w.Panel12->isVisible() && !k->text().isEmpty()) {
            QTimer::singleShot(0, this, [this] {
                const QString typed = w.Edit8->text().trimmed();
                for (int row = 0; row < w.check.rowCount(); ++row)
                    if (w.check.value(row, QStringLiteral("most_no")).toString().startsWith(typed)) {
                        SelectGridRow(w.DBGrid5, row);
                        break;
                    }
            });
        }
        return false;
    }
    if (watched == w.radif_) {
        if (enter) {
            editLineChosen();
            return true;
        }
        if (escape) {
            w.radif_->clear();
            w.Panel7->hide();
            editRadif.reset();
            w.Edit4->setFocus();
            return true;
        }
        return false;
    }
    if (watched == w.DBGrid5) {
        if (enter) {
            fillFromCandidate(CurrentGridRow(w.DBGrid5));
            w.Panel12->hide();
            w.BitBtn1->setFocus();
            return true;
        }
        if (escape) {
            w.Panel12->hide();
            w.Edit8->setFocus();
            return true;
        }
        return false;
    }
    if (watched == w.DBGrid6 && escape) {
        w.Panel11->hide();
        return true;
    }
    if (watched == w.Edit12 || watched == w.Edit13 || watched == w.Edit14) {
        if (escape) {
            w.Panel10->hide();
            return true;
        }
        if (enter) {
            if (watched == w.Edit14)
                saveCorrection();
            else
                (watched == w.Edit12 ? w.Edit13 : w.Edit14)->setFocus();
            return true;
        }
        return false;
    }
    if (watched == w.DBGrid2 || watched == w.TreeView1) {
        if (escape) {
            w.Panel5->hide();
            w.Edit4->setFocus();
            return true;
        }
        if (enter && watched == w.DBGrid2 && bank()) {
            chooseSubsidiary(
                bank()->t_moein.value(CurrentGridRow(w.DBGrid2), QStringLiteral("code")).toString().trimmed());
            return true;
        }
        return false;
    }
    return false;
}

void VoucherLineStage::focusIn(QObject *watched)
{
    if (watched == w.Edit4) {
        pickerInUse = false;
        w.Panel4->hide();
        w.Panel6->hide();
        w.setStatus(VoucherText::MoeinStatus);
        w.Panel5->showUnder(w.Edit4);
    } else if (watched == w.Edit3) {
        detailEntered(1);
    } else if (watched == w.Edit15) {
        detailEntered(2);
    } else if (watched == w.Edit16) {
        detailEntered(3);
    } else if (watched == w.Edit5) {
        w.Panel5->hide();
        w.Panel6->hide();
    } else if (watched == w.Edit8) {
        referenceEntered();
    } else if (watched == w.Button2) {
        pickerInUse = true;
    }
}

void VoucherLineStage::focusOut(QObject *watched)
{
    if (watched == w.Edit1) {
        pickerInUse = false;
    } else if (watched == w.Edit4) {
        // A code is checked once; a word is looked up by the field.
        const QString t = w.Edit4->text().trimmed();
        if (IsWholeNumber(t) && t != m_controlledMoein)
            moeinTimer->start();
    } else if (watched == w.Edit3) {
        detailLeft(1);
    } else if (watched == w.Edit15) {
        detailLeft(2);
    } else if (watched == w.Edit16) {
        detailLeft(3);
    } else if (watched == w.Edit6) {
        w.setStatus({});
    } else if (watched == w.Edit8) {
        referenceLeft();
    } else if (watched == w.radif_ && w.radif_->text().trimmed().isEmpty()) {
        w.Panel7->hide();
    } else if (watched == w.BitBtn1) {
        // A button outside a dialog stops being the default when it loses
        // the focus; the line's save stays it.
        QTimer::singleShot(0, w.BitBtn1, [this] { w.BitBtn1->setDefault(true); });
    }
}
