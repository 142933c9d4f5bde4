/*
 * Builds the bar from one constant table that gives each panel its width and starting text. Labels
 * are created in table order, so a panel's index is also its table row, and restorePanel can bring
 * back the text that setPanel replaced.
 */
#include "windows/main/MainStatusBar.h"

#include <QHBoxLayout>

namespace {

struct PanelSpec {
    // Serves as the greatest width in pixels and as the panel's share of the row.
    int width;
    const char16_t *text;
};
// Right to left, panel 0 first.
const PanelSpec kPanels[MainStatusBar::PanelCount] = {{100, u"www.lodrin.ir"},
                                                      {120, u""},
                                                      {70, u""},
                                                      {80, u"امروز"},
                                                      {60, u"1392"},
                                                      {70, u"سال مالی"},
                                                      {150, u""},
                                                      {70, u"کاربر جاری"},
                                                      {100, u"92/01/15"},
                                                      {110, u"تاریخ بروز رسانی"},
                                                      {100, u"9,2,0,2"},
                                                      {50, u"ورژن"},
                                                      {250, u"سیستم جامع حسابداری لودرین"}};

} // namespace

MainStatusBar::MainStatusBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StatusBar1"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    for (int i = 0; i < PanelCount; ++i) {
        auto *label = new QLabel(QString::fromUtf16(kPanels[i].text), this);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // Panels keep their designed widths where the screen allows and
        // shrink in proportion where it does not.
        label->setMaximumWidth(kPanels[i].width);
        // A panel may shrink to 36 pixels; one designed narrower than that would keep its own
        // width.
        label->setMinimumWidth(qMin(kPanels[i].width, 36));
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setAlignment(Qt::AlignCenter);
        // The width doubles as the stretch factor, so a panel of 250 is given five times the share
        // of one of 50.
        row->addWidget(label, kPanels[i].width);
        m_panels << label;
    }
    // Takes up the room left over once the panels have reached their greatest widths.
    row->addStretch(1);
}

// An index outside the bar gives a null label, and the call then does nothing.
void MainStatusBar::setPanel(int i, const QString &text)
{
    if (QLabel *l = panel(i))
        l->setText(text);
}

void MainStatusBar::restorePanel(int i)
{
    // The table is a plain array without bounds checks, so the index is tested before it is read.
    if (i >= 0 && i < PanelCount)
        setPanel(i, QString::fromUtf16(kPanels[i].text));
}
