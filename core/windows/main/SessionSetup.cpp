#include "windows/main/SessionSetup.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "windows/FormRegistry.h"

#include <QComboBox>
#include <QLineEdit>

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
    // The subsidiary-accounts window's type combos, when it exists already.
    if (QWidget *moein = FormRegistry::existing(QStringLiteral("Form_sarfasle_moein"))) {
        const std::pair<const char *, DataSet *> combos[] = {{"ComboBox1", &b.type_moein},
                                                             {"ComboBox2", &b.type_hazineh}};
        for (const auto &[name, data] : combos) {
            if (auto *combo = moein->findChild<QComboBox *>(QLatin1String(name))) {
                combo->clear();
                for (int row = 0; row < data->rowCount(); ++row)
                    combo->addItem(data->value(row, QStringLiteral("name")).toString());
                combo->setCurrentIndex(combo->count() - 1);
            }
        }
    }
    // The weighbridge window's tax percent, when that window exists.
    if (QWidget *ticket = FormRegistry::existing(QStringLiteral("FormBaskool"))) {
        const QVariant tax = b.t_setting.rowCount() > 0 ? b.t_setting.value(0, QStringLiteral("tax")) : QVariant();
        auto *percent = ticket->findChild<QLineEdit *>(QStringLiteral("Edit26"));
        if (percent && !tax.isNull())
            percent->setText(tax.toString());
    }
}

void refreshOpenWindowsAfterYearSwitch()
{
    // The invoice window shows the new year's last invoice at its next
    // activation, when that window exists.
    if (QWidget *invoice = FormRegistry::existing(QStringLiteral("FormFactor")))
        QMetaObject::invokeMethod(invoice, "aval", Qt::DirectConnection, Q_ARG(int, 1));
}

} // namespace SessionSetup
