#pragma once
// The entry field for the code of a detail account (or a subsidiary
// account) of the groups a window names. Leaving it with a code puts the
// account's name into the label beside it; leaving it with other text (or
// pressing the search key, where a window gives one) opens a grid of the
// matching accounts next to it. Enter in the grid writes the row's code back
// into the field and focuses it; Escape closes the grid. Insert, where a
// window gives a tag, opens the detail-account picker with that tag.
//
//     auto *party = new DetailCodeField(Edit4, Label7, DetailLookup::Source::detailsOfSetting("hagighi"));
//     party->setPickerTag("Amval");
//     connect(party, &DetailCodeField::lookedUp, this, [this](bool found) { ... });
//
// The fields of one window share one grid panel ("PanelDetailLookup"),
// which records the field it serves.

#include "accounts/DetailLookup.h"
#include "DataSet.h"

#include <QObject>
#include <QPointer>

#include <QLabel>
#include <QLineEdit>
namespace Kit {
class PopupPanel;
}

class DetailCodeField : public QObject {
    Q_OBJECT
public:
    DetailCodeField(QLineEdit *edit, QLabel *nameLabel, const DetailLookup::Source &source);

    QLineEdit *edit() const { return m_edit; }
    QLabel *nameLabel() const { return m_label; }
    void setSource(const DetailLookup::Source &source) { m_source = source; }

    /// Insert opens PickDetailAccount with this tag (none when empty).
    void setPickerTag(const QString &tag) { m_pickerTag = tag; }
    /// A key that opens the grid over the field's text (e.g. Qt::Key_F3).
    void setSearchKey(int key) { m_searchKey = key; }
    /// A code that is not found leaves the label as it was (else emptied).
    void setKeepsNameWhenNotFound(bool keep) { m_keepName = keep; }
    /// Escape in the grid closes it (the default).
    void setEscapeClosesGrid(bool closes) { m_escapeCloses = closes; }

    /// The typed code with Latin digits (empty when the field holds no code).
    QString code() const;
    /// True when the last look-up found the code.
    bool isFound() const { return m_found; }
    QString name() const { return m_name; }

    /// Looks the field's code up into the label now (as leaving it does);
    /// returns whether it was found. An empty field empties the label.
    bool lookUp();
    /// Opens the grid of accounts whose description holds `words`.
    void openGrid(const QString &words);
    /// The shared panel of the field's window, made on first use.
    Kit::PopupPanel *panel() const;

signals:
    /// After each look-up on leaving (or lookUp()).
    void lookedUp(bool found);
    /// A code was written back from the grid.
    void chosen(const QString &code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void leave();
    void choose(int row);

    QPointer<QLineEdit> m_edit;
    QPointer<QLabel> m_label;
    DetailLookup::Source m_source;
    QString m_pickerTag;
    int m_searchKey = 0;
    bool m_keepName = false;
    bool m_escapeCloses = true;
    bool m_found = false;
    QString m_name;
    QString m_lastLooked;
    DataSet m_rows{QStringLiteral("q_detail_lookup")};
};
