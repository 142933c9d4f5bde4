/*
 * Prints the card of a range of detail accounts between two dates. run() fills list, pairs and
 * print for the session's fiscal year before it calls printCard, which gets the template file
 * chosen by the radio button and the names of the three data sets.
 */
#include "Unit_kart_tafzil.h"

#include "AccountCards.h"
#include "ReportingTexts.h"
#include "Session.h"

#include <QRadioButton>

TForm_kart_tafzil::TForm_kart_tafzil(QWidget *parent)
    : RangeCardWindow(Kind::Detail, QStringLiteral("Form_kart_tafzil"), ReportingTexts::CaptionKartTafzil,
                      ReportingTexts::HeadingKartTafsil, parent)
{}

void TForm_kart_tafzil::run(const QSqlDatabase &db, const QString &first, const QString &last, const QString &date1,
                            const QString &date2)
{
    const SessionContext &s = Session();
    // Here the account list takes both dates, while the subsidiary card passes the end date alone.
    AccountCards::q_tafsily(list, db, s.fiscalYear, first, last, date1, date2);
    AccountCards::tafsily_moein_(pairs, db, s.fiscalYear, first, last, date1, date2);
    AccountCards::print_tafsil(print, db, s.fiscalYear, first, last, date1, date2, index(),
                               AccountCards::startParameter(date1, s.fiscalYearStart));
    printCard(RadioButton1->isChecked() ? QStringLiteral("print_hesab_kart_tafsily.rav")
                                        : QStringLiteral("print_hesab_kart_tafsily_page.rav"),
              date1, date2, QStringLiteral("pp_kart_tafsil"), QStringLiteral("p_tafsily_moein"),
              QStringLiteral("pp_q_tafsily"));
}
