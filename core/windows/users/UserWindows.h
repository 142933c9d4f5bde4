#pragma once
// The users, grades, password-change and active-workstations windows,
// offered to the main menu (N58, N96, N44, N109).

/// Registers Form_operator, form_accessGrade, Form_pasword_change and
/// Form_active_user with the form registry.
void RegisterUserWindows();
