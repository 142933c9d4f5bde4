/*
 * Builds the year panel hidden and at a fixed size, then lets one event filter serve the year
 * list, both buttons and the closing sign. The panel is left by hiding it, so the same object and
 * its list can be shown again, while a click on the enter button goes out as enterClicked without
 * hiding anything. Nothing here fills the list; years() gives it out for that.
 */
#include "windows/main/YearPanel.h"

#include "login/LoginTexts.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

YearPanel::YearPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel9"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(10, 6, 10, 10);
    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(LoginText::YearLabel, this);
    title->setObjectName(QStringLiteral("Label11"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *closeSign = new QLabel(LoginText::CloseSign, this);
    closeSign->setObjectName(QStringLiteral("Label12"));
    closeSign->setCursor(Qt::PointingHandCursor);
    closeSign->installEventFilter(this);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    titleRow->addWidget(closeSign);
    v->addLayout(titleRow);
    m_years = new QComboBox(this);
    m_years->setObjectName(QStringLiteral("ComboBox1"));
    v->addWidget(m_years);
    auto *buttons = new QHBoxLayout;
    m_enter = new QPushButton(LoginText::Enter, this);
    m_enter->setObjectName(QStringLiteral("BitBtn2"));
    auto *cancel = new QPushButton(LoginText::Cancel, this);
    cancel->setObjectName(QStringLiteral("BitBtn3"));
    buttons->addWidget(m_enter);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    // Key presses go first to the child with the focus, so a filter on each of them sees Escape
    // and Enter before the child does.
    for (QWidget *w : std::initializer_list<QWidget *>{m_years, m_enter, cancel})
        w->installEventFilter(this);
    connect(m_enter, &QPushButton::clicked, this, &YearPanel::enterClicked);
    connect(cancel, &QPushButton::clicked, this, &QWidget::hide);
    setFixedSize(320, 130);
    hide();
}

bool YearPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            hide();
            return true;
        }
        // Enter only moves the focus, so choosing a year still takes the button; returning true
        // keeps the key from the combo box.
        if (watched == m_years && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            m_enter->setFocus();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease && watched->objectName() == QLatin1String("Label12")) {
        // The "X" sign hides the panel.
        hide();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
