/*
 * Builds six captioned note fields and reshapes them for the document type at hand. configure
 * decides which fields are visible and of which kind; showStored and texts then move the values as
 * arrays of six, in which index n is the same note throughout captions, notes, names and the
 * type's settings. A hidden note keeps its place in those arrays, and only shownNotes leaves it
 * out.
 */
#include "StockNotesPanel.h"

#include "windows/helpers/TextFields.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

StockNotesPanel::StockNotesPanel(QWidget *parent) : QGroupBox(parent)
{
    Kit::Name(this, QStringLiteral("Panel5"));
    auto *grid = new QGridLayout(this);
    const char *labelNames[] = {"Label21", "Label37", "Label35", "Label38", "Label36", "Label39"};
    for (int i = 0; i < 6; ++i) {
        auto n = static_cast<size_t>(i);
        captions[n] = Kit::Label(this, QLatin1String(labelNames[i]));
        notes[n] = Kit::Edit(this, QStringLiteral("Edit%1").arg(11 + i));
        Kit::SetKind(notes[n], FieldKind::Text, 200);
        names[n] = Kit::Label(this, QStringLiteral("sh%1").arg(i + 1));
        // Two notes share a grid row, each taking three columns for caption, field and name: i = 3
        // gives row 1 and columns 3, 4 and 5.
        grid->addWidget(captions[n], i / 2, (i % 2) * 3);
        grid->addWidget(notes[n], i / 2, (i % 2) * 3 + 1);
        grid->addWidget(names[n], i / 2, (i % 2) * 3 + 2);
    }
}

bool StockNotesPanel::configure(const StockDocuments::TypeConfig &type)
{
    bool anyNote = false;
    for (size_t n = 0; n < 6; ++n) {
        const bool shown = !type.noteCaptions[n].isEmpty();
        anyNote = anyNote || shown;
        notes[n]->setVisible(shown);
        captions[n]->setVisible(shown);
        captions[n]->setText(type.noteCaptions[n]);
        names[n]->setVisible(shown && type.noteKinds[n].startsWith(QLatin1Char('T'), Qt::CaseInsensitive));
        const bool date = type.noteKinds[n].startsWith(QLatin1Char('D'), Qt::CaseInsensitive);
        // The kind is set again only when it changes. The property is unset at first, which toBool
        // reads as false and so agrees with the Text kind given in the constructor.
        if (notes[n]->property("dateNote").toBool() != date) {
            notes[n]->setProperty("dateNote", date);
            SetFieldKind(notes[n], date ? FieldKind::Date : FieldKind::Text);
        }
    }
    return anyNote;
}

QList<QLineEdit *> StockNotesPanel::shownNotes() const
{
    QList<QLineEdit *> shown;
    // isHidden reads what configure set on the field itself; isVisible would also be false for a
    // shown note whenever the window is not on screen.
    for (QLineEdit *n : notes)
        if (!n->isHidden())
            shown << n;
    return shown;
}

void StockNotesPanel::clearTexts()
{
    for (QLineEdit *n : notes)
        n->clear();
}

void StockNotesPanel::showStored(const QSqlDatabase &db, const QString &year, const StockDocuments::TypeConfig &type,
                                 const std::array<QString, 6> &stored)
{
    for (size_t i = 0; i < 6; ++i) {
        notes[i]->setText(stored[i]);
        const QStringList groups = type.noteGroups(int(i));
        if (!groups.isEmpty())
            names[i]->setText(StockDocuments::detailName(db, year, stored[i], groups));
    }
}

std::array<QString, 6> StockNotesPanel::texts() const
{
    std::array<QString, 6> out;
    for (size_t i = 0; i < 6; ++i)
        out[i] = notes[i]->text();
    return out;
}
