#pragma once
// The advanced search with its result window, the account analysis and the
// day-count windows, offered to the main menu: Form_moshahedeh_etelaate,
// Form_list_moshahedeh_etelaate, Form_analiz_hesabha, Form_calenderReport,
// Form_subcalenderReport, Form_calander (the family N10311 + report code of
// the login's items and toolbar buttons opens it for that report).

/// Registers all of the above; RegisterReportingForms calls it.
void RegisterSearchForms();
