#pragma once
// The asset card "دارایی ثابت": one card per asset and fiscal year, with
// navigation, new and search modes, the accounts and detail accounts of
// the asset, and the two end values computed as the amounts change.

#include "documents/DocumentKinds.h"
#include "windows/kit/KitWindow.h"

#include <QSqlRecord>
#include <optional>

class DetailCodeField;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormAmval : public KitWindow {
    Q_OBJECT
public:
    explicit TFormAmval(QWidget *parent = nullptr);

    /// Edit1 .. Edit26 by number (Edits[1] is Edit1).
    QLineEdit *edit(int n) const { return m_edits.value(n); }
    QComboBox *ComboBox1 = nullptr;                                    // unit
    QComboBox *ComboBox2 = nullptr;                                    // method
    QComboBox *ComboBox3 = nullptr;                                    // state
    QLabel *Label7 = nullptr, *Label35 = nullptr, *Label36 = nullptr;  // account names
    QLabel *Label30 = nullptr, *Label31 = nullptr, *Label33 = nullptr; // detail names
    QLabel *LabelRate = nullptr;                                       // "سال" / "درصد"
    QPushButton *BitBtn4 = nullptr, *BitBtn1 = nullptr, *BitBtn3 = nullptr, *BitBtn2 = nullptr;
    QPushButton *BitBtn6 = nullptr, *BitBtn7 = nullptr, *BitBtn5 = nullptr;

    using Mode = DocumentKinds::Mode;
    /// The mode's text: "جدید", "جستجو" or empty.
    QString mode() const;
    bool hasCard() const { return m_card.has_value(); }

    void first();
    void previous();
    void next();
    void last();
    void newCard(); // BitBtn6, Insert
    void search();  // BitBtn7, F3
    /// Leaving the number field: the card of that number.
    void loadNumber();
    void BitBtn5Click();
    /// Shows the loaded card (namayesh).
    void namayesh();
    void computeEndValues();

protected:
    void activated() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillBoxes();
    void showCard(std::optional<QSqlRecord> card);
    std::optional<int> typedNumber() const;

    QMap<int, QLineEdit *> m_edits;
    QList<DetailCodeField *> m_lookups;
    std::optional<QSqlRecord> m_card;
    Mode m_mode = Mode::None;
    bool m_activatedOnce = false;
};
