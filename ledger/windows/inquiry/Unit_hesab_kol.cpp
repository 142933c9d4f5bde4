/*
 * Lists the fiscal year's general accounts and leads from a row to its subsidiary accounts. Each
 * show event queries the list again, so the sums are fresh whenever the window appears. Opening a
 * row writes the account's code, name, nature and sums into the subsidiary window, sets its reload
 * flag and runs it modally. Control comes back to this grid when that window closes.
 */
#include "Unit_hesab_kol.h"

#include "inquiry/InquiryTexts.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "Unit_hesab_moein.h"
#include "inquiry/AccountInquiry.h"
#include "windows/FormRegistry.h"
#include "db/Database.h"
#include "windows/kit/Controls.h"
#include "ui/MessageService.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace InquiryTexts;

TForm_hesab_kol::TForm_hesab_kol(QWidget *parent) : LedgerWindow(QStringLiteral("Form_hesab_kol"), CaptionKol, parent)
{
    auto *layout = new QVBoxLayout(this);
    std::tie(DBGrid1, Button1) = addDrillList(
        layout, OpSendToExcel, [this] { openSubsidiaries(); }, [this] { Button1Click(); });
    resize(900, 560);
}

// Without a connection the grid is left as it was.
void TForm_hesab_kol::reload()
{
    if (!bank() || !bank()->isConnected())
        return;
    AccountInquiry::openGeneralLevel(kol, bank()->connection(), GetFiscalYear());
    DBGrid1->bind(&kol, QStringLiteral("kol"));
    DBGrid1->fitColumns();
}

void TForm_hesab_kol::showEvent(QShowEvent *event)
{
    LedgerWindow::showEvent(event);
    formCode();
    runAction([this] { reload(); });
    DBGrid1->setFocus();
}

void TForm_hesab_kol::openSubsidiaries()
{
    const int row = DBGrid1->current();
    if (row < 0)
        return;
    auto *next = FormRegistry::get<TForm_hesab_moein>(QStringLiteral("Form_hesab_moein"));
    if (!next)
        return;
    // The subsidiary level expects a two-character general code, so "5" becomes "05" while "12"
    // passes unchanged.
    QString code = kol.value(row, QStringLiteral("code")).toString().trimmed();
    if (code.size() == 1)
        code.prepend(QLatin1Char('0'));
    // A null nature is passed as empty text rather than 0, because the subsidiary window tests for
    // empty text to tell the user that natures must be defined.
    const QVariant nature = kol.value(row, QStringLiteral("mahiat"));
    next->mahiat->setText(nature.isNull() ? QString() : QString::number(nature.toInt()));
    next->Edit1->setText(code);
    next->Edit2->setText(kol.value(row, QStringLiteral("kol")).toString().trimmed());
    next->Label4->setText(QStringLiteral("1"));
    // setHead copies the code and name out of Edit1 and Edit2, so it must come after they are
    // filled. execModal comes last, since showing the window starts its load.
    next->setHead(
        Db::toInt64(kol.value(row, QStringLiteral("bed"))), Db::toInt64(kol.value(row, QStringLiteral("bes"))),
        Db::toInt64(kol.value(row, QStringLiteral("man_bed"))), Db::toInt64(kol.value(row, QStringLiteral("man_bes"))));
    next->execModal();
    DBGrid1->setFocus();
}

void TForm_hesab_kol::Button1Click()
{
    if (!DBGrid1->isVisible() || !allowed(Button1->objectName(), OpSendToExcel))
        return;
    exportGrid(DBGrid1, DateHeading + GetToday());
}
