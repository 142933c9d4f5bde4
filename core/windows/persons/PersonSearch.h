#pragma once
// The person search strip of the main window ("جستجوی اشخاص"): the words
// typed in Edit1 find persons of the year (Image2 or Enter), the list of
// similar rows opens under the field, and a chosen person opens as a card on
// a tab of PageControl2 (one tab per person); Image3 opens an empty card.

#include "persons/Persons.h"

#include <QFrame>
#include <QVector>

class QLineEdit;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QToolButton;
class TFrameCRM;
namespace Kit {
class PopupPanel;
}

class TPersonSearch : public QFrame {
    Q_OBJECT
public:
    /// The strip is Panel1 on `area`; the result panel and the card area
    /// are laid on `area` too.
    explicit TPersonSearch(QWidget *area);

    QLineEdit *Edit1 = nullptr;
    QToolButton *Image2 = nullptr;
    QToolButton *Image3 = nullptr;
    Kit::PopupPanel *Panel4 = nullptr;
    QTableView *DBGrid3 = nullptr;
    QFrame *Panel2 = nullptr;
    QTabWidget *PageControl2 = nullptr;

    /// Runs the search of Edit1 (nothing when it is empty).
    void search();
    /// Opens the result row as a card (or activates its open card).
    void openPerson(int row);
    /// An empty card "شخص جدید".
    TFrameCRM *newPerson();
    /// The card on a tab of PageControl2, by the tab's index.
    TFrameCRM *card(int index) const;
    const QVector<Persons::Person> &found() const { return m_found; }
    int counter() const { return m_counter; }

private:
    TFrameCRM *addCard(const QString &caption);
    void closeCard(TFrameCRM *card);
    QStandardItemModel *m_model = nullptr;
    QVector<Persons::Person> m_found;
    int m_counter = 0;
};

/// The main window's strip, once the main window has made it.
TPersonSearch *PersonSearchStrip();

/// Registers the register window (formAcc) and the command of N149.
void RegisterPersonsWindows();
