#include "windows/main/SessionSetup.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "windows/FormRegistry.h"
#include "windows/main/SessionFollower.h"

namespace SessionSetup {

namespace {
QString setting(Tbank &b, const char *column)
{
    return b.t_setting.rowCount() > 0 ? b.t_setting.value(0, QLatin1String(column)).toString() : QString();
}
} // namespace

void enterUser(Tbank &b, int userRow, const QSqlRecord &user)
{
    SessionContext &s = Session();
    // The query log carries the user's code from here on.
    b.q_user.moveTo(userRow);
    s.userRecord = user;
    s.userCode = user.value(QStringLiteral("nacode")).toString();
    s.userGrade = user.value(QStringLiteral("premission")).toInt();
    s.userName = b.q_user.value(userRow, QStringLiteral("name")).toString() + QLatin1Char(' ') +
        b.q_user.value(userRow, QStringLiteral("LastName")).toString();
}

void enterCompany(Tbank &b, int companyRow, int companyId)
{
    SessionContext &s = Session();
    b.t_company.moveTo(companyRow);
    s.companyId = companyId;
    s.companyRecord = b.t_company.record(companyRow);
    s.companyName = s.companyRecord.value(QStringLiteral("name")).toString();
}

void enterYear(Tbank &b, int row)
{
    SessionContext &s = Session();
    b.r_year.moveTo(row);
    s.fiscalYearRecord = b.r_year.record(row);
    s.fiscalYear = s.fiscalYearRecord.value(QStringLiteral("r_year")).toString();
    s.fiscalYearStart = s.fiscalYearRecord.value(QStringLiteral("start_date")).toString();
    s.fiscalYearEnd = s.fiscalYearRecord.value(QStringLiteral("end_date")).toString();
}

void openYearDatasets(Tbank &b)
{
    b.openYearDatasets(Session().fiscalYear, setting(b, "markaze_hazineh"), setting(b, "personal"));
}

void refreshOpenWindowsAfterLogin(Tbank &b)
{
    // The subsidiary-accounts window's type lists and the weighbridge
    // window's tax percent, when those windows exist.
    for (const QString &name : {QStringLiteral("Form_sarfasle_moein"), QStringLiteral("FormBaskool")})
        if (auto *window = dynamic_cast<SessionFollower *>(FormRegistry::existing(name)))
            window->followLogin(b);
}

void refreshOpenWindowsAfterYearSwitch()
{
    // The invoice window shows the new year's last invoice at its next
    // activation, when that window exists.
    if (auto *invoice = dynamic_cast<SessionFollower *>(FormRegistry::existing(QStringLiteral("FormFactor"))))
        invoice->followYearSwitch();
}

} // namespace SessionSetup
