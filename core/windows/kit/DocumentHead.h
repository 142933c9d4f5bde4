#pragma once
// The head of a numbered document window (invoice, ticket, voucher, stock
// document, production sheet, treasury document): the number field, the
// mode (none, new, edit, search) shown in a label, the commands that start
// a mode (Insert, F2, F3 in the number field and their buttons, declared as
// an action table), and Home, End, Up and Down in the number field moving
// to the first, last, previous and next document through DocumentBrowse.
// The window keeps what is its own: how a document is shown, what a mode
// locks and unlocks, the keys it adds to the number field.
//
//     m_head = new Kit::DocumentHead(this, {
//         .number = Edit1,
//         .db = [] { return BillingWindows::db(); },
//         .kind = &Invoices::Kind,            // its table, number and browse policy
//         .year = [] { return GetFiscalYear().toInt(); },
//         .show = [this] { namayesh(Edit1->text()); },
//         .modeLabel = Label21,
//         .modeTexts = {.create = ModeNew, .edit = ModeEdit, .search = ModeSearch},
//         .actions = {{"BitBtn3", BtnCreate, Qt::Key_Insert, [this] { create(); }},
//                     {"BitBtn4", BtnEdit, Qt::Key_F2, [this] { edit(); }},
//                     {"BitBtn5", BtnSearch, Qt::Key_F3, [this] { search(); }}},
//     });
//     layout->addLayout(Kit::ButtonRow(m_head->actions().buttons()));
//     ...
//     m_head->setMode(Kit::DocumentHead::Mode::Search);
//     if (m_head->mode() == Kit::DocumentHead::Mode::New) ...
//
// Every handler runs through runAction: a UserError or a database error
// shows its message and ends the command.

#include "documents/DocumentBrowse.h"
#include "documents/DocumentKinds.h"
#include "windows/kit/Actions.h"

#include <QObject>
#include <QSqlDatabase>
#include <functional>
#include <optional>

class QKeyEvent;
class QLabel;
class QLineEdit;

namespace Kit {

class DocumentHead : public QObject {
    Q_OBJECT
public:
    /// The window's mode, as the engines take it.
    using Mode = DocumentKinds::Mode;

    /// What a move does when it finds no document.
    enum class NoneFound {
        Show,      ///< the number field stays as it is and is shown again
        Ignore,    ///< nothing happens
        Clear,     ///< the number field empties and is shown so
        ClearEnds, ///< Home and End empty the field, Up and Down leave it; then shown
    };

    /// The texts the mode label shows for each mode.
    struct ModeTexts {
        QString none = {};
        QString create = {};
        QString edit = {};
        QString search = {};
    };

    struct Setup {
        QLineEdit *number = nullptr; ///< the number field
        std::function<QSqlDatabase()> db = {};
        /// The kind of document browsed (its table, number column, key
        /// columns and browse policy), in the year and under the key values
        /// asked at each move.
        const DocumentKinds::Kind *kind = nullptr;
        std::function<QVariant()> year = {};
        std::function<QVariantList()> keyValues = {};
        /// Without a kind: the documents browsed, asked at each move, and
        /// the policy.
        std::function<DocumentBrowse::Target()> target = {};
        DocumentBrowse::Policy policy = {};
        NoneFound noneFound = NoneFound::Show;
        /// Shows the document the number field names.
        std::function<void()> show = {};
        /// The number shown; by default the field's whole number (nothing
        /// for a blank field or text that is no number).
        std::function<std::optional<qint64>()> shown = {};
        /// Whether the browse keys move now; always when not given.
        std::function<bool()> browsing = {};
        /// The window's own keys in the number field, asked before the
        /// head's; a true result eats the key.
        std::function<bool(QKeyEvent *)> keys = {};
        /// The label that shows the mode's text, in its text or, when
        /// `modeInHint`, in its hint (a label that shows something else).
        QLabel *modeLabel = nullptr;
        ModeTexts modeTexts = {};
        bool modeInHint = false;
        /// The commands of the head: buttons made here, their keys working
        /// in the number field.
        QList<Action> actions = {};
    };

    DocumentHead(QWidget *window, const Setup &setup);

    QLineEdit *numberField() const { return m_setup.number; }
    /// The number shown (see Setup::shown).
    std::optional<qint64> number() const;
    const ActionTable &actions() const { return m_actions; }
    QPushButton *button(const QString &name) const { return m_actions.button(name); }

    Mode mode() const { return m_mode; }
    /// Sets the mode and the label's text for it.
    void setMode(Mode mode);
    /// The text of a mode (ModeTexts).
    QString modeText(Mode mode) const;
    /// The mode a label text stands for (Mode::None for any other).
    Mode modeOf(const QString &text) const;

    /// Moves to the first, last, previous or next document through
    /// runAction; true when the move ran through.
    bool browse(DocumentBrowse::Move move);
    /// The number a move from the shown number reaches, without showing it
    /// (throws as the database does).
    std::optional<qint64> find(DocumentBrowse::Move move) const;
    /// The move of a browse key (Home, End, Up, Down), nothing for others.
    static std::optional<DocumentBrowse::Move> moveOfKey(int key);

signals:
    void modeChanged(Kit::DocumentHead::Mode mode);

private:
    bool key(QKeyEvent *event);

    Setup m_setup;
    ActionTable m_actions;
    Mode m_mode = Mode::None;
};

} // namespace Kit
