#pragma once
// The line panel of the stock-document window: item code, quantity, line
// detail, reference, line note and the figures of a priced type, with the
// item's name, stock on hand and unit beside them and the save and delete
// buttons. A type shows only the fields it asks for; the figures are
// selected when entered, so that what is typed replaces the starting 0 or
// the offered price.

#include "documents/StockDocuments.h"

#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class StockLinePanel : public QWidget {
public:
    /// The commands of the save and delete buttons.
    StockLinePanel(QWidget *parent, std::function<void()> onSave, std::function<void()> onRemove);

    /// Shows the fields the type asks for with its captions; the figures
    /// are emptied.
    void configure(const StockDocuments::TypeConfig &type);
    /// The shown fields in Enter order (without the amount).
    QList<QLineEdit *> shownOrder() const;
    /// Empties every field and the item's and detail's names.
    void clear();
    /// Empties the item's name, stock and unit.
    void clearItem();
    /// Shows the item of the typed code (nothing when the code is no number
    /// or no item of the warehouse).
    void showItem(const QSqlDatabase &db, const QString &year, int warehouse);

    QLineEdit *item = nullptr;          // Edit21
    QLineEdit *quantity = nullptr;      // Edit22
    QLineEdit *detail = nullptr;        // Edit24
    QLineEdit *reference = nullptr;     // Edit25
    QLineEdit *note = nullptr;          // Edit26
    QLineEdit *price = nullptr;         // Edit23
    QLineEdit *discount = nullptr;      // Edit3
    QLineEdit *tax = nullptr;           // Edit4
    QLineEdit *otherCosts = nullptr;    // Edit6
    QLineEdit *amount = nullptr;        // Edit5
    QLabel *itemName = nullptr;         // Label14
    QLabel *stock = nullptr;            // Label15
    QLabel *unit = nullptr;             // Label31
    QLabel *detailName = nullptr;       // Label18
    QLabel *referenceCaption = nullptr; // Label19
    QLabel *noteCaption = nullptr;      // Label26
    QPushButton *save = nullptr;        // BitBtn1
    QPushButton *remove = nullptr;      // BitBtn2

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QLineEdit *> figures() const;

    QHash<QLineEdit *, QLabel *> m_captions;
};
