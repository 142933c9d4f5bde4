#pragma once
// The weighbridge ticket "قبض باسکول": the head (date, operation, driver,
// plate, customer or seller) saved with its new persons, then the empty and
// full weighings, the product, prices and amounts written into the ticket
// as they change, and the post-and-print of the ticket into the day's
// voucher. The rules are the ticket editor's (weighbridge/Tickets.h).

#include "DataSet.h"
#include "weighbridge/Tickets.h"
#include "windows/kit/Actions.h"
#include "windows/kit/KitWindow.h"
#include "windows/main/SessionFollower.h"

#include <memory>

class DetailCodeField;
class TicketForm;
namespace Kit {
class DocumentHead;
}
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormBaskool : public KitWindow, public SessionFollower {
    Q_OBJECT
public:
    explicit TFormBaskool(QWidget *parent = nullptr);
    ~TFormBaskool() override;

    /// The menu's opening: the year's products into the list, today's date,
    /// shown modally unless `modal` is false.
    void open(bool modal = true);

    // Published methods.
    void newsn();
    void namayesh();
    QString mandehHesab(const QString &code) const;
    QString tedadbar(const QString &driverCode) const;
    QString wk(const QString &driverCode) const;
    void startedit1();
    void Endedit1();
    void startedit2();
    void Endedit2();

    // Buttons and keys.
    void BitBtn1Click(); // ایجاد
    void BitBtn5Click(); // ویرایش
    void BitBtn6Click(); // جستجو
    void BitBtn2Click(); // چاپ قبض باسکول
    void BitBtn3Click(); // چاپ قبض باسکول استاندارد
    void saveHead();
    /// Home, End, Up, Down in the serial field.
    void browse(int key);
    void escape();

    QString mode() const;
    Weighbridge::TicketEditor *editor() const { return m_editor.get(); }
    /// The ticket field of a designer name ("Edit10").
    QLineEdit *edit(int n) const;
    /// The login's tax percent (setting.tax) into Edit26.
    void followLogin(Tbank &b) override;

    QComboBox *ComboBox1 = nullptr; // product names
    QComboBox *ComboBox3 = nullptr; // operation
    QLabel *Label1 = nullptr;       // serial caption, the mode in its hint
    QLabel *Label10 = nullptr, *Label11 = nullptr, *Label30 = nullptr, *Label37 = nullptr, *Label41 = nullptr,
           *Label43 = nullptr;
    QLabel *LabelCustomerCode = nullptr, *LabelReceived = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn5 = nullptr, *BitBtn6 = nullptr;
    DetailCodeField *driver = nullptr, *customer = nullptr, *product = nullptr;
    DataSet products{QStringLiteral("baskool_products")};

protected:
    void activated() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ensureEditor();
    void typeChanged(bool fromDisplay);
    void weightChanged(QLineEdit *changed);
    void priceChanged();
    void amountChanged();
    void totalChanged();
    void standardLeft();
    void driverLeft();
    void customerLeft();
    void productLeft();
    void showState();
    void clearTicketFields();
    void print(const QString &templateName);
    QString nowTime() const;

    TicketForm *m_form = nullptr;
    std::unique_ptr<Weighbridge::TicketEditor> m_editor;
    Kit::DocumentHead *m_head = nullptr;
    Kit::ActionTable m_actions;
    bool m_loading = false; // the display fills the fields: nothing is written or stamped
};
