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
    AccountCards::q_tafsily(list, db, s.fiscalYear, first, last, date1, date2);
    AccountCards::tafsily_moein_(pairs, db, s.fiscalYear, first, last, date1, date2);
    AccountCards::print_tafsil(print, db, s.fiscalYear, first, last, date1, date2, index(),
                               AccountCards::startParameter(date1, s.fiscalYearStart));
    runReport(RadioButton1->isChecked() ? QStringLiteral("print_hesab_kart_tafsily.rav")
                                        : QStringLiteral("print_hesab_kart_tafsily_page.rav"),
              {{QStringLiteral("FromDate"), date1},
               {QStringLiteral("ToDate"), date2},
               {QStringLiteral("Today"), GetToday()},
               {QStringLiteral("FiscalYear"), s.fiscalYearTitle},
               {QStringLiteral("CompanyName"), s.companyRecord.value(QStringLiteral("name"))}},
              {{QStringLiteral("pp_kart_tafsil"), &print},
               {QStringLiteral("p_tafsily_moein"), &pairs},
               {QStringLiteral("pp_q_tafsily"), &list},
               {QStringLiteral("p_entegal"), &entegal}});
}
