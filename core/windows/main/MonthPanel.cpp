/*
 * A small panel for picking a month that starts hidden and is driven by keys: Enter reports the
 * choice through a signal, Escape closes it without one.
 */
#include "windows/main/MonthPanel.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

MonthPanel::MonthPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel10"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("ماه را انتخاب کنيد"), this);
    title->setObjectName(QStringLiteral("Panel10Caption"));
    title->setAlignment(Qt::AlignCenter);
    m_mode = new QLabel(this);
    m_mode->setObjectName(QStringLiteral("Label20"));
    m_mode->hide();
    // Pick-only: a typed name never stands for a month.
    m_months = new QComboBox(this);
    m_months->setObjectName(QStringLiteral("ComboBox2"));
    m_months->setEditable(false);
    // The combo has the focus and gets the keys, so the panel sees them only through this filter.
    m_months->installEventFilter(this);
    column->addWidget(title);
    column->addWidget(m_months);
    setFixedSize(300, 80);
    hide();
}

bool MonthPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == m_months) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            hide();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The signal carries no month and the panel stays open; hiding it is up to the
            // receiver.
            emit chosen();
            return true;
        }
    }
    // Other keys, such as the arrows, still reach the combo and move the selection.
    return QFrame::eventFilter(watched, event);
}
