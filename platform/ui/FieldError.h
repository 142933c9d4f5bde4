#pragma once
// A failed check that names the field to return to.

#include "ui/MessageService.h"

/// A failed check that names the box the window focuses after the message
/// (the box's object name; empty: the focus stays).
class FieldError : public UserError {
public:
    FieldError(const QString &message, const QString &field) : UserError(message), m_field(field) {}
    const QString &field() const { return m_field; }

private:
    QString m_field;
};
