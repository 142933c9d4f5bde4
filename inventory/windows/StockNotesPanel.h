#pragma once
// The six notes of a stock document: each under the caption its type gives
// it (a note without one is hidden), a text, a date, or the code of a
// detail account whose name stands beside it.

#include "documents/StockDocuments.h"

#include <QGroupBox>
#include <QList>
#include <array>

class QLabel;
class QLineEdit;

class StockNotesPanel : public QGroupBox {
public:
    explicit StockNotesPanel(QWidget *parent);

    /// Shows the notes the type names, each of its kind; true when any is.
    bool configure(const StockDocuments::TypeConfig &type);
    /// The notes not hidden, in order.
    QList<QLineEdit *> shownNotes() const;
    bool anyShown() const { return !shownNotes().isEmpty(); }
    void clearTexts();
    /// The stored notes of a head, with the names of the detail notes.
    void showStored(const QSqlDatabase &db, const QString &year, const StockDocuments::TypeConfig &type,
                    const std::array<QString, 6> &stored);
    std::array<QString, 6> texts() const;

    std::array<QLineEdit *, 6> notes{}; // Edit11 .. Edit16
    std::array<QLabel *, 6> captions{}; // Label21, Label37, Label35, Label38, Label36, Label39
    std::array<QLabel *, 6> names{};    // sh1 .. sh6
};
