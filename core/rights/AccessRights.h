#pragma once
// Access rights. A window registers itself in FormList the first time it is
// activated and keeps its form code; a guarded action asks CheckAccess
// before it does anything. A user of grade 0 (senior manager) is never
// refused. Rights live in OpAccess under right codes: the form code followed
// by the operation number (form 112, operation 11 -> "11211"), or "999"
// followed by a menu item's digits (N60 -> "99960"). A window's own form code
// and checks are in windows/rights/FormAccess.h.

#include <QSqlDatabase>
#include <QString>

/// The message of a refused action.
QString AccessRefusedMessage();

/// Registers a window by name (or updates its caption); returns its form
/// code as text. The first form gets 112, later ones the largest plus one.
QString RegisterForm(const QSqlDatabase &db, const QString &formName, const QString &caption);
/// The same on the shared connection.
QString RegisterForm(const QString &formName, const QString &caption);

/// Registers the operation when it is new (first of a form: 11), then
/// decides for the user: grade 0 always may; otherwise no OpAccess row means
/// allowed, else the first row's flag. A refusal shows the message.
bool CheckAccess(const QSqlDatabase &db, const QString &userCode, int userGrade, const QString &formCode,
                 const QString &operationName, const QString &operationCaption);
/// The same for the logged-in user on the shared connection.
bool CheckAccess(const QString &formCode, const QString &operationName, const QString &operationCaption);
