/*
 * Runs the number field of a document window: its keys, the mode and the moves between documents.
 * A key in the field goes to the window's own handler first, then to the browse keys, then to the
 * action table. A move asks DocumentBrowse for the target number, writes it into the field and
 * lets the window's show callback display it.
 */
#include "DocumentHead.h"

#include "Figures.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace Kit {

using DocumentBrowse::Move;

DocumentHead::DocumentHead(QWidget *window, const Setup &setup)
    : QObject(window),
      m_setup(setup),
      m_actions(window, setup.actions)
{
    OnKey(m_setup.number, [this](QKeyEvent *k) { return key(k); });
}

std::optional<qint64> DocumentHead::number() const
{
    if (m_setup.shown)
        return m_setup.shown();
    return Figures::tryWhole(m_setup.number->text(), QString(), Figures::Sign::NonNegative, nullptr);
}

// The mode is stored before the signal goes out, so listeners already read the new one; the signal
// is sent even when the mode stays the same.
void DocumentHead::setMode(Mode mode)
{
    m_mode = mode;
    if (m_setup.modeLabel && m_setup.modeInHint)
        m_setup.modeLabel->setToolTip(modeText(mode));
    else if (m_setup.modeLabel)
        m_setup.modeLabel->setText(modeText(mode));
    emit modeChanged(mode);
}

QString DocumentHead::modeText(Mode mode) const
{
    const ModeTexts &t = m_setup.modeTexts;
    switch (mode) {
    case Mode::New:
        return t.create;
    case Mode::Edit:
        return t.edit;
    case Mode::Search:
        return t.search;
    case Mode::None:
        break;
    }
    return t.none;
}

DocumentHead::Mode DocumentHead::modeOf(const QString &text) const
{
    const ModeTexts &t = m_setup.modeTexts;
    // Empty texts are skipped, or an empty label would match a mode that was given no text.
    if (!t.create.isEmpty() && text == t.create)
        return Mode::New;
    if (!t.edit.isEmpty() && text == t.edit)
        return Mode::Edit;
    if (!t.search.isEmpty() && text == t.search)
        return Mode::Search;
    return Mode::None;
}

std::optional<Move> DocumentHead::moveOfKey(int key)
{
    switch (key) {
    case Qt::Key_Home:
        return Move::First;
    case Qt::Key_End:
        return Move::Last;
    case Qt::Key_Up:
        return Move::Previous;
    case Qt::Key_Down:
        return Move::Next;
    default:
        return std::nullopt;
    }
}

std::optional<qint64> DocumentHead::find(Move move) const
{
    // A kind takes precedence over target and policy. The db callback, and target when there is no
    // kind, must be set, as they are called without a check.
    if (m_setup.kind) {
        const QVariant year = m_setup.year ? m_setup.year() : QVariant();
        const QVariantList values = m_setup.keyValues ? m_setup.keyValues() : QVariantList();
        return DocumentBrowse::step(m_setup.db(), DocumentKinds::browseTarget(*m_setup.kind, year, values), move,
                                    number(), m_setup.kind->browse);
    }
    return DocumentBrowse::step(m_setup.db(), m_setup.target(), move, number(), m_setup.policy);
}

bool DocumentHead::browse(Move move)
{
    return runAction([&] {
        const auto to = find(move);
        const bool end = move == Move::First || move == Move::Last;
        if (to) {
            m_setup.number->setText(QString::number(*to));
        } else {
            switch (m_setup.noneFound) {
            case NoneFound::Show:
                break;
            case NoneFound::Ignore:
                // Leaves only the lambda, so show is not called either.
                return;
            case NoneFound::Clear:
                m_setup.number->clear();
                break;
            // With no documents, End empties the field; Down behind the last document keeps its
            // number.
            case NoneFound::ClearEnds:
                if (end)
                    m_setup.number->clear();
                break;
            }
        }
        if (m_setup.show)
            m_setup.show();
    });
}

bool DocumentHead::key(QKeyEvent *event)
{
    if (m_setup.keys && m_setup.keys(event))
        return true;
    if (const auto move = moveOfKey(event->key())) {
        // While browsing is off the key goes on to the field, and the action table is not asked.
        if (m_setup.browsing && !m_setup.browsing())
            return false;
        browse(*move);
        return true;
    }
    return m_actions.runKey(event->key());
}

} // namespace Kit
