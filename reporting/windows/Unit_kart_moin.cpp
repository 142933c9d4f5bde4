/*
 * Prints the card of a range of subsidiary accounts between two dates. run() fills list, pairs and
 * print for the session's fiscal year and only then calls printCard with the template the radio
 * button selects, so the fills have to stay ahead of that call.
 */
#include "Unit_kart_moin.h"

#include "AccountCards.h"
#include "ReportingTexts.h"
#include "Session.h"

#include <QRadioButton>

TForm_kart_moin::TForm_kart_moin(QWidget *parent)
    : RangeCardWindow(Kind::Subsidiary, QStringLiteral("Form_kart_moin"), ReportingTexts::CaptionKartMoin,
                      ReportingTexts::CaptionKartMoin, parent)
{}

void TForm_kart_moin::run(const QSqlDatabase &db, const QString &first, const QString &last, const QString &date1,
                          const QString &date2)
{
    const SessionContext &s = Session();
    // The account list takes the end date alone; the two fills after it take both dates.
    AccountCards::q_moein(list, db, s.fiscalYear, first, last, date2);
    AccountCards::moein_tafsily_(pairs, db, s.fiscalYear, first, last, date1, date2);
    AccountCards::print_moein(print, db, s.fiscalYear, first, last, date1, date2, index(),
                              AccountCards::startParameter(date1, s.fiscalYearStart));
    printCard(RadioButton1->isChecked() ? QStringLiteral("print_hesab_kart_moin_qty.rav")
                                        : QStringLiteral("print_hesab_kart_moin_page.rav"),
              date1, date2, QStringLiteral("pp_kart_moein"), QStringLiteral("p_moein_tafsily"),
              QStringLiteral("pp_q_moein"));
}
