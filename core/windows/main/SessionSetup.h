#pragma once
// What the main window does to the session and to other open windows when
// the login settles a user, company and year or the year switch changes the
// year.

#include <QSqlRecord>

class Tbank;

namespace SessionSetup {
/// The user of row `userRow` of q_user (whose record is `user`) and the
/// company of row `companyRow` of t_company become the session's.
void enterUser(Tbank &b, int userRow, const QSqlRecord &user);
void enterCompany(Tbank &b, int companyRow, int companyId);
/// Row `row` of r_year becomes the session's year (its title left alone).
void enterYear(Tbank &b, int row);
/// The year's datasets, under the settings' cost-centre and personnel flags.
void openYearDatasets(Tbank &b);

/// Windows already open take what the login settled: the subsidiary
/// accounts' type lists and the weighbridge ticket's tax percent.
void refreshOpenWindowsAfterLogin(Tbank &b);
/// The invoice window, when open, shows the new year's last invoice.
void refreshOpenWindowsAfterYearSwitch();
} // namespace SessionSetup
