#pragma once
// Registers the follow-up list and the document-tracking list with the
// form registry and their menu commands (N121, N161, N162).

void RegisterFollowUpForms();
